// The Tiles tool's UI-script checks: the tool and brush the Tiles tab
// chose, the tile at a cell of the selected TileMap, and what the viewport's
// preview built for it; and its commands, a click on a palette tile and a
// stroke over cells.
#include <algorithm>

#include "editor/script_driver/script_built_nodes.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/tiles/update/tile_paint.h"
#include "editor/tiles/view/tiles_panel.h"
#include "editor/viewport/viewport_tools.h"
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
    {"tile_tool", "tile_tool NAME", "The Tiles tab's tool (Paint, Erase, ...).",
     [](const CheckCtx& c) { return Check_Exact(c, std::string(ambervane::Enum_Name(c.s.tiles.tool))); }},
    {"tile_brush", "tile_brush N", "The tile the Tiles tab's brush paints.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.tiles.brush & ambervane::kTileIdMask)); }},
    {"tile", "tile LAYER C R INDEX", "The tile index at column C, row R of LAYER of the selected TileMap.", tileCheck},
    {"tilemap_built", "tilemap_built LAYERS COLLISION AREAS",
     "What the preview built for the selected TileMap: tile layers, collision bodies and areas.", tilemapBuilt},
};

// click_tile N: a palette tile, at its cell's centre on the palette drawn
// last frame.
bool clickTile(const State&, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, "tiles-palette") : orvel::Rect{};
  if (r.w <= 0) return Script_LineFailed(l.line + ": the tile palette wasn't drawn last frame");
  int64_t n = atoi(l.args, 0, 1);
  int64_t b = std::max<int64_t>(n - 1, 0), columns = std::max<int64_t>(TilesPanel_PaletteColumns(*ctx->widgets), 1);
  Script_LeftClick({r.x + float(b % columns) * 40 + 18, r.y + float(b / columns) * 40 + 18});
  return Script_LineOk(l);
}

// paint_cells C1 R1 C2 R2 [right]: a stroke over tile cells, a 4-step drag
// from one cell's centre to another's on the viewport's canvas, with the
// left button or (with "right") the right one.
bool paintCells(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  TilePaintTarget t = TilePaint_Node(s);
  if (!t || l.args.size() < 4)
    return Script_LineFailed(l.line + ": expected the Tiles tab showing a TileMap, and c1 r1 c2 r2");
  std::string layer = TilePaint_Layer(s, *t.def, *t.file);
  auto centre = [&](int64_t c, int64_t r, Vec2* out) {
    const int64_t cell[2] = {c, r};
    Vec2 p1, p2;
    if (!TilePaint_CellsRect(s, t, layer, cell, cell, &p1, &p2)) return false;
    *out = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    return true;
  };
  Vec2 wa, wb, a, b;
  orvel::Rect r = ctx ? Script_WidgetLastRect(*ctx, "viewport-canvas") : orvel::Rect{};
  const float c[4] = {r.x, r.y, r.w, r.h};
  if (!centre(atoi(l.args, 0, 0), atoi(l.args, 1, 0), &wa) || !centre(atoi(l.args, 2, 0), atoi(l.args, 3, 0), &wb) ||
      !ViewportWorldToWindow(s, c, wa, &a) || !ViewportWorldToWindow(s, c, wb, &b))
    return Script_LineFailed(l.line + ": the viewport hasn't been drawn");
  drag({a.x, a.y}, {b.x, b.y}, 4, l.args.size() > 4 && l.args[4] == "right" ? 3 : 1, 0);
  return Script_LineOk(l);
}

constexpr ToolCommandRow kCommands[] = {{"click_tile", clickTile}, {"paint_cells", paintCells}};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The Tiles tab", .checks = kChecks, .commands = kCommands};

}  // namespace ambervane_editor::tiles_tool
