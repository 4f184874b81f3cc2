// The physics debug overlay: every body's Box2D shapes in a colour per body
// kind, the joints' anchors and the ray casts, drawn over the scene while the
// world's settings ask for it.
#pragma once
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace ambervane {

enum class PhysicsDebugPrim : uint8_t {
  FillPolygon,     // points: the corners
  OutlinePolygon,  // points: the corners, closed
  Line,            // points: the two ends
  ThickLine,       // points: the two ends, `size` pixels wide
  FillCircle,      // points: the centre; `size`: the radius
  OutlineCircle,   // points: the centre; `size`: the radius
};

// One thing the overlay draws, in scene pixels (before the view).
struct PhysicsDebugItem {
  PhysicsDebugPrim prim = PhysicsDebugPrim::Line;
  Color color;
  std::vector<Vec2> points;
  float size = 0;
};

// Outline colours of the overlay by body (fills take the same colour with
// alpha 60, or 30 for sensors).
inline constexpr Color kDebugStatic{120, 200, 120, 255};
inline constexpr Color kDebugDynamicAwake{110, 170, 255, 255};
inline constexpr Color kDebugDynamicAsleep{90, 110, 150, 255};
inline constexpr Color kDebugCharacter{255, 170, 70, 255};
inline constexpr Color kDebugArea{200, 120, 255, 255};
inline constexpr Color kDebugJointLink{150, 150, 150, 200};
inline constexpr Color kDebugJoint{255, 220, 120, 255};
inline constexpr Color kDebugRayHit{255, 90, 90, 255};
inline constexpr Color kDebugRayMiss{255, 220, 80, 255};

// What the overlay of the scene's world holds now, in drawing order: bodies
// (at most 32 shapes each), then joints, then ray casts. Empty when the
// scene has no world; the settings' switch is not consulted here.
std::vector<PhysicsDebugItem> Physics_DebugItems(Scene* scene);

// Draws the overlay through `view` when the scene's world exists and its
// settings have `debugDraw` set; the renderer's blend mode is blending while
// it draws and is restored afterwards.
void Physics_DrawDebug(Scene* scene, Renderer* r, const Transform2D& view);

}  // namespace ambervane
