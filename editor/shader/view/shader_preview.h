// The preview pane's body for a shader asset (shader_preview.cpp).
#pragma once

#include <string>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View ShaderPreview(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& a, const std::string& joined);

}  // namespace ambervane_editor
