// What the user asks of a scene as a whole (the browser's scene rows, their
// context menu and the keyboard): new, open, play, rename, duplicate, copy,
// cut, paste, delete and set as start, with the two halves of a rename.
#pragma once

#include <cstdint>

#include "editor/store/update.h"

namespace ambervane_editor {

// Starts the inline rename of a scene: the field holds its name, and the
// browser selects its row with the Scenes folder open.
void startSceneRename(State& s, int64_t index);
// Commits the pending scene rename (trimmed): checked by SceneNameProblem,
// then every reference to the old name is rewritten and counted.
void Scene_CommitRename(State& s);
// Deletes a scene unless it is a component or the last ordinary scene;
// refusals and the outcome go to the console. True when deleted. For a cut
// the console says the scene was cut, and a start scene handed over to
// another is noted so that pasting the cut gives it back.
bool deleteScene(State& s, int64_t index, bool cut = false);

// Scene-list operations of the scene tree and the browser.
Command Scene_DoAction(State& s, SceneOp op, int64_t scene);

}  // namespace ambervane_editor
