// The font record as a whole: hint metric sampling, FDSelect, CFF2 region
// scalars, destruction, and the embedded fonts all loading.
#include <gtest/gtest.h>

#include "font_test_util.h"

using namespace font_test;
using namespace vexa::parse;

namespace {

// Loads embedded and fixture fonts with font_load and checks the fields it fills, from glyph
// counts to hint metrics, then what font_destroy resets. The last two tests call lower-level
// readers directly: fd_select on hand-written tables, and cff2_compute_scalars on the variation
// data of a loaded font. Each test that loads a font declares the byte vector first, so the bytes
// outlive the font.
TEST(FontRecord, EveryEmbeddedFontLoads) {
  using ambervane_fonts::Embedded_Font;
  for (int i = 0; i < int(Embedded_Font::Count); i++) {
    auto f = Embedded_Font(i);
    std::vector<uint8_t> bytes = embedded(f);
    ASSERT_FALSE(bytes.empty()) << ambervane_fonts::embedded_font_file(f);
    vexa::Font font;
    ASSERT_EQ(vexa::font_load(bytes, font), Parse_Error::None) << ambervane_fonts::embedded_font_file(f);
    EXPECT_GT(font.num_glyphs, 900);
    EXPECT_GT(font.ascent, 0);
    EXPECT_LT(font.descent, 0);
    if (f != Embedded_Font::Twemoji && f != Embedded_Font::Font_Awesome_Solid) {
      EXPECT_TRUE(font._hint_metrics.valid) << ambervane_fonts::embedded_font_file(f);
    }
  }
}

TEST(FontRecord, HintMetricsOfInter) {
  std::vector<uint8_t> bytes = embedded(ambervane_fonts::Embedded_Font::Inter_Regular);
  vexa::Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), Parse_Error::None);
  const auto& m = font._hint_metrics;
  ASSERT_TRUE(m.valid);
  EXPECT_EQ(m.baseline, 0);
  EXPECT_GT(m.cap_height, m.x_height);
  EXPECT_GT(m.round_cap_height, m.cap_height) << "O overshoots H";
  EXPECT_LT(m.round_bottom, 0) << "o overshoots the baseline";
  EXPECT_LT(m.descender, m.round_bottom);
  EXPECT_GE(m.ascender, m.cap_height);
}

TEST(FontRecord, NoHintMetricsWithoutH) {
  std::vector<uint8_t> bytes = read_file(fixture("composite.ttf"));  // maps A..G only
  vexa::Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), Parse_Error::None);
  EXPECT_FALSE(font._hint_metrics.valid);
  EXPECT_EQ(font._hint_metrics.cap_height, 0);
}

TEST(FontRecord, DestroyTwiceIsHarmless) {
  std::vector<uint8_t> bytes = read_file(fixture("cff2_var.otf"));
  vexa::Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), Parse_Error::None);
  // Both flags must be set here, or the checks after font_destroy would also pass for a font that
  // never had these tables.
  ASSERT_TRUE(font._has_cff2 && font._has_fvar);
  vexa::font_destroy(font);
  EXPECT_FALSE(font._has_cff2);
  EXPECT_FALSE(font._has_fvar);
  EXPECT_TRUE(font._axis_values.empty());
  vexa::font_destroy(font);
  EXPECT_EQ(font.num_glyphs, 0);
}

TEST(FontRecord, FdSelectFormat3Ranges) {
  // Ranges: glyphs 0..9 -> fd 1, 10..19 -> fd 2; sentinel 20.
  std::vector<uint8_t> t{0, 3, 0, 2, 0, 0, 1, 0, 10, 2, 0, 20};
  // The arguments are the bytes, the FDSelect offset, the number of font DICTs and the glyph. The
  // table starts at 1, behind a filler byte, because offset 0 means there is none.
  EXPECT_EQ(fd_select(t, 1, 3, 0), 1);
  EXPECT_EQ(fd_select(t, 1, 3, 9), 1);
  EXPECT_EQ(fd_select(t, 1, 3, 10), 2) << "a range's first glyph picks that range";
  EXPECT_EQ(fd_select(t, 1, 3, 20), 0) << "the sentinel picks nothing";
  EXPECT_EQ(fd_select(t, 1, 2, 10), 0) << "fd not below the array size";
  EXPECT_EQ(fd_select(t, 0, 3, 10), 0) << "no FDSelect";
  // Format 0 at offset 1 holds one byte per glyph: 1, 2, 0. Glyph 1 reads index 3, while glyph 7
  // would need index 9 of these 5 bytes.
  std::vector<uint8_t> f0{0, 0, 1, 2, 0};
  EXPECT_EQ(fd_select(f0, 1, 3, 1), 2);
  EXPECT_EQ(fd_select(f0, 1, 3, 7), 0) << "past the table";
}

TEST(FontRecord, Cff2RegionScalars) {
  std::vector<uint8_t> bytes = read_file(fixture("cff2_var.otf"));
  vexa::Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), Parse_Error::None);
  struct Case {
    float coord, want;
  };
  // The region is (start 0, peak 1, end 1).
  for (Case c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{0.0f, 0.0f}, Case{-0.5f, 0.0f}}) {
    std::vector<float> scalars, coords{c.coord};
    // Between start and peak the scalar is (coord - start) / (peak - start), so 0.5 gives 0.5; at
    // or below the start it is 0.
    cff2_compute_scalars(font._cff2, 0, coords, scalars);
    ASSERT_EQ(scalars.size(), 1u);
    EXPECT_FLOAT_EQ(scalars[0], c.want) << c.coord;
  }
  std::vector<float> untouched{42}, coords{1.0f};
  cff2_compute_scalars(font._cff2, 5, coords, untouched);
  EXPECT_EQ(untouched, std::vector<float>{42}) << "a vsindex past the store writes nothing";
  std::vector<float> wrong_axes, two{1.0f, 1.0f};
  // Two coordinates against a region of one axis give a scalar of 0, not an empty result.
  cff2_compute_scalars(font._cff2, 0, two, wrong_axes);
  EXPECT_EQ(wrong_axes, std::vector<float>{0.0f});
}

}  // namespace
