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
// among valid, ascending, distinct entries (inline below).
// The selected nodes that have no selected ancestor, in selection order.
std::vector<int64_t> Selection_Roots(const State& s);

// The current scene, or null when currentScene is not a valid index
// (inline: every message asks several times).
inline SceneDef* State_CurrentScene(State& s) {
  if (s.currentScene < 0 || s.currentScene >= int64_t(s.project.scenes.size())) return nullptr;
  return &s.project.scenes[size_t(s.currentScene)];
}
inline const SceneDef* State_CurrentScene(const State& s) {
  if (s.currentScene < 0 || s.currentScene >= int64_t(s.project.scenes.size())) return nullptr;
  return &s.project.scenes[size_t(s.currentScene)];
}

namespace selection_detail {
void NormalizeSlow(State& s);
}
// The usual selection, normal already: the primary node alone, a node of
// `scene`, the current scene (for a caller that has it at hand).
inline bool Selection_IsPrimaryAlone(const State& s, const SceneDef* scene) {
  return s.selection.size() == 1 && s.selection[0] == s.primaryNode && s.primaryNode >= 0 && scene &&
         s.primaryNode < int64_t(scene->nodes.size());
}
// Selection_Normalize, inline for the usual case that is normal already
// (update normalises twice per message).
inline void Selection_Normalize(State& s) {
  if (!Selection_IsPrimaryAlone(s, State_CurrentScene(s))) selection_detail::NormalizeSlow(s);
}

}  // namespace ambervane_editor
