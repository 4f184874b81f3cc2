// Node selection in the current scene: the primary node (the one the
// inspector edits) and the further selected nodes, kept consistent only
// through these procedures.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editor/store/state.h"

namespace ambervane_editor {

// Replaces the selection; a negative primary picks the last given index.
void Selection_Set(State& s, std::span<const int64_t> indices, int64_t primary = -1);
// Adds the index, or removes it when selected.
void Selection_Toggle(State& s, int64_t index);
// Restores the invariants: primary -1 and nothing selected, or a valid primary
// among valid, ascending, distinct entries.
void Selection_Normalize(State& s);
// The selected nodes that have no selected ancestor, in selection order.
std::vector<int64_t> Selection_Roots(const State& s);

// The current scene, or null when currentScene is not a valid index.
SceneDef* State_CurrentScene(State& s);
const SceneDef* State_CurrentScene(const State& s);

}  // namespace ambervane_editor
