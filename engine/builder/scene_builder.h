// Turning scene data into a live scene: the scene's settings, then one live
// node of the record's kind for every node record, with the steps every node
// shares (body fields and materials, identity, listeners, groups, shader,
// parent, scripts) and component instances expanded in place.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/formats/xml_check.h"
#include "engine/records/scene_records.h"

namespace ambervane {

// Components nest at most this deep; a deeper instance is a plain Node.
inline constexpr int kMaxComponentDepth = 16;
// Nodes of one build nest at most this deep, component expansions included:
// as deep as one scene file may hold, which every walk over a built tree
// takes. An instance whose component would go deeper is a plain Node.
inline constexpr int kMaxBuiltDepth = kXmlMaxDepth;
// Nodes one build may make, component expansions included: twice the nodes
// a single scene file may hold, so only runaway expansion reaches it.
inline constexpr size_t kMaxBuildNodes = 200000;
// Tests lower the limit to reach it with small scenes; 0 restores it.
void SceneBuild_SetNodeLimitForTest(size_t limit);

// Applies the scene settings, then builds the node list at depth 0. The
// result has one entry per record, at the record's index.
std::vector<Node*> Scene_Build(Scene* scene, const SceneData& data, std::string_view baseDir, bool forGame);

// Builds records into the scene. Called by Scene_Build, recursively for
// component instances, and by importers for the nodes they make.
std::vector<Node*> buildNodes(Scene* scene, const std::vector<SceneNodeData>& records, std::string_view baseDir,
                              bool forGame, int depth);

// Attaches one script by name, warning when there is none of that name or
// the node runs it already.
void attach(Node* node, std::string_view nodeName, std::string_view script, const std::vector<ScriptPropData>& props);

// Frees what builds cached on the game (components, animation sets,
// physics materials, remembered failures).
void Game_ReleaseBuildCaches(Game* game);

}  // namespace ambervane
