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
// 65536 edges.
template <class Sink>
static void emit_quadratic_at(Sink& add, int depth, float x0, float y0, float cx, float cy, float x2, float y2) {
  for (;; depth++) {
    float mx = (x0 + x2) * 0.5f, my = (y0 + y2) * 0.5f;
    float dx = cx - mx, dy = cy - my;
    if (dx * dx + dy * dy <= 0.25f || depth >= 16 || !std::isfinite(dx + dy)) {
      add(x0, y0, x2, y2);
      return;
    }
    float ax = (x0 + cx) * 0.5f, ay = (y0 + cy) * 0.5f;
    float bx = (cx + x2) * 0.5f, by = (cy + y2) * 0.5f;
    float px = (ax + bx) * 0.5f, py = (ay + by) * 0.5f;
    emit_quadratic_at(add, depth + 1, x0, y0, ax, ay, px, py);
    x0 = px;
    y0 = py;
    cx = bx;
    cy = by;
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

// Flattens the path into edges in pixels (y down, before the bitmap offset),
// handing each to `add` in path order. False when the path made more than
// kMaxEdges edges; the caller then refuses it.
template <class Sink>
bool flatten_path(const parse::Glyph_Path& path, float scale, const Hint_Zones* zones, Sink& add, size_t& emitted) {
  auto to_px = [&](const parse::Path_Point& p) {
    return Px{float(double(p.x) * scale), -remap_y(zones, float(double(p.y) * scale))};
  };
  auto counted = [&](float x0, float y0, float x1, float y1) {
    emitted++;
    add(x0, y0, x1, y1);
  };
  const parse::Path_Point* pt = path.points.data();
  const parse::Path_Point* const end = pt + path.points.size();
  Px cur{0, 0};
  for (parse::Path_Verb v : path.verbs) {
    if (emitted > kMaxEdges) return false;
    switch (v) {
      case parse::Path_Verb::Move:
        if (end - pt < 1) return true;
        cur = to_px(pt[0]);
        pt += 1;
        break;
      case parse::Path_Verb::Line: {
        if (end - pt < 1) return true;
        Px q = to_px(pt[0]);
        counted(cur.x, cur.y, q.x, q.y);
        cur = q;
        pt += 1;
        break;
      }
      case parse::Path_Verb::Quad: {
        if (end - pt < 2) return true;
        Px c = to_px(pt[0]), q = to_px(pt[1]);
        emit_quadratic_at(counted, 0, cur.x, cur.y, c.x, c.y, q.x, q.y);
        cur = q;
        pt += 2;
        break;
      }
      case parse::Path_Verb::Cubic: {
        if (end - pt < 3) return true;
        Px c1 = to_px(pt[0]), c2 = to_px(pt[1]), q = to_px(pt[2]);
        emit_cubic_to(counted, cur.x, cur.y, c1.x, c1.y, c2.x, c2.y, q.x, q.y);
        cur = q;
        pt += 3;
        break;
      }
    }
  }
  return emitted <= kMaxEdges;
}

struct Crossing {
  float x;
  int8_t dir;
};

struct Active {
  float x0, y0, dxdy;
  float key;  // x at the edge's last crossing so far, for ordering
  int s0, s1;
  int8_t dir;
};

struct Scan_Scratch {
  std::vector<Active> sorted, active;
  std::vector<int> row_start;
  std::vector<Crossing> xs;
  std::vector<float> acc, cover;
};

#if defined(__SSE2__)
// The shared-walk row (see the caller). Returns false, having changed
// nothing, when the row does not qualify. Otherwise adds the row's span marks
// and sets [lo, hi] to the columns they touched (lo > hi when none).
bool uniform_row(Active* ap, size_t n, int rs, float fr, float fw, int width, float* acc, float* cov, int& lo,
                 int& hi) {
  float prev0 = -INFINITY, prev3 = -INFINITY;
  const float y0 = fr + 0.125f, y3 = fr + 0.875f;
  for (size_t i = 0; i < n; i++) {
    const Active& a = ap[i];
    if (a.s0 > rs || a.s1 < rs + 4) return false;
    float x0 = a.x0 + (y0 - a.y0) * a.dxdy, x3 = a.x0 + (y3 - a.y0) * a.dxdy;
    // Written to fail on NaN as well.
    if (!(x0 >= prev0) || !(x3 >= prev3)) return false;
    prev0 = x0;
    prev3 = x3;
  }
  const __m128 ys = _mm_add_ps(_mm_set1_ps(fr), _mm_set_ps(0.875f, 0.625f, 0.375f, 0.125f));
  const __m128 kzero = _mm_setzero_ps(), kfw = _mm_set1_ps(fw);
  const __m128i kone = _mm_set1_epi32(1);
  __m128i vlo = _mm_set1_epi32(width), vhi = _mm_set1_epi32(-1);
  int wind = 0;
  for (size_t i = 0; i < n; i++) {
    const Active& a = ap[i];
    int next_wind = wind + a.dir;
    if ((wind == 0) != (next_wind == 0)) {
      float w = next_wind != 0 ? 0.25f : -0.25f;
      __m128 x = _mm_add_ps(_mm_set1_ps(a.x0), _mm_mul_ps(_mm_sub_ps(ys, _mm_set1_ps(a.y0)), _mm_set1_ps(a.dxdy)));
      // max first: a NaN lane becomes 0.
      x = _mm_min_ps(_mm_max_ps(x, kzero), kfw);
      __m128i c = _mm_cvttps_epi32(x);
      __m128 part = _mm_mul_ps(_mm_set1_ps(w), _mm_sub_ps(_mm_cvtepi32_ps(_mm_add_epi32(c, kone)), x));
      alignas(16) int ci[4];
      alignas(16) float pi[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(ci), c);
      _mm_store_ps(pi, part);
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(c, _mm_shuffle_epi32(c, 0))) == 0xffff) {
        // All four in one column (the usual steep edge): the same additions
        // in the same order, held in a register instead of going through
        // memory four times. Cover quarters sum exactly.
        int c0 = ci[0];
        acc[c0] = acc[c0] + pi[0] + pi[1] + pi[2] + pi[3];
        cov[c0 + 1] += 4.0f * w;
      } else {
        for (int k = 0; k < 4; k++) {
          acc[ci[k]] += pi[k];
          cov[ci[k] + 1] += w;
        }
      }
      // Signed 32-bit min / max without SSE4.1.
      __m128i lt = _mm_cmplt_epi32(c, vlo);
      vlo = _mm_or_si128(_mm_and_si128(lt, c), _mm_andnot_si128(lt, vlo));
      __m128i gt = _mm_cmpgt_epi32(c, vhi);
      vhi = _mm_or_si128(_mm_and_si128(gt, c), _mm_andnot_si128(gt, vhi));
    }
    wind = next_wind;
  }
  alignas(16) int l4[4], h4[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(l4), vlo);
  _mm_store_si128(reinterpret_cast<__m128i*>(h4), vhi);
  lo = std::min(std::min(l4[0], l4[1]), std::min(l4[2], l4[3]));
  hi = std::max(std::max(h4[0], h4[1]), std::max(h4[2], h4[3]));
  for (size_t i = 0; i < n; i++) ap[i].key = ap[i].x0 + (y3 - ap[i].y0) * ap[i].dxdy;
  return true;
}
#endif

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

// The rasteriser over any source of edges: `flatten(scale, add, emitted)`
// hands every edge of the glyph in pixels to `add` and returns false when it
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
  // edge. Edges go from the flattening straight into the scan's records:
  // those that cross no sub-scanline (most pieces of finely flattened
  // curves) are dropped at once, and the rest are filed by the row they
  // start in, so no sort is needed.
  // One thread-local record: its storage is kept between glyphs.
  thread_local Scan_Scratch scratch;
  std::vector<Active>& sorted = scratch.sorted;
  std::vector<Active>& active = scratch.active;
  std::vector<int>& row_start = scratch.row_start;
  std::vector<Crossing>& xs = scratch.xs;
  std::vector<float>& acc = scratch.acc;
  // Pixels wholly inside a span get their quarter through a running sum
  // (cover), so a span costs two partial pixels however wide it is.
  std::vector<float>& cover = scratch.cover;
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
  // `active` holds the edges unsorted first, written through a pointer
  // (grown by doubling) rather than push_back in the flattening's inner loop.
  if (active.size() < 256) active.resize(256);
  Active* abuf = active.data();
  size_t acount = 0, acap = active.size();
  row_start.assign(size_t(height) + 1, 0);
  int* rsp = row_start.data();
  // Scan work is the number of (edge, sub-scanline) crossings inside the
  // bitmap; bound it before scanning.
  int64_t crossings = 0;
  const float ox = shift - float(bl), oy = -float(bt);
  auto add = [&](float ex0, float ey0, float ex1, float ey1) __attribute__((always_inline)) {
    const float x0 = ex0 + ox, x1 = ex1 + ox, y0 = ey0 + oy, y1 = ey1 + oy;
    if (y0 == y1 || !std::isfinite(x0 + x1 + y0 + y1)) return;
    Active a;
    a.s0 = first_sub(std::min(y0, y1));
    a.s1 = first_sub(std::max(y0, y1));
    if (a.s0 >= a.s1) return;
    a.x0 = x0;
    a.y0 = y0;
    a.dxdy = (x1 - x0) / (y1 - y0);
    a.dir = y1 < y0 ? -1 : 1;
    a.key = 0;
    crossings += a.s1 - a.s0;
    rsp[size_t(a.s0 >> 2)]++;
    if (acount == acap) {
      active.resize(2 * acap);
      abuf = active.data();
      acap = active.size();
    }
    abuf[acount++] = a;
  };
  // Crafted outlines (points far outside their box) could otherwise make
  // millions of edges; no real glyph comes near the bound.
  size_t emitted = 0;
  if (!flatten(scale, add, emitted)) return Raster_Too_Large;
  if (double(crossings) > kMaxCrossings) return Raster_Too_Large;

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

  // Counting sort by starting row.
  {
    int sum = 0;
    for (int r = 0; r <= height; r++) {
      int c = row_start[size_t(r)];
      row_start[size_t(r)] = sum;
      sum += c;
    }
    if (sorted.size() < acount) sorted.resize(std::max(acount, 2 * sorted.size()));
    int* fill = rsp;  // each row's next free place; row_start is not needed after this
    Active* sbuf = sorted.data();
    for (size_t i = 0; i < acount; i++) sbuf[size_t(fill[size_t(abuf[i].s0 >> 2)]++)] = abuf[i];
  }
  const size_t nsorted = acount;
  // Widest sub-scanline: every edge at once. Padding lets the row
  // finishing read and clear four columns at a time.
  xs.resize(4 * (nsorted + 1));
  // Every row leaves the accumulators clear (see finish_row), so they are
  // only grown, never cleared, between calls.
  if (acc.size() < size_t(width) + 8) {
    acc.assign(size_t(width) + 8, 0.0f);
    cover.assign(size_t(width) + 8, 0.0f);
  }
  float* accp = acc.data();
  float* cov = cover.data();
  Crossing* xbase = xs.data();
  Active* ap = active.data();
  size_t nactive = 0;
  const Active* sp = sorted.data();
  const float fw = float(width);
  const size_t stride = nsorted + 1;
  size_t next = 0;
  int row_lo = 0, row_hi = 0;
  for (int row = 0; row < height; row++) {
    const int rs = 4 * row;
    while (next < nsorted && sp[next].s0 < rs + 4) ap[nactive++] = sp[next++];
    if (nactive == 0) continue;
#if defined(__SSE2__)
    // A row where every active edge runs through all four sub-scanlines and
    // the edges are in the same x order on the first and the last (so, as
    // two segments cross at most once, on all four): the winding walk is the
    // same on every sub-scanline, so it is done once, and each span mark
    // is made for the four sub-scanlines together.
    if (uniform_row(ap, nactive, rs, float(row), fw, width, accp, cov, row_lo, row_hi)) {
      // Edges ending here leave the list; those before the first one stay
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
#endif
    size_t nx[4] = {0, 0, 0, 0};
    size_t keep = 0;
    const float fr = float(row);
    // Crossing x at the four sub-scanlines of this row, for an edge that
    // spans them all. The active list is kept in x order (outline edges do
    // not cross), so crossings mostly arrive sorted and the insertion below
    // rarely moves anything.
    auto insert = [&](int k, Crossing c) {
      Crossing* xp = xbase + size_t(k) * stride;
      size_t j = nx[k]++;
      while (j > 0 && xp[j - 1].x > c.x) {
        xp[j] = xp[j - 1];
        j--;
      }
      xp[j] = c;
    };
    const float y0 = fr + 0.125f, y1 = fr + 0.375f, y2 = fr + 0.625f, y3 = fr + 0.875f;
    for (size_t i = 0; i < nactive; i++) {
      Active a = ap[i];
      float last;
      if (a.s0 <= rs && a.s1 >= rs + 4) {
        insert(0, Crossing{a.x0 + (y0 - a.y0) * a.dxdy, a.dir});
        insert(1, Crossing{a.x0 + (y1 - a.y0) * a.dxdy, a.dir});
        insert(2, Crossing{a.x0 + (y2 - a.y0) * a.dxdy, a.dir});
        last = a.x0 + (y3 - a.y0) * a.dxdy;
        insert(3, Crossing{last, a.dir});
      } else {
        int k0 = std::max(a.s0 - rs, 0), k1 = std::min(a.s1 - rs, 4);
        last = 0;
        for (int k = k0; k < k1; k++) {
          float y = fr + (float(k) + 0.5f) * 0.25f;
          last = a.x0 + (y - a.y0) * a.dxdy;
          insert(k, Crossing{last, a.dir});
        }
      }
      if (a.s1 > rs + 4) {
        // Kept in x order for the next row: an insertion step over a list
        // that is almost always already sorted.
        a.key = last;
        size_t j = keep++;
        while (j > 0 && ap[j - 1].key > last) {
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
template <class Sink>
struct Outline_Flattener {
  float scale;
  const Hint_Zones* zones;
  Sink& add;
  size_t& emitted;
  Px cur{0, 0};
  Px to_px(const parse::Outline_Point& p) const {
    return Px{float(double(p.x) * scale), -remap_y(zones, float(double(p.y) * scale))};
  }
  void counted(float x0, float y0, float x1, float y1) {
    emitted++;
    add(x0, y0, x1, y1);
  }
  bool move(const parse::Outline_Point& p) {
    cur = to_px(p);
    return true;
  }
  bool line(const parse::Outline_Point& p) {
    if (emitted > kMaxEdges) return false;
    Px q = to_px(p);
    counted(cur.x, cur.y, q.x, q.y);
    cur = q;
    return true;
  }
  bool quad(const parse::Outline_Point& c, const parse::Outline_Point& p) {
    if (emitted > kMaxEdges) return false;
    Px cp = to_px(c), q = to_px(p);
    auto sink = [this](float x0, float y0, float x1, float y1) { counted(x0, y0, x1, y1); };
    emit_quadratic_at(sink, 0, cur.x, cur.y, cp.x, cp.y, q.x, q.y);
    cur = q;
    return true;
  }
};

}  // namespace

Raster_Status rasterize_path(const parse::Glyph_Path& path, uint16_t units_per_em, std::vector<Edge>& edges,
                             uint8_t phase, float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top) {
  const float box[4] = {path.x_min, path.y_min, path.x_max, path.y_max};
  return scan_glyph(
      box, units_per_em, edges, phase, size, zones, out, left, top,
      [&](float scale, auto& add, size_t& emitted) { return flatten_path(path, scale, zones, add, emitted); });
}

Raster_Status rasterize(const parse::Outline& o, uint16_t units_per_em, std::vector<Edge>& edges, uint8_t phase,
                        float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top) {
  const float box[4] = {float(o.x_min), float(o.y_min), float(o.x_max), float(o.y_max)};
  return scan_glyph(box, units_per_em, edges, phase, size, zones, out, left, top,
                    [&](float scale, auto& add, size_t& emitted) {
                      Outline_Flattener<std::remove_reference_t<decltype(add)>> f{scale, zones, add, emitted};
                      return parse::walk_outline(o, f) && emitted <= kMaxEdges;
                    });
}

}  // namespace vexa::raster
