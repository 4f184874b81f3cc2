// TrueType outlines: loca offsets, simple and composite glyphs, and the
// variation-aware reader that adds gvar deltas.
#pragma once
#include <span>
#include <vector>

#include "vexa/parse/outline.h"
#include "vexa/parse/sfnt.h"

namespace vexa::parse {

// Declares the steps that turn loca and glyf bytes into an Outline, for plain glyphs and for
// glyphs varied by a Gvar and coordinates, with a depth and one Work_Budget reference handed along
// so that nested components can draw on the same budget.
struct Gvar;

// Glyph i spans offsets[i] to offsets[i + 1]; equal neighbours mean an empty glyph.
struct Loca {
  std::vector<uint32_t> offsets;  // num_glyphs + 1 byte offsets into glyf
};

struct Glyf {
  Bytes data;
};

struct Component {
  uint16_t glyph = 0;
  int32_t dx = 0, dy = 0;
  // An identity matrix by default, which with zero dx and dy leaves points where they are.
  float a = 1, b = 0, c = 0, d = 1;
  uint16_t flags = 0;
};

constexpr int kMaxGlyfDepth = 16;

Parse_Error parse_loca(Bytes table, Index_To_Loc_Format format, uint16_t num_glyphs, Loca& out);
Parse_Error glyf_outline_impl(Bytes glyf, const Loca& loca, uint16_t glyph, Outline& outline, int depth,
                              Work_Budget& budget);
Parse_Error parse_simple_glyph(Reader& r, int16_t number_of_contours, Outline& outline, Work_Budget& budget);
Parse_Error parse_composite_glyph(Bytes glyf, const Loca& loca, Reader& r, Outline& outline, int depth,
                                  Work_Budget& budget);
Parse_Error read_component(Reader& r, Component& out, bool& more);
void transform_points(Outline& outline, size_t first, const Component& c);
Parse_Error glyf_outline_var_impl(Bytes glyf, const Loca& loca, const Gvar& gvar, std::span<const float> coords,
                                  uint16_t glyph, Outline& outline, int depth, Work_Budget& budget);

}  // namespace vexa::parse
