// Lines and trails: polyline triangulation (mitres, round joints and caps,
// stretched or tiled texture coordinates) and the two node kinds.
#include "engine/draw/lines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/canvas/draw_state.h"
#include "engine/canvas/primitives.h"
#include "engine/canvas/texture_draw.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {
const FieldInfo LINE_FIELDS[] = {{"node", &Node::Type, offsetof(Line2D, node), true, {}, {}}};
const FieldInfo TRAIL_FIELDS[] = {{"node", &Node::Type, offsetof(Trail2D, node), true, {}, {}}};
constexpr float kPi = 3.14159265358979f;

struct V2 {
  float x, y;
};
// Unit direction from a to b. Points that coincide, or a length that is not a number, give {1, 0},
// so duplicate points still yield a usable normal and no division by zero.
V2 dirOf(V2 a, V2 b) {
  float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 1e-6f)) return {1, 0};
  return {dx / len, dy / len};
}
// Quarter turn of a direction: {1, 0} becomes {0, 1}. Strip vertices on this side get v = 0 and
// those on the other side v = 1.
V2 normal(V2 d) { return {-d.y, d.x}; }

// Appends to a geometry it does not own. Indices are positions in that vertex list, so vertices
// must be added before the triangles that name them.
struct Builder {
  LineGeometry* g;
  int vertex(V2 p, const FColor& c, float u, float v) {
    g->vertices.push_back(Vertex{{p.x, p.y}, c, {u, v}});
    return (int)g->vertices.size() - 1;
  }
  void tri(int a, int b, int c) {
    g->indices.push_back(a);
    g->indices.push_back(b);
    g->indices.push_back(c);
  }
  // Fills a circular sector from one direction to another, used for round joints and caps. Two
  // arcs join the same pair of directions, and `middle` picks the one that bulges its way; its
  // length does not matter.
  void fan(V2 centre, V2 from, V2 to, V2 middle, float radius, const FColor& c, float u) {
    float a0 = std::atan2(from.y, from.x), a1 = std::atan2(to.y, to.x);
    float sweep = a1 - a0;
    while (sweep > kPi) sweep -= 2 * kPi;
    while (sweep < -kPi) sweep += 2 * kPi;
    float mid = a0 + sweep / 2;
    // A cap at the start of a line heading {1, 0} goes from {0, 1} to {0, -1}. The sweep comes out
    // as -pi with its middle at angle 0, against the wanted {-1, 0}, so a full turn is added and
    // the sweep becomes +pi, round the back of the line.
    if (std::cos(mid) * middle.x + std::sin(mid) * middle.y < 0) sweep -= (sweep < 0 ? -1.0f : 1.0f) * 2 * kPi;
    // About one step for every three units of arc: radius 10 over a half turn is 31.4 / 3, so 10
    // steps. The limits keep tiny joints from vanishing and huge ones from growing costly.
    int steps = (int)std::clamp(radius * std::fabs(sweep) / 3, 2.0f, 24.0f);
    int ci = vertex(centre, c, u, 0.5f);
    int prev = -1;
    for (int j = 0; j <= steps; ++j) {
      float a = a0 + sweep * (float)j / (float)steps;
      int vi = vertex({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, c, u, 0.5f);
      if (prev >= 0) tri(ci, prev, vi);
      prev = vi;
    }
  }
};

}  // namespace

const TypeInfo Line2D::Type{"Line2D",          sizeof(Line2D), alignof(Line2D),
                            TypeShape::Struct, LINE_FIELDS,    TypeInfo_Destruct<Line2D>};
const TypeInfo Trail2D::Type{"Trail2D",         sizeof(Trail2D), alignof(Trail2D),
                             TypeShape::Struct, TRAIL_FIELDS,    TypeInfo_Destruct<Trail2D>};

// Turns a polyline into triangles in output space. Points are transformed first and widened
// afterwards, so edges stay perpendicular to the drawn line even under uneven scaling. Fewer than
// two points, or too few widths or colours, leave the output empty, which drawPolyline takes as
// nothing to draw.
void Line_Geometry(std::span<const Vec2> pts, std::span<const float> widths, const LineSettings& s,
                   std::span<const Color> colors, bool closed, const Transform2D& t, LineGeometry* out) {
  out->vertices.clear();
  out->indices.clear();
  size_t n = pts.size();
  if (n < 2 || widths.size() < n || colors.size() < n) return;
  out->vertices.reserve(2 * n + 16);
  out->indices.reserve(6 * n + 32);
  const DrawState& ds = DrawState_Get();
  // Square root of the area scale, one width factor for both axes: scaling by 2 and 8 gives
  // sqrt(16) = 4.
  float scale = std::sqrt(std::fabs(t.x.x * t.y.y - t.x.y * t.y.x));
  std::vector<V2> sp(n);
  std::vector<float> w(n), d(n), u(n);
  std::vector<FColor> c(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 q = Transform2D_Apply(t, pts[i]);
    sp[i] = {q.x, q.y};
    // Thin lines are held at one output unit so they do not disappear when zoomed out.
    w[i] = std::max(1.0f, widths[i] * scale);
    Color k = colors[i];
    SDL_Color tint = ds.tint;
    c[i] = FColor{(float)(k.r * tint.r / 255) / 255, (float)(k.g * tint.g / 255) / 255,
                  (float)(k.b * tint.b / 255) / 255, (float)(k.a * tint.a / 255) / 255};
    // Length is summed over the untransformed points, so texture coordinates do not slide or
    // change count when the view zooms.
    d[i] = i == 0 ? 0 : d[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
  }
  for (size_t i = 0; i < n; ++i) {
    // Tiling repeats the texture once per line width: at width 8, a point 40 units along gets u =
    // 5. Stretching runs u from 0 to 1 over the whole length, and a line of zero length gets 0
    // throughout.
    if (s.textureMode == LineTextureMode::Tile)
      u[i] = d[i] / std::max(1.0f, s.width);
    else
      u[i] = d[n - 1] > 0 ? d[i] / d[n - 1] : 0;
  }
  Builder b{out};
  // A closed line has one more segment, from the last point back to the first; the modulo on the
  // end index below makes that link.
  size_t segs = closed ? n : n - 1;
  // Round joints give each segment its own separate quad. The quads leave a wedge open on the
  // outside of each bend, which the fans then fill.
  if (s.joint == LineJoint::Round) {
    for (size_t k = 0; k < segs; ++k) {
      size_t a = k, e = (k + 1) % n;
      V2 m = normal(dirOf(sp[a], sp[e]));
      int v0 = b.vertex({sp[a].x + m.x * w[a] / 2, sp[a].y + m.y * w[a] / 2}, c[a], u[a], 0);
      int v1 = b.vertex({sp[a].x - m.x * w[a] / 2, sp[a].y - m.y * w[a] / 2}, c[a], u[a], 1);
      int v2 = b.vertex({sp[e].x + m.x * w[e] / 2, sp[e].y + m.y * w[e] / 2}, c[e], u[e], 0);
      int v3 = b.vertex({sp[e].x - m.x * w[e] / 2, sp[e].y - m.y * w[e] / 2}, c[e], u[e], 1);
      b.tri(v0, v2, v1);
      b.tri(v1, v2, v3);
    }
    for (size_t k = 0; k < n; ++k) {
      // The ends of an open line have no bend to fill; they are left to the caps.
      if (!closed && (k == 0 || k == n - 1)) continue;
      V2 in = dirOf(sp[(k + n - 1) % n], sp[k]), ou = dirOf(sp[k], sp[(k + 1) % n]);
      // The cross product tells which way the line turns. A positive one bends towards the normal,
      // so the gap lies on the opposite side and the normals are flipped to reach it.
      float side = in.x * ou.y > in.y * ou.x ? -1.0f : 1.0f;
      V2 ni = normal(in), no = normal(ou);
      b.fan(sp[k], {side * ni.x, side * ni.y}, {side * no.x, side * no.y}, {side * (ni.x + no.x), side * (ni.y + no.y)},
            w[k] / 2, c[k], u[k]);
    }
  } else {
    // Here neighbouring segments share the two vertices at their common point. `first` holds the
    // index of the v = 0 vertex, and its v = 1 partner must be pushed straight after it, since the
    // triangles below use A + 1 and B + 1.
    std::vector<int> first(n);
    for (size_t k = 0; k < n; ++k) {
      V2 in, ou;
      if (closed) {
        in = dirOf(sp[(k + n - 1) % n], sp[k]);
        ou = dirOf(sp[k], sp[(k + 1) % n]);
      } else if (k == 0) {
        in = ou = dirOf(sp[0], sp[1]);
      } else if (k == n - 1) {
        in = ou = dirOf(sp[n - 2], sp[n - 1]);
      } else {
        in = dirOf(sp[k - 1], sp[k]);
        ou = dirOf(sp[k], sp[k + 1]);
      }
      V2 ni = normal(in), no = normal(ou), m{ni.x + no.x, ni.y + no.y};
      float len = std::sqrt(m.x * m.x + m.y * m.y);
      V2 off;
      if (len >= 1e-6f) {
        V2 mu{m.x / len, m.y / len};
        // Moving along the averaged normal by half the width over the cosine keeps both segments
        // at full width. At a right angle and width 10 that is 5 / 0.707 = 7.07. Sharper bends
        // would grow a long spike, so the reach stops at one full width, met when the line turns
        // by 120 degrees.
        float l = std::min(w[k], (w[k] / 2) / std::max(no.x * mu.x + no.y * mu.y, 0.001f));
        if (std::isnan(l)) l = w[k];
        off = {mu.x * l, mu.y * l};
      } else {
        // The line doubles straight back, so the two normals cancel and have no average; the
        // outgoing one is used by itself.
        off = {no.x * w[k] / 2, no.y * w[k] / 2};
      }
      first[k] = b.vertex({sp[k].x + off.x, sp[k].y + off.y}, c[k], u[k], 0);
      b.vertex({sp[k].x - off.x, sp[k].y - off.y}, c[k], u[k], 1);
    }
    for (size_t k = 0; k < segs; ++k) {
      int A = first[k], B = first[(k + 1) % n];
      b.tri(A, B, A + 1);
      b.tri(A + 1, B, B + 1);
    }
  }
  // Half discs at both ends, each bulging away from the line: backwards at the first point,
  // forwards at the last. A closed line has no ends to cap.
  if (!closed && s.roundCaps) {
    V2 d0 = dirOf(sp[0], sp[1]), n0 = normal(d0);
    b.fan(sp[0], n0, {-n0.x, -n0.y}, {-d0.x, -d0.y}, w[0] / 2, c[0], u[0]);
    V2 d1 = dirOf(sp[n - 2], sp[n - 1]), n1 = normal(d1);
    b.fan(sp[n - 1], {-n1.x, -n1.y}, n1, d1, w[n - 1] / 2, c[n - 1], u[n - 1]);
  }
}

void drawPolyline(Renderer* r, std::span<const Vec2> points, std::span<const float> widths, const LineSettings& s,
                  std::span<const Color> colors, bool closed, Texture* texture, const Transform2D& t, FrameArena&) {
  if (!r || points.size() < 2) return;
  // Kept between calls so its storage is reused; Line_Geometry empties it before anything is
  // written.
  thread_local LineGeometry g;
  Line_Geometry(points, widths, s, colors, closed, t, &g);
  if (g.indices.empty()) return;
  int nv = (int)g.vertices.size(), ni = (int)g.indices.size();
  if (!texture) {
    RenderGeometry(r, nullptr, g.vertices.data(), nv, g.indices.data(), ni);
    return;
  }
  DrawState& ds = DrawState_Get();
  // The vertices already carry the draw state's tint, but a texture's blend mode belongs to the
  // texture, so it is set before each textured draw.
  SetTextureBlendMode(texture, BlendMode_ToSDL(ds.blend));
  bool tile = s.textureMode == LineTextureMode::Tile;
  // Wraps along the line, where u passes 1, but clamps across it, so that one edge of the texture
  // does not bleed into the other. The mode stays on the renderer and must go back to automatic
  // after the draw.
  if (tile) SetRenderTextureAddressMode(r, TextureAddressMode::Wrap, TextureAddressMode::Clamp);
  GPURenderState* st = nullptr;
  if (ds.material) {
    float tw = 0, th = 0;
    GetTextureSize(texture, &tw, &th);
    st = DrawState_MaterialState(r, tw, th);
  }
  bool set = st && SetGPURenderState(r, st);
  RenderGeometry(r, texture, g.vertices.data(), nv, g.indices.data(), ni);
  // The material state is cleared only if it was set, so that later draws do not inherit it.
  if (set) SetGPURenderState(r, nullptr);
  if (tile) SetRenderTextureAddressMode(r, TextureAddressMode::Auto, TextureAddressMode::Auto);
}

namespace {

// Box in the node's own space, grown by half the line's width on every side. The cast is
// unchecked: this may be installed only on nodes that are the first member of a Line2D.
NodeBounds lineBounds(Node* n) {
  Line2D* l = reinterpret_cast<Line2D*>(n);
  if (l->points.empty()) return {};
  float x0 = l->points[0].x, y0 = l->points[0].y, x1 = x0, y1 = y0;
  for (Vec2 p : l->points)
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  float hw = l->settings.width / 2;
  return NodeBounds{FRect{x0 - hw, y0 - hw, x1 - x0 + 2 * hw, y1 - y0 + 2 * hw}, true};
}

Color lerpColor(Color a, Color b, float t) {
  auto ch = [&](uint8_t x, uint8_t y) {
    // The added half rounds to nearest, since the cast to a byte cuts the fraction off: from 10 to
    // 20 at 0.25 gives 12.5 + 0.5 = 13.
    float v = (float)x + ((float)y - (float)x) * t + 0.5f;
    return (uint8_t)std::clamp(v, 0.0f, 255.0f);
  };
  return Color{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

}  // namespace

Line2D* CreateLine2D(Scene* scene, const LineSettings& s) {
  Line2D* l = CreateNode<Line2D>(scene);
  // Constructs the list in place on the node's arena, so it must happen before any point is
  // stored.
  new (&l->points) std::pmr::vector<Vec2>(l->node.arena);
  l->settings = s;
  l->node.draw = line2DDraw;
  l->node.getBounds = lineBounds;
  return l;
}

Trail2D* CreateTrail2D(Scene* scene, const LineSettings& s) {
  Trail2D* t = CreateNode<Trail2D>(scene);
  new (&t->points) std::pmr::vector<TrailPoint>(t->node.arena);
  t->settings = s;
  t->node.update = trail2DUpdate;
  t->node.draw = trail2DDraw;
  return t;
}

void Line2D_SetPoints(Line2D* line, std::span<const Vec2> points) { line->points.assign(points.begin(), points.end()); }

void line2DDraw(Node* node, Renderer* r) {
  Line2D* l = Node_As<Line2D>(node);
  if (!l || l->points.size() < 2) return;
  size_t n = l->points.size();
  std::vector<float> widths(n, l->settings.width);
  std::vector<Color> colors(n);
  // Colour follows the point's index, not its distance: the middle one of three points gets the
  // halfway colour however they are spaced. The early return for fewer than two points keeps n - 1
  // above zero.
  for (size_t i = 0; i < n; ++i)
    colors[i] = lerpColor(l->settings.color, l->settings.endColor, (float)i / (float)(n - 1));
  drawPolyline(r, l->points, widths, l->settings, colors, l->settings.closed, l->texture, DrawState_Get().transform,
               FrameArena_ThisThread());
}

// Ages out old points, then records where the followed node is now. Positions are stored in world
// space, so the trail stays behind when the node moves.
void trail2DUpdate(Node* node, FrameEvents, double dt) {
  Trail2D* t = Node_As<Trail2D>(node);
  if (!t) return;
  t->clock += (float)dt;
  float cut = t->clock - t->settings.lifetime;
  // With a clock of 2.0 and a lifetime of 0.5, points stamped 1.5 or earlier go. This runs before
  // the emitting test, so a trail that has stopped emitting still shrinks away.
  std::erase_if(t->points, [&](const TrailPoint& p) { return !(p.time > cut); });
  if (!t->settings.emitting) return;
  Node* follow = node->parent ? node->parent : node;
  // The head is refreshed even when the move is too short to record a point, so the drawn trail
  // can still reach the node.
  t->head = Node_GetWorldPosition(follow);
  if (!t->points.empty()) {
    Vec2 last = t->points.back().position;
    if (std::hypot(t->head.x - last.x, t->head.y - last.y) < std::max(t->settings.minDistance, 0.1f)) return;
  }
  t->points.push_back({t->head, t->clock});
}

void trail2DDraw(Node* node, Renderer* r) {
  Trail2D* t = Node_As<Trail2D>(node);
  if (!t) return;
  std::vector<TrailPoint> list;
  // The live head leads the list with age zero, unless it coincides with the newest stored point
  // and would add a segment of no length.
  if (t->settings.emitting && !t->points.empty() &&
      (t->head.x != t->points.back().position.x || t->head.y != t->points.back().position.y))
    list.push_back({t->head, t->clock});
  // Stored points are in order of time; walking backwards puts the newest first, so u = 0 lies at
  // the head of the trail.
  for (size_t i = t->points.size(); i-- > 0;) list.push_back(t->points[i]);
  if (list.size() < 2) return;
  Transform2D world = Node_GetWorldTransform(node);
  float det = world.x.x * world.y.y - world.x.y * world.y.x;
  if (std::fabs(det) < 1e-12f) return;
  // The current draw transform includes this node's own world transform, while the points are
  // already in world space. Multiplying by the inverse cancels that part and leaves the view
  // alone. A node scaled to nothing has no inverse, hence the return above.
  Transform2D xf = Transform2D_Multiply(DrawState_Get().transform, Transform2D_Inverse(world));
  size_t n = list.size();
  std::vector<Vec2> pts(n);
  std::vector<float> widths(n);
  std::vector<Color> colors(n);
  for (size_t i = 0; i < n; ++i) {
    // Age runs from 0 at the head to 1 at the end of the lifetime and drives both width and
    // colour. Widths of 12 and 2 give 12 - 10 * 0.5 = 7 halfway through.
    float age = std::clamp((t->clock - list[i].time) / std::max(t->settings.lifetime, 0.0001f), 0.0f, 1.0f);
    pts[i] = list[i].position;
    widths[i] = t->settings.width + (t->settings.endWidth - t->settings.width) * age;
    colors[i] = lerpColor(t->settings.color, t->settings.endColor, age);
  }
  drawPolyline(r, pts, widths, t->settings, colors, false, t->texture, xf, FrameArena_ThisThread());
}

}  // namespace ambervane
