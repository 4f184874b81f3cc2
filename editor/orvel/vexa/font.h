// The text engine's font record: every table reader's result for one font
// file, as views into the caller's bytes (which must outlive the font).
#pragma once
#include <span>
#include <vector>

#include "vexa/parse/cff.h"
#include "vexa/parse/cmap.h"
#include "vexa/parse/colr.h"
#include "vexa/parse/glyf.h"
#include "vexa/parse/layout_tables.h"
#include "vexa/parse/outline.h"
#include "vexa/parse/sfnt.h"
#include "vexa/parse/variations.h"
#include "vexa/raster/hint_metrics.h"
#include "vexa/status.h"

namespace vexa {

using parse::Glyph_Path;
using parse::Outline;
using parse::Outline_Point;
using parse::Parse_Error;

struct Font {
  uint16_t units_per_em = 0;
  uint16_t num_glyphs = 0;
  float ascent = 0, descent = 0, line_gap = 0;  // font units
  int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::span<const uint8_t> _data;
  parse::Table_Index _tables;
  parse::Cmap _cmap;
  parse::Hmtx_Table _hmtx;
  parse::Loca _loca;
  parse::Glyf _glyf;
  parse::Cff _cff;
  bool _has_cff = false;
  parse::Cff2 _cff2;
  bool _has_cff2 = false;
  parse::Gsub _gsub;
  parse::Gpos _gpos;
  parse::Colr _colr;
  parse::Cpal _cpal;
  parse::Fvar _fvar;
  parse::Avar _avar;
  parse::Gvar _gvar;
  parse::Hvar _hvar;
  parse::Mvar _mvar;
  std::vector<float> _axis_values;  // normalised, one per fvar axis, 0 = default
  bool _has_gsub = false, _has_gpos = false, _has_colr = false, _has_fvar = false, _has_avar = false, _has_gvar = false,
       _has_hvar = false, _has_mvar = false;
  float _base_ascent = 0, _base_descent = 0, _base_line_gap = 0;
  parse::Index_To_Loc_Format _index_to_loc_format = parse::Index_To_Loc_Format::Short;
  raster::Hint_Metrics _hint_metrics;
};

// Reads the directory, checks the font-wide tables, loads the outline tables
// and the optional ones, then samples the hint metrics. On failure the font
// is left destroyed (all zero).
Parse_Error font_load(std::span<const uint8_t> bytes, Font& out);
void font_destroy(Font& font);

// The glyph's outline in font units (cubic curves flattened to on-curve
// points), with its status.
Glyph_Status font_glyph_outline(const Font& font, uint16_t glyph, Outline& outline);
Glyph_Status font_glyph_outline(const Font& font, uint16_t glyph, Outline& outline, parse::Work_Budget& budget);

// The glyph as lines, quadratic and cubic segments in font units, from the
// same walk as the outline above: what the rasteriser draws.
Glyph_Status font_glyph_path(const Font& font, uint16_t glyph, parse::Glyph_Path& path);

// The font's glyph for a code point (cmap), 0 when it has none.
uint16_t font_glyph_index(const Font& font, uint32_t code_point);
// True when the glyph is drawn from colour layers rather than its outline.
bool font_has_color_glyph(const Font& font, uint16_t glyph);

raster::Hint_Metrics sample_hint_metrics(const Font& font);
bool sample_glyph_y_max(const Font& font, uint32_t code_point, float& out);
bool sample_glyph_y_min(const Font& font, uint32_t code_point, float& out);

// Sets the normalised coordinate of the axis with `tag` (clamped to -1..1);
// false when the font has no such axis.
bool font_set_axis(Font& font, parse::Tag tag, float normalized);
// User-space value (e.g. wght 700) to the default normalised coordinate.
float font_normalize_axis(const Font& font, size_t axis, float user_value);

}  // namespace vexa
