// The images embedded into the program: the application's own picture, a
// 256 x 256 RGBA PNG used as the window icon and as the About logo.
#pragma once
#include <cstdint>
#include <span>

namespace ambervane_images {

std::span<const uint8_t> app_icon_png();

}  // namespace ambervane_images
