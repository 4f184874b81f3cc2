// The context menu of the Git tab's change rows: the operations on one
// changed file (stage, resolve, show, discard), ending with the file items of
// its path.
#pragma once

#include <vector>

#include "editor/main_view/scene_menus.h"

namespace ambervane_editor {

// A change row: nothing when `item` names no change of the snapshot.
void ContextMenu_GitItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out);

}  // namespace ambervane_editor
