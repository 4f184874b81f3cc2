// 2D lighting: light and occluder nodes, and the light map (ambient plus a
// shadowed, fading fan per light) multiplied onto the drawn world layers.
#pragma once
#include <span>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/transform.h"
#include "engine/canvas/frame_arena.h"
#include "engine/render/renderer.h"

namespace ambervane {

struct Light2D {
  Node node;
  LightSettings settings;
  static const TypeInfo Type;
};

struct LightOccluder {
  Node node;
  CollisionShapeKind shape = CollisionShapeKind::Rectangle;
  Vec2 size;
  float radius = 16;
  std::pmr::vector<Vec2> points;
  static const TypeInfo Type;
};

Light2D* CreateLight2D(Scene* scene);
LightOccluder* CreateLightOccluder(Scene* scene, Vec2 size);

// The outline of a shape (occluder or collision shape data) under `t`.
std::vector<Vec2> occluderOutline(CollisionShapeKind shape, Vec2 size, float radius, std::span<const Vec2> points,
                                  const Transform2D& t);
std::vector<Vec2> occluderOutline(const LightOccluder* o, const Transform2D& t);

// Builds the light map for the scene and multiplies it onto the current
// target; `view` maps world points to the output.
void Lighting_Apply(Scene* scene, Renderer* r, const Transform2D& view, FrameArena& ctx);
// Frees the scene's two lighting targets.
void Lighting_Destroy(Scene* scene);

// Whether the node and all its ancestors are visible.
bool Node_VisibleInTree(const Node* n);

}  // namespace ambervane
