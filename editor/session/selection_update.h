// The scene's selection as messages make it: picks in the viewport, rows
// clicked in the tree and nodes the UI-script driver picks.
#pragma once

#include "editor/store/msg.h"

namespace ambervane_editor {

// Whether the message chooses a node (a tree row clicked, a node picked in
// the viewport): the node counts as chosen even when it was the current
// one, so the inspector takes it back from an asset's editor or a bus.
inline bool SceneSelection_ChoosesNode(const Msg& m) { return Msg_Get<Node_Selected>(m) || Msg_Get<Node_Picked>(m); }

}  // namespace ambervane_editor
