// Scanline rasteriser: scale and hint the points, flatten quadratic contours
// into edges, then accumulate exact horizontal coverage on four
// sub-scanlines per row under the non-zero winding rule.
#include "vexa/raster/rasterize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexa::raster {

static float round_half_away(float v) { return std::round(v); }

Hint_Zones build_hint_zones(const Hint_Metrics& m, float size, uint16_t units_per_em) {
  Hint_Zones z;
  if (units_per_em == 0) return z;
  float g = size / float(units_per_em);
  auto s = [&](float v) { return v * g; };
  float base = s(m.baseline), rb = s(m.round_bottom), xh = s(m.x_height), rxh = s(m.round_x_height);
  float cap = s(m.cap_height), rcap = s(m.round_cap_height);
  float B = base - rb >= 0.5f ? round_half_away(base) - round_half_away(base - rb) : round_half_away(base);
  float X = rxh - xh >= 0.5f ? round_half_away(xh) + round_half_away(rxh - xh) : round_half_away(xh);
  float C = rcap - cap >= 0.5f ? round_half_away(cap) + round_half_away(rcap - cap) : round_half_away(cap);
  float from[8] = {s(m.descender), rb, base, xh, rxh, cap, rcap, s(m.ascender)};
  float to[8] = {
      round_half_away(s(m.descender)), B, round_half_away(base), round_half_away(xh), X, round_half_away(cap), C,
      round_half_away(s(m.ascender))};
  for (int i = 0; i < 8; i++) {
    z.from[i] = from[i];
    z.to[i] = to[i];
  }
  z.valid = true;
  return z;
}

float remap_y(const Hint_Zones* z, float y) {
  if (!z || !z->valid) return y;
  for (int i = 0; i < 8; i++) {
    if (y <= z->from[i]) {
      if (i == 0) return y - z->from[0] + z->to[0];
      float f0 = z->from[i - 1], f1 = z->from[i];
      if (f1 == f0) return z->to[i - 1];
      return z->to[i - 1] + (y - f0) * (z->to[i] - z->to[i - 1]) / (f1 - f0);
    }
  }
  return y - z->from[7] + z->to[7];
}

// Depth counts halvings from the original curve. It matters only for curves
// reaching far outside any bitmap (or non-finite input), where float
// precision keeps the flatness test from ever passing: 16 halvings bring a
// control 8192 px off its chord well below a pixel, and cap one curve at
// 65536 edges. The halves are walked depth first, the first half before the
// second, with the second halves waiting on a stack: no recursion, so the
// sink can live in registers. Most curves at text sizes are flat at once.
template <class Sink>
__attribute__((always_inline)) inline void emit_quadratic_at(Sink& add, int depth, float x0, float y0, float cx,
                                                             float cy, float x2, float y2) {
  struct Half {
    int depth;
    float x0, y0, cx, cy, x2, y2;
  };
  Half waiting[17];
  int nwaiting = 0;
  for (;;) {
    float mx = (x0 + x2) * 0.5f, my = (y0 + y2) * 0.5f;
    float dx = cx - mx, dy = cy - my;
    if (dx * dx + dy * dy <= 0.25f || depth >= 16 || !std::isfinite(dx + dy)) {
      add(x0, y0, x2, y2);
      if (nwaiting == 0) return;
      const Half& h = waiting[--nwaiting];
      depth = h.depth;
      x0 = h.x0;
      y0 = h.y0;
      cx = h.cx;
      cy = h.cy;
      x2 = h.x2;
      y2 = h.y2;
      continue;
    }
    float ax = (x0 + cx) * 0.5f, ay = (y0 + cy) * 0.5f;
    float bx = (cx + x2) * 0.5f, by = (cy + y2) * 0.5f;
    float px = (ax + bx) * 0.5f, py = (ay + by) * 0.5f;
    waiting[nwaiting++] = Half{depth + 1, px, py, bx, by, x2, y2};
    depth++;
    cx = ax;
    cy = ay;
    x2 = px;
    y2 = py;
  }
}

void emit_quadratic(std::vector<Edge>& edges, float x0, float y0, float cx, float cy, float x2, float y2) {
  auto add = [&](float a, float b, float c, float d) { edges.push_back(Edge{a, b, c, d}); };
  emit_quadratic_at(add, 0, x0, y0, cx, cy, x2, y2);
}

// A cubic in pixels as n chords at equal parameter steps. The chord polygon
// of n steps stays within 3/4 * D / n^2 of the curve, D the larger second
// difference of the control polygon, so n = ceil(sqrt(3 D)) keeps it within
// a quarter pixel, as the quadratic test above does. At most 65536 chords,
// as for quadratics; non-finite input makes one chord, which the scan drops.
template <class Sink>
static void emit_cubic_to(Sink& add, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
  const float bx = x1 - 2 * x2 + x3, by = y1 - 2 * y2 + y3;
  const float d = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
  int n = 1;
  if (std::isfinite(d)) {
    const float steps = std::ceil(std::sqrt(3.0f * d));
    n = steps < 1.0f ? 1 : steps > 65536.0f ? 65536 : int(steps);
  }
  if (n == 1) {
    add(x0, y0, x3, y3);
    return;
  }
  // Power basis: p(t) = p0 + t (c1 + t (c2 + t c3)).
  const float c1x = 3 * (x1 - x0), c1y = 3 * (y1 - y0);
  const float c2x = 3 * (x0 - 2 * x1 + x2), c2y = 3 * (y0 - 2 * y1 + y2);
  const float c3x = x3 - x0 + 3 * (x1 - x2), c3y = y3 - y0 + 3 * (y1 - y2);
  const float dt = 1.0f / float(n);
  float px = x0, py = y0;
  for (int i = 1; i < n; i++) {
    const float t = float(i) * dt;
    const float qx = x0 + t * (c1x + t * (c2x + t * c3x));
    const float qy = y0 + t * (c1y + t * (c2y + t * c3y));
    add(px, py, qx, qy);
    px = qx;
    py = qy;
  }
  add(px, py, x3, y3);
}

namespace {

struct Px {
  float x, y;
};

struct Crossing {
  float x;
  int dir;
};

struct Pt {
  float x, y;
};

// The flattening hands over edges end to end: they are kept as runs of
// points in the bitmap's pixels (each run a polyline) and turned into chains
// afterwards in one loop, the sub-scanline of every point worked out four at
// a time. The arrays live in the scratch record and are written through
// pointers grown by doubling; the flattening copies the record into a local
// so that its fields stay in registers.
struct Scan_Scratch;
struct Point_Runs {
  Scan_Scratch* sc;
  float ox, oy;
  Pt* pts;
  size_t pts_room, npts;
  uint32_t* runs;
  size_t runs_room, nruns;
  uint32_t last_x, last_y;
  size_t emitted;  // edges handed over, for the bound kMaxEdges
  __attribute__((always_inline)) void operator()(float ex0, float ey0, float ex1, float ey1);
  void grow_points();
  void grow_runs();
};

// A run of consecutive edges of one contour going the same way in y that
// cross sub-scanlines s0 .. s1 - 1 without a gap: one entry of the active
// list however finely its curve was flattened. Its crossing on every
// sub-scanline is worked out once, from the edge that crosses there, into
// the scan's x table, so a row reads a chain's four crossings in one load.
struct Chain {
  int base;  // the crossing on sub-scanline s is xs[base + s]
  int s0, s1;
  int dir : 8;
  uint32_t id : 24;  // order along the outline
};

// Row flags, set while flattening.
enum : uint8_t {
  kChainEnds = 1,  // a chain starts or ends between two of the row's sub-scanlines
  kEdgeEnds = 2,   // an edge does
};

// Span marks of one chain in pixel columns 0 and 1 (see redo_low_columns).
struct Low_Mark {
  int c[4];
  float part[4];
};

struct Scan_Scratch {
  std::vector<float> xs;
  std::vector<Chain> chains, sorted, active, order;
  std::vector<int> row_start;
  std::vector<uint8_t> row_flags;
  // id << 32 | row for every edge whose first crossing is its row's first
  // sub-scanline, in outline order.
  std::vector<uint64_t> row_opens;
  std::vector<Crossing> crossings;
  std::vector<Low_Mark> low;
  std::vector<float> acc, cover;
  std::vector<Pt> pts;         // flattened outline, pixels
  std::vector<uint32_t> runs;  // where each polyline of pts starts
  std::vector<int> subs;       // first sub-scanline at or below each point
};

void Point_Runs::grow_points() {
  sc->pts.resize(2 * (npts + 2));
  pts = sc->pts.data();
  pts_room = sc->pts.size();
}

void Point_Runs::grow_runs() {
  sc->runs.resize(2 * nruns);
  runs = sc->runs.data();
  runs_room = sc->runs.size();
}

inline void Point_Runs::operator()(float ex0, float ey0, float ex1, float ey1) {
  emitted++;
  uint32_t bx0, by0;
  std::memcpy(&bx0, &ex0, 4);
  std::memcpy(&by0, &ey0, 4);
  if (npts + 2 > pts_room) grow_points();
  if (npts == 0 || bx0 != last_x || by0 != last_y) {
    if (nruns == runs_room) grow_runs();
    runs[nruns++] = uint32_t(npts);
    pts[npts++] = Pt{ex0 + ox, ey0 + oy};
  }
  pts[npts++] = Pt{ex1 + ox, ey1 + oy};
  std::memcpy(&last_x, &ex1, 4);
  std::memcpy(&last_y, &ey1, 4);
}

__attribute__((always_inline)) inline bool flatten_path_into(const parse::Glyph_Path& path, float scale,
                                                             const Hint_Zones* zones, Point_Runs& add) {
  auto to_px = [&](const parse::Path_Point& p) {
    return Px{float(double(p.x) * scale), -remap_y(zones, float(double(p.y) * scale))};
  };
  const parse::Path_Point* pt = path.points.data();
  const parse::Path_Point* const end = pt + path.points.size();
  Px cur{0, 0};
  for (parse::Path_Verb v : path.verbs) {
    if (add.emitted > kMaxEdges) return false;
    switch (v) {
      case parse::Path_Verb::Move:
        if (end - pt < 1) return true;
        cur = to_px(pt[0]);
        pt += 1;
        break;
      case parse::Path_Verb::Line: {
        if (end - pt < 1) return true;
        Px q = to_px(pt[0]);
        add(cur.x, cur.y, q.x, q.y);
        cur = q;
        pt += 1;
        break;
      }
      case parse::Path_Verb::Quad: {
        if (end - pt < 2) return true;
        Px c = to_px(pt[0]), q = to_px(pt[1]);
        emit_quadratic_at(add, 0, cur.x, cur.y, c.x, c.y, q.x, q.y);
        cur = q;
        pt += 2;
        break;
      }
      case parse::Path_Verb::Cubic: {
        if (end - pt < 3) return true;
        Px c1 = to_px(pt[0]), c2 = to_px(pt[1]), q = to_px(pt[2]);
        emit_cubic_to(add, cur.x, cur.y, c1.x, c1.y, c2.x, c2.y, q.x, q.y);
        cur = q;
        pt += 3;
        break;
      }
    }
  }
  return add.emitted <= kMaxEdges;
}

// Flattens the path into edges in pixels (y down, before the bitmap offset),
// handing each to `out` in path order. False when the path made more than
// kMaxEdges edges; the caller then refuses it.
__attribute__((noinline)) bool flatten_path(const parse::Glyph_Path& path, float scale, const Hint_Zones* zones,
                                            Point_Runs& out) {
  Point_Runs add = out;
  const bool ok = flatten_path_into(path, scale, zones, add);
  out = add;
  return ok;
}

// About columns 0 and 1. A span mark adds w (c + 1 - x) to acc[c], w a
// quarter: for x >= 2 that is a multiple of 2^-24 and every sum the marks of
// one row make in a pixel stays within [-1, 1] in any order in which the
// crossings of each sub-scanline come left to right, so those sums are
// exact and the order of the marks does not matter. Left of x = 2 the parts
// are finer and the sums round, so there the marks are added in the order
// the scan has always used: edge by edge (four sub-scanlines each) on rows
// whose edges all cross the whole row in one order, sub-scanline by
// sub-scanline on every other row. A row walked chain by chain whose edges
// did not qualify has its columns 0 and 1 summed again in the second order
// when two chains mark one of them.

// What one row's walk works on, and what it found: the columns touched
// [lo, hi] (lo > hi when none), the marks kept in columns 0 and 1, and how
// many of those fall in column 0 and in column 1.
struct Row_Walk {
  const float* xs;
  float* acc;
  float* cov;
  Low_Mark* low;
  float fw;
  int width;
  int lo, hi;
  size_t nlow;
  int in0, in1;
  // Whether two of the kept marks fall in one of columns 0 and 1.
  bool low_columns_shared() const { return in0 > 1 || in1 > 1; }
};

#if defined(__SSE2__)
// The four lanes' sum as (v0 + v2) + (v1 + v3). For the parts of marks
// right of x = 2 every such sum is exact (see above), so it equals the sum
// in any other order.
inline float lane_sum(__m128 v) {
  const __m128 t = _mm_add_ps(v, _mm_movehl_ps(v, v));
  return _mm_cvtss_f32(_mm_add_ss(t, _mm_shuffle_ps(t, t, 1)));
}

// The shared winding walk over a row every chain crosses on all four
// sub-scanlines in one x order: span marks for the four together, chain by
// chain. Sets [lo, hi] to the columns touched (lo > hi when none) and keeps
// the marks that fall in columns 0 and 1.
int shared_walk(const Chain* ap, size_t n, int rs, Row_Walk& rw) {
  const float* const xs = rw.xs;
  float* const acc = rw.acc;
  float* const cov = rw.cov;
  Low_Mark* const low = rw.low;
  const int width = rw.width;
  const __m128 kzero = _mm_setzero_ps(), kfw = _mm_set1_ps(rw.fw);
  const __m128i kone = _mm_set1_epi32(1), ktwo = _mm_set1_epi32(2), kizero = _mm_setzero_si128();
  __m128i vlo = _mm_set1_epi32(width), vhi = _mm_set1_epi32(-1);
  bool any = false;
  __m128 prev = _mm_set1_ps(-INFINITY), bad = _mm_setzero_ps();
  int wind = 0;
  size_t nlow = 0;
  int in0 = 0, in1 = 0;
  for (size_t i = 0; i < n; i++) {
    const Chain& a = ap[i];
    __m128 x = _mm_loadu_ps(xs + a.base + rs);
    // Order: fails on NaN.
    bad = _mm_or_ps(bad, _mm_cmpnge_ps(x, prev));
    prev = x;
    const int next_wind = wind + a.dir;
    if ((wind == 0) != (next_wind == 0)) {
      const float w = next_wind != 0 ? 0.25f : -0.25f;
      // max first: a NaN lane becomes 0.
      x = _mm_min_ps(_mm_max_ps(x, kzero), kfw);
      const __m128i c = _mm_cvttps_epi32(x);
      const __m128 part = _mm_mul_ps(_mm_set1_ps(w), _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(c, kone)), x));
      const bool one_column = _mm_movemask_epi8(_mm_cmpeq_epi32(c, _mm_shuffle_epi32(c, 0))) == 0xffff;
      const int c0 = _mm_cvtsi128_si32(c);
      if (one_column && c0 >= 2) {
        // All four in one column right of the first two (the usual steep
        // edge): summed in a register. Cover quarters sum exactly.
        acc[c0] += lane_sum(part);
        cov[c0 + 1] += 4.0f * w;
      } else {
        alignas(16) int ci[4];
        alignas(16) float pi[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(ci), c);
        _mm_store_ps(pi, part);
        if (one_column) {
          // In column 0 or 1: the same additions in the same order.
          acc[c0] = acc[c0] + pi[0] + pi[1] + pi[2] + pi[3];
          cov[c0 + 1] += 4.0f * w;
        } else {
          for (int k = 0; k < 4; k++) {
            acc[ci[k]] += pi[k];
            cov[ci[k] + 1] += w;
          }
        }
        if (_mm_movemask_epi8(_mm_cmplt_epi32(c, ktwo))) {
          Low_Mark& m = low[nlow++];
          std::memcpy(m.c, ci, sizeof ci);
          std::memcpy(m.part, pi, sizeof pi);
          in0 += _mm_movemask_epi8(_mm_cmpeq_epi32(c, kizero)) != 0;
          in1 += _mm_movemask_epi8(_mm_cmpeq_epi32(c, kone)) != 0;
        }
      }
      // In x order, the first chain that marks has the leftmost mark on
      // every sub-scanline and the last the rightmost.
      vhi = c;
      if (!any) vlo = c;
      any = true;
    }
    wind = next_wind;
  }
  rw.nlow = nlow;
  rw.in0 = in0;
  rw.in1 = in1;
  if (_mm_movemask_ps(bad)) {
    // Out of order: the marks may lie anywhere.
    rw.lo = 0;
    rw.hi = width;
    return _mm_movemask_ps(bad);
  }
  alignas(16) int l4[4], h4[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(l4), vlo);
  _mm_store_si128(reinterpret_cast<__m128i*>(h4), vhi);
  rw.lo = std::min(std::min(l4[0], l4[1]), std::min(l4[2], l4[3]));
  rw.hi = std::max(std::max(h4[0], h4[1]), std::max(h4[2], h4[3]));
  return 0;
}

// Lanes (sub-scanlines 0..3 of the row at rs) the chain crosses.
inline __m128i chain_lanes(const Chain& a, __m128i lanes) {
  return _mm_and_si128(_mm_cmpgt_epi32(lanes, _mm_set1_epi32(a.s0 - 1)), _mm_cmplt_epi32(lanes, _mm_set1_epi32(a.s1)));
}

// The shared walk over a row some chains start or end in: the winding sums
// of the four sub-scanlines move together lane by lane, and a chain takes
// part on the sub-scanlines it crosses only.
int shared_walk_partial(const Chain* ap, size_t n, int rs, Row_Walk& rw) {
  const float* const xs = rw.xs;
  float* const acc = rw.acc;
  float* const cov = rw.cov;
  Low_Mark* const low = rw.low;
  const int width = rw.width;
  const __m128 kzero = _mm_setzero_ps(), kfw = _mm_set1_ps(rw.fw);
  const __m128 kstart = _mm_set1_ps(0.25f), kend = _mm_set1_ps(-0.25f);
  const __m128i kone = _mm_set1_epi32(1), ktwo = _mm_set1_epi32(2), kizero = _mm_setzero_si128();
  const __m128i lanes = _mm_add_epi32(_mm_set1_epi32(rs), _mm_set_epi32(3, 2, 1, 0));
  __m128i vlo = _mm_set1_epi32(width), vhi = _mm_set1_epi32(-1);
  __m128i wind = kizero;
  __m128 prev = _mm_set1_ps(-INFINITY), bad = _mm_setzero_ps();
  size_t nlow = 0;
  int in0 = 0, in1 = 0;
  for (size_t i = 0; i < n; i++) {
    const Chain& a = ap[i];
    const __m128i on = chain_lanes(a, lanes);
    __m128 x = _mm_loadu_ps(xs + a.base + rs);
    const __m128 onf = _mm_castsi128_ps(on);
    bad = _mm_or_ps(bad, _mm_and_ps(_mm_cmpnge_ps(x, prev), onf));
    prev = _mm_or_ps(_mm_and_ps(onf, x), _mm_andnot_ps(onf, prev));
    const __m128i next_wind = _mm_add_epi32(wind, _mm_and_si128(on, _mm_set1_epi32(a.dir)));
    const __m128i ends = _mm_cmpeq_epi32(next_wind, kizero);
    const __m128i edge = _mm_xor_si128(_mm_cmpeq_epi32(wind, kizero), ends);
    wind = next_wind;
    const int mask = _mm_movemask_ps(_mm_castsi128_ps(edge));
    if (!mask) continue;
    // A quarter in, or out where the sum returns to 0; nothing on lanes
    // where the span does not change.
    const __m128 w = _mm_and_ps(_mm_castsi128_ps(edge), _mm_or_ps(_mm_and_ps(_mm_castsi128_ps(ends), kend),
                                                                  _mm_andnot_ps(_mm_castsi128_ps(ends), kstart)));
    // max first: a NaN lane becomes 0.
    x = _mm_min_ps(_mm_max_ps(x, kzero), kfw);
    __m128i c = _mm_cvttps_epi32(x);
    alignas(16) int ci[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(ci), c);
    // Lanes without a mark take the column of one with a mark (and add 0
    // there), so the usual steep edge still falls in one column.
    __m128i c0;
    if (mask == 0xf) {
      c0 = _mm_shuffle_epi32(c, 0);
    } else {
      c0 = _mm_set1_epi32(ci[__builtin_ctz(unsigned(mask))]);
      c = _mm_or_si128(_mm_and_si128(edge, c), _mm_andnot_si128(edge, c0));
    }
    const __m128 part = _mm_mul_ps(w, _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(c, kone)), x));
    const bool one_column = _mm_movemask_epi8(_mm_cmpeq_epi32(c, c0)) == 0xffff;
    const int col = _mm_cvtsi128_si32(c0);
    if (one_column && col >= 2) {
      // All four in one column right of the first two: summed in a
      // register. Cover quarters sum exactly.
      acc[col] += lane_sum(part);
      cov[col + 1] += lane_sum(w);
    } else {
      alignas(16) float pi[4], wi[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(ci), c);
      _mm_store_ps(pi, part);
      if (one_column) {
        // In column 0 or 1: the same additions in the same order.
        acc[col] = acc[col] + pi[0] + pi[1] + pi[2] + pi[3];
        cov[col + 1] += lane_sum(w);
      } else {
        _mm_store_ps(wi, w);
        for (int k = 0; k < 4; k++) {
          acc[ci[k]] += pi[k];
          cov[ci[k] + 1] += wi[k];
        }
      }
      if (_mm_movemask_epi8(_mm_cmplt_epi32(c, ktwo))) {
        Low_Mark& m = low[nlow++];
        std::memcpy(m.c, ci, sizeof ci);
        std::memcpy(m.part, pi, sizeof pi);
        in0 += _mm_movemask_epi8(_mm_cmpeq_epi32(c, kizero)) != 0;
        in1 += _mm_movemask_epi8(_mm_cmpeq_epi32(c, kone)) != 0;
      }
    }
    // Signed 32-bit min / max without SSE4.1.
    const __m128i lt = _mm_cmplt_epi32(c, vlo);
    vlo = _mm_or_si128(_mm_and_si128(lt, c), _mm_andnot_si128(lt, vlo));
    const __m128i gt = _mm_cmpgt_epi32(c, vhi);
    vhi = _mm_or_si128(_mm_and_si128(gt, c), _mm_andnot_si128(gt, vhi));
  }
  rw.nlow = nlow;
  rw.in0 = in0;
  rw.in1 = in1;
  alignas(16) int l4[4], h4[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(l4), vlo);
  _mm_store_si128(reinterpret_cast<__m128i*>(h4), vhi);
  rw.lo = std::min(std::min(l4[0], l4[1]), std::min(l4[2], l4[3]));
  rw.hi = std::max(std::max(h4[0], h4[1]), std::max(h4[2], h4[3]));
  return _mm_movemask_ps(bad);
}
#endif

// Columns 0 and 1 summed sub-scanline by sub-scanline, left to right, as
// the walk per sub-scanline adds them. They hold only these marks.
void redo_low_columns(const Low_Mark* low, size_t nlow, float* acc) {
  acc[0] = acc[1] = 0;
  for (int k = 0; k < 4; k++)
    for (size_t j = 0; j < nlow; j++)
      if (low[j].c[k] < 2) acc[low[j].c[k]] += low[j].part[k];
}

// Whether the row is one the scan walks edge by edge (see above): no edge
// starts or ends inside it, and its edges, in the order they are kept in,
// come in x order on its first and last sub-scanline. That order is the one
// on the row above's last sub-scanline for edges already there, followed,
// in outline order, by those whose first crossing opens this row. When it
// is, `out` receives the chains in that order.
bool edge_walk_row(const Chain* ap, size_t n, const float* xs, int row, uint8_t flags, const uint64_t* opens,
                   size_t nopens, Chain* out) {
  if (flags & kEdgeEnds) return false;
  const int rs = 4 * row;
  auto fresh = [&](const Chain& c) {
    if (c.s0 == rs) return true;
    for (size_t i = 0; i < nopens; i++)
      if (opens[i] == (uint64_t(c.id) << 32 | uint32_t(row))) return true;
    return false;
  };
  size_t m = 0;
  for (size_t i = 0; i < n; i++)
    if (!fresh(ap[i])) {
      const Chain c = ap[i];
      const float key = xs[c.base + rs - 1];
      size_t j = m++;
      while (j > 0 && xs[out[j - 1].base + rs - 1] > key) {
        out[j] = out[j - 1];
        j--;
      }
      out[j] = c;
    }
  const size_t first_fresh = m;
  for (size_t i = 0; i < n; i++)
    if (fresh(ap[i])) {
      const Chain c = ap[i];
      size_t j = m++;
      while (j > first_fresh && out[j - 1].id > c.id) {
        out[j] = out[j - 1];
        j--;
      }
      out[j] = c;
    }
  float prev0 = -INFINITY, prev3 = -INFINITY;
  for (size_t i = 0; i < n; i++) {
    const float x0 = xs[out[i].base + rs], x3 = xs[out[i].base + rs + 3];
    if (!(x0 >= prev0) || !(x3 >= prev3)) return false;
    prev0 = x0;
    prev3 = x3;
  }
  return true;
}

// Turns the runs of flattened points into chains (see Chain): their
// crossings go into the scratch x table, the chains into sc.chains with
// their count per starting row in rsp, the row flags into rfp, and the edges
// whose first crossing opens a row into sc.row_opens. False when the
// crossings pass kMaxCrossings. Downward chains fill the x table from the
// start, upward ones from the end, each reaching its sub-scanlines in the
// order they lie in memory; a row reads four crossings of a chain that may
// start or end inside it, so the table has room at both ends. Everything is
// written through pointers grown by doubling, its state held in locals.
bool build_chains(Scan_Scratch& sc, const Pt* pts, const int* subs, const uint32_t* runs, size_t nruns, size_t npts,
                  int* rsp, uint8_t* rfp, size_t& nchains_out, size_t& nopens_out) {
  if (sc.xs.size() < 1024) sc.xs.resize(1024);
  // Every edge that crosses a sub-scanline makes at most one chain and one
  // row opening, so both tables are sized once by the points.
  if (sc.chains.size() < npts) sc.chains.resize(std::max(2 * sc.chains.size(), npts));
  if (sc.row_opens.size() < npts) sc.row_opens.resize(std::max(2 * sc.row_opens.size(), npts));
  float* xsp = sc.xs.data();
  size_t xsize = sc.xs.size();
  size_t fn = 4, bn = 0;  // floats used from the start (with its margin) and from the end
  Chain* chp = sc.chains.data();
  size_t nchains = 0;
  uint64_t* opp = sc.row_opens.data();
  size_t nopens = 0;
  // Scan work (and the x table) is the number of (edge, sub-scanline)
  // crossings inside the bitmap, fn - 4 + bn; it is bounded whenever the
  // table grows and once at the end.
  const size_t max_crossings = size_t(kMaxCrossings);
  // The chain being built: its direction (0 before the first), the
  // sub-scanline it started from (s0 going down, s1 going up) and the one it
  // has reached. A downward chain's crossing on s is xs[base + s]; an upward
  // one's is xs[xsize - 4 - from_end + s] whatever the table's size by then.
  int cdir = 0, cfrom = 0, cto = 0, base = 0;
  auto close_chain = [&]() __attribute__((always_inline)) {
    if (cdir == 0) return;
    Chain c;
    c.s0 = cdir > 0 ? cfrom : cto;
    c.s1 = cdir > 0 ? cto : cfrom;
    c.base = base;  // upward: from_end, turned into a base once the table is done
    c.id = uint32_t(nchains);
    c.dir = cdir;
    chp[nchains++] = c;
    rsp[size_t(c.s0 >> 2)]++;
    rfp[size_t(c.s0 >> 2)] |= (c.s0 & 3) ? kChainEnds : 0;
    rfp[size_t(c.s1 >> 2)] |= (c.s1 & 3) ? kChainEnds : 0;
  };
  for (size_t r = 0; r < nruns; r++) {
    const size_t end = r + 1 < nruns ? runs[r + 1] : npts;
    for (size_t i = runs[r]; i + 1 < end; i++) {
      // Most pieces of a flattened curve cross no sub-scanline: the integer
      // test drops them first (a level edge has equal ends, so it is one).
      const int s0 = std::min(subs[i], subs[i + 1]), s1 = std::max(subs[i], subs[i + 1]);
      if (s0 >= s1) continue;
      const float x0 = pts[i].x, y0 = pts[i].y, x1 = pts[i + 1].x, y1 = pts[i + 1].y;
      if (!std::isfinite(x0 + x1 + y0 + y1)) continue;
      const int n = s1 - s0;
      const int dir = y1 < y0 ? -1 : 1;
      if (fn + bn + size_t(n) + 8 > xsize) {
        if (fn - 4 + bn + size_t(n) > max_crossings) return false;
        std::vector<float> grown(2 * (xsize + size_t(n) + 8));
        std::copy(xsp, xsp + fn, grown.data());
        std::copy(xsp + (xsize - 4 - bn), xsp + xsize, grown.data() + (grown.size() - 4 - bn));
        sc.xs.swap(grown);
        xsp = sc.xs.data();
        xsize = sc.xs.size();
      }
      // Each edge marks the row of its far end; a chain's first edge marks
      // that of its near end too, which every later one shares with the
      // edge before it.
      const int from = dir > 0 ? s0 : s1, to = dir > 0 ? s1 : s0;
      if (dir != cdir || from != cto) {
        close_chain();
        cdir = dir;
        cfrom = from;
        base = dir > 0 ? int(fn) - s0 : int(bn) + s1;
        rfp[size_t(from >> 2)] |= (from & 3) ? kEdgeEnds : 0;
      }
      cto = to;
      rfp[size_t(to >> 2)] |= (to & 3) ? kEdgeEnds : 0;
      opp[nopens] = uint64_t(nchains) << 32 | uint32_t(s0 >> 2);
      nopens += (s0 & 3) == 0;
      const float dxdy = (x1 - x0) / (y1 - y0);
      // x = x0 + (y - y0) * dxdy at y = s / 4 + 1 / 8, four sub-scanlines at a
      // time: upwards from s0 going down, downwards from s1 going up; the
      // last four may run past the edge into room not used yet.
#if defined(__SSE2__)
      const __m128 vx = _mm_set1_ps(x0), vy = _mm_set1_ps(y0), vd = _mm_set1_ps(dxdy);
      const __m128 kq = _mm_set1_ps(0.25f), ke = _mm_set1_ps(0.125f);
      const int first = dir > 0 ? s0 : s1 - 4;
      float* dst = xsp + (dir > 0 ? ptrdiff_t(base) + s0 : ptrdiff_t(xsize) - 4 - base + (s1 - 4));
      const ptrdiff_t step = dir > 0 ? 4 : -4;
      __m128i s = _mm_add_epi32(_mm_set1_epi32(first), _mm_set_epi32(3, 2, 1, 0));
      const __m128i sstep = _mm_set1_epi32(int(step));
      int j = 0;
      do {
        const __m128 y = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(s), kq), ke);
        _mm_storeu_ps(dst, _mm_add_ps(vx, _mm_mul_ps(_mm_sub_ps(y, vy), vd)));
        s = _mm_add_epi32(s, sstep);
        dst += step;
      } while ((j += 4) < n);
#else
      float* row0 = xsp + (dir > 0 ? ptrdiff_t(base) : ptrdiff_t(xsize) - 4 - base);
      for (int sj = s0; sj < s1; sj++) row0[sj] = x0 + ((float(sj) * 0.25f + 0.125f) - y0) * dxdy;
#endif
      fn += dir > 0 ? size_t(n) : 0;
      bn += dir > 0 ? 0 : size_t(n);
    }
  }
  close_chain();
  if (fn - 4 + bn > max_crossings) return false;
  for (size_t i = 0; i < nchains; i++)
    if (chp[i].dir < 0) chp[i].base = int(xsize - 4) - chp[i].base;
  nchains_out = nchains;
  nopens_out = nopens;
  return true;
}

// Turns one row's accumulators into pixels over the touched columns
// [lo, hi] and clears them for the next row. Columns outside got nothing and
// stay 0. Cover entries are multiples of a quarter, so their running sum is
// exact in any order, and four columns can be summed at once.
void finish_row(float* acc, float* cov, uint8_t* dst, int lo, int hi) {
  int c = lo;
#if defined(__SSE2__)
  __m128 carry = _mm_setzero_ps();
  const __m128 k255 = _mm_set1_ps(255.0f), kzero = _mm_setzero_ps(), khalf = _mm_set1_ps(0.5f);
  // Bytes of a pixel that got no mark of its own: the running cover alone.
  int32_t plain = 0;
  for (; c + 3 <= hi; c += 4) {
    __m128 v = _mm_loadu_ps(cov + c);
    __m128 acc4 = _mm_loadu_ps(acc + c);
    // Runs of untouched columns inside and between spans are common in
    // large glyphs: they take the running cover's value as it stands (and
    // their accumulators are already clear).
    if (_mm_movemask_ps(_mm_or_ps(_mm_cmpneq_ps(v, kzero), _mm_cmpneq_ps(acc4, kzero))) == 0) {
      if (plain) std::memcpy(dst + c, &plain, 4);
      continue;
    }
    v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
    v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
    v = _mm_add_ps(v, carry);
    carry = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    __m128 a = _mm_mul_ps(_mm_add_ps(acc4, v), k255);
    a = _mm_min_ps(_mm_max_ps(a, kzero), k255);
    __m128i q = _mm_cvttps_epi32(_mm_add_ps(a, khalf));
    q = _mm_packs_epi32(q, q);
    q = _mm_packus_epi16(q, q);
    int32_t four = _mm_cvtsi128_si32(q);
    std::memcpy(dst + c, &four, 4);
    _mm_storeu_ps(acc + c, kzero);
    _mm_storeu_ps(cov + c, kzero);
    {
      __m128 p = _mm_min_ps(_mm_max_ps(_mm_mul_ps(carry, k255), kzero), k255);
      __m128i pq = _mm_cvttps_epi32(_mm_add_ps(p, khalf));
      pq = _mm_packs_epi32(pq, pq);
      pq = _mm_packus_epi16(pq, pq);
      plain = _mm_cvtsi128_si32(pq);
    }
  }
  float run = _mm_cvtss_f32(carry);
#else
  float run = 0;
#endif
  for (; c <= hi; c++) {
    run += cov[c];
    float v = std::min(std::max((acc[c] + run) * 255.0f, 0.0f), 255.0f);
    dst[c] = uint8_t(int(v + 0.5f));
    acc[c] = 0;
    cov[c] = 0;
  }
  cov[hi + 1] = 0;
}

}  // namespace

namespace {

// The rasteriser over any source of edges: `flatten(scale, runs)` hands
// every edge of the glyph in pixels to `runs` and returns false when it
// made too many. The box is in font units.
template <class Flatten>
Raster_Status scan_glyph(const float box[4], uint16_t units_per_em, std::vector<Edge>& edges, uint8_t phase, float size,
                         const Hint_Zones* zones, Bitmap& out, int& left, int& top, Flatten&& flatten) {
  struct {
    float x_min, y_min, x_max, y_max;
  } o{box[0], box[1], box[2], box[3]};
  // Emptied, but a reused bitmap keeps its storage.
  out.width = out.height = 0;
  out.pixels.clear();
  left = top = 0;
  edges.clear();
  if (!(size > 0) || units_per_em == 0) return Raster_Bad_Scale;
  float scale = size / float(units_per_em);
  float shift = float(phase & 3) * 0.25f;
  double l = std::floor(double(o.x_min) * scale + shift);
  double r = std::ceil(double(o.x_max) * scale + shift);
  double t = std::floor(-double(remap_y(zones, float(o.y_max * scale))));
  double b = std::ceil(-double(remap_y(zones, float(o.y_min * scale))));
  double w = r - l, h = b - t;
  if (!std::isfinite(w) || !std::isfinite(h)) return Raster_Too_Large;
  if (w < 1 || h < 1) return Raster_Ok;
  if (w > kMaxBitmapSide || h > kMaxBitmapSide) return Raster_Too_Large;
  int width = int(w), height = int(h);
  int bl = int(l), bt = int(t);

  // Sub-scanline s lies at y = (s + 0.5) / 4; an edge crosses those with
  // min(y0, y1) <= y < max(y0, y1), a range [s0, s1) worked out once per
  // edge. Edges that cross no sub-scanline (most pieces of finely flattened
  // curves) are dropped at once; the rest join chains (see Chain), whose
  // crossings go straight into the x table, and chains are filed by the row
  // they start in, so no sort is needed.
  // One thread-local record: its storage is kept between glyphs.
  thread_local Scan_Scratch scratch;
  Scan_Scratch& sc = scratch;
  // A glyph far above the usual size leaves no large table behind.
  struct Trim {
    Scan_Scratch& sc;
    ~Trim() {
      if (sc.xs.size() > (size_t(1) << 20)) std::vector<float>().swap(sc.xs);
      if (sc.pts.size() > (size_t(1) << 16)) {
        std::vector<Pt>().swap(sc.pts);
        std::vector<int>().swap(sc.subs);
      }
      if (sc.chains.size() > (size_t(1) << 16)) std::vector<Chain>().swap(sc.chains);
      if (sc.row_opens.size() > (size_t(1) << 16)) std::vector<uint64_t>().swap(sc.row_opens);
    }
  } trim{sc};
  // Pixels wholly inside a span get their quarter through a running sum
  // (cover), so a span costs two partial pixels however wide it is.
  // First sub-scanline at or below y: ceil(4y - 0.5), exact in double.
  // Clamped first, then 4y - 0.5 is exact in float and a truncation
  // corrected upwards is its ceiling.
  const float fh = float(height);
  // Only finite y reach it: clamping to [0, height] first gives 0 below the
  // bitmap and 4 * height below it, as the formula does at the two ends,
  // without a branch.
  auto first_sub = [fh](float y) __attribute__((always_inline)) {
    y = std::min(std::max(y, 0.0f), fh);
    float t = 4.0f * y - 0.5f;
    int i = int(t);
    return float(i) < t ? i + 1 : i;
  };
  // The x table, the chains and the row openings are written through
  // pointers (grown by doubling) rather than push_back in the flattening's
  // inner loop. Downward chains fill the table from the start, upward ones
  // from the end, each reaching its sub-scanlines in the order they lie in
  // memory; a row reads four crossings of a chain that may start or end
  // inside it, so the table has room at both ends.
  sc.row_start.assign(size_t(height) + 1, 0);
  sc.row_flags.assign(size_t(height) + 1, 0);
  int* rsp = sc.row_start.data();
  uint8_t* rfp = sc.row_flags.data();
  const float ox = shift - float(bl), oy = -float(bt);
  // The flattening hands over edges end to end: they are kept as runs of
  // points (each a polyline) and turned into chains afterwards in one loop,
  // the sub-scanline of every point worked out four at a time.
  if (sc.pts.size() < 256) sc.pts.resize(256);
  if (sc.runs.size() < 16) sc.runs.resize(16);
  Point_Runs pr{&sc, ox, oy, sc.pts.data(), sc.pts.size(), 0, sc.runs.data(), sc.runs.size(), 0, 0, 0, 0};
  // Crafted outlines (points far outside their box) could otherwise make
  // millions of edges; no real glyph comes near the bound.
  if (!flatten(scale, pr)) return Raster_Too_Large;
  const Pt* pts = pr.pts;
  const uint32_t* runs = pr.runs;
  const size_t npts = pr.npts, nruns = pr.nruns;
  if (sc.subs.size() < npts + 4) sc.subs.resize(2 * npts + 4);
  int* subs = sc.subs.data();
  {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 kzero = _mm_setzero_ps(), kfh = _mm_set1_ps(fh), k4 = _mm_set1_ps(4.0f), kh = _mm_set1_ps(0.5f);
    for (; i + 4 <= npts; i += 4) {
      const __m128 a = _mm_loadu_ps(&pts[i].x), b = _mm_loadu_ps(&pts[i + 2].x);
      __m128 y = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
      // As first_sub; a NaN lane gives some value no edge uses.
      y = _mm_min_ps(_mm_max_ps(y, kzero), kfh);
      const __m128 t = _mm_sub_ps(_mm_mul_ps(k4, y), kh);
      const __m128i ti = _mm_cvttps_epi32(t);
      const __m128i up = _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(ti), t));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(subs + i), _mm_sub_epi32(ti, up));
    }
#endif
    for (; i < npts; i++) subs[i] = std::isfinite(pts[i].y) ? first_sub(pts[i].y) : 0;
  }
  size_t nchains = 0, nopens = 0;
  if (!build_chains(sc, pts, subs, runs, nruns, npts, rsp, rfp, nchains, nopens)) return Raster_Too_Large;
  float* xsp = sc.xs.data();
  Chain* chp = sc.chains.data();
  const uint64_t* opp = sc.row_opens.data();

  try {
    out.pixels.assign(size_t(width) * height, 0);
  } catch (...) {
    out = Bitmap{};
    return Raster_Too_Large;
  }
  out.width = width;
  out.height = height;
  left = bl;
  top = bt;

  // Counting sort of the chains by starting row.
  {
    int sum = 0;
    for (int r = 0; r <= height; r++) {
      int c = rsp[size_t(r)];
      rsp[size_t(r)] = sum;
      sum += c;
    }
    if (sc.sorted.size() < nchains) sc.sorted.resize(std::max(nchains, 2 * sc.sorted.size()));
    Chain* sbuf = sc.sorted.data();
    for (size_t i = 0; i < nchains; i++) sbuf[size_t(rsp[size_t(chp[i].s0 >> 2)]++)] = chp[i];
  }
  if (sc.active.size() < nchains) {
    sc.active.resize(nchains);
    sc.order.resize(nchains);
    sc.low.resize(nchains);
  }
  // Widest sub-scanline: every chain at once.
  sc.crossings.resize(4 * (nchains + 1));
  // Every row leaves the accumulators clear (see finish_row), so they are
  // only grown, never cleared, between calls. Padding lets the row
  // finishing read and clear four columns at a time.
  if (sc.acc.size() < size_t(width) + 8) {
    sc.acc.assign(size_t(width) + 8, 0.0f);
    sc.cover.assign(size_t(width) + 8, 0.0f);
  }
  float* accp = sc.acc.data();
  float* cov = sc.cover.data();
  const float* xs = xsp;
  Crossing* xbase = sc.crossings.data();
  Chain* ap = sc.active.data();
  Chain* order = sc.order.data();
  Low_Mark* low = sc.low.data();
  size_t nactive = 0;
  const Chain* sp = sc.sorted.data();
  const float fw = float(width);
  const size_t stride = nchains + 1;
  size_t next = 0;
#if defined(__SSE2__)
  Row_Walk rw{xs, accp, cov, low, fw, width, 0, -1, 0, 0, 0};
#endif
  for (int row = 0; row < height; row++) {
    const int rs = 4 * row;
    const uint8_t flags = rfp[size_t(row)];
    while (next < nchains && sp[next].s0 < rs + 4) {
      // Placed by x on its first sub-scanline (then the row's last), past
      // chains that do not cross that one, so the row can still share one
      // walk.
      const Chain c = sp[next++];
      const int s = c.s0;
      const float cx = xs[c.base + s], c3 = xs[c.base + rs + 3];
      size_t j = nactive++;
      while (j > 0) {
        const Chain& p = ap[j - 1];
        if (p.s0 <= s && s < p.s1) {
          const float px = xs[p.base + s];
          if (!(px > cx || (px == cx && xs[p.base + rs + 3] > c3))) break;
        }
        ap[j] = p;
        j--;
      }
      ap[j] = c;
    }
    if (nactive == 0) continue;
#if defined(__SSE2__)
    // A row whose chains come in the same x order on all four sub-scanlines
    // (each on those it crosses): one winding walk serves the four, and each
    // span mark is made for the four together.
    {
      const bool whole = !(flags & kChainEnds);
      // The walk checks the order on its way; when that fails it is undone
      // (the accumulators were clear before it).
      const int bad = whole ? shared_walk(ap, nactive, rs, rw) : shared_walk_partial(ap, nactive, rs, rw);
      int row_lo = rw.lo, row_hi = rw.hi;
      bool shared = bad == 0;
      if (shared) {
        if (rw.low_columns_shared() && !edge_walk_row(ap, nactive, xs, row, flags, opp, nopens, order))
          redo_low_columns(low, rw.nlow, accp);
      } else {
        if (row_lo <= row_hi) {
          std::fill(accp + row_lo, accp + row_hi + 1, 0.0f);
          std::fill(cov + row_lo, cov + row_hi + 2, 0.0f);
        }
        row_lo = 0;
        row_hi = -1;
        if (whole && (bad & 9) == 0 && edge_walk_row(ap, nactive, xs, row, flags, opp, nopens, order)) {
          // In order on the first and last sub-scanline only (edges a hair
          // apart): walked once all the same, in the edges' order.
          std::copy(order, order + nactive, ap);
          shared_walk(ap, nactive, rs, rw);
          row_lo = rw.lo;
          row_hi = rw.hi;
          shared = true;
        }
      }
      if (shared) {
        // Chains ending here leave the list; those before the first one stay
        // where they are.
        size_t keep = 0;
        while (keep < nactive && ap[keep].s1 > rs + 4) keep++;
        for (size_t i = keep; i < nactive; i++)
          if (ap[i].s1 > rs + 4) ap[keep++] = ap[i];
        nactive = keep;
        if (row_lo > row_hi) continue;
        uint8_t* dst = out.pixels.data() + size_t(row) * width;
        int hi = std::min(row_hi, width - 1);
        finish_row(accp, cov, dst, std::min(row_lo, hi), hi);
        accp[width] = 0;
        cov[width] = 0;
        cov[width + 1] = 0;
        continue;
      }
    }
#endif
    size_t nx[4] = {0, 0, 0, 0};
    size_t keep = 0;
    // Crossings of each sub-scanline of this row in x order. The active
    // list is kept in x order (outline edges do not cross), so crossings
    // mostly arrive sorted and the insertion below rarely moves anything.
    auto insert = [&](int k, Crossing c) {
      Crossing* xp = xbase + size_t(k) * stride;
      size_t j = nx[k]++;
      while (j > 0 && xp[j - 1].x > c.x) {
        xp[j] = xp[j - 1];
        j--;
      }
      xp[j] = c;
    };
    for (size_t i = 0; i < nactive; i++) {
      Chain a = ap[i];
      const float* px = xs + a.base + rs;
      if (a.s0 <= rs && a.s1 >= rs + 4) {
        insert(0, Crossing{px[0], a.dir});
        insert(1, Crossing{px[1], a.dir});
        insert(2, Crossing{px[2], a.dir});
        insert(3, Crossing{px[3], a.dir});
      } else {
        int k0 = std::max(a.s0 - rs, 0), k1 = std::min(a.s1 - rs, 4);
        for (int k = k0; k < k1; k++) insert(k, Crossing{px[k], a.dir});
      }
      if (a.s1 > rs + 4) {
        // Kept in x order for the next row: an insertion step over a list
        // that is almost always already sorted.
        const float last = px[3];
        size_t j = keep++;
        while (j > 0 && xs[ap[j - 1].base + rs + 3] > last) {
          ap[j] = ap[j - 1];
          j--;
        }
        ap[j] = a;
      }
    }
    nactive = keep;
    // Walking the crossings with the winding sum, filled spans start where
    // the sum leaves 0 and end where it returns to 0 (spans between two
    // crossings inside a filled run join exactly). A span edge at x adds
    // its quarter to the pixels from x rightwards: the part of pixel
    // floor(x) right of x directly, whole pixels through the running cover.
    // Only [0, width) counts, so x is clamped to it first.
    bool any = false;
    int lo = width, hi = 0;  // columns this row touched
    for (int k = 0; k < 4; k++) {
      const Crossing* xp = xbase + size_t(k) * stride;
      const size_t n = nx[k];
      int wind = 0;
      for (size_t i = 0; i < n; i++) {
        int next_wind = wind + xp[i].dir;
        if ((wind == 0) != (next_wind == 0)) {
          float w = next_wind != 0 ? 0.25f : -0.25f;
          // Written so that a NaN (an overflowing slope) lands on 0.
          float x = xp[i].x > 0.0f ? xp[i].x : 0.0f;
          x = x < fw ? x : fw;
          int c = int(x);
          accp[c] += w * (float(c + 1) - x);
          cov[c + 1] += w;
          lo = std::min(lo, c);
          hi = std::max(hi, c);
          any = true;
        }
        wind = next_wind;
      }
    }
    if (!any) continue;
    uint8_t* dst = out.pixels.data() + size_t(row) * width;
    // Span ends on the right edge touch only the padding past the row.
    hi = std::min(hi, width - 1);
    lo = std::min(lo, hi);
    finish_row(accp, cov, dst, lo, hi);
    accp[width] = 0;
    cov[width] = 0;
    cov[width + 1] = 0;
  }
  return Raster_Ok;
}

// Edges of a point outline, walked without writing the path out.
struct Outline_Flattener {
  float scale;
  const Hint_Zones* zones;
  Point_Runs& add;
  Px cur{0, 0};
  const double dscale = scale;
  Px to_px(const parse::Outline_Point& p) const {
    return Px{float(double(p.x) * dscale), -remap_y(zones, float(double(p.y) * dscale))};
  }
  __attribute__((always_inline)) bool move(const parse::Outline_Point& p) {
    cur = to_px(p);
    return true;
  }
  __attribute__((always_inline)) bool line(const parse::Outline_Point& p) {
    if (add.emitted > kMaxEdges) return false;
    Px q = to_px(p);
    add(cur.x, cur.y, q.x, q.y);
    cur = q;
    return true;
  }
  __attribute__((always_inline)) bool quad(const parse::Outline_Point& c, const parse::Outline_Point& p) {
    if (add.emitted > kMaxEdges) return false;
    Px cp = to_px(c), q = to_px(p);
    emit_quadratic_at(add, 0, cur.x, cur.y, cp.x, cp.y, q.x, q.y);
    cur = q;
    return true;
  }
};

// The outline's edges into `out`; false past kMaxEdges. A function of its
// own, so that the walk keeps the point runs in registers.
__attribute__((noinline)) bool flatten_outline(const parse::Outline& o, float scale, const Hint_Zones* zones,
                                               Point_Runs& out) {
  Point_Runs add = out;
  Outline_Flattener f{scale, zones, add};
  const bool ok = parse::walk_outline(o, f) && add.emitted <= kMaxEdges;
  out = add;
  return ok;
}

}  // namespace

Raster_Status rasterize_path(const parse::Glyph_Path& path, uint16_t units_per_em, std::vector<Edge>& edges,
                             uint8_t phase, float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top) {
  const float box[4] = {path.x_min, path.y_min, path.x_max, path.y_max};
  return scan_glyph(box, units_per_em, edges, phase, size, zones, out, left, top,
                    [&](float scale, Point_Runs& runs) { return flatten_path(path, scale, zones, runs); });
}

Raster_Status rasterize(const parse::Outline& o, uint16_t units_per_em, std::vector<Edge>& edges, uint8_t phase,
                        float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top) {
  const float box[4] = {float(o.x_min), float(o.y_min), float(o.x_max), float(o.y_max)};
  return scan_glyph(box, units_per_em, edges, phase, size, zones, out, left, top,
                    [&](float scale, Point_Runs& runs) { return flatten_outline(o, scale, zones, runs); });
}

}  // namespace vexa::raster
