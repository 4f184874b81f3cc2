// Tile maps from Aseprite files: the sample tilemap drawn as Aseprite
// exports it, the choice of layers and painted copies, frames played by
// their durations, the rebuild when the file is saved again, and collision
// rectangles merged from the tiles' properties.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/engine/aseprite_bytes.h"
#include "engine/importers/tile_draw.h"
#include "engine/importers/tile_nodes.h"
#include "engine/physics/physics.h"
#include "importer_project.h"
#include "support/oracle.h"
#include "support/vulkan.h"

using namespace ambervane;
using namespace ase_bytes;
using namespace importer_test;

namespace {

// A tileset of `count` tiles of 2 x 2 pixels; tile n is (20 n, 0, 0, 255).
Bytes tilePixels(int count) {
  // Tile 0 is fully clear. The red value tells in a drawn picture which tile a pixel came from; it
  // must fit a byte, so tile 12 with 240 is the last that works.
  Bytes b;
  for (int n = 0; n < count; ++n)
    for (int i = 0; i < 4; ++i) b.insert(b.end(), {(uint8_t)(n ? 20 * n : 0), 0, 0, (uint8_t)(n ? 255 : 0)});
  return b;
}

// Builds a file step by step. The constructor puts the tileset, id 1 with six tiles, first into
// frame 0. The order of the layer() calls gives the indices that cel() takes, counted from 0 with
// groups and image layers included.
struct MapFile {
  File f;
  MapFile(uint16_t w = 8, uint16_t h = 8) {
    f.width = w, f.height = h;
    f.frames = {{tilesetChunk(1, 6, 2, 2, tilePixels(6))}};
  }
  MapFile& layer(const Layer& l) {
    f.frames[0].push_back(layerChunk(l));
    return *this;
  }
  MapFile& cel(size_t frame, uint16_t layer, int x, int y, uint16_t w, uint16_t h, std::vector<uint32_t> tiles) {
    // Frames up to the asked one are added empty, so a file can get its cels in any frame order.
    if (f.frames.size() <= frame) f.frames.resize(frame + 1);
    f.frames[frame].push_back(tilemapCel(layer, x, y, w, h, 32, tiles));
    return *this;
  }
};

// By default a visible tilemap layer at the top level; flag 1 is visible, type 2 is a tilemap. The
// tileset id must match the one MapFile writes.
Layer tiles(std::string name, uint16_t flags = 1, uint16_t level = 0) {
  return Layer{.name = std::move(name), .flags = flags, .type = 2, .level = level, .tilesetId = 1};
}

// The record is taken by value, so a test can go on using its own. One record gives one node;
// tests check the result for null where the build may fail.
TileMapNode* buildMap(Project& p, SceneNodeData d) {
  std::vector<Node*> built = p.build({std::move(d)});
  return Node_As<TileMapNode>(built[0]);
}

// The file is relative to the project folder. Collision is switched off so that drawing tests make
// no bodies; the collision tests switch it on again.
SceneNodeData mapNode(std::string file) {
  SceneNodeData d = node(SceneNodeKind::TileMap, "Map");
  d.tilemapMut().file = std::move(file);
  d.tilemapMut().collision = false;
  return d;
}

std::vector<std::string> layerNamesOf(const TileMapNode* m) {
  std::vector<std::string> out;
  for (TileMapLayer* l : TileMap_Layers(m)) out.push_back(l->layerName);
  return out;
}

}  // namespace

namespace {

// The sample tilemap as a TileMap node, drawn on black, against Aseprite's
// export of the frame over black: the number of pixels that differ.
int sampleDifference(bool vulkan) {
  // The project has the sample's 32 x 32 size, so the picture read back matches the export pixel
  // for pixel. Any failed step returns -1, which a test expecting 0 cannot mistake for equal
  // pictures.
  Project p(32, 32, vulkan);
  if (!p.r) return -1;
  p.copySample("aseprite/tilemap.aseprite", "art/tilemap.aseprite");
  TileMapNode* m = buildMap(p, mapNode("art/tilemap.aseprite"));
  if (!m || !m->ase || TileMap_Layers(m).size() != 1) return -1;
  SDL_Surface* out = p.draw();
  SDL_Surface* png = IMG_Load(test_support::samples_path("aseprite/tilemap.png").c_str());
  if (!png) return -1;
  // view() reads bytes as BGRA, which is what ARGB8888 gives; a PNG may load in another format.
  SDL_Surface* want = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(png);
  int differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      test_support::Rgba w = test_support::pixel_at(view(want), x, y), g = at(out, x, y);
      // The export has its own alpha while the drawing is on black, so the colour is scaled the
      // same way, rounding down: 200 at alpha 128 gives 25600 / 255 = 100.
      test_support::Rgba over{w.r * w.a / 255, w.g * w.a / 255, w.b * w.a / 255, 255};
      differing += !(over == g);
    }
  SDL_FreeSurface(want);
  return differing;
}

}  // namespace

TEST(TileMap, SampleDrawsAsAsepriteExportsIt) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  EXPECT_EQ(sampleDifference(false), 0) << "software renderer (the layer drawn once, tile by tile)";
}

TEST(TileMap, SampleDrawsAsAsepriteExportsItOnVulkan) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  AMBERVANE_NEED_VULKAN();
  EXPECT_EQ(sampleDifference(true), 0) << "Vulkan renderer (the quads as triangles, snapped to pixels)";
}

TEST(TileMap, LayersChosenAndPaintedCopies) {
  MapFile mf;
  mf.layer(tiles("Ground"))
      .layer(tiles("Hidden", 0))
      .layer({.name = "G", .flags = 0, .type = 1})
      .layer(tiles("InHidden", 1, 1))
      .layer(tiles("Ref", 65))
      .layer({.name = "Picture"});
  // Layer 2 is the group and can hold no tiles, so its turn goes to layer 3. "Picture" gets no cel
  // at all.
  for (uint16_t l = 0; l < 5; ++l) mf.cel(0, l == 2 ? 3 : l, 0, 0, 1, 1, {1});
  mf.cel(0, 4, 0, 0, 1, 1, {1});
  // Has the name of a layer that is hidden in the file, which is enough to show that layer.
  TileLayerData paintedHidden{"Hidden", 0, 0, 0, 2, 1, {2, 3}};
  TileLayerData extra{"Extra", 0, 4, 4, 2, 2, {1}};  // shorter than 2 x 2
  TileLayerData pictureNamed{"Picture", 0, 0, 0, 1, 1, {1}};
  struct Case {
    const char* what;
    // Names are split at commas and trimmed, and naming a layer shows it even if it is hidden,
    // inside a hidden group or a reference layer (flags 65 are 64, reference, plus 1, visible).
    // The result follows the file's order, not the order of the names.
    std::string layers;
    std::vector<TileLayerData> painted;
    std::vector<std::string> shown;
  } cases[] = {
      {"visibility decides", "", {}, {"Ground"}},
      {"a painted copy shows a hidden layer", "", {paintedHidden}, {"Ground", "Hidden"}},
      {"a painted copy without a file layer is an extra layer", "", {extra}, {"Ground", "Extra"}},
      {"named like an image layer: painted-only", "", {pictureNamed}, {"Ground", "Picture"}},
      {"names with spaces and an empty part", " Ref ,, InHidden", {}, {"InHidden", "Ref"}},
      {"names pick painted-only layers too", "Extra", {extra}, {"Extra"}},
  };
  for (const Case& c : cases) {
    // A new project for each case, so no node or cached file carries over.
    Project p;
    p.write("m.aseprite", mf.f.bytes());
    SceneNodeData d = mapNode("m.aseprite");
    d.tilemapMut().layers = c.layers;
    d.tilemapMut().painted = c.painted;
    TileMapNode* m = buildMap(p, d);
    ASSERT_TRUE(m && m->ase) << c.what;
    EXPECT_EQ(layerNamesOf(m), c.shown) << c.what;
  }
  // The painted copy's missing words are empty cells; its grid sits at (x, y).
  Project p;
  p.write("m.aseprite", mf.f.bytes());
  SceneNodeData d = mapNode("m.aseprite");
  d.tilemapMut().painted = {extra};
  TileMapNode* m = buildMap(p, d);
  // Layer 0 is the file's "Ground"; painted-only layers come after the file's layers.
  TileMapLayer* e = TileMap_Layers(m)[1];
  EXPECT_EQ(e->tiles.size(), 4u);
  EXPECT_EQ(e->tiles[3], 0u);
  // Only the one filled cell makes a quad; the three cells filled up with 0 draw nothing.
  EXPECT_EQ(e->batch.quads.size(), 1u);
  EXPECT_EQ(e->node.position, (Vec2{4, 4}));
}

TEST(TileMap, FramesBaseFrameAndTags) {
  MapFile mf;
  mf.layer(tiles("A"));
  // "back" ends before it starts, and its range does not count as frames to play.
  mf.f.frames[0].push_back(tagsChunk({{.name = "late", .from = 2, .to = 3}, {.name = "back", .from = 3, .to = 1}}));
  mf.cel(0, 0, 0, 0, 1, 1, {1}).cel(1, 0, 0, 0, 1, 1, {2}).cel(2, 0, 0, 0, 1, 1, {3}).cel(3, 0, 0, 0, 1, 1, {4});
  // In milliseconds, one for each frame.
  mf.f.durations = {100, 50, 100, 100};
  struct Case {
    const char* what;
    int64_t frame;
    bool animate;
    std::string tag;
    // The file frames that are played, in order.
    std::vector<int64_t> frames;
    // An index into frames, not a frame of the file: frame 9 is cut to file frame 3, which is the
    // only entry and so has index 0.
    int64_t shown;
  } cases[] = {
      {"a frame beyond the file shows the last", 9, false, "", {3}, 0},
      {"a negative frame shows frame 0", -4, false, "", {0}, 0},
      {"animate plays all frames", 1, true, "", {0, 1, 2, 3}, 1},
      {"a tag without the base frame starts at its first", 0, true, "late", {2, 3}, 0},
      {"a tag whose end is before its start: the base frame alone", 1, true, "back", {1}, 0},
      {"an unknown tag plays all frames", 0, true, "none", {0, 1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    Project p;
    p.write("m.aseprite", mf.f.bytes());
    SceneNodeData d = mapNode("m.aseprite");
    d.tilemapMut().frame = c.frame;
    d.tilemapMut().animate = c.animate;
    d.tilemapMut().tag = c.tag;
    TileMapNode* m = buildMap(p, d);
    EXPECT_EQ(m->frames, c.frames) << c.what;
    EXPECT_EQ(m->shown, c.shown) << c.what;
  }
  // 100 ms and 50 ms frames: one update of 0.2 s passes both.
  Project p;
  p.write("m.aseprite", mf.f.bytes());
  SceneNodeData d = mapNode("m.aseprite");
  d.tilemapMut().animate = true;
  TileMapNode* m = buildMap(p, d);
  TileMapLayer* l = TileMap_Layers(m)[0];
  EXPECT_EQ(l->tiles[0], 1u);
  // 0.2 s less 0.1 s for frame 0 and 0.05 s for frame 1 leaves 0.05 s on the clock in frame 2. An
  // update that moved on by at most one frame would stop at frame 1.
  tileMapUpdate(&m->node, {}, 0.2);
  EXPECT_EQ(m->shown, 2);
  EXPECT_NEAR(m->clock, 0.05, 1e-9);
  // The layer node fetched before the update is still in use: changing frames refills it instead
  // of making a new one.
  EXPECT_EQ(l->tiles[0], 3u) << "the layer shows frame 2's cel";
  // The tiles lie below each other in the strip, each 2 pixels high: 3 x 2 = 6.
  EXPECT_EQ(l->batch.quads[0].src.y, 6) << "tile 3's row in the strip";
}

TEST(TileMap, ReloadsWhenTheFileIsSavedAgain) {
  MapFile mf;
  mf.layer(tiles("A")).cel(0, 0, 0, 0, 2, 1, {1, 1});
  Project p;
  p.game.devKeys = true;
  p.write("m.aseprite", mf.f.bytes());
  TileMapNode* m = buildMap(p, mapNode("m.aseprite"));
  ASSERT_EQ(TileMap_Layers(m)[0]->tiles[1], 1u);
  // Starts after the build, so only lines from the updates are counted.
  LogLines log;
  // The updates add up to 0.1, 0.4 and then 0.6 s, so only the third passes the half second after
  // which the file is looked at.
  tileMapUpdate(&m->node, {}, 0.1);
  // Gives the next write a later file time than the first one, also where file times are coarse.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  MapFile changed;
  changed.layer(tiles("A")).cel(0, 0, 0, 0, 2, 1, {1, 4});
  p.write("m.aseprite", changed.f.bytes());
  tileMapUpdate(&m->node, {}, 0.3);
  EXPECT_EQ(log.count(LogLevel::Info, "reloaded"), 0) << "the file is looked at every 0.5 s";
  tileMapUpdate(&m->node, {}, 0.2);
  EXPECT_EQ(log.count(LogLevel::Info, "TileMap Map: reloaded m.aseprite"), 1);
  // The reload only queues the exchange of the layers; before this call the node's children are
  // not settled.
  Scene_ProcessQueues(&p.scene);
  ASSERT_EQ(TileMap_Layers(m).size(), 1u);
  EXPECT_EQ(TileMap_Layers(m)[0]->tiles[1], 4u);
  EXPECT_EQ(m->node.children.size(), 1u) << "the old layer is gone";
  // Saved unreadable: one error, the old tiles stay; saved again: retried.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Fifty bytes of 'x' are no Aseprite file, so reading it has to fail.
  p.write("m.aseprite", Bytes(50, 'x'));
  tileMapUpdate(&m->node, {}, 0.6);
  // Each 0.6 s is enough for another look. The unchanged bad file must not be tried again, or
  // there would be a second error.
  tileMapUpdate(&m->node, {}, 0.6);
  EXPECT_EQ(log.count(LogLevel::Error, "TileMap Map: reloading"), 1);
  EXPECT_EQ(TileMap_Layers(m)[0]->tiles[1], 4u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Writes the first file again, so tile 1 coming back shows that the failure did not end the
  // watching.
  p.write("m.aseprite", mf.f.bytes());
  tileMapUpdate(&m->node, {}, 0.6);
  Scene_ProcessQueues(&p.scene);
  EXPECT_EQ(TileMap_Layers(m)[0]->tiles[1], 1u);
}

// Tiles added in Aseprite make the tileset's picture taller: the rebuilt
// layer draws from a texture of the new size, not the old strip.
TEST(TileMap, ATilesetThatGrowsIsDrawnAtItsNewSize) {
  MapFile mf;
  mf.layer(tiles("A")).cel(0, 0, 0, 0, 2, 1, {1, 2});
  Project p;
  p.game.devKeys = true;
  p.write("m.aseprite", mf.f.bytes());
  TileMapNode* m = buildMap(p, mapNode("m.aseprite"));
  float w = 0, h = 0;
  ASSERT_NE(TileMap_Layers(m)[0]->batch.texture, nullptr);
  GetTextureSize(TileMap_Layers(m)[0]->batch.texture, &w, &h);
  ASSERT_EQ(h, 12) << "six tiles of 2 x 2 in a strip";
  tileMapUpdate(&m->node, {}, 0.1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  MapFile grown;
  // Replaces the chunks the constructor made, so it has to come before layer() and cel(), which
  // add to them. Ten tiles make a strip 20 pixels high.
  grown.f.frames = {{tilesetChunk(1, 10, 2, 2, tilePixels(10))}};
  grown.layer(tiles("A")).cel(0, 0, 0, 0, 2, 1, {1, 9});
  p.write("m.aseprite", grown.f.bytes());
  LogLines log;
  // With the 0.1 s from before this makes 0.6 s, enough for one look at the file.
  tileMapUpdate(&m->node, {}, 0.5);
  ASSERT_EQ(log.count(LogLevel::Info, "TileMap Map: reloaded m.aseprite"), 1);
  EXPECT_EQ(log.count(LogLevel::Warning, "#tileset0 is 2 x 20 now (it was 2 x 12)"), 1);
  Scene_ProcessQueues(&p.scene);
  ASSERT_EQ(TileMap_Layers(m).size(), 1u);
  ASSERT_NE(TileMap_Layers(m)[0]->batch.texture, nullptr);
  // The texture is fetched from the layer again, since the layer that held the old one has been
  // replaced.
  GetTextureSize(TileMap_Layers(m)[0]->batch.texture, &w, &h);
  EXPECT_EQ(h, 20);
  SDL_Surface* out = p.draw();
  // The second cell starts at x = 2. Tile 9 lies in rows 18 and 19 of the strip, while the old one
  // ended at 12, and its red is 9 x 20 = 180.
  EXPECT_EQ(at(out, 2, 0), (test_support::Rgba{180, 0, 0, 255})) << "tile 9, past the old strip's end";
  EXPECT_EQ(at(out, 0, 0), (test_support::Rgba{20, 0, 0, 255})) << "tile 1";
}

TEST(TileMap, RenderLayerReachesLayersAndBodies) {
  MapFile mf;
  W props;
  // A property is its name, its type and its value; 13 is the file format's type for a string.
  props.str("collision").u16(13).str("solid");
  Bytes map = propertyMap(1, props.b);
  // User data belongs to the chunk before it, so this has to follow the tileset directly, before
  // layer() adds another chunk.
  mf.f.frames[0].push_back(userDataChunk("", nullptr, &map));  // the tileset's own: every tile solid
  mf.layer(tiles("A")).cel(0, 0, 0, 0, 1, 1, {1});
  Project p;
  p.write("m.aseprite", mf.f.bytes());
  SceneNodeData d = mapNode("m.aseprite");
  d.tilemapMut().collision = true;
  // The record counts render layers from 0, so 2 is RenderLayer::Layer3.
  d.layer = 2;  // the third render layer
  TileMapNode* m = buildMap(p, d);
  ASSERT_EQ(m->bodies.size(), 1u);
  EXPECT_EQ(TileMap_Layers(m)[0]->node.layer, RenderLayer::Layer3);
  // The map keeps handles to its bodies rather than pointers; a handle to a removed node resolves
  // to null.
  Node* body = Scene_ResolveNode(&p.scene, m->bodies[0]);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->layer, RenderLayer::Layer3);
  // The shape below the body has to be on the layer too, not just the body.
  EXPECT_EQ(body->children[0]->layer, RenderLayer::Layer3);
}

// --- collision ---

namespace {

// Tile user data: 1 solid, 2 one-way, 3 area "water", 4 area "lava",
// 5 "collision" = "area" without a name. The tileset's own user data comes
// first.
Bytes tileProps(const char* name, const char* value) {
  W w;
  w.str(name).u16(13).str(value);
  return propertyMap(1, w.b);
}

// The order of the chunks carries the meaning: the tileset, its own user data, then one user data
// chunk for each tile from 0 on, then the layer and its cel.
File collisionFile(std::vector<uint32_t> cells, uint16_t columns, uint16_t rows, bool tilesetSolid = false) {
  File f;
  f.width = f.height = 16;
  std::vector<Bytes> chunks = {tilesetChunk(1, 6, 2, 2, tilePixels(6))};
  Bytes own = tileProps("collision", "solid");
  // A chunk is written even when the set is not solid. Without it the data of tile 0 would be
  // taken for the set's own, and every tile would get the properties of the next.
  chunks.push_back(tilesetSolid ? userDataChunk("", nullptr, &own) : userDataChunk("set"));
  // The mixed case of "SoLiD" checks that values are compared without regard to case. Tiles 3 and
  // 4 become areas through the "area" property alone.
  Bytes t1 = tileProps("collision", "SoLiD"), t2 = tileProps("collision", "one-way"), t3 = tileProps("area", "water"),
        t4 = tileProps("area", "lava"), t5 = tileProps("collision", "area");
  chunks.push_back(userDataChunk("tile0"));
  // The data ends at tile 5; a cell with tile 6 has none of its own and shows what the tileset's
  // user data does.
  for (const Bytes* b : {&t1, &t2, &t3, &t4, &t5}) chunks.push_back(userDataChunk("", nullptr, b));
  chunks.push_back(layerChunk(tiles("A")));
  chunks.push_back(tilemapCel(0, 0, 0, columns, rows, 32, cells));
  f.frames = {chunks};
  return f;
}

// x and y are the rectangle's centre, w and h its full size: three by two tiles of 2 pixels are
// (3, 2) with 6 x 4.
struct Rect {
  float x, y, w, h;
  bool oneWay;
  bool operator==(const Rect&) const = default;
};
// Lets a failed comparison print the rectangles in readable form.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << (r.oneWay ? " one-way" : "") << ")";
}

// Each living body: its name and shapes.
struct BodyShapes {
  std::string name;
  std::vector<Rect> rects;
};

std::vector<BodyShapes> bodiesOf(Project& p, TileMapNode* m) {
  std::vector<BodyShapes> out;
  for (NodeHandle h : m->bodies) {
    Node* b = Scene_ResolveNode(&p.scene, h);
    // The map's list still holds the handles of removed bodies, which is why its size can exceed
    // the number of bodies returned here.
    if (!b) continue;
    BodyShapes s{b->name, {}};
    for (Node* c : b->children) {
      // Every child of a body is taken to be a collision shape; a child of another type would
      // break this helper.
      CollisionShape* cs = Node_As<CollisionShape>(c);
      s.rects.push_back({c->position.x, c->position.y, cs->size.x, cs->size.y, cs->oneWay});
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace

TEST(TileCollisionTest, MergedRectanglesAndAreas) {
  // Bodies that got no shape are queued for removal at once; the build's
  // queue run removes them, so only the others are left to look at.
  struct Case {
    const char* what;
    std::vector<uint32_t> cells;
    uint16_t columns, rows;
    bool tilesetSolid;
    size_t made;  // bodies made, removed ones included
    std::vector<std::string> names;
    // One list of shapes for each entry of names. Solid rectangles come before one-way ones
    // whatever the cells' order, as in the last case: the solid cell at x = 3 is listed before the
    // one-way cell at x = 1.
    std::vector<std::vector<Rect>> rects;
  } cases[] = {
      {"a 3 x 2 block of solid tiles is one rectangle",
       {1, 1, 1, 1, 1, 1},
       3,
       2,
       false,
       1,
       {"Collision"},
       {{{3, 2, 6, 4, false}}}},
      {"an L: the row of three, then the cell below its left end",
       {1, 1, 1, 1, 0, 0},
       3,
       2,
       false,
       1,
       {"Collision"},
       {{{3, 1, 6, 2, false}, {1, 3, 2, 2, false}}}},
      {"solid and one-way never merge",
       {1, 2},
       2,
       1,
       false,
       1,
       {"Collision"},
       {{{1, 1, 2, 2, false}, {3, 1, 2, 2, true}}}},
      {"two area names make two areas, in the order met; an unnamed area is Area",
       {4, 3, 5, 4},
       4,
       1,
       false,
       4,
       {"lava", "water", "Area"},
       {{{1, 1, 2, 2, false}, {7, 1, 2, 2, false}}, {{3, 1, 2, 2, false}}, {{5, 1, 2, 2, false}}}},
      {"no colliding tile keeps no Collision body", {0, 0}, 2, 1, false, 1, {}, {}},
      {"past the tiles' own user data the tileset's solid applies",
       {2, 6},
       2,
       1,
       true,
       1,
       {"Collision"},
       {{{3, 1, 2, 2, false}, {1, 1, 2, 2, true}}}},
  };
  for (const Case& c : cases) {
    Project p;
    p.write("c.aseprite", collisionFile(c.cells, c.columns, c.rows, c.tilesetSolid).bytes());
    SceneNodeData d = mapNode("c.aseprite");
    d.tilemapMut().collision = true;
    TileMapNode* m = buildMap(p, d);
    EXPECT_EQ(m->bodies.size(), c.made) << c.what;
    std::vector<BodyShapes> bodies = bodiesOf(p, m);
    // The loop indexes names and rects by the number of bodies, so the counts must agree first.
    ASSERT_EQ(bodies.size(), c.names.size()) << c.what;
    for (size_t i = 0; i < bodies.size(); ++i) {
      EXPECT_EQ(bodies[i].name, c.names[i]) << c.what;
      EXPECT_EQ(bodies[i].rects, c.rects[i]) << c.what << ", body " << c.names[i];
    }
  }
}

TEST(TileCollisionTest, FollowsTheBaseFrameAndRebuildsOnRequest) {
  File f = collisionFile({1, 1}, 2, 1);
  // The second frame has the same layer with empty cells, so collision taken from it would have no
  // shape at all.
  f.frames.push_back({tilemapCel(0, 0, 0, 2, 1, 32, {0, 0})});
  f.durations = {100, 100};
  Project p;
  p.write("c.aseprite", f.bytes());
  SceneNodeData d = mapNode("c.aseprite");
  d.tilemapMut().collision = true;
  d.tilemapMut().animate = true;
  TileMapNode* m = buildMap(p, d);
  // 0.1 s finishes the first frame and 0.05 s falls into the second, short of its end.
  tileMapUpdate(&m->node, {}, 0.15);
  EXPECT_EQ(m->shown, 1) << "the map shows the empty frame";
  m->collisionDirty = true;
  // No time passes, so the frame stays the same and the rebuild can come only from the flag.
  tileMapUpdate(&m->node, {}, 0);
  // Removes the bodies from before the rebuild; the check for one body shows that the old one did
  // not stay beside the new.
  Scene_ProcessQueues(&p.scene);
  std::vector<BodyShapes> bodies = bodiesOf(p, m);
  ASSERT_EQ(bodies.size(), 1u);
  // The two solid cells merge into one 4 x 2 rectangle centred at (2, 1).
  EXPECT_EQ(bodies[0].rects, (std::vector<Rect>{{2, 1, 4, 2, false}})) << "collision comes from the base frame";
  // The update clears the flag, so one request gives one rebuild.
  EXPECT_FALSE(m->collisionDirty);
}
