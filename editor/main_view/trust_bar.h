// The project trust's question, a bar under the toolbar while it is open:
// what of the project would run and why, then "Open without running code"
// or trust. It blocks nothing: the project opens, shows and edits as usual
// meanwhile (the Plugins tab and Play ask the same question).
#pragma once

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View TrustBar_View(const State& s, orvel::Ctx<Msg>* ctx);

}  // namespace ambervane_editor
