// Scanline rasteriser, hint zones, atlas packing and raster_glyph, ending
// with a string of Twemoji emoji packed into colour pages.
#include <gtest/gtest.h>

#include <chrono>

#include "font_test_util.h"
#include "vexa/raster/atlas.h"
#include "vexa/raster/raster_glyph.h"
#include "vexa/raster/rasterize.h"
#include "support/pixels.h"

using namespace font_test;
using namespace vexa::raster;
using vexa::Outline;

namespace {

// Draws hand-made outlines and paths with known coverage and checks the pixels, then packs bitmaps
// into an atlas, then sends glyphs of embedded fonts through raster_glyph, which does both. The
// shapes are drawn at 1000 units per em, so at 10 px a pixel is 100 units wide. The shape helpers
// fill in the box by hand, since the rasteriser sizes its bitmap from the box and not from the
// points. Tests pass the same edges and Bitmap to successive calls, so results must not depend on
// what the last call left there.
Outline square(int x0, int y0, int x1, int y1, bool clockwise = true) {
  Outline o;
  if (clockwise)
    o.points = {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
  else
    o.points = {{x0, y0, true}, {x1, y0, true}, {x1, y1, true}, {x0, y1, true}};
  o.contour_ends = {3};
  o.x_min = int16_t(x0), o.y_min = int16_t(y0), o.x_max = int16_t(x1), o.y_max = int16_t(y1);
  return o;
}

// Contour ends are indexes into points, so they are shifted by the old point count, taken before
// the insert: a second square's end 3 becomes 7. other must not be o itself, since a vector cannot
// insert a range of its own.
void append(Outline& o, const Outline& other) {
  uint16_t base = uint16_t(o.points.size());
  o.points.insert(o.points.end(), other.points.begin(), other.points.end());
  for (auto e : other.contour_ends) o.contour_ends.push_back(uint16_t(e + base));
  o.x_min = std::min(o.x_min, other.x_min), o.y_min = std::min(o.y_min, other.y_min);
  o.x_max = std::max(o.x_max, other.x_max), o.y_max = std::max(o.y_max, other.y_max);
}

TEST(Rasterize, SquareAtWholeAndHalfPixelPhase) {
  std::vector<Edge> edges;
  Bitmap bm;
  int left, top;
  // At 10 px the square covers exactly 10 by 10 pixels. top counts rows downwards from the
  // baseline, so a top edge 10 px above it gives -10.
  ASSERT_EQ(rasterize(square(0, 0, 1000, 1000), 1000, edges, 0, 10, nullptr, bm, left, top), 0);
  EXPECT_EQ(bm.width, 10);
  EXPECT_EQ(bm.height, 10);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, -10);
  for (uint8_t p : bm.pixels) ASSERT_EQ(p, 255);
  // Phase 2 moves the glyph right by two quarters of a pixel, so it touches 11 columns and half
  // fills the first and last: 127.5 rounds to 128.
  ASSERT_EQ(rasterize(square(0, 0, 1000, 1000), 1000, edges, 2, 10, nullptr, bm, left, top), 0);
  ASSERT_EQ(bm.width, 11);
  for (int y = 0; y < bm.height; y++) {
    EXPECT_EQ(bm.pixels[size_t(y) * 11], 128);
    EXPECT_EQ(bm.pixels[size_t(y) * 11 + 10], 128);
    EXPECT_EQ(bm.pixels[size_t(y) * 11 + 5], 255);
  }
}

TEST(Rasterize, WindingRule) {
  std::vector<Edge> edges;
  Bitmap bm;
  int left, top;
  Outline same = square(0, 0, 1000, 1000);
  append(same, square(0, 0, 1000, 1000));
  ASSERT_EQ(rasterize(same, 1000, edges, 0, 10, nullptr, bm, left, top), 0);
  for (uint8_t p : bm.pixels) ASSERT_EQ(p, 255) << "overlap filled once, never more";
  Outline hole = square(0, 0, 1000, 1000);
  append(hole, square(300, 300, 700, 700, false));
  ASSERT_EQ(rasterize(hole, 1000, edges, 0, 10, nullptr, bm, left, top), 0);
  // Column 5, row 5 from the top covers x 500 to 600 and y 400 to 500, inside the hole from 300 to
  // 700. Column 1, row 1 covers x 100 to 200 and y 800 to 900, in the solid border.
  EXPECT_EQ(bm.pixels[5 * 10 + 5], 0) << "opposite winding cuts a hole";
  EXPECT_EQ(bm.pixels[1 * 10 + 1], 255);
}

// The same rule on the general walk: diamonds have no axis-aligned edges,
// so no row takes the uniform-row path the squares above take. Even-odd
// filling would empty the overlap of two diamonds drawn the same way and the
// middle of a diamond nested in one drawn the same way.
Outline diamond(int cx, int cy, int r, bool clockwise = true) {
  Outline o;
  if (clockwise)
    o.points = {{cx, cy + r, true}, {cx + r, cy, true}, {cx, cy - r, true}, {cx - r, cy, true}};
  else
    o.points = {{cx, cy + r, true}, {cx - r, cy, true}, {cx, cy - r, true}, {cx + r, cy, true}};
  o.contour_ends = {3};
  o.x_min = int16_t(cx - r), o.y_min = int16_t(cy - r), o.x_max = int16_t(cx + r), o.y_max = int16_t(cy + r);
  return o;
}

Outline two(const Outline& a, const Outline& b) {
  Outline o = a;
  append(o, b);
  return o;
}

TEST(Rasterize, NonZeroWindingOnTheGeneralWalk) {
  struct Row {
    const char* what;
    Outline outline;
    int x, y;  // a font-unit point whose pixel lies wholly inside one region
    uint8_t want;
  } rows[] = {
      {"overlap of two diamonds drawn the same way is filled once", two(diamond(400, 500, 300), diamond(600, 500, 300)),
       505, 495, 255},
      {"each diamond's own part stays filled", two(diamond(400, 500, 300), diamond(600, 500, 300)), 205, 495, 255},
      {"a reversed diamond inside cuts a hole", two(diamond(500, 500, 450), diamond(500, 500, 150, false)), 505, 495,
       0},
      {"the ring around the hole stays filled", two(diamond(500, 500, 450), diamond(500, 500, 150, false)), 505, 795,
       255},
      {"a diamond inside one drawn the same way stays filled", two(diamond(500, 500, 450), diamond(500, 500, 150)), 505,
       495, 255},
      {"counter-clockwise overlap is filled once too",
       two(diamond(400, 500, 300, false), diamond(600, 500, 300, false)), 505, 495, 255},
      {"outside every diamond stays empty", two(diamond(400, 500, 300), diamond(600, 500, 300)), 105, 705, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<Edge> edges;
    Bitmap bm;
    int left, top;
    ASSERT_EQ(rasterize(r.outline, 1000, edges, 0, 100, nullptr, bm, left, top), 0);
    // Turns the font-unit point into a bitmap cell at 10 units per pixel, with rows counted down
    // from the top. For a diamond with box 50 to 950, left is 5 and top is -95, so (505, 495)
    // gives column 50 - 5 = 45 and row 95 - 1 - 49 = 45.
    int col = r.x / 10 - left, row = -top - 1 - r.y / 10;
    ASSERT_TRUE(col >= 0 && col < bm.width && row >= 0 && row < bm.height) << col << "," << row;
    EXPECT_EQ(bm.pixels[size_t(row) * size_t(bm.width) + size_t(col)], r.want);
  }
}

TEST(Rasterize, SizesAndEmptyOutlines) {
  std::vector<Edge> edges;
  Bitmap bm;
  int left = 7, top = 7;
  Outline space;  // no points
  // The box alone sets the bitmap size: 500 by 700 units give 5 by 7 pixels, all zero as there are
  // no points.
  space.x_max = 500;
  space.y_max = 700;
  ASSERT_EQ(rasterize(space, 1000, edges, 0, 10, nullptr, bm, left, top), 0);
  EXPECT_EQ(bm.width, 5);
  EXPECT_EQ(bm.height, 7);
  for (uint8_t p : bm.pixels) EXPECT_EQ(p, 0);
  Outline zero;
  ASSERT_EQ(rasterize(zero, 1000, edges, 0, 10, nullptr, bm, left, top), 0);
  EXPECT_TRUE(bm.pixels.empty());
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  // Too large a size returns 1, while a zero size or zero units per em returns 2. The crossings
  // test below still draws at 4000 px.
  EXPECT_EQ(rasterize(square(0, 0, 1000, 1000), 1000, edges, 0, 5000, nullptr, bm, left, top), 1);
  EXPECT_EQ(rasterize(square(0, 0, 1000, 1000), 1000, edges, 0, 0, nullptr, bm, left, top), 2);
  EXPECT_EQ(rasterize(square(0, 0, 1000, 1000), 0, edges, 0, 10, nullptr, bm, left, top), 2);
}

TEST(Rasterize, PointsFarOutsideTheirBoxAreRefusedNotFlattenedForever) {
  // A small header box around thousands of off-curve points at the i32
  // extremes: without bounds every curve would split into 2^24 edges.
  Outline o;
  for (int i = 0; i < 4000; i++)
    o.points.push_back({i % 2 ? INT32_MAX / 2 : -INT32_MAX / 2, i % 3 ? INT32_MAX / 2 : -INT32_MAX / 2, i % 4 == 0});
  o.contour_ends = {3999};
  // The box asks for a modest 100 by 100 pixel bitmap, so a check on the bitmap size cannot catch
  // this glyph; the points themselves have to be tested.
  o.x_max = o.y_max = 1000;
  std::vector<Edge> edges;
  Bitmap bm;
  int left, top;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(rasterize(o, 1000, edges, 0, 100, nullptr, bm, left, top), 1);
  EXPECT_TRUE(bm.pixels.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

TEST(Rasterize, FlatCurveBecomesOneEdge) {
  std::vector<Edge> edges;
  // The curve's middle lies half the control point's height off the chord: 0.2 here, flat enough
  // for one edge, and 5 in the second call, which has to be split.
  emit_quadratic(edges, 0, 0, 5, 0.4f, 10, 0);
  EXPECT_EQ(edges.size(), 1u);
  edges.clear();
  emit_quadratic(edges, 0, 0, 5, 10, 10, 0);
  EXPECT_GT(edges.size(), 4u);
}

// Paths: what the rasteriser draws for charstring glyphs.
vexa::Glyph_Path path_of(
    std::initializer_list<std::pair<vexa::parse::Path_Verb, std::vector<vexa::parse::Path_Point>>> segs, float x_min,
    float y_min, float x_max, float y_max) {
  // Points form one flat list with no link to the verbs, so a reader takes as many as each verb
  // needs: one for Move or Line, three for Cubic.
  vexa::Glyph_Path p;
  for (auto& [v, pts] : segs) {
    p.verbs.push_back(v);
    p.points.insert(p.points.end(), pts.begin(), pts.end());
  }
  p.x_min = x_min, p.y_min = y_min, p.x_max = x_max, p.y_max = y_max;
  return p;
}

TEST(Rasterize, PathsDrawAsTheirOutlines) {
  using V = vexa::parse::Path_Verb;
  std::vector<Edge> edges;
  Bitmap a, b;
  int la, ta, lb, tb;
  struct Case {
    const char* what;
    Outline outline;
  } cases[] = {
      {"square", square(0, 0, 1000, 1000)},
      {"square with a hole",
       [] {
         Outline o = square(0, 0, 1000, 1000);
         append(o, square(300, 300, 700, 700, false));
         return o;
       }()},
      {"quadratic bowl",
       [] {
         Outline o;
         o.points = {{0, 0, true}, {500, 1400, false}, {1000, 0, true}};
         o.contour_ends = {2};
         // The control point is at 1400 but the curve peaks at half that, so the box ends at 700.
         o.x_max = 1000, o.y_max = 700;
         return o;
       }()},
  };
  for (const Case& c : cases) {
    vexa::Glyph_Path p;
    vexa::parse::outline_to_path(c.outline, p);
    // At 13 px the hole's edge at 300 units falls at 3.9 px, so partly covered pixels are compared
    // as well as full ones.
    for (uint8_t phase = 0; phase < 4; phase++) {
      ASSERT_EQ(rasterize(c.outline, 1000, edges, phase, 13, nullptr, a, la, ta), vexa::Raster_Ok) << c.what;
      ASSERT_EQ(rasterize_path(p, 1000, edges, phase, 13, nullptr, b, lb, tb), vexa::Raster_Ok) << c.what;
      EXPECT_EQ(a.pixels, b.pixels) << c.what << ": the written-out path draws the same pixels";
      EXPECT_EQ(la, lb) << c.what;
      EXPECT_EQ(ta, tb) << c.what;
    }
  }
  // A circle of four cubics (radius 500 units) at 20 px: full in the
  // middle, empty in the box's corners, and in total the coverage of a disc
  // whose radius is at most a quarter pixel short (chords lie inside).
  const float k = 0.5523f * 500;
  vexa::Glyph_Path circle = path_of({{V::Move, {{1000, 500}}},
                                     {V::Cubic, {{1000, 500 + k}, {500 + k, 1000}, {500, 1000}}},
                                     {V::Cubic, {{500 - k, 1000}, {0, 500 + k}, {0, 500}}},
                                     {V::Cubic, {{0, 500 - k}, {500 - k, 0}, {500, 0}}},
                                     {V::Cubic, {{500 + k, 0}, {1000, 500 - k}, {1000, 500}}}},
                                    0, 0, 1000, 1000);
  ASSERT_EQ(rasterize_path(circle, 1000, edges, 0, 20, nullptr, b, lb, tb), vexa::Raster_Ok);
  ASSERT_EQ(b.width, 20);
  ASSERT_EQ(b.height, 20);
  EXPECT_EQ(b.pixels[10 * 20 + 10], 255);
  EXPECT_EQ(b.pixels[0], 0);
  EXPECT_EQ(b.pixels[19 * 20 + 19], 0);
  // Summed coverage over 255 is the area in pixels. At 20 px the radius is 10 px, so the area has
  // to lie between about 298.6 and 315.2.
  double sum = 0;
  for (uint8_t v : b.pixels) sum += v;
  EXPECT_GE(sum / 255.0, 3.14159 * 9.75 * 9.75) << "chords at most a quarter pixel inside";
  EXPECT_LE(sum / 255.0, 3.14159 * 10 * 10 + 1) << "never outside the curve";
}

TEST(Rasterize, CubicsFarOutsideTheirBoxAreRefusedNotFlattenedForever) {
  using V = vexa::parse::Path_Verb;
  vexa::Glyph_Path p;
  p.verbs.push_back(V::Move);
  p.points.push_back({0, 0});
  for (int i = 0; i < 4000; i++) {
    p.verbs.push_back(V::Cubic);
    // Control points 1e6 units out are 100000 px away at this scale, while the end points stay
    // within 6 units of the origin, so checking end points alone would miss them.
    p.points.push_back({i % 2 ? 1e6f : -1e6f, 1e6f});
    p.points.push_back({i % 2 ? -1e6f : 1e6f, -1e6f});
    p.points.push_back({float(i % 7), float(i % 5)});
  }
  p.x_max = p.y_max = 1000;
  std::vector<Edge> edges;
  Bitmap bm;
  int left, top;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(rasterize_path(p, 1000, edges, 0, 100, nullptr, bm, left, top), vexa::Raster_Too_Large);
  EXPECT_TRUE(bm.pixels.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  // Truncated point lists end the walk instead of reading past them.
  vexa::Glyph_Path cut =
      path_of({{V::Move, {{0, 0}}}, {V::Line, {{1000, 0}}}, {V::Line, {{1000, 1000}}}}, 0, 0, 1000, 1000);
  cut.verbs.push_back(V::Cubic);
  // The cubic needs three points and gets one. The walk stops at that verb and the call still
  // succeeds.
  cut.points.push_back({0, 1000});
  EXPECT_EQ(rasterize_path(cut, 1000, edges, 0, 10, nullptr, bm, left, top), vexa::Raster_Ok);
}

// Every crossing of an edge with a sub-scanline is kept while the glyph is
// scanned: a glyph whose crossings pass the bound is refused rather than
// filling memory, and one just under it still draws.
TEST(Rasterize, CrossingsPastTheBoundAreRefused) {
  using V = vexa::parse::Path_Verb;
  // Each stripe is a closed rectangle half a unit wide, starting one unit after the last. Its two
  // vertical edges cross the sub-scanlines; its horizontal ones run along them and cross none.
  auto stripes = [](int count) {
    vexa::Glyph_Path p;
    for (int i = 0; i < count; i++) {
      const float x = float(i);
      p.verbs.insert(p.verbs.end(), {V::Move, V::Line, V::Line, V::Line, V::Line});
      p.points.insert(p.points.end(), {{x, 0}, {x, 1000}, {x + 0.5f, 1000}, {x + 0.5f, 0}, {x, 0}});
    }
    p.x_max = float(count);
    p.y_max = 1000;
    return p;
  };
  // At 4000 px every vertical edge crosses 16000 sub-scanlines.
  const int per_edge = 16000;
  // A stripe has two vertical edges, hence the division by 2, and the - 1 leaves room below the
  // bound. If kMaxCrossings / per_edge were 100, 49 stripes would make 98 edges and pass, while 49
  // + 2 would make 102 and fail.
  const int under = int(kMaxCrossings / per_edge) / 2 - 1;
  std::vector<Edge> edges;
  Bitmap bm;
  int left, top;
  EXPECT_EQ(rasterize_path(stripes(under + 2), 1000, edges, 0, 4000, nullptr, bm, left, top), vexa::Raster_Too_Large);
  EXPECT_TRUE(bm.pixels.empty());
  ASSERT_EQ(rasterize_path(stripes(under), 1000, edges, 0, 4000, nullptr, bm, left, top), vexa::Raster_Ok);
  EXPECT_EQ(bm.height, 4000);
  EXPECT_EQ(bm.pixels[size_t(2000) * bm.width + 1], 255) << "inside the first stripe";
}

TEST(HintZones, SnapFlatHeightsAndKeepOvershoots) {
  // The heights are in font units and ascend. The zones keep their order, so to[3] belongs to 520
  // and to[6] to 712.
  Hint_Metrics m{-210, -10, 0, 520, 530, 700, 712, 740, true};
  Hint_Zones z = build_hint_zones(m, 16, 1000);
  ASSERT_TRUE(z.valid);
  // x-height 8.32 px snaps to 8; its 0.16 px overshoot is below half a pixel.
  EXPECT_FLOAT_EQ(z.to[3], 8.0f);
  EXPECT_FLOAT_EQ(z.to[4], 8.0f);
  EXPECT_FLOAT_EQ(remap_y(&z, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(remap_y(&z, 8.32f), 8.0f);
  EXPECT_FLOAT_EQ(remap_y(nullptr, 8.32f), 8.32f);
  // At 100 px the cap overshoot (1.2 px) keeps one whole pixel.
  Hint_Zones big = build_hint_zones(m, 100, 1000);
  EXPECT_FLOAT_EQ(big.to[5], 70.0f);
  EXPECT_FLOAT_EQ(big.to[6], 71.0f);
  EXPECT_FALSE(build_hint_zones(m, 16, 0).valid);
}

TEST(Atlas, ShelfPackingAndPages) {
  Atlas atlas;
  atlas.page_w = 64;
  atlas.page_h = 32;
  std::vector<uint8_t> px(64 * 40, 0x7F);
  float bearing[2] = {1, -2};
  Atlas_Slot s;
  ASSERT_EQ(atlas_pack_alpha(atlas, px, 10, 12, bearing, s), 0);
  EXPECT_EQ(s.page_index, 0);
  EXPECT_FLOAT_EQ(s.uv_rect[0], 0);
  EXPECT_FLOAT_EQ(s.uv_rect[3], 12.0f / 32);
  EXPECT_EQ(s.bearing[1], -2);
  const Atlas_Page& p = atlas.pages_alpha[0];
  EXPECT_TRUE(p.is_dirty);
  EXPECT_EQ(p.dirty_max[0], 10);
  EXPECT_EQ(p.dirty_max[1], 12);
  // 9 rows fit the 12-row shelf, and the dirty box grows to 10 + 8 = 18 columns.
  ASSERT_EQ(atlas_pack_alpha(atlas, px, 8, 9, bearing, s), 0);
  EXPECT_FLOAT_EQ(s.uv_rect[0], 10.0f / 64) << "second glyph to the right on the same shelf";
  EXPECT_EQ(p.dirty_max[0], 18);
  // 20 rows exceed the 12-row shelf, so a new one opens at y = 12 and fills the page exactly: 12 +
  // 20 = 32.
  ASSERT_EQ(atlas_pack_alpha(atlas, px, 5, 20, bearing, s), 0);
  EXPECT_FLOAT_EQ(s.uv_rect[1], 12.0f / 32) << "taller glyph opens a shelf below";
  ASSERT_EQ(atlas.pages_alpha[0].shelves.size(), 2u);
  EXPECT_EQ(atlas.pages_alpha[0].dirty_max[1], 32);
  // No shelf has room and none fits below: a second page.
  ASSERT_EQ(atlas_pack_alpha(atlas, px, 60, 5, bearing, s), 0);
  // The shelves have 64 - 18 = 46 and 64 - 5 = 59 columns free, both short of 60, and no rows
  // remain below them.
  EXPECT_EQ(s.page_index, 1);
  // Exactly the page width fits; one more is refused without changes.
  EXPECT_EQ(atlas_pack_alpha(atlas, px, 64, 1, bearing, s), 0);
  EXPECT_EQ(atlas_pack_alpha(atlas, px, 65, 1, bearing, s), 2);
  // A refused bitmap clears the slot's size, so the slot does not go on describing the previous
  // glyph.
  EXPECT_EQ(s.px_size[0], 0);
  EXPECT_EQ(atlas.pages_alpha.size(), 2u);
  // Colour and alpha pages are separate lists.
  std::vector<uint8_t> rgba(4 * 4 * 4, 0xFF);
  ASSERT_EQ(atlas_pack_rgba(atlas, rgba, 4, 4, bearing, s), 0);
  EXPECT_EQ(s.page_index, 0);
  EXPECT_TRUE(s.is_color);
  EXPECT_EQ(atlas.pages_color[0].pixels.size(), 64u * 32 * 4);
  EXPECT_EQ(atlas.pages_color[0].pixels[3], 0xFF);
}

struct Loaded {
  std::vector<uint8_t> bytes;
  vexa::Font font;
  explicit Loaded(ambervane_fonts::Embedded_Font f) : bytes(embedded(f)) {
    EXPECT_EQ(vexa::font_load(bytes, font), vexa::Parse_Error::None);
  }
  uint16_t glyph(char32_t c) { return uint16_t(vexa::parse::cmap_lookup(font._cmap, uint32_t(c))); }
};

TEST(RasterGlyph, SizesSpacesAndPhases) {
  Loaded inter(ambervane_fonts::Embedded_Font::Inter_Regular);
  ASSERT_TRUE(inter.font._hint_metrics.valid);
  Atlas atlas;
  Atlas_Slot s;
  for (float bad : {0.0f, -3.0f, 1000001.0f}) {
    EXPECT_EQ(raster_glyph(inter.font, inter.glyph('a'), 0, atlas, s, bad), 2) << bad;
    EXPECT_EQ(s.px_size[0], 0);
  }
  // This size is accepted although 5000 px fails for a letter, because a space has nothing to draw
  // or pack.
  EXPECT_EQ(raster_glyph(inter.font, inter.glyph(' '), 0, atlas, s, 1000000.0f), 0) << "largest size accepted";
  EXPECT_EQ(s.px_size[0], 0);
  EXPECT_TRUE(atlas.pages_alpha.empty()) << "a space uses no atlas space";
  EXPECT_EQ(raster_glyph(inter.font, inter.glyph('a'), 0, atlas, s, 5000.0f), 2) << "larger than a page";
  Atlas_Slot phases[4];
  for (uint8_t ph = 0; ph < 4; ph++)
    ASSERT_EQ(raster_glyph(inter.font, inter.glyph('H'), ph, atlas, phases[ph], 16), 0);
  EXPECT_FALSE(phases[0].is_color);
  EXPECT_GT(phases[0].px_size[1], 8);
  // Bearings count down from the baseline, so a negative value puts the bitmap's top above it.
  EXPECT_LT(phases[0].bearing[1], -8);
  // Quarter-pixel phases give different bitmaps of the same glyph.
  const Atlas_Page& page = atlas.pages_alpha[0];
  auto bitmap = [&](const Atlas_Slot& sl) {
    std::vector<uint8_t> out;
    // uv_rect holds fractions of the page, so multiplying by the page size gives back the slot's
    // pixel origin.
    int x0 = int(sl.uv_rect[0] * page.width), y0 = int(sl.uv_rect[1] * page.height);
    for (int y = 0; y < sl.px_size[1]; y++)
      for (int x = 0; x < sl.px_size[0]; x++) out.push_back(page.pixels[size_t(y0 + y) * page.width + x0 + x]);
    return out;
  };
  EXPECT_NE(bitmap(phases[0]), bitmap(phases[1]));
  EXPECT_NE(bitmap(phases[1]), bitmap(phases[2]));
}

TEST(RasterGlyph, EmojiStringGoesToColourPages) {
  Loaded emoji(ambervane_fonts::Embedded_Font::Twemoji);
  ASSERT_TRUE(emoji.font._has_colr);
  Atlas atlas;
  atlas.page_w = atlas.page_h = 256;
  // A UTF-32 string keeps one element per code point, so the loop takes one character at a time
  // even beyond U+FFFF.
  std::u32string text = U"\U0001F600\U0001F680\u2764\U0001F389\U0001F44D\U0001F30D\U0001F525\U0001F431";
  int ok = 0;
  for (char32_t c : text) {
    uint16_t g = emoji.glyph(c);
    ASSERT_NE(g, 0) << std::hex << uint32_t(c);
    Atlas_Slot s;
    ASSERT_EQ(raster_glyph(emoji.font, g, 0, atlas, s, 48), 0) << std::hex << uint32_t(c);
    EXPECT_TRUE(s.is_color);
    EXPECT_GE(s.px_size[0], 40);
    EXPECT_LE(s.px_size[0], 52);
    // Some opaque, coloured pixel inside the slot.
    const Atlas_Page& p = atlas.pages_color[s.page_index];
    int x0 = int(s.uv_rect[0] * p.width), y0 = int(s.uv_rect[1] * p.height);
    test_support::Pixels_View slot =
        test_support::pixels_view(p.pixels, int(p.width), int(p.height)).part(x0, y0, s.px_size[0], s.px_size[1]);
    // Unequal channels rule out grey, so an emoji drawn as plain black or white coverage would not
    // pass.
    int coloured =
        test_support::count_pixels(slot, [](test_support::Rgba q) { return q.a == 255 && (q.r != q.g || q.g != q.b); });
    EXPECT_GT(coloured, 0) << std::hex << uint32_t(c);
    ok++;
  }
  EXPECT_EQ(ok, int(text.size()));
  EXPECT_TRUE(atlas.pages_alpha.empty());
  EXPECT_GE(atlas.pages_color.size(), 1u);
  EXPECT_TRUE(atlas.pages_color[0].is_dirty);
  EXPECT_EQ(atlas.pages_color[0].dirty_min[0], 0);
}

}  // namespace
