// The context menus of the Git tab's change rows and the Plugins tab's
// plugins: the operations on one changed file (stage, resolve, show, discard)
// and on one plugin (its commands, its code, a rebuild), each ending with the
// file items of its path.
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// A change row: nothing when `item` names no change of the snapshot.
void ContextMenu_GitItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);
// A plugin: nothing when `item` names no plugin of the list.
void ContextMenu_PluginItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
