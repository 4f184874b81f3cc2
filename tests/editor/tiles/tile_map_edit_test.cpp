// TileMap nodes in the editor: which layers a node draws, ticking layers
// (and refusing names the comma list can't hold), the other settings, the
// node made for a dropped file, the layer summary, the Aseprite cache that
// keeps a record alive for its holders, and the tile data against npm
// ase-parser's decode of the sample.
#include <nlohmann/json.hpp>

#include "editor/project/aseprite_file_cache.h"
#include "editor/tiles/update/tile_map_edit.h"
#include "editor/tiles/update/tile_paint.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;
using ambervane::Aseprite;
using ambervane::AsepriteLayer;
using ambervane::AsepriteLayerType;

namespace {

// The parent is an index into the same layer list, or -1 for a layer outside any group.
AsepriteLayer layer(std::string name, AsepriteLayerType type, bool visible, int64_t parent = -1) {
  AsepriteLayer l;
  l.name = std::move(name);
  l.type = type;
  l.visible = visible;
  l.parent = parent;
  return l;
}

// Belongs before a MapProject is made: its constructor copies a sample file, and fs::copy_file
// throws when the source isn't there.
#define NEED_SAMPLES() AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)")

// A project on disk with one sample tile map and a scene node that draws it, already selected. The
// node has to be selected because the settings messages carry no node index.
struct MapProject {
  Temp_Dir dir;
  State s = makeState(1);
  int64_t node = -1;
  MapProject() {
    s.project.folder = dir / "game";
    // fs::copy_file doesn't create folders, so "art" has to be there first.
    fs::create_directories(fs::path(s.project.folder) / "art");
    fs::copy_file(test_support::samples_path("aseprite/tilemap.aseprite"),
                  fs::path(s.project.folder) / "art/map.aseprite");
    node = Scene_AddTileMapAt(s.project.scenes[0], "art/map.aseprite", -1, {0, 0});
    s.primaryNode = node;
    s.selection = {node};
  }
  // Looks the node up again on each call, so a test reads the settings as the last message left
  // them.
  const ambervane::TileMapSettings& t() const { return s.project.scenes[0].nodes[size_t(node)].tilemap(); }
};

}  // namespace

TEST(TileMapEdit, WhichLayersANodeDraws) {
  Aseprite a;
  a.layers = {layer("A", AsepriteLayerType::Tilemap, true), layer("B", AsepriteLayerType::Tilemap, false),
              layer("Group", AsepriteLayerType::Group, false), layer("C", AsepriteLayerType::Tilemap, true, 2),
              layer("D", AsepriteLayerType::Tilemap, true)};
  // Index 4 is D, which is visible and in no group, so being a reference layer is its one reason
  // to be left out.
  a.layers[4].reference = true;
  struct Case {
    const char* what;
    std::string list;
    std::vector<bool> built;
  };
  const Case cases[] = {
      {"empty list: visible, in visible groups, not reference", "", {true, false, false, false, false}},
      {"named layers only", "B,D", {false, true, false, false, true}},
      {"items are trimmed", "A , C", {true, false, false, true, false}},
  };
  for (const Case& c : cases) {
    // With an empty list B drops out as hidden, C because its parent, layer 2, is hidden, and D as
    // a reference layer, which leaves A. Being named overrides all three: "B,D" draws hidden B and
    // reference D, and "A , C" draws C inside its hidden group. The group itself is never drawn.
    ambervane::TileMapSettings t;
    t.layers = c.list;
    for (size_t i = 0; i < c.built.size(); ++i)
      EXPECT_EQ(TileMapEdit_LayerBuilt(t, a, int64_t(i)), c.built[i]) << c.what << ", layer " << a.layers[i].name;
  }
}

TEST(TileMapEdit, SettingsMessages) {
  NEED_SAMPLES();
  MapProject p;
  // The first frame is 0, so a negative number is held there.
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::Frame, "", -3, false});
  EXPECT_EQ(p.t().frame, 0);
  // The fraction is cut off, not rounded: 2.9 gives 2.
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::Frame, "", 2.9, false});
  EXPECT_EQ(p.t().frame, 2);
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::Collision, "", 0, false});
  EXPECT_FALSE(p.t().collision);
  // The text shown for no tag is turned into an empty tag and not stored as a name.
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::Tag, "(every frame)", 0, false});
  EXPECT_EQ(p.t().tag, "");
  // The file has one tilemap layer: unticking it is refused with a warning.
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::Layer, "Tilemap 1", 0, false});
  // An empty list means the visible layers and can't stand for none, so removing the last name
  // would bring the layer straight back. That is why the change is refused with a message.
  EXPECT_EQ(p.t().layers, "");
  EXPECT_EQ(lastLog(p.s), "map keeps Tilemap 1: a TileMap draws at least one layer");
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::Layer, "Tilemap 1", 0, true});
  // Ticking writes the name into the list, although the empty list drew this layer already.
  EXPECT_EQ(p.t().layers, "Tilemap 1");
  // A name the file has no layer of changes nothing.
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::Layer, "Odd, name", 0, true});
  EXPECT_EQ(p.t().layers, "Tilemap 1");
  // "(None)" empties the file and the list but keeps painted layers.
  p.s.project.scenes[0].nodes[size_t(p.node)].tilemapMut().painted.push_back({"Tilemap 1", 0, 0, 0, 0, 0, {}});
  send(p.s, TileMap_Setting_Changed{TileMapSettingField::File, "(None)", 0, false});
  EXPECT_EQ(p.t().file, "");
  EXPECT_EQ(p.t().layers, "");
  EXPECT_EQ(p.t().painted.size(), 1u);
}

TEST(TileMapEdit, DroppedFilesAndTheirSummaries) {
  NEED_SAMPLES();
  MapProject p;
  EXPECT_TRUE(TileMapEdit_HasTilemaps(p.s.project.folder, "art/map.aseprite"));
  // The same bytes under an upper-case extension, so a difference in the answer could come from
  // the name alone.
  fs::copy_file(fs::path(p.s.project.folder) / "art/map.aseprite", fs::path(p.s.project.folder) / "art/UP.ASE");
  EXPECT_TRUE(TileMapEdit_HasTilemaps(p.s.project.folder, "art/UP.ASE")) << "the extension in any case";
  EXPECT_FALSE(TileMapEdit_HasTilemaps(p.s.project.folder, "art/map.png"));
  EXPECT_FALSE(TileMapEdit_HasTilemaps(p.s.project.folder, "art/none.aseprite"));
  EXPECT_FALSE(TileMapEdit_HasTilemaps(p.s.project.folder, "../outside.aseprite"));

  SceneDef scene = makeScene("S", {});
  // The position is cut towards zero: 10.7 gives 10, and -3.2 gives -3 where rounding down would
  // give -4.
  int64_t at = Scene_AddTileMapAt(scene, "art/map.aseprite", -1, {10.7f, -3.2f});
  EXPECT_EQ(scene.nodes[size_t(at)].position.x, 10);
  EXPECT_EQ(scene.nodes[size_t(at)].position.y, -3);
  // The node is named after the file without its folder and extension; the second one below gets a
  // number added.
  EXPECT_EQ(scene.nodes[size_t(at)].name, "map");
  EXPECT_TRUE(scene.nodes[size_t(at)].tilemap().collision);
  at = Scene_AddTileMapAt(scene, "art/map.aseprite", -1, {0, 0});
  EXPECT_EQ(scene.nodes[size_t(at)].name, "map2") << "unique names";

  AsepriteRef f = AsepriteEdit_File(p.s.project.folder, "art/map.aseprite");
  ASSERT_TRUE(f);
  // The node's collision setting is on, yet the summary says there is none: the tiles themselves
  // need a collision property too.
  EXPECT_EQ(TileMapEdit_LayerInfo(p.t(), *f, 0),
            "2 x 2 tiles of 16 x 16 (test_tileset, 4 tiles), 4 placed: no collision (give tiles a collision property "
            "in Aseprite)");
}

// Lookups of an unchanged file share one record, and a changed file gets a new record instead of
// having the old one rewritten. Code holding an AsepriteRef can therefore go on reading its layers
// and tiles.
TEST(AsepriteFiles, ARecordLivesWhileHeldAfterTheFileChanges) {
  NEED_SAMPLES();
  MapProject p;
  AsepriteRef first = AsepriteEdit_File(p.s.project.folder, "art/map.aseprite");
  ASSERT_TRUE(first);
  EXPECT_EQ(AsepriteEdit_File(p.s.project.folder, "art/map.aseprite"), first) << "unchanged: the same record";
  // Saved again (another file's bytes): the next lookup reads it anew, and
  // the record held before still reads as it did.
  fs::path target = fs::path(p.s.project.folder) / "art/map.aseprite";
  // Removed first because fs::copy_file, without an option to overwrite, fails when the target
  // exists.
  fs::remove(target);
  fs::copy_file(test_support::samples_path("aseprite/tileset.aseprite"), target);
  AsepriteRef second = AsepriteEdit_File(p.s.project.folder, "art/map.aseprite");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  ASSERT_EQ(first->layers.size(), 1u);
  EXPECT_EQ(first->layers[0].name, "Tilemap 1");
  // These two stop the test before the next line indexes into an empty list.
  ASSERT_FALSE(first->frames.empty());
  ASSERT_FALSE(first->frames[0].cels.empty());
  EXPECT_EQ(first->frames[0].cels[0].tiles.size(), 4u) << "the held record's tile words are still there";
  fs::remove(target);
  // A lookup has to notice that the file is gone and give an empty reference, not the record it
  // read earlier.
  EXPECT_FALSE(AsepriteEdit_File(p.s.project.folder, "art/map.aseprite")) << "a removed file";
  EXPECT_EQ(first->tilesets.size(), 2u);
}

// Tileset counts and sizes, cel positions and tile values as the painting
// helpers see them, against npm ase-parser's decode of every tile sample.
TEST(TileMapEdit, TileDataEqualsAseParser) {
  NEED_SAMPLES();
  std::string modules = test_support::source_path("third_party/ase-parser/node_modules");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && fs::exists(modules + "/ase-parser"),
                        "node with npm ase-parser (scripts/setup-deps installs it)");
  std::vector<std::string> names = {"tilemap.aseprite", "tilemap_empty_edges.aseprite", "tilemap_grayscale.aseprite",
                                    "tilemap_indexed.aseprite", "tileset.aseprite"};
  // env sets NODE_PATH for the child process alone, so node finds the package without a change to
  // the test's own environment.
  std::vector<std::string> argv = {"env", "NODE_PATH=" + modules, "node",
                                   test_support::source_path("tools/oracles/ase_tiles.js")};
  for (const std::string& n : names) argv.push_back(test_support::samples_path("aseprite/" + n));
  std::string out;
  ASSERT_EQ(test_support::run_tool(argv, out), 0) << out;
  nlohmann::json all = nlohmann::json::parse(out);
  Temp_Dir dir;
  // Counts the cels compared. Without the check at the end, a decode that listed no cels would
  // skip the inner loop and pass without comparing anything.
  int cels = 0;
  for (const std::string& n : names) {
    fs::copy_file(test_support::samples_path("aseprite/" + n), dir.path / n);
    AsepriteRef f = AsepriteEdit_File(dir.path.string(), n);
    ASSERT_TRUE(f) << n;
    // The output is keyed by the paths given on the command line, so the sample's path is used
    // here and not that of the copy.
    const nlohmann::json& o = all[test_support::samples_path("aseprite/" + n)];
    ASSERT_FALSE(o.contains("error")) << n;
    // The counts must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(f->tilesets.size(), o["tilesets"].size()) << n;
    for (size_t k = 0; k < f->tilesets.size(); ++k) {
      EXPECT_EQ(f->tilesets[k].count, o["tilesets"][k]["count"]) << n << " tileset " << k;
      EXPECT_EQ(f->tilesets[k].tileWidth, o["tilesets"][k]["width"]) << n << " tileset " << k;
      EXPECT_EQ(f->tilesets[k].tileHeight, o["tilesets"][k]["height"]) << n << " tileset " << k;
    }
    for (const nlohmann::json& c : o["cels"]) {
      // A new node with nothing painted on it, so the origin and the tiles read below come from
      // the Aseprite file.
      NodeDef node = NodeDef_Make("T", K::TileMap, -1);
      node.tilemapMut().frame = c["frame"];
      // The decode gives a layer's index while the painting helpers look a layer up by name.
      const std::string layerName = f->layers[size_t(c["layer"].get<int64_t>())].name;
      Vec2 origin = TilePaint_Origin(node, *f, layerName);
      EXPECT_EQ(origin.x, c["x"].get<float>()) << n;
      EXPECT_EQ(origin.y, c["y"].get<float>()) << n;
      const int64_t w = c["w"], h = c["h"];
      const std::vector<uint32_t> tiles = c["tiles"];
      ASSERT_EQ(int64_t(tiles.size()), w * h) << n;
      // Tiles lie row by row: in a cel 2 wide, column 1 of row 1 is entry 1 * 2 + 1 = 3.
      for (int64_t r = 0; r < h; ++r)
        for (int64_t col = 0; col < w; ++col)
          EXPECT_EQ(TilePaint_TileAt(node, *f, layerName, col, r), tiles[size_t(r * w + col)])
              << n << " cell " << col << "," << r;
      ++cels;
    }
  }
  EXPECT_GE(cels, 4);
}
