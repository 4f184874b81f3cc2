// Terrain: tile masks from tile properties, the best tile for a wanted mask
// and painting into a grid with the neighbours picked again.
#include "engine/importers/terrain.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

namespace ambervane {

namespace {

// Offsets of the eight directions, in bit order.
constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Rows grow downwards, so north is -1. Index k belongs to bit 1 << k and must keep the order of
// the names in directionBit: k = 2 is (1, 0), east, bit 4.
constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
  while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
  return s;
}

// Ignores case; an unknown or empty name gives 0, so a stray comma adds nothing to a mask.
int directionBit(std::string_view name) {
  static const char* const names[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  std::string upper(name);
  for (char& c : upper) c = (char)std::toupper((unsigned char)c);
  for (int i = 0; i < 8; ++i)
    if (upper == names[i]) return 1 << i;
  return 0;
}

const AsepriteUserData* tileData(const AsepriteTileset& ts, int64_t id) {
  if (id <= 0 || (size_t)id >= ts.tileUserData.size()) return nullptr;
  return &ts.tileUserData[(size_t)id];
}

// Bits outside kTileIdMask are dropped, so a raw grid cell works as well as a plain id. Empty
// means no terrain.
std::string_view terrainOf(const AsepriteTileset& ts, uint32_t word) {
  const AsepriteUserData* u = tileData(ts, word & kTileIdMask);
  const AsepriteValue* v = u ? u->property("terrain") : nullptr;
  return v && v->isText() ? std::string_view(v->s) : std::string_view();
}

}  // namespace

// A corner stays only when both edges beside it are set: N+NE (3) becomes N (1), while N+NE+E (7)
// is kept. Edges are never changed, so the order of the calls doesn't matter.
int Terrain_NormalizeMask(int mask) {
  auto keep = [&](int corner, int a, int b) {
    if ((mask & corner) && !((mask & a) && (mask & b))) mask &= ~corner;
  };
  keep(kTerrainNE, kTerrainN, kTerrainE);
  keep(kTerrainSE, kTerrainE, kTerrainS);
  keep(kTerrainSW, kTerrainS, kTerrainW);
  keep(kTerrainNW, kTerrainW, kTerrainN);
  return mask;
}

std::vector<std::string_view> Tileset_Terrains(const AsepriteTileset& ts) {
  std::vector<std::string_view> out;
  for (int64_t id = 1; id < ts.count; ++id) {
    std::string_view t = terrainOf(ts, (uint32_t)id);
    if (!t.empty() && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  }
  return out;
}

// Returns -1 for no usable mask, which differs from 0, a mask with no directions. The text "N, e"
// gives 1 | 4 = 5.
int terrainMask(const AsepriteTileset& ts, int64_t id) {
  const AsepriteUserData* u = tileData(ts, id);
  const AsepriteValue* v = u && u->hasProperties ? u->property("mask") : nullptr;
  if (!v) return -1;
  switch (v->kind) {
    case AsepriteValue::Kind::String: {
      int mask = 0;
      std::string_view s = v->s;
      for (size_t start = 0; start <= s.size();) {
        size_t comma = s.find(',', start);
        if (comma == std::string_view::npos) comma = s.size();
        mask |= directionBit(trim(s.substr(start, comma - start)));
        start = comma + 1;
      }
      return mask;
    }
    // Only the low byte counts: 256 becomes 0 and -1 becomes 255.
    case AsepriteValue::Kind::Int: return (int)(v->i & 0xFF);
    case AsepriteValue::Kind::Float: {
      // Truncated towards zero, saturating: a huge or NaN value is no crash.
      double f = std::isnan(v->f) ? 0 : std::trunc(std::clamp(v->f, -9.0e18, 9.0e18));
      return (int)((int64_t)f & 0xFF);
    }
    default: return -1;
  }
}

int64_t Terrain_TileFor(const AsepriteTileset& ts, std::string_view terrain, int mask) {
  // 0x55 is the four edges, 0xAA the corners. Corners are compared only if some tile of this
  // terrain names one; otherwise a wanted 0xFF is reduced to 0x55 and an edge-only tile can match
  // exactly.
  int care = 0x55;
  for (int64_t id = 1; id < ts.count; ++id) {
    if (terrainOf(ts, (uint32_t)id) != terrain) continue;
    int m = terrainMask(ts, id);
    // The m > 0 test keeps -1 out, whose set bits would look like corners.
    if (m > 0 && (m & 0xAA)) {
      care = 0xFF;
      break;
    }
  }
  int wanted = Terrain_NormalizeMask(mask) & care;
  int64_t best = 0;
  int bestScore = -1;
  for (int64_t id = 1; id < ts.count; ++id) {
    if (terrainOf(ts, (uint32_t)id) != terrain) continue;
    int m = terrainMask(ts, id);
    int score = 0;
    if (m >= 0) {
      int have = Terrain_NormalizeMask(m) & care;
      if (have == wanted) return id;
      // Directions where both agree, among those cared about.
      score = std::popcount((unsigned)(~(have ^ wanted) & care));
    }
    // Strictly greater, so the lowest id wins a tie. A tile without a mask scores 0 and still
    // beats the initial -1; the result is 0 only when no tile has the terrain.
    if (score > bestScore) best = id, bestScore = score;
  }
  return best;
}

void TileGrid_PaintTerrain(const AsepriteTileset& ts, std::span<uint32_t> tiles, int64_t columns, int64_t rows,
                           int64_t column, int64_t row, std::string_view terrain) {
  if (column < 0 || row < 0 || column >= columns || row >= rows) return;
  if ((int64_t)tiles.size() < columns * rows) return;
  uint32_t& cell = tiles[(size_t)(row * columns + column)];
  if (terrain.empty()) {
    cell = 0;
  } else {
    // Written before the loop so that the neighbours already see the new terrain; the loop then
    // picks this cell again with its real mask.
    int64_t t = Terrain_TileFor(ts, terrain, 0xFF);
    cell = (uint32_t)(t ? t : 1);
  }
  // Repicking in place is order-independent: a cell's tile is swapped for one of the same terrain,
  // so later masks come out the same.
  for (int64_t r = row - 1; r <= row + 1; ++r) {
    for (int64_t c = column - 1; c <= column + 1; ++c) {
      if (r < 0 || c < 0 || r >= rows || c >= columns) continue;
      std::string_view T = terrainOf(ts, tiles[(size_t)(r * columns + c)]);
      if (T.empty()) continue;
      int mask = 0;
      for (int k = 0; k < 8; ++k) {
        int64_t nc = c + kDx[k], nr = r + kDy[k];
        bool outside = nc < 0 || nr < 0 || nc >= columns || nr >= rows;
        // Cells beyond the grid count as the same terrain, so it runs on past the border without
        // an edge.
        if (outside || terrainOf(ts, tiles[(size_t)(nr * columns + nc)]) == T) mask |= 1 << k;
      }
      int64_t t = Terrain_TileFor(ts, T, mask);
      if (t != 0) tiles[(size_t)(r * columns + c)] = (uint32_t)t;
    }
  }
}

}  // namespace ambervane
