// Painted tile grids: growing a grid to hold a cell (left and up too),
// flood fill, and the bound every painted grid stays within.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/records/scene_records.h"

namespace ambervane_editor {

// A painted grid has at most this many cells per side (16 Mi cells, 64 MiB
// of tile words): a pointer far outside the view never grows it further.
inline constexpr int64_t kTileGridMaxSide = 4096;

// Grows the grid so that the cell (column, row) is inside it, shifting the
// cells already placed when it grows left or up and moving the grid's
// origin by whole tiles so they keep their place. The cell's new position
// comes back through the pointers. False, and the grid unchanged, when the
// grown grid would be wider or taller than kTileGridMaxSide, or would hold
// more than `maxCells` cells (then *overCells is set when given).
bool TileGrid_GrowTo(ambervane::TileLayerData& grid, int64_t* column, int64_t* row, int64_t tileWidth,
                     int64_t tileHeight, int64_t maxCells = kTileGridMaxSide * kTileGridMaxSide,
                     bool* overCells = nullptr);

// Sets every cell 4-connected to (column, row) that holds the same word as
// it to `value`. Words compare whole: a flipped tile is another value. The
// cell must be inside the grid. `stack` is reused scratch space.
void TileGrid_FloodFill(ambervane::TileLayerData& grid, int64_t column, int64_t row, uint32_t value,
                        std::vector<uint32_t>& stack);

// Whether the grid's tile array holds exactly columns x rows words (a
// damaged scene can hold another count).
bool TileGrid_Sound(const ambervane::TileLayerData& grid);

}  // namespace ambervane_editor
