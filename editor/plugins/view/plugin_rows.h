// The inspector's last sections: the rows the loaded plugins' inspectors
// give the primary node, each section under a rule and the plugin's name.
#pragma once

#include <vector>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

void Inspector_PluginRows(orvel::Ctx<Msg>* ctx, const State& s, int64_t node, float w, std::vector<orvel::View>& rows);

}  // namespace ambervane_editor
