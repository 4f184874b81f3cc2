// raster_glyph: outline or colour layers of one glyph, rasterised and packed
// into the atlas.
#include "vexa/raster/raster_glyph.h"

#include "vexa/font.h"
#include "vexa/raster/colr_draw.h"
#include "vexa/raster/rasterize.h"

namespace vexa::raster {

uint8_t raster_glyph(const Font& font, uint16_t glyph, uint8_t phase, Atlas& atlas, Atlas_Slot& slot, float size) {
  slot = Atlas_Slot{};
  if (!(size > 0) || size > 1000000.0f) return 2;
  thread_local std::vector<Edge> edges;
  if (edges.capacity() < 256) edges.reserve(256);

  uint16_t first_layer, num_layers;
  if (font._has_colr && find_base_glyph_record(font._colr, glyph, first_layer, num_layers)) {
    Color_Canvas canvas;
    uint8_t status = draw_colr_glyph(font, glyph, first_layer, num_layers, size, edges, canvas);
    if (status != 0) return status;
    if (canvas.width == 0 || canvas.height == 0) return 0;
    float bearing[2] = {float(canvas.left), float(canvas.top)};
    if (atlas_pack_rgba(atlas, canvas.pixels, uint16_t(canvas.width), uint16_t(canvas.height), bearing, slot) != 0) {
      slot = Atlas_Slot{};
      return 2;
    }
    return 0;
  }

  thread_local parse::Outline outline;
  uint8_t status = font_glyph_outline(font, glyph, outline);
  if (status != 0) return status;
  if (outline.contour_ends.empty()) return 0;
  Hint_Zones zones;
  const Hint_Zones* z = nullptr;
  if (font._hint_metrics.valid) {
    zones = build_hint_zones(font._hint_metrics, size, font.units_per_em);
    z = &zones;
  }
  thread_local Bitmap bitmap;
  int left, top;
  if (rasterize(outline, font.units_per_em, edges, phase, size, z, bitmap, left, top) != 0) return 2;
  if (bitmap.width == 0 || bitmap.height == 0) return 0;
  float bearing[2] = {float(left), float(top)};
  if (atlas_pack_alpha(atlas, bitmap.pixels, uint16_t(bitmap.width), uint16_t(bitmap.height), bearing, slot) != 0) {
    slot = Atlas_Slot{};
    return 2;
  }
  slot.is_color = false;
  return 0;
}

}  // namespace vexa::raster
