// "Export outside the project folder?" before an export writes to a folder
// (or archive) outside the project that the user hasn't confirmed: the
// destinations, then Cancel or Export There.
#pragma once

#include "editor/main_view/dialog_layer.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View ExportPrompt_View(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer);
bool ExportPrompt_Open(const State& s);

}  // namespace ambervane_editor
