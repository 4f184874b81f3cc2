// The context menus of the Dialogue tab's graph (a node, or the graph past
// the nodes) and of the selected node's steps.
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// A node's rows when `t.item` names one, else New Node Here (a graph
// target of GraphKind::Dialogue); a step's rows (GraphKind::Dialogue_Step).
void ContextMenu_DialogueItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
