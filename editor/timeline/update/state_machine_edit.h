// State-machine editing: a StateMachine node's states, transitions and
// parameters changed through SM_Changed, the States tab's selection and box
// drags through SM_View, and the lookups the tab and the inspector share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/animation_uses.h"
#include "editor/store/state.h"

namespace ambervane_editor {

// The StateMachine node the States tab shows, or null.
const NodeDef* States_MachineNode(const State& s);

// Why the path Scene_NodePath writes from `from` (-1: the scene root) to the
// node `to` leads elsewhere when Scene_ResolvePath reads it back: a name on
// the way holds "/", can't be written in a path, or is also the name of an
// earlier node under the same parent. Empty when it leads back to `to`.
std::string Scene_PathProblem(const SceneDef& scene, int64_t from, int64_t to);

// Rewrites every whole-word use of `from` in a condition as `to`: a use
// is not part of a longer identifier (letters, digits, '_').
std::string States_RenameWord(std::string_view from, std::string_view to, std::string_view condition);

// The label of a transition's arrow: its condition, its wait and whether it
// waits for the animation's end.
std::string States_ArrowLabel(const ambervane::StateMachineTransition& t);

}  // namespace ambervane_editor
