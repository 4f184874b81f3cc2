// Colour conversions between the framework's linear colours and the
// sRGB-encoded forms people type and pick: HSV and "RRGGBB" text.
#pragma once
#include <string>
#include <string_view>

#include "orvel/core/types.h"

namespace orvel {

// Hue in degrees [0, 360), saturation and value in [0, 1], of the
// sRGB-encoded colour.
struct HSV {
  float h = 0, s = 0, v = 0;
};

struct Hex_Parse {
  Color color;
  bool ok = false;
};

float srgb_encode(float linear);  // clamps to [0, 1] first
float srgb_decode(float encoded);

Color hsv_to_rgb(HSV hsv);  // alpha 1
HSV rgb_to_hsv(Color c);    // alpha ignored
// Six upper-case hex digits, no '#', no alpha (short enough to never allocate).
std::string color_to_hex(Color c);
Hex_Parse hex_to_color(std::string_view text);

}  // namespace orvel
