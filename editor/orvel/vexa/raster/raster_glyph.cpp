// raster_glyph: outline or colour layers of one glyph, rasterised and packed
// into the atlas.
#include "vexa/raster/raster_glyph.h"

#include "vexa/font.h"
#include "vexa/raster/colr_draw.h"
#include "vexa/raster/rasterize.h"

namespace vexa::raster {

Glyph_Status raster_glyph(const Font& font, uint16_t glyph, uint8_t phase, Atlas& atlas, Atlas_Slot& slot, float size) {
  slot = Atlas_Slot{};
  if (!(size > 0) || size > 1000000.0f) return Glyph_Malformed;
  thread_local std::vector<Edge> edges;
  if (edges.capacity() < 256) edges.reserve(256);

  uint16_t first_layer, num_layers;
  if (font._has_colr && find_base_glyph_record(font._colr, glyph, first_layer, num_layers)) {
    Color_Canvas canvas;
    Glyph_Status status = draw_colr_glyph(font, glyph, first_layer, num_layers, size, edges, canvas);
    if (status != Glyph_Ok) return status;
    if (canvas.width == 0 || canvas.height == 0) return Glyph_Ok;
    float bearing[2] = {float(canvas.left), float(canvas.top)};
    if (atlas_pack_rgba(atlas, canvas.pixels, uint16_t(canvas.width), uint16_t(canvas.height), bearing, slot) !=
        Pack_Ok) {
      slot = Atlas_Slot{};
      return Glyph_Malformed;
    }
    return Glyph_Ok;
  }

  thread_local parse::Outline outline;
  Glyph_Status status = font_glyph_outline(font, glyph, outline);
  if (status != Glyph_Ok) return status;
  if (outline.contour_ends.empty()) return Glyph_Ok;
  Hint_Zones zones;
  const Hint_Zones* z = nullptr;
  if (font._hint_metrics.valid) {
    zones = build_hint_zones(font._hint_metrics, size, font.units_per_em);
    z = &zones;
  }
  thread_local Bitmap bitmap;
  int left, top;
  if (rasterize(outline, font.units_per_em, edges, phase, size, z, bitmap, left, top) != Raster_Ok)
    return Glyph_Malformed;
  if (bitmap.width == 0 || bitmap.height == 0) return Glyph_Ok;
  float bearing[2] = {float(left), float(top)};
  if (atlas_pack_alpha(atlas, bitmap.pixels, uint16_t(bitmap.width), uint16_t(bitmap.height), bearing, slot) !=
      Pack_Ok) {
    slot = Atlas_Slot{};
    return Glyph_Malformed;
  }
  slot.is_color = false;
  return Glyph_Ok;
}

}  // namespace vexa::raster
