// A scene's nodes as one flat depth-first list: every node comes after its
// parent and a subtree follows its root without gap; `parent` is an index into
// the same list or -1. These operations keep that shape when nodes are added,
// removed and moved.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/project/scene_def.h"

namespace ambervane_editor {

// 2x3 affine map: p -> x*p.x + y*p.y + origin.
struct Transform2D {
  ambervane::Vec2 x{1, 0};
  ambervane::Vec2 y{0, 1};
  ambervane::Vec2 origin{0, 0};
};

enum class DropPosition { Before, After, Inside };

int64_t Scene_InsertNode(SceneDef& scene, std::string_view name, ambervane::SceneNodeKind kind, int64_t parent);
void Scene_RemoveNode(SceneDef& scene, int64_t index);
// Removes the node's whole subtree below it, the node itself kept.
void Scene_RemoveDescendants(SceneDef& scene, int64_t index);
int64_t Scene_DescendantCount(const SceneDef& scene, int64_t index);
int64_t Scene_NodeDepth(const SceneDef& scene, int64_t index);
std::vector<Transform2D> Scene_WorldTransforms(const SceneDef& scene);

// Moves the node with its subtree Before or After the target's subtree (with
// the target's parent) or Inside the target (as its last child), keeping its
// world transform. target -1 makes it a top-level node. Refused moves leave
// the scene untouched and return false with the node's own index.
bool Scene_MoveNode(SceneDef& scene, int64_t node, int64_t target, DropPosition position, int64_t* newIndex);

// True when every parent index is -1 or names an earlier node and every
// subtree is contiguous (the list is a valid depth-first order).
bool Scene_ListIsWellFormed(const SceneDef& scene);

}  // namespace ambervane_editor
