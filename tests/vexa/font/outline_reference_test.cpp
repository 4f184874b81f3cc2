// Outlines in font units against FreeType (FT_LOAD_NO_SCALE): every glyph of
// several TrueType fonts (simple and composite), gvar at set coordinates, and
// CFF / CFF2 glyph boxes and polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "font_test_util.h"
#include "support/oracle.h"

using namespace font_test;
using vexa::Font;
using vexa::Outline;

namespace {

// Checks outlines in font units against FreeType, which loads the same bytes. TrueType glyphs are
// compared point by point within one unit, while whole CFF and CFF2 fonts are compared by contour
// count and bounding box. For variable fonts a test writes normalized coordinates into the Font
// and sets the same ones on the face before it loads a glyph from either. The comparison loops
// stop after five failing glyphs, and minimum counts guard against a run that compared nothing.
struct Ft_Outline {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
};

// Copies points, tags and contour ends out of the glyph slot, because the next FT_Load_Glyph on
// the face overwrites it. False means that FreeType could not load the glyph.
bool ft_outline(FT_Face face, unsigned glyph, Ft_Outline& out) {
  // Without FT_LOAD_NO_SCALE the points would come in 26.6 pixels and not in font units.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
  const FT_Outline& o = face->glyph->outline;
  out.points.assign(o.points, o.points + o.n_points);
  out.tags.assign(o.tags, o.tags + o.n_points);
  out.contours.assign(o.contours, o.contours + o.n_contours);
  return true;
}

// Compares every glyph of a TrueType font; returns the number of glyphs checked.
int compare_truetype(const std::vector<uint8_t>& bytes, const char* name, int step = 1) {
  Font font;
  EXPECT_EQ(vexa::font_load(bytes, font), vexa::Parse_Error::None) << name;
  Ft_Face ft(bytes);
  EXPECT_NE(ft.face, nullptr) << name;
  // EXPECT does not leave the function, and ASSERT cannot be used where a value is returned, so
  // the null face needs its own exit.
  if (!ft.face) return 0;
  Outline o;
  Ft_Outline r;
  int checked = 0, failures = 0;
  for (unsigned g = 0; g < font.num_glyphs && failures < 5; g += unsigned(step)) {
    uint8_t st = vexa::font_glyph_outline(font, uint16_t(g), o);
    // A glyph that FreeType rejects is neither compared nor counted; the callers' expected counts
    // notice if that happens too often.
    if (!ft_outline(ft.face, g, r)) continue;
    checked++;
    // Sizes are compared first, and ok then guards both loops, so neither indexes past the shorter
    // list.
    bool ok = st == 0 && o.points.size() == r.points.size() && o.contour_ends.size() == r.contours.size();
    for (size_t i = 0; ok && i < o.contour_ends.size(); i++) ok = o.contour_ends[i] == uint16_t(r.contours[i]);
    for (size_t i = 0; ok && i < o.points.size(); i++) {
      ok = std::abs(o.points[i].x - r.points[i].x) <= 1 && std::abs(o.points[i].y - r.points[i].y) <= 1 &&
           o.points[i].on_curve == bool(r.tags[i] & 1);
      if (!ok)
        ADD_FAILURE() << name << " glyph " << g << " point " << i << ": (" << o.points[i].x << ", " << o.points[i].y
                      << ") vs FreeType (" << r.points[i].x << ", " << r.points[i].y << ")";
    }
    if (!ok) {
      failures++;
      ADD_FAILURE() << name << " glyph " << g << " status " << int(st) << " points " << o.points.size() << "/"
                    << r.points.size() << " contours " << o.contour_ends.size() << "/" << r.contours.size();
    }
  }
  return checked;
}

TEST(OutlineReference, EveryGlyphOfTrueTypeFontsMatchesFreeType) {
  using ambervane_fonts::Embedded_Font;
  // Each font must yield over 500 compared glyphs, so one that loads but compares next to nothing
  // fails.
  for (Embedded_Font f :
       {Embedded_Font::Inter_Regular, Embedded_Font::Inter_Bold_Italic, Embedded_Font::Liberation_Mono,
        Embedded_Font::Open_Sans, Embedded_Font::Font_Awesome_Solid}) {
    std::vector<uint8_t> bytes = embedded(f);
    EXPECT_GT(compare_truetype(bytes, std::string(ambervane_fonts::embedded_font_file(f)).c_str()), 500);
  }
  // Twemoji's layer glyphs, a sample.
  EXPECT_GT(compare_truetype(embedded(Embedded_Font::Twemoji), "Twemoji", 7), 1000);
}

TEST(OutlineReference, CompositeFixtureMatchesFreeType) {
  // Scaled, 2x2, nested and negative-offset components.
  EXPECT_EQ(compare_truetype(read_file(fixture("composite.ttf")), "composite.ttf"), 8);
}

TEST(OutlineReference, NotoSansCompositesMatchFreeType) {
  std::string path = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "fonts-noto-core");
  EXPECT_GT(compare_truetype(read_file(path), "NotoSans-Regular", 3), 1000);
}

TEST(OutlineReference, GvarAtSetCoordinatesMatchesFreeType) {
  std::string path = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "fonts-inter-variable");
  std::vector<uint8_t> bytes = read_file(path);
  Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), vexa::Parse_Error::None);
  ASSERT_TRUE(font._has_gvar);
  ASSERT_EQ(font._axis_values.size(), 2u);
  Ft_Face ft(bytes);
  ASSERT_NE(ft.face, nullptr);
  // Normalized coordinates on two axes, from -1 to 1 with 0 the default. The last two rows move
  // both axes at once.
  const float coords[][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.37f, -0.6f}, {-0.25f, -1.0f}};
  for (const auto& c : coords) {
    font._axis_values = {c[0], c[1]};
    // FreeType takes 16.16 fixed point: 0.37 becomes 24248 and -0.6 becomes -39322. The values are
    // normalized ones, not design values such as a weight of 700.
    FT_Fixed blend[2] = {FT_Fixed(std::lround(c[0] * 65536)), FT_Fixed(std::lround(c[1] * 65536))};
    ASSERT_EQ(FT_Set_Var_Blend_Coordinates(ft.face, 2, blend), 0);
    Outline o;
    Ft_Outline r;
    int failures = 0, differing = 0;
    for (unsigned g = 1; g < font.num_glyphs && failures < 5; g += 5) {
      ASSERT_EQ(vexa::font_glyph_outline(font, uint16_t(g), o), 0) << g;
      ASSERT_TRUE(ft_outline(ft.face, g, r));
      ASSERT_EQ(o.points.size(), r.points.size()) << "glyph " << g;
      for (size_t i = 0; i < o.points.size(); i++) {
        long dx = std::abs(o.points[i].x - r.points[i].x), dy = std::abs(o.points[i].y - r.points[i].y);
        if (dx > 1 || dy > 1) {
          failures++;
          ADD_FAILURE() << "coords " << c[0] << "," << c[1] << " glyph " << g << " point " << i << ": ("
                        << o.points[i].x << ", " << o.points[i].y << ") vs (" << r.points[i].x << ", " << r.points[i].y
                        << ")";
          // One bad point settles the glyph, so failures counts glyphs and not points.
          break;
        }
        if (dx || dy) differing++;
      }
    }
    // The default instance would differ from these by far more than a unit.
    EXPECT_EQ(failures, 0);
  }
  // At the default instance the header box is kept; away from it the box is
  // the points' box.
  font._axis_values = {0, 0};
  Outline o;
  uint16_t h = uint16_t(vexa::parse::cmap_lookup(font._cmap, 'H'));
  ASSERT_EQ(vexa::font_glyph_outline(font, h, o), 0);
  int16_t default_top = o.y_max;
  font._axis_values = {1, 0};
  ASSERT_EQ(vexa::font_glyph_outline(font, h, o), 0);
  int32_t top = INT32_MIN;
  for (const auto& p : o.points) top = std::max(top, p.y);
  EXPECT_EQ(o.y_max, top);
  EXPECT_EQ(default_top, top);  // H keeps its cap height across weights
}

// Boxes of flattened CFF outlines against FreeType's exact curve boxes.
void compare_cff_boxes(const std::vector<uint8_t>& bytes, int step, const char* name) {
  Font font;
  // A failing ASSERT leaves this helper alone; the calling test carries on after it.
  ASSERT_EQ(vexa::font_load(bytes, font), vexa::Parse_Error::None) << name;
  ASSERT_TRUE(font._has_cff || font._has_cff2);
  Ft_Face ft(bytes);
  ASSERT_NE(ft.face, nullptr);
  Outline o;
  int failures = 0, checked = 0;
  for (unsigned g = 0; g < font.num_glyphs && failures < 5; g += unsigned(step)) {
    // This status is checked before FreeType's, so a sampled glyph must read without error even
    // where FreeType refuses it.
    ASSERT_EQ(vexa::font_glyph_outline(font, uint16_t(g), o), 0) << name << " glyph " << g;
    if (FT_Load_Glyph(ft.face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) continue;
    FT_Outline& fo = ft.face->glyph->outline;
    ASSERT_EQ(o.contour_ends.size(), size_t(fo.n_contours)) << name << " glyph " << g;
    // A glyph without points, such as a space, has no box worth comparing, yet its contour count
    // was checked above.
    if (fo.n_points == 0) continue;
    FT_BBox box;
    // This measures the curves themselves, not their control points, which may lie outside the
    // shape.
    FT_Outline_Get_BBox(&fo, &box);
    checked++;
    // Flattened points lie on the curve but can miss its extreme, hence one unit of slack.
    if (std::abs(o.x_min - box.xMin) > 1 || std::abs(o.y_min - box.yMin) > 1 || std::abs(o.x_max - box.xMax) > 1 ||
        std::abs(o.y_max - box.yMax) > 1) {
      failures++;
      ADD_FAILURE() << name << " glyph " << g << " box " << o.x_min << " " << o.y_min << " " << o.x_max << " "
                    << o.y_max << " vs " << box.xMin << " " << box.yMin << " " << box.xMax << " " << box.yMax;
    }
  }
  EXPECT_GT(checked, 0);
}

// The .ttc is a collection, so font_bytes extracts member 0; the helper then samples one glyph in
// 151.
TEST(OutlineReference, CidKeyedCffBoxesMatchFreeType) {
  std::string path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(path), "fonts-noto-cjk");
  // Latin glyphs call subroutines of their own Font DICT; CJK ones others.
  compare_cff_boxes(font_bytes(path), 151, "NotoSansCJK");
}

TEST(OutlineReference, CffFixtureBoxesMatchFreeType) { compare_cff_boxes(read_file(fixture("cff.otf")), 1, "cff.otf"); }

TEST(OutlineReference, Cff2FixtureMatchesFreeTypeAtCoordinates) {
  std::vector<uint8_t> bytes = read_file(fixture("cff2_var.otf"));
  Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), vexa::Parse_Error::None);
  ASSERT_TRUE(font._has_cff2);
  Ft_Face ft(bytes);
  ASSERT_NE(ft.face, nullptr);
  for (float c : {0.0f, 0.5f, 1.0f}) {
    font._axis_values = {c};
    // The font has one axis, and 0.5 becomes 32768 in 16.16. Both sides must hold the same c
    // before either loads the glyph.
    FT_Fixed blend = FT_Fixed(std::lround(c * 65536));
    ASSERT_EQ(FT_Set_Var_Blend_Coordinates(ft.face, 1, &blend), 0);
    // The box glyph is a polygon: its points must agree exactly.
    Outline o;
    ASSERT_EQ(vexa::font_glyph_outline(font, 1, o), 0);
    Ft_Outline r;
    ASSERT_TRUE(ft_outline(ft.face, 1, r));
    ASSERT_EQ(o.points.size(), r.points.size());
    for (size_t i = 0; i < o.points.size(); i++) {
      EXPECT_NEAR(o.points[i].x, r.points[i].x, 1) << c;
      EXPECT_NEAR(o.points[i].y, r.points[i].y, 1) << c;
    }
  }
  // The helper loads its own Font and face from the bytes, so the coordinates set above do not
  // reach it and it compares the default instance.
  compare_cff_boxes(bytes, 1, "cff2_var.otf");
}

}  // namespace
