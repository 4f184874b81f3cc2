// Outline tracing: pixel edges between solid and clear pixels chained into
// loops (right turns first, so pixels meeting at a corner stay apart),
// holes dropped, straight runs and small steps simplified away, then ear
// clipping and merging into convex pieces of at most eight corners.
#include "engine/importers/collision_trace.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ambervane {

namespace {

// Pieces smaller than this (square pixels) are slivers and go. A pixel
// staircase leaves triangles of half a pixel that are real parts of the
// outline: they stay, or the pieces would fall short of the outline.
constexpr float kMinPieceArea = 0.25f;

struct Edge {
  int64_t fx, fy, tx, ty;
  bool used = false;
};

float turn(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x); }

uint64_t cornerKey(int64_t x, int64_t y) { return (uint64_t)(uint32_t)x << 32 | (uint32_t)y; }

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  if (len2 == 0) return std::hypot(p.x - a.x, p.y - a.y);
  float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void rdp(const Polygon& p, std::vector<uint8_t>& kept, size_t from, size_t to, float epsilon) {
  size_t n = p.size();
  for (;;) {
    size_t span = (n + to - from) % n;
    if (span < 2) return;
    size_t far = n;
    float best = epsilon;
    for (size_t k = 1; k < span; ++k) {
      size_t i = (from + k) % n;
      float d = segmentDistance(p[i], p[from], p[to]);
      if (d > best) best = d, far = i;
    }
    if (far == n) return;
    kept[far] = 1;
    rdp(p, kept, from, far, epsilon);
    from = far;
  }
}

bool convexEnough(const Polygon& pts, const std::vector<size_t>& idx) {
  size_t n = idx.size();
  int corners = 0;
  for (size_t i = 0; i < n; ++i) {
    float t = turn(pts[idx[(i + n - 1) % n]], pts[idx[i]], pts[idx[(i + 1) % n]]);
    if (t < -1e-4f) return false;
    if (t > 1e-4f) ++corners;
  }
  return corners < 9;
}

void mergeConvex(const Polygon& pts, std::vector<std::vector<size_t>>& pieces) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        const std::vector<size_t>& a = pieces[i];
        const std::vector<size_t>& b = pieces[j];
        // The first edge of piece i that piece j holds the other way round.
        size_t ea = a.size(), eb = 0;
        for (size_t k = 0; k < a.size() && ea == a.size(); ++k) {
          size_t p = a[k], q = a[(k + 1) % a.size()];
          for (size_t m = 0; m < b.size(); ++m)
            if (b[m] == q && b[(m + 1) % b.size()] == p) {
              ea = k, eb = m;
              break;
            }
        }
        if (ea == a.size()) continue;
        // Piece i from b round to a, then piece j after a up to before b.
        std::vector<size_t> joined;
        for (size_t k = 0; k < a.size(); ++k) joined.push_back(a[(ea + 1 + k) % a.size()]);
        for (size_t k = 2; k < b.size(); ++k) joined.push_back(b[(eb + k) % b.size()]);
        if (!convexEnough(pts, joined)) continue;
        pieces[i] = std::move(joined);
        pieces.erase(pieces.begin() + (long)j);
        merged = true;
      }
    }
  }
}

}  // namespace

float Polygon_SignedArea(const Polygon& p) {
  double sum = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& a = p[(i + n - 1) % n];
    const Vec2& b = p[i];
    sum += (double)a.x * b.y - (double)b.x * a.y;
  }
  return (float)(sum / 2);
}

Polygon dropCollinear(const Polygon& p) {
  Polygon out;
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
    if (cur.x == prev.x && cur.y == prev.y) continue;
    Vec2 a{cur.x - prev.x, cur.y - prev.y}, b{next.x - cur.x, next.y - cur.y};
    if (std::fabs(a.x * b.y - a.y * b.x) < 1e-4f && a.x * b.x + a.y * b.y >= 0) continue;
    out.push_back(cur);
  }
  return out;
}

Polygon simplifyClosed(const Polygon& p, float epsilon) {
  size_t n = p.size();
  if (n < 3) return p;
  size_t far = 0;
  float best = -1;
  for (size_t i = 1; i < n; ++i) {
    float d = (p[i].x - p[0].x) * (p[i].x - p[0].x) + (p[i].y - p[0].y) * (p[i].y - p[0].y);
    if (d > best) best = d, far = i;
  }
  std::vector<uint8_t> kept(n, 0);
  kept[0] = kept[far] = 1;
  rdp(p, kept, 0, far, epsilon);
  rdp(p, kept, far, 0, epsilon);
  Polygon out;
  for (size_t i = 0; i < n; ++i)
    if (kept[i]) out.push_back(p[i]);
  return out;
}

std::vector<Polygon> Image_TraceOutlines(std::span<const uint8_t> rgba, int64_t width, int64_t height, int threshold,
                                         float detail) {
  std::vector<Polygon> out;
  if (width < 1 || height < 1 || (int64_t)rgba.size() / 4 / width < height) return out;
  threshold = std::clamp(threshold, 1, 255);
  if (!(detail > 0)) detail = 0;
  auto solid = [&](int64_t x, int64_t y) { return rgba[(size_t)((y * width + x) * 4 + 3)] >= threshold; };
  std::vector<Edge> edges;
  std::unordered_map<uint64_t, std::vector<size_t>> starts;
  auto add = [&](int64_t fx, int64_t fy, int64_t tx, int64_t ty) {
    starts[cornerKey(fx, fy)].push_back(edges.size());
    edges.push_back({fx, fy, tx, ty});
  };
  for (int64_t y = 0; y < height; ++y)
    for (int64_t x = 0; x < width; ++x) {
      if (!solid(x, y)) continue;
      if (y == 0 || !solid(x, y - 1)) add(x, y, x + 1, y);
      if (x + 1 == width || !solid(x + 1, y)) add(x + 1, y, x + 1, y + 1);
      if (y + 1 == height || !solid(x, y + 1)) add(x + 1, y + 1, x, y + 1);
      if (x == 0 || !solid(x - 1, y)) add(x, y + 1, x, y);
    }
  for (size_t s = 0; s < edges.size(); ++s) {
    if (edges[s].used) continue;
    Polygon loop;
    size_t cur = s;
    for (;;) {
      Edge& e = edges[cur];
      e.used = true;
      loop.push_back({(float)e.fx, (float)e.fy});
      if (e.tx == edges[s].fx && e.ty == edges[s].fy) break;
      int64_t dx = e.tx - e.fx, dy = e.ty - e.fy;
      size_t next = edges.size();
      int bestRank = 3;
      for (size_t c : starts[cornerKey(e.tx, e.ty)]) {
        if (edges[c].used && c != s) continue;
        int64_t cx = edges[c].tx - edges[c].fx, cy = edges[c].ty - edges[c].fy;
        int rank = cx == -dy && cy == dx ? 0 : cx == dy && cy == -dx ? 2 : 1;
        if (rank < bestRank) bestRank = rank, next = c;
      }
      if (next == edges.size() || next == s) break;
      cur = next;
    }
    if (loop.size() < 3 || Polygon_SignedArea(loop) <= 0) continue;
    Polygon p = dropCollinear(loop);
    if (detail > 0 && p.size() >= 4) p = simplifyClosed(p, detail);
    if (p.size() >= 3 && Polygon_SignedArea(p) > 0) out.push_back(std::move(p));
  }
  return out;
}

std::vector<Polygon> Polygon_ConvexPieces(const Polygon& polygon) {
  Polygon pts = polygon;
  if (Polygon_SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
  pts = dropCollinear(pts);
  std::vector<Polygon> out;
  if (pts.size() < 3) return out;
  std::vector<size_t> list(pts.size());
  for (size_t i = 0; i < list.size(); ++i) list[i] = i;
  std::vector<std::vector<size_t>> pieces;
  while (list.size() > 3) {
    size_t n = list.size();
    bool clipped = false;
    for (size_t k = 0; k < n; ++k) {
      size_t prev = list[(k + n - 1) % n], i = list[k], next = list[(k + 1) % n];
      if (turn(pts[prev], pts[i], pts[next]) <= 1e-6f) continue;
      bool inside = false;
      for (size_t x : list) {
        if (x == prev || x == i || x == next) continue;
        if (turn(pts[prev], pts[i], pts[x]) >= 0 && turn(pts[i], pts[next], pts[x]) >= 0 &&
            turn(pts[next], pts[prev], pts[x]) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      pieces.push_back({prev, i, next});
      list.erase(list.begin() + (long)k);
      clipped = true;
      break;
    }
    if (!clipped) list.erase(list.begin());
  }
  if (list.size() == 3 && turn(pts[list[0]], pts[list[1]], pts[list[2]]) > 1e-6f) pieces.push_back(list);
  mergeConvex(pts, pieces);
  for (const std::vector<size_t>& piece : pieces) {
    Polygon p;
    for (size_t i : piece) p.push_back(pts[i]);
    p = dropCollinear(p);
    if (p.size() >= 3 && p.size() <= 8 && Polygon_SignedArea(p) >= kMinPieceArea) out.push_back(std::move(p));
  }
  return out;
}

std::vector<Polygon> Image_CollisionPolygons(std::span<const uint8_t> rgba, int64_t width, int64_t height,
                                             int threshold, float detail) {
  std::vector<Polygon> out;
  for (const Polygon& outline : Image_TraceOutlines(rgba, width, height, threshold, detail))
    for (Polygon piece : Polygon_ConvexPieces(outline)) {
      for (Vec2& v : piece) v.x -= (float)width / 2, v.y -= (float)height / 2;
      out.push_back(std::move(piece));
    }
  return out;
}

}  // namespace ambervane
