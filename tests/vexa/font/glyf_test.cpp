// TrueType glyph reading on crafted glyf data: flags, coordinates, empty and
// odd glyphs, composites (transforms, offsets, nesting, fan-out budgets).
#include <gtest/gtest.h>

#include <chrono>

#include "font_test_util.h"
#include "vexa/parse/glyf.h"

using namespace font_test;
using namespace vexa::parse;

namespace {

// Simple glyph: one contour of points given as (flag, dx bytes, dy bytes).
std::vector<uint8_t> simple_glyph(const std::vector<uint16_t>& ends, const std::vector<uint8_t>& flags,
                                  const std::vector<uint8_t>& coords, int16_t box = 100) {
  Bytes_Out o;
  // The box is written as passed, not computed from the points.
  o.i16(int16_t(ends.size())).i16(0).i16(0).i16(box).i16(box);
  for (auto e : ends) o.u16(e);
  o.u16(0);  // no instructions
  o.bytes(flags).bytes(coords);
  return o.b;
}

// A triangle (0,0) (100,0) (0,100) with short positive/negative deltas.
std::vector<uint8_t> triangle() {
  // x: 0 (same), +100 (short, positive), -100 (short, negative)
  // y: 0 (same), 0 (same), +100 (short, positive)
  return simple_glyph({2}, {0x01 | 0x10 | 0x20, 0x01 | 0x02 | 0x10 | 0x20, 0x01 | 0x02 | 0x04 | 0x24}, {100, 100, 100});
}

// args holds the raw bytes after the glyph index: the two offsets, then any scale values, in the
// widths that flags announces.
struct Component_Spec {
  uint16_t flags, glyph;
  std::vector<uint8_t> args;
};

std::vector<uint8_t> composite(const std::vector<Component_Spec>& comps) {
  Bytes_Out o;
  o.i16(-1).i16(0).i16(0).i16(100).i16(100);
  for (size_t i = 0; i < comps.size(); i++) {
    // Bit 0x0020 says that another component follows, so it is set on all but the last; a spec
    // need not carry it.
    uint16_t f = comps[i].flags | (i + 1 < comps.size() ? 0x0020 : 0);
    o.u16(f).u16(comps[i].glyph).bytes(comps[i].args);
  }
  return o.b;
}

// Glyphs laid out one after the other; loca built from their sizes (padded even).
std::vector<uint8_t> font_of(const std::vector<std::vector<uint8_t>>& glyphs) {
  std::vector<uint8_t> glyf;
  std::vector<uint32_t> loca{0};
  for (const auto& g : glyphs) {
    glyf.insert(glyf.end(), g.begin(), g.end());
    // Short loca entries are half offsets, so a glyph must start at an even byte.
    if (glyf.size() % 2) glyf.push_back(0);
    loca.push_back(uint32_t(glyf.size()));
  }
  return glyf_font(glyf, loca);
}

// Keeps the font bytes beside the Font loaded from them. bytes is declared first, so it is filled
// before font_load reads it.
struct Loaded {
  std::vector<uint8_t> bytes;
  vexa::Font font;
  explicit Loaded(std::vector<uint8_t> b) : bytes(std::move(b)) {
    EXPECT_EQ(vexa::font_load(bytes, font), Parse_Error::None);
  }
};

TEST(Glyf, SimpleGlyphFlagsAndDeltas) {
  Loaded f(font_of({triangle()}));
  vexa::Outline o;
  ASSERT_EQ(vexa::font_glyph_outline(f.font, 0, o), 0);
  ASSERT_EQ(o.points.size(), 3u);
  EXPECT_EQ(o.points[1].x, 100);  // 0x02 with 0x10: +d
  EXPECT_EQ(o.points[2].x, 0);    // 0x02 without 0x10: -d
  EXPECT_EQ(o.points[2].y, 100);
  EXPECT_EQ(o.contour_ends, std::vector<uint16_t>{2});
  EXPECT_EQ(o.y_max, 100);
}

TEST(Glyf, MalformedAndOddGlyphs) {
  struct Case {
    const char* what;
    std::vector<uint8_t> glyph;
    uint8_t want;
    size_t points;
  };
  // The repeat count asks for six flags where the glyph has two points. Flags of 0x01 alone mean
  // two-byte deltas, so three points need 12 coordinate bytes and get 2. An end of 60000 implies
  // 60001 points. The last case lacks flag 0x0002, so its arguments are point numbers rather than
  // offsets, which has its own status 3.
  std::vector<Case> cases = {
      {"repeat count running past the last point", simple_glyph({1}, {0x01 | 0x08, 5}, {0, 0, 0, 0}), 2, 0},
      {"coordinates cut short", simple_glyph({2}, {0x01, 0x01, 0x01}, {0, 1}), 2, 0},
      {"numberOfContours -2 is empty", Bytes_Out().i16(-2).zeros(8).b, 0, 0},
      {"shorter than its header", Bytes_Out().i16(1).i16(0).b, 2, 0},
      {"contour end far beyond the data", simple_glyph({60000}, {0x01}, {}), 2, 0},
      {"point matching component", composite({{0x0000, 0, {1, 2}}}), 3, 0},
  };
  for (const Case& c : cases) {
    // Glyph 0 is a valid triangle, so the composite case fails for its arguments and not for a
    // missing component.
    Loaded f(font_of({triangle(), c.glyph}));
    vexa::Outline o;
    EXPECT_EQ(vexa::font_glyph_outline(f.font, 1, o), c.want) << c.what;
    if (c.want == 0) { EXPECT_EQ(o.points.size(), c.points) << c.what; }
  }
}

TEST(Glyf, EmptyGlyphAndGlyphIdRange) {
  std::vector<uint8_t> glyf = triangle();
  // Three offsets make two glyphs: glyph 0 spans 0 to 0 and glyph 1 holds the triangle.
  Loaded f(glyf_font(glyf, {0, 0, uint32_t(glyf.size())}));
  vexa::Outline o;
  EXPECT_EQ(vexa::font_glyph_outline(f.font, 0, o), 0);  // equal loca offsets: empty, box untouched
  EXPECT_TRUE(o.points.empty());
  EXPECT_EQ(o.x_max, 0);
  EXPECT_EQ(vexa::font_glyph_outline(f.font, 1, o), 0);
  EXPECT_EQ(vexa::font_glyph_outline(f.font, 2, o), 4) << "glyph id equal to numGlyphs";
  // Offsets running backwards.
  Loaded back(glyf_font(glyf, {uint32_t(glyf.size()), 0}));
  EXPECT_EQ(vexa::font_glyph_outline(back.font, 0, o), 4);
}

TEST(Glyf, ShortLocaOffsetsAreDoubled) {
  Loca loca;
  const uint8_t short_loca[] = {0, 0, 0, 10};
  // One glyph needs two entries, 4 bytes in short format or 8 in long. The stored 10 stands for
  // byte 20; 3 bytes, or 4 read as long, are too few.
  ASSERT_EQ(parse_loca(Bytes(short_loca, 4), Index_To_Loc_Format::Short, 1, loca), Parse_Error::None);
  EXPECT_EQ(loca.offsets, (std::vector<uint32_t>{0, 20}));
  EXPECT_EQ(parse_loca(Bytes(short_loca, 3), Index_To_Loc_Format::Short, 1, loca), Parse_Error::Out_Of_Bounds);
  EXPECT_EQ(parse_loca(Bytes(short_loca, 4), Index_To_Loc_Format::Long, 1, loca), Parse_Error::Out_Of_Bounds);
}

TEST(Glyf, CompositeTransformsAndOffsets) {
  const uint16_t kWords = 0x0001, kXY = 0x0002, kScale = 0x0008, kXYScale = 0x0040, kTwoByTwo = 0x0080;
  struct Case {
    const char* what;
    Component_Spec comp;
    std::vector<std::pair<int, int>> want;
  };
  // Scales are signed 2.14 numbers: 0x2000 is 0.5, 0xC000 is -1, and 0x7FFF is just under 2, so
  // 100 becomes 199.99 and is expected as 199. The offset is added after scaling and is not scaled
  // itself: 100 * 0.5 + 100 = 150. The 2x2 values 0, 1, -1, 0 send (100, 0) to (0, 100) and (0,
  // 100) to (-100, 0).
  std::vector<Case> cases = {
      {"scale 0.5 then offset (100, 0)",
       {kWords | kXY | kScale, 0, {0, 100, 0, 0, 0x20, 0x00}},
       {{100, 0}, {150, 0}, {100, 50}}},
      {"byte offsets (-1, -1)", {kXY, 0, {0xFF, 0xFF}}, {{-1, -1}, {99, -1}, {-1, 99}}},
      {"x and y scale (2, -1)", {kXY | kXYScale, 0, {0, 0, 0x7F, 0xFF, 0xC0, 0x00}}, {{0, 0}, {199, 0}, {0, -100}}},
      {"2x2 rotating by 90 degrees",
       {kXY | kTwoByTwo, 0, {0, 0, 0, 0, 0x40, 0, 0xC0, 0, 0, 0}},
       {{0, 0}, {0, 100}, {-100, 0}}},
  };
  for (const Case& c : cases) {
    Loaded f(font_of({triangle(), composite({c.comp})}));
    vexa::Outline o;
    ASSERT_EQ(vexa::font_glyph_outline(f.font, 1, o), 0) << c.what;
    ASSERT_EQ(o.points.size(), 3u) << c.what;
    for (size_t i = 0; i < 3; i++) {
      EXPECT_EQ(o.points[i].x, c.want[i].first) << c.what << " point " << i;
      EXPECT_EQ(o.points[i].y, c.want[i].second) << c.what << " point " << i;
    }
  }
}

TEST(Glyf, CompositeNestingLimit) {
  // Glyph k (k >= 1) is one component of glyph k - 1 ... down to the triangle:
  // 16 levels below the top glyph read, 17 fail.
  const uint16_t kXY = 0x0002;
  for (int levels : {16, 17}) {
    std::vector<std::vector<uint8_t>> glyphs{triangle()};
    // Each level shifts its component by one unit in x, so after 16 levels the triangle's first
    // point must be at x = 16.
    for (int k = 1; k <= levels; k++) glyphs.push_back(composite({{kXY, uint16_t(k - 1), {1, 0}}}));
    Loaded f(font_of(glyphs));
    vexa::Outline o;
    uint8_t st = vexa::font_glyph_outline(f.font, uint16_t(levels), o);
    if (levels == 16) {
      ASSERT_EQ(st, 0);
      EXPECT_EQ(o.points[0].x, 16);
    } else {
      EXPECT_EQ(st, 2);
    }
  }
  // A composite that contains itself stops at the depth limit.
  Loaded self(font_of({triangle(), composite({{kXY, 1, {0, 0}}})}));
  vexa::Outline o;
  EXPECT_EQ(vexa::font_glyph_outline(self.font, 1, o), 2);
}

TEST(Glyf, CompositeFanOutIsBoundedByTheWorkBudget) {
  // Every level names the level below 200 times: 200^16 visits without a budget.
  const uint16_t kXY = 0x0002;
  // An empty leaf yields no points, so a limit on points alone would not stop that walk; visits
  // have to count as well.
  for (bool empty_leaf : {true, false}) {
    std::vector<std::vector<uint8_t>> glyphs{empty_leaf ? Bytes_Out().i16(0).zeros(8).b : triangle()};
    for (int k = 1; k <= 16; k++) {
      // A composite takes 10 + 200 * 6 = 1210 bytes, so the glyf data stays near 19 KB however
      // large the tree it describes.
      std::vector<Component_Spec> comps(200, Component_Spec{kXY, uint16_t(k - 1), {0, 0}});
      glyphs.push_back(composite(comps));
    }
    Loaded f(font_of(glyphs));
    vexa::Outline o;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(vexa::font_glyph_outline(f.font, 16, o), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  }
}

}  // namespace
