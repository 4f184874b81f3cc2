// Glyph outlines in font units, and the TrueType glyf/loca readers.
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

struct Outline_Point {
  int32_t x = 0;
  int32_t y = 0;  // y up
  bool on_curve = false;
};

struct Outline {
  std::vector<Outline_Point> points;
  std::vector<uint16_t> contour_ends;  // index in points of each contour's last point
  int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

void outline_destroy(Outline& outline);

}  // namespace vexa::parse
