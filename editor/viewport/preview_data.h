// The editor's scene as the engine's scene data for one preview build: the
// node records converted field by field, the project's component scenes and
// animation sets handed to the preview game, and the change-detection text
// of a component scene with the components nested in it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/project/project.h"
#include "engine/records/scene_records.h"

namespace ambervane {
struct Game;
}

namespace ambervane_editor {

// Components nested deeper than this add only their own text to a signature.
inline constexpr int kComponentSignatureDepth = 8;

// The groups text split at commas, each piece trimmed, empty ones dropped.
std::vector<std::string> groupList(std::string_view groups);
ambervane::SceneNodeData Preview_ToNodeData(const NodeDef& node);
// The scene's nodes in the same order with the same parents; the settings
// stay zero (the preview applies background and lighting itself).
ambervane::SceneData toSceneData(const SceneDef& scene);

// Replaces the game's component and animation-set maps with the project's:
// component scenes by their `component` text (a later scene replaces an
// earlier one; one without nodes is offered as unresolved) and animation
// sets by path. The game owns the records until Preview_ReleaseProvided.
void provideComponents(const Project& project, ambervane::Game* game);
// Frees what provideComponents (or the builder's own loading) put in those
// maps and empties them.
void Preview_ReleaseProvided(ambervane::Game* game);

// The scene's saved text followed by the text of each distinct component
// scene its instances name, once each, up to kComponentSignatureDepth
// levels. Callers pass depth 0.
std::string componentSignature(const Project& project, const SceneDef& scene, int depth);
void ComponentSignature_Append(const Project& project, const SceneDef& scene, int depth, std::string& out);

// The first project scene whose `component` text is `component`, or null.
const SceneDef* Project_FindComponentScene(const Project& project, std::string_view component);

}  // namespace ambervane_editor
