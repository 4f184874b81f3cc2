// Aseprite composition: every sample frame against the picture Aseprite
// itself exported for it (every blend mode the samples have, indexed and
// grayscale files, groups, tags, tilemaps and tilesets), and the rules of
// the layer plan, opacity, blending, tile flips and sheets on files built in
// the test.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "support/engine/aseprite_bytes.h"
#include "engine/formats/aseprite.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/pixels.h"

using namespace ambervane;
using namespace ase_bytes;

namespace {

// Checks composed pixels in two ways. The sample test walks a table: Loaded parses the file,
// readPng fetches the picture to match, part crops whichever side holds more, clearHidden evens
// out invisible colours and the two buffers are then compared. The other tests build small files
// in memory or fill the structs directly, and expect exact bytes. Images are packed RGBA
// throughout, four bytes per pixel with no padding between rows, so offsets are computed as (x + y
// * width) * 4. The tests share helpers but no state.
struct Picture {
  int width = 0, height = 0;
  // Holds width * height * 4 bytes once loaded, and stays empty with both sides 0 when loading
  // fails.
  std::vector<uint8_t> rgba;
};

// A PNG as RGBA bytes; clear pixels lose their colour (exports differ in
// what colour they leave under alpha 0, which shows nowhere).
Picture readPng(const std::string& path) {
  Picture p;
  SDL_Surface* s = IMG_Load(path.c_str());
  // The caller sees a failed load as width 0, which its ASSERT_GT turns into a failure naming the
  // PNG.
  if (!s) return p;
  // This packed format lies in memory as R, G, B, A on a little-endian machine. Converting first
  // lets palette, grayscale and RGB files all take the same copy loop.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  // The conversion made a surface of its own, so the source is released before the result is
  // checked and neither path leaks it.
  SDL_FreeSurface(s);
  if (!c) return p;
  p.width = c->w, p.height = c->h;
  p.rgba.resize((size_t)p.width * p.height * 4);
  // Rows are copied one by one because a surface's pitch may be larger than width * 4.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(&p.rgba[(size_t)y * p.width * 4], (uint8_t*)c->pixels + (size_t)y * c->pitch, (size_t)p.width * 4);
  SDL_FreeSurface(c);
  return p;
}

// Works in place on whole pixels. {200, 0, 0, 0} becomes {0, 0, 0, 0}, while {200, 0, 0, 1} keeps
// its colour, since only alpha exactly 0 counts as hidden.
void clearHidden(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    if (px[i + 3] == 0) px[i] = px[i + 1] = px[i + 2] = 0;
}

// The part (x, y, w, h) of an image `stride` pixels wide.
std::vector<uint8_t> part(const std::vector<uint8_t>& px, int64_t stride, int64_t x, int64_t y, int64_t w, int64_t h) {
  // The rectangle must lie inside the image, with w and h at least 1, because the copy below does
  // no clipping.
  std::vector<uint8_t> out((size_t)(w * h * 4));
  // With stride 10, x = 3 and y = 2, row 0 is read from byte (2 * 10 + 3) * 4 = 92 and written to
  // byte 0.
  for (int64_t r = 0; r < h; ++r)
    std::memcpy(&out[(size_t)(r * w * 4)], &px[(size_t)(((y + r) * stride + x) * 4)], (size_t)(w * 4));
  return out;
}

// Owns the parsed sprite for one scope, so it is destroyed even when an ASSERT leaves the test
// early. Do not copy a Loaded: both copies would destroy the same pointer.
struct Loaded {
  Aseprite* ase = nullptr;
  explicit Loaded(const std::string& path) {
    std::string b = test_support::read_file(path);
    // The error is dropped here; tests recognise a failed parse by ase being null.
    AsepriteError e;
    ase = Aseprite_Parse({(const uint8_t*)b.data(), b.size()}, &e);
  }
  explicit Loaded(const Bytes& b) {
    AsepriteError e;
    ase = Aseprite_Parse(b, &e);
  }
  ~Loaded() { Aseprite_Destroy(ase); }
};

// Says how the PNG relates to what the engine produces. StripCell and InsideExtrusion crop the
// PNG, MapCell crops the composed frame, and Tile and TilesetStrip read the tileset without
// composing a frame.
enum class Shows { Frame, StripCell, TilesetStrip, Tile, InsideExtrusion, MapCell };

struct SampleCase {
  // Labels failures, and the exact text "blend mode" also makes the loop print a line of the
  // difference table.
  const char* what;
  const char* file;  // under aseprite/
  const char* png;
  Shows shows;
  // For MapCell this is the frame that the cell is cut out of.
  int64_t index = 0;            // the frame, strip cell, tileset or tile
  // Counted from 0 in tiles of the file's first tileset, and multiplied by the tile size to get
  // pixels.
  int64_t column = 0, row = 0;  // map cells
};

}  // namespace

TEST(AsepriteCompose, SamplesEqualAsepritesExports) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  std::vector<SampleCase> cases = {
      {"old 6-bit palette chunk, indexed", "256_color_old_palette_chunk", "256_color_old_palette_chunk", Shows::Frame},
      {"background layer", "background", "background", Shows::Frame},
      {"16 x 16 RGBA", "basic-16x16", "basic-16x16", Shows::Frame},
      {"cel larger than the canvas", "big", "big", Shows::Frame},
      {"grayscale", "grayscale", "grayscale", Shows::Frame},
      {"indexed, frame 0", "indexed", "indexed_01", Shows::Frame, 0},
      {"hidden layers and a group, frame 0", "layers_and_tags", "layers_and_tags_01", Shows::Frame, 0},
      {"hidden layers and a group, frame 1", "layers_and_tags", "layers_and_tags_02", Shows::Frame, 1},
      {"hidden layers and a group, frame 2", "layers_and_tags", "layers_and_tags_03", Shows::Frame, 2},
      {"hidden layers and a group, frame 3", "layers_and_tags", "layers_and_tags_04", Shows::Frame, 3},
      {"exported strip, cell 0", "layers_and_tags", "layers_and_tags", Shows::StripCell, 0},
      {"exported strip, cell 1", "layers_and_tags", "layers_and_tags", Shows::StripCell, 1},
      {"exported strip, cell 2", "layers_and_tags", "layers_and_tags", Shows::StripCell, 2},
      {"exported strip, cell 3", "layers_and_tags", "layers_and_tags", Shows::StripCell, 3},
      {"tilemap layer", "tilemap", "tilemap", Shows::Frame},
      {"grayscale tilemap", "tilemap_grayscale", "tilemap_grayscale", Shows::Frame},
      {"indexed tilemap", "tilemap_indexed", "tilemap_indexed", Shows::Frame},
      {"tileset strip", "tileset", "tileset", Shows::TilesetStrip, 0},
      {"tile 1 of the tileset", "tileset", "tileset_1", Shows::Tile, 1},
      {"tilemap with empty edges, cell (0, 0)", "tilemap_empty_edges", "tilemap_empty_edges_0_0", Shows::MapCell, 0, 0,
       0},
      {"tilemap with empty edges, cell (0, 1)", "tilemap_empty_edges", "tilemap_empty_edges_0_1", Shows::MapCell, 0, 0,
       1},
      {"transparency, frame 0", "transparency", "transparency_01", Shows::Frame, 0},
      {"transparency, frame 1", "transparency", "transparency_02", Shows::Frame, 1},
      {"inside the extruded export", "util_extrude", "util_extrude", Shows::InsideExtrusion},
      {"saturation where two channels tie", "blend_saturation_bug", "blend_saturation_bug", Shows::Frame},
  };
  // Each name completes a sample name after "blend_", for both the .aseprite file and its PNG.
  static const char* const modes[] = {"addition", "color",     "colorburn",  "darken",  "difference",
                                      "divide",   "exclusion", "hardlight",  "lighten", "multiply",
                                      "normal",   "overlay",   "saturation", "screen",  "subtract"};
  // The cases keep bare pointers into these strings, so the vector must outlive the loop over
  // cases and must not grow once a pointer is taken.
  std::vector<std::string> blendNames;
  for (const char* m : modes) blendNames.push_back(std::string("blend_") + m);
  // This needs a loop of its own after the names are complete: growing the vector moves its
  // strings, and a short string keeps its characters inside itself, so earlier c_str() pointers
  // would dangle.
  for (const std::string& n : blendNames) cases.push_back({"blend mode", n.c_str(), n.c_str(), Shows::Frame});

  std::cout << "blend mode    differing pixels  largest channel difference\n";
  for (const SampleCase& c : cases) {
    std::string base = test_support::samples_path(std::string("aseprite/") + c.file);
    Loaded l(base + ".aseprite");
    // A file that does not parse ends the whole test, whereas a pixel mismatch further down is
    // only recorded and the remaining samples still run.
    ASSERT_TRUE(l.ase) << c.file;
    const Aseprite& a = *l.ase;
    Picture want = readPng(test_support::samples_path(std::string("aseprite/") + c.png + ".png"));
    ASSERT_GT(want.width, 0) << c.png;
    std::vector<uint8_t> got;
    // These start as the canvas size, and the tile cases replace them. By the end of the switch
    // they must describe both buffers, because both pixel views are built from them.
    int64_t w = a.width, h = a.height;
    switch (c.shows) {
      case Shows::Frame: got = Aseprite_FramePixels(a, c.index, {}); break;
      case Shows::StripCell:
        got = Aseprite_FramePixels(a, c.index, {});
        // Cells lie side by side without gaps, each one canvas wide: on a 16-pixel canvas, cell 2
        // would start at x = 32.
        want.rgba = part(want.rgba, want.width, c.index * w, 0, w, h);
        break;
      case Shows::TilesetStrip: {
        const AsepriteTileset& t = a.tilesets[(size_t)c.index];
        got.assign(t.pixels.begin(), t.pixels.end());
        // The tiles are stacked in one column, so the strip is one tile wide and count tiles high.
        w = t.tileWidth, h = t.tileHeight * t.count;
        break;
      }
      case Shows::Tile: {
        const AsepriteTileset& t = a.tilesets[0];
        // A bare index carries no flip bits, so the tile is expected as it is stored.
        got = Aseprite_TilePixels(t, (uint32_t)c.index);
        w = t.tileWidth, h = t.tileHeight;
        break;
      }
      case Shows::InsideExtrusion:
        got = Aseprite_FramePixels(a, 0, {});
        // The export has a one-pixel border around the frame, so the frame itself starts at (1,
        // 1). The stride stays the full PNG width.
        want.rgba = part(want.rgba, want.width, 1, 1, w, h);
        break;
      case Shows::MapCell: {
        const AsepriteTileset& t = a.tilesets[0];
        // Here w is still the canvas width and serves as the stride, so it may be set to the tile
        // width only after this crop.
        got = part(Aseprite_FramePixels(a, c.index, {}), w, c.column * t.tileWidth, c.row * t.tileHeight, t.tileWidth,
                   t.tileHeight);
        w = t.tileWidth, h = t.tileHeight;
        break;
      }
    }
    // Stops before the comparison when the byte counts differ, as both views below assume w * h
    // pixels.
    ASSERT_EQ(got.size(), want.rgba.size()) << c.what << " (" << c.png << ")";
    // Done on both sides after cropping, so what can still differ is alpha or a colour that shows.
    clearHidden(got);
    clearHidden(want.rgba);
    test_support::Pixel_Diff d = test_support::compare_pixels(test_support::pixels_view(got, (int)w, (int)h),
                                                              test_support::pixels_view(want.rgba, (int)w, (int)h), 0);
    // The offset 6 skips "blend_", so blend_multiply is listed as multiply. The label is wrapped
    // in a string to compare text and not pointers.
    if (std::string(c.what) == "blend mode") std::cout << c.file + 6 << "\t" << d.over << "\t" << d.largest << "\n";
    EXPECT_EQ(d.over, 0) << c.what << " (" << c.png << "): " << d;
  }
}

// --- the rules, on built files ---

namespace {

Bytes px1(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Bytes{r, g, b, a}; }

// The pixel must lie inside the image. At width 16, (10, 0) gives bytes 40 to 43.
std::vector<uint8_t> at(const std::vector<uint8_t>& img, int64_t width, int64_t x, int64_t y) {
  return std::vector<uint8_t>(img.begin() + (x + y * width) * 4, img.begin() + (x + y * width) * 4 + 4);
}

using V = std::vector<uint8_t>;

}  // namespace

// Each row becomes a one-pixel file with two layers and goes through the parser as well as the
// composer.
TEST(AsepriteCompose, BlendingRules) {
  struct Case {
    const char* what;
    Bytes below, above;  // one pixel each, on layers 0 and 1
    // Both apply to the upper pixel only; the lower layer and cel keep the builders' defaults.
    uint8_t layerOpacity, celOpacity;
    // The number stored in the upper layer's chunk. For 15, luminosity, the backdrop's Lum is 0.3
    // * 200 + 0.59 * 100 + 0.11 * 50 = 124.5 and the source's is 86.3. Shifting each backdrop
    // channel by -38.2 gives 161.8, 61.8 and 11.8, which truncate to the expected 161, 61 and 11.
    uint16_t mode;
    // Multiply is 100 * 200 / 255 = 78.4, so 78. Screen with white gives 255, and mixing that in
    // at alpha 128 gives 100 + 155 * 128 / 255 = 177.8, truncated to 177. Color Dodge's first
    // channel is 100 * 255 / 200 = 127.5, expected as 128.
    V want;
  } cases[] = {
      {"opacity 0 draws nothing", px1(10, 20, 30, 255), px1(200, 0, 0, 255), 0, 255, 0, {10, 20, 30, 255}},
      {"layer 255 with cel 128 blends at 128",
       px1(0, 0, 0, 255),
       px1(255, 255, 255, 255),
       255,
       128,
       0,
       {128, 128, 128, 255}},
      {"a clear source pixel changes nothing", px1(10, 20, 30, 255), px1(0, 0, 0, 0), 255, 255, 0, {10, 20, 30, 255}},
      {"colour under alpha 0 over a clear pixel is written",
       px1(0, 0, 0, 0),
       px1(200, 0, 0, 0),
       255,
       255,
       0,
       {200, 0, 0, 0}},
      {"multiply 100 over 200 gives 78",
       px1(200, 200, 200, 255),
       px1(100, 100, 100, 255),
       255,
       255,
       1,
       {78, 78, 78, 255}},
      {"screen of half-transparent white",
       px1(100, 100, 100, 255),
       px1(255, 255, 255, 128),
       255,
       255,
       2,
       {177, 177, 177, 255}},
      // The values below follow the compositing formulas by hand (b below,
      // s above, channels in 0..1): b / (1 - s) for Color Dodge; the W3C
      // soft light with its D(b) past b = 0.25; Hue as
      // SetLum(SetSat(s, Sat(b)), Lum(b)) and Luminosity as SetLum(b, Lum(s)),
      // each channel times 255 and truncated.
      {"color dodge: b / (1 - s), 0 under 0, 255 once b reaches 1 - s",
       px1(100, 0, 200, 255),
       px1(55, 100, 100, 255),
       255,
       255,
       6,
       {128, 0, 255, 255}},
      {"soft light: darker under a dark source, D(b) under a light one",
       px1(40, 200, 128, 255),
       px1(200, 60, 128, 255),
       255,
       255,
       9,
       {74, 177, 128, 255}},
      {"hue: the source's hue at the backdrop's saturation and luminosity",
       px1(200, 100, 50, 255),
       px1(30, 90, 220, 255),
       255,
       255,
       12,
       {80, 127, 230, 255}},
      {"luminosity: the backdrop's colour at the source's luminosity",
       px1(200, 100, 50, 255),
       px1(30, 90, 220, 255),
       255,
       255,
       15,
       {161, 61, 11, 255}},
  };
  for (const Case& c : cases) {
    File f;
    f.width = f.height = 1;
    // Cels name their layer by its position among the layer chunks, so the order of the two
    // layerChunk calls decides which pixel lies below.
    f.frames = {{layerChunk({}), layerChunk({.blend = c.mode, .opacity = c.layerOpacity}),
                 rawCel(0, 0, 0, 1, 1, c.below), rawCel(1, 0, 0, 1, 1, c.above, c.celOpacity)}};
    Loaded l(f.bytes());
    ASSERT_TRUE(l.ase) << c.what;
    // Compared without clearHidden, because one row expects a colour to survive under alpha 0.
    EXPECT_EQ(Aseprite_FramePixels(*l.ase, 0, {}), c.want) << c.what;
  }
}

TEST(AsepriteCompose, PlanOrderVisibilityAndGroups) {
  Bytes red = px1(255, 0, 0, 255), blue = px1(0, 0, 255, 255);
  // Layer 1's cel has z-index -1: it ties with layer 0 and goes first.
  File z;
  z.width = z.height = 1;
  // The sort key is layer index plus z-index: 1 - 1 = 0 for blue and 0 + 0 = 0 for red. The tie
  // goes to the lower z-index, so blue is drawn first and the opaque red covers it.
  z.frames = {{layerChunk({}), layerChunk({}), rawCel(0, 0, 0, 1, 1, red), rawCel(1, 0, 0, 1, 1, blue, 255, -1)}};
  Loaded zl(z.bytes());
  EXPECT_EQ(Aseprite_FramePixels(*zl.ase, 0, {}), (V{255, 0, 0, 255})) << "z-index -1 draws before the layer below";

  // A cel at x = -5 on a 16-pixel canvas shows its columns from 5.
  File off;
  // Only the height is set; the checks below rely on the default width being 16.
  off.height = 1;
  Bytes row;
  // The red channel holds the column number, so a composed pixel tells which cel column it came
  // from.
  for (int i = 0; i < 16; ++i) row.insert(row.end(), {(uint8_t)i, 0, 0, 255});
  off.frames = {{layerChunk({}), rawCel(0, -5, 0, 16, 1, row)}};
  Loaded ol(off.bytes());
  std::vector<uint8_t> o = Aseprite_FramePixels(*ol.ase, 0, {});
  // Canvas column x shows cel column x + 5. Column 10 therefore shows 15, the cel's last, and
  // column 11 has nothing over it.
  EXPECT_EQ(at(o, 16, 0, 0), (V{5, 0, 0, 255}));
  EXPECT_EQ(at(o, 16, 10, 0), (V{15, 0, 0, 255}));
  EXPECT_EQ(at(o, 16, 11, 0), (V{0, 0, 0, 0}));

  // A hidden group's child and a reference layer.
  File g;
  g.width = g.height = 1;
  // The layers are 0 for the group, 1 for its child and 2 for the reference layer. Flags 0 hides
  // the group while the child keeps its own default flags, so only the parent can hide it. Flags
  // 65 is visible (1) plus reference (64), so layer 2 is left out for being a reference, not for
  // being hidden.
  g.frames = {{layerChunk({.name = "G", .flags = 0, .type = 1}), layerChunk({.name = "in", .level = 1}),
               layerChunk({.name = "ref", .flags = 65}), rawCel(1, 0, 0, 1, 1, red), rawCel(2, 0, 0, 1, 1, blue)}};
  Loaded gl(g.bytes());
  EXPECT_EQ(Aseprite_FramePixels(*gl.ase, 0, {}), (V{0, 0, 0, 0})) << "hidden group and reference layer";
  EXPECT_EQ(Aseprite_FramePixels(*gl.ase, 0, std::vector<int64_t>{1}), (V{255, 0, 0, 255}))
      << "a filter naming the layer draws it";
  EXPECT_EQ(Aseprite_FramePixels(*gl.ase, 0, std::vector<int64_t>{2}), (V{0, 0, 255, 255}))
      << "a filter draws a reference layer";

  // Group blending: a group at opacity 128 halves its content only when set.
  for (bool blending : {false, true}) {
    File b;
    b.width = b.height = 1;
    // Bit 1 declares layer opacity valid, and bit 2 extends opacity and blending to groups.
    b.flags = 1 | (blending ? 2 : 0);
    b.frames = {{layerChunk({}), layerChunk({.name = "G", .type = 1, .opacity = 128}),
                 layerChunk({.name = "in", .level = 1}), rawCel(0, 0, 0, 1, 1, px1(0, 0, 0, 255)),
                 rawCel(2, 0, 0, 1, 1, px1(255, 255, 255, 255))}};
    Loaded bl(b.bytes());
    // White at opacity 128 over opaque black gives 128. Without the flag the group's opacity is
    // ignored and the white stays 255.
    V want = blending ? V{128, 128, 128, 255} : V{255, 255, 255, 255};
    EXPECT_EQ(Aseprite_FramePixels(*bl.ase, 0, {}), want) << "group blending " << blending;
  }
}

TEST(AsepriteCompose, TilesAndFlips) {
  AsepriteTileset t;
  t.tileWidth = t.tileHeight = 2;
  t.count = 2;
  // Tile 0 is clear; tile 1's pixels carry the values 1 to 4.
  std::vector<uint8_t> px(8 * 4, 0);
  // Tile 0 takes the first 2 * 2 * 4 = 16 bytes, so tile 1 starts at byte 16. All four channels of
  // a pixel get the same value.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) px[(size_t)(16 + i * 4 + k)] = (uint8_t)(i + 1);
  t.pixels = px;
  // Reduces each pixel to one number, which loses nothing here because its channels are equal.
  auto firstBytes = [](const std::vector<uint8_t>& p) {
    V v;
    for (size_t i = 0; i < p.size(); i += 4) v.push_back(p[i]);
    return v;
  };
  struct Case {
    const char* what;
    uint32_t word;
    // The diagonal is applied before the other flips. For x with diagonal, rows 1 2 / 3 4 become 1
    // 3 / 2 4 and then 3 1 / 4 2; flipping x first would give 2 4 / 1 3.
    V want;  // first channel of the four pixels, row by row
  } cases[] = {
      {"no flip", 1, {1, 2, 3, 4}},
      {"flip x", 1 | kTileFlipXBit, {2, 1, 4, 3}},
      {"flip y", 1 | kTileFlipYBit, {3, 4, 1, 2}},
      {"flip x and y turn half round", 1 | kTileFlipXBit | kTileFlipYBit, {4, 3, 2, 1}},
      {"diagonal mirrors across the main diagonal", 1 | kTileDiagonalBit, {1, 3, 2, 4}},
      {"x and diagonal turn a quarter clockwise", 1 | kTileFlipXBit | kTileDiagonalBit, {3, 1, 4, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(firstBytes(Aseprite_TilePixels(t, c.word)), c.want) << c.what;
  AsepriteTileset wide = t;
  // A 4 x 1 tile also has four pixels, so tile 1 still starts at byte 16 and the same data fits.
  wide.tileWidth = 4, wide.tileHeight = 1;
  EXPECT_EQ(firstBytes(Aseprite_TilePixels(wide, 1 | kTileDiagonalBit)), (V{1, 2, 3, 4}))
      << "the diagonal flip of a tile that is not square is ignored";
  EXPECT_TRUE(Aseprite_TilePixels(t, 2).empty()) << "an index outside the tileset";

  // Tile index 0 draws nothing in a tilemap.
  File f;
  f.width = 4, f.height = 2;
  // The layer refers to the tileset by its id, 7, and not by its position. The cel is 2 x 1 tiles
  // of 32-bit words, which covers the 4 x 2 canvas exactly.
  f.frames = {{tilesetChunk(7, 2, 2, 2, Bytes(px.begin(), px.end())), layerChunk({.type = 2, .tilesetId = 7}),
               tilemapCel(0, 0, 0, 2, 1, 32, {0, 1})}};
  Loaded l(f.bytes());
  ASSERT_TRUE(l.ase);
  std::vector<uint8_t> img = Aseprite_FramePixels(*l.ase, 0, {});
  EXPECT_EQ(at(img, 4, 0, 0), (V{0, 0, 0, 0}));
  // Tile 1 covers columns 2 and 3, so (2, 0) is its first pixel and (3, 1) its last.
  EXPECT_EQ(at(img, 4, 2, 0), (V{1, 1, 1, 1}));
  EXPECT_EQ(at(img, 4, 3, 1), (V{4, 4, 4, 4}));
}

TEST(AsepriteCompose, SheetGrid) {
  struct Case {
    const char* what;
    uint16_t width;
    int frames;
    // Columns start from the square root of the frame count rounded up, so 5 frames give 3 columns
    // and 2 rows. Width then limits them: ten frames would get 4 columns, but at 5000 pixels each
    // that is 20000 wide, so 3 columns and 4 rows are expected.
    int64_t columns, rows;
    bool made;
  } cases[] = {
      {"five frames", 8, 5, 3, 2, true},
      {"four frames", 8, 4, 2, 2, true},
      {"one frame", 8, 1, 1, 1, true},
      {"five frames of a 10000-pixel-wide sprite", 10000, 5, 1, 5, true},
      {"ten frames 5000 wide: three columns", 5000, 10, 3, 4, true},
      {"a sheet taller than the largest texture side is not made", 16384, 2, 1, 2, false},
  };
  for (const Case& c : cases) {
    Aseprite a;
    a.width = c.width;
    // Only the refused case is tall: its two rows would need 32768 pixels. Height 1 keeps the
    // other buffers small.
    a.height = c.width == 16384 ? 16384 : 1;
    a.frames.resize((size_t)c.frames);
    AsepriteSheet s;
    EXPECT_EQ(Aseprite_SheetPixels(a, {}, &s), c.made) << c.what;
    // The grid is checked for the refused sheet too, so columns and rows must be filled in even
    // when the call returns false.
    EXPECT_EQ(s.columns, c.columns) << c.what;
    EXPECT_EQ(s.rows, c.rows) << c.what;
    // Unused cells count as well: five frames 8 wide in a 3 x 2 grid take 8 * 3 * 1 * 2 * 4 = 192
    // bytes.
    if (c.made) { EXPECT_EQ(s.pixels.size(), (size_t)(c.width * c.columns * a.height * c.rows * 4)) << c.what; }
  }
}
