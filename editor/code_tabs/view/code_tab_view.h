// The centre area while a script tab is in front, and the window events the
// code editor it shows takes.
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

union SDL_Event;
namespace code_editor {
struct Editor;
}

namespace ambervane_editor {

// The centre area while a script tab is in front: the header with the
// script's save button, and the body the code editor will fill.
orvel::View CodeTab_View(const State& s, orvel::Ctx<Msg>* ctx);
// Drops the window events caught for the code editor (frames that show no
// code tab, so nothing typed then reaches a script later).
void CodeTab_ForgetEvents();
// One key or text event while the code editor has the keyboard: a chord the
// window keeps (save, play) goes to the window and the character SDL sends
// with it is not typed; the editor gets everything else. True when the
// editor got it.
bool CodeTab_KeyEvent(const State& s, code_editor::Editor& e, const SDL_Event& ev);

}  // namespace ambervane_editor
