// Terrain: tile masks read from properties, normalising, the best tile for
// a neighbourhood, and painting into grids with the neighbours picked again.
#include "engine/importers/terrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ambervane;

namespace {

// This and the two helpers below set the kind together with the one field that kind uses, as a
// property read from a file would have them.
AsepriteValue text(std::string s) {
  AsepriteValue v;
  v.kind = AsepriteValue::Kind::String;
  v.s = std::move(s);
  return v;
}
AsepriteValue integer(int64_t i) {
  AsepriteValue v;
  v.kind = AsepriteValue::Kind::Int;
  v.i = i;
  return v;
}
AsepriteValue real(double f) {
  AsepriteValue v;
  v.kind = AsepriteValue::Kind::Float;
  v.f = f;
  return v;
}

struct Tile {
  std::string terrain;  // empty: no terrain property
  AsepriteValue mask;   // kind None: no mask property
};

// Tile 0 is the empty tile; the given tiles are 1, 2, ...
AsepriteTileset tileset(const std::vector<Tile>& tiles) {
  AsepriteTileset t;
  // The count includes the empty tile 0, so tile ids index the user data directly.
  t.count = (int64_t)tiles.size() + 1;
  t.tileUserData.resize(tiles.size() + 1);
  for (size_t i = 0; i < tiles.size(); ++i) {
    AsepriteUserData& u = t.tileUserData[i + 1];
    // Set even when no property follows: such a tile has an empty property list, not a missing
    // one.
    u.hasProperties = true;
    if (!tiles[i].terrain.empty()) u.properties.push_back({"terrain", text(tiles[i].terrain)});
    if (tiles[i].mask.kind != AsepriteValue::Kind::None) u.properties.push_back({"mask", tiles[i].mask});
  }
  return t;
}

constexpr int N = kTerrainN, NE = kTerrainNE, E = kTerrainE, SE = kTerrainSE, S = kTerrainS, SW = kTerrainSW,
              W = kTerrainW, NW = kTerrainNW;

// A grass set drawn with edge tiles only (no corner bits): one tile per
// edge combination that matters here.
AsepriteTileset edgeGrass() {
  // The gaps matter: no tile has the mask N or E | S, so those neighbourhoods have to fall back on
  // the closest tile.
  return tileset({{"grass", integer(0)},              // 1: alone
                  {"grass", integer(N | E | S | W)},  // 2: inside
                  {"grass", integer(E)},              // 3
                  {"grass", integer(W)},              // 4
                  {"grass", integer(E | W)},          // 5
                  {"grass", integer(S)},              // 6
                  {"water", integer(0)}});            // 7
}

}  // namespace

TEST(Terrain, MasksAndNormalising) {
  AsepriteTileset t = tileset({{"grass", text(" n , e,ne ")},
                               {"grass", text("NE")},
                               {"grass", integer(255)},
                               {"grass", real(3.9)},
                               {"grass", text("up, down")},
                               {"grass", {}},
                               {"grass", real(1e300)}});
  struct Case {
    const char* what;
    int64_t id;
    // Normalising keeps a corner bit only when both sides next to it are set: N | NE becomes N,
    // while N | E | NE stays. A mask of -1 means the tile has none.
    int mask, normal;
  } cases[] = {
      {"names in lower case with spaces", 1, N | E | NE, N | E | NE},
      {"NE alone normalises to 0", 2, NE, 0},
      {"the number 255 is all eight", 3, 0xFF, 0xFF},
      {"the float 3.9 is 3: N and NE", 4, N | NE, N},
      {"unknown names give 0", 5, 0, 0},
      {"no mask", 6, -1, -1},
      {"a float past any integer saturates", 7, 0, 0},
      {"id 0", 0, -1, -1},
      {"id past the user data", 9, -1, -1},
  };
  for (const Case& c : cases) {
    int m = terrainMask(t, c.id);
    EXPECT_EQ(m, c.mask) << c.what;
    // The -1 of a tile without a mask is not a set of bits and must not be normalised.
    if (m >= 0) { EXPECT_EQ(Terrain_NormalizeMask(m), c.normal) << c.what; }
  }
  // Each terrain is listed once, in the order of its first tile. The result holds string views, so
  // the tileset should outlive it; this temporary lives until the comparison is done.
  EXPECT_EQ(Tileset_Terrains(tileset({{"grass", {}}, {"", {}}, {"water", {}}, {"grass", {}}})),
            (std::vector<std::string_view>{"grass", "water"}));
}

TEST(Terrain, TileForANeighbourhood) {
  AsepriteTileset g = edgeGrass();
  // Tiles 3 and 4 are equal on purpose of the tie case. For N | E | S | W | NE, tile 1 differs in
  // one direction and tile 2 in three, so tile 1 is picked.
  AsepriteTileset withCorners = tileset({{"sand", integer(N | E | S | W)},
                                         {"sand", integer(N | E | S | W | NE | SE | SW | NW)},
                                         {"sand", integer(N | E)},
                                         {"sand", integer(N | E)}});
  struct Case {
    const char* what;
    const AsepriteTileset* ts;
    const char* terrain;
    // The best tile agrees in the most directions, set or clear. With the edge set, E | S agrees
    // with tile 3 in N, E and W and with tile 6 in N, S and W; at three each the lower id, 3,
    // wins. N alone agrees with tile 1 in three sides and gets it.
    int mask;
    // 0 stands for no tile; a terrain with a single tile gets that one however badly it fits, as
    // water does with 0xFF.
    int64_t tile;
  } cases[] = {
      {"edges only: diagonals are ignored", &g, "grass", N | E | S | W | NE | SW, 2},
      {"an exact fit", &g, "grass", E | W, 5},
      {"no exact fit: the most directions agreeing", &g, "grass", E | S, 3},
      {"the tile agreeing in most directions", &g, "grass", N, 1},
      {"another terrain of the set", &g, "water", 0xFF, 7},
      {"a terrain no tile names", &g, "lava", 0, 0},
      {"corner bits count when the terrain has them", &withCorners, "sand", 0xFF, 2},
      {"a corner without its sides is dropped", &withCorners, "sand", N | E | S | W | NE, 1},
      {"two equal best tiles: the lower id", &withCorners, "sand", N | E | NE, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Terrain_TileFor(*c.ts, c.terrain, c.mask), c.tile) << c.what;
}

// Grids of three rows paint their middle row: the grid's border counts as
// the same terrain, so the rows above and below are what closes the tiles.
TEST(Terrain, PaintingIntoGrids) {
  AsepriteTileset g = edgeGrass();
  // Tile 1 has no terrain here, so the "lava" case shows that the fallback is tile 1 itself and
  // not a tile of some other terrain.
  AsepriteTileset plainFirst = tileset({{"", {}}, {"grass", integer(0)}});
  // Puts up to three cells into the middle row, indices 3 to 5, of an otherwise empty 3 x 3 grid.
  auto row = [](std::vector<uint32_t> middle) {
    std::vector<uint32_t> grid(9, 0);
    std::copy(middle.begin(), middle.end(), grid.begin() + 3);
    return grid;
  };
  struct Case {
    const char* what;
    const AsepriteTileset* ts;
    int64_t columns, rows;
    std::vector<uint32_t> before;
    int64_t column, row;
    const char* terrain;
    // Painting column 2 of {0, 1, 0}: that cell has grass to the west and the border to the east,
    // so E | W gives tile 5; its neighbour has grass only to the east and becomes tile 3. Only
    // cells next to the painted one are picked again, so erasing column 2 of {5, 5, 5} leaves
    // column 0 as it was.
    std::vector<uint32_t> after;
  } cases[] = {
      {"one cell in the middle of an empty grid fits mask 0", &g, 3, 3, row({0, 0, 0}), 1, 1, "grass", row({0, 1, 0})},
      {"a 1 x 1 grid: every neighbour is outside, all eight", &g, 1, 1, {0}, 0, 0, "grass", {2}},
      {"a neighbour to the west: the two close towards each other", &g, 3, 3, row({0, 1, 0}), 2, 1, "grass",
       row({0, 3, 5})},
      {"painting between two makes one row", &g, 3, 3, row({1, 0, 1}), 1, 1, "grass", row({5, 5, 5})},
      {"erasing closes the neighbour's edge", &g, 3, 3, row({5, 5, 5}), 2, 1, "", row({5, 4, 0})},
      {"a cell outside the grid changes nothing", &g, 3, 3, row({0, 0, 0}), 3, 1, "grass", row({0, 0, 0})},
      {"a terrain no tile names paints tile 1", &plainFirst, 3, 3, row({0, 0, 0}), 0, 1, "lava", row({1, 0, 0})},
      {"flips of re-picked cells are dropped", &g, 2, 1, {1 | 0x80000000u, 0}, 1, 0, "grass", {2, 2}},
  };
  for (const Case& c : cases) {
    // Painting changes the grid in place, so each case works on a copy.
    std::vector<uint32_t> grid = c.before;
    TileGrid_PaintTerrain(*c.ts, grid, c.columns, c.rows, c.column, c.row, c.terrain);
    EXPECT_EQ(grid, c.after) << c.what;
  }
}
