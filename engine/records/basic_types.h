// Small value types shared by every engine record: points, colours and the
// bit set of node kinds that the field tables use.
#pragma once
#include <cstdint>

namespace ambervane {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// Four 8-bit channels in the order red, green, blue, alpha.
struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kOpaqueBlack{0, 0, 0, 255};

}  // namespace ambervane
