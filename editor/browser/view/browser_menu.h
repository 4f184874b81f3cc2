// The browser's context menu (the ToolView's targetMenuItems).
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"
#include "editor/values/msg_types.h"

namespace ambervane_editor::browser_tool {

// The rows of the browser's context menu for the chosen item; none for a
// target that isn't the browser.
void BrowserMenu_Items(const State& s, const ContextTarget& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor::browser_tool
