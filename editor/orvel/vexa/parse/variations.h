// Variation tables: fvar axes, avar maps, gvar point deltas, HVAR and MVAR headers.
#pragma once
#include <span>
#include <vector>

#include "vexa/parse/outline.h"

namespace vexa::parse {

struct Variation_Axis {
  Tag tag = 0;
  float min_value = 0, default_value = 0, max_value = 0;
  uint16_t flags = 0;
  uint16_t name_id = 0;
};

struct Fvar {
  std::vector<Variation_Axis> axes;
};

struct Avar_Segment {
  float from = 0, to = 0;
};

struct Avar {
  std::vector<std::vector<Avar_Segment>> segment_maps;
};

struct Gvar {
  Bytes data;
  uint16_t axis_count = 0;
  uint32_t shared_tuples_off = 0;
  uint16_t shared_tuple_count = 0;
  std::vector<uint32_t> glyph_offsets;  // glyphCount + 1, relative to glyph_data_off
  uint32_t glyph_data_off = 0;
};

struct Hvar {
  Bytes data;
  uint32_t ivs_off = 0;
  uint32_t advance_mapping_off = 0;
};

struct Mvar {
  Bytes data;
  uint16_t value_record_size = 0;
  uint16_t value_record_count = 0;
  uint32_t value_records_off = 12;
  uint32_t ivs_off = 0;
};

Parse_Error parse_fvar(Bytes table, Fvar& out);
Parse_Error parse_avar(Bytes table, Avar& out);
Parse_Error parse_gvar(Bytes table, Gvar& out);
Parse_Error parse_hvar(Bytes table, Hvar& out);
Parse_Error parse_mvar(Bytes table, Mvar& out);

// x and y deltas for `n` points plus four phantom points. `points` may be
// empty (composites: one "point" per component).
Parse_Error gvar_point_deltas(const Gvar& gvar, uint16_t glyph, std::span<const float> coords,
                              std::span<const Outline_Point> points, size_t n, std::span<const uint16_t> contour_ends,
                              std::vector<float>& dx, std::vector<float>& dy, Work_Budget& budget);

// Point numbers; an empty list with ok means "all points".
bool decode_packed_points(Bytes data, std::vector<uint16_t>& points, size_t& used);
bool decode_packed_deltas(Bytes data, size_t wanted, std::vector<int16_t>& deltas, size_t& used);
float compute_tuple_weight(std::span<const float> peak, std::span<const float> start, std::span<const float> end,
                           std::span<const float> coords, bool intermediate);
void iup_contours(std::span<const Outline_Point> points, std::span<const uint16_t> contour_ends, std::span<float> dx,
                  std::span<float> dy, std::span<const uint8_t> touched);

}  // namespace vexa::parse
