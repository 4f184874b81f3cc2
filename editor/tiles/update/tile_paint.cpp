// Tile painting: the node and layer painted, the tile under a cell, and the
// tile messages (strokes from the viewport, choices from the Tiles tab).
#include "editor/tiles/update/tile_paint.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "editor/project/node_list.h"
#include "editor/project/scene_writer.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/tiles/model/tile_grid.h"
#include "engine/formats/scene_reader.h"
#include "engine/importers/terrain.h"

namespace ambervane_editor {

using ambervane::Aseprite;
using ambervane::AsepriteLayerType;
using ambervane::TileLayerData;

namespace {

// The node's world transform inverted, applied to a world point (the point
// itself for a degenerate transform).
Vec2 toLocal(const SceneDef& scene, int64_t node, Vec2 world) {
  std::vector<Transform2D> xf = Scene_WorldTransforms(scene);
  if (node < 0 || size_t(node) >= xf.size()) return world;
  const Transform2D& T = xf[size_t(node)];
  // The matrix has the columns (a, b) and (c, d), and its inverse is written out directly. For a
  // node at (100, 50) scaled by 2, the world point (120, 70) gives dx = dy = 20 and det = 4, so
  // the local point is (10, 10).
  float a = T.x.x, b = T.x.y, c = T.y.x, d = T.y.y;
  float det = a * d - c * b;
  if (std::fabs(det) < 1e-12f) return world;
  float dx = world.x - T.origin.x, dy = world.y - T.origin.y;
  return {(d * dx - c * dy) / det, (a * dy - b * dx) / det};
}

// The way back from toLocal: for the same node, (10, 10) becomes (120, 70) again. An index outside
// the scene returns the point as it came.
Vec2 toWorld(const SceneDef& scene, int64_t node, Vec2 local) {
  std::vector<Transform2D> xf = Scene_WorldTransforms(scene);
  if (node < 0 || size_t(node) >= xf.size()) return local;
  const Transform2D& T = xf[size_t(node)];
  return {T.x.x * local.x + T.y.x * local.y + T.origin.x, T.x.y * local.x + T.y.y * local.y + T.origin.y};
}

// A cell from a coordinate in tiles: NaN and values far outside any grid
// are clamped before the conversion, so the integer is always defined
// (growth then refuses them).
int64_t cellOf(float tiles) {
  // Four times the side limit is a cell that TileGrid_GrowTo refuses. It stays out of reach even
  // after applyTool shifts it by the distance a grid has grown.
  if (!std::isfinite(tiles)) return kTileGridMaxSide * 4;
  // Rounding down matters left of and above the origin: -0.5 belongs to cell -1, while a plain
  // cast would give cell 0.
  double f = std::floor(double(tiles));
  f = std::clamp(f, -double(kTileGridMaxSide) * 4, double(kTileGridMaxSide) * 4);
  return int64_t(f);
}

// A target's def is const, so edits look the node up again by its index in the current scene.
NodeDef* paintedNode(State& s, const TilePaintTarget& t) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || t.node < 0 || t.node >= int64_t(scene->nodes.size())) return nullptr;
  return &scene->nodes[size_t(t.node)];
}

// The pointer leads into the node's painted list and may go stale once a layer is added to it or
// removed.
TileLayerData* findPainted(NodeDef& node, std::string_view layer) {
  for (TileLayerData& d : node.tilemapMut().painted)
    if (d.layer == layer) return &d;
  return nullptr;
}

// The painted copy of the layer, made from the file's tiles on first use.
TileLayerData& ensurePainted(NodeDef& node, const Aseprite& file, std::string_view layer, int64_t tileset) {
  if (TileLayerData* d = findPainted(node, layer)) {
    // A damaged scene may hold a grid whose word count disagrees with its
    // size: it restarts empty at its place instead of being read past its end.
    if (!TileGrid_Sound(*d)) {
      d->columns = d->rows = 0;
      d->tiles.clear();
    }
    return *d;
  }
  TileLayerData d;
  d.layer = std::string(layer);
  // This index counts only for a layer the file doesn't have as a tilemap; otherwise the file's
  // own tileset replaces it below.
  d.tileset = std::max<int64_t>(tileset, 0);
  int64_t li = TilePaint_FileLayer(file, layer);
  if (li >= 0 && file.layers[size_t(li)].type == AsepriteLayerType::Tilemap) {
    d.tileset = file.layers[size_t(li)].tileset;
    const ambervane::AsepriteCel* cel = TilePaint_Cel(file, TilePaint_Frame(node, file), li);
    // Only the node's current frame is copied, and only if its word count matches its size, which
    // keeps the copy sound for TileGrid_Sound. Otherwise the layer starts as a 0 x 0 grid at (0,
    // 0) and gets its cells through growTo.
    if (cel && !cel->tiles.empty() && int64_t(cel->tiles.size()) == cel->width * cel->height &&
        cel->width <= kTileGridMaxSide && cel->height <= kTileGridMaxSide) {
      d.x = cel->x;
      d.y = cel->y;
      d.columns = cel->width;
      d.rows = cel->height;
      d.tiles.assign(cel->tiles.begin(), cel->tiles.end());
    }
  }
  // From here on the painted copy hides the file's cel: TilePaint_TileAt and TilePaint_Origin look
  // for it first.
  node.tilemapMut().painted.push_back(std::move(d));
  return node.tilemapMut().painted.back();
}

// Grows the grid to the cell; past the size bound, or past the painted
// cells a scene file holds (the save would be refused), it warns once per
// stroke and leaves the grid alone.
bool growTo(State& s, const NodeDef& node, TileLayerData& g, int64_t* c, int64_t* r,
            const ambervane::AsepriteTileset& ts) {
  // The cells the scene's other painted layers leave to this one.
  const SceneDef* scene = State_CurrentScene(s);
  // The totals include this grid, so its present size is taken off: with 1000 cells in all and a
  // 20 x 10 grid, the others hold 800. What remains is the limit for the whole grown grid, not for
  // the cells added. The grid must therefore belong to the current scene.
  const int64_t others =
      scene ? Scene_FileTotals(*scene)[ambervane::SceneFileBound::TileCells] - g.columns * g.rows : 0;
  const int64_t room = ambervane::kMaxSceneTileCells - others;
  bool overCells = false;
  if (TileGrid_GrowTo(g, c, r, ts.tileWidth, ts.tileHeight, room, &overCells)) return true;
  // The next Begin in brush clears the flag, so a drag along the limit doesn't repeat the warning
  // for each cell.
  if (!s.tiles.boundWarned) {
    s.tiles.boundWarned = true;
    logLine(s, LogLevel::Warning,
            overCells ? fmt::format("{} stops here: the painted layers of a scene hold at most {} tiles, and the "
                                    "layer {} was not grown to that cell",
                                    node.name, ambervane::kMaxSceneTileCells, g.layer)
                      : fmt::format("{} stops at {} x {} tiles: the layer {} was not grown to that cell", node.name,
                                    kTileGridMaxSide, kTileGridMaxSide, g.layer));
  }
  return false;
}

// strokeErase lets any tool erase for one stroke, while the Erase tool does so without it.
bool erasing(const State& s) { return s.tiles.strokeErase || s.tiles.tool == TilePaintTool::Erase; }

// Column and row are copies because growTo rewrites them: when a grid grows to the left or up, the
// same cell gets a new index.
void applyTool(State& s, const TilePaintTarget& t, std::string_view layer, int64_t column, int64_t row) {
  NodeDef* node = paintedNode(s, t);
  if (!node) return;
  const Aseprite& file = *t.file;
  TilesetChoice ts = TilePaint_Tileset(*node, file, layer);
  if (!ts.tileset) return;
  const bool erase = erasing(s);
  const uint32_t value = erase ? 0u : s.tiles.brush;
  switch (s.tiles.tool) {
    case TilePaintTool::Paint:
    case TilePaintTool::Erase: {
      // Erasing an empty cell stops before ensurePainted, so it neither makes a painted copy nor
      // grows the grid.
      if (erase && TilePaint_TileAt(*node, file, layer, column, row) == 0) return;
      TileLayerData& g = ensurePainted(*node, file, layer, ts.index);
      if (!growTo(s, *node, g, &column, &row, *ts.tileset)) return;
      // The index is worked out after growTo, which has changed column, row and g.columns to fit
      // the grown grid.
      g.tiles[size_t(row * g.columns + column)] = value;
      return;
    }
    case TilePaintTool::Rectangle: {
      TileLayerData& g = ensurePainted(*node, file, layer, ts.index);
      // Each growth left or up shifts the cells placed so far, and with them
      // the other corner of the box.
      const int64_t tw = std::max<int64_t>(ts.tileset->tileWidth, 1), th = std::max<int64_t>(ts.tileset->tileHeight, 1);
      // With 16-pixel tiles, a 10 x 10 grid, start (-2, 3) and end (4, -1): the first growth moves
      // the start to (0, 3) and g.x by -32, so the end becomes (6, -1). The second adds a row on
      // top, making the end (6, 0) and the start (0, 4). Columns 0 to 6 and rows 0 to 4 are
      // filled.
      int64_t sc = s.tiles.strokeStart[0], sr = s.tiles.strokeStart[1];
      int64_t oldX = g.x, oldY = g.y;
      if (!growTo(s, *node, g, &sc, &sr, *ts.tileset)) return;
      column += (oldX - g.x) / tw;
      row += (oldY - g.y) / th;
      oldX = g.x;
      oldY = g.y;
      if (!growTo(s, *node, g, &column, &row, *ts.tileset)) return;
      sc += (oldX - g.x) / tw;
      sr += (oldY - g.y) / th;
      // Both corners are included and may lie in either order. Both are inside the grid after the
      // two growths, so no run leaves its row.
      for (int64_t y = std::min(sr, row); y <= std::max(sr, row); ++y)
        std::fill_n(g.tiles.begin() + (y * g.columns + std::min(sc, column)), std::abs(sc - column) + 1, value);
      return;
    }
    case TilePaintTool::Fill: {
      TileLayerData& g = ensurePainted(*node, file, layer, ts.index);
      // The scratch space is kept between fills to reuse its memory, one per thread.
      static thread_local std::vector<uint32_t> stack;
      // Fill never grows the grid. A cell outside it changes no tiles, and neither does a layer
      // that is still 0 x 0.
      if (column >= 0 && row >= 0 && column < g.columns && row < g.rows)
        TileGrid_FloodFill(g, column, row, value, stack);
      return;
    }
    case TilePaintTool::Pick: {
      // The whole word is taken, flip bits included. An empty cell leaves the brush as it was, so
      // picking can't turn it into an eraser.
      uint32_t w = TilePaint_TileAt(*node, file, layer, column, row);
      if (w != 0) s.tiles.brush = w;
      return;
    }
    case TilePaintTool::Terrain: {
      std::vector<std::string_view> terrains = ambervane::Tileset_Terrains(*ts.tileset);
      std::string terrain;
      for (std::string_view n : terrains)
        if (n == s.tiles.terrain) terrain = std::string(n);
      // A chosen terrain that this tileset doesn't have gives way to the tileset's first one. The
      // choice in s.tiles stays, so it applies again on a tileset that has it.
      if (terrain.empty() && !terrains.empty()) terrain = std::string(terrains.front());
      if (!erase && terrain.empty()) return;
      TileLayerData& g = ensurePainted(*node, file, layer, ts.index);
      if (!growTo(s, *node, g, &column, &row, *ts.tileset)) return;
      // Erasing passes an empty name, which is why it needs no terrain in the tileset.
      ambervane::TileGrid_PaintTerrain(*ts.tileset, g.tiles, g.columns, g.rows, column, row,
                                       erase ? std::string_view() : std::string_view(terrain));
      return;
    }
  }
}

// Turns the pointer's world position into a cell of the active layer, then runs the stroke. The
// cell is worked out anew for each message, because growth may have moved the layer's origin since
// the last one.
void brush(State& s, const Tile_Brush& m) {
  TilePaintTarget t = TilePaint_Node(s);
  if (!t) {
    s.tiles.stroke = false;
    s.tiles.hoverValid = false;
    return;
  }
  std::string layer = TilePaint_Layer(s, *t.def, *t.file);
  TilesetChoice ts = TilePaint_Tileset(*t.def, *t.file, layer);
  // The tile sizes divide below, so a zero or negative one ends here with no valid hover cell.
  if (!ts.tileset || ts.tileset->tileWidth <= 0 || ts.tileset->tileHeight <= 0) {
    s.tiles.hover[0] = s.tiles.hover[1] = 0;
    s.tiles.hoverValid = false;
    return;
  }
  const SceneDef* scene = State_CurrentScene(s);
  Vec2 local = toLocal(*scene, t.node, m.world);
  Vec2 origin = TilePaint_Origin(*t.def, *t.file, layer);
  // With the origin at 8 and 16-pixel tiles, a local x of 40 gives column 2 and a local x of 0
  // gives column -1.
  int64_t column = cellOf((local.x - origin.x) / float(ts.tileset->tileWidth));
  int64_t row = cellOf((local.y - origin.y) / float(ts.tileset->tileHeight));
  s.tiles.hover[0] = column;
  s.tiles.hover[1] = row;
  s.tiles.hoverValid = true;
  const TilePaintTool tool = s.tiles.tool;
  switch (m.phase) {
    case TileBrushPhase::Begin:
      // The serial identifies the stroke in the undo key. TilePaint_Classify adds the same step
      // for Begin, so the two must change together.
      ++s.dragSerial;
      s.tiles.stroke = true;
      s.tiles.strokeErase = m.erase;
      s.tiles.boundWarned = false;
      // The start is a grid index, valid only while the grid doesn't shift. A rectangle paints
      // nothing before End, so its start still fits when applyTool reads it.
      s.tiles.strokeStart[0] = column;
      s.tiles.strokeStart[1] = row;
      if (tool != TilePaintTool::Rectangle) applyTool(s, t, layer, column, row);
      break;
    case TileBrushPhase::Move:
      // A rectangle waits for End, and a fill runs once, at Begin. The other tools act at each
      // Move, but only within a stroke that has begun.
      if (s.tiles.stroke && tool != TilePaintTool::Rectangle && tool != TilePaintTool::Fill)
        applyTool(s, t, layer, column, row);
      break;
    case TileBrushPhase::End:
      if (!s.tiles.stroke) break;
      // strokeErase is left as it is, because the rectangle applied next still asks erasing().
      s.tiles.stroke = false;
      if (tool == TilePaintTool::Rectangle) applyTool(s, t, layer, column, row);
      break;
    case TileBrushPhase::Hover: break;
  }
}

void layerAdded(State& s) {
  TilePaintTarget t = TilePaint_Node(s);
  NodeDef* node = t ? paintedNode(s, t) : nullptr;
  if (!node) return;
  std::vector<std::string> names = TilePaint_Layers(*node, *t.file);
  std::string name;
  // Starts one above the number of layers and counts up to a free name: with "Ground" and "Layer
  // 3", the number 3 is taken and the new layer is "Layer 4".
  for (size_t k = names.size() + 1;; ++k) {
    name = fmt::format("Layer {}", k);
    if (std::find(names.begin(), names.end(), name) == names.end()) break;
  }
  int64_t count = int64_t(t.file->tilesets.size());
  // The chosen tileset may come from a file with more of them, so it is clamped to this one's.
  int64_t tileset = count > 0 ? std::clamp<int64_t>(s.tiles.tileset, 0, count - 1) : 0;
  ensurePainted(*node, *t.file, name, tileset);
  s.tiles.layer = name;
}

void layerReverted(State& s) {
  TilePaintTarget t = TilePaint_Node(s);
  NodeDef* node = t ? paintedNode(s, t) : nullptr;
  if (!node) return;
  std::string layer = TilePaint_Layer(s, *node, *t.file);
  int64_t li = TilePaint_FileLayer(*t.file, layer);
  // Only a tilemap layer of the file has tiles to go back to. A layer that exists only as painted
  // stays, since removing its grid would delete it.
  if (li < 0 || t.file->layers[size_t(li)].type != AsepriteLayerType::Tilemap) return;
  auto& p = node->tilemapMut().painted;
  p.erase(std::remove_if(p.begin(), p.end(), [&](const TileLayerData& d) { return d.layer == layer; }), p.end());
}

}  // namespace

// The result is a filled target only while the Tiles tab is open and the primary node is a TileMap
// whose file can be read. Its def points into the scene's node list, so a target is for immediate
// use: adding or removing nodes can make it stale.
TilePaintTarget TilePaint_Node(const State& s) {
  TilePaintTarget t;
  if (!s.layout.bottomPanelOpen || s.layout.bottomTab != BottomTab::Tiles) return t;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return t;
  const NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  if (n.kind != ambervane::SceneNodeKind::TileMap || n.tilemap().file.empty()) return t;
  t.file = AsepriteEdit_File(s.project.folder, n.tilemap().file);
  if (!t.file) return t;
  t.node = s.primaryNode;
  t.def = &n;
  return t;
}

// With several layers of the same name, the first one in the file is found; -1 means none.
int64_t TilePaint_FileLayer(const Aseprite& file, std::string_view layer) {
  for (size_t i = 0; i < file.layers.size(); ++i)
    if (file.layers[i].name == layer) return int64_t(i);
  return -1;
}

int64_t TilePaint_Frame(const NodeDef& node, const Aseprite& file) {
  // Frame 0 of a file without frames is still out of range for TilePaint_Cel, which then returns
  // null.
  if (file.frames.empty()) return 0;
  return std::clamp<int64_t>(node.tilemap().frame, 0, int64_t(file.frames.size()) - 1);
}

const ambervane::AsepriteCel* TilePaint_Cel(const Aseprite& file, int64_t frame, int64_t layer) {
  if (frame < 0 || frame >= int64_t(file.frames.size())) return nullptr;
  for (const ambervane::AsepriteCel& c : file.frames[size_t(frame)].cels)
    if (c.layer == layer) return &c;
  return nullptr;
}

const TileLayerData* TilePaint_Painted(const NodeDef& node, std::string_view layer) {
  for (const TileLayerData& d : node.tilemap().painted)
    if (d.layer == layer) return &d;
  return nullptr;
}

// The file's tilemap layers come first, in file order, then the painted layers they don't name, so
// a painted copy isn't listed twice. The order counts: TilePaint_Layer falls back to the first
// entry.
std::vector<std::string> TilePaint_Layers(const NodeDef& node, const Aseprite& file) {
  std::vector<std::string> out;
  for (const ambervane::AsepriteLayer& l : file.layers)
    if (l.type == AsepriteLayerType::Tilemap) out.push_back(l.name);
  for (const TileLayerData& d : node.tilemap().painted)
    if (std::find(out.begin(), out.end(), d.layer) == out.end()) out.push_back(d.layer);
  return out;
}

// The stored choice isn't changed when this node lacks it, so it holds again for a node that has
// the layer. The result is empty when there are no layers at all.
std::string TilePaint_Layer(const State& s, const NodeDef& node, const Aseprite& file) {
  std::vector<std::string> names = TilePaint_Layers(node, file);
  for (const std::string& n : names)
    if (n == s.tiles.layer) return n;
  return names.empty() ? std::string() : names.front();
}

// The file's tileset goes before the painted one, whose index is used when the file has no such
// tilemap layer or its tileset is out of range. The pointer leads into the file, so the caller
// must keep the file alive.
TilesetChoice TilePaint_Tileset(const NodeDef& node, const Aseprite& file, std::string_view layer) {
  const int64_t count = int64_t(file.tilesets.size());
  int64_t li = TilePaint_FileLayer(file, layer);
  if (li >= 0) {
    const ambervane::AsepriteLayer& l = file.layers[size_t(li)];
    if (l.type == AsepriteLayerType::Tilemap && l.tileset >= 0 && l.tileset < count)
      return {l.tileset, &file.tilesets[size_t(l.tileset)]};
  }
  if (const TileLayerData* d = TilePaint_Painted(node, layer))
    if (d->tileset >= 0 && d->tileset < count) return {d->tileset, &file.tilesets[size_t(d->tileset)]};
  return {};
}

// The painted grid comes before the cel, as in TilePaint_TileAt. Both must keep this order, or
// cells would be read at one place and drawn at another.
Vec2 TilePaint_Origin(const NodeDef& node, const Aseprite& file, std::string_view layer) {
  if (const TileLayerData* d = TilePaint_Painted(node, layer)) return {float(d->x), float(d->y)};
  int64_t li = TilePaint_FileLayer(file, layer);
  if (li >= 0)
    if (const ambervane::AsepriteCel* c = TilePaint_Cel(file, TilePaint_Frame(node, file), li))
      return {float(c->x), float(c->y)};
  return {0, 0};
}

uint32_t TilePaint_TileAt(const NodeDef& node, const Aseprite& file, std::string_view layer, int64_t column,
                          int64_t row) {
  if (column < 0 || row < 0) return 0;
  if (const TileLayerData* d = TilePaint_Painted(node, layer)) {
    // A painted grid replaces the cel completely: a cell outside it is empty, even where the file
    // has a tile.
    if (column >= d->columns || row >= d->rows || !TileGrid_Sound(*d)) return 0;
    // Rows lie one after another: column 3 of row 2 in a grid 10 wide is word 23. The word still
    // has its flip bits.
    return d->tiles[size_t(row * d->columns + column)];
  }
  int64_t li = TilePaint_FileLayer(file, layer);
  if (li < 0) return 0;
  const ambervane::AsepriteCel* c = TilePaint_Cel(file, TilePaint_Frame(node, file), li);
  if (!c || c->tiles.empty() || column >= c->width || row >= c->height) return 0;
  size_t at = size_t(row * c->width + column);
  // A cel may hold fewer words than its size says; the cells it lacks read as empty.
  return at < c->tiles.size() ? c->tiles[at] : 0;
}

bool TilePaint_CellsRect(const State& s, const TilePaintTarget& t, std::string_view layer, const int64_t a[2],
                         const int64_t b[2], Vec2* p1, Vec2* p2) {
  if (!t) return false;
  TilesetChoice ts = TilePaint_Tileset(*t.def, *t.file, layer);
  if (!ts.tileset) return false;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) return false;
  Vec2 o = TilePaint_Origin(*t.def, *t.file, layer);
  float tw = float(ts.tileset->tileWidth), th = float(ts.tileset->tileHeight);
  // The cells may come in either order, and both are included, hence the + 1 on the far side:
  // columns 2 to 4 of 16-pixel tiles at origin 0 reach from 32 to 80. The two corners are
  // transformed separately, so under a rotated node they aren't the corners of an upright box.
  Vec2 l1{float(std::min(a[0], b[0])) * tw + o.x, float(std::min(a[1], b[1])) * th + o.y};
  Vec2 l2{float(std::max(a[0], b[0]) + 1) * tw + o.x, float(std::max(a[1], b[1]) + 1) * th + o.y};
  *p1 = toWorld(*scene, t.node, l1);
  *p2 = toWorld(*scene, t.node, l2);
  return true;
}

uint32_t TilePaint_Turned(uint32_t brush, int64_t how) {
  using ambervane::kTileDiagonalBit;
  using ambervane::kTileFlipXBit;
  using ambervane::kTileFlipYBit;
  const uint32_t flips = brush & (kTileFlipXBit | kTileFlipYBit | kTileDiagonalBit);
  const uint32_t id = brush & ambervane::kTileIdMask;
  if (how == 0) return brush ^ kTileFlipXBit;
  if (how == 1) return brush ^ kTileFlipYBit;
  // A quarter turn: none -> X+D -> X+Y -> Y+D -> none.
  uint32_t next = 0;
  // Y+D matches no branch, so next stays 0 and the fourth turn gives the plain tile again.
  if (flips == 0)
    next = kTileFlipXBit | kTileDiagonalBit;
  else if (flips == (kTileFlipXBit | kTileDiagonalBit))
    next = kTileFlipXBit | kTileFlipYBit;
  else if (flips == (kTileFlipXBit | kTileFlipYBit))
    next = kTileFlipYBit | kTileDiagonalBit;
  return id | next;
}

void TilePaint_Update(State& s, const TilePaintFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Tile_Brush& x) { brush(s, x); },
                         [&](const Tile_Tool_Chosen& x) { s.tiles.tool = x.value; },
                         [&](const Tile_Brush_Chosen& x) {
                           // Only the tile's id comes from the message; the brush keeps its flips,
                           // so a turned brush stays turned for the next tile.
                           s.tiles.brush =
                               (s.tiles.brush & ~ambervane::kTileIdMask) | (x.value & ambervane::kTileIdMask);
                           // Pick and Erase wouldn't place the chosen tile, so the tool goes to
                           // Paint. Rectangle, Fill and Terrain stay selected.
                           if (s.tiles.tool == TilePaintTool::Pick || s.tiles.tool == TilePaintTool::Erase)
                             s.tiles.tool = TilePaintTool::Paint;
                         },
                         [&](const Tile_Layer_Chosen& x) { s.tiles.layer = x.value; },
                         [&](const Tile_Terrain_Chosen& x) {
                           s.tiles.terrain = x.value;
                           s.tiles.tool = TilePaintTool::Terrain;
                         },
                         [&](const Tile_Tileset_Chosen& x) { s.tiles.tileset = std::max<int64_t>(x.value, 0); },
                         [&](const Tile_Brush_Turned& x) { s.tiles.brush = TilePaint_Turned(s.tiles.brush, x.value); },
                         [&](const Tile_Layer_Added&) { layerAdded(s); },
                         [&](const Tile_Layer_Reverted&) { layerReverted(s); },
                     });
}

ChangeClass TilePaint_Classify(const UndoFrame& f, const TilePaintFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const Tile_Brush& x) {
               // Hovering changes only the Tiles tab's state, not the node, so there is nothing to
               // undo.
               if (x.phase == TileBrushPhase::Hover) return ChangeClass{};
               // The stroke's messages share one key: with dragSerial at 7, Begin counts ahead to
               // 8, and once brush has raised it, Move and End read 8 themselves.
               int64_t serial = f.s.dragSerial + (x.phase == TileBrushPhase::Begin ? 1 : 0);
               return f.nodeP(labelf("Paint the tiles of %s", f.n()), History_Key("tiles", serial), true);
             },
             [&](const Tile_Layer_Added&) { return f.nodeP(labelf("Add a tile layer to %s", f.n())); },
             [&](const Tile_Layer_Reverted&) { return f.nodeP(labelf("Use the file's tiles in %s", f.n())); },
         });
}

}  // namespace ambervane_editor
