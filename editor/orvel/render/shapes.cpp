// Shape tessellation into the current target's batch. Rectangles and
// shadows are four vertices shaped by the fragment shader; everything else
// becomes flat triangles, with a one-unit fringe fading to alpha 0 where the
// edge is anti-aliased.
#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <numbers>

#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"

namespace orvel {

namespace {

// Turns shapes into vertices and indices appended to the batch of r->cur; without a current target
// nothing is drawn. Rectangles and shadows go through push_quad, which passes the shape's centre,
// half size and radius along with the vertices. The other shapes compute their points here and end
// in emit_flat, often by way of a Tri_List, except that draw_stroke without fringe writes its
// strip itself. The target's alpha_multiplier scales quads, fringed shapes and draw_tris_vc, while
// fringeless shapes and draw_triangles keep the alpha they are given.
constexpr float EPS = 0.000001f;

// draw_triangles and draw_tris_vc reinterpret caller arrays of float[2] as V2, so it must stay
// exactly two floats, x first.
struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline float len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// Lengths below EPS give the zero vector instead of a division by nearly zero, so coincident
// points yield no direction and callers must cope with that.
inline V2 norm(V2 a) {
  float l = len(a);
  return l < EPS ? V2{} : V2{a.x / l, a.y / l};
}

Batch* batch_of(Renderer* r) { return r && r->cur ? &r->cur->batch : nullptr; }

// Flat-coloured triangle lists collected before they go to the batch.
struct Tri_List {
  std::vector<V2> pts;
  std::vector<std::array<float, 4>> cols;
  void add(V2 p, const float c[4], float alpha) {
    pts.push_back(p);
    cols.push_back({c[0], c[1], c[2], alpha});
  }
  // Triangles (p0 p1 p2) and (p0 p2 p3), the edge p0 p1 at alpha `a01` and
  // the edge p2 p3 at `a23`: a band of the shape, or its one-pixel fringe
  // fading out to 0.
  void quad(V2 p0, V2 p1, V2 p2, V2 p3, const float c[4], float a01, float a23) {
    add(p0, c, a01);
    add(p1, c, a01);
    add(p2, c, a23);
    add(p0, c, a01);
    add(p2, c, a23);
    add(p3, c, a23);
  }
};

// colors run top-left, top-right, bottom-right, bottom-left. ox, oy and grow move only the
// corners, so center and half must already describe the shape where it appears.
void push_quad(Batch& b, Rect rc, const float* const colors[4], float alpha_mul, V2 center, V2 half, float radius,
               float kind, float uvx, float ox = 0, float oy = 0, float grow = 0) {
  const uint32_t base = (uint32_t)b.vertices.size();
  // With rc.x = 10, rc.w = 20, ox = 2 and grow = 4 the quad spans x from 8 to 36.
  const float x0 = rc.x + ox - grow, y0 = rc.y + oy - grow;
  const float x1 = rc.x + ox + rc.w + grow, y1 = rc.y + oy + rc.h + grow;
  const float xs[4] = {x0, x1, x1, x0};
  const float ys[4] = {y0, y0, y1, y1};
  // Grown once and written in place (the batch's arrays leave grown
  // elements unset).
  b.vertices.resize(base + 4);
  // Taken after the resize, which may move the storage.
  Vertex* v = b.vertices.data() + base;
  for (int k = 0; k < 4; ++k) {
    const float* c = colors[k];
    v[k] = Vertex{
        {xs[k], ys[k]}, {c[0], c[1], c[2], c[3] * alpha_mul}, {center.x, center.y}, {half.x, half.y}, radius, kind,
        {uvx, 0}};
  }
  const size_t at = b.indices.size();
  b.indices.resize(at + 6);
  uint32_t* ix = b.indices.data() + at;
  const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
  for (int k = 0; k < 6; ++k) ix[k] = base + order[k];
}

// Takes colours from cols, or single for all vertices when cols is null. With n = 7 the seventh
// vertex is appended but no index refers to it.
void emit_flat(Renderer* r, const V2* pts, const float (*cols)[4], const float* single, size_t n, float alpha_mul) {
  Batch* b = batch_of(r);
  if (!b || n < 3) return;
  const uint32_t base = (uint32_t)b->vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const float* c = cols ? cols[i] : single;
    b->vertices.push_back(Vertex{
        {pts[i].x, pts[i].y}, {c[0], c[1], c[2], c[3] * alpha_mul}, {0, 0}, {0, 0}, 0, VERTEX_KIND_FLAT, {0, 0}});
  }
  for (size_t k = 0; k + 3 <= n; k += 3)
    for (uint32_t j = 0; j < 3; ++j) b->indices.push_back(base + (uint32_t)k + j);
}

// Reads r->cur unchecked, so callers test batch_of(r) first. The cast relies on std::array<float,
// 4> laying out as four plain floats.
void emit_tri_list(Renderer* r, const Tri_List& t) {
  if (t.pts.size() < 3) return;
  float am = r->cur->alpha_multiplier;
  emit_flat(r, t.pts.data(), reinterpret_cast<const float(*)[4]>(t.cols.data()), nullptr, t.pts.size(), am);
}

// Draws a closed band of half width hw centred on pts. Each point moves to both sides along the
// mean of its two edge normals.
void fill_ribbon_loop(Renderer* r, const std::vector<V2>& pts, bool fringe, float hw, const float color[4]) {
  const size_t n = pts.size();
  if (n < 3 || hw <= 0 || !batch_of(r)) return;
  std::vector<V2> A(n), B(n), M(n);
  for (size_t i = 0; i < n; ++i) {
    V2 p = pts[i], prev = pts[(i + n - 1) % n], next = pts[(i + 1) % n];
    // A neighbour at the same position gives a zero direction, and the join then takes the other
    // edge's normal.
    V2 u_in = norm(p - prev), u_out = norm(next - p);
    V2 n_in{-u_in.y, u_in.x}, n_out{-u_out.y, u_out.x};
    V2 m = norm(n_in + n_out);
    // c is the cosine of half the turn, and 1 / c the stretch that keeps the band's width through
    // a corner. A right angle gives c = 0.707 and s = 1.414. Very sharp turns drop the stretch,
    // and 4 caps the rest, so spikes stay short.
    float c = dot(n_out, m);
    float s = c > 0.2f ? 1.0f / c : 1.0f;
    V2 off = m * (std::min(4.0f, s) * hw);
    A[i] = p + off;
    B[i] = p - off;
    M[i] = m;
  }
  Tri_List t;
  const float* c = color;
  for (size_t k = 1; k <= n; ++k) {
    size_t i0 = k - 1, i1 = k % n;
    t.quad(A[i0], A[i1], B[i1], B[i0], c, c[3], c[3]);
    if (!fringe) continue;
    t.quad(A[i0], A[i1], A[i1] + M[i1], A[i0] + M[i0], c, c[3], 0);
    t.quad(B[i0], B[i1], B[i1] - M[i1], B[i0] - M[i0], c, c[3], 0);
  }
  if (fringe) {
    emit_tri_list(r, t);
  } else {
    // Without fringe the band goes through draw_triangles: no alpha multiplier.
    emit_flat(r, t.pts.data(), nullptr, color, t.pts.size(), 1.0f);
  }
}

// Segment counts are clamped as floats before conversion: huge or NaN sizes
// from application data must not overflow the int.
int clamp_segments(float f, int hi) {
  // Negated so that NaN, which fails the comparison, also lands here. A corner of radius 3 asks
  // for 1 segment and gets 2.
  if (!(f >= 3)) return 2;
  if (f > (float)hi) return hi;
  return (int)f;
}

// One segment per six units of circumference, rounded up: radius 30 gives 188.5 / 6 = 31.4, so 32.
// The cap of 512 takes over near radius 489.
int circle_segments(float radius) {
  return clamp_segments(std::ceil(std::max(radius, 0.5f) * 2.0f * std::numbers::pi_v<float> / 6.0f), 512);
}

}  // namespace

void draw_rect(Renderer* r, Rect rc, const float color[4], float radius) {
  draw_gradient_rect(r, rc, color, color, color, color, radius);
}

void draw_gradient_rect(Renderer* r, Rect rc, const float c_tl[4], const float c_tr[4], const float c_br[4],
                        const float c_bl[4], float radius) {
  Batch* b = batch_of(r);
  if (!b) return;
  V2 half{rc.w / 2, rc.h / 2};
  V2 center{rc.x + half.x, rc.y + half.y};
  // Keeps the corner arcs from overlapping: a 100 by 20 rectangle with radius 50 is drawn with
  // radius 10.
  float rr = std::min({radius, half.x, half.y});
  const float* cols[4] = {c_tl, c_tr, c_br, c_bl};
  push_quad(*b, rc, cols, r->cur->alpha_multiplier, center, half, rr, VERTEX_KIND_RECT, 0);
}

// The quad grows by blur on each side to make room for the soft edge, while half keeps the
// unblurred size.
void draw_shadow(Renderer* r, Rect rc, float radius, float blur, const float color[4], const float offset[2]) {
  Batch* b = batch_of(r);
  if (!b || blur <= 0) return;
  V2 p{rc.x + offset[0], rc.y + offset[1]};
  V2 half{rc.w / 2, rc.h / 2};
  V2 center = p + half;
  float rr = std::min({radius, half.x, half.y});
  const float* cols[4] = {color, color, color, color};
  push_quad(*b, rc, cols, r->cur->alpha_multiplier, center, half, rr, VERTEX_KIND_SHADOW, blur, offset[0], offset[1],
            blur);
}

// The band straddles the rectangle's edge: thickness 2 reaches one unit outside and one inside.
void draw_rect_outline(Renderer* r, Rect rc, float thickness, const float color[4], float radius) {
  if (!batch_of(r) || thickness <= 0) return;
  float rr = std::min(radius, std::min(rc.w, rc.h) / 2);
  std::vector<V2> path;
  if (rr <= 0) {
    path = {{rc.x, rc.y}, {rc.x + rc.w, rc.y}, {rc.x + rc.w, rc.y + rc.h}, {rc.x, rc.y + rc.h}};
  } else {
    // Segments per quarter circle: rr = 12 gives 4 steps of 22.5 degrees, so five points per
    // corner.
    int n = clamp_segments(std::ceil(rr / 3), 32);
    const float pi = std::numbers::pi_v<float>;
    const V2 centers[4] = {{rc.x + rc.w - rr, rc.y + rr},
                           {rc.x + rc.w - rr, rc.y + rc.h - rr},
                           {rc.x + rr, rc.y + rc.h - rr},
                           {rc.x + rr, rc.y + rr}};
    // With y growing downwards, -pi / 2 points up, so the arcs run clockwise from the top-right
    // corner. The straight sides come from joining one arc's end to the next one's start.
    const float starts[4] = {-pi / 2, 0, pi / 2, pi};
    for (int c = 0; c < 4; ++c)
      for (int j = 0; j <= n; ++j) {
        float th = (float)j * (pi / 2) / (float)n + starts[c];
        path.push_back({centers[c].x + rr * std::cos(th), centers[c].y + rr * std::sin(th)});
      }
  }
  fill_ribbon_loop(r, path, false, thickness / 2, color);
}

// Builds an open stroke whose half width follows each point's w, with outer positions one unit
// further for the fringe. The ends get no caps.
void draw_stroke(Renderer* r, std::span<const Stroke_Point> pts, bool fringe, float width, const float color[4]) {
  const size_t n = pts.size();
  if (!batch_of(r) || n < 2 || width <= 0) return;
  std::vector<V2> L(n), R(n), OL(n), OR(n);
  V2 last_normal{0, -1};  // the normal of tangent (1, 0)
  bool have_last = false;
  for (size_t i = 0; i < n; ++i) {
    V2 p{pts[i].x, pts[i].y};
    float f = std::clamp(pts[i].w, 0.0f, 1.0f);
    if (!(f == f)) f = 0;
    float h = f * width * 0.5f;
    // A zero width factor still leaves a line one unit wide.
    if (h <= 0) h = 0.5f;
    bool has_prev = false, has_next = false;
    V2 d_prev, d_next;
    if (i > 0) {
      V2 d = p - V2{pts[i - 1].x, pts[i - 1].y};
      if (len(d) >= EPS) {
        d_prev = norm(d);
        has_prev = true;
      }
    }
    if (i + 1 < n) {
      V2 d = V2{pts[i + 1].x, pts[i + 1].y} - p;
      if (len(d) >= EPS) {
        d_next = norm(d);
        has_next = true;
      }
    }
    V2 nrm;
    if (has_prev || has_next) {
      V2 t;
      if (has_prev && has_next) {
        V2 m = (d_prev + d_next) * 0.5f;
        // When the stroke doubles back, the two directions cancel out, so the incoming one
        // decides.
        t = len(m) > 0.001f ? norm(m) : d_prev;
      } else {
        t = has_prev ? d_prev : d_next;
      }
      nrm = {t.y, -t.x};
      last_normal = nrm;
      have_last = true;
    } else {
      // A point that coincides with its neighbours reuses the latest normal, so the stroke does
      // not twist there.
      nrm = have_last ? last_normal : V2{0, -1};
    }
    L[i] = p + nrm * h;
    R[i] = p - nrm * h;
    OL[i] = p + nrm * (h + 1);
    OR[i] = p - nrm * (h + 1);
  }
  if (!fringe) {
    // A triangle strip L0 R0 L1 R1 ... drawn as a list, colour as given.
    std::vector<V2> strip;
    strip.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
      strip.push_back(L[i]);
      strip.push_back(R[i]);
    }
    Batch* b = batch_of(r);
    const uint32_t base = (uint32_t)b->vertices.size();
    for (const V2& v : strip)
      b->vertices.push_back(
          Vertex{{v.x, v.y}, {color[0], color[1], color[2], color[3]}, {0, 0}, {0, 0}, 0, VERTEX_KIND_FLAT, {0, 0}});
    for (uint32_t k = 0; k + 2 < strip.size(); ++k)
      for (uint32_t j = 0; j < 3; ++j) b->indices.push_back(base + k + j);
    return;
  }
  Tri_List t;
  const float* c = color;
  for (size_t i = 1; i < n; ++i) {
    size_t a = i - 1;
    t.quad(L[a], L[i], R[i], R[a], c, c[3], c[3]);
    t.quad(OL[a], OL[i], L[i], L[a], c, 0, c[3]);
    t.quad(R[a], R[i], OR[i], OR[a], c, c[3], 0);
  }
  emit_tri_list(r, t);
}

void draw_polyline(Renderer* r, std::span<const float[2]> pts, float width, const float color[4]) {
  if (pts.size() < 2 || width <= 0) return;
  std::vector<Stroke_Point> sp(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) sp[i] = {pts[i][0], pts[i][1], 1};
  draw_stroke(r, sp, true, width, color);
}

// Fills by ear clipping: cuts off a convex corner whose triangle holds no other vertex, then
// rescans the remaining outline.
void draw_polygon(Renderer* r, std::span<const float[2]> pts, bool fringe, const float color[4]) {
  const size_t n = pts.size();
  // Fewer than three points enclose nothing.
  if (!batch_of(r) || n < 3) return;
  auto P = [&](size_t i) { return V2{pts[i][0], pts[i][1]}; };
  // Twice the signed area, positive when the points run clockwise on screen; a unit square listed
  // that way sums to 2.
  double area = 0;
  for (size_t i = 0; i < n; ++i) {
    V2 a = P(i), b = P((i + 1) % n);
    area += (double)a.x * b.y - (double)b.x * a.y;
  }
  std::vector<size_t> idx(n);
  // Reverses a counter-clockwise outline so that a positive cross product means a convex corner
  // for either input order.
  for (size_t i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;
  std::vector<V2> tris;
  tris.reserve(3 * (n - 2));
  size_t ears = 0;
  while (idx.size() >= 4 && ears < n - 3) {
    bool found = false;
    const size_t m = idx.size();
    for (size_t j = 0; j < m; ++j) {
      size_t ia = idx[(j + m - 1) % m], ib = idx[j], ic = idx[(j + 1) % m];
      V2 a = P(ia), b = P(ib), c = P(ic);
      if (!(cross(b - a, c - b) > 0)) continue;
      bool inside = false;
      for (size_t q : idx) {
        if (q == ia || q == ib || q == ic) continue;
        V2 qp = P(q);
        float c1 = cross(b - a, qp - a), c2 = cross(c - b, qp - b), c3 = cross(a - c, qp - c);
        bool neg = c1 < 0 || c2 < 0 || c3 < 0;
        bool pos = c1 > 0 || c2 > 0 || c3 > 0;
        // A vertex is outside only if the signs are mixed, so one lying on the triangle's edge
        // blocks the ear too.
        if (!(neg && pos)) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      tris.push_back(a);
      tris.push_back(b);
      tris.push_back(c);
      idx.erase(idx.begin() + (long)j);
      ++ears;
      found = true;
      break;
    }
    // Without an ear, as can happen when the outline crosses itself, the part not yet cut stays
    // unfilled.
    if (!found) break;
  }
  if (idx.size() == 3) {
    tris.push_back(P(idx[0]));
    tris.push_back(P(idx[1]));
    tris.push_back(P(idx[2]));
  }
  if (!fringe) {
    emit_flat(r, tris.data(), nullptr, color, tris.size(), 1.0f);
    return;
  }
  Tri_List t;
  for (const V2& v : tris) t.add(v, color, color[3]);
  for (size_t j = 1; j <= n; ++j) {
    V2 a = P(j - 1), b = P(j % n);
    V2 d = norm(b - a);
    // Outward normal for a clockwise outline: the top edge, running right, gives (0, -1), which is
    // up. This loop follows the caller's order, hence the flip for negative area.
    V2 o{d.y, -d.x};
    if (area < 0) o = o * -1.0f;
    t.quad(a, b, b + o, a + o, color, color[3], 0);
  }
  emit_tri_list(r, t);
}

void draw_circle(Renderer* r, const float center[2], float radius, const float color[4]) {
  if (!batch_of(r) || radius <= 0) return;
  const int n = circle_segments(radius);
  const V2 c{center[0], center[1]};
  std::vector<V2> rim(n), outer(n);
  for (int k = 0; k < n; ++k) {
    float th = (float)k * 2.0f * std::numbers::pi_v<float> / (float)n;
    rim[k] = c + V2{std::cos(th), std::sin(th)} * radius;
    outer[k] = c + norm(rim[k] - c) * (radius + 1);
  }
  Tri_List t;
  for (int k = 1; k <= n; ++k) {
    int i = k - 1, j = k % n;
    t.add(c, color, color[3]);
    t.add(rim[i], color, color[3]);
    t.add(rim[j], color, color[3]);
    t.quad(rim[i], rim[j], outer[j], outer[i], color, color[3], 0);
  }
  emit_tri_list(r, t);
}

// The band is centred on radius: radius 10 with thickness 4 covers 8 to 12 before the fringe.
void draw_ring(Renderer* r, const float center[2], float radius, float thickness, const float color[4]) {
  if (!batch_of(r) || radius <= 0 || thickness <= 0) return;
  const int n = circle_segments(radius);
  std::vector<V2> rim(n);
  for (int k = 0; k < n; ++k) {
    float th = (float)k * 2.0f * std::numbers::pi_v<float> / (float)n;
    rim[k] = V2{center[0], center[1]} + V2{std::cos(th), std::sin(th)} * radius;
  }
  fill_ribbon_loop(r, rim, true, thickness / 2, color);
}

void draw_triangles(Renderer* r, std::span<const float[2]> pts, const float color[4]) {
  if (pts.size() < 3) return;
  emit_flat(r, reinterpret_cast<const V2*>(pts.data()), nullptr, color, pts.size(), 1.0f);
}

// Points or colours beyond the shorter span are ignored. The target is tested here because
// alpha_multiplier is read before emit_flat makes its own check.
void draw_tris_vc(Renderer* r, std::span<const float[2]> pts, std::span<const float[4]> colors) {
  size_t n = std::min(pts.size(), colors.size());
  if (n < 3 || !batch_of(r)) return;
  emit_flat(r, reinterpret_cast<const V2*>(pts.data()), colors.data(), nullptr, n, r->cur->alpha_multiplier);
}

}  // namespace orvel
