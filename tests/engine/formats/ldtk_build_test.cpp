// LDtk levels built into nodes: each sample's first level makes its views,
// tile layers with the file's tiles, entity nodes per identifier and
// merged IntGrid collision; level placement by world layout, bounds, the
// project cache keeping forgotten projects alive while nodes point into
// them, and the entity tile modes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <numeric>

#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/physics/physics.h"
#include "engine/shader/shader_bundle.h"
#include "samples_dir.h"
#include "support/files.h"
#include "support/engine/core_test_util.h"
#include "support/oracle.h"

using namespace ambervane;

namespace {

// Holds a game and a scene for one test and builds level nodes into them. `scene.game` points at
// the member `game`, so an object of this type has to stay where it was made.
struct Built {
  Game game;
  Scene scene;
  std::vector<Node*> nodes;
  explicit Built(std::string projectDir) {
    game.projectDir = std::move(projectDir);
    game.size = {640, 360};
    Scene_Init(&scene);
    scene.game = &game;
  }
  ~Built() {
    // The scene goes first, since its nodes point into projects that the game's build caches hold.
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    Game_ReleaseShaders(&game);
  }
  // Builds a scene description of one LDtkLevel node and returns that node. The scene is kept
  // between calls, so the tests that build again remove the earlier node first; `nodes` holds the
  // result of the last call alone.
  LDtkLevelNode* build(const LDtkLevelSettings& s, bool forGame = false) {
    SceneData data;
    SceneNodeData d;
    d.kind = SceneNodeKind::LDtkLevel;
    d.name = "Level";
    d.ldtkMut() = s;
    data.nodes.push_back(d);
    nodes = Scene_Build(&scene, data, game.projectDir, forGame);
    Scene_ProcessQueues(&scene);
    return Node_As<LDtkLevelNode>(nodes.at(0));
  }
};

// Gives the direct children of type T in child order. Entities sit two steps below a view, so the
// tests call this on the view and then on each entity layer.
template <class T>
std::vector<T*> childrenOf(Node* n) {
  std::vector<T*> out;
  for (Node* c : n->children)
    if (T* t = Node_As<T>(c)) out.push_back(t);
  return out;
}

}  // namespace

TEST(LDtkBuild, EverySampleFirstLevelBuilds) {
  std::string dir = test::SamplePath("ldtk");
  AMBERVANE_NEED_ORACLE(std::filesystem::is_directory(dir), "the sample files (../shared/samples)");
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".ldtk") continue;
    SCOPED_TRACE(entry.path().string());
    std::string error;
    // This copy belongs to the test and supplies the expected values; the build reads the file
    // again through the game, so the two are freed apart.
    LDtkProject* p = LDtk_LoadFile(entry.path().string(), &error);
    ASSERT_NE(p, nullptr);
    const LDtkLevel& first = p->worlds[0].levels[0];
    Built b(dir);
    LDtkLevelSettings s;
    s.file = entry.path().filename().string();
    s.spawnEntities = true;
    // Collision from the first IntGrid layer with cells, when there is one.
    for (const LDtkLayer& l : first.layers)
      if (l.type == LDtkLayerType::IntGrid && !l.intGrid.empty()) {
        s.collisionLayer = l.identifier;
        break;
      }
    LDtkLevelNode* n = b.build(s);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->views.size(), 1u);
    auto* view = Scene_ResolveAs<LDtkLevelView>(&b.scene, n->views[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->node.name, first.identifier);
    EXPECT_EQ(view->level->identifier, first.identifier);
    // Tile layers: bottom first, each with the layer's tiles as quads.
    std::vector<const LDtkLayer*> expected;
    // The file lists layers from the top down and the nodes are made bottom first, hence the
    // reverse walk. A layer with cells but no tiles is expected too, with an empty list of quads.
    for (auto it = first.layers.rbegin(); it != first.layers.rend(); ++it)
      if (it->type != LDtkLayerType::Entities && (!it->tiles.empty() || !it->intGrid.empty())) expected.push_back(&*it);
    auto tiles = childrenOf<LDtkTileLayer>(&view->node);
    ASSERT_EQ(tiles.size(), expected.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
      EXPECT_EQ(tiles[i]->data->identifier, expected[i]->identifier);
      ASSERT_EQ(tiles[i]->layer.batch.quads.size(), expected[i]->tiles.size());
      for (size_t k = 0; k < expected[i]->tiles.size(); ++k) {
        const LDtkTile& t = expected[i]->tiles[k];
        const TileQuad& q = tiles[i]->layer.batch.quads[k];
        EXPECT_EQ(q.px, t.px);
        EXPECT_EQ(q.src, t.src);
        EXPECT_EQ((q.flips & kTileFlipX) != 0, t.flipX);
        EXPECT_EQ((q.flips & kTileFlipY) != 0, t.flipY);
      }
    }
    // Entities: one node per entity of the level, under its layer.
    std::map<std::string, int> want, got;
    // Counted per identifier, so two entities of one kind that collapse into one node show up as a
    // wrong count, whatever order the nodes come in.
    for (const LDtkLayer& l : first.layers)
      for (const LDtkEntity& e : l.entities) want[e.identifier]++;
    for (LDtkEntityLayer* el : childrenOf<LDtkEntityLayer>(&view->node))
      for (LDtkEntityNode* e : childrenOf<LDtkEntityNode>(&el->node)) {
        got[e->node.name]++;
        EXPECT_EQ(e->node.position, e->entity->px);
        EXPECT_TRUE(e->node.inScene);
      }
    EXPECT_EQ(got, want);
    EXPECT_EQ(n->spawned.size(), (size_t)std::accumulate(want.begin(), want.end(), 0,
                                                         [](int a, const auto& kv) { return a + kv.second; }));
    // Collision: the merged rectangles cover exactly the non-empty cells.
    if (!s.collisionLayer.empty()) {
      auto bodies = childrenOf<StaticBody>(&view->node);
      ASSERT_EQ(bodies.size(), 1u);
      const LDtkLayer* l = nullptr;
      for (const LDtkLayer& x : first.layers)
        if (x.identifier == s.collisionLayer) l = &x;
      // Areas are compared instead of shapes, since the same cells can be cut into different
      // rectangles. Three filled cells of a 16 px grid must add up to 3 * 16 * 16 = 768, whether
      // in one shape or three. The settings name no one-way or area values, so each non-zero cell
      // counts.
      double cells = 0, area = 0;
      for (int32_t v : l->intGrid) cells += v != 0;
      for (CollisionShape* sh : childrenOf<CollisionShape>(&bodies[0]->body.node)) area += sh->size.x * sh->size.y;
      EXPECT_DOUBLE_EQ(area, cells * l->gridSize * l->gridSize);
    }
    LDtk_Destroy(p);
  }
}

namespace {

// World B is a row of three levels: b0 carries a worldX and worldY that the row must ignore, and
// b2 has the cells. Of the cell values, 5 has a name, 1 a colour without a name, and 2 and 7 have
// no definition.
const char* kSmall = R"({"defs": {"layers": [{"identifier": "Grid", "intGridValues": [
    {"value": 5, "identifier": "Water"}, {"value": 1, "color": "#ff0000"}]}]},
  "worlds": [
    {"identifier": "A", "levels": [{"identifier": "a0", "iid": "ia0", "pxWid": 64, "pxHei": 64}]},
    {"identifier": "B", "worldLayout": "LinearHorizontal", "levels": [
      {"identifier": "b0", "iid": "ib0", "pxWid": 320, "pxHei": 256, "worldX": 1024, "worldY": 512},
      {"identifier": "b1", "iid": "ib1", "pxWid": 480, "pxHei": 256},
      {"identifier": "b2", "iid": "ib2", "pxWid": 256, "pxHei": 256, "layerInstances": [
        {"__identifier": "Grid", "__type": "IntGrid", "__gridSize": 16, "__cWid": 5, "__cHei": 3,
         "__pxTotalOffsetX": 8, "__pxTotalOffsetY": 8,
         "intGridCsv": [1, 1, 2, 1, 1,
                        1, 1, 0, 5, 5,
                        0, 0, 0, 7, 0]}]}]}]})";

}  // namespace

// The settings name b1 by its iid and ask for all levels, which brings in the whole of world B and
// leaves out a0. The cells then split three ways: 2 is one-way, 5 and 7 become areas, and what
// remains, value 1, is solid.
TEST(LDtkBuild, PlacementBoundsCollisionAndTheCache) {
  test_support::Temp_Dir dir("ldtk");
  ASSERT_TRUE(test_support::write_file(dir / "p.ldtk", kSmall));
  Built b(dir.str());
  LDtkLevelSettings s;
  s.file = "p.ldtk";
  s.level = "ib1";
  s.allLevels = true;
  s.collisionLayer = "Grid";
  s.oneWayValues = {2};
  s.areaValues = {5, 7, 9};
  LDtkLevelNode* n = b.build(s);
  ASSERT_EQ(n->views.size(), 3u);
  std::vector<Vec2> at;
  for (NodeHandle h : n->views) at.push_back(Scene_ResolveAs<LDtkLevelView>(&b.scene, h)->node.position);
  // Each level starts where the one before it ends: 0, then 320, then 320 + 480 = 800. The bounds
  // therefore reach 800 + 256 = 1056 across.
  EXPECT_EQ(at, (std::vector<Vec2>{{0, 0}, {320, 0}, {800, 0}}));
  NodeBounds bounds = n->node.getBounds(&n->node);
  EXPECT_EQ(bounds.rect, (FRect{0, 0, 1056, 256}));
  // Collision of the third level: solid cells merged, the one-way cell on
  // its own, areas named by the definition or by value, none for 9.
  Node* view = Scene_ResolveNode(&b.scene, n->views[2]);
  auto bodies = childrenOf<StaticBody>(view);
  ASSERT_EQ(bodies.size(), 1u);
  // The body takes the layer's total pixel offset, so the shapes below are in the layer's own
  // pixels.
  EXPECT_EQ(bodies[0]->body.node.position, (Vec2{8, 8}));
  std::vector<std::pair<Vec2, Vec2>> shapes;
  for (CollisionShape* sh : childrenOf<CollisionShape>(&bodies[0]->body.node))
    shapes.push_back({sh->node.position, sh->size});
  // Positions are centres. The left 2 x 2 block of ones is 32 x 32 about (16, 16). On the right
  // the row below holds fives, so columns 3 and 4 give 32 x 16 about (3 * 16 + 16, 8) = (64, 8).
  // The one-way cell in column 2 is 16 x 16 about (40, 8) and stays out of the merge, though solid
  // cells lie on both sides.
  EXPECT_EQ(shapes,
            (std::vector<std::pair<Vec2, Vec2>>{{{16, 16}, {32, 32}}, {{64, 8}, {32, 16}}, {{40, 8}, {16, 16}}}));
  std::vector<std::string> areas;
  for (Area* a : childrenOf<Area>(view))
    if (a->body.node.inScene) areas.push_back(a->body.node.name);
  // Value 5 takes its definition's identifier, 7 has no definition and gets its number in the
  // name, and 9 occurs in no cell.
  EXPECT_EQ(areas, (std::vector<std::string>{"Water", "Area7"}));
  // Forgetting the project while the node points into it retires it.
  auto* project = static_cast<LDtkProject*>(n->project);
  ASSERT_NE(project, nullptr);
  // One level node counts as one user, though it shows three views.
  EXPECT_EQ(project->users, 1);
  // The cache entry goes at once, but the project cannot be freed while it has a user, so it is
  // marked retired instead.
  Game_ForgetLDtk(&b.game, "p.ldtk");
  EXPECT_TRUE(b.game.ldtk.empty());
  EXPECT_TRUE(project->retired);
  // The nodes still read it; the last one to go frees it.
  EXPECT_EQ(Scene_ResolveAs<LDtkLevelView>(&b.scene, n->views[2])->level->identifier, "b2");
  // The removal takes effect when the queues run. `project` dangles from then on, so nothing below
  // may read through it.
  Scene_RemoveNode(&b.scene, n->node.id);
  Scene_ProcessQueues(&b.scene);
  // A second build loads the file again.
  LDtkLevelNode* again = b.build(s);
  ASSERT_NE(again->project, nullptr);
  EXPECT_NE(again->project, static_cast<void*>(nullptr));
  EXPECT_EQ(static_cast<LDtkProject*>(again->project)->users, 1);
}

// A level kept in a file of its own and saved alone (a level changed in a
// checkout, or written by a tool) is read again like a saved project file;
// nothing changed, nothing is forgotten.
TEST(LDtkBuild, ALevelFileSavedAloneIsReadAgain) {
  test_support::Temp_Dir dir("ldtk");
  // `layerInstances` is null here, so the cells have to come from the file at `externalRelPath`,
  // which is relative to the project's folder.
  const char* project = R"({"defs": {"layers": [{"identifier": "Grid"}]}, "levels": [
      {"identifier": "L0", "iid": "l0", "externalRelPath": "p/L0.ldtkl", "layerInstances": null}]})";
  auto level = [](const char* csv) {
    return std::string(R"({"identifier": "L0", "iid": "l0", "pxWid": 48, "pxHei": 16, "layerInstances": [
        {"__identifier": "Grid", "__type": "IntGrid", "__gridSize": 16, "__cWid": 3, "__cHei": 1,
         "intGridCsv": [)") +
           csv + "]}]}";
  };
  ASSERT_TRUE(test_support::write_file(dir / "p.ldtk", project));
  std::filesystem::create_directories(dir / "p");
  ASSERT_TRUE(test_support::write_file(dir / "p/L0.ldtkl", level("1, 0, 0")));
  Built b(dir.str());
  LDtkLevelSettings s;
  s.file = "p.ldtk";
  s.collisionLayer = "Grid";
  LDtkLevelNode* n = b.build(s);
  ASSERT_NE(n->project, nullptr);
  EXPECT_EQ(static_cast<LDtkProject*>(n->project)->worlds[0].levels[0].layers[0].intGrid,
            (std::vector<int32_t>{1, 0, 0}));
  EXPECT_EQ(Game_ForgetChangedLDtk(&b.game), 0) << "nothing changed on disk";
  ASSERT_TRUE(test_support::write_file(dir / "p/L0.ldtkl", level("1, 1, 1")));
  // A second write soon after the first may leave the file with the same time, so the time is set
  // forward by hand to make the change plain.
  std::filesystem::last_write_time(dir / "p/L0.ldtkl",
                                   std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  EXPECT_EQ(Game_ForgetChangedLDtk(&b.game), 1) << "the level file changed";
  Scene_RemoveNode(&b.scene, n->node.id);
  Scene_ProcessQueues(&b.scene);
  LDtkLevelNode* again = b.build(s);
  ASSERT_NE(again->project, nullptr);
  EXPECT_EQ(static_cast<LDtkProject*>(again->project)->worlds[0].levels[0].layers[0].intGrid,
            (std::vector<int32_t>{1, 1, 1}));
  // The reload took note of the new file time, so a time that lies in the future is not a change
  // by itself.
  EXPECT_EQ(Game_ForgetChangedLDtk(&b.game), 0);
}

// A level file that fails (not JSON, not a level, gone) fails the project
// until it is mended: mended alone, the project file untouched, the watch
// sees the change and the next build reads the level. The level files
// before the broken one count too.
TEST(LDtkBuild, ABrokenLevelFileMendedAloneIsReadAgain) {
  const char* project = R"({"defs": {"layers": [{"identifier": "Grid"}]}, "levels": [
      {"identifier": "L0", "iid": "l0", "externalRelPath": "p/L0.ldtkl", "layerInstances": null},
      {"identifier": "L1", "iid": "l1", "externalRelPath": "p/L1.ldtkl", "layerInstances": null}]})";
  auto level = [](const char* id, const char* csv) {
    return std::string(R"({"identifier": ")") + id + R"(", "pxWid": 48, "pxHei": 16, "layerInstances": [
        {"__identifier": "Grid", "__type": "IntGrid", "__gridSize": 16, "__cWid": 3, "__cHei": 1,
         "intGridCsv": [)" +
           csv + "]}]}";
  };
  struct Case {
    const char* what;
    const char* broken;  // null: the file is removed
  } cases[] = {{"not JSON", "{\"identifier\": "}, {"not a level", "[1, 2]"}, {"gone", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Temp_Dir dir("ldtk");
    ASSERT_TRUE(test_support::write_file(dir / "p.ldtk", project));
    std::filesystem::create_directories(dir / "p");
    ASSERT_TRUE(test_support::write_file(dir / "p/L0.ldtkl", level("L0", "1, 0, 0")));
    const std::string broken = dir / "p/L1.ldtkl";
    // With a null text nothing is written, so in that case L1.ldtkl does not exist from the start.
    if (c.broken) { ASSERT_TRUE(test_support::write_file(broken, c.broken)); }
    Built b(dir.str());
    LDtkLevelSettings s;
    s.file = "p.ldtk";
    s.level = "L1";
    s.collisionLayer = "Grid";
    LDtkLevelNode* n = b.build(s);
    // The level node is made even though the project failed; it has no project, and the test can
    // remove it like any other node.
    EXPECT_EQ(n->project, nullptr);
    EXPECT_EQ(Game_LoadLDtk(&b.game, "p.ldtk", ""), nullptr) << "still failed";
    // The failed load has to be remembered together with the state of its files; otherwise there
    // would be nothing to compare, here or after the two changes below.
    EXPECT_EQ(Game_ForgetChangedLDtk(&b.game), 0) << "nothing changed on disk";
    // The good level before it saved alone: a change too.
    std::filesystem::last_write_time(dir / "p/L0.ldtkl",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(Game_ForgetChangedLDtk(&b.game), 1) << "a level file read before the broken one changed";
    Scene_RemoveNode(&b.scene, n->node.id);
    Scene_ProcessQueues(&b.scene);
    // The forgotten project is loaded again and fails again, which records the new time of L0.
    // Without this step no remembered load would be left for the next check to forget, and the
    // mended file could not be noticed.
    n = b.build(s);
    EXPECT_EQ(n->project, nullptr);
    // Mended alone.
    ASSERT_TRUE(test_support::write_file(broken, level("L1", "0, 1, 1")));
    std::filesystem::last_write_time(broken, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(Game_ForgetChangedLDtk(&b.game), 1) << "the broken level file was mended";
    Scene_RemoveNode(&b.scene, n->node.id);
    Scene_ProcessQueues(&b.scene);
    LDtkLevelNode* again = b.build(s);
    ASSERT_NE(again->project, nullptr);
    EXPECT_EQ(static_cast<LDtkProject*>(again->project)->worlds[0].levels[1].layers[0].intGrid,
              (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(Game_ForgetChangedLDtk(&b.game), 0);
  }
}

namespace {

// The identifiers of the levels a level node would show, and whether the
// named level was found.
std::vector<std::string> placedNames(const LDtkProject* p, const std::string& level, bool all, bool* ok) {
  // Sets just the two fields that choose levels; the rest keep their defaults. The names come back
  // in the order the levels were placed.
  LDtkLevelSettings s;
  s.level = level;
  s.allLevels = all;
  std::vector<LDtkPlacedLevel> placed;
  *ok = LDtk_PlacedLevels(p, s, &placed);
  std::vector<std::string> names;
  for (const LDtkPlacedLevel& l : placed) names.push_back(l.level->identifier);
  if (!all && !placed.empty()) { EXPECT_EQ(placed[0].position, (Vec2{0, 0})) << "one level sits at the origin"; }
  return names;
}

}  // namespace

TEST(LDtkBuild, LevelChoice) {
  test_support::Temp_Dir dir("ldtk");
  ASSERT_TRUE(test_support::write_file(dir / "p.ldtk", kSmall));
  std::string error;
  LDtkProject* p = LDtk_LoadFile(dir / "p.ldtk", &error);
  ASSERT_NE(p, nullptr);
  struct Case {
    const char* what;
    // An identifier or an iid. An unknown name places nothing and reports failure; it does not
    // fall back to the first level as an empty name does.
    std::string level;
    bool all, ok;
    std::vector<std::string> levels;
  } cases[] = {
      {"first of the first world", "", false, true, {"a0"}},
      {"named, alone at the origin", "b0", false, true, {"b0"}},
      {"iid with every level of its world", "ib2", true, true, {"b0", "b1", "b2"}},
      {"unknown", "zz", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ok = false;
    EXPECT_EQ(placedNames(p, c.level, c.all, &ok), c.levels);
    EXPECT_EQ(ok, c.ok);
  }
  LDtk_Destroy(p);
}

// Entities drawn with LDtk's built-in icons, counted in each sample as
// Python reads its JSON (the __tile of the entities in a tileset whose
// embedAtlas is LdtkIcons without a relPath): with no icon atlas beside the
// samples, each is marked for its preview placeholder, in previews and in
// games alike (a game draws no placeholder outline). With the atlas there,
// none is.
TEST(LDtkSamples, EntitiesWithoutTheirIconAtlasAreMarked) {
  std::string dir = test::SamplePath("ldtk");
  AMBERVANE_NEED_ORACLE(std::filesystem::is_directory(dir), "the sample files (../shared/samples)");
  const std::map<std::string, size_t> iconless = {
      {"AutoLayers_1_basic.ldtk", 0},
      {"AutoLayers_2_stamps.ldtk", 0},
      {"AutoLayers_3_Mosaic.ldtk", 0},
      {"AutoLayers_4_Assistant.ldtk", 0},
      {"AutoLayers_5_Advanced.ldtk", 0},
      {"AutoLayers_6_OptionalRules.ldtk", 0},
      {"AutoLayers_7_Biomes.ldtk", 0},
      {"Entities.ldtk", 27},
      {"SeparateLevelFiles.ldtk", 0},
      {"Test_file_for_API_showing_all_features.ldtk", 3},
      {"Typical_2D_platformer_example.ldtk", 15},
      {"WorldMap_Free_layout.ldtk", 26},
  };
  for (const auto& [file, count] : iconless) {
    SCOPED_TRACE(file);
    std::string error;
    LDtkProject* p = LDtk_LoadFile(dir + "/" + file, &error);
    ASSERT_NE(p, nullptr) << error;
    EXPECT_EQ(LDtk_EntitiesWithoutIcons(*p), count);
    for (bool forGame : {false, true}) {
      Built b(dir);
      LDtkLevelSettings s;
      s.file = file;
      LDtkLevelNode* n = b.build(s, forGame);
      for (NodeHandle h : n->views)
        for (LDtkEntityLayer* el : childrenOf<LDtkEntityLayer>(Scene_ResolveNode(&b.scene, h)))
          for (LDtkEntityNode* e : childrenOf<LDtkEntityNode>(&el->node)) {
            // The flag on the node must agree with what the project says of that entity in both
            // modes; the outline alone depends on `forGame`.
            EXPECT_EQ(e->iconMissing, LDtk_IconMissing(*p, *e->entity)) << e->node.name;
            EXPECT_EQ(e->outline, !forGame) << "a game draws no placeholder shape";
          }
    }
    LDtk_Destroy(p);
  }
  // The icon atlas beside the project: every icon has its picture.
  test_support::Temp_Dir copy("ldtk");
  // Copied to a folder of its own, because the atlas is looked for beside the project file and the
  // samples must stay without one.
  std::filesystem::copy_file(dir + "/Entities.ldtk", copy / "Entities.ldtk");
  // The text "png" is no picture, yet the count drops from 27 to 0: it rests on the file being
  // there, not on its content.
  ASSERT_TRUE(test_support::write_file(copy / std::string(kLDtkIconAtlas), "png"));
  std::string error;
  LDtkProject* p = LDtk_LoadFile(copy / "Entities.ldtk", &error);
  ASSERT_NE(p, nullptr) << error;
  EXPECT_EQ(LDtk_EntitiesWithoutIcons(*p), 0u);
  LDtk_Destroy(p);
}

// A world of several depths shows one depth, the chosen level's, as LDtk
// does: the floors above and below would cover it otherwise.
TEST(LDtkBuild, EveryLevelOfAWorldIsOneDepth) {
  // ground, attic and cellar give no worldX or worldY and share one place, on depths 0, 1 and -1;
  // garden and roof lie 64 px to the right.
  const char* floors = R"({"defs": {}, "worldLayout": "Free", "levels": [
      {"identifier": "ground", "worldDepth": 0, "pxWid": 64, "pxHei": 64},
      {"identifier": "attic", "worldDepth": 1, "pxWid": 64, "pxHei": 64},
      {"identifier": "cellar", "worldDepth": -1, "pxWid": 64, "pxHei": 64},
      {"identifier": "garden", "worldDepth": 0, "worldX": 64, "pxWid": 64, "pxHei": 64},
      {"identifier": "roof", "worldDepth": 1, "worldX": 64, "pxWid": 64, "pxHei": 64}]})";
  std::string error;
  LDtkProject* p = LDtk_Parse(floors, "proj/p.ldtk", &error);
  ASSERT_NE(p, nullptr) << error;
  struct Case {
    const char* what;
    std::string level;
    bool all;
    // The order is that of the file, not of the level asked for: roof is named, yet attic comes
    // first.
    std::vector<std::string> levels;
  } cases[] = {
      {"no level named: the first level's depth", "", true, {"ground", "garden"}},
      {"a level above: its floor", "roof", true, {"attic", "roof"}},
      {"a level below alone", "cellar", true, {"cellar"}},
      {"one level without every level", "attic", false, {"attic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool ok = false;
    EXPECT_EQ(placedNames(p, c.level, c.all, &ok), c.levels);
    EXPECT_TRUE(ok);
  }
  LDtk_Destroy(p);
}

// LDtk's world map sample: with every level shown, no level covers any
// part of another (the floors above and below the entrance covered 74 %
// of it when every depth was placed).
TEST(LDtkSamples, AWorldOfSeveralDepthsPlacesNoLevelOverAnother) {
  std::string path = test::SamplePath("ldtk/WorldMap_Free_layout.ldtk");
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "the sample files (../shared/samples)");
  std::string error;
  LDtkProject* p = LDtk_LoadFile(path, &error);
  ASSERT_NE(p, nullptr) << error;
  LDtkLevelSettings s;
  s.allLevels = true;
  std::vector<LDtkPlacedLevel> placed;
  ASSERT_TRUE(LDtk_PlacedLevels(p, s, &placed));
  EXPECT_EQ(placed.size(), 8u) << "the levels of depth 0";
  bool entrance = false;
  for (size_t i = 0; i < placed.size(); ++i) {
    const LDtkPlacedLevel& a = placed[i];
    entrance |= a.level->identifier == "Entrance";
    EXPECT_EQ(a.level->worldDepth, 0) << a.level->identifier;
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const LDtkPlacedLevel& b = placed[j];
      // Two rectangles are apart when one ends at or before the other begins on either axis.
      // Sharing an edge counts as apart: a level from 0 to 64 and one that starts at 64 pass.
      bool apart = a.position.x + a.level->size.x <= b.position.x || b.position.x + b.level->size.x <= a.position.x ||
                   a.position.y + a.level->size.y <= b.position.y || b.position.y + b.level->size.y <= a.position.y;
      EXPECT_TRUE(apart) << a.level->identifier << " and " << b.level->identifier;
    }
  }
  EXPECT_TRUE(entrance);
  LDtk_Destroy(p);
}

TEST(LDtkEntityTiles, ModesPlaceTheTile) {
  LDtkEntityDef def;
  LDtkEntity e;
  // `e` points at `def`, so setting the mode on `def` in the loop is enough to change how the
  // entity is drawn.
  e.def = &def;
  e.size = {32, 16};
  e.pivot = {0.5f, 1};
  FRect src{100, 200, 16, 16};
  // Targets are relative to the pivot: 32 x 16 with pivot (0.5, 1) spans x -16 to 16 and y -16 to
  // 0. Fitting keeps the tile at 16 x 16, centred from x -8. Covering doubles it, so 8 of its 16
  // rows show, and the pivot at the bottom picks the lower ones, from 200 + 8 = 208. Repeating
  // over 40 x 20 takes 3 x 2 pieces, the last column cut to 8 wide and the last row to 4 high, in
  // source and target alike.
  struct Case {
    const char* what;
    LDtkTileRenderMode mode;
    Vec2 size;
    Vec2 pivot;
    std::vector<LDtkTileDraw> draws;
  } cases[] = {
      {"fit inside", LDtkTileRenderMode::FitInside, {32, 16}, {0.5f, 1}, {{{100, 200, 16, 16}, {-8, -16, 16, 16}}}},
      {"cover", LDtkTileRenderMode::Cover, {32, 16}, {0.5f, 1}, {{{100, 208, 16, 8}, {-16, -16, 32, 16}}}},
      {"stretch", LDtkTileRenderMode::Stretch, {32, 16}, {0.5f, 1}, {{{100, 200, 16, 16}, {-16, -16, 32, 16}}}},
      {"repeat",
       LDtkTileRenderMode::Repeat,
       {40, 20},
       {0, 0},
       {{{100, 200, 16, 16}, {0, 0, 16, 16}},
        {{100, 200, 16, 16}, {16, 0, 16, 16}},
        {{100, 200, 8, 16}, {32, 0, 8, 16}},
        {{100, 200, 16, 4}, {0, 16, 16, 4}},
        {{100, 200, 16, 4}, {16, 16, 16, 4}},
        {{100, 200, 8, 4}, {32, 16, 8, 4}}}},
  };
  auto eq = [](FRect a, FRect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    def.tileRenderMode = c.mode;
    e.size = c.size;
    e.pivot = c.pivot;
    std::vector<LDtkTileDraw> d = LDtk_EntityTileDraws(e, src);
    ASSERT_EQ(d.size(), c.draws.size());
    for (size_t i = 0; i < d.size(); ++i) {
      EXPECT_TRUE(eq(d[i].src, c.draws[i].src)) << i;
      EXPECT_TRUE(eq(d[i].dst, c.draws[i].dst)) << i;
    }
  }
  // Nine-slice: corners at the rectangle's corners, the middle repeated.
  def.tileRenderMode = LDtkTileRenderMode::NineSlice;
  // All four borders are 4 wide, so the last corner starts at 64 - 4 = 60 across and 32 - 4 = 28
  // down.
  std::fill(def.nineSlice, def.nineSlice + 4, 4.0f);
  e.size = {64, 32};
  e.pivot = {0, 0};
  std::vector<LDtkTileDraw> d = LDtk_EntityTileDraws(e, src);
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(eq(d.front().dst, FRect{0, 0, 4, 4}));
  EXPECT_TRUE(eq(d.back().dst, FRect{60, 28, 4, 4}));
  double area = 0;
  // A gap between the pieces would lower the sum below 64 * 32 = 2048, and an overlap would raise
  // it.
  for (const LDtkTileDraw& t : d) area += t.dst.w * t.dst.h;
  EXPECT_DOUBLE_EQ(area, 64 * 32);
  // A huge repeat is bounded by the clip and by the draw limit.
  def.tileRenderMode = LDtkTileRenderMode::Repeat;
  e.size = {1e9f, 1e9f};
  // The clip is 4 x 2 tiles in size, but the 15 draws are 5 x 3: tiles that start right at its far
  // edges, 64 and 32, are counted too.
  EXPECT_EQ(LDtk_EntityTileDraws(e, src, FRect{0, 0, 64, 32}).size(), 15u);
  // An empty clip sets no bound here, so the limit of 100 alone ends the list.
  EXPECT_EQ(LDtk_EntityTileDraws(e, src, {}, 100).size(), 100u);
}

TEST(LDtkBuild, Parallax) {
  Built b("");
  Node* frame = CreateNode2D(&b.scene);
  Scene_ProcessQueues(&b.scene);
  // The offset is the factor times half the 640 x 360 view: 0.5 * 320 = 160. Scaling gives 1 minus
  // the x factor, held at 0.01 when that reaches 0. Without scaling, the factor times half the
  // layer's size comes off: the layer is 10 * 16 = 160 by 5 * 16 = 80, so the offset is (160 - 40,
  // 90 - 20) = (120, 70).
  struct Case {
    const char* what;
    Vec2 factors;
    bool scaling;
    float scale;
    Vec2 offset;
  } cases[] = {
      {"none", {0, 0}, true, 1, {0, 0}},
      {"half on x, scaled", {0.5f, 0}, true, 0.5f, {160, 0}},
      {"whole, scaled, kept above zero", {1, 0}, true, 0.01f, {320, 0}},
      {"without scaling, centred on the layer", {0.5f, 0.5f}, false, 1, {160 - 0.5f * 160 / 2, 90 - 0.5f * 80 / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LDtkLayer l;
    l.parallax = c.factors;
    l.parallaxScaling = c.scaling;
    l.gridSize = 16;
    l.cells[0] = 10, l.cells[1] = 5;
    // Neither variable has a starting value, so the call must write both in each case.
    float scale;
    Vec2 offset;
    LDtk_ParallaxOf(l, frame, &scale, &offset);
    EXPECT_FLOAT_EQ(scale, c.scale);
    EXPECT_FLOAT_EQ(offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(offset.y, c.offset.y);
  }
}
