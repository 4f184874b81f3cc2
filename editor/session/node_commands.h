// The node commands the scene's context menus send (Node_Command) and Add
// Node Here; the undo labels are the context menu's.
#pragma once

#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

// Carries out one command on the selection's roots of the current scene;
// Copy_Path hands the primary node's path to `toClipboard`.
void Node_CommandApply(State& s, NodeCommand op, void (*toClipboard)(std::string_view));
// Pastes the copied nodes with the first one's world position at `world`
// (under the root in a component scene); the copies become the selection.
void Node_PasteHere(State& s, Vec2 world);
// Opens the Add Node dialog with the node to be placed at a world point.
void Node_AddHere(State& s, Vec2 world);

}  // namespace ambervane_editor
