// Variable-font outlines against fontTools' instancer (Debian's python3 with
// python3-fonttools): the glyphs of a text at a user-space location, points
// equal within one unit.
#include <gtest/gtest.h>
#include <charconv>
#include <sstream>

#include "support/run.h"
#include "font_test_util.h"
#include "support/oracle.h"

using namespace font_test;

namespace {

// Runs argv and returns its standard output; false when it cannot run or fails.
bool run_capture(const std::vector<std::string>& args, std::string& out) {
  return test_support::run_tool(args, out) == 0;
}

TEST(FontToolsReference, VariableGlyphsMatchTheInstancer) {
  const std::string python = "/usr/bin/python3";
  const std::string font_path = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  AMBERVANE_NEED_ORACLE(access(python.c_str(), X_OK) == 0, "/usr/bin/python3");
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(font_path), "fonts-inter-variable");
  std::string out;
  // Simple glyphs and a composite (e acute), bold and half slanted.
  AMBERVANE_NEED_ORACLE(
      run_capture({python, fixture("instance_points.py"), font_path, "700", "-5", "agQ&\u00e9R"}, out),
      "fontTools (python3-fonttools)");
  std::vector<uint8_t> bytes = read_file(font_path);
  vexa::Font font;
  ASSERT_EQ(vexa::font_load(bytes, font), vexa::Parse_Error::None);
  ASSERT_EQ(font._fvar.axes.size(), 2u);
  font._axis_values = {vexa::font_normalize_axis(font, 0, 700), vexa::font_normalize_axis(font, 1, -5)};
  EXPECT_FLOAT_EQ(font._axis_values[0], 0.6f);
  EXPECT_FLOAT_EQ(font._axis_values[1], -0.5f);
  std::istringstream lines(out);
  std::string line;
  int glyphs = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    unsigned gid;
    fields >> gid;
    std::vector<std::pair<int, int>> ref;
    std::string pair;
    while (fields >> pair) {
      size_t comma = pair.find(',');
      int x = 0, y = 0;
      std::from_chars(pair.data(), pair.data() + comma, x);
      std::from_chars(pair.data() + comma + 1, pair.data() + pair.size(), y);
      ref.emplace_back(x, y);
    }
    vexa::Outline o;
    ASSERT_EQ(vexa::font_glyph_outline(font, uint16_t(gid), o), 0) << gid;
    ASSERT_EQ(o.points.size(), ref.size()) << "glyph " << gid;
    for (size_t i = 0; i < ref.size(); i++) {
      EXPECT_NEAR(o.points[i].x, ref[i].first, 1) << "glyph " << gid << " point " << i;
      EXPECT_NEAR(o.points[i].y, ref[i].second, 1) << "glyph " << gid << " point " << i;
    }
    glyphs++;
  }
  EXPECT_EQ(glyphs, 6);
}

}  // namespace
