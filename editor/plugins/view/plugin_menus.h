// The context menu of the Plugins tab's plugins: one plugin's commands, its
// code and a rebuild, then the file items of its folder.
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// A plugin: nothing when `item` names no plugin of the list.
void ContextMenu_PluginItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
