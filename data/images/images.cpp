// Spans over the images embedded by CMakeLists.txt.
#include "ambervane_images/images.h"

#include "ambervane_data/embed.h"

AMBERVANE_EMBED_DECLARE(ambervane_image_app_icon)

namespace ambervane_images {

std::span<const uint8_t> app_icon_png() { return AMBERVANE_EMBED_SPAN(ambervane_image_app_icon); }

}  // namespace ambervane_images
