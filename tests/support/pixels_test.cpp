// The pixel helpers every picture test uses: byte orders and pitches read
// the same colour, comparisons count and locate what differs, and the
// queries count what they are asked for.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/pixels.h"

using namespace test_support;

namespace {

// A 3 x 2 RGBA picture: red, green, blue over white, grey, black.
std::vector<uint8_t> picture() {
  // Swapping red and blue would turn the first pixel into the third, so a mistaken byte order
  // shows.
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 128, 128, 128, 255, 0, 0, 0, 255};
}

// The same picture as B, G, R, A rows padded to 16 bytes.
std::vector<uint8_t> padded_bgra() {
  // Each row is 12 bytes of pixels and 4 of padding left at 0xEE. A reader that took the rows as
  // packed would look for pixel (0,1) at byte 12 and find padding.
  std::vector<uint8_t> rgba = picture(), out(32, 0xEE);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Pixel (1,1) is read from byte 16 of the packed picture and written to byte 20 here.
      const uint8_t* s = &rgba[(y * 3 + x) * 4];
      uint8_t* d = &out[y * 16 + x * 4];
      d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
    }
  return out;
}

}  // namespace

TEST(Pixels, OrdersAndPitchesReadTheSameColours) {
  std::vector<uint8_t> rgba = picture(), bgra = padded_bgra();
  Pixels_View a = pixels_view(rgba, 3, 2);
  // Built by hand because pixels_view would set the pitch to 3 * 4 = 12, not 16.
  Pixels_View b{bgra.data(), 3, 2, 16, Pixel_Order::BGRA};
  struct Case {
    const char* what;
    int x, y;
    Rgba want;
  } cases[] = {
      {"first pixel", 0, 0, {255, 0, 0, 255}},
      {"last of the first row (padding after it)", 2, 0, {0, 0, 255, 255}},
      {"second row, past the padding", 1, 1, {128, 128, 128, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixel_at(a, c.x, c.y), c.want) << c.what << " (RGBA)";
    EXPECT_EQ(pixel_at(b, c.x, c.y), c.want) << c.what << " (BGRA)";
  }
  EXPECT_EQ(pixel_at(a.part(1, 1, 2, 1), 0, 0), (Rgba{128, 128, 128, 255})) << "a part starts at its corner";
  // The corner stays at column 2, which leaves 3 - 2 = 1 column of the 5 asked for.
  EXPECT_EQ(a.part(2, 1, 5, 5).width, 1) << "a part is cut to the picture";
  // The tolerance is inclusive and works both ways: 130 and 126 are each 2 away from 128. Below,
  // 131 is 3 away and fails.
  EXPECT_TRUE(pixel_near(a, 1, 1, {130, 126, 128, 255}, 2));
  ::testing::AssertionResult far = pixel_near(a, 1, 1, {131, 128, 128, 255}, 2);
  EXPECT_FALSE(far);
  EXPECT_STREQ(far.message(), "pixel (1,1) is 128,128,128,255 want 131,128,128,255");
}

TEST(Pixels, ComparisonsCountAndLocate) {
  std::vector<uint8_t> rgba = picture(), bgra = padded_bgra();
  std::vector<uint8_t> changed = picture();
  changed[(1 * 3 + 0) * 4 + 1] = 250;  // white's green, 5 off
  changed[(1 * 3 + 2) * 4 + 3] = 0;    // black's alpha, 255 off
  // want follows the field order of Pixel_Diff; an empty one means same size, nothing over and a
  // first position of -1, -1. At tolerance 5 the green that is exactly 5 off no longer counts, so
  // the first pixel over moves from (0,1) to (2,1).
  struct Case {
    const char* what;
    Pixels_View a, b;
    int tol;
    Pixel_Diff want;
  } cases[] = {
      {"same picture in two layouts", pixels_view(rgba, 3, 2), {bgra.data(), 3, 2, 16, Pixel_Order::BGRA}, 0, {}},
      {"two pixels apart, the first reported",
       pixels_view(rgba, 3, 2),
       pixels_view(changed, 3, 2),
       0,
       {true, 2, 255, 0, 1, {255, 255, 255, 255}, {255, 250, 255, 255}}},
      {"the tolerance hides the small one",
       pixels_view(rgba, 3, 2),
       pixels_view(changed, 3, 2),
       5,
       {true, 1, 255, 2, 1, {0, 0, 0, 255}, {0, 0, 0, 0}}},
      {"sizes differ", pixels_view(rgba, 3, 2), pixels_view(rgba, 2, 3), 255, {false, 1 << 30, 256, -1, -1, {}, {}}},
  };
  // Pixel_Diff has no operator==, so its fields are compared one by one, which also shows the
  // field that is wrong.
  for (const Case& c : cases) {
    Pixel_Diff d = compare_pixels(c.a, c.b, c.tol);
    EXPECT_EQ(d.same_size, c.want.same_size) << c.what;
    EXPECT_EQ(d.over, c.want.over) << c.what;
    EXPECT_EQ(d.largest, c.want.largest) << c.what;
    EXPECT_EQ(d.first_x, c.want.first_x) << c.what;
    EXPECT_EQ(d.first_y, c.want.first_y) << c.what;
    EXPECT_EQ(d.first_a, c.want.first_a) << c.what;
    EXPECT_EQ(d.first_b, c.want.first_b) << c.what;
  }
  std::ostringstream said;
  said << compare_pixels(pixels_view(rgba, 3, 2), pixels_view(changed, 3, 2), 0);
  EXPECT_EQ(said.str(),
            "2 pixels differ by more than the tolerance (largest 255), the first at (0,1): 255,255,255,255 vs "
            "255,250,255,255");
  // At tolerance 5 only the changed alpha is over, so an allowance of 1 passes and 0 fails.
  EXPECT_TRUE(pixels_match(pixels_view(rgba, 3, 2), pixels_view(changed, 3, 2), 5, 1));
  EXPECT_FALSE(pixels_match(pixels_view(rgba, 3, 2), pixels_view(changed, 3, 2), 5, 0));
  // No channel can be more than 255 off, so only the size check can make this fail.
  EXPECT_FALSE(pixels_match(pixels_view(rgba, 3, 2), pixels_view(rgba, 2, 3), 255, 100)) << "sizes differ";
}

TEST(Pixels, Queries) {
  std::vector<uint8_t> rgba = picture();
  Pixels_View p = pixels_view(rgba, 3, 2);
  EXPECT_EQ(count_pixels_near(p, {0, 0, 0, 255}, 0), 1) << "black only";
  // Grey is exactly 128 from black in red, green and blue; the other colours have a channel 255
  // away.
  EXPECT_EQ(count_pixels_near(p, {0, 0, 0, 255}, 128), 2) << "black and grey";
  EXPECT_EQ(count_pixels(p, [](Rgba c) { return c.r > 200; }), 2) << "red and white";
  // Blocks of 1 x 1 with no margin: the largest single channel difference;
  // blocks of 2 x 2 average four pixels (integer mean, as the sums divide).
  std::vector<uint8_t> darker = picture();
  darker[0] = 235;  // red's red, 20 lower
  EXPECT_EQ(largest_block_difference(p, pixels_view(darker, 3, 2), 1, 0), 20);
  // Only the block over columns 0 and 1 fits in a width of 3. Its red sums differ by 20, and 20 /
  // 4 = 5.
  EXPECT_EQ(largest_block_difference(p, pixels_view(darker, 3, 2), 2, 0), 5);
  // The first block would start at row 1 and need 1 + 1 <= 2 - 1, so the loop never runs. The 0
  // here means nothing was compared.
  EXPECT_EQ(largest_block_difference(p, pixels_view(darker, 3, 2), 1, 1), 0) << "the margin leaves no block";
}
