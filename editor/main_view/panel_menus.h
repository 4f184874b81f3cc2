// The context menus of the bottom dock's panels: a state, a transition or
// the empty graph of the States tab, a track, a key or the empty track area
// of the Timeline, a bus of the mixer and a frame of the Animation tab's
// strip. Every item sends its panel's own message; the States and Timeline
// items act on what the right press selected.
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// Appends the panel's items; nothing for a kind without a menu or a panel
// whose tab shows no node it can edit.
void ContextMenu_PanelItems(const State& s, std::vector<menu_rows::Item>& out, const Ctx_Graph& t);

}  // namespace ambervane_editor
