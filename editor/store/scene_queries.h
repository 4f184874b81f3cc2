// Questions about the scenes that every tool and view asks the same way:
// the scene tree's rows, the tabs above the viewport, a body's name, a
// point in a parent's space.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/store/state.h"

namespace ambervane_editor {

// The scene tree's visible rows: node indices in display order, the
// subtrees of collapsed nodes left out.
std::vector<int64_t> SceneTreeRows(const SceneDef& scene);

// Joints name their bodies, so a body may not take another body's name:
// its joints would then hold both. True when a body other than `node` is
// named `name`.
bool Scene_BodyNameTaken(const SceneDef& scene, int64_t node, std::string_view name);

// The name the joints of node `node` of the current scene know it by: the
// name they kept while the inspector's rename holds them back (the newest
// hold of the node's name that joints still use and no other body has),
// else the node's own name. Empty when another body has that name too: the
// joints of the two can't be told apart, so none of them follow a rename.
std::string_view Scene_JointsNameOf(const State& s, int64_t node);

// Whether a node of this kind is a physics body.
inline bool NodeKind_IsBody(ambervane::SceneNodeKind k) {
  using ambervane::SceneNodeKind;
  return k == SceneNodeKind::StaticBody || k == SceneNodeKind::DynamicBody || k == SceneNodeKind::CharacterMover ||
         k == SceneNodeKind::Area;
}

// The scenes that have a tab above the viewport, in tab order: the
// project's scenes whose tab was not closed and the opened components.
std::vector<int64_t> ViewportTabScenes(const State& s);

// A world point in the space of a parent (identity for the top level or a
// parent that collapses the plane), each coordinate rounded to 1/scale.
Vec2 Scene_PointInParent(const SceneDef& scene, int64_t parent, Vec2 p, float scale);
// The same point with each coordinate cut toward zero to a whole pixel
// (what a dropped tile map or level lands on); non-finite values give 0.
Vec2 Scene_WholePointInParent(const SceneDef& scene, int64_t parent, Vec2 p);

}  // namespace ambervane_editor
