// Outline tracing: pixel edges between solid and clear pixels chained into
// loops (right turns first, so pixels meeting at a corner stay apart),
// holes dropped, straight runs and small steps simplified away, then ear
// clipping and merging into convex pieces of at most eight corners.
#include "engine/importers/collision_trace.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The edges that start at each corner, in the order they were added, found
// by the corner: an open table with linear probing. At most two boundary
// edges start at one corner (two solid pixels touching there diagonally).
class CornerEdges {
 public:
  explicit CornerEdges(const std::vector<Edge>& edges) {
    size_t cap = 16;
    while (cap < edges.size() * 2) cap <<= 1;
    slots_.resize(cap);
    mask_ = cap - 1;
    for (size_t i = 0; i < edges.size(); ++i) {
      Slot& s = find(cornerKey(edges[i].fx, edges[i].fy));
      if (s.count < kMost) s.edges[s.count++] = i;
    }
  }
  std::span<const size_t> at(int64_t x, int64_t y) {
    const Slot& s = find(cornerKey(x, y));
    return {s.edges, s.count};
  }

 private:
  static constexpr size_t kMost = 4;
  struct Slot {
    uint64_t key = ~uint64_t(0);
    size_t count = 0;
    size_t edges[kMost];
  };
  Slot& find(uint64_t key) {
    size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 17) & mask_;
    while (slots_[i].key != key && slots_[i].key != ~uint64_t(0)) i = (i + 1) & mask_;
    slots_[i].key = key;
    return slots_[i];
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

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

// Joins pieces while possible: the first pair of pieces (in list order) that
// shares an edge, reversed, and whose join at the first such edge of the
// earlier piece passes convexEnough, again and again until none does. The
// pieces keep their places (a join keeps the earlier piece's and removes the
// later one), and a map from each directed edge to the pieces holding it
// finds a piece's neighbours without trying every pair. After a join only
// pairs with the joined piece can have changed: an earlier piece that now
// joins it comes first, else the search goes on from the joined piece,
// passing over the pieces no later piece could join and that haven't changed.
void mergeConvex(const Polygon& pts, std::vector<std::vector<size_t>>& pieces) {
  const size_t count = pieces.size();
  std::vector<bool> alive(count, true);
  // Set once every later piece failed to join it, cleared when it changes.
  std::vector<bool> settled(count, false);
  std::unordered_map<uint64_t, std::vector<uint32_t>> holders;
  holders.reserve(count * 4);
  auto key = [](size_t p, size_t q) { return (uint64_t(p) << 32) | uint64_t(q); };
  auto edges = [&](uint32_t id, bool add) {
    const std::vector<size_t>& a = pieces[id];
    for (size_t k = 0; k < a.size(); ++k) {
      std::vector<uint32_t>& v = holders[key(a[k], a[(k + 1) % a.size()])];
      if (add) {
        v.push_back(id);
      } else if (auto it = std::find(v.begin(), v.end(), id); it != v.end()) {
        v.erase(it);
      }
    }
  };
  for (uint32_t id = 0; id < count; ++id) edges(id, true);
  // The pieces holding one of the piece's edges reversed, in list order.
  auto neighbours = [&](uint32_t id) {
    std::vector<uint32_t> out;
    const std::vector<size_t>& a = pieces[id];
    for (size_t k = 0; k < a.size(); ++k)
      if (auto it = holders.find(key(a[(k + 1) % a.size()], a[k])); it != holders.end())
        for (uint32_t j : it->second)
          if (j != id && alive[j]) out.push_back(j);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  // Piece j joined into piece i (i before j) at the first edge of i that j
  // holds reversed, when the joined piece passes the test.
  auto join = [&](uint32_t i, uint32_t j) {
    const std::vector<size_t>& a = pieces[i];
    const std::vector<size_t>& b = pieces[j];
    size_t ea = a.size(), eb = 0;
    for (size_t k = 0; k < a.size() && ea == a.size(); ++k) {
      size_t p = a[k], q = a[(k + 1) % a.size()];
      for (size_t m = 0; m < b.size(); ++m)
        if (b[m] == q && b[(m + 1) % b.size()] == p) {
          ea = k, eb = m;
          break;
        }
    }
    if (ea == a.size()) return false;
    // Piece i from b round to a, then piece j after a up to before b.
    std::vector<size_t> joined;
    for (size_t k = 0; k < a.size(); ++k) joined.push_back(a[(ea + 1 + k) % a.size()]);
    for (size_t k = 2; k < b.size(); ++k) joined.push_back(b[(eb + k) % b.size()]);
    if (!convexEnough(pts, joined)) return false;
    edges(i, false);
    edges(j, false);
    pieces[i] = std::move(joined);
    pieces[j].clear();
    alive[j] = false;
    settled[i] = false;
    edges(i, true);
    return true;
  };
  uint32_t from = 0;
  for (;;) {
    int64_t changed = -1;
    for (uint32_t i = from; i < count && changed < 0; ++i) {
      if (!alive[i] || settled[i]) continue;
      for (uint32_t j : neighbours(i))
        if (j > i && join(i, j)) {
          changed = i;
          break;
        }
      if (changed < 0) settled[i] = true;
    }
    if (changed < 0) break;
    for (bool again = true; again;) {
      again = false;
      for (uint32_t e : neighbours(uint32_t(changed))) {
        if (e >= uint32_t(changed)) break;
        if (join(e, uint32_t(changed))) {
          changed = e;
          again = true;
          break;
        }
      }
    }
    from = uint32_t(changed);
  }
  std::vector<std::vector<size_t>> kept;
  for (uint32_t id = 0; id < count; ++id)
    if (alive[id]) kept.push_back(std::move(pieces[id]));
  pieces = std::move(kept);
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
  // The solid pixels as bits, 64 a word, each row padded to whole words:
  // a word at a time shows which pixels have a side on the outline, so the
  // inside of a shape costs no per-pixel tests.
  const size_t words = size_t((width + 63) / 64);
  std::vector<uint64_t> bits(words * size_t(height));
  const uint8_t alphaMin = uint8_t(threshold);
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = rgba.data() + size_t(y * width) * 4 + 3;
    uint64_t* out = &bits[size_t(y) * words];
    for (size_t w = 0; w < words; ++w) {
      int64_t from = int64_t(w) * 64, n = std::min<int64_t>(64, width - from);
      uint64_t v = 0;
      int64_t i = 0;
#ifdef __SSE2__
      // Sixteen pixels at a time: their alpha bytes packed side by side and
      // compared at once.
      const __m128i least = _mm_set1_epi8(char(alphaMin));
      for (; i + 16 <= n; i += 16) {
        const __m128i* px = reinterpret_cast<const __m128i*>(row - 3 + (from + i) * 4);
        __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(px), 24), a1 = _mm_srli_epi32(_mm_loadu_si128(px + 1), 24);
        __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(px + 2), 24), a3 = _mm_srli_epi32(_mm_loadu_si128(px + 3), 24);
        __m128i alpha = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        __m128i solid = _mm_cmpeq_epi8(_mm_max_epu8(alpha, least), alpha);
        v |= uint64_t(uint32_t(_mm_movemask_epi8(solid))) << i;
      }
#endif
      for (; i < n; ++i) v |= uint64_t(row[(from + i) * 4] >= alphaMin) << i;
      out[w] = v;
    }
  }
  std::vector<Edge> edges;
  auto add = [&](int64_t fx, int64_t fy, int64_t tx, int64_t ty) { edges.push_back({fx, fy, tx, ty}); };
  for (int64_t y = 0; y < height; ++y) {
    const uint64_t* cur = &bits[size_t(y) * words];
    const uint64_t* up = y > 0 ? cur - words : nullptr;
    const uint64_t* down = y + 1 < height ? cur + words : nullptr;
    for (size_t w = 0; w < words; ++w) {
      const uint64_t c = cur[w];
      if (!c) continue;
      // A pixel's neighbour to the right is the next bit (or the next word's
      // first); to the left the previous bit (or the last word's last).
      const uint64_t rightN = (c >> 1) | (w + 1 < words ? cur[w + 1] << 63 : 0);
      const uint64_t leftN = (c << 1) | (w > 0 ? cur[w - 1] >> 63 : 0);
      const uint64_t top = c & ~(up ? up[w] : 0);
      const uint64_t bottom = c & ~(down ? down[w] : 0);
      const uint64_t right = c & ~rightN;
      const uint64_t left = c & ~leftN;
      for (uint64_t any = top | bottom | right | left; any; any &= any - 1) {
        const int i = __builtin_ctzll(any);
        const uint64_t bit = uint64_t(1) << i;
        const int64_t x = int64_t(w) * 64 + i;
        if (top & bit) add(x, y, x + 1, y);
        if (right & bit) add(x + 1, y, x + 1, y + 1);
        if (bottom & bit) add(x + 1, y + 1, x, y + 1);
        if (left & bit) add(x, y + 1, x, y);
      }
    }
  }
  CornerEdges starts(edges);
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
      for (size_t c : starts.at(e.tx, e.ty)) {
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
