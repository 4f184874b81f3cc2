// Coverage bitmaps against FreeType's unhinted rendering at 12, 16, 24 and
// 96 px and at quarter-pixel phases. Our rasteriser samples four
// sub-scanlines per row and flattens curves to within half a pixel (chords
// sit up to a quarter pixel inside convex curves), FreeType integrates exact
// areas, so the stated tolerance is: every pixel within kMaxPixelDiff of 255,
// the mean difference over the union of both boxes within kMaxMeanSmall
// (sizes up to 24 px) or kMaxMeanLarge (96 px), and the boxes of inked
// pixels equal within one pixel on every side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "font_test_util.h"
#include "vexa/raster/raster_glyph.h"
#include "support/oracle.h"

using namespace font_test;

namespace {

constexpr int kMaxPixelDiff = 80;
constexpr double kMaxMeanSmall = 12.5;
constexpr double kMaxMeanLarge = 3.5;

struct Gray {
  int w = 0, h = 0, left = 0, top = 0;  // top: y down from the baseline
  std::vector<uint8_t> px;
  int at(int x, int y) const {  // absolute pixel coordinates
    int cx = x - left, cy = y - top;
    if (cx < 0 || cy < 0 || cx >= w || cy >= h) return 0;
    return px[size_t(cy) * w + cx];
  }
};

bool ft_render(FT_Face face, unsigned glyph, float size, int phase, Gray& out) {
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  FT_Vector delta{phase * 16, 0};
  FT_Set_Transform(face, nullptr, &delta);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return false;
  const FT_Bitmap& b = face->glyph->bitmap;
  out.w = int(b.width);
  out.h = int(b.rows);
  out.left = face->glyph->bitmap_left;
  out.top = -face->glyph->bitmap_top;
  out.px.resize(size_t(out.w) * out.h);
  for (int y = 0; y < out.h; y++)
    for (int x = 0; x < out.w; x++) out.px[size_t(y) * out.w + x] = b.buffer[y * b.pitch + x];
  return true;
}

struct Stats {
  int max_diff = 0;
  double mean = 0;
  int box_off = 0;
};

Stats compare(const Gray& a, const Gray& b) {
  Stats s;
  int x0 = std::min(a.left, b.left), y0 = std::min(a.top, b.top);
  int x1 = std::max(a.left + a.w, b.left + b.w), y1 = std::max(a.top + a.h, b.top + b.h);
  long sum = 0, n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      int d = std::abs(a.at(x, y) - b.at(x, y));
      s.max_diff = std::max(s.max_diff, d);
      sum += d;
      n++;
    }
  s.mean = n ? double(sum) / double(n) : 0;
  // Boxes of the inked pixels: FreeType sizes CFF bitmaps by the control
  // box (control points included), ours by the curve itself.
  auto ink = [&](const Gray& g, int box[4]) {
    box[0] = box[1] = INT32_MAX;
    box[2] = box[3] = INT32_MIN;
    for (int y = 0; y < g.h; y++)
      for (int x = 0; x < g.w; x++)
        if (g.px[size_t(y) * g.w + x]) {
          box[0] = std::min(box[0], g.left + x), box[1] = std::min(box[1], g.top + y);
          box[2] = std::max(box[2], g.left + x + 1), box[3] = std::max(box[3], g.top + y + 1);
        }
  };
  int ba[4], bb[4];
  ink(a, ba);
  ink(b, bb);
  for (int i = 0; i < 4; i++) s.box_off = std::max(s.box_off, std::abs(ba[i] - bb[i]));
  return s;
}

// A font is compared at its default instance, or with one axis set to a
// user value on both sides.
struct Instance {
  vexa::parse::Tag axis = 0;
  float user_value = 0;
};

void compare_font(const std::vector<uint8_t>& bytes, const std::u32string& text, const char* name,
                  Instance instance = {}) {
  vexa::Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), vexa::Parse_Error::None) << name;
  Ft_Face ft(bytes);
  ASSERT_NE(ft.face, nullptr);
  if (instance.axis != 0) {
    FT_MM_Var* mm = nullptr;
    ASSERT_EQ(FT_Get_MM_Var(ft.face, &mm), 0) << name;
    std::vector<FT_Fixed> coords(mm->num_axis);
    bool found = false;
    for (FT_UInt a = 0; a < mm->num_axis; a++) {
      coords[a] = mm->axis[a].def;
      if (mm->axis[a].tag != instance.axis) continue;
      coords[a] = FT_Fixed(instance.user_value * 65536.0f);
      found = vexa::font_set_axis(font, instance.axis, vexa::font_normalize_axis(font, a, instance.user_value));
    }
    FT_Set_Var_Design_Coordinates(ft.face, mm->num_axis, coords.data());
    FT_Done_MM_Var(ft_library(), mm);
    ASSERT_TRUE(found) << name << " has no such axis";
  }
  std::vector<vexa::raster::Edge> edges;
  double worst_mean = 0;
  int worst_pixel = 0;
  for (float size : {12.0f, 16.0f, 24.0f, 96.0f}) {
    for (int phase : {0, 1, 2, 3}) {
      for (char32_t c : text) {
        uint16_t g = uint16_t(vexa::parse::cmap_lookup(font._cmap, uint32_t(c)));
        ASSERT_NE(g, 0) << name << " has no glyph for U+" << std::hex << uint32_t(c);
        vexa::raster::Bitmap bm;
        Gray ours, ref;
        // What the text system draws: charstring curves are flattened in
        // pixels, TrueType's in the rasteriser as ever.
        ASSERT_EQ(vexa::raster::render_glyph(font, g, uint8_t(phase), size, nullptr, edges, bm, ours.left, ours.top),
                  vexa::Glyph_Ok);
        ours.w = bm.width;
        ours.h = bm.height;
        ours.px = bm.pixels;
        ASSERT_TRUE(ft_render(ft.face, g, size, phase, ref));
        Stats s = compare(ours, ref);
        EXPECT_LE(s.max_diff, kMaxPixelDiff)
            << name << " U+" << std::hex << uint32_t(c) << std::dec << " at " << size << " px phase " << phase;
        EXPECT_LE(s.mean, size > 24 ? kMaxMeanLarge : kMaxMeanSmall)
            << name << " U+" << std::hex << uint32_t(c) << std::dec << " at " << size << " px phase " << phase;
        EXPECT_LE(s.box_off, 1) << name << " U+" << std::hex << uint32_t(c) << std::dec << " at " << size
                                << " px phase " << phase;
        worst_mean = std::max(worst_mean, s.mean);
        worst_pixel = std::max(worst_pixel, s.max_diff);
      }
    }
  }
  ::testing::Test::RecordProperty(std::string(name) + "_worst_mean_x100", int(worst_mean * 100));
  ::testing::Test::RecordProperty(std::string(name) + "_worst_pixel", worst_pixel);
}

const std::u32string kLatin = U"AaBgHkMoQRSWxy&@%8?";

TEST(RasterReference, EmbeddedTrueTypeFontsMatchFreeTypeUnhinted) {
  using ambervane_fonts::Embedded_Font;
  compare_font(embedded(Embedded_Font::Inter_Regular), kLatin, "Inter-Regular");
  compare_font(embedded(Embedded_Font::Inter_Bold_Italic), kLatin, "Inter-BoldItalic");
  compare_font(embedded(Embedded_Font::Liberation_Mono), kLatin, "LiberationMono");
  compare_font(embedded(Embedded_Font::Open_Sans), kLatin, "OpenSans");
  compare_font(embedded(Embedded_Font::Font_Awesome_Solid), U"\uf015\uf007\uf013", "FontAwesome");
}

TEST(RasterReference, CffFixtureMatchesFreeTypeUnhinted) {
  compare_font(read_file(fixture("cff.otf")), U"ABC", "cff.otf");
}

TEST(RasterReference, CffFontMatchesFreeTypeUnhinted) {
  std::string path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "fonts-noto-cjk");
  compare_font(font_bytes(path), U"Ag\u4e2d\u6587\u5b57\u3042", "NotoSansCJK");
}

TEST(RasterReference, VariableFontAtANonDefaultInstanceMatchesFreeType) {
  const char* path = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "fonts-inter-variable");
  // Variable fonts keep overlapping contours (k, R, x cross themselves) and
  // FreeType adds up the area of each where they overlap, so only glyphs
  // drawn as single non-overlapping contours are compared here.
  compare_font(font_bytes(path), U"acegnosuBCDOS0", "Inter-roman.var wght 700",
               {vexa::parse::make_tag('w', 'g', 'h', 't'), 700});
}

}  // namespace
