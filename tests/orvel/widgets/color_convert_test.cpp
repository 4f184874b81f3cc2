// Colour conversions against Python's colorsys and the published sRGB
// formulas, and the hex entry rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "orvel/widgets/color.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace orvel;

namespace {

// Runs /usr/bin/python3 with a script and returns its output lines of numbers.
std::vector<std::vector<double>> python_rows(const std::string& script) {
  // Failure comes back as an empty list, which the row-count assertions in the calling tests turn
  // into a test failure. Without them the comparison loops would pass over nothing.
  std::vector<std::vector<double>> rows;
  std::string path = testing::TempDir() + "colorsys_ref.py";
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return rows;
  std::fputs(script.c_str(), f);
  std::fclose(f);
  std::string out;
  if (test_support::run_program({"/usr/bin/python3", path}, &out) < 0) return rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<double> row;
    const char* s = line.c_str();
    char* end = nullptr;
    // strtod leaves end at s when no further number can be read, so a row stops at the end of its
    // line or at the first text that is not a number. A line that starts with such text gives an
    // empty row, which is dropped below.
    for (;;) {
      double v = std::strtod(s, &end);
      if (end == s) break;
      row.push_back(v);
      s = end;
    }
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

bool have_python() { return access("/usr/bin/python3", X_OK) == 0; }

// colorsys works on encoded channels while Color holds linear ones, so the scripts pass values
// through enc before colorsys or through dec after it. enc clamps its input; dec does not.
const char* SRGB_PY = R"(
import colorsys
def enc(c):
    c = min(max(c, 0.0), 1.0)
    return 12.92*c if c <= 0.0031308 else 1.055*c**(1/2.4) - 0.055
def dec(u):
    return u/12.92 if u <= 0.04045 else ((u+0.055)/1.055)**2.4
)";

// Takes the shorter way round the circle, for two hues within 0 to 360: 359.9 and 0.1 differ by
// 359.8 one way, so the result is 0.2.
double hue_diff(double a, double b) {
  double d = std::fabs(a - b);
  return std::fmin(d, 360.0 - d);
}

}  // namespace

TEST(ColorConvert, HsvToRgbMatchesColorsysOverGrid) {
  AMBERVANE_NEED_ORACLE(have_python(), "/usr/bin/python3");
  std::string script = std::string(SRGB_PY) + R"(
hues = [h*7.5 for h in range(48)] + [359.9, 0.01, 59.99, 60.0, 300.0]
for h in hues:
    for s in [0, 0.1, 0.25, 0.5, 0.75, 0.9, 1]:
        for v in [0, 0.05, 0.25, 0.5, 0.75, 1]:
            r, g, b = colorsys.hsv_to_rgb(h/360.0, s, v)
            print(h, s, v, dec(r), dec(g), dec(b))
)";
  auto rows = python_rows(script);
  // The grid has 53 hues, 7 saturations and 6 values, 2226 rows in all.
  ASSERT_GT(rows.size(), 1000u);
  for (auto& r : rows) {
    Color c = hsv_to_rgb(HSV{(float)r[0], (float)r[1], (float)r[2]});
    // Columns 0 to 2 of a row are the input and 3 to 5 the expected result, here linear channels.
    EXPECT_NEAR(c.r, r[3], 2e-5) << "h=" << r[0] << " s=" << r[1] << " v=" << r[2];
    EXPECT_NEAR(c.g, r[4], 2e-5) << "h=" << r[0] << " s=" << r[1] << " v=" << r[2];
    EXPECT_NEAR(c.b, r[5], 2e-5) << "h=" << r[0] << " s=" << r[1] << " v=" << r[2];
    EXPECT_EQ(c.a, 1.0f);
  }
}

TEST(ColorConvert, RgbToHsvMatchesColorsysOverGrid) {
  AMBERVANE_NEED_ORACLE(have_python(), "/usr/bin/python3");
  std::string script = std::string(SRGB_PY) + R"(
vals = [0, 0.002, 0.04, 0.1, 0.25, 0.5, 0.7354, 0.9, 1]
for r in vals:
    for g in vals:
        for b in vals:
            h, s, v = colorsys.rgb_to_hsv(enc(r), enc(g), enc(b))
            print(r, g, b, h*360.0, s, v)
)";
  auto rows = python_rows(script);
  // Nine levels for each of three channels: 9 * 9 * 9.
  ASSERT_EQ(rows.size(), 729u);
  for (auto& r : rows) {
    HSV h = rgb_to_hsv(Color{(float)r[0], (float)r[1], (float)r[2], 0.3f});
    std::string where = "rgb=" + std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]);
    // The hue of a nearly grey colour is sensitive to rounding; weight it by
    // the chroma so a tie between two channels cannot flip the check.
    if (r[4] > 1e-3) { EXPECT_LT(hue_diff(h.h, r[3]) * r[4], 0.05) << where; }
    EXPECT_GE(h.h, 0.0f);
    // The range is half open, so red has to come out as 0 and not 360.
    EXPECT_LT(h.h, 360.0f);
    EXPECT_NEAR(h.s, r[4], 2e-5) << where;
    EXPECT_NEAR(h.v, r[5], 2e-5) << where;
  }
}

TEST(ColorConvert, SrgbTransferMatchesFormulas) {
  AMBERVANE_NEED_ORACLE(have_python(), "/usr/bin/python3");
  std::string script = std::string(SRGB_PY) + R"(
for i in range(-10, 1011):
    x = i/1000.0
    print(x, enc(x), dec(min(max(x,0),1)))
)";
  auto rows = python_rows(script);
  ASSERT_EQ(rows.size(), 1021u);
  for (auto& r : rows) {
    // x runs from -0.01 to 1.01 and goes in unclamped, so the encoder has to clamp as enc does.
    // The decoder is compared only within 0 to 1.
    EXPECT_NEAR(srgb_encode((float)r[0]), r[1], 1e-6) << r[0];
    float x = (float)std::fmin(std::fmax(r[0], 0.0), 1.0);
    EXPECT_NEAR(srgb_decode(x), r[2], 1e-6) << r[0];
  }
}

TEST(ColorConvert, HueWrapsAndGreysHaveNoHue) {
  Color a = hsv_to_rgb({0, 0.8f, 0.7f}), b = hsv_to_rgb({360, 0.8f, 0.7f});
  EXPECT_EQ(a, b);
  Color c = hsv_to_rgb({-30, 0.5f, 0.5f}), d = hsv_to_rgb({330, 0.5f, 0.5f});
  EXPECT_NEAR(c.r, d.r, 1e-6);
  EXPECT_NEAR(c.g, d.g, 1e-6);
  EXPECT_NEAR(c.b, d.b, 1e-6);
  // 810 degrees is two full turns plus 90. There green is full and blue is zero, so red is the
  // channel that depends on the exact hue.
  Color e = hsv_to_rgb({720 + 90, 1, 1}), f = hsv_to_rgb({90, 1, 1});
  EXPECT_NEAR(e.r, f.r, 1e-6);
  HSV grey = rgb_to_hsv({0.3f, 0.3f, 0.3f, 1});
  EXPECT_EQ(grey.h, 0);
  EXPECT_EQ(grey.s, 0);
  // Black has a largest channel of 0, so a saturation computed as chroma over that maximum would
  // divide by zero; it has to be 0.
  HSV black = rgb_to_hsv({0, 0, 0, 1});
  EXPECT_EQ(black.v, 0);
  EXPECT_EQ(black.s, 0);
  // Out-of-range and non-finite inputs stay in range instead of poisoning the picker.
  HSV odd = rgb_to_hsv({NAN, 2.0f, -1.0f, 1});
  // Comparisons with NaN are false, so these bounds also fail if the hue or value comes out as
  // NaN.
  EXPECT_GE(odd.h, 0);
  EXPECT_LE(odd.v, 1);
  Color nan_hue = hsv_to_rgb({NAN, 1, 1});
  EXPECT_FALSE(std::isnan(nan_hue.r));
}

TEST(ColorConvert, HexOutput) {
  struct Case {
    Color c;
    const char* hex;
  } cases[] = {
      {{1, 1, 1, 1}, "FFFFFF"},          {{0, 0, 0, 0}, "000000"},
      {{0.5f, 0.5f, 0.5f, 1}, "BCBCBC"},  // 0.5 encodes to ~0.7354 -> 188
      {{1, 0, 0, 0.2f}, "FF0000"},        // alpha is never written
      {{2, -1, 0.5f, 1}, "FF00BC"},       // clamped before encoding
  };
  for (auto& k : cases) EXPECT_EQ(color_to_hex(k.c), k.hex);
  EXPECT_NEAR(srgb_encode(0.5f), 0.7354f, 1e-4);
}

TEST(ColorConvert, HexEntryAcceptsAndRejects) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"FF8000", true},     {"ff8000", true},    {"#Ff8000", true}, {"  #ff8000\t", true},
      {"\tFF8000 ", true},  {"FFF", false},      {"#FFF", false},   {"FF8000FF", false},
      {"#FF8000FF", false}, {"FF80G0", false},   {"", false},       {"#", false},
      {"FF 800", false},    {"##FF8000", false}, {"0xFF80", false}, {"FF8000\n", false},
  };
  for (auto& k : cases) {
    Hex_Parse p = hex_to_color(k.text);
    EXPECT_EQ(p.ok, k.ok) << "'" << k.text << "'";
    if (p.ok) {
      EXPECT_EQ(p.color.a, 1.0f);
      // The accepted spellings all name one colour, and the output is upper case without the #
      // whatever was typed.
      EXPECT_EQ(color_to_hex(p.color), "FF8000") << k.text;
    } else {
      // A rejected entry gives zero alpha too, unlike an accepted one, whose alpha is 1.
      EXPECT_EQ(p.color, (Color{0, 0, 0, 0})) << k.text;
    }
  }
  // Every byte round-trips through decode and encode.
  for (int v = 0; v < 256; v++) {
    char t[8];
    // Red counts up through every byte, green counts down and blue runs at half speed, so a
    // swapped channel shows: v = 200 gives "C83764".
    std::snprintf(t, sizeof t, "%02X%02X%02X", v, 255 - v, v / 2);
    Hex_Parse p = hex_to_color(t);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(color_to_hex(p.color), t);
  }
}
