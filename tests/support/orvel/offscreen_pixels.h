// The UI framework's offscreen renders as pictures to compare and query
// (support/pixels.h).
#pragma once
#include "orvel/render/offscreen.h"
#include "support/pixels.h"

namespace test_support {

// Offscreen pixels are B8G8R8A8, rows packed.
inline Pixels_View pixels_of(const orvel::Offscreen_Pixels& p) {
  return pixels_view(p.px, int(p.width), int(p.height), Pixel_Order::BGRA);
}

}  // namespace test_support
