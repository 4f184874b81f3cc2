// The Aseprite reader on files built in the test: header and frame errors,
// limits and the decoded-bytes budget, palettes, layer nesting and opacity,
// linked and tilemap cels, user data targets and property maps, slices,
// tilesets; and the user data the real samples carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine/aseprite_bytes.h"
#include "engine/formats/aseprite.h"
#include "support/files.h"
#include "support/oracle.h"

using namespace ambervane;
using namespace ase_bytes;

namespace {

// Parses in the constructor and destroys in the destructor, so a failed ASSERT that leaves the
// test early still frees the record. On a parse error ase stays null; operator-> has no check of
// its own, hence the ASSERT_TRUE(l.ase) before fields are read. Keep it as an uncopied local: a
// copy would destroy the same record a second time.
struct Loaded {
  Aseprite* ase = nullptr;
  AsepriteError error = AsepriteError::None;
  explicit Loaded(const Bytes& b) { ase = Aseprite_Parse(b, &error); }
  ~Loaded() { Aseprite_Destroy(ase); }
  const Aseprite* operator->() const { return ase; }
};

// The smallest file these tests build on: one frame holding one layer chunk and no cel. Tests copy
// it and change one thing, so an error can be put down to that change.
File oneLayer() {
  File f;
  f.frames = {{layerChunk({})}};
  return f;
}

}  // namespace

TEST(AsepriteReader, Errors) {
  File ok = oneLayer();
  // Two ways to damage a file follow. Changes to a File go through the writer, which lays out the
  // bytes anew; changes to a copy of these finished bytes reach places a File doesn't set here,
  // such as the frame magic or a chunk's size.
  Bytes good = ok.bytes();
  File deep = ok;
  deep.depth = 24;
  File wide = ok;
  wide.width = 16385;
  Bytes badFrameMagic = good;
  // The file header takes 128 bytes. A frame header starts with its 4-byte size, so its magic lies
  // at offset 4.
  badFrameMagic[128 + 4] = 0;
  Bytes shortChunk = good;
  // The first chunk follows the 16-byte frame header and opens with its little-endian size, whose
  // low byte is patched here. A size counts its own 4 bytes and the 2 of the chunk type, so 5
  // can't hold even those.
  shortChunk[128 + 16] = 5;  // chunk size below 6
  File rawShort = ok;
  // 4 x 4 RGBA pixels need 64 bytes; the cel brings 10.
  rawShort.frames[0].push_back(rawCel(0, 0, 0, 4, 4, Bytes(10, 1)));
  File badZ = ok;
  // 2 x 2 RGBA is exactly 16 bytes and the packed data stays intact, so the amount of pixels is
  // right and nothing but the zlib trailer in the last four bytes is wrong.
  Bytes zc = compressedCel(0, 0, 0, 2, 2, Bytes(16, 7));
  zc[zc.size() - 1] ^= 0xFF;  // checksum
  badZ.frames[0].push_back(zc);
  File bigCel = ok;
  // The cel also lacks its pixels. Expecting Too_Large rather than Bad_Image pins the order: the
  // size is judged before the pixel bytes are looked at.
  bigCel.frames[0].push_back(rawCel(0, 0, 0, 16385, 1, {}));
  File tiles24 = ok;
  tiles24.frames[0].push_back(tilemapCel(0, 0, 0, 1, 1, 24, {1}));
  File tileWide = ok;
  {
    W w;
    // A tileset chunk by hand: identifier, flags (2: tiles stored in the file), tile count, tile
    // width and height, base index, 14 reserved bytes, name, then the packed length and data. Ten
    // zero bytes are no zlib stream, so Too_Large also shows that the limit is checked before
    // unpacking.
    w.u32(0).u32(2).u32(1).u16(16385).u16(1).i16(1).zeros(14).str("t").u32(10).zeros(10);
    tileWide.frames[0].push_back(chunk(0x2023, w.b));
  }
  File tileTall = ok;
  {
    W w;
    // 65537 tiles of height 16 stack to 1048592 rows, 16 over the limit; 65536 tiles would meet it
    // exactly. Width and height are small on their own, so it is the product that has to be
    // checked, in a type that holds it.
    w.u32(0).u32(2).u32(65537).u16(1).u16(16).i16(1).zeros(14).str("t").u32(10).zeros(10);
    tileTall.frames[0].push_back(chunk(0x2023, w.b));
  }
  struct Case {
    const char* what;
    Bytes bytes;
    AsepriteError error;
  } cases[] = {
      {"a well-formed file", good, AsepriteError::None},
      {"right first six bytes, ends inside the header", Bytes(good.begin(), good.begin() + 40),
       AsepriteError::Truncated},
      {"shorter than the magic", Bytes(good.begin(), good.begin() + 5), AsepriteError::Truncated},
      {"a text file", Bytes(200, 'x'), AsepriteError::Not_Aseprite},
      {"colour depth 24", deep.bytes(), AsepriteError::Unsupported_Depth},
      {"a 16385-pixel-wide canvas", wide.bytes(), AsepriteError::Too_Large},
      {"a wrong frame magic", badFrameMagic, AsepriteError::Not_Aseprite},
      {"a chunk size below 6", shortChunk, AsepriteError::Truncated},
      {"a raw cel without its pixel bytes", rawShort.bytes(), AsepriteError::Bad_Image},
      {"a compressed cel with a wrong checksum", badZ.bytes(), AsepriteError::Bad_Image},
      {"a cel 16385 pixels wide", bigCel.bytes(), AsepriteError::Too_Large},
      {"a tilemap cel of 24 bits per tile", tiles24.bytes(), AsepriteError::Bad_Image},
      {"a tileset tile 16385 wide", tileWide.bytes(), AsepriteError::Too_Large},
      {"tile height x count over 1048576", tileTall.bytes(), AsepriteError::Too_Large},
  };
  for (const Case& c : cases) {
    Loaded l(c.bytes);
    EXPECT_EQ(l.error, c.error) << c.what << ": got " << AsepriteError_Name(l.error);
    // The record and the error must agree: a null record with None, or a record with an error,
    // fails here.
    EXPECT_EQ(l.ase != nullptr, c.error == AsepriteError::None) << c.what;
  }
}

// Each cel is allowed; together they take more decoded bytes than the file
// may (the budget is lowered to keep the test small: 10 x 10 RGBA cels of
// 400 bytes each against 1000).
TEST(AsepriteReader, DecodedBytesBudget) {
  struct Case {
    const char* what;
    int cels;
    // 400 equal bytes pack to far fewer, so the compressed cases would pass with three cels if the
    // budget counted stored bytes. Raw and compressed cels must give the same verdict: 800 fits in
    // 1000, 1200 doesn't.
    bool compressed;
    AsepriteError error;
  } cases[] = {
      {"two raw cels fit", 2, false, AsepriteError::None},
      {"three raw cels do not", 3, false, AsepriteError::Too_Large},
      {"two compressed cels fit", 2, true, AsepriteError::None},
      {"three compressed cels do not", 3, true, AsepriteError::Too_Large},
  };
  for (const Case& c : cases) {
    File f;
    f.frames = {{layerChunk({})}};
    for (int i = 0; i < c.cels; ++i)
      f.frames[0].push_back(c.compressed ? compressedCel(0, 0, 0, 10, 10, Bytes(400, 9))
                                         : rawCel(0, 0, 0, 10, 10, Bytes(400, 9)));
    // Left unset on purpose of the check below: the cases that fit expect None, so the parser has
    // to write the error on success as well.
    AsepriteError e;
    Aseprite* a = Aseprite_Parse(f.bytes(), &e, 1000);
    EXPECT_EQ(e, c.error) << c.what << ": got " << AsepriteError_Name(e);
    Aseprite_Destroy(a);
  }
}

TEST(AsepriteReader, HeaderPaletteAndFrames) {
  File f = oneLayer();
  f.colors = 0;
  f.depth = 8;
  f.speed = 70;
  // Frame 0 shows palette indexes 3 and 200; frame 1 is empty and is there for its duration. With
  // durations 0 and 40 and a header speed of 70, the frames read as 70 and 40.
  f.frames = {{layerChunk({}), rawCel(0, 0, 0, 2, 1, Bytes{3, 200})}, {}};
  f.durations = {0, 40};
  Loaded l(f.bytes());
  ASSERT_TRUE(l.ase);
  EXPECT_EQ(l->palette.size(), 256u) << "0 colours gives 256 grey entries";
  EXPECT_EQ(l->palette[200], (Color{200, 200, 200, 255}));
  EXPECT_EQ(l->colorMode, AsepriteColorMode::Indexed);
  EXPECT_EQ(l->frames[0].duration, 70) << "a frame of duration 0 takes the header speed";
  EXPECT_EQ(l->frames[1].duration, 40);
  ASSERT_EQ(l->frames[0].cels.size(), 1u);
  std::vector<uint8_t> px(l->frames[0].cels[0].pixels.begin(), l->frames[0].cels[0].pixels.end());
  EXPECT_EQ(px, (std::vector<uint8_t>{3, 3, 3, 255, 200, 200, 200, 255})) << "indexed without palettes shows grey";

  // The new chunk count 0 uses the old one.
  Bytes b = f.bytes();
  size_t frame0 = 128;
  // The new chunk count is the last 4 bytes of the 16-byte frame header. The frame has two chunks,
  // the layer and then the cel, so finding the cel shows that the old count was used in full.
  b[frame0 + 12] = b[frame0 + 13] = b[frame0 + 14] = b[frame0 + 15] = 0;
  Loaded old(b);
  ASSERT_TRUE(old.ase);
  EXPECT_EQ(old->frames[0].cels.size(), 1u);

  // A palette chunk sets entries; old chunks after it are ignored; the
  // transparent index of a non-background layer is clear.
  File p = oneLayer();
  p.depth = 8;
  p.transparent = 1;
  W oldPal;
  // An old palette chunk: one packet that skips no entries and sets one colour, 63, 0, 0. Applied
  // after the new chunk it would turn entry 0 red, which the check on palette[0] would catch.
  oldPal.u16(1).u8(0).u8(1).u8(63).u8(0).u8(0);
  p.frames = {{paletteChunk(4, 0, {{{10, 20, 30, 255}, {1, 2, 3, 255}, {4, 5, 6, 128}, {7, 8, 9, 255}}}),
               chunk(0x0011, oldPal.b), layerChunk({}), rawCel(0, 0, 0, 3, 1, Bytes{0, 1, 2})}};
  Loaded pl(p.bytes());
  ASSERT_TRUE(pl.ase);
  EXPECT_EQ(pl->palette.size(), 4u);
  EXPECT_EQ(pl->palette[0], (Color{10, 20, 30, 255})) << "the old chunk after the new one is ignored";
  std::vector<uint8_t> ppx(pl->frames[0].cels[0].pixels.begin(), pl->frames[0].cels[0].pixels.end());
  // Index 0 gives its entry; index 1 is the transparent one, so its colour 1, 2, 3 is dropped for
  // four zeros; index 2 keeps the palette's own alpha of 128.
  EXPECT_EQ(ppx, (std::vector<uint8_t>{10, 20, 30, 255, 0, 0, 0, 0, 4, 5, 6, 128}));

  // Old 6-bit palettes widen to 8 bits.
  File o = oneLayer();
  o.depth = 8;
  // The same old chunk with no new one before it now counts: 63, the highest 6-bit value, becomes
  // 255, not 252 as a plain shift by two would give.
  o.frames = {{chunk(0x0011, oldPal.b), layerChunk({})}};
  Loaded ol(o.bytes());
  ASSERT_TRUE(ol.ase);
  EXPECT_EQ(ol->palette[0], (Color{255, 0, 0, 255}));
}

TEST(AsepriteReader, LayersOpacityAndNesting) {
  File f;
  f.flags = 0;  // layer opacity not valid
  // Nesting comes from levels in file order. "deep" jumps from level 0 to 2, so no level 1 group
  // is there to hold it; "child" at level 1 still finds G at index 0. Flags 65 set bits 1 and 64,
  // and the layer reads as a reference layer.
  f.frames = {{layerChunk({.name = "G", .type = 1}), layerChunk({.name = "deep", .level = 2}),
               layerChunk({.name = "child", .level = 1, .opacity = 10}), layerChunk({.name = "ref", .flags = 65})}};
  Loaded l(f.bytes());
  ASSERT_TRUE(l.ase);
  ASSERT_EQ(l->layers.size(), 4u);
  EXPECT_EQ(l->layers[1].parent, -1) << "level 2 right after a top-level group has no parent";
  EXPECT_EQ(l->layers[2].parent, 0);
  EXPECT_EQ(l->layers[2].opacity, 255) << "header flag 1 clear: layers read as opaque";
  EXPECT_TRUE(l->layers[3].reference);
  // The same chunks are written again with just the header flag changed, so the stored opacity of
  // 10 was there the first time too and was ignored.
  f.flags = 1;
  Loaded withOpacity(f.bytes());
  EXPECT_EQ(withOpacity->layers[2].opacity, 10);
}

TEST(AsepriteReader, LinkedAndTilemapCels) {
  File f;
  // Frame 0 holds the source cel at 3, 4 with opacity 200 and z-index 5, and a tilemap whose masks
  // put the tile number in the low 13 bits. Stored 0x8003 thus splits into tile 3 and the x flip,
  // 0x2001 into tile 1 and the diagonal flip. Frame 1 links layer 0 back to frame 0 with a z-index
  // of its own.
  f.frames = {{layerChunk({}), layerChunk({.name = "map", .type = 2, .tilesetId = 9}),
               rawCel(0, 3, 4, 1, 1, Bytes{1, 2, 3, 4}, 200, 5),
               tilemapCel(1, 0, 0, 2, 1, 16, {0x0003 | 0x8000, 0x0001 | 0x2000}, 0x1FFF, 0x8000, 0x4000, 0x2000)},
              {linkedCel(0, 0, -1), tilemapCel(1, 0, 0, 1, 1, 12, {5})}};
  Loaded l(f.bytes());
  ASSERT_TRUE(l.ase);
  const AsepriteCel& src = l->frames[0].cels[0];
  const AsepriteCel& link = l->frames[1].cels[0];
  // Pointers are compared, not contents: equal copies would fail. The shared buffer has to live as
  // long as the record, not as long as one cel.
  EXPECT_EQ(link.pixels.data(), src.pixels.data()) << "a linked cel shares its source's buffer";
  EXPECT_EQ(link.x, 3);
  EXPECT_EQ(link.opacity, 200);
  EXPECT_EQ(link.zIndex, -1) << "a linked cel keeps its own z-index";
  const AsepriteCel& map = l->frames[0].cels[1];
  ASSERT_EQ(map.tiles.size(), 2u);
  EXPECT_EQ(map.tiles[0], 3u | kTileFlipXBit) << "flip bits move to bits 31, 30, 29 whatever the file's masks";
  EXPECT_EQ(map.tiles[1], 1u | kTileDiagonalBit);
  ASSERT_EQ(l->frames[1].cels[1].tiles.size(), 1u);
  EXPECT_EQ(l->frames[1].cels[1].tiles[0], 5u) << "12 bits per tile read one byte";
  EXPECT_EQ(l->layers[1].tileset, -1) << "no tileset has the stored identifier";

  // A cel on layer 7 of 5 layers is dropped; the others keep their pixels.
  File d;
  d.frames = {{layerChunk({}), layerChunk({}), layerChunk({}), layerChunk({}), layerChunk({}),
               rawCel(7, 0, 0, 1, 1, Bytes{9, 9, 9, 9}), rawCel(2, 0, 0, 1, 1, Bytes{1, 2, 3, 4})}};
  Loaded dl(d.bytes());
  ASSERT_TRUE(dl.ase);
  // The file still loads. The list holds the cels that were kept, so a cel's place in it isn't its
  // layer: entry 0 is on layer 2.
  ASSERT_EQ(dl->frames[0].cels.size(), 1u);
  EXPECT_EQ(dl->frames[0].cels[0].layer, 2);
  EXPECT_EQ(dl->frames[0].cels[0].pixels[0], 1);
}

TEST(AsepriteReader, UserDataTargetsAndProperties) {
  uint8_t red[4] = {255, 0, 0, 255};
  // Properties: a list whose elements carry their own types, a nested map,
  // and a string replaced by a later one of the same name.
  W props;
  // Type 17 is a list: a count of 2, then element type 0, meaning that the elements name their
  // types themselves: 5 with the 16-bit value 7, then 13 with the string x. Type 18 on the next
  // line is a map: a count, then name, type and value.
  props.str("list").u16(17).u32(2).u16(0).u16(5).u16(7).u16(13).str("x");
  props.str("map").u16(18).u32(1).str("n").u16(1).u8(1);
  props.str("event").u16(13).str("first");
  props.str("event").u16(13).str("dust");
  // The count is 4 because "event" is written twice; three properties remain after reading.
  Bytes map = propertyMap(4, props.b);
  // A value nested 130 deep: maps inside maps.
  W deep;
  deep.str("deep");
  for (int i = 0; i < 130; ++i) deep.u16(18).u32(1).str("d");
  deep.u16(1).u8(1);
  W after;
  after.str("after").u16(1).u8(1);
  // "after" is well formed but stands behind the deep value. The map announces two properties and
  // one comes out, so reading doesn't go on to "after". The map's failure isn't the file's: the
  // parse succeeds and the layer keeps its text.
  Bytes deepMap = propertyMap(2, [&] {
    Bytes b = deep.b;
    b.insert(b.end(), after.b.begin(), after.b.end());
    return b;
  }());
  File f;
  // User data belongs to what came before it, so the order of chunks is the test. The first comes
  // before any layer and goes to the sprite. After the tags chunk, one goes to each tag in turn
  // and the fourth finds no tag. After a tileset, the first is the set's and the next ones go to
  // its tiles.
  f.frames = {{userDataChunk("sprite"), layerChunk({}), userDataChunk("layer", nullptr, &deepMap),
               tagsChunk({{.name = "a"}, {.name = "b", .rgb = {1, 2, 3}}, {.name = "c"}}), userDataChunk("ta", red),
               userDataChunk("tb"), userDataChunk("tc"), userDataChunk("dropped"),
               tilesetChunk(4, 3, 1, 1, Bytes(12, 0)), userDataChunk("set"), userDataChunk("t0"),
               userDataChunk("t1", nullptr, &map), rawCel(0, 0, 0, 1, 1, Bytes(4, 1)), userDataChunk("cel"),
               sliceChunk("s", 0, {{.w = 1, .h = 1}}), sliceChunk("s", 0, {{.x = 5, .w = 2, .h = 2}}),
               userDataChunk("slice")}};
  Loaded l(f.bytes());
  ASSERT_TRUE(l.ase) << AsepriteError_Name(l.error);
  EXPECT_EQ(l->userData.text, "sprite");
  EXPECT_EQ(l->layers[0].userData.text, "layer");
  EXPECT_TRUE(l->layers[0].userData.hasProperties);
  EXPECT_EQ(l->layers[0].userData.properties.size(), 1u) << "a property nested past 128 levels stops the map";
  ASSERT_EQ(l->tags.size(), 3u);
  EXPECT_EQ(l->tags[0].userData.text, "ta");
  EXPECT_EQ(l->tags[0].color, (Color{255, 0, 0, 255})) << "a user-data colour replaces the tag's";
  // Tag b got user data without a colour, so it keeps the one from the tags chunk.
  EXPECT_EQ(l->tags[1].color, (Color{1, 2, 3, 255}));
  EXPECT_EQ(l->tags[2].userData.text, "tc");
  EXPECT_EQ(l->tilesets[0].userData.text, "set");
  // The tileset has three tiles, but the list is as long as the data given: t0 and t1. Check its
  // size before indexing it by tile.
  ASSERT_EQ(l->tilesets[0].tileUserData.size(), 2u);
  EXPECT_EQ(l->tilesets[0].tileUserData[0].text, "t0");
  const AsepriteUserData& t1 = l->tilesets[0].tileUserData[1];
  ASSERT_EQ(t1.properties.size(), 3u) << "the later event replaced the earlier";
  const AsepriteValue* list = t1.property("list");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->list.size(), 2u);
  EXPECT_EQ(list->list[0].i, 7);
  EXPECT_EQ(list->list[1].s, "x");
  EXPECT_TRUE(t1.property("map")->map[0].value.b);
  EXPECT_EQ(t1.property("event")->s, "dust");
  EXPECT_EQ(l->frames[0].cels[0].userData.text, "cel");
  ASSERT_EQ(l->slices.size(), 2u);
  EXPECT_EQ(l->slices[0].keys[0].bounds[0], 5) << "the later slice chunk comes first";
  // The user data follows the second slice chunk, which now sits at index 0; it must move along
  // with its slice.
  EXPECT_EQ(l->slices[0].userData.text, "slice");
}

// What the sample files hold as user data (seen in Aseprite).
TEST(AsepriteReader, SampleUserData) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  std::string bytes = test_support::read_file(test_support::samples_path("aseprite/user_data.aseprite"));
  Loaded l(Bytes(bytes.begin(), bytes.end()));
  ASSERT_TRUE(l.ase) << AsepriteError_Name(l.error);
  struct Case {
    const char* what;
    // Points into the record held by l, which therefore has to outlive the table.
    const AsepriteUserData* data;
    std::string text;
    bool hasColor;
    Color color;
  } cases[] = {
      {"the sprite", &l->userData, "test_user_data_sprite", true, {0, 255, 0, 255}},
      {"the layer", &l->layers[0].userData, "test_user_data_layer", true, {255, 0, 0, 255}},
      {"the cel of frame 0", &l->frames[0].cels[0].userData, "test_user_data_cel", true, {0, 255, 0, 255}},
      {"the cel of frame 7", &l->frames[7].cels[0].userData, "test_user_data_cel", false, {}},
      {"tag 0", &l->tags[0].userData, "test_user_data_tag_0", true, {0, 255, 0, 255}},
      {"tag 1 (colour only)", &l->tags[1].userData, "", true, {0, 0, 0, 255}},
      {"tag 2", &l->tags[2].userData, "test_user_data_tag_2", true, {255, 0, 0, 255}},
      {"the slice", &l->slices[0].userData, "test_user_data_slice", true, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.data->text, c.text) << c.what;
    EXPECT_EQ(c.data->hasColor, c.hasColor) << c.what;
    // A colour is compared just where one is set. Tag 1 shows why hasColor is needed: its black is
    // a set colour, which a test of the value alone could take for none.
    if (c.hasColor) { EXPECT_EQ(c.data->color, c.color) << c.what; }
    EXPECT_FALSE(c.data->hasProperties) << c.what << ": the samples carry no property maps";
  }
  EXPECT_EQ(l->tags[2].color, (Color{255, 0, 0, 255})) << "the tag takes its user data's colour";
}
