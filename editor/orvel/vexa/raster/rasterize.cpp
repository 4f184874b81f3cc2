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
static void emit_quadratic_at(std::vector<Edge>& edges, int depth, float x0, float y0, float cx, float cy, float x2,
                              float y2) {
  for (;; depth++) {
    float mx = (x0 + x2) * 0.5f, my = (y0 + y2) * 0.5f;
    float dx = cx - mx, dy = cy - my;
    if (dx * dx + dy * dy <= 0.25f || depth >= 16 || !std::isfinite(dx + dy)) {
      edges.push_back(Edge{x0, y0, x2, y2});
      return;
    }
    float ax = (x0 + cx) * 0.5f, ay = (y0 + cy) * 0.5f;
    float bx = (cx + x2) * 0.5f, by = (cy + y2) * 0.5f;
    float px = (ax + bx) * 0.5f, py = (ay + by) * 0.5f;
    emit_quadratic_at(edges, depth + 1, x0, y0, ax, ay, px, py);
    x0 = px;
    y0 = py;
    cx = bx;
    cy = by;
  }
}

void emit_quadratic(std::vector<Edge>& edges, float x0, float y0, float cx, float cy, float x2, float y2) {
  emit_quadratic_at(edges, 0, x0, y0, cx, cy, x2, y2);
}

namespace {

struct Px {
  float x, y;
};

// Flattens one contour [first, last] of the outline into edges (pixels, y down,
// before the bitmap offset).
void flatten_contour(const parse::Outline& o, size_t first, size_t last, float scale, const Hint_Zones* zones,
                     std::vector<Edge>& edges) {
  auto to_px = [&](int64_t x, int64_t y) {
    return Px{float(double(x) * scale), -remap_y(zones, float(double(y) * scale))};
  };
  // The contour's own points, unless it has no on-curve point and needs
  // the midpoints added.
  const parse::Outline_Point* pts = o.points.data() + first;
  size_t n = last - first + 1;
  size_t start = n;
  for (size_t i = 0; i < n; i++)
    if (pts[i].on_curve) {
      start = i;
      break;
    }
  thread_local std::vector<parse::Outline_Point> with_mid;
  if (start == n) {
    // No on-curve point: every midpoint between neighbours is on the curve.
    with_mid.clear();
    with_mid.reserve(2 * n);
    for (size_t i = 0; i < n; i++) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % n];
      with_mid.push_back(a);
      with_mid.push_back(
          parse::Outline_Point{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2), true});
    }
    pts = with_mid.data();
    n = with_mid.size();
    start = 1;
  }
  Px first_pt = to_px(pts[start].x, pts[start].y);
  Px cur = first_pt;
  bool has_ctrl = false;
  parse::Outline_Point ctrl_fu{};
  Px ctrl{};
  for (size_t k = 1; k <= n; k++) {
    size_t idx = start + k;
    const auto& p = pts[idx >= n ? idx - n : idx];
    if (p.on_curve) {
      Px q = to_px(p.x, p.y);
      if (edges.size() > kMaxEdges) return;  // the caller refuses the outline
      if (has_ctrl)
        emit_quadratic(edges, cur.x, cur.y, ctrl.x, ctrl.y, q.x, q.y);
      else
        edges.push_back(Edge{cur.x, cur.y, q.x, q.y});
      cur = q;
      has_ctrl = false;
    } else {
      if (edges.size() > kMaxEdges) return;
      if (has_ctrl) {
        Px mid = to_px((int64_t(ctrl_fu.x) + p.x) / 2, (int64_t(ctrl_fu.y) + p.y) / 2);
        emit_quadratic(edges, cur.x, cur.y, ctrl.x, ctrl.y, mid.x, mid.y);
        cur = mid;
      }
      ctrl_fu = p;
      ctrl = to_px(p.x, p.y);
      has_ctrl = true;
    }
  }
  (void)first_pt;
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

Raster_Status rasterize(const parse::Outline& o, uint16_t units_per_em, std::vector<Edge>& edges, uint8_t phase,
                        float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top) {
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

  size_t start = 0;
  size_t npts = o.points.size();
  for (uint16_t end : o.contour_ends) {
    if (end < start || end >= npts) {
      start = size_t(end) + 1;
      continue;
    }
    if (end > start) flatten_contour(o, start, end, scale, zones, edges);
    start = size_t(end) + 1;
    // Crafted outlines (points far outside their box) could otherwise make
    // millions of edges; no real glyph comes near this.
    if (edges.size() > kMaxEdges) {
      edges.clear();
      return Raster_Too_Large;
    }
  }
  float ox = shift - float(bl), oy = -float(bt);
  for (Edge& e : edges) {
    e.x0 += ox;
    e.x1 += ox;
    e.y0 += oy;
    e.y1 += oy;
  }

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

  // Sub-scanline s lies at y = (s + 0.5) / 4; an edge crosses those with
  // min(y0, y1) <= y < max(y0, y1), a range [s0, s1) worked out once per
  // edge. Edges that cross no sub-scanline (most pieces of finely flattened
  // curves) are dropped here, and the rest are filed by the row they start
  // in, so no sort is needed.
  thread_local std::vector<Active> tl_sorted, tl_active;
  thread_local std::vector<int> tl_row_start;
  thread_local std::vector<Crossing> tl_xs;
  thread_local std::vector<float> tl_acc, tl_cover;
  std::vector<Active>& sorted = tl_sorted;
  std::vector<Active>& active = tl_active;
  std::vector<int>& row_start = tl_row_start;
  std::vector<Crossing>& xs = tl_xs;
  std::vector<float>& acc = tl_acc;
  // Pixels wholly inside a span get their quarter through a running sum
  // (cover), so a span costs two partial pixels however wide it is.
  std::vector<float>& cover = tl_cover;
  const int nsub = 4 * height;
  // First sub-scanline at or below y: ceil(4y - 0.5), exact in double.
  // Clamped first, then 4y - 0.5 is exact in float and a truncation
  // corrected upwards is its ceiling.
  const float fh = float(height);
  auto first_sub = [nsub, fh](float y) {
    if (!(y > 0.0f)) return 0;
    if (!(y < fh)) return nsub;
    float t = 4.0f * y - 0.5f;
    int i = int(t);
    return float(i) < t ? i + 1 : i;
  };
  active.clear();  // holds the edges unsorted first
  row_start.assign(size_t(height) + 1, 0);
  // Scan work is the number of (edge, sub-scanline) crossings inside the
  // bitmap; bound it before scanning.
  double crossings = 0;
  for (const Edge& e : edges) {
    if (e.y0 == e.y1 || !std::isfinite(e.x0 + e.x1 + e.y0 + e.y1)) continue;
    Active a;
    a.s0 = first_sub(std::min(e.y0, e.y1));
    a.s1 = first_sub(std::max(e.y0, e.y1));
    if (a.s0 >= a.s1) continue;
    a.x0 = e.x0;
    a.y0 = e.y0;
    a.dxdy = (e.x1 - e.x0) / (e.y1 - e.y0);
    a.dir = e.y1 < e.y0 ? -1 : 1;
    a.key = 0;
    crossings += double(a.s1 - a.s0);
    row_start[size_t(a.s0 >> 2)]++;
    active.push_back(a);
  }
  if (!(crossings <= kMaxCrossings)) {
    out.width = out.height = 0;
    out.pixels.clear();
    left = top = 0;
    return Raster_Too_Large;
  }
  // Counting sort by starting row.
  {
    int sum = 0;
    for (int r = 0; r <= height; r++) {
      int c = row_start[size_t(r)];
      row_start[size_t(r)] = sum;
      sum += c;
    }
    sorted.resize(active.size());
    thread_local std::vector<int> tl_fill;
    tl_fill.assign(row_start.begin(), row_start.end());
    for (const Active& a : active) sorted[size_t(tl_fill[size_t(a.s0 >> 2)]++)] = a;
  }
  const size_t nsorted = sorted.size();
  active.resize(nsorted);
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

}  // namespace vexa::raster
