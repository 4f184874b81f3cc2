// Per-table feature plans: the lookups of one (table, script, feature)
// resolved and read once, each with a digest of the glyphs that can start
// a match, so that the per-position loop skips most glyphs with three bit
// tests instead of a coverage search per subtable. Plans are kept per
// thread and keyed by the table's bytes, so they need no font to own them.
#pragma once
#include <cstdint>
#include <vector>

#include "vexa/parse/layout_tables.h"

namespace vexa::shape {

// Three 64-bit masks over the glyph id shifted by 0, 4 and 9: a glyph
// whose three bits are not all set is in none of the coverages.
struct Glyph_Digest {
  uint64_t m[3] = {0, 0, 0};
  void add(uint16_t g) {
    m[0] |= uint64_t(1) << (g & 63);
    m[1] |= uint64_t(1) << ((g >> 4) & 63);
    m[2] |= uint64_t(1) << ((g >> 9) & 63);
  }
  void add_range(uint16_t a, uint16_t b);
  void fill() { m[0] = m[1] = m[2] = ~uint64_t(0); }
  bool may_have(uint16_t g) const {
    return (m[0] >> (g & 63) & 1) && (m[1] >> ((g >> 4) & 63) & 1) && (m[2] >> ((g >> 9) & 63) & 1);
  }
};

struct Planned_Lookup {
  uint16_t index = 0;  // in the table's lookup list
  parse::Lookup_Info info;
  Glyph_Digest digest;  // glyphs that can be the first of a match
  // The same per subtable, so a glyph skips the subtables whose coverage
  // can't hold it; empty when the digests gave up (try every subtable).
  std::vector<Glyph_Digest> subtable_digests;
};

enum class Plan_Table : uint8_t { Gsub, Gpos };

// The feature's lookups in order (unreadable ones left out). The reference
// stays valid until the next call on this thread.
// `lookups` is the table's lookup list as read when it loaded.
const std::vector<Planned_Lookup>& feature_plan(parse::Bytes table, uint16_t script_list_off, uint16_t feature_list_off,
                                                const parse::Layout_Lookups& lookups, Plan_Table kind,
                                                parse::Tag script, parse::Tag feature);

}  // namespace vexa::shape
