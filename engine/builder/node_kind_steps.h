// The scene builder's kind steps: one per node kind, each making the node
// of its record type and filling the kind's own fields. Shared by the
// builder's frame (scene_builder.cpp) and the steps (node_kind_steps.cpp).
#pragma once
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/records/scene_records.h"

namespace ambervane {

struct Texture;
struct Game;
struct AnimationSetData;

struct BuildFrame {
  Scene* scene = nullptr;
  std::string_view baseDir;
  bool forGame = false;
  int depth = 0;
};

// The LDtk level node with its views, layers, entities and collision.
Node* buildLDtkLevelNode(const BuildFrame& f, const SceneNodeData& d);

// Makes the node of a record of any kind but Component.
Node* Builder_KindNode(const BuildFrame& f, const SceneNodeData& d);

// The texture of a key joined to the base folder; a failure is remembered
// on the game and reported once. No key, no load.
Texture* Builder_Texture(const BuildFrame& f, std::string_view key);
// The game's cached animation set of that path (loaded on first use); null
// after a failure, which is reported once per game.
const AnimationSetData* Builder_AnimationSet(Game* game, const std::string& path);

bool Path_IsAseprite(std::string_view path);
bool Path_IsAtlas(std::string_view path);

}  // namespace ambervane
