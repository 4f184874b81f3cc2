// The context menus of the bottom dock's panels: a node of the Live tab, a
// frame of the Animation tab's strip, and the menus a tool's view record
// builds. Every item sends its panel's own message.
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// Appends the panel's items; nothing for a kind without a menu or a panel
// whose tab shows no node it can edit.
void ContextMenu_PanelItems(const State& s, std::vector<menu_rows::Item>& out, const Ctx_Graph& t);

}  // namespace ambervane_editor
