// The open context menu's record: which targets have their menus, and the
// handler of the context-menu messages.
#pragma once

#include "editor/core/state.h"

namespace ambervane_editor {

// Whether the target's menu is built. A right click on a target whose menu
// is not built says so on the console instead of opening an empty menu.
bool ContextMenu_Built(ContextTarget target);

}  // namespace ambervane_editor
