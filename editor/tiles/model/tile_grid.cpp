// Painted tile grids: growth to a cell, flood fill, the size bound.
#include "editor/tiles/model/tile_grid.h"

#include <algorithm>
#include <cstring>

namespace ambervane_editor {

bool TileGrid_Sound(const ambervane::TileLayerData& g) {
  return g.columns >= 0 && g.rows >= 0 && g.columns <= kTileGridMaxSide && g.rows <= kTileGridMaxSide &&
         int64_t(g.tiles.size()) == g.columns * g.rows;
}

bool TileGrid_GrowTo(ambervane::TileLayerData& g, int64_t* column, int64_t* row, int64_t tileWidth, int64_t tileHeight,
                     int64_t maxCells, bool* overCells) {
  int64_t c = *column, r = *row;
  if (c >= 0 && c < g.columns && r >= 0 && r < g.rows) return true;
  // Cells are range-checked before any size arithmetic: a cell far outside
  // is refused here, never turned into a huge allocation.
  if (c <= -kTileGridMaxSide || r <= -kTileGridMaxSide || c >= kTileGridMaxSide || r >= kTileGridMaxSide) return false;
  int64_t left = std::min<int64_t>(c, 0), top = std::min<int64_t>(r, 0);
  int64_t columns = std::max(g.columns, c + 1) - left;
  int64_t rows = std::max(g.rows, r + 1) - top;
  if (columns > kTileGridMaxSide || rows > kTileGridMaxSide) return false;
  if (columns * rows > maxCells) {
    if (overCells) *overCells = true;
    return false;
  }
  std::vector<uint32_t> tiles(size_t(columns * rows), 0u);
  if (g.columns > 0) {
    for (int64_t y = 0; y < g.rows; ++y)
      std::memcpy(&tiles[size_t((y - top) * columns - left)], &g.tiles[size_t(y * g.columns)],
                  size_t(g.columns) * sizeof(uint32_t));
  }
  g.tiles = std::move(tiles);
  g.columns = columns;
  g.rows = rows;
  g.x += tileWidth * left;
  g.y += tileHeight * top;
  *column = c - left;
  *row = r - top;
  return true;
}

void TileGrid_FloodFill(ambervane::TileLayerData& g, int64_t column, int64_t row, uint32_t value,
                        std::vector<uint32_t>& stack) {
  if (column < 0 || row < 0 || column >= g.columns || row >= g.rows) return;
  const int64_t W = g.columns, H = g.rows;
  uint32_t* t = g.tiles.data();
  const uint32_t start = t[row * W + column];
  if (start == value) return;
  // Scanline fill: each popped seed fills its whole run, then seeds the
  // runs above and below once per run instead of once per cell. Cells are
  // stored as one index (grids are at most 4096 x 4096).
  stack.clear();
  stack.push_back(uint32_t(row * W + column));
  while (!stack.empty()) {
    uint32_t at = stack.back();
    stack.pop_back();
    int64_t y = at / W, x = at % W;
    if (t[at] != start) continue;
    int64_t x0 = x, x1 = x;
    uint32_t* line = t + y * W;
    while (x0 > 0 && line[x0 - 1] == start) --x0;
    while (x1 + 1 < W && line[x1 + 1] == start) ++x1;
    for (int64_t i = x0; i <= x1; ++i) line[i] = value;
    for (int dy = -1; dy <= 1; dy += 2) {
      int64_t ny = y + dy;
      if (ny < 0 || ny >= H) continue;
      const uint32_t* near = t + ny * W;
      bool inRun = false;
      for (int64_t i = x0; i <= x1; ++i) {
        bool match = near[i] == start;
        if (match && !inRun) stack.push_back(uint32_t(ny * W + i));
        inRun = match;
      }
    }
  }
}

}  // namespace ambervane_editor
