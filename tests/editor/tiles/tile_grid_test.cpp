// Painted tile grids: growth in every direction keeps placed tiles in
// place, the size bound refuses far cells, flood fill stays 4-connected and
// compares whole words.
#include <gtest/gtest.h>

#include "editor/tiles/model/tile_grid.h"

using namespace ambervane_editor;
using ambervane::TileLayerData;

namespace {

// Takes the sizes and the tiles as given, without checking that they agree; the soundness test
// needs grids whose count is wrong. Tiles are stored row by row.
TileLayerData grid(int64_t columns, int64_t rows, std::vector<uint32_t> tiles, int64_t x = 0, int64_t y = 0) {
  TileLayerData g;
  g.layer = "L";
  g.columns = columns;
  g.rows = rows;
  g.x = x;
  g.y = y;
  g.tiles = std::move(tiles);
  return g;
}

}  // namespace

// TileGrid_GrowTo takes a cell that may lie outside the grid and rewrites the column and row to
// that cell's place in the grown grid. Growing left or up shifts the indices and moves the origin
// back by as many tiles, so what was placed stays where it was in the world.
TEST(TileGrid, GrowthKeepsTilesInPlace) {
  struct Case {
    const char* what;
    int64_t column, row;
    int64_t columns, rows, x, y, newColumn, newRow;
    uint32_t cornerAt;  // where the old top-left tile (7) lands, as row * columns + column
  };
  const Case cases[] = {
      {"inside: nothing changes", 1, 1, 4, 3, 32, 32, 1, 1, 0},
      {"left and up by one", -1, -1, 5, 4, 16, 16, 0, 0, 1 * 5 + 1},
      {"right and down", 6, 4, 7, 5, 32, 32, 6, 4, 0},
      {"far left only", -3, 0, 7, 3, -16, 32, 0, 0, 3},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> t(12, 0);
    t[0] = 7;
    TileLayerData g = grid(4, 3, t, 32, 32);
    int64_t col = c.column, row = c.row;
    // Tiles are 16 x 16. For cell (-3, 0) three columns are added in front: 4 + 3 = 7 columns, x
    // goes from 32 to 32 - 48 = -16, the cell becomes column 0, and the old corner tile moves to
    // index 3.
    ASSERT_TRUE(TileGrid_GrowTo(g, &col, &row, 16, 16)) << c.what;
    EXPECT_EQ(g.columns, c.columns) << c.what;
    EXPECT_EQ(g.rows, c.rows) << c.what;
    EXPECT_EQ(g.x, c.x) << c.what;
    EXPECT_EQ(g.y, c.y) << c.what;
    EXPECT_EQ(col, c.newColumn) << c.what;
    EXPECT_EQ(row, c.newRow) << c.what;
    // Asserted before the lookup below, which would read past the end if the tiles had not grown
    // with the sides.
    ASSERT_EQ(int64_t(g.tiles.size()), g.columns * g.rows) << c.what;
    EXPECT_EQ(g.tiles[c.cornerAt], 7u) << c.what;
  }
}

TEST(TileGrid, GrowthIsBounded) {
  struct Case {
    const char* what;
    int64_t column, row;
    bool grows;
  };
  const Case cases[] = {
      {"the last column the bound allows", kTileGridMaxSide - 1, 0, true},
      {"one past it", kTileGridMaxSide, 0, false},
      {"left past it from a wide grid", -(kTileGridMaxSide - 3), 0, false},
      {"a pointer a billion cells away", 1000000000, -1000000000, false},
      {"the most negative cell", INT64_MIN / 2, 0, false},
  };
  // The grid is 4 wide. Column kTileGridMaxSide - 1 needs exactly the largest width. Going left by
  // kTileGridMaxSide - 3 needs that many columns plus the 4 there, one more than allowed, so the
  // limit is on the resulting width and not on the cell's own number.
  for (const Case& c : cases) {
    TileLayerData g = grid(4, 1, {1, 2, 3, 4});
    TileLayerData before = g;
    int64_t col = c.column, row = c.row;
    EXPECT_EQ(TileGrid_GrowTo(g, &col, &row, 16, 16), c.grows) << c.what;
    if (!c.grows) { EXPECT_EQ(g, before) << c.what << ": a refused growth leaves the grid alone"; }
    EXPECT_LE(g.columns, kTileGridMaxSide) << c.what;
  }
}

// Grids are 3 x 3, row by row. In the first case the fill runs along the top row and down the
// right column to index 8; index 6 is also 0 but is cut off by the 1s at 3 and 7, so it keeps its
// 0.
TEST(TileGrid, FloodFillIsFourConnectedAndWordExact) {
  const uint32_t F = 0x80000001u;  // tile 1 flipped on X: not tile 1
  struct Case {
    const char* what;
    std::vector<uint32_t> in;
    int64_t column, row;
    uint32_t value;
    std::vector<uint32_t> out;
  };
  const Case cases[] = {
      {"fills the empty region", {0, 0, 0, 1, 1, 0, 0, 1, 0}, 0, 0, 5, {5, 5, 5, 1, 1, 5, 0, 1, 5}},
      {"no diagonal passage", {0, 1, 0, 1, 0, 1, 0, 1, 0}, 0, 0, 5, {5, 1, 0, 1, 0, 1, 0, 1, 0}},
      {"a flipped twin stops it", {1, 1, F, 1, F, 1, 1, 1, 1}, 0, 0, 2, {2, 2, F, 2, F, 2, 2, 2, 2}},
      {"same value: nothing", {3, 3, 3, 3, 3, 3, 3, 3, 3}, 1, 1, 3, {3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {"a U shape fills around", {0, 1, 0, 0, 1, 0, 0, 0, 0}, 0, 0, 4, {4, 1, 4, 4, 1, 4, 4, 4, 4}},
  };
  // One work stack serves all the cases, so a fill mustn't be misled by what the one before left
  // in it.
  std::vector<uint32_t> stack;
  for (const Case& c : cases) {
    TileLayerData g = grid(3, 3, c.in);
    TileGrid_FloodFill(g, c.column, c.row, c.value, stack);
    EXPECT_EQ(g.tiles, c.out) << c.what;
  }
}

// The number of tiles must equal columns times rows, with nothing at all allowed for 0 x 0. A
// negative side is refused even with no tiles.
TEST(TileGrid, SoundGridsHoldExactlyTheirCells) {
  EXPECT_TRUE(TileGrid_Sound(grid(0, 0, {})));
  EXPECT_TRUE(TileGrid_Sound(grid(2, 1, {1, 2})));
  EXPECT_FALSE(TileGrid_Sound(grid(2, 2, {1, 2})));
  EXPECT_FALSE(TileGrid_Sound(grid(-1, 2, {})));
}
