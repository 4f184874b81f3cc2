// Drawing colour glyphs (COLR layers over CPAL colours) into an RGBA canvas.
#pragma once
#include <cstdint>
#include <vector>

#include "vexa/parse/colr.h"
#include "vexa/raster/rasterize.h"

namespace vexa {
struct Font;
}

namespace vexa::raster {

struct Color_Canvas {
  int width = 0, height = 0;
  int left = 0, top = 0;        // from the glyph origin, y down
  std::vector<uint8_t> pixels;  // RGBA8, straight alpha
};

// Layers are drawn at most this many per glyph; real fonts use far fewer.
constexpr size_t kMaxColorLayers = 2048;
// Total pixels of all layer bitmaps of one colour glyph.
constexpr uint64_t kMaxColorLayerArea = uint64_t(1) << 26;

// Tries the version 1 brush layers, then the flattened version 1 layers,
// then the version 0 layers. 0 with an empty canvas when nothing is drawn.
Glyph_Status draw_colr_glyph(const Font& font, uint16_t glyph, uint16_t first_layer, uint16_t num_layers, float size,
                             std::vector<Edge>& edges, Color_Canvas& out);
// Version 0 layer records of a base glyph; false when a record lies past the table.
bool colr_layers(const parse::Colr& colr, uint16_t first_layer, uint16_t num_layers,
                 std::vector<parse::Colr_Layer>& out);
Glyph_Status rasterize_colr_layers(const Font& font, const std::vector<parse::Colr_Layer>& layers, float size,
                                   std::vector<Edge>& edges, Color_Canvas& out);
Glyph_Status rasterize_colr_brush_layers(const Font& font, const std::vector<parse::Brush_Layer>& layers, float size,
                                         std::vector<Edge>& edges, Color_Canvas& out);

}  // namespace vexa::raster
