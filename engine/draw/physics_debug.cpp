/*
 * Turns the state of a scene's physics world into a flat list of simple shapes and paints them
 * over the scene. Physics_DebugItems only collects: bodies, joints and ray casts each append their
 * items in scene pixels, and no renderer is involved. Physics_DrawDebug checks the debug switch,
 * sets up blending and the thread's draw state, then hands the items one by one to drawItem. The
 * view enters only there, through that draw state, so the list holds positions that don't depend
 * on it. Items are painted in list order, so later ones cover earlier ones.
 */
#include "engine/draw/physics_debug.h"

#include <cmath>

#include "engine/canvas/frame_arena.h"
#include "engine/canvas/primitives.h"
#include "engine/physics/physics.h"

namespace ambervane {
namespace {

constexpr int kShapesPerBody = 32;
// Points per capsule end, with both ends of the arc included: 12 steps of 15 degrees, so a capsule
// becomes a polygon of 26 points.
constexpr int kCapsuleHalfPoints = 13;

Color bodyColor(const PhysicsBody* b) {
  switch (b->kind) {
    case PhysicsBodyKind::Static: return kDebugStatic;
    case PhysicsBodyKind::Dynamic: return PhysBody_IsAwake(b->bodyId) ? kDebugDynamicAwake : kDebugDynamicAsleep;
    case PhysicsBodyKind::Character: return kDebugCharacter;
    case PhysicsBodyKind::Area: return kDebugArea;
  }
  return kDebugStatic;
}

Color withAlpha(Color c, uint8_t a) { return Color{c.r, c.g, c.b, a}; }

// A body's drawn pose: where its shapes' metres land in scene pixels.
struct Pose {
  Vec2 origin;
  // Cosine and sine of one and the same angle, plus the pixels per metre.
  float c = 1, s = 0, ppm = 100;
  Vec2 operator()(PhysVec2 p) const {
    // Scales to pixels, then rotates, then shifts. With ppm 100 and a quarter turn (c 0, s 1), the
    // point (1, 0) in metres becomes (100, 0) and lands at origin + (0, 100).
    float x = p.x * ppm, y = p.y * ppm;
    return {origin.x + c * x - s * y, origin.y + s * x + c * y};
  }
  // A direction along the body's x axis, without the origin; the length is already in pixels,
  // unlike the metres taken above.
  Vec2 axis(float length) const { return {c * length, s * length}; }
};

void filledAndOutlined(std::vector<PhysicsDebugItem>& out, std::vector<Vec2> points, Color line, Color fill) {
  // The fill goes first so the outline stays visible on top, and it must copy the points because
  // the second item moves them away.
  out.push_back({PhysicsDebugPrim::FillPolygon, fill, points, 0});
  out.push_back({PhysicsDebugPrim::OutlinePolygon, line, std::move(points), 0});
}

void addShape(std::vector<PhysicsDebugItem>& out, const Pose& pose, const PhysShapeOutline& o, Color line) {
  Color fill = withAlpha(line, o.sensor ? 30 : 60);
  switch (o.form) {
    case PhysShapeForm::Polygon: {
      std::vector<Vec2> pts;
      for (int i = 0; i < o.count; ++i) pts.push_back(pose(o.points[i]));
      filledAndOutlined(out, std::move(pts), line, fill);
      break;
    }
    case PhysShapeForm::Segment:
      out.push_back({PhysicsDebugPrim::ThickLine, line, {pose(o.points[0]), pose(o.points[1])}, 2});
      break;
    case PhysShapeForm::Circle: {
      Vec2 centre = pose(o.points[0]);
      float r = o.radius * pose.ppm;
      out.push_back({PhysicsDebugPrim::FillCircle, fill, {centre}, r});
      out.push_back({PhysicsDebugPrim::OutlineCircle, line, {centre}, r});
      // A spoke along the body's x axis shows the rotation, which a bare circle would hide.
      Vec2 rim = pose.axis(r);
      out.push_back({PhysicsDebugPrim::Line, line, {centre, {centre.x + rim.x, centre.y + rim.y}}, 0});
      break;
    }
    case PhysShapeForm::Capsule: {
      // Two half circles, the second end's first, each turning the same way.
      PhysVec2 a = o.points[0], b = o.points[1];
      // When both ends coincide this is atan2(0, 0), which gives 0, and the two halves form a
      // plain circle.
      float along = std::atan2(b.y - a.y, b.x - a.x);
      const float pi = 3.14159265f;
      std::vector<Vec2> pts;
      for (int end = 0; end < 2; ++end) {
        PhysVec2 c = end == 0 ? b : a;
        // For a capsule lying along x the first arc sweeps -90 to 90 degrees around b and the
        // second 90 to 270 around a. The points therefore run once round the shape, and the
        // straight sides come from joining one arc to the next.
        float start = along - pi / 2 + (float)end * pi;
        for (int k = 0; k < kCapsuleHalfPoints; ++k) {
          float t = start + pi * (float)k / (float)(kCapsuleHalfPoints - 1);
          pts.push_back(pose({c.x + o.radius * std::cos(t), c.y + o.radius * std::sin(t)}));
        }
      }
      filledAndOutlined(out, std::move(pts), line, fill);
      break;
    }
  }
}

void addBodies(std::vector<PhysicsDebugItem>& out, const PhysicsWorld* w) {
  std::vector<PhysShapeId> shapes;
  const float ppm = Physics_PixelsPerMeter(w);
  for (const PhysicsBody* b : w->bodies) {
    if (!b->node.inScene || !PhysBody_IsValid(b->bodyId)) continue;
    Transform2D t = Node_GetRenderWorldTransform(&b->node);
    // Only the direction of the x axis is kept, so the node's scale doesn't stretch the shapes: an
    // x axis of (0, 2) gives 90 degrees, hence c 0 and s 1.
    float angle = std::atan2(t.x.y, t.x.x);
    Pose pose{t.origin, std::cos(angle), std::sin(angle), ppm};
    Color line = bodyColor(b);
    PhysBody_GetShapes(b->bodyId, shapes);
    int n = 0;
    for (PhysShapeId id : shapes) {
      // Counted before the outline is asked for, so a shape without an outline still uses up one
      // of the 32 places.
      if (n++ >= kShapesPerBody) break;
      PhysShapeOutline o;
      if (PhysShape_GetOutline(id, &o)) addShape(out, pose, o, line);
    }
  }
}

void addJoints(std::vector<PhysicsDebugItem>& out, const PhysicsWorld* w) {
  const float ppm = Physics_PixelsPerMeter(w);
  for (const Joint* j : w->joints) {
    PhysVec2 a, b;
    if (!j->node.inScene || !PhysJoint_GetAnchors(j->jointId, &a, &b)) continue;
    // Anchors are scaled but not posed: they are world positions in metres, while shape points are
    // relative to their body.
    Vec2 pa{a.x * ppm, a.y * ppm}, pb{b.x * ppm, b.y * ppm};
    if (j->connectedA)
      out.push_back({PhysicsDebugPrim::Line,
                     kDebugJointLink,
                     {Node_GetRenderWorldTransform(&j->connectedA->node).origin, pa},
                     0});
    if (j->connectedB)
      out.push_back({PhysicsDebugPrim::Line,
                     kDebugJointLink,
                     {Node_GetRenderWorldTransform(&j->connectedB->node).origin, pb},
                     0});
    // The ring marks the first anchor and the smaller dot the second. Where the anchors meet, the
    // dot sits inside the ring; where they are apart, the line shows the gap.
    out.push_back({PhysicsDebugPrim::Line, kDebugJoint, {pa, pb}, 0});
    out.push_back({PhysicsDebugPrim::OutlineCircle, kDebugJoint, {pa}, 4});
    out.push_back({PhysicsDebugPrim::FillCircle, kDebugJoint, {pb}, 2.5f});
  }
}

void addRayCasts(std::vector<PhysicsDebugItem>& out, const PhysicsWorld* w) {
  for (const RayCast* r : w->rayCasts) {
    if (!r->node.inScene || !r->enabled) continue;
    Transform2D t = Node_GetWorldTransform(&r->node);
    // The hit point is used as it stands, in scene pixels, but the target is local to the node and
    // has to go through its transform. A miss shows the full reach of the ray.
    if (r->colliding) {
      out.push_back({PhysicsDebugPrim::Line, kDebugRayHit, {t.origin, r->point}, 0});
      out.push_back({PhysicsDebugPrim::FillCircle, kDebugRayHit, {r->point}, 3});
    } else {
      out.push_back({PhysicsDebugPrim::Line, kDebugRayMiss, {t.origin, Transform2D_Apply(t, r->target)}, 0});
    }
  }
}

SDL_Color sdl(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// Points on the screen. One-pixel lines start in the pixel their end falls
// in, so an end a rounding error short of a pixel's edge (a box's side
// turned by 1e-7 degrees) would put a step into a straight side: such ends
// go onto the edge.
SDL_FPoint* screenPoints(const std::vector<Vec2>& p, FrameArena& ctx) {
  SDL_FPoint* out = ctx.alloc<SDL_FPoint>(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    SDL_FPoint q = Canvas_MapPoint(DrawState_Get().transform, {p[i].x, p[i].y});
    // Only ends within a thousandth of a pixel move: 99.9996 becomes 100, while 99.99 stays.
    for (float* v : {&q.x, &q.y})
      if (std::fabs(*v - std::round(*v)) < 1e-3f) *v = std::round(*v);
    out[i] = q;
  }
  return out;
}

void drawItem(Renderer* r, const PhysicsDebugItem& it, FrameArena& ctx) {
  const std::vector<Vec2>& p = it.points;
  switch (it.prim) {
    case PhysicsDebugPrim::FillPolygon:
    case PhysicsDebugPrim::OutlinePolygon: {
      int n = (int)p.size();
      SDL_FPoint* pts = screenPoints(p, ctx);
      if (it.prim == PhysicsDebugPrim::FillPolygon)
        fillScreenPolygon(r, pts, n, sdl(it.color), ctx);
      else
        strokeScreenPolygon(r, pts, n, sdl(it.color));
      break;
    }
    case PhysicsDebugPrim::Line: {
      SDL_FPoint* pts = screenPoints(p, ctx);
      SetRenderDrawColor(r, it.color.r, it.color.g, it.color.b, it.color.a);
      RenderLine(r, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
      break;
    }
    case PhysicsDebugPrim::ThickLine:
      // The ends are passed in scene pixels here, not through screenPoints as for the one-pixel
      // line.
      DrawLineThick(r, {p[0].x, p[0].y}, {p[1].x, p[1].y}, it.size, sdl(it.color), ctx);
      break;
    case PhysicsDebugPrim::FillCircle:
    case PhysicsDebugPrim::OutlineCircle: {
      int n = 0;
      SDL_FPoint* pts = ellipsePoints(ctx, {p[0].x, p[0].y}, it.size, it.size, &n);
      if (it.prim == PhysicsDebugPrim::FillCircle)
        fillScreenPolygon(r, pts, n, sdl(it.color), ctx);
      else
        strokeScreenPolygon(r, pts, n, sdl(it.color));
      break;
    }
  }
}

}  // namespace

std::vector<PhysicsDebugItem> Physics_DebugItems(Scene* scene) {
  std::vector<PhysicsDebugItem> out;
  const PhysicsWorld* w = scene ? scene->physics : nullptr;
  if (!w) return out;
  addBodies(out, w);
  addJoints(out, w);
  addRayCasts(out, w);
  return out;
}

void Physics_DrawDebug(Scene* scene, Renderer* r, const Transform2D& view) {
  if (!r || !scene || !scene->physics || !scene->physics->settings.debugDraw) return;
  std::vector<PhysicsDebugItem> items = Physics_DebugItems(scene);
  SDL_BlendMode before = GetRenderDrawBlendMode(r);
  SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  DrawState& s = DrawState_Get();
  // Starting from a fresh state keeps the material, tint and blend of the last drawn node out of
  // the overlay.
  s = DrawState{};
  s.transform = view;
  s.tint = SDL_Color{255, 255, 255, 255};
  s.set = true;
  FrameArena& ctx = FrameArena_ThisThread();
  for (const PhysicsDebugItem& it : items) drawItem(r, it, ctx);
  SetRenderDrawBlendMode(r, before);
}

}  // namespace ambervane
