// The context menus of the States tab's graph (a state, a transition or the
// empty graph) and of the Timeline's tracks canvas (a track, a key or the
// empty track area).
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// The rows for a graph target of GraphKind::States, Timeline_Track or
// Timeline_Key; none when the tab shows no node it can edit.
void ContextMenu_TimelineItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
