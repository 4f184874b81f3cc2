// Glyph positioning: pair adjustment, mark-to-base, mark-to-ligature and
// mark-to-mark lookups of one GPOS feature, added to a per-glyph adjustment
// array in font units. Lookup flags and device tables are not applied.
#pragma once
#include <cstddef>
#include <cstdint>

#include "vexa/parse/layout_tables.h"
#include "vexa/shape/gsub.h"

namespace vexa::shape {

struct Glyph_Position {
  int16_t x_placement = 0;
  int16_t y_placement = 0;
  int16_t x_advance = 0;
  int16_t y_advance = 0;
};

// `attached_to`, when given (one entry per glyph), receives for every mark
// that attaches the index of the glyph it attached to. The placements
// computed here are relative to that glyph's origin less the adjustments
// in between; the shaper turns them into offsets from the mark's own pen
// position once the advances are known.
void gpos_apply_feature(const parse::Gpos& gpos, const uint16_t* glyphs, size_t glyph_count, Glyph_Position* adj,
                        size_t adj_count, Tag script, Tag feature, Layout_Budget& budget,
                        int32_t* attached_to = nullptr);

// The four values of a ValueRecord packed x placement, y placement, x
// advance, y advance from the lowest 16 bits up; absent fields are 0.
uint64_t read_value_record(Bytes table, uint64_t pos, uint16_t value_format);
Glyph_Position unpack_value_record(uint64_t packed);
// Bytes a ValueRecord of this format takes.
unsigned value_record_size(uint16_t value_format);
// Anchor x and y (bytes 2..5, whatever the format); false when 6 bytes do
// not fit.
bool read_anchor(Bytes table, uint64_t anchor_off, int16_t& x, int16_t& y);
// Class of a glyph: 0 when unlisted, -1 for a damaged or unknown ClassDef.
int class_def_lookup(Bytes table, uint32_t classdef_off, uint16_t glyph);

}  // namespace vexa::shape
