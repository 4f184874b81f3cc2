// The Live tab of the bottom panel.
#pragma once

#include <span>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View LivePanel(orvel::Ctx<Msg>* ctx, const State& s);

}  // namespace ambervane_editor
