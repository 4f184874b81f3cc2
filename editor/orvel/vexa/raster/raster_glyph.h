// One glyph of a font at a size and quarter-pixel phase, into the atlas.
#pragma once
#include <cstdint>

#include "vexa/raster/atlas.h"
#include "vexa/raster/rasterize.h"
#include "vexa/status.h"

namespace vexa {
struct Font;
}

namespace vexa::raster {

// The glyph's coverage bitmap (outline glyphs only; colour layers are drawn
// by raster_glyph): `left`/`top` place it from the pen, y down. An empty
// glyph gives Glyph_Ok and an empty bitmap; a bitmap that cannot be made
// gives Glyph_Malformed.
Glyph_Status render_glyph(const Font& font, uint16_t glyph, uint8_t phase, float size, const Hint_Zones* zones,
                          std::vector<Edge>& edges, Bitmap& out, int& left, int& top);

// Glyph_Ok when the slot was written (the zero slot for an empty glyph);
// otherwise the failure and the zero slot.
Glyph_Status raster_glyph(const Font& font, uint16_t glyph, uint8_t phase, Atlas& atlas, Atlas_Slot& slot, float size);

}  // namespace vexa::raster
