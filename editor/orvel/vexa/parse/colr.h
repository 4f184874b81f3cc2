// Colour glyph tables: CPAL palettes, COLR version 0 layers and the version 1
// paint graph, walked either into plain layers or into brush layers.
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

struct Cpal {
  Bytes data;
  uint16_t num_entries = 0;
  uint16_t num_palettes = 0;
  uint32_t color_records_off = 0;
  int palette_indices_off = 12;
};

struct Colr {
  Bytes data;
  uint16_t version = 0;
  uint16_t num_base_glyph_records = 0;
  uint32_t base_glyph_records_off = 0;
  uint32_t layer_records_off = 0;
  uint16_t num_layer_records = 0;
  uint32_t base_glyph_list_off = 0;
  uint32_t layer_list_off = 0;
  uint32_t clip_list_off = 0;
  uint32_t v1_paint_count = 0;
  uint32_t v1_layer_count = 0;
};

struct Colr_Layer {
  uint16_t glyph = 0;
  uint16_t palette_index = 0;
};

struct Paint_Walk {
  const Colr* colr = nullptr;
  std::vector<Colr_Layer>* layers = nullptr;
  Work_Budget budget{1 << 14};  // paints visited per glyph, whatever the fan-out
};

constexpr int kMaxPaintDepth = 64;
constexpr uint16_t kNoGlyph = 0xFFFF;
constexpr uint16_t kForegroundPalette = 0xFFFF;

Parse_Error new_cpal(Bytes table, Cpal& out);
// Palette 0 colour packed R | G << 8 | B << 16 | A << 24; 0 when absent.
uint32_t cpal_lookup(const Cpal& cpal, uint16_t index);
Parse_Error new_colr(Bytes table, Colr& out);
bool find_base_glyph_record(const Colr& colr, uint16_t glyph, uint16_t& first_layer, uint16_t& num_layers);
// Offset (from the start of COLR) of a glyph's version 1 paint; false when absent.
bool find_base_paint(const Colr& colr, uint16_t glyph, uint32_t& paint_off);
void walk_paint(Paint_Walk& walk, uint32_t paint_off, uint16_t glyph, int depth);
void emit_layer(Paint_Walk& walk, uint16_t glyph, uint16_t palette_index);

// Brush layers (gradients and composite modes).
struct Color_Stop {
  float offset = 0;
  uint16_t palette_index = 0;
  float alpha = 1;
};

enum class Brush_Kind : uint8_t { Solid = 0, Linear = 1, Radial = 2, Sweep = 3 };

struct Brush {
  Brush_Kind kind = Brush_Kind::Solid;
  uint16_t palette_index = 0;
  float alpha = 1;
  float geometry[7] = {0, 0, 0, 0, 0, 0, 0};
  std::vector<Color_Stop> stops;
};

struct Brush_Layer {
  uint16_t glyph = 0;
  Brush brush;
  uint8_t mode = 3;
};

struct Brush_Walk {
  const Colr* colr = nullptr;
  std::vector<Brush_Layer> layers;
  uint8_t mode = 3;
  Work_Budget budget{1 << 14};
};

void walk_brush(Brush_Walk& walk, uint32_t paint_off, uint16_t glyph, int depth);
void emit_brush(Brush_Walk& walk, uint16_t glyph, Brush&& brush);
std::vector<Color_Stop> read_color_line(const Brush_Walk& walk, uint32_t line_off, bool variable);
uint32_t interpolate_stops(const std::vector<Color_Stop>& stops, const Cpal& cpal, float t);
void colr_brush_layers_destroy(std::vector<Brush_Layer>& layers);

}  // namespace vexa::parse
