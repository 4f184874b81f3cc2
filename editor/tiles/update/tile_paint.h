// Tile painting: which TileMap node and layer the Tiles tab paints, its
// tileset, the tile under a cell, and the messages that paint, pick and
// choose. Painting never writes the Aseprite file: the first edit of a layer
// copies its tiles into the node's painted layers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"
#include "editor/project/aseprite_file_cache.h"

namespace ambervane_editor {

// The node being painted: the primary node of the current scene, a TileMap
// with a readable file, while the bottom panel shows the Tiles tab.
struct TilePaintTarget {
  int64_t node = -1;
  const NodeDef* def = nullptr;
  AsepriteRef file;  // kept alive while the target is
  explicit operator bool() const { return def && file; }
};
TilePaintTarget TilePaint_Node(const State& s);

// The file's tilemap layers in file order, then the painted layers the file
// lacks, in painted order.
std::vector<std::string> TilePaint_Layers(const NodeDef& node, const ambervane::Aseprite& file);
// The chosen layer when it is one of those, else the first, else "".
std::string TilePaint_Layer(const State& s, const NodeDef& node, const ambervane::Aseprite& file);

struct TilesetChoice {
  int64_t index = -1;
  const ambervane::AsepriteTileset* tileset = nullptr;
};
// The layer's tileset: the file layer's, else its painted copy's.
TilesetChoice TilePaint_Tileset(const NodeDef& node, const ambervane::Aseprite& file, std::string_view layer);
// The grid's top-left corner in the node's space.
Vec2 TilePaint_Origin(const NodeDef& node, const ambervane::Aseprite& file, std::string_view layer);
// The word at a cell (0 outside the grid): from the painted copy, else
// from the file layer's cel in the node's frame.
uint32_t TilePaint_TileAt(const NodeDef& node, const ambervane::Aseprite& file, std::string_view layer, int64_t column,
                          int64_t row);
// The world corners of the rectangle covering both cells; false without a
// tileset.
bool TilePaint_CellsRect(const State& s, const TilePaintTarget& t, std::string_view layer, const int64_t a[2],
                         const int64_t b[2], Vec2* p1, Vec2* p2);

// The painted copy of a layer, or null.
const ambervane::TileLayerData* TilePaint_Painted(const NodeDef& node, std::string_view layer);
// The file's first layer of that name, or -1.
int64_t TilePaint_FileLayer(const ambervane::Aseprite& file, std::string_view layer);
// The node's frame clamped to the file's frames.
int64_t TilePaint_Frame(const NodeDef& node, const ambervane::Aseprite& file);
// The cel of layer `layer` in frame `frame`, or null.
const ambervane::AsepriteCel* TilePaint_Cel(const ambervane::Aseprite& file, int64_t frame, int64_t layer);

// The brush after a Flip X (0), Flip Y (1) or turn (any other value).
uint32_t TilePaint_Turned(uint32_t brush, int64_t how);

}  // namespace ambervane_editor
