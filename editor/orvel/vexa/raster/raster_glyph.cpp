// raster_glyph: outline or colour layers of one glyph, rasterised and packed
// into the atlas.
#include "vexa/raster/raster_glyph.h"

#include "vexa/font.h"
#include "vexa/raster/colr_draw.h"
#include "vexa/raster/rasterize.h"

namespace vexa::raster {

Glyph_Status render_glyph(const Font& font, uint16_t glyph, uint8_t phase, float size, const Hint_Zones* zones,
                          std::vector<Edge>& edges, Bitmap& out, int& left, int& top) {
  // Cleared before anything can fail, so early returns leave an empty bitmap. clear() keeps the
  // storage for the next glyph.
  out.width = out.height = 0;
  out.pixels.clear();
  left = top = 0;
  Raster_Status rs;
  if (font._has_cff || font._has_cff2) {
    // Charstring cubics stay curves until the rasteriser flattens them in
    // pixels.
    thread_local parse::Glyph_Path path;
    // The path is reused by later glyphs on this thread, which saves allocations.
    const Glyph_Status status = font_glyph_path(font, glyph, path);
    if (status != Glyph_Ok) return status;
    if (path.verbs.empty()) return Glyph_Ok;
    rs = rasterize_path(path, font.units_per_em, edges, phase, size, zones, out, left, top);
  } else {
    // TrueType points are quadratic curves already; the rasteriser walks
    // them without writing a path out.
    thread_local parse::Outline outline;
    const Glyph_Status status = font_glyph_outline(font, glyph, outline);
    if (status != Glyph_Ok) return status;
    if (outline.contour_ends.empty()) return Glyph_Ok;
    rs = rasterize(outline, font.units_per_em, edges, phase, size, zones, out, left, top);
  }
  // The caller learns only that no bitmap could be made, whether the scale was bad or the glyph
  // too large.
  return rs == Raster_Ok ? Glyph_Ok : Glyph_Malformed;
}

Glyph_Status raster_glyph(const Font& font, uint16_t glyph, uint8_t phase, Atlas& atlas, Atlas_Slot& slot, float size) {
  // Reset first, so that every early return below leaves the zero slot.
  slot = Atlas_Slot{};
  // Written as a negation so that a NaN size is refused too.
  if (!(size > 0) || size > 1000000.0f) return Glyph_Malformed;
  thread_local std::vector<Edge> edges;
  if (edges.capacity() < 256) edges.reserve(256);

  uint16_t first_layer, num_layers;
  // Colour glyphs ignore the phase and the hint zones, so they sit on whole pixels.
  if (font._has_colr && find_base_glyph_record(font._colr, glyph, first_layer, num_layers)) {
    Color_Canvas canvas;
    Glyph_Status status = draw_colr_glyph(font, glyph, first_layer, num_layers, size, edges, canvas);
    // A colour glyph that fails is reported as such; its plain outline is not tried instead.
    if (status != Glyph_Ok) return status;
    if (canvas.width == 0 || canvas.height == 0) return Glyph_Ok;
    float bearing[2] = {float(canvas.left), float(canvas.top)};
    // The canvas sides are capped by kMaxBitmapSide, and the casts keep their value only while
    // that cap fits in 16 bits.
    if (atlas_pack_rgba(atlas, canvas.pixels, uint16_t(canvas.width), uint16_t(canvas.height), bearing, slot) !=
        Pack_Ok) {
      // Packing takes the slot by reference, so it is zeroed again to keep the promise made for
      // failures.
      slot = Atlas_Slot{};
      return Glyph_Malformed;
    }
    return Glyph_Ok;
  }

  Hint_Zones zones;
  // Stays null without valid metrics, and the rasteriser then leaves heights unsnapped. `zones` is
  // declared outside the block because z points to it during rendering.
  const Hint_Zones* z = nullptr;
  if (font._hint_metrics.valid) {
    zones = build_hint_zones(font._hint_metrics, size, font.units_per_em);
    z = &zones;
  }
  thread_local Bitmap bitmap;
  int left, top;
  const Glyph_Status status = render_glyph(font, glyph, phase, size, z, edges, bitmap, left, top);
  if (status != Glyph_Ok) return status;
  // An empty glyph such as a space succeeds with the zero slot and takes no room in the atlas.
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
