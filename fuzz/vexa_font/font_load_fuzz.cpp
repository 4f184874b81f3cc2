// Whole font files: load, map code points, outline and rasterise glyphs
// (colour glyphs included) into a small atlas.
#include <cstddef>
#include <cstdint>

#include "vexa/font.h"
#include "vexa/raster/raster_glyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexa::Font font;
  if (vexa::font_load(std::span<const uint8_t>(data, size), font) != vexa::Parse_Error::None) return 0;
  for (uint32_t cp : {0x20u, 0x41u, 0x6Fu, 0x4E2Du, 0x1F600u, 0xFFFFu}) vexa::parse::cmap_lookup(font._cmap, cp);
  vexa::raster::Atlas atlas;
  atlas.page_w = atlas.page_h = 128;
  // Variation coordinates away from the default, when the font has axes.
  for (size_t i = 0; i < font._axis_values.size(); i++) font._axis_values[i] = (i % 2) ? -0.6f : 0.8f;
  unsigned count = font.num_glyphs < 48 ? font.num_glyphs : 48;
  for (unsigned g = 0; g < count; g++) {
    vexa::raster::Atlas_Slot slot;
    vexa::raster::raster_glyph(font, uint16_t(g), uint8_t(g & 3), atlas, slot, g % 2 ? 13.0f : 40.0f);
  }
  for (size_t i = 0; i < font._axis_values.size(); i++) font._axis_values[i] = 0;
  vexa::Outline o;
  for (unsigned g = 0; g < count; g++) vexa::font_glyph_outline(font, uint16_t(g), o);
  return 0;
}
