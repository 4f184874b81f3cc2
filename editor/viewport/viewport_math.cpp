// Viewport camera and drag geometry.
#include "editor/viewport/viewport_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ambervane_editor {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
// Positive degrees turn +x toward +y: (1, 0) by 90 gives (0, 1).
Vec2 rotate(Vec2 v, float degrees) {
  float c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}
// Nearest integer, halves away from zero.
float roundAway(float v) { return std::round(v); }
// The step must not be zero, since it divides; with a step of 16, 24 goes to 32 and -24 to -32.
float snapTo(float v, float step) { return roundAway(v / step) * step; }

// A NaN ratio (0 / 0) gives way to the other axis. The tighter axis decides and 0.9 leaves a
// margin: ratios 2 and 3 give a zoom of 1.8.
void fitZoom(ViewportState& v, float rx, float ry) {
  float r = std::isnan(rx) ? ry : std::isnan(ry) ? rx : std::min(rx, ry);
  v.zoom = Viewport_ClampZoom(0.9f * r);
}

}  // namespace

// NaN is caught first because std::clamp would let it through.
float Viewport_ClampZoom(float zoom) { return std::isnan(zoom) ? 0.05f : std::clamp(zoom, 0.05f, 32.0f); }

// pan is the world point shown at the middle of the drawing area.
Vec2 Viewport_WorldToLocal(const ViewportState& v, Vec2 p) {
  return {v.size.x / 2 + v.zoom * (p.x - v.pan.x), v.size.y / 2 + v.zoom * (p.y - v.pan.y)};
}

Vec2 Viewport_LocalToWorld(const ViewportState& v, Vec2 l) {
  float z = Viewport_DivZoom(v.zoom);
  return {v.pan.x + (l.x - v.size.x / 2) / z, v.pan.y + (l.y - v.size.y / 2) / z};
}

void Viewport_FitGame(ViewportState& v, Vec2 game, float unmeasured) {
  v.pan = {game.x / 2, game.y / 2};
  if (v.size.x > 0 && v.size.y > 0)
    fitZoom(v, v.size.x / game.x, v.size.y / game.y);
  else
    v.zoom = unmeasured;
}

// The 128-unit floor keeps a tiny or empty rectangle from zooming in to the limit: an 800-pixel
// axis over zero extent gives at most 0.9 * 800 / 128 = 5.625.
void Viewport_FitRect(ViewportState& v, Vec2 origin, Vec2 extent) {
  v.pan = {origin.x + extent.x / 2, origin.y + extent.y / 2};
  if (v.size.x > 0 && v.size.y > 0)
    fitZoom(v, v.size.x / std::max(extent.x, 128.0f), v.size.y / std::max(extent.y, 128.0f));
  else
    v.zoom = 1;
}

void ViewportTools_ZoomBox(ViewportState& v, const ViewportDrag& d) {
  Vec2 a = d.startMouse, b = d.mouse;
  if (std::isnan(a.x)) a.x = b.x;
  if (std::isnan(a.y)) a.y = b.y;
  Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  Vec2 extent = sub(hi, lo);
  // The drag is in world units, so zoom turns its extent into pixels. Under 4 pixels on both sides
  // counts as a click; a box thin on one side only is still fitted.
  if (v.zoom * extent.x < 4 && v.zoom * extent.y < 4) {
    Viewport_ZoomAbout(v, d.additive ? 0.5f : 2.0f, d.startMouse);
    return;
  }
  Viewport_FitRect(v, lo, extent);
}

void Viewport_ZoomAbout(ViewportState& v, float factor, Vec2 anchor) {
  float z0 = Viewport_DivZoom(v.zoom);
  float z1 = Viewport_ClampZoom(z0 * factor);
  // Taken from the clamped zoom, so the anchor keeps its place on screen even at a limit. Going
  // from 1 to 2 about 100 with pan 0 gives k = 0.5 and pan 50: the anchor stays 100 pixels from
  // the middle.
  float k = z0 / z1;
  v.pan = {anchor.x - k * (anchor.x - v.pan.x), anchor.y - k * (anchor.y - v.pan.y)};
  v.zoom = z1;
}

// Only the x axis is read, so a mirrored x scale shows up as a half turn.
float Transform_AngleDegrees(const Transform2D& t) { return std::atan2(t.x.y, t.x.x) / kDeg; }

Vec2 Transform_InverseLinear(const Transform2D& t, Vec2 v) {
  double a = t.x.x, b = t.x.y, c = t.y.x, d = t.y.y;
  double det = a * d - c * b;
  // Written as a negated >= so that a NaN determinant also takes this way out.
  if (!(std::fabs(det) >= 1e-12)) return v;
  return {float((d * v.x - c * v.y) / det), float((a * v.y - b * v.x) / det)};
}

Vec2 Transform_InversePoint(const Transform2D& t, Vec2 p) {
  double a = t.x.x, b = t.x.y, c = t.y.x, d = t.y.y;
  double det = a * d - c * b;
  // Tested here as well, because the fallback of Transform_InverseLinear would return p less the
  // origin instead of p.
  if (!(std::fabs(det) >= 1e-12)) return p;
  return Transform_InverseLinear(t, sub(p, t.origin));
}

// The result lies in [-180, 180): 190 becomes -170 and 180 becomes -180.
float Viewport_WrapDegrees(float v) {
  float m = std::fmod(v + 180.0f, 360.0f);
  if (m < 0) m += 360.0f;
  // Adding 360 to a tiny negative remainder can round up to 360 itself.
  if (m >= 360.0f) m = 0;
  return m - 180.0f;
}

// Works from the values stored at the drag's start, so repeated calls with new mouse positions
// don't add up.
void Viewport_ApplyDrag(NodeDef& n, const ViewportDrag& drag, bool constrain, Vec2 mouse, Vec2 grid, float rotateStep,
                        float scaleStep) {
  const Vec2 O = drag.startWorld.origin;
  const Vec2 d0 = sub(drag.startMouse, O), d1 = sub(mouse, O);
  const bool gridOn = grid.x > 0 && grid.y > 0;
  switch (drag.mode) {
    case DragMode::Move:
    case DragMode::Move_X:
    case DragMode::Move_Y: {
      Vec2 delta = sub(mouse, drag.startMouse);
      float a = drag.localAxes ? Transform_AngleDegrees(drag.startWorld) : 0.0f;
      Vec2 r = rotate(delta, -a);
      DragMode mode = drag.mode;
      if (mode == DragMode::Move && constrain)
        mode = std::fabs(r.x) >= std::fabs(r.y) ? DragMode::Move_X : DragMode::Move_Y;
      if (mode == DragMode::Move_X) r.y = 0;
      if (mode == DragMode::Move_Y) r.x = 0;
      Vec2 P = add(O, rotate(r, a));
      if (gridOn) {
        bool sx = false, sy = false;
        if (a == 0) {
          sx = mode != DragMode::Move_Y;
          sy = mode != DragMode::Move_X;
        } else {
          // On turned axes a single-axis move isn't snapped: rounding world coordinates would pull
          // the node off its line.
          sx = sy = mode == DragMode::Move;
        }
        if (sx) P.x = snapTo(P.x, grid.x);
        if (sy) P.y = snapTo(P.y, grid.y);
      }
      // P is a world point, while a node's position is relative to its parent.
      n.position = Transform_InversePoint(drag.parentWorld, P);
      return;
    }
    case DragMode::Rotate: {
      float swept = (std::atan2(d1.y, d1.x) - std::atan2(d0.y, d0.x)) / kDeg;
      float r = drag.startRotation + swept;
      if (constrain || gridOn) {
        float step = rotateStep > 0 ? rotateStep : 15.0f;
        r = snapTo(r, step);
      }
      // Crossing the atan2 seam, from 170 to -170, sweeps -340; wrapping brings that back to 20.
      n.rotation = Viewport_WrapDegrees(r);
      return;
    }
    case DragMode::Scale:
    case DragMode::Scale_Axes:
    case DragMode::Scale_X:
    case DragMode::Scale_Y: {
      float a = Transform_AngleDegrees(drag.startWorld);
      Vec2 r0 = rotate(d0, -a), r1 = rotate(d1, -a);
      if (drag.mode != DragMode::Scale || constrain) {
        // A grab point nearly level with the origin on an axis would divide by almost zero, so
        // that axis keeps its scale. Dragging past the origin makes the factor negative and
        // mirrors the node.
        float fx = drag.mode != DragMode::Scale_Y && std::fabs(r0.x) > 0.001f ? r1.x / r0.x : 1.0f;
        float fy = drag.mode != DragMode::Scale_X && std::fabs(r0.y) > 0.001f ? r1.y / r0.y : 1.0f;
        n.scale = {fx * drag.startScale.x, fy * drag.startScale.y};
      } else {
        float l0 = std::hypot(r0.x, r0.y);
        if (l0 > 0.001f) {
          float f = std::hypot(r1.x, r1.y) / l0;
          n.scale = {f * drag.startScale.x, f * drag.startScale.y};
        }
      }
      // Here constrain turns snapping off, whereas for rotation it turns it on.
      if (gridOn && !constrain) {
        float step = scaleStep > 0 ? scaleStep : 0.1f;
        n.scale = {snapTo(n.scale.x, step), snapTo(n.scale.y, step)};
      }
      return;
    }
    default: return;
  }
}

void Viewport_FollowDrag(SceneDef& scene, int64_t node, const NodeDef& before, const NodeDef& after,
                         std::span<const int64_t> roots) {
  const SceneDef& cs = scene;
  const int64_t n = int64_t(cs.nodes.size());
  if (node < 0 || node >= n) return;
  std::vector<Transform2D> world = Scene_WorldTransforms(cs);
  Vec2 step = sub(after.position, before.position);
  Vec2 delta = step;
  // A position step is in the parent's space; only the parent's linear part applies, since a
  // difference has no origin.
  if (after.parent >= 0 && after.parent < n) {
    const Transform2D& P = world[size_t(after.parent)];
    delta = {P.x.x * step.x + P.y.x * step.y, P.x.y * step.x + P.y.y * step.y};
  }
  float drot = after.rotation - before.rotation;
  Vec2 ratio{std::fabs(before.scale.x) > 1e-6f ? after.scale.x / before.scale.x : 1.0f,
             std::fabs(before.scale.y) > 1e-6f ? after.scale.y / before.scale.y : 1.0f};
  // Each root takes the same world shift, converted into its own parent's space. A root listed
  // twice, or lying below another moved node, would be shifted twice.
  for (int64_t r : roots) {
    if (r == node || r < 0 || r >= n) continue;
    NodeDef& o = scene.nodes[size_t(r)];
    Vec2 local = o.parent >= 0 && o.parent < n ? Transform_InverseLinear(world[size_t(o.parent)], delta) : delta;
    o.position = add(o.position, local);
    o.rotation = Viewport_WrapDegrees(o.rotation + drot);
    o.scale = {o.scale.x * ratio.x, o.scale.y * ratio.y};
  }
}

void Viewport_Fit(State& s) { Viewport_FitGame(s.viewport, s.project.gameSize, 1); }

}  // namespace ambervane_editor
