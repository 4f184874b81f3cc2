// Terrain painting on grids of tile words: each terrain tile of an Aseprite
// tileset names its terrain ("terrain") and the neighbour directions in which
// the same terrain goes on ("mask"); painting a terrain into a cell picks the
// best-fitting tile for it and its eight neighbours.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/formats/aseprite.h"

namespace ambervane {

// One bit per neighbour direction, clockwise from north.
enum TerrainDirection : int {
  kTerrainN = 0x01,
  kTerrainNE = 0x02,
  kTerrainE = 0x04,
  kTerrainSE = 0x08,
  kTerrainS = 0x10,
  kTerrainSW = 0x20,
  kTerrainW = 0x40,
  kTerrainNW = 0x80,
};

// The corners kept only where both their sides are present.
int Terrain_NormalizeMask(int mask);
// The tileset's terrain names, distinct, in the order tiles 1.. name them.
std::vector<std::string_view> Tileset_Terrains(const AsepriteTileset& tileset);
// The tile's mask, or -1 when it has none.
int terrainMask(const AsepriteTileset& tileset, int64_t id);
// The tile of the terrain that best fits the mask; 0 when it has none.
int64_t Terrain_TileFor(const AsepriteTileset& tileset, std::string_view terrain, int mask);
// Paints the terrain into cell (column, row) of a row-major grid and picks
// the tiles of the 3 x 3 block around it again; an empty terrain erases.
void TileGrid_PaintTerrain(const AsepriteTileset& tileset, std::span<uint32_t> tiles, int64_t columns, int64_t rows,
                           int64_t column, int64_t row, std::string_view terrain);

}  // namespace ambervane
