// The Tiles tool's UI-script checks: the tool and brush the Tiles tab
// chose, the tile at a cell of the selected TileMap, and what the viewport's
// preview built for it.
#include <algorithm>

#include "editor/script_driver/script_built_nodes.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/tiles/update/tile_paint.h"
#include "engine/importers/tile_nodes.h"

namespace ambervane_editor::tiles_tool {

namespace {

// "LAYER COLUMN ROW VALUE": the tile index at that cell of the layer.
Outcome tileCheck(const CheckCtx& c) {
  std::vector<std::string> w;
  for (size_t at = 0; at < c.expected.size();) {
    size_t end = c.expected.find(' ', at);
    if (end == std::string_view::npos) end = c.expected.size();
    if (end > at) w.emplace_back(c.expected.substr(at, end - at));
    at = end + 1;
  }
  if (w.size() < 4) return Check_Fail("expected a layer, column, row and value");
  // A layer name may hold spaces ("Tilemap 1"): the last three words are
  // the column, row and value.
  while (w.size() > 4) {
    w[1] = w[0] + " " + w[1];
    w.erase(w.begin());
  }
  // A column or row that is no number is no cell, not the first one.
  int64_t column = 0, row = 0;
  if (!Check_Index(w[1], &column) || !Check_Index(w[2], &row))
    return Check_Fail("expected a layer, column, row and value");
  if (!c.node || c.node->kind != ambervane::SceneNodeKind::TileMap) return Check_Fail("no TileMap selected");
  AsepriteRef file = AsepriteEdit_File(c.s.project.folder, c.node->tilemap().file);
  if (!file) return Check_Fail("its file can't be read");
  uint32_t v = TilePaint_TileAt(*c.node, *file, w[0], column, row) & ambervane::kTileIdMask;
  return {std::to_string(v), std::to_string(v) == w[3]};
}

Outcome tilemapBuilt(const CheckCtx& c) {
  const auto* map = ambervane::Node_As<ambervane::TileMapNode>(BuiltNode_Selected(c));
  if (!map) return Check_Fail("the selected node isn't a built TileMap");
  const ambervane::Node* n = &map->node;
  int64_t areas = std::count_if(n->children.begin(), n->children.end(), BuiltNode_IsArea);
  return Check_Exact(c, std::to_string(map->tileLayers.size()) + " " +
                            std::to_string(BuiltNode_GrandchildrenNamed(n, "Collision")) + " " + std::to_string(areas));
}

constexpr CheckRow kChecks[] = {
    {"tile_tool", [](const CheckCtx& c) { return Check_Exact(c, std::string(ambervane::Enum_Name(c.s.tiles.tool))); }},
    {"tile_brush",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.tiles.brush & ambervane::kTileIdMask)); }},
    {"tile", tileCheck},
    {"tilemap_built", tilemapBuilt},
};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The Tiles tab", .checks = kChecks};

}  // namespace ambervane_editor::tiles_tool
