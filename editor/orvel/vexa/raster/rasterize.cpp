// Scanline rasteriser: scale and hint the points, flatten quadratic contours
// into edges, then accumulate exact horizontal coverage on four
// sub-scanlines per row under the non-zero winding rule.
#include "vexa/raster/rasterize.h"

#include <algorithm>
#include <cmath>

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
  float to[8] = {round_half_away(s(m.descender)), B, round_half_away(base), round_half_away(xh), X,
                 round_half_away(cap), C, round_half_away(s(m.ascender))};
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
  thread_local std::vector<parse::Outline_Point> pts;
  pts.assign(o.points.begin() + ptrdiff_t(first), o.points.begin() + ptrdiff_t(last) + 1);
  size_t n = pts.size();
  size_t start = n;
  for (size_t i = 0; i < n; i++)
    if (pts[i].on_curve) {
      start = i;
      break;
    }
  if (start == n) {
    // No on-curve point: every midpoint between neighbours is on the curve.
    std::vector<parse::Outline_Point> with_mid;
    with_mid.reserve(2 * n);
    for (size_t i = 0; i < n; i++) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % n];
      with_mid.push_back(a);
      with_mid.push_back(parse::Outline_Point{int32_t((int64_t(a.x) + b.x) / 2), int32_t((int64_t(a.y) + b.y) / 2), true});
    }
    pts.swap(with_mid);
    n = pts.size();
    start = 1;
  }
  Px first_pt = to_px(pts[start].x, pts[start].y);
  Px cur = first_pt;
  bool has_ctrl = false;
  parse::Outline_Point ctrl_fu{};
  Px ctrl{};
  for (size_t k = 1; k <= n; k++) {
    const auto& p = pts[(start + k) % n];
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

}  // namespace

uint8_t rasterize(const parse::Outline& o, uint16_t units_per_em, std::vector<Edge>& edges, uint8_t phase,
                  float size, const Hint_Zones* zones, Bitmap& out, int& left, int& top) {
  // Emptied, but a reused bitmap keeps its storage.
  out.width = out.height = 0;
  out.pixels.clear();
  left = top = 0;
  edges.clear();
  if (!(size > 0) || units_per_em == 0) return 2;
  float scale = size / float(units_per_em);
  float shift = float(phase & 3) * 0.25f;
  double l = std::floor(double(o.x_min) * scale + shift);
  double r = std::ceil(double(o.x_max) * scale + shift);
  double t = std::floor(-double(remap_y(zones, float(o.y_max * scale))));
  double b = std::ceil(-double(remap_y(zones, float(o.y_min * scale))));
  double w = r - l, h = b - t;
  if (!std::isfinite(w) || !std::isfinite(h)) return 1;
  if (w < 1 || h < 1) return 0;
  if (w > kMaxBitmapSide || h > kMaxBitmapSide) return 1;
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
      return 1;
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
    return 1;
  }
  out.width = width;
  out.height = height;
  left = bl;
  top = bt;

  // Edges ordered by their top; an active list follows the sub-scanline down.
  struct Active {
    float ymin, ymax, x0, y0, dxdy;
    int8_t dir;
  };
  thread_local std::vector<Active> tl_sorted, tl_active;
  thread_local std::vector<Crossing> tl_xs;
  thread_local std::vector<float> tl_acc, tl_cover;
  std::vector<Active>& sorted = tl_sorted;
  std::vector<Active>& active = tl_active;
  std::vector<Crossing>& xs = tl_xs;
  std::vector<float>& acc = tl_acc;
  // Pixels wholly inside a span get their quarter through a running sum
  // (cover), so a span costs two partial pixels however wide it is.
  std::vector<float>& cover = tl_cover;
  sorted.clear();
  // Scan work is the number of (edge, sub-scanline) crossings inside the
  // bitmap; bound it before scanning.
  double crossings = 0;
  for (const Edge& e : edges) {
    float y0 = std::clamp(std::min(e.y0, e.y1), 0.0f, float(height));
    float y1 = std::clamp(std::max(e.y0, e.y1), 0.0f, float(height));
    crossings += double(y1 - y0) * 4.0;
  }
  if (!(crossings <= kMaxCrossings)) {
    out.width = out.height = 0;
    out.pixels.clear();
    left = top = 0;
    return 1;
  }
  for (const Edge& e : edges) {
    if (e.y0 == e.y1 || !std::isfinite(e.x0 + e.x1 + e.y0 + e.y1)) continue;
    Active a;
    a.ymin = std::min(e.y0, e.y1);
    a.ymax = std::max(e.y0, e.y1);
    a.x0 = e.x0;
    a.y0 = e.y0;
    a.dxdy = (e.x1 - e.x0) / (e.y1 - e.y0);
    a.dir = e.y1 < e.y0 ? -1 : 1;
    sorted.push_back(a);
  }
  std::sort(sorted.begin(), sorted.end(), [](const Active& a, const Active& b) { return a.ymin < b.ymin; });
  active.clear();
  active.resize(sorted.size());
  acc.assign(size_t(width), 0.0f);
  cover.assign(size_t(width) + 1, 0.0f);
  xs.resize(sorted.size() + 1);
  // Raw pointers from here on: the vectors no longer change size, and the
  // compiler need not reload them after every store.
  float* accp = acc.data();
  float* cov = cover.data();
  Crossing* xp = xs.data();
  Active* ap = active.data();
  size_t nactive = 0;
  const Active* sp = sorted.data();
  const size_t nsorted = sorted.size();
  const float fw = float(width);
  size_t next = 0;
  for (int row = 0; row < height; row++) {
    bool any = false;
    int lo = width, hi = 0;  // columns this row touched
    for (int k = 0; k < 4; k++) {
      float y = float(row) + (float(k) + 0.5f) * 0.25f;
      while (next < nsorted && sp[next].ymin <= y) ap[nactive++] = sp[next++];
      size_t nx = 0, keep = 0;
      for (size_t i = 0; i < nactive; i++) {
        const Active a = ap[i];
        if (a.ymax <= y) continue;
        ap[keep++] = a;
        if (a.ymin <= y) {
          Crossing c{a.x0 + (y - a.y0) * a.dxdy, a.dir};
          size_t j = nx++;
          while (j > 0 && xp[j - 1].x > c.x) {
            xp[j] = xp[j - 1];
            j--;
          }
          xp[j] = c;
        }
      }
      nactive = keep;
      int wind = 0;
      for (size_t i = 0; i < nx; i++) {
        if (wind != 0 && i > 0 && xp[i].x > xp[i - 1].x) {
          // Only [0, width) of the span counts.
          float x0 = std::max(xp[i - 1].x, 0.0f), x1 = std::min(xp[i].x, fw);
          if (x1 > x0) {
            int c0 = int(x0), c1 = int(x1);
            lo = std::min(lo, c0);
            hi = std::max(hi, std::min(c1, width - 1));
            if (c0 == c1) {
              accp[c0] += (x1 - x0) * 0.25f;
            } else {
              accp[c0] += (float(c0 + 1) - x0) * 0.25f;
              cov[c0 + 1] += 0.25f;
              cov[c1] -= 0.25f;
              if (c1 < width) accp[c1] += (x1 - float(c1)) * 0.25f;
            }
            any = true;
          }
        }
        wind += xp[i].dir;
      }
    }
    if (!any) continue;
    uint8_t* dst = out.pixels.data() + size_t(row) * width;
    // Columns outside [lo, hi] got nothing this row and stay 0.
    float run = 0;
    for (int c = lo; c <= hi; c++) {
      run += cov[c];
      float v = std::min(std::max((accp[c] + run) * 255.0f, 0.0f), 255.0f);
      dst[c] = uint8_t(int(v + 0.5f));
      accp[c] = 0;
      cov[c] = 0;
    }
    cov[hi + 1] = 0;
  }
  return 0;
}

}  // namespace vexa::raster
