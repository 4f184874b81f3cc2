// Aseprite files in scenes: texture keys and the pictures they name, layer
// names, slices (pivots and nine-patches), the game's cache with its reload,
// animation sets from tags with their timing and events, animated sprites
// taking them, and collision shapes that follow a slice.
#include <gtest/gtest.h>

#include <thread>

#include "support/engine/aseprite_bytes.h"
#include "engine/formats/aseprite_animations.h"
#include "engine/gameplay/slice_shapes.h"
#include "engine/gameplay/sprite_draw.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/physics/physics.h"
#include "engine/resources/aseprite_cache.h"
#include "importer_project.h"
#include "support/oracle.h"

#include <SDL2/SDL_image.h>

using namespace ambervane;
using namespace ase_bytes;
using namespace importer_test;

namespace {

// Owns a parsed record for one scope and drops the error, as these tests need just a null check on
// ase. Names, pixels and slices read from the record must be used or copied before the scope ends.
struct Owned {
  Aseprite* ase = nullptr;
  explicit Owned(const Bytes& b) {
    AsepriteError e;
    ase = Aseprite_Parse(b, &e);
  }
  ~Owned() { Aseprite_Destroy(ase); }
};

// Layers: 0 Body (image), 1 Gear (group), 2 Hat (in Gear), 3 Cape (in Gear).
File gearFile() {
  File f;
  // The canvas is 2 x 2 with one opaque pixel for each image layer: Body red at 0, 0, Hat green at
  // 1, 0, Cape blue at 0, 1. None overlap, so the place of a coloured pixel tells which layer was
  // drawn.
  f.width = f.height = 2;
  f.frames = {{layerChunk({.name = "Body"}), layerChunk({.name = "Gear", .type = 1}),
               layerChunk({.name = "Hat", .level = 1}), layerChunk({.name = "Cape", .level = 1}),
               rawCel(0, 0, 0, 1, 1, Bytes{255, 0, 0, 255}), rawCel(2, 1, 0, 1, 1, Bytes{0, 255, 0, 255}),
               rawCel(3, 0, 1, 1, 1, Bytes{0, 0, 255, 255})}};
  return f;
}

}  // namespace

TEST(AsepriteTextures, KeysAndFileNames) {
  // A key is a path, then optionally #sheet or #tileset with digits, then ?layers= and a list. A
  // suffix that doesn't parse stays in the path instead of being an error, so a file name may
  // contain "#tileset".
  struct Case {
    const char* what;
    const char* key;
    const char* path;
    AsepriteTexturePart part;
    // 0 for the parts that aren't tilesets. Digits past the range of int64_t must stop at
    // INT64_MAX: a wrapped value could name a real tileset.
    int64_t tileset;
    const char* layers;
  } cases[] = {
      {"a path alone", "hero.aseprite", "hero.aseprite", AsepriteTexturePart::Whole_Image, 0, ""},
      {"the sheet of two layers", "hero.aseprite#sheet?layers=Body, Hat", "hero.aseprite", AsepriteTexturePart::Sheet,
       0, "Body, Hat"},
      {"tileset 2", "hero.aseprite#tileset2", "hero.aseprite", AsepriteTexturePart::Tileset_Strip, 2, ""},
      {"#tileset followed by a letter is part of the path", "hero.aseprite#tilesetA", "hero.aseprite#tilesetA",
       AsepriteTexturePart::Whole_Image, 0, ""},
      {"#tileset followed by nothing", "hero.aseprite#tileset", "hero.aseprite#tileset",
       AsepriteTexturePart::Whole_Image, 0, ""},
      {"a huge tileset index saturates", "a.ase#tileset99999999999999999999999", "a.ase",
       AsepriteTexturePart::Tileset_Strip, INT64_MAX, ""},
  };
  for (const Case& c : cases) {
    AsepriteTextureKey k = asepriteTextureKey(c.key);
    EXPECT_EQ(k.path, c.path) << c.what;
    EXPECT_EQ(k.part, c.part) << c.what;
    EXPECT_EQ(k.tileset, c.tileset) << c.what;
    // The list comes back as written, with the space after the comma; trimming is left to the code
    // that splits it.
    EXPECT_EQ(k.layers, c.layers) << c.what;
  }
  // Adding an empty list leaves the key unchanged, so asking for no particular layers gives the
  // same key, and not a second spelling of it.
  EXPECT_EQ(asepriteLayersKey("a.aseprite#sheet", "Body"), "a.aseprite#sheet?layers=Body");
  EXPECT_EQ(asepriteLayersKey("a.aseprite", ""), "a.aseprite");
  // The extension is compared whole and without regard to case: .asep begins like .aseprite but
  // isn't accepted.
  struct Name {
    const char* path;
    bool aseprite;
  } names[] = {{"hero.ASE", true},
               {"hero.aseprite", true},
               {"dir/Hero.AsePrite", true},
               {"hero.asep", false},
               {"hero.png", false}};
  for (const Name& n : names) EXPECT_EQ(Aseprite_IsFile(n.path), n.aseprite) << n.path;
}

// Layer lists hold any name: a comma, a backslash and white space at the
// ends are written after a backslash; lists without one read as before.
TEST(AsepriteTextures, LayerListsHoldEveryName) {
  // Checked both ways: joining the names gives the list and splitting the list gives the names
  // back. Just the outer spaces get a backslash, since splitting trims the ends of an entry; the
  // space inside "Tilemap 1" isn't at risk.
  struct Case {
    const char* what;
    std::vector<std::string_view> names;
    const char* list;
  } cases[] = {
      {"plain names", {"Body", "Hat"}, "Body,Hat"},
      {"inner spaces stay as they are", {"Tilemap 1"}, "Tilemap 1"},
      {"a comma", {"Arm, left", "Body"}, "Arm\\, left,Body"},
      {"spaces at the ends", {" Spaced "}, "\\ Spaced\\ "},
      {"a backslash", {"a\\b", "c\\"}, "a\\\\b,c\\\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Aseprite_LayerListJoin(c.names), c.list) << c.what;
    const std::vector<std::string> back = Aseprite_LayerListSplit(c.list);
    // The views point into back, so back has to stay alive through the comparison.
    EXPECT_EQ(std::vector<std::string_view>(back.begin(), back.end()), c.names) << c.what;
  }
  // Read in one direction only, because joining wouldn't write these lists: entries are trimmed,
  // empty ones dropped, and a lone backslash stands for itself where joining writes two.
  struct Old {
    const char* list;
    std::vector<std::string> names;
  } old[] = {
      {"A , C", {"A", "C"}},
      {" Gear ", {"Gear"}},
      {"B,,D,", {"B", "D"}},
      {"a\\b", {"a\\b"}},  // a backslash before another byte is the byte itself
      {"", {}},
  };
  for (const Old& o : old) EXPECT_EQ(Aseprite_LayerListSplit(o.list), o.names) << o.list;
}

TEST(AsepriteTextures, LayerNamesAndPartPixels) {
  Owned o(gearFile().bytes());
  ASSERT_TRUE(o.ase);
  // The spaces around the name are trimmed. Index 1 is the group itself, 2 and 3 its children.
  EXPECT_EQ(Aseprite_LayersNamed(*o.ase, " Gear "), (std::vector<int64_t>{1, 2, 3})) << "a group names its subtree";
  EXPECT_EQ(Aseprite_LayersNamed(*o.ase, "Body,Cape"), (std::vector<int64_t>{0, 3}));
  EXPECT_TRUE(Aseprite_LayersNamed(*o.ase, "  ").empty());
  // Names with a comma or spaces at their ends, listed as the editor lists them.
  File odd;
  odd.width = odd.height = 1;
  odd.frames = {{layerChunk({.name = "Arm, left"}), layerChunk({.name = "Body"}), layerChunk({.name = " Spaced "})}};
  Owned oddFile(odd.bytes());
  ASSERT_TRUE(oddFile.ase);
  // Splitting at a bare comma would look for "Arm" and "left", and trimming would lose " Spaced ";
  // neither would match. Join and lookup have to use the same rules for the backslash.
  EXPECT_EQ(Aseprite_LayersNamed(*oddFile.ase, Aseprite_LayerListJoin({"Arm, left", " Spaced "})),
            (std::vector<int64_t>{0, 2}));
  AsepritePartPixels hat = asepritePartPixels(*o.ase, AsepriteTexturePart::Whole_Image, 0, "Hat");
  ASSERT_EQ(hat.width, 2);
  // Rows are packed at 4 bytes a pixel, so bytes 4 to 7 are the pixel at 1, 0, where Hat has its
  // green. Byte 3 below is the alpha at 0, 0, where Body's red would show if it were drawn.
  EXPECT_EQ(std::vector<uint8_t>(hat.rgba.begin() + 4, hat.rgba.begin() + 8), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(hat.rgba[3], 0) << "Body is left out";
  AsepritePartPixels none = asepritePartPixels(*o.ase, AsepriteTexturePart::Whole_Image, 0, "Nobody");
  EXPECT_EQ(none.width, 2) << "a list naming no layer gives a clear picture of the right size";
  EXPECT_TRUE(std::all_of(none.rgba.begin(), none.rgba.end(), [](uint8_t b) { return b == 0; }));
  // A tileset with external tiles only has no pixels.
  File ext;
  W w;
  // A tileset chunk with flags 1 instead of 2: after the name come two numbers that refer to an
  // external file, and no pixel data. It announces four 8 x 8 tiles, so a size worked out from the
  // header alone would not be 0.
  w.u32(3).u32(1).u32(4).u16(8).u16(8).i16(1).zeros(14).str("outside").u32(0).u32(0);
  ext.frames = {{chunk(0x2023, w.b)}};
  Owned e(ext.bytes());
  ASSERT_TRUE(e.ase);
  // The number is a position in the file's list, not the stored identifier, which is 3 here. Index
  // 5 lies past the end and also gives a width of 0 instead of reading out of range.
  EXPECT_EQ(asepritePartPixels(*e.ase, AsepriteTexturePart::Tileset_Strip, 0, "").width, 0);
  EXPECT_EQ(asepritePartPixels(*e.ase, AsepriteTexturePart::Tileset_Strip, 5, "").width, 0);
}

TEST(AsepriteSprites, SliceKeysInForce) {
  File f;
  // The key in force is the last one whose frame isn't after the frame asked for, so a key holds
  // until the next. "empty" has a key without width or height, which means that the slice isn't
  // there from that frame on.
  f.frames = {{layerChunk({}),
               sliceChunk("pivot", 2,
                          {{.frame = 0, .x = 1, .w = 4, .h = 4, .px = 2, .py = 3},
                           {.frame = 4, .x = 9, .w = 4, .h = 4, .px = 1, .py = 1}}),
               sliceChunk("empty", 0, {{.frame = 0}})}};
  Owned o(f.bytes());
  ASSERT_TRUE(o.ase);
  EXPECT_EQ(Aseprite_SliceAt(o.ase, "pivot", 3).key.bounds[0], 1) << "frame 3: the key of frame 0";
  EXPECT_EQ(Aseprite_SliceAt(o.ase, "pivot", 4).key.bounds[0], 9) << "frame 4 on: the key of frame 4";
  EXPECT_FALSE(Aseprite_SliceAt(o.ase, "empty", 0).ok) << "an empty key is not ok";
  EXPECT_FALSE(Aseprite_SliceAt(o.ase, "none", 0).ok);
  // A null record is a permitted argument, so a caller may pass on the result of a failed load and
  // just test ok.
  EXPECT_FALSE(Aseprite_SliceAt(nullptr, "pivot", 0).ok);
}

// A 48 x 48 picture whose nine parts (16 x 16 each) have nine colours,
// drawn as a nine-patch 100 x 20: the corners keep 16 pixels, the middle row
// has no height, and the borders reach past the asked height.
TEST(AsepriteSprites, NinePatchAndPivot) {
  Project p(128, 64);
  Bytes px;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      px.insert(px.end(), {(uint8_t)(40 + 80 * (x / 16)), (uint8_t)(40 + 80 * (y / 16)), 0, 255});
  File f;
  f.width = f.height = 48;
  f.frames = {{layerChunk({}), rawCel(0, 0, 0, 48, 48, px),
               sliceChunk("nine", 1, {{.w = 48, .h = 48, .cx = 16, .cy = 16, .cw = 16, .ch = 16}}),
               sliceChunk("foot", 2, {{.x = 8, .y = 40, .w = 8, .h = 8, .px = 4, .py = 8}})}};
  p.write("hero.aseprite", f.bytes());
  SceneNodeData nine = node(SceneNodeKind::Sprite, "Panel");
  nine.texture = "hero.aseprite";
  // The slice covers the whole picture and its centre is 16, 16, 16 x 16, which leaves borders of
  // 16 on each side.
  nine.nineSliceMut() = "nine";
  nine.nineSizeMut() = {100, 20};
  nine.position = {64, 32};
  std::vector<Node*> built = p.build({nine});
  Sprite* s = Node_As<Sprite>(built[0]);
  ASSERT_TRUE(s && s->texture);
  EXPECT_EQ(Sprite_Slices(s).source, p.path("hero.aseprite"));
  NodeBounds b = Sprite_getBounds(&s->node);
  // The bounds are the asked size around the node, -50 to 50 and -10 to 10. The drawn borders go
  // further down, to 22, and aren't counted.
  EXPECT_EQ(b.rect, (FRect{-50, -10, 100, 20}));
  SDL_Surface* out = p.draw();
  // Checks below are written as the node's place, 64, 32, plus an offset. Top and bottom borders
  // need 16 + 16 = 32 rows where 20 were asked, so the top row of parts covers -10 to 6 and the
  // bottom row 6 to 22, with nothing between. Across, the corners take -50 to -34 and 34 to 50,
  // and the middle stretches over the rest.
  auto colour = [](int col, int row) { return test_support::Rgba{40 + 80 * col, 40 + 80 * row, 0, 255}; };
  EXPECT_EQ(at(out, 64 - 50, 32 - 10), colour(0, 0)) << "top-left corner at -50, -10";
  EXPECT_EQ(at(out, 64 - 35, 32 + 5), colour(0, 0)) << "the corner keeps 16 pixels";
  EXPECT_EQ(at(out, 64 - 33, 32 - 10), colour(1, 0)) << "the top edge starts at -34";
  EXPECT_EQ(at(out, 64 + 40, 32 + 7), colour(2, 2)) << "bottom-right corner from row 6";
  EXPECT_EQ(at(out, 64, 32 + 21), colour(1, 2)) << "the bottom border reaches 22";

  // The pivot slice puts (x + pivot x, y + pivot y) on the node.
  SceneNodeData foot = node(SceneNodeKind::Sprite, "Foot");
  foot.texture = "hero.aseprite";
  foot.pivotSliceMut() = "foot";
  built = p.build({foot});
  // Slice 8, 40 plus pivot 4, 8 gives 12, 48 in the picture's pixels. Without the slice it is half
  // of 48 x 48.
  EXPECT_EQ(Sprite_Origin(built[0]), (Vec2{12, 48}));
  foot.pivotSliceMut() = "missing";
  built = p.build({foot});
  EXPECT_EQ(Sprite_Origin(built[0]), (Vec2{24, 24})) << "no such slice: the centre";
}

TEST(AsepriteSprites, CacheLoadsOnceAndReloadsChanges) {
  Project p;
  LogLines log;
  // Asked twice because the failure has to be remembered too: a node asking for the file again
  // must not fill the log.
  EXPECT_EQ(Game_LoadAseprite(&p.game, p.path("missing.aseprite")), nullptr);
  EXPECT_EQ(Game_LoadAseprite(&p.game, p.path("missing.aseprite")), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error, "Couldn't read"), 1) << "a missing file is reported once";

  File f = gearFile();
  p.write("g.aseprite", f.bytes());
  Aseprite* first = Game_LoadAseprite(&p.game, p.path("g.aseprite"));
  ASSERT_TRUE(first);
  // The same pointer, not an equal record: users of one file share it.
  EXPECT_EQ(Game_LoadAseprite(&p.game, p.path("g.aseprite")), first);
  Game_ReloadChangedAseprites(&p.game);
  EXPECT_EQ(Game_LoadAseprite(&p.game, p.path("g.aseprite")), first) << "unchanged: kept";
  // Saved again with a third layer.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  f.frames[0].push_back(layerChunk({.name = "More"}));
  p.write("g.aseprite", f.bytes());
  Game_ReloadChangedAseprites(&p.game);
  // The record is fetched again instead of being read through first, which a reload may have
  // replaced. gearFile has four layers, and "More" makes five.
  Aseprite* second = Game_LoadAseprite(&p.game, p.path("g.aseprite"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->layers.size(), 5u);
  // Saved again unreadable: one warning, the old record stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  p.write("g.aseprite", Bytes(10, 'x'));
  // Called twice without a write in between. The file that failed must be noted as seen, or the
  // second call would warn again.
  Game_ReloadChangedAseprites(&p.game);
  Game_ReloadChangedAseprites(&p.game);
  EXPECT_EQ(log.count(LogLevel::Warning, "Reloading"), 1);
  // The cache has to parse the new bytes before it lets go of the old record; a half-saved file
  // then costs nothing but a warning.
  EXPECT_EQ(Game_LoadAseprite(&p.game, p.path("g.aseprite")), second);
}

TEST(AsepriteSprites, TexturesFromKeysAndTheirReload) {
  Project p;
  p.write("g.aseprite", gearFile().bytes());
  Texture* whole = p.rm.loadTexture(&p.rm, p.path("g.aseprite"));
  ASSERT_TRUE(whole);
  float w = 0, h = 0;
  GetTextureSize(whole, &w, &h);
  EXPECT_EQ(w, 2);
  // The key, not the file, decides which texture is meant: the same file with a part and a layer
  // list gives a picture of its own.
  Texture* sheet = p.rm.loadTexture(&p.rm, p.path("g.aseprite#sheet?layers=Hat"));
  ASSERT_TRUE(sheet);
  EXPECT_NE(sheet, whole);
  LogLines log;
  // A part that the file lacks gives null and one error, though the file itself loads.
  EXPECT_EQ(p.rm.loadTexture(&p.rm, p.path("g.aseprite#tileset0")), nullptr) << "the file has no tileset";
  EXPECT_EQ(log.count(LogLevel::Error, "Error loading texture"), 1);
  EXPECT_EQ(log.count(LogLevel::Info, "not built yet"), 0);
}

// --- animation sets ---

TEST(AsepriteAnimationSets, FromTags) {
  // The record is destroyed as the lambda returns, so the set must hold copies of its names and
  // events and no views into the record.
  auto set = [](File f) {
    Owned o(f.bytes());
    return AnimationSet_FromAseprite(*o.ase, "hero.aseprite");
  };
  File noTags;
  // Three frames without a tag become one looping animation over frames 0 to 2; end is the last
  // frame, not one past it.
  noTags.frames = {{layerChunk({})}, {}, {}};
  AnimationSetData s = set(noTags);
  EXPECT_EQ(s.texture, "hero.aseprite#sheet");
  ASSERT_EQ(s.animations.size(), 1u);
  EXPECT_EQ(s.animations[0].name, "default");
  EXPECT_EQ(s.animations[0].end, 2);
  EXPECT_TRUE(s.animations[0].loop);
  EXPECT_EQ(s.animations[0].playMode, AnimationPlayMode::Forward);
  EXPECT_TRUE(s.animations[0].events.empty()) << "no events: an empty list, not empty texts";

  File tags;
  // The file has four frames, 0 to 3. The tag "back" is given backwards and past the end: its ends
  // are swapped to 2 and 5, then the end is cut to 3. "twice" has a repeat count, so it doesn't
  // loop.
  tags.frames = {{layerChunk({}), tagsChunk({{.name = "back", .from = 5, .to = 2},
                                             {.name = "twice", .from = 0, .to = 2, .repeat = 3},
                                             {.name = "pong", .from = 0, .to = 1, .direction = 3}})},
                 {},
                 {},
                 {}};
  tags.durations = {100, 100, 200, 100};
  s = set(tags);
  ASSERT_EQ(s.animations.size(), 3u);
  EXPECT_EQ(s.animations[0].start, 2) << "from 5 to 2 in 4 frames";
  EXPECT_EQ(s.animations[0].end, 3);
  const AnimationData& twice = s.animations[1];
  EXPECT_FALSE(twice.loop);
  EXPECT_EQ(twice.repeat, 3);
  EXPECT_EQ(twice.durations, (std::vector<float>{0.1f, 0.1f, 0.2f}));
  // Three frames last 0.1 + 0.1 + 0.2 = 0.4 seconds, and 3 / 0.4 = 7.5: the rate is the mean over
  // the tag, while the durations keep the uneven timing.
  EXPECT_FLOAT_EQ(twice.fps, 7.5f);
  EXPECT_EQ(s.animations[2].playMode, AnimationPlayMode::PingPongReverse);
  // Four frames make a 2 x 2 sheet.
  EXPECT_EQ(s.columns, 2);
  EXPECT_EQ(s.rows, 2);

  // Frame events: a trimmed text, then the "event" property; lower layers first.
  W props;
  props.str("event").u16(13).str("dust");
  Bytes map = propertyMap(1, props.b);
  File ev;
  // In frame 1 the cel of layer 1 is written before that of layer 0. The expected "a,b" therefore
  // follows the layers and not the order in the file.
  ev.frames = {
      {layerChunk({}), layerChunk({}), rawCel(0, 0, 0, 1, 1, Bytes(4, 1)), userDataChunk(" step ", nullptr, &map)},
      {rawCel(1, 0, 0, 1, 1, Bytes(4, 1)), userDataChunk("b"), rawCel(0, 0, 0, 1, 1, Bytes(4, 1)), userDataChunk("a")}};
  Owned o(ev.bytes());
  EXPECT_EQ(Aseprite_FrameEvents(*o.ase, 0), "step,dust");
  EXPECT_EQ(Aseprite_FrameEvents(*o.ase, 1), "a,b");
  // A frame past the end gives no events instead of an error.
  EXPECT_EQ(Aseprite_FrameEvents(*o.ase, 9), "");

  File wide;
  wide.width = 5000;
  wide.height = 1;
  wide.frames.assign(10, {});
  s = set(wide);
  // Ten frames in a near-square sheet would take four columns, 20000 pixels wide. Three columns
  // keep it at 15000, and ten frames then need four rows, the last with one frame in it.
  EXPECT_EQ(s.columns, 3);
  EXPECT_EQ(s.rows, 4);
}

TEST(AsepriteAnimationSets, AnimatedSpritesTakeThem) {
  Project p;
  File f = gearFile();
  // A second frame, so that "walk" can run from 0 to 1 without being cut to the file's length.
  f.frames.push_back({});
  f.frames[0].push_back(tagsChunk({{.name = "idle", .from = 0, .to = 0}, {.name = "walk", .from = 0, .to = 1}}));
  p.write("hero.aseprite", f.bytes());
  LogLines log;
  SceneNodeData a = node(SceneNodeKind::AnimatedSprite, "Hero");
  a.animationSetMut() = "hero.aseprite";
  a.autoplayMut() = "walk";
  // A copy of the finished first node, so it names the same set; just its start and its layers
  // differ. The last two nodes both name a file that isn't there, to show that the failure is
  // reported once for the two.
  SceneNodeData b = a;
  b.name = "Other";
  b.autoplayMut() = "nothing";
  b.asepriteLayersMut() = "Body";
  SceneNodeData c = a;
  c.animationSetMut() = "gone.aseprite";
  SceneNodeData d = c;
  std::vector<Node*> built = p.build({a, b, c, d});
  AnimatedSprite* s = Node_As<AnimatedSprite>(built[0]);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->source, p.path("hero.aseprite"));
  EXPECT_TRUE(s->sourceFrames);
  ASSERT_EQ(s->animation.animations.size(), 2u);
  EXPECT_EQ(s->animation.current, 1) << "the sprite's own autoplay";
  AnimatedSprite* o = Node_As<AnimatedSprite>(built[1]);
  EXPECT_EQ(o->animation.current, 0) << "an autoplay the set lacks starts the first";
  EXPECT_EQ(log.count(LogLevel::Warning,
                      "AnimatedSprite Other: it starts with nothing, which isn't one of its "
                      "animations; it plays idle instead"),
            1)
      << "the fallback names the sprite";
  // The last two nodes are also called Hero, so this covers them as well: a set that failed to
  // load gives its own error, and no second complaint about the start name.
  EXPECT_EQ(log.count(LogLevel::Warning, "AnimatedSprite Hero"), 0) << "a name the set has is no problem";
  // hero.aseprite and gone.aseprite: the failed set takes an entry too, which is what keeps it
  // from being read and reported again.
  EXPECT_EQ(p.game.animationSets.size(), 2u) << "one set per path, shared";
  // Layers choose the texture, not the set. The second sprite shares the set's frames and timing
  // and draws them from a sheet with Body alone.
  EXPECT_TRUE(p.rm.textures.count(p.path("hero.aseprite#sheet?layers=Body")));
  EXPECT_EQ(log.count(LogLevel::Error, "Couldn't read the animations of"), 1) << "a failed set is reported once";
}

// A sprite's own animations: a start name it has no animation of (renamed
// or removed in the editor since) is reported with the sprite's name.
TEST(AsepriteAnimationSets, AnOwnStartNameTheSpriteLacksNamesTheSprite) {
  Project p;
  p.write("hero.aseprite", gearFile().bytes());
  LogLines log;
  SceneNodeData a = node(SceneNodeKind::AnimatedSprite, "Coin");
  // A texture and animations of its own, with no animation set, so the start name is looked up in
  // the node's list.
  a.texture = "hero.aseprite";
  AnimationData idle, spin;
  idle.name = "idle";
  spin.name = "spin";
  a.animationsMut() = {idle, spin};
  a.autoplayMut() = "roll";
  SceneNodeData b = a;
  b.name = "Coin2";
  b.autoplayMut() = "spin";
  std::vector<Node*> built = p.build({a, b});
  AnimatedSprite* s = Node_As<AnimatedSprite>(built[0]);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->animation.current, 0) << "the first plays instead";
  EXPECT_EQ(log.count(LogLevel::Warning,
                      "AnimatedSprite Coin: it starts with roll, which isn't one of its "
                      "animations; it plays idle instead"),
            1);
  EXPECT_EQ(Node_As<AnimatedSprite>(built[1])->animation.current, 1);
  EXPECT_EQ(log.count(LogLevel::Warning, "AnimatedSprite Coin2"), 0);
  // The start name has to be checked before the player is asked to play it; otherwise the player
  // would add a message that doesn't say which node is meant.
  EXPECT_EQ(log.count(LogLevel::Warning, "AnimationPlayer has no animation named"), 0)
      << "the sprite's own line says it, with the node";
}

// --- collision shapes that follow a slice ---

TEST(AsepriteSlices, ShapesFollowTheSlice) {
  Project p;
  File f;
  f.width = f.height = 32;
  f.frames = {{layerChunk({}), rawCel(0, 0, 0, 1, 1, Bytes(4, 255)),
               sliceChunk("hit", 0, {{.frame = 0, .x = 8, .w = 16, .h = 16}})}};
  p.write("hero.aseprite", f.bytes());
  SceneNodeData body = node(SceneNodeKind::StaticBody, "Body");
  SceneNodeData sprite = node(SceneNodeKind::Sprite, "Hero");
  sprite.texture = "hero.aseprite";
  // Parents are positions in the list given to build. The sprite and the shapes are siblings under
  // the body, and a shape names just the slice, so it has to find the sprite through their parent.
  sprite.parent = 0;
  sprite.scale = {2, 2};
  SceneNodeData shape = node(SceneNodeKind::CollisionShape, "Hit");
  shape.parent = 0;
  shape.sliceMut() = "hit";
  SceneNodeData lost = shape;
  lost.name = "Lost";
  lost.sliceMut() = "nowhere";
  std::vector<Node*> built = p.build({body, sprite, shape, lost});
  CollisionShape* s = Node_As<CollisionShape>(built[2]);
  ASSERT_TRUE(s);
  // Building the scene must install the update for a shape with a slice; the test then calls it
  // directly, so no physics step can change the result.
  ASSERT_EQ(s->node.update, sliceShapeUpdate);
  sliceShapeUpdate(&s->node, {}, 0);
  // The slice's centre is 16, 8 and the sprite's origin is the picture's centre, 16, 16: an offset
  // of 0, -8. The sprite's scale of 2 makes it 0, -16 and turns 16 x 16 into 32 x 32.
  EXPECT_EQ(s->node.position, (Vec2{0, -16}));
  EXPECT_EQ(s->size, (Vec2{32, 32}));
  EXPECT_FALSE(s->disabled);
  CollisionShape* l = Node_As<CollisionShape>(built[3]);
  sliceShapeUpdate(&l->node, {}, 0);
  EXPECT_TRUE(l->disabled) << "a slice the file lacks disables the shape";
  // A shape without its slice stays where it is, and further updates must not move it.
  Vec2 kept = l->node.position;
  sliceShapeUpdate(&l->node, {}, 0);
  EXPECT_EQ(l->node.position, kept);
}

// An animated sprite whose slice has keys at frames 0 and 3: the shape moves
// and resizes when the sprite's frame reaches 3, and marks its body for a
// rebuild then, and only then.
TEST(AsepriteSlices, AShapeFollowsTheSliceKeyOfTheFrameShown) {
  Project p;
  File f;
  f.width = f.height = 32;
  f.frames = {{layerChunk({}), rawCel(0, 0, 0, 1, 1, Bytes(4, 255)), tagsChunk({{.name = "run", .from = 0, .to = 3}}),
               sliceChunk("hit", 0, {{.frame = 0, .x = 8, .w = 16, .h = 16}, {.frame = 3, .w = 8, .h = 8}})},
              {},
              {},
              {}};
  p.write("hero.aseprite", f.bytes());
  SceneNodeData body = node(SceneNodeKind::StaticBody, "Body");
  SceneNodeData sprite = node(SceneNodeKind::AnimatedSprite, "Hero");
  sprite.animationSetMut() = "hero.aseprite";
  sprite.autoplayMut() = "run";
  sprite.parent = 0;
  SceneNodeData shape = node(SceneNodeKind::CollisionShape, "Hit");
  shape.parent = 0;
  shape.sliceMut() = "hit";
  std::vector<Node*> built = p.build({body, sprite, shape});
  StaticBody* b = Node_As<StaticBody>(built[0]);
  AnimatedSprite* hero = Node_As<AnimatedSprite>(built[1]);
  CollisionShape* s = Node_As<CollisionShape>(built[2]);
  ASSERT_TRUE(b && hero && s);
  ASSERT_TRUE(hero->sourceFrames);
  struct Step {
    const char* what;
    // The frame within "run". The tag starts at frame 0, so it is also the file's frame, by which
    // the slice's keys are looked up.
    int64_t frame;
    Vec2 position, size;
    bool dirty;
  } steps[] = {
      // The origin is the 32 x 32 frame's centre.
      {"frame 0: the first key", 0, {0, -8}, {16, 16}, true},
      {"frame 0 again: nothing changed, the body is left alone", 0, {0, -8}, {16, 16}, false},
      {"frame 2: still the first key", 2, {0, -8}, {16, 16}, false},
      {"frame 3: the second key", 3, {-12, -12}, {8, 8}, true},
      {"frame 3 again", 3, {-12, -12}, {8, 8}, false},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    // Set by hand instead of letting time pass, which keeps the test free of the animation's
    // timing.
    hero->animation.frame = st.frame;
    // Cleared before each update, so the flag read afterwards can come only from this step and not
    // from the build or an earlier one.
    b->body.shapesDirty = false;
    sliceShapeUpdate(&s->node, {}, 0);
    EXPECT_EQ(s->node.position, st.position);
    EXPECT_EQ(s->size, st.size);
    EXPECT_FALSE(s->disabled);
    EXPECT_EQ(b->body.shapesDirty, st.dirty);
  }
}

// A sample's tag played by an animated sprite: the frames shown follow the
// tag and its durations. With AMBERVANE_KEEP_PICTURES set, the frames drawn
// are kept side by side in /tmp/aseprite_tag_strip.png to be looked at.
TEST(AsepriteAnimationSets, SampleTagPlays) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  Project p(64, 64);
  p.copySample("aseprite/layers_and_tags.aseprite", "hero.aseprite");
  SceneNodeData a = node(SceneNodeKind::AnimatedSprite, "Hero");
  a.animationSetMut() = "hero.aseprite";
  a.autoplayMut() = "T3";
  a.position = {32, 32};
  a.scale = {4, 4};
  std::vector<Node*> built = p.build({a});
  AnimatedSprite* s = Node_As<AnimatedSprite>(built[0]);
  ASSERT_TRUE(s && s->animation.current >= 0);
  const Animation& tag = s->animation.animations[(size_t)s->animation.current];
  EXPECT_EQ(tag.name, "T3");
  EXPECT_EQ(tag.startFrame, 1) << "T3 runs from frame 1 to 3";
  // The player counts frames from the start of the tag, so startFrame is added to get the file's
  // frame.
  std::vector<int64_t> shown;
  std::vector<SDL_Surface*> frames;
  for (int i = 0; i < 4; ++i) {
    // Noted and drawn before the scene moves on, so the first entry is the frame the sprite starts
    // with. A step of 0.1 seconds is one frame's duration; the fourth entry is back at the tag's
    // start.
    shown.push_back(tag.startFrame + s->animation.frame);
    frames.push_back(p.draw());
    Scene_Update(&p.scene, {}, 0.1);
  }
  EXPECT_EQ(shown, (std::vector<int64_t>{1, 2, 3, 1})) << "100 ms frames, looping";
  // Frame numbers alone could advance while the same part of the sheet is drawn. Comparing the
  // first two pictures shows that the change reaches the screen; one differing pixel is enough.
  int differing = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differing += !(at(frames[0], x, y) == at(frames[1], x, y));
  EXPECT_GT(differing, 0) << "the picture changes with the frame";
  if (std::getenv("AMBERVANE_KEEP_PICTURES")) {
    // Four pictures of 64 x 64 side by side, picture i at x = 64 * i. This has no part in the
    // verdict: the checks are done by now.
    SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormat(0, 64 * 4, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < 4; ++i) {
      SDL_Rect dst{64 * i, 0, 64, 64};
      SDL_BlitSurface(frames[(size_t)i], nullptr, strip, &dst);
    }
    IMG_SavePNG(strip, "/tmp/aseprite_tag_strip.png");
    SDL_FreeSurface(strip);
  }
}
