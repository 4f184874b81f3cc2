// Colour tables: CPAL lookups, COLR version 1 paint walks on crafted graphs
// (including fan-out and cycles), and colour glyphs of the fontTools fixture
// rendered through raster_glyph.
#include <gtest/gtest.h>

#include <chrono>

#include "font_test_util.h"
#include "vexa/parse/colr.h"
#include "vexa/raster/colr_draw.h"
#include "vexa/raster/raster_glyph.h"
#include "support/pixels.h"

using namespace font_test;
using namespace vexa::parse;

namespace {

std::vector<uint8_t> cpal_two_palettes() {
  Bytes_Out o;
  o.u16(0).u16(2).u16(2).u16(4).u32(16).u16(0).u16(2);
  o.u8(0x10).u8(0x20).u8(0x30).u8(0x40);  // B G R A
  o.u8(0xFF).u8(0).u8(0).u8(0xFF);
  o.u8(0).u8(0).u8(0xFF).u8(0xFF);  // palette 1
  o.u8(0).u8(0xFF).u8(0).u8(0xFF);
  return o.b;
}

TEST(Cpal, LookupByteOrderAndFirstPaletteOnly) {
  Cpal c;
  std::vector<uint8_t> table = cpal_two_palettes();
  ASSERT_EQ(new_cpal(table, c), Parse_Error::None);
  EXPECT_EQ(cpal_lookup(c, 0), 0x40102030u);  // R 0x30 lowest, then G, B, A highest
  EXPECT_EQ(cpal_lookup(c, 1), 0xFFFF0000u);  // blue
  EXPECT_EQ(cpal_lookup(c, 2), 0u);
  EXPECT_EQ(cpal_lookup(c, 0xFFFF), 0u);
  std::vector<uint8_t> v2 = Bytes_Out().u16(2).zeros(10).b, cut = Bytes_Out().u16(0).u16(1).b;
  EXPECT_EQ(new_cpal(v2, c), Parse_Error::Unsupported);
  EXPECT_EQ(new_cpal(cut, c), Parse_Error::Out_Of_Bounds);
}

// A COLR v1 table: header, a base glyph list of one record and a layer list
// of `layer_count` entries come first (their offsets must point forward), the
// paints the test adds follow. Offsets are absolute within the table.
struct Colr_Builder {
  std::vector<uint8_t> t;
  uint32_t base_list = 34, layer_list;
  explicit Colr_Builder(uint32_t layer_count = 0) {
    layer_list = base_list + 10;
    t.resize(layer_list + 4 + 4 * layer_count, 0);
    t[1] = 1;
    set_u32(14, base_list);
    set_u32(base_list, 1);
    if (layer_count) {
      set_u32(18, layer_list);
      set_u32(layer_list, layer_count);
    }
  }
  uint32_t add(const std::vector<uint8_t>& paint) {
    uint32_t off = uint32_t(t.size());
    t.insert(t.end(), paint.begin(), paint.end());
    return off;
  }
  void patch24(uint32_t paint, size_t at, uint32_t target) {
    uint32_t v = target - paint;
    t[paint + at] = uint8_t(v >> 16), t[paint + at + 1] = uint8_t(v >> 8), t[paint + at + 2] = uint8_t(v);
  }
  void set_u32(size_t at, uint32_t v) {
    t[at] = uint8_t(v >> 24), t[at + 1] = uint8_t(v >> 16), t[at + 2] = uint8_t(v >> 8), t[at + 3] = uint8_t(v);
  }
  void finish(uint16_t glyph, uint32_t paint, const std::vector<uint32_t>& layers = {}) {
    t[base_list + 4] = uint8_t(glyph >> 8), t[base_list + 5] = uint8_t(glyph);
    set_u32(base_list + 6, paint - base_list);
    for (size_t i = 0; i < layers.size(); i++) set_u32(layer_list + 4 + 4 * i, layers[i] - layer_list);
  }
};

std::vector<uint8_t> solid(uint16_t palette) { return Bytes_Out().u8(2).u16(palette).u16(0x4000).b; }
std::vector<uint8_t> glyph_paint(uint16_t glyph) { return Bytes_Out().u8(10).u8(0).u16(0).u16(glyph).b; }

std::vector<Colr_Layer> walk(const Colr_Builder& b, uint32_t start) {
  Colr colr;
  EXPECT_EQ(new_colr(b.t, colr), Parse_Error::None);
  std::vector<Colr_Layer> layers;
  Paint_Walk w;
  w.colr = &colr;
  w.layers = &layers;
  walk_paint(w, start, kNoGlyph, 0);
  return layers;
}

TEST(ColrPaint, WalkCases) {
  {  // PaintSolid without a PaintGlyph above it adds nothing.
    Colr_Builder b;
    uint32_t s = b.add(solid(3));
    b.finish(5, s);
    EXPECT_TRUE(walk(b, s).empty());
  }
  {  // PaintGlyph -> PaintLinearGradient: one layer, first stop's palette index.
    Colr_Builder b;
    uint32_t g = b.add(glyph_paint(7));
    uint32_t lin = b.add(Bytes_Out().u8(4).u8(0).u16(0).i16(0).i16(0).i16(100).i16(0).i16(0).i16(100).b);
    uint32_t line = b.add(Bytes_Out().u8(0).u16(2).u16(0).u16(9).u16(0x4000).u16(0x4000).u16(4).u16(0x4000).b);
    b.patch24(g, 1, lin);
    b.patch24(lin, 1, line);
    b.finish(5, g);
    auto layers = walk(b, g);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].glyph, 7);
    EXPECT_EQ(layers[0].palette_index, 9);
  }
  {  // PaintComposite: backdrop's layer first, then the source's.
    Colr_Builder b;
    uint32_t comp = b.add(Bytes_Out().u8(32).u8(0).u16(0).u8(3).u8(0).u16(0).b);
    uint32_t src = b.add(glyph_paint(1));
    uint32_t src_solid = b.add(solid(11));
    uint32_t back = b.add(glyph_paint(2));
    uint32_t back_solid = b.add(solid(22));
    b.patch24(comp, 1, src);
    b.patch24(comp, 5, back);
    b.patch24(src, 1, src_solid);
    b.patch24(back, 1, back_solid);
    b.finish(5, comp);
    auto layers = walk(b, comp);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].glyph, 2);
    EXPECT_EQ(layers[1].glyph, 1);
  }
  {  // PaintSkew draws nothing below it; a translate passes through.
    Colr_Builder b;
    uint32_t skew = b.add(Bytes_Out().u8(28).u8(0).u16(0).zeros(4).b);
    uint32_t translate = b.add(Bytes_Out().u8(14).u8(0).u16(0).i16(10).i16(10).b);
    uint32_t g = b.add(glyph_paint(4));
    uint32_t s = b.add(solid(1));
    b.patch24(skew, 1, g);
    b.patch24(translate, 1, g);
    b.patch24(g, 1, s);
    b.finish(5, skew);
    EXPECT_TRUE(walk(b, skew).empty());
    EXPECT_EQ(walk(b, translate).size(), 1u);
  }
}

TEST(ColrPaint, SelfReferenceAndFanOutTerminate) {
  {  // PaintColrGlyph naming its own glyph: the chain stops at the depth limit.
    Colr_Builder b;
    uint32_t p = b.add(Bytes_Out().u8(11).u16(5).b);
    b.finish(5, p);
    EXPECT_TRUE(walk(b, p).empty());
  }
  {  // PaintColrLayers listing 255 copies of itself: 255^64 paths without a budget.
    Colr_Builder b(255);
    uint32_t p = b.add(Bytes_Out().u8(1).u8(255).u32(0).b);
    b.finish(5, p, std::vector<uint32_t>(255, p));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(walk(b, p).empty());
    Colr colr;
    ASSERT_EQ(new_colr(b.t, colr), Parse_Error::None);
    Brush_Walk bw;
    bw.colr = &colr;
    walk_brush(bw, p, kNoGlyph, 0);
    EXPECT_TRUE(bw.layers.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  }
  {  // 70 nested PaintColrLayers over a glyph: nothing below the 64th level.
    Colr_Builder b(71);
    std::vector<uint32_t> chain;
    for (int i = 0; i < 70; i++) chain.push_back(b.add(Bytes_Out().u8(1).u8(1).u32(uint32_t(i + 1)).b));
    uint32_t g = b.add(glyph_paint(3));
    uint32_t s = b.add(solid(1));
    b.patch24(g, 1, s);
    std::vector<uint32_t> layers(chain.begin(), chain.end());
    layers.push_back(g);
    b.finish(5, chain[0], layers);
    // Layer list index i + 1 is the next paint of the chain.
    EXPECT_TRUE(walk(b, chain[0]).empty());
    // From chain[k] the solid paint is the (70 - k + 2)th paint visited: a
    // chain holds at most 65 paints.
    EXPECT_EQ(walk(b, chain[6]).size(), 0u);
    EXPECT_EQ(walk(b, chain[7]).size(), 1u);
  }
}

TEST(ColrPaint, InterpolateStops) {
  Cpal cpal;
  std::vector<uint8_t> table = cpal_two_palettes();
  ASSERT_EQ(new_cpal(table, cpal), Parse_Error::None);
  std::vector<Color_Stop> stops{{0.2f, 0xFFFF, 1.0f}, {0.8f, 1, 1.0f}};  // black -> blue
  EXPECT_EQ(interpolate_stops(stops, cpal, 0.0f), 0xFF000000u);
  EXPECT_EQ(interpolate_stops(stops, cpal, 1.0f), 0xFFFF0000u);
  EXPECT_EQ(interpolate_stops(stops, cpal, 0.5f), 0xFF800000u);
  EXPECT_EQ(interpolate_stops({}, cpal, 0.5f), 0u);
}

struct Fixture_Font {
  std::vector<uint8_t> bytes = read_file(fixture("colr_v1.ttf"));
  vexa::Font font;
  Fixture_Font() { EXPECT_EQ(vexa::font_load(bytes, font), Parse_Error::None); }
  uint16_t glyph(char32_t c) { return uint16_t(cmap_lookup(font._cmap, uint32_t(c))); }
};

// RGBA at a point of the glyph given in font units.
uint32_t pixel_at(const vexa::raster::Atlas& atlas, const vexa::raster::Atlas_Slot& s, float size, float fx, float fy) {
  float g = size / 1000.0f;
  int x = int(fx * g - s.bearing[0]), y = int(-fy * g - s.bearing[1]);
  const auto& page = atlas.pages_color[s.page_index];
  int px = int(s.uv_rect[0] * page.width) + x, py = int(s.uv_rect[1] * page.height) + y;
  test_support::Rgba c =
      test_support::pixel_at(test_support::pixels_view(page.pixels, int(page.width), int(page.height)), px, py);
  return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

TEST(ColrRender, FixtureGlyphsDrawTheirPaints) {
  Fixture_Font f;
  ASSERT_TRUE(f.font._has_colr);
  vexa::raster::Atlas atlas;
  vexa::raster::Atlas_Slot s;
  const float size = 100;
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('A'), 0, atlas, s, size), 0);
  ASSERT_TRUE(s.is_color);
  EXPECT_EQ(pixel_at(atlas, s, size, 500, 400), 0xFF0000FFu) << "solid red";
  // Linear gradient red (x 100) to blue (x 900).
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('B'), 0, atlas, s, size), 0);
  EXPECT_GE(pixel_at(atlas, s, size, 120, 400) & 0xFF, 0xF0u);
  EXPECT_LE(pixel_at(atlas, s, size, 120, 400) >> 16 & 0xFF, 0x10u);
  EXPECT_GE(pixel_at(atlas, s, size, 880, 400) >> 16 & 0xFF, 0xF0u);
  // Composite: blue ring source over the red square backdrop.
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('C'), 0, atlas, s, size), 0);
  EXPECT_EQ(pixel_at(atlas, s, size, 500, 400), 0xFFFF0000u);
  EXPECT_EQ(pixel_at(atlas, s, size, 150, 50), 0xFF0000FFu);
  // A skew draws nothing, so the glyph falls back to its version 0 layers (blue square).
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('E'), 0, atlas, s, size), 0);
  EXPECT_EQ(pixel_at(atlas, s, size, 150, 50), 0xFFFF0000u);
  // Version 0: half-transparent green over blue gives both where they overlap.
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('F'), 0, atlas, s, size), 0);
  uint32_t mixed = pixel_at(atlas, s, size, 500, 400);
  EXPECT_EQ(mixed & 0xFF, 0u);
  EXPECT_NEAR(int(mixed >> 8 & 0xFF), 128, 1);
  EXPECT_NEAR(int(mixed >> 16 & 0xFF), 127, 1);
  EXPECT_EQ(mixed >> 24, 255u);
  // Source-in: inside the ring the source replaces the square's red; outside
  // the ring the canvas is left as it was.
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('G'), 0, atlas, s, size), 0);
  EXPECT_EQ(pixel_at(atlas, s, size, 500, 400), 0xFFFF0000u);
  EXPECT_EQ(pixel_at(atlas, s, size, 150, 50), 0xFF0000FFu);
  // A linear gradient whose points coincide draws its first stop's colour.
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('H'), 0, atlas, s, size), 0);
  EXPECT_EQ(pixel_at(atlas, s, size, 150, 50), 0xFF0000FFu);
  EXPECT_EQ(pixel_at(atlas, s, size, 850, 750), 0xFF0000FFu);
  // Palette index 0xFFFF is opaque black.
  ASSERT_EQ(vexa::raster::raster_glyph(f.font, f.glyph('I'), 0, atlas, s, size), 0);
  EXPECT_EQ(pixel_at(atlas, s, size, 500, 400), 0xFF000000u);
  EXPECT_EQ(atlas.pages_alpha.size(), 0u);
}

}  // namespace
