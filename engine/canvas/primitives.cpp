// Drawing primitives: every shape is given in the drawn thing's coordinates
// and mapped through the thread's draw state; axis-aligned rectangles go
// straight to the renderer's rectangle calls, the rest become polygons.
#include "engine/canvas/primitives.h"

#include <algorithm>
#include <cmath>

namespace ambervane {

// Maps shapes through this thread's draw state, tints the colour and hands the result to the
// renderer. Plain and outlined rectangles first try the renderer's rectangle calls and fall back
// to a four-point polygon; thick lines and rounded rectangles become point lists for the fill or
// stroke helper. Those two helpers apply the tint but not the transform, so points must be mapped
// exactly once before they get there. Scratch arrays come from the caller's arena and are valid
// until it is reset.
DrawState& DrawState_Get() {
  thread_local DrawState s;
  if (!s.set) {
    s = DrawState{};
    s.set = true;
  }
  return s;
}

FrameArena& FrameArena_ThisThread() {
  // One arena per thread, built on that thread's first call, so no locking is needed; its memory
  // goes away with the thread.
  thread_local FrameArena arena;
  return arena;
}

SDL_FPoint Canvas_MapPoint(const Transform2D& t, SDL_FPoint p) {
  // t.x and t.y are where the unit axes land. With x = (0,1), y = (-1,0) and origin (10,0), the
  // point (2,3) maps to (7,2).
  return SDL_FPoint{t.x.x * p.x + t.y.x * p.y + t.origin.x, t.x.y * p.x + t.y.y * p.y + t.origin.y};
}

// The square root of the area factor: axes (2,0) and (0,8) give sqrt(16) = 4. The absolute value
// keeps a mirrored transform from giving NaN.
float Canvas_TransformScale(const Transform2D& t) { return std::sqrt(std::fabs(t.x.x * t.y.y - t.x.y * t.y.x)); }

void toScreenPoints(SDL_FPoint* points, int count) {
  const Transform2D& t = DrawState_Get().transform;
  // The mapping overwrites the array, so a second call on the same points would apply the
  // transform twice.
  if (IsIdentity(t)) return;
  for (int i = 0; i < count; ++i) points[i] = Canvas_MapPoint(t, points[i]);
}

SDL_FPoint* transformedCopy(SDL_FPoint* points, int count, FrameArena& ctx) {
  const Transform2D& t = DrawState_Get().transform;
  // The result can be the caller's own array, so writing to it may change the input. The count
  // test also keeps a negative count from becoming a huge size_t.
  if (IsIdentity(t) || count <= 0) return points;
  SDL_FPoint* out = ctx.alloc<SDL_FPoint>((size_t)count);
  for (int i = 0; i < count; ++i) out[i] = Canvas_MapPoint(t, points[i]);
  return out;
}

void fillScreenPolygon(Renderer* r, const SDL_FPoint* points, int count, SDL_Color color, FrameArena& ctx) {
  // Fewer than three points enclose no area, and count - 2 below has to be positive.
  if (count < 3) return;
  SDL_Color c = TintColor(color, DrawState_Get().tint);
  FColor fc{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  Vertex* v = ctx.alloc<Vertex>((size_t)count);
  for (int i = 0; i < count; ++i) v[i] = Vertex{points[i], fc, {0, 0}};
  // A triangle fan around point 0: five points give three triangles, 0-1-2, 0-2-3 and 0-3-4. This
  // fills the outline correctly when it is convex.
  int n = 3 * (count - 2);
  int* idx = ctx.alloc<int>((size_t)n);
  for (int k = 0; k < count - 2; ++k) idx[3 * k] = 0, idx[3 * k + 1] = k + 1, idx[3 * k + 2] = k + 2;
  RenderGeometry(r, nullptr, v, count, idx, n);
}

void strokeScreenPolygon(Renderer* r, const SDL_FPoint* points, int count, SDL_Color color) {
  if (count < 2) return;
  SDL_Color c = TintColor(color, DrawState_Get().tint);
  SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  RenderLines(r, points, count);
  // RenderLines leaves the path open, so the last point is joined to the first here.
  RenderLine(r, points[count - 1].x, points[count - 1].y, points[0].x, points[0].y);
}

namespace {

// Fast path test: no rotation or shear; then the screen rectangle is the
// two mapped corners, smaller corner first.
bool axisAligned(const Transform2D& t, SDL_FRect rect, SDL_FRect* out) {
  // A quarter turn also fails this test, since its axes have swapped components, and is drawn as a
  // polygon. On false, out is left unwritten.
  if (t.x.y != 0 || t.y.x != 0) return false;
  // A negative scale swaps the corners: x = 10, w = 20 under scale -1 maps to -10 and -30, which
  // becomes x = -30, w = 20.
  SDL_FPoint a = Canvas_MapPoint(t, {rect.x, rect.y}), b = Canvas_MapPoint(t, {rect.x + rect.w, rect.y + rect.h});
  *out = SDL_FRect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  return true;
}

// Goes round the perimeter, as both the fan and the outline need, and leaves the points in screen
// coordinates.
void corners(SDL_FRect rect, SDL_FPoint* p) {
  p[0] = {rect.x, rect.y};
  p[1] = {rect.x + rect.w, rect.y};
  p[2] = {rect.x + rect.w, rect.y + rect.h};
  p[3] = {rect.x, rect.y + rect.h};
  toScreenPoints(p, 4);
}

}  // namespace

void DrawRectangle(Renderer* r, SDL_FRect rect, SDL_Color color, FrameArena& ctx) {
  const DrawState& s = DrawState_Get();
  SDL_FRect screen;
  if (axisAligned(s.transform, rect, &screen)) {
    SDL_Color c = TintColor(color, s.tint);
    SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    RenderFillRect(r, &screen);
    return;
  }
  SDL_FPoint p[4];
  corners(rect, p);
  fillScreenPolygon(r, p, 4, color, ctx);
}

void DrawRectangleOutline(Renderer* r, SDL_FRect rect, SDL_Color color) {
  const DrawState& s = DrawState_Get();
  SDL_FRect screen;
  if (axisAligned(s.transform, rect, &screen)) {
    SDL_Color c = TintColor(color, s.tint);
    SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    RenderRect(r, &screen);
    return;
  }
  SDL_FPoint p[4];
  corners(rect, p);
  strokeScreenPolygon(r, p, 4, color);
}

void DrawLine(Renderer* r, SDL_FPoint a, SDL_FPoint b, SDL_Color color) {
  const DrawState& s = DrawState_Get();
  a = Canvas_MapPoint(s.transform, a);
  b = Canvas_MapPoint(s.transform, b);
  SDL_Color c = TintColor(color, s.tint);
  SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  RenderLine(r, a.x, a.y, b.x, b.y);
}

void DrawLineThick(Renderer* r, SDL_FPoint a, SDL_FPoint b, float thickness, SDL_Color color, FrameArena& ctx) {
  const DrawState& s = DrawState_Get();
  a = Canvas_MapPoint(s.transform, a);
  b = Canvas_MapPoint(s.transform, b);
  float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  // Coinciding ends give no direction, and the division by the length below would break down.
  if (len2 == 0) return;
  // Already divided by the length, so multiplying by (dx, dy) gives half the thickness. From (0,0)
  // to (10,0) with thickness 4 and no transform, half is 0.2 and the quad reaches 2 to either
  // side.
  float half = thickness * Canvas_TransformScale(s.transform) * 0.5f / std::sqrt(len2);
  float ox = -dy * half, oy = dx * half;
  SDL_FPoint q[4] = {{a.x + ox, a.y + oy}, {b.x + ox, b.y + oy}, {b.x - ox, b.y - oy}, {a.x - ox, a.y - oy}};
  fillScreenPolygon(r, q, 4, color, ctx);
}

RoundedPoints RoundedRectanglePoints(SDL_FRect rect, float radius) {
  float rr = std::max(radius, 0.0f);
  // Caps the radius at half the shorter side so corners cannot overlap: a 40 by 10 rectangle with
  // radius 8 gets 5.
  rr = std::min(rr, std::min(rect.w, rect.h) * 0.5f);
  const float pi = 3.14159265358979f;
  const SDL_FPoint centres[4] = {{rect.x + rr, rect.y + rr},
                                 {rect.x + rect.w - rr, rect.y + rr},
                                 {rect.x + rect.w - rr, rect.y + rect.h - rr},
                                 {rect.x + rr, rect.y + rect.h - rr}};
  // Start angles match the order of the centres: top left, top right, bottom right, bottom left,
  // with y pointing down.
  const float starts[4] = {pi, 1.5f * pi, 0, 0.5f * pi};
  RoundedPoints out;
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= 8; ++k) {
      // Nine points per corner, both ends included, since 8 steps of pi/16 make a quarter turn; 4
      // times 9 fills the 36 slots.
      float a = starts[c] + (float)k * pi / 16;
      out.p[c * 9 + k] = {centres[c].x + rr * std::cos(a), centres[c].y + rr * std::sin(a)};
    }
  return out;
}

void DrawRoundedRectangle(Renderer* r, SDL_FRect rect, SDL_Color color, float radius, FrameArena& ctx) {
  RoundedPoints p = RoundedRectanglePoints(rect, radius);
  // Mapped after the corners are built, so rotation and uneven scaling shape the arcs too.
  toScreenPoints(p.p, 36);
  fillScreenPolygon(r, p.p, 36, color, ctx);
}

void DrawRoundedRectangleOutline(Renderer* r, SDL_FRect rect, SDL_Color color, float radius) {
  RoundedPoints p = RoundedRectanglePoints(rect, radius);
  toScreenPoints(p.p, 36);
  strokeScreenPolygon(r, p.p, 36, color);
}

SDL_FPoint* ellipsePoints(FrameArena& ctx, SDL_FPoint centre, float rx, float ry, int* count) {
  const Transform2D& t = DrawState_Get().transform;
  // Clamped before the conversion so a huge or NaN radius stays defined.
  float want = std::max(rx, ry) * Canvas_TransformScale(t) * 0.5f;
  // A radius of 100 at scale 1 gives 50 segments, while a radius of 10 asks for 5 and gets the
  // minimum of 12.
  int segments = std::isnan(want) ? 12 : (int)std::clamp(want, 12.0f, 128.0f);
  SDL_FPoint* p = ctx.alloc<SDL_FPoint>((size_t)segments);
  for (int i = 0; i < segments; ++i) {
    float a = (float)i / (float)segments * 6.2831855f;
    // Already mapped here, so the result must not go through toScreenPoints again.
    p[i] = Canvas_MapPoint(t, {centre.x + std::cos(a) * rx, centre.y + std::sin(a) * ry});
  }
  *count = segments;
  return p;
}

}  // namespace ambervane
