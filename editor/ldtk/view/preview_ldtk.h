// The browser's preview of an LDtk project.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

// An LDtk project's levels, summary and Open in LDtk.
orvel::View ldtkPreview(orvel::Ctx<Msg>* ctx, const State& s, std::string_view path);

}  // namespace ambervane_editor
