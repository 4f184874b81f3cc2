// The editor's view: what the window shows for a state. Until the main
// view's panels exist it draws the empty workspace: the project's name and
// the current scene on the workspace background.
#pragma once

#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;
struct Msg;

orvel::View view(const State& s, orvel::Ctx<Msg>* ctx);

}  // namespace ambervane_editor
