// A name edited in place, in a row of the browser (a scene, a component) or
// of the scene tree (a node): its start, its typing and its commit.
#pragma once

#include <cstdint>

#include "editor/store/update.h"

namespace ambervane_editor {

// Starts renaming the node in the scene tree (it becomes primary).
void startRename(State& s, int64_t index);

// Before message `m`: when it saves the project, plays it or leaves it, a
// name still being typed in an inline rename is committed first, as a move
// of the keyboard focus away would commit it (a shortcut or a menu item can
// arrive while the field still holds the keyboard). The commit is its own
// step, checked and refused as Enter would have it. Asked only while a
// rename is active.
void InlineRename_CommitBefore(State& s, const Msg& m);

}  // namespace ambervane_editor
