// Painted tile layers as scene files store them: sides below 0 count as 0,
// a cell list that disagrees with its grid is repaired with a warning, and
// tile indices past the tileset draw nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/formats/scene_reader.h"

using namespace ambervane;

TEST(PaintedLayers, RepairedOnRead) {
  struct Case {
    const char* what;
    const char* tiles;
    std::vector<uint32_t> cells;
    int64_t columns;
    bool warned;
  } cases[] = {
      {"cells as many as the grid",
       "<tiles layer=\"A\" columns=\"2\" rows=\"1\" data=\"AQAAAAIAAAA=\"/>",
       {1, 2},
       2,
       false},
      {"fewer cells: the rest are empty",
       "<tiles layer=\"A\" columns=\"3\" rows=\"1\" data=\"AQAAAAIAAAA=\"/>",
       {1, 2, 0},
       3,
       true},
      {"more cells: the extra are dropped",
       "<tiles layer=\"A\" columns=\"1\" rows=\"1\" data=\"AQAAAAIAAAA=\"/>",
       {1},
       1,
       true},
      {"a negative side counts as 0", "<tiles layer=\"A\" columns=\"-3\" rows=\"2\"/>", {}, 0, false},
  };
  for (const Case& c : cases) {
    std::string text = std::string("<scene><node kind=\"TileMap\" name=\"Map\">") + c.tiles + "</node></scene>";
    SceneData d;
    ReadWarnings warnings;
    ASSERT_EQ(SceneData_Parse(text, d, &warnings), ProjectError::None) << c.what;
    ASSERT_EQ(d.nodes.size(), 1u);
    const TileLayerData& l = d.nodes[0].tilemap().painted.at(0);
    EXPECT_EQ(l.tiles, c.cells) << c.what;
    EXPECT_EQ(l.columns, c.columns) << c.what;
    bool warned = false;
    for (const std::string& w : warnings) warned = warned || w.find("tile layer A") != std::string::npos;
    EXPECT_EQ(warned, c.warned) << c.what;
  }
}
