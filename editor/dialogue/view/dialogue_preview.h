// The preview pane's body for a dialogue asset (dialogue_preview.cpp).
#pragma once

#include <string>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View DialoguePreview(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& a, const std::string& path);

}  // namespace ambervane_editor
