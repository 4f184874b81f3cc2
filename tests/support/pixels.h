// Pictures read back from a renderer, compared and queried: one view over
// any 4-byte-per-pixel buffer (RGBA or BGRA, rows of any pitch), the pixel
// at a point, the comparison of two pictures with a tolerance, and counts
// of the pixels that pass a test.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

namespace test_support {

// The byte order of one pixel in memory.
enum class Pixel_Order { RGBA, BGRA };

// A picture held elsewhere: `height` rows of `pitch` bytes, 4 bytes a pixel.
struct Pixels_View {
  const uint8_t* data = nullptr;
  int width = 0, height = 0;
  size_t pitch = 0;
  Pixel_Order order = Pixel_Order::RGBA;

  // The rectangle x, y, w, h of this picture (cut to its bounds).
  Pixels_View part(int x, int y, int w, int h) const;
};

// A tightly packed buffer of width x height pixels.
inline Pixels_View pixels_view(std::span<const uint8_t> px, int width, int height,
                               Pixel_Order order = Pixel_Order::RGBA) {
  return {px.data(), width, height, size_t(width) * 4, order};
}

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

Rgba pixel_at(const Pixels_View& p, int x, int y);

// The pixel at x, y within `tol` of `want` in every channel; the failure says
// what the pixel is.
::testing::AssertionResult pixel_near(const Pixels_View& p, int x, int y, Rgba want, int tol = 2);

// How far two pictures of one size are apart. A pixel is "over" when its
// largest channel difference exceeds the tolerance; the first one over (in
// row order) is kept to be reported. Pictures of different sizes: every
// count is at its worst (over 1 << 30, largest 256).
struct Pixel_Diff {
  bool same_size = true;
  int over = 0;
  int largest = 0;
  int first_x = -1, first_y = -1;
  Rgba first_a, first_b;
};
Pixel_Diff compare_pixels(const Pixels_View& a, const Pixels_View& b, int tol);
// "N pixels differ by more than T (largest L), the first at (x,y): a vs b".
std::ostream& operator<<(std::ostream& os, const Pixel_Diff& d);

// At most `allowed` pixels over the tolerance; the failure reports the diff.
::testing::AssertionResult pixels_match(const Pixels_View& a, const Pixels_View& b, int tol, int allowed = 0);

// The largest difference, over blocks of block x block pixels at least
// `margin` pixels inside both pictures' edges, between the two pictures'
// mean red, green or blue in the block: for pictures whose single pixels
// may differ (scanlines, dithering) while every area keeps its colour.
int largest_block_difference(const Pixels_View& a, const Pixels_View& b, int block, int margin);

// The pixels for which test(Rgba) holds.
template <class Test>
int count_pixels(const Pixels_View& p, Test&& test) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += test(pixel_at(p, x, y)) ? 1 : 0;
  return n;
}

// The pixels within `tol` of `colour` in every channel.
int count_pixels_near(const Pixels_View& p, Rgba colour, int tol);

}  // namespace test_support
