// The Plugins tab of the bottom panel: New Plugin, Rebuild All, the manual
// link, the trust question, and each plugin with its status, commands and
// notes on its importers and inspector rows.
#pragma once

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View PluginsPanel(orvel::Ctx<Msg>* ctx, const State& s);

}  // namespace ambervane_editor
