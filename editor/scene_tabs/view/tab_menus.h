// The context menus of the centre's tabs: a scene tab (play, start scene,
// save, show in the browser, closing tabs, the scene file's path) and a
// code tab (save, show in the browser, the outside editor, closing tabs,
// the script's path). Each builder appends its rows to the menu being built.
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// Nothing for a scene index outside the project's scenes.
void ContextMenu_SceneTabItems(const State& s, const Ctx_Scene_Tab& t, std::vector<menu_rows::Item>& out);
// Nothing for a tab index outside the open code tabs.
void ContextMenu_CodeTabItems(const State& s, const Ctx_Code_Tab& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
