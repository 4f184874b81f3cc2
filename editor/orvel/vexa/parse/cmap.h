// Character maps: one subtable (format 4 or 12) chosen per font.
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

enum class Cmap_Format : uint8_t { Unknown = 0, Format_4 = 1, Format_12 = 2 };

struct Cmap_Group {
  uint32_t start_char = 0;
  uint32_t end_char = 0;
  uint32_t start_glyph = 0;
};

struct Cmap {
  Cmap_Format format = Cmap_Format::Unknown;
  std::vector<uint16_t> seg_end, seg_start;
  std::vector<int16_t> seg_delta;
  // 0: the segment maps by its delta; v: glyph_id_array[(v - 1) + (cp - start)].
  std::vector<uint16_t> seg_offset;
  std::vector<uint16_t> glyph_id_array;
  std::vector<Cmap_Group> groups;
  // Set when seg_end is strictly ascending, which lets the lookup bisect and
  // still find the first segment whose end is not below the code point.
  bool seg_sorted = false;
};

Parse_Error parse_cmap(Bytes table, Cmap& out);
Parse_Error parse_cmap_format_4(Bytes subtable, Cmap& out);
Parse_Error parse_cmap_format_12(Bytes subtable, Cmap& out);
// Glyph id for a code point; 0 when the font has none.
uint32_t cmap_lookup(const Cmap& cmap, uint32_t code_point);
void cmap_destroy(Cmap& cmap);

}  // namespace vexa::parse
