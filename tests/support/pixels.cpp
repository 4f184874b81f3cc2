/*
 * Reads single pixels out of 4-byte pictures and judges how far two pictures are apart. Positions
 * and byte orders are resolved in pixel_at, so pictures of different layouts compare by colour.
 * Pixel, picture and counting checks share one measure, the largest difference over the four
 * channels, while the block comparison averages red, green and blue. A view owns no memory, so its
 * buffer must outlive it.
 */
#include "support/pixels.h"

#include <algorithm>
#include <cstdlib>

namespace test_support {

namespace {

int largest_channel_difference(Rgba p, Rgba q) {
  return std::max(std::max(std::abs(p.r - q.r), std::abs(p.g - q.g)),
                  std::max(std::abs(p.b - q.b), std::abs(p.a - q.a)));
}

}  // namespace

// The corner is clamped first because the room for w and h is measured from it. The pitch stays
// the whole picture's, so each row still steps over the pixels beside the part.
Pixels_View Pixels_View::part(int x, int y, int w, int h) const {
  x = std::clamp(x, 0, width);
  y = std::clamp(y, 0, height);
  w = std::clamp(w, 0, width - x);
  h = std::clamp(h, 0, height - y);
  return {data + size_t(y) * pitch + size_t(x) * 4, w, h, pitch, order};
}

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << c.r << "," << c.g << "," << c.b << "," << c.a;
}

// Bounds are not checked: the caller keeps x and y inside the picture.
Rgba pixel_at(const Pixels_View& p, int x, int y) {
  const uint8_t* q = p.data + size_t(y) * p.pitch + size_t(x) * 4;
  if (p.order == Pixel_Order::BGRA) return Rgba{q[2], q[1], q[0], q[3]};
  return Rgba{q[0], q[1], q[2], q[3]};
}

::testing::AssertionResult pixel_near(const Pixels_View& p, int x, int y, Rgba want, int tol) {
  Rgba got = pixel_at(p, x, y);
  if (largest_channel_difference(got, want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << got << " want " << want;
}

Pixel_Diff compare_pixels(const Pixels_View& a, const Pixels_View& b, int tol) {
  Pixel_Diff d;
  // 256 is one more than two bytes can differ, so it cannot be mistaken for a measured difference.
  if (!a.data || !b.data || a.width != b.width || a.height != b.height) {
    d.same_size = false;
    d.over = 1 << 30;
    d.largest = 256;
    return d;
  }
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      Rgba p = pixel_at(a, x, y), q = pixel_at(b, x, y);
      int m = largest_channel_difference(p, q);
      // Taken before the tolerance test, so differences within the tolerance are reported too: 3
      // off at tolerance 5 gives over 0, largest 3.
      d.largest = std::max(d.largest, m);
      if (m <= tol) continue;
      if (d.over++ == 0) {
        d.first_x = x, d.first_y = y;
        d.first_a = p, d.first_b = q;
      }
    }
  return d;
}

std::ostream& operator<<(std::ostream& os, const Pixel_Diff& d) {
  if (!d.same_size) return os << "the pictures differ in size (or one is missing)";
  os << d.over << " pixels differ by more than the tolerance (largest " << d.largest << ")";
  if (d.over > 0)
    os << ", the first at (" << d.first_x << "," << d.first_y << "): " << d.first_a << " vs " << d.first_b;
  return os;
}

::testing::AssertionResult pixels_match(const Pixels_View& a, const Pixels_View& b, int tol, int allowed) {
  Pixel_Diff d = compare_pixels(a, b, tol);
  if (d.same_size && d.over <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << d << "; " << allowed << " allowed over " << tol;
}

int largest_block_difference(const Pixels_View& a, const Pixels_View& b, int block, int margin) {
  int largest = 0;
  // Blocks that would not fit whole are left out. The bounds come from a alone, so b must be at
  // least as large, and block must be above 0 as it is step and divisor.
  for (int by = margin; by + block <= a.height - margin; by += block)
    for (int bx = margin; bx + block <= a.width - margin; bx += block) {
      int sa[3] = {}, sb[3] = {};
      for (int y = by; y < by + block; ++y)
        for (int x = bx; x < bx + block; ++x) {
          Rgba p = pixel_at(a, x, y), q = pixel_at(b, x, y);
          sa[0] += p.r, sa[1] += p.g, sa[2] += p.b;
          sb[0] += q.r, sb[1] += q.g, sb[2] += q.b;
        }
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(sa[c] - sb[c]) / (block * block));
    }
  return largest;
}

int count_pixels_near(const Pixels_View& p, Rgba colour, int tol) {
  return count_pixels(p, [&](Rgba c) { return largest_channel_difference(c, colour) <= tol; });
}

}  // namespace test_support
