// One glyph of a font at a size and quarter-pixel phase, into the atlas.
#pragma once
#include <cstdint>

#include "vexa/raster/atlas.h"
#include "vexa/status.h"

namespace vexa {
struct Font;
}

namespace vexa::raster {

// Glyph_Ok when the slot was written (the zero slot for an empty glyph);
// otherwise the failure and the zero slot.
Glyph_Status raster_glyph(const Font& font, uint16_t glyph, uint8_t phase, Atlas& atlas, Atlas_Slot& slot, float size);

}  // namespace vexa::raster
