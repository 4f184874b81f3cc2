// Tile painting through the editor's update: strokes paint, erase, fill,
// draw rectangles, pick and grow the grid left and up; each stroke is one
// undo step; a pointer far outside never grows the grid past its bound;
// the tool choices and the brush's turns.
#include "editor/tiles/model/tile_grid.h"
#include "editor/tiles/update/tile_map_edit.h"
#include "editor/tiles/update/tile_paint.h"
#include "engine/formats/scene_reader.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// A project holding the sample tile map (one tilemap layer "Tilemap 1" on
// tileset 0 of 16 x 16 tiles, a 2 x 2 cel at the origin holding 1 2 / 3 4)
// and a TileMap node of it, selected, with the Tiles tab open.
struct Painting {
  Temp_Dir dir;
  State s = makeState(1);
  int64_t node = -1;

  Painting() {
    s.project.folder = dir / "game";
    fs::create_directories(fs::path(s.project.folder) / "art");
    fs::copy_file(test_support::samples_path("aseprite/tilemap.aseprite"),
                  fs::path(s.project.folder) / "art/tilemap.aseprite");
    node = Scene_AddTileMapAt(s.project.scenes[0], "art/tilemap.aseprite", -1, {0, 0});
    s.primaryNode = node;
    s.selection = {node};
    s.layout.bottomPanelOpen = true;
    s.layout.bottomTab = BottomTab::Tiles;
  }
  const NodeDef& def() const { return s.project.scenes[0].nodes[size_t(node)]; }
  uint32_t at(int64_t c, int64_t r) {
    AsepriteRef f = AsepriteEdit_File(s.project.folder, def().tilemap().file);
    return f ? TilePaint_TileAt(def(), *f, "Tilemap 1", c, r) : 0xFFFFFFFFu;
  }
  // A stroke through cell centres (16-pixel tiles).
  void stroke(std::vector<std::pair<int, int>> cells, bool erase = false) {
    auto world = [](std::pair<int, int> c) { return Vec2{c.first * 16.0f + 8, c.second * 16.0f + 8}; };
    send(s, Tile_Brush{world(cells.front()), TileBrushPhase::Begin, erase});
    for (size_t i = 1; i < cells.size(); ++i) send(s, Tile_Brush{world(cells[i]), TileBrushPhase::Move, erase});
    send(s, Tile_Brush{world(cells.back()), TileBrushPhase::End, erase});
  }
};

#define NEED_SAMPLES() AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)")

}  // namespace

TEST(TilePaint, FindsTheNodeOnlyWhileTheTilesTabShowsIt) {
  NEED_SAMPLES();
  Painting p;
  EXPECT_TRUE(TilePaint_Node(p.s));
  p.s.layout.bottomTab = BottomTab::Console;
  EXPECT_FALSE(TilePaint_Node(p.s)) << "another tab";
  p.s.layout.bottomTab = BottomTab::Tiles;
  p.s.layout.bottomPanelOpen = false;
  EXPECT_FALSE(TilePaint_Node(p.s)) << "the panel closed";
  p.s.layout.bottomPanelOpen = true;
  p.s.project.scenes[0].nodes[size_t(p.node)].tilemapMut().file = "art/none.aseprite";
  EXPECT_FALSE(TilePaint_Node(p.s)) << "an unreadable file";
  send(p.s, Tile_Brush{{8, 8}, TileBrushPhase::Begin, false});
  EXPECT_FALSE(p.s.tiles.stroke) << "no node: the stroke ends";
}

TEST(TilePaint, StrokesPaintEraseAndGrowLeftAndUp) {
  NEED_SAMPLES();
  Painting p;
  ASSERT_EQ(p.at(0, 0), 1u);
  ASSERT_EQ(p.at(1, 1), 4u);
  send(p.s, Tile_Brush_Chosen{3});
  p.stroke({{2, 0}, {3, 0}});
  EXPECT_EQ(p.at(2, 0), 3u);
  EXPECT_EQ(p.at(3, 0), 3u);
  EXPECT_EQ(p.at(0, 0), 1u) << "the file's tiles were copied first";
  ASSERT_EQ(p.def().tilemap().painted.size(), 1u);
  EXPECT_EQ(p.def().tilemap().painted[0].columns, 4);

  // One cell left of and above the grid: the grid grows, its origin moves
  // by a tile, and the tiles keep their place in the node.
  p.stroke({{-1, -1}});
  const ambervane::TileLayerData& g = p.def().tilemap().painted[0];
  EXPECT_EQ(g.columns, 5);
  EXPECT_EQ(g.rows, 3);
  EXPECT_EQ(g.x, -16);
  EXPECT_EQ(g.y, -16);
  EXPECT_EQ(p.at(0, 0), 3u) << "the new corner";
  EXPECT_EQ(p.at(1, 1), 1u) << "the old first tile, one cell right and down";

  // A right-button stroke erases (cells given in the node's space: grid
  // cell (1, 1) is now the node's cell (0, 0)).
  p.stroke({{0, 0}}, true);
  EXPECT_EQ(p.at(1, 1), 0u);
}

TEST(TilePaint, ErasingEmptyCellsMakesNoPaintedCopy) {
  NEED_SAMPLES();
  Painting p;
  p.stroke({{5, 5}, {6, 6}}, true);
  EXPECT_TRUE(p.def().tilemap().painted.empty());
  EXPECT_TRUE(p.s.undoStack.empty()) << "nothing changed, no undo step";
}

TEST(TilePaint, RectangleFillAndPick) {
  NEED_SAMPLES();
  Painting p;
  send(p.s, Tile_Brush_Chosen{2});
  send(p.s, Tile_Tool_Chosen{TilePaintTool::Rectangle});
  // Dragged up and left: nothing until the end, then the inclusive box.
  send(p.s, Tile_Brush{{3 * 16 + 8, 2 * 16 + 8}, TileBrushPhase::Begin, false});
  send(p.s, Tile_Brush{{-16 + 8, 8}, TileBrushPhase::Move, false});
  EXPECT_TRUE(p.def().tilemap().painted.empty()) << "a rectangle paints at the end";
  send(p.s, Tile_Brush{{-16 + 8, 8}, TileBrushPhase::End, false});
  ASSERT_EQ(p.def().tilemap().painted.size(), 1u);
  const ambervane::TileLayerData& g = p.def().tilemap().painted[0];
  EXPECT_EQ(g.columns, 5);
  EXPECT_EQ(g.rows, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(g.tiles[size_t(r * 5 + c)], 2u) << c << "," << r;

  // Fill with 4 from one cell: everything holding 2 becomes 4.
  send(p.s, Tile_Brush_Chosen{4});
  send(p.s, Tile_Tool_Chosen{TilePaintTool::Fill});
  p.stroke({{0, 0}});
  EXPECT_EQ(p.at(0, 0), 4u);
  EXPECT_EQ(p.at(4, 2), 4u);
  size_t steps = p.s.undoStack.size();
  p.stroke({{2, 1}});
  EXPECT_EQ(p.s.undoStack.size(), steps) << "filling with the value it holds adds no step";

  // Pick takes the whole word, flips included; on an empty cell it keeps
  // the brush.
  p.s.project.scenes[0].nodes[size_t(p.node)].tilemapMut().painted[0].tiles[0] = 0xC0000003u;
  send(p.s, Tile_Tool_Chosen{TilePaintTool::Pick});
  p.stroke({{-1, 0}});
  EXPECT_EQ(p.s.tiles.brush, 0xC0000003u);
  p.stroke({{40, 40}});
  EXPECT_EQ(p.s.tiles.brush, 0xC0000003u);
  send(p.s, Tile_Brush_Chosen{1});
  EXPECT_EQ(p.s.tiles.tool, TilePaintTool::Paint) << "choosing a tile leaves Pick";
  EXPECT_EQ(p.s.tiles.brush, 0xC0000001u) << "the flips stay";
}

// A rectangle whose first corner lies left of or above the grid grows the
// grid for that corner first; the other corner, counted from the old
// origin, moves with the cells, so the box reaches the cell let go over.
TEST(TilePaint, RectangleFromOutsideTheGridReachesTheCellLetGoOver) {
  NEED_SAMPLES();
  struct Case {
    int c1, r1, c2, r2;       // node cells of the drag (16-pixel tiles)
    int columns, rows, x, y;  // the grid after it
  };
  const Case cases[] = {
      {-3, -2, 8, 4, 12, 7, -48, -32},  // from up left to down right
      {8, 4, -3, -2, 12, 7, -48, -32},  // the other way
      {-2, 5, 3, -1, 6, 7, -32, -16},   // from down left to up right
      {-1, -1, 0, 0, 3, 3, -16, -16},   // ending inside the file's tiles
  };
  for (const Case& k : cases) {
    Painting p;
    send(p.s, Tile_Brush_Chosen{2});
    send(p.s, Tile_Tool_Chosen{TilePaintTool::Rectangle});
    p.stroke({{k.c1, k.r1}, {k.c2, k.r2}});
    ASSERT_EQ(p.def().tilemap().painted.size(), 1u);
    const ambervane::TileLayerData& g = p.def().tilemap().painted[0];
    EXPECT_EQ(g.columns, k.columns) << k.c1 << "," << k.r1 << " to " << k.c2 << "," << k.r2;
    EXPECT_EQ(g.rows, k.rows) << k.c1 << "," << k.r1 << " to " << k.c2 << "," << k.r2;
    EXPECT_EQ(g.x, k.x);
    EXPECT_EQ(g.y, k.y);
    // Every node cell of the box holds the brush, and only those cells
    // changed: the file's tiles outside it stay.
    const uint32_t file[2][2] = {{1, 2}, {3, 4}};
    for (int r = 0; r < g.rows; ++r)
      for (int c = 0; c < g.columns; ++c) {
        int nc = c + g.x / 16, nr = r + g.y / 16;
        bool in = nc >= std::min(k.c1, k.c2) && nc <= std::max(k.c1, k.c2) && nr >= std::min(k.r1, k.r2) &&
                  nr <= std::max(k.r1, k.r2);
        uint32_t want = in ? 2u : (nc >= 0 && nc < 2 && nr >= 0 && nr < 2 ? file[nr][nc] : 0u);
        EXPECT_EQ(g.tiles[size_t(r * g.columns + c)], want) << "node cell " << nc << "," << nr;
      }
  }
}

TEST(TilePaint, EachStrokeIsOneUndoStep) {
  NEED_SAMPLES();
  FakeClock clock;
  Painting p;
  send(p.s, Tile_Brush_Chosen{2});
  p.stroke({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  ASSERT_EQ(p.s.undoStack.size(), 1u);
  EXPECT_EQ(test_support::last_undo_label(p.s), "Paint the tiles of tilemap");
  p.stroke({{0, 1}, {1, 1}});
  ASSERT_EQ(p.s.undoStack.size(), 2u) << "the next stroke is its own step";
  act(p.s, Action::Undo);
  EXPECT_EQ(p.at(0, 1), 3u) << "the second stroke undone";
  EXPECT_EQ(p.at(3, 0), 2u) << "the first stays";
  act(p.s, Action::Undo);
  EXPECT_TRUE(p.def().tilemap().painted.empty()) << "back to the file's tiles";
}

TEST(TilePaint, AFarPointerNeverGrowsTheGridPastItsBound) {
  NEED_SAMPLES();
  Painting p;
  send(p.s, Tile_Brush_Chosen{1});
  const float far = 1e12f, nan = std::nanf("");
  for (Vec2 w : {Vec2{far, 8}, Vec2{-far, -far}, Vec2{nan, 8}, Vec2{8, std::numeric_limits<float>::infinity()}}) {
    send(p.s, Tile_Brush{w, TileBrushPhase::Begin, false});
    send(p.s, Tile_Brush{w, TileBrushPhase::End, false});
  }
  for (const auto& g : p.def().tilemap().painted) {
    EXPECT_LE(g.columns, kTileGridMaxSide);
    EXPECT_LE(g.rows, kTileGridMaxSide);
  }
  int warnings = 0;
  for (const LogLine& l : p.s.log) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 4) << "one warning per stroke that hit the bound";
  EXPECT_NE(lastLog(p.s).find("stops at 4096 x 4096 tiles"), std::string::npos) << lastLog(p.s);
}

// A scene file holds at most kMaxSceneTileCells painted cells, and the
// reader refuses one with more: painting never grows a layer past what the
// scene's other layers leave, so a saved scene always opens again.
TEST(TilePaint, PaintingStaysWithinTheCellsASceneFileHolds) {
  NEED_SAMPLES();
  Painting p;
  // Another TileMap of the scene holds all but 100 of the cells.
  SceneDef& scene = p.s.project.scenes[0];
  int64_t other = Scene_AddTileMapAt(scene, "art/tilemap.aseprite", -1, {0, 0});
  ambervane::TileLayerData big;
  big.layer = "Big";
  big.columns = 4;
  big.rows = (ambervane::kMaxSceneTileCells - 100) / 4;
  big.tiles.assign(size_t(big.columns * big.rows), 0u);
  scene.nodes[size_t(other)].tilemapMut().painted.push_back(std::move(big));
  send(p.s, Tile_Brush_Chosen{3});
  p.stroke({{9, 0}});
  ASSERT_EQ(p.def().tilemap().painted.size(), 1u);
  EXPECT_EQ(p.def().tilemap().painted[0].columns, 10) << "20 cells: within what is left";
  EXPECT_EQ(p.at(9, 0), 3u);
  p.stroke({{60, 0}});
  EXPECT_EQ(p.def().tilemap().painted[0].columns, 10) << "122 cells would be over: not grown";
  EXPECT_NE(lastLog(p.s).find("the painted layers of a scene hold at most 33554432 tiles"), std::string::npos)
      << lastLog(p.s);
  int64_t cells = 0;
  for (const NodeDef& n : scene.nodes)
    for (const ambervane::TileLayerData& d : n.tilemap().painted) cells += d.columns * d.rows;
  EXPECT_LE(cells, ambervane::kMaxSceneTileCells);
}

TEST(TilePaint, LayersAddedAndReverted) {
  NEED_SAMPLES();
  Painting p;
  send(p.s, Tile_Tileset_Chosen{1});
  send(p.s, Tile_Layer_Added{});
  EXPECT_EQ(p.s.tiles.layer, "Layer 2") << "two names in the list now, counting from the length plus one";
  ASSERT_EQ(p.def().tilemap().painted.size(), 1u);
  EXPECT_EQ(p.def().tilemap().painted[0].tileset, 1);
  EXPECT_EQ(p.def().tilemap().painted[0].columns, 0);
  send(p.s, Tile_Layer_Reverted{});
  EXPECT_EQ(p.def().tilemap().painted.size(), 1u) << "a layer of the editor alone stays";
  send(p.s, Tile_Layer_Chosen{"Tilemap 1"});
  p.stroke({{0, 0}});
  EXPECT_EQ(p.def().tilemap().painted.size(), 2u);
  send(p.s, Tile_Layer_Reverted{});
  ASSERT_EQ(p.def().tilemap().painted.size(), 1u);
  EXPECT_EQ(p.def().tilemap().painted[0].layer, "Layer 2");
}

TEST(TilePaint, BrushTurns) {
  using ambervane::kTileDiagonalBit;
  using ambervane::kTileFlipXBit;
  using ambervane::kTileFlipYBit;
  struct Case {
    const char* what;
    uint32_t brush;
    int64_t how;
    uint32_t out;
  };
  const Case cases[] = {
      {"flip X toggles", 7, 0, 7 | kTileFlipXBit},
      {"flip Y toggles off", 7 | kTileFlipYBit, 1, 7},
      {"a turn from none", 7, 2, 7 | kTileFlipXBit | kTileDiagonalBit},
      {"the second quarter", 7 | kTileFlipXBit | kTileDiagonalBit, 2, 7 | kTileFlipXBit | kTileFlipYBit},
      {"the third quarter", 7 | kTileFlipXBit | kTileFlipYBit, 2, 7 | kTileFlipYBit | kTileDiagonalBit},
      {"back to none", 7 | kTileFlipYBit | kTileDiagonalBit, 2, 7},
      {"one flip alone turns to none", 7 | kTileFlipXBit, 2, 7},
      {"all three turn to none", 7 | kTileFlipXBit | kTileFlipYBit | kTileDiagonalBit, 5, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(TilePaint_Turned(c.brush, c.how), c.out) << c.what;
}
