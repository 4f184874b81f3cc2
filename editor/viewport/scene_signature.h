// The scene signature: everything about a scene that building its live
// preview depends on, written into one text and hashed (FNV-1a 64). The
// preview rebuilds its scene only when the hash changes; what the signature
// leaves out (transforms, visibility, draw order, lights, lines...) is copied
// onto the live nodes every frame instead.
#pragma once

#include <cstdint>
#include <string>

#include "editor/store/state.h"

namespace ambervane_editor {

// One worked out from the same node list (storage and version), project
// folder, current scene, shader generation and outside reads (dialogues,
// component scenes, animation sets, file times) is used again.
uint64_t sceneSignature(const State& state, const SceneDef& scene);
// How many signatures were used again on this thread (tests, benchmark).
int64_t SceneSignature_Reused();
// The text the hash is taken of (tests and the benchmark look at it).
void SceneSignature_Text(const State& state, const SceneDef& scene, std::string& out);

// printf's %.8g, with +Inf, -Inf and NaN.
void Signature_AppendFloat(std::string& out, float v);

}  // namespace ambervane_editor
