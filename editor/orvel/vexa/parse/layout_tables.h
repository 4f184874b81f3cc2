// GSUB and GPOS headers, and the machinery both share: script and feature
// lists resolved to lookup indices, lookup headers and coverage tables. The
// lookup list, each subtable's header and the coverage and class tables the
// shaper starts from are checked once when the table loads and kept as
// typed views, so applying a lookup reads them without re-deriving offsets.
// The lookups themselves are applied by the shaper (vexa/shape/).
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

// One lookup's header. Extension lookups keep type 7 (GSUB) or 9 (GPOS):
// nothing here unwraps them.
struct Lookup_Info {
  uint16_t lookup_type = 0;
  uint16_t lookup_flag = 0;
  uint16_t mark_filtering_set = 0;  // only with lookup_flag bit 0x10
  std::vector<uint32_t> subtables;  // absolute offsets from the table start
};

// A Coverage table checked once: a damaged or unknown one (format 0 here)
// covers nothing.
struct Coverage_View {
  const uint8_t* array = nullptr;  // format 1 glyph ids, format 2 range records
  uint16_t count = 0;
  uint8_t format = 0;
  static Coverage_View make(Bytes table, uint64_t offset);
  // Coverage index of `glyph`, or -1.
  int index(uint16_t glyph) const;
};

// A ClassDef table checked once. Records past the table's end are kept
// apart from those inside it, so both readings below answer exactly as a
// record-by-record bounds check would.
struct Class_Def_View {
  const uint8_t* array = nullptr;  // format 1 class values, format 2 range records
  uint16_t start = 0;              // format 1 first glyph
  uint16_t count = 0;              // as stored
  uint16_t inside = 0;             // records wholly inside the table
  uint8_t format = 0;              // 0: header past the end; 3: unknown format
  bool sorted = false;             // format 2 ranges ascending and apart
  static Class_Def_View make(Bytes table, uint64_t offset);
  // Substitution rules: 0 for unlisted glyphs and every failure.
  uint16_t class_or_zero(uint16_t glyph) const;
  // Pair positioning: 0 for unlisted glyphs, -1 for a damaged or unknown
  // table.
  int class_or_fail(uint16_t glyph) const;
};

// One subtable of a lookup, with the tables its lookup type reads first.
struct Subtable_View {
  uint32_t offset = 0;      // from the table start
  uint16_t format = 0;      // 0 when the format field does not fit
  Coverage_View coverage;   // the first glyph's (context format 3: the first input's)
  Coverage_View coverage2;  // mark attachment: the base (or mark2) coverage
  // GSUB context format 2: input; chained context format 2: backtrack,
  // input, lookahead; GPOS pair format 2: first and second glyph.
  Class_Def_View class_defs[3];
  // GSUB context format 3: the coverage of every item, backtrack, input
  // then lookahead, from Layout_Lookups::coverage_lists[coverage_list] on;
  // only when has_list (the offset arrays fit and the bound allowed).
  uint32_t coverage_list = 0;
  uint16_t list_counts[3] = {0, 0, 0};
  bool has_list = false;
};

// The lookup list read once. A list may name one lookup table under several
// indices: they share one header and one set of views. Lookup i's header is
// lookups[slot[i]] (kNoLookup: it could not be read). Lookups of the types
// the shaper applies (GSUB 1, 4, 5, 6; GPOS 2, 4, 5, 6) have one view per
// subtable, from views[first_view[slot[i]]] on; the others have none.
struct Layout_Lookups {
  static constexpr uint16_t kNoLookup = 0xFFFF;
  static constexpr uint32_t kNoViews = ~uint32_t(0);
  std::vector<uint16_t> slot;  // a list holds at most 65535 lookups
  std::vector<Lookup_Info> lookups;
  std::vector<uint32_t> first_view;
  std::vector<Subtable_View> views;
  std::vector<Coverage_View> coverage_lists;
  // Lookups in the list, readable or not.
  size_t size() const { return slot.size(); }
  // The lookup's header when it is in the list and readable, else null.
  const Lookup_Info* get(uint16_t index) const {
    return index < slot.size() && slot[index] != kNoLookup ? &lookups[slot[index]] : nullptr;
  }
  // The views of a lookup get() returns; null for a type the shaper does
  // not apply.
  const Subtable_View* subtable_views(uint16_t index) const {
    const uint32_t first = first_view[slot[index]];
    return first == kNoViews ? nullptr : views.data() + first;
  }
};

// Whether the shaper applies lookups of this type (and so they have views).
bool lookup_type_applied(bool positioning, uint16_t type);

// What one table's lookup list may cost to view. Lookup tables of a real
// font lie apart, so their headers and subtable offsets together take no
// more bytes than the table holds; lookups that would add up past it overlap
// others, and from the first of them on the list reads as unreadable. Far
// above real fonts (a few thousand subtables) there is also a fixed bound.
constexpr size_t kMaxSubtableViews = size_t(1) << 17;
// Coverage views of context format 3 items kept for one table: at most one
// per two bytes of the table and this many. Past it a subtable keeps no list
// and its coverages are read as they are met (the same answers, slower).
constexpr size_t kMaxCoverageListViews = size_t(1) << 18;

struct Gsub {
  Bytes data;
  uint16_t script_list_off = 0;
  uint16_t feature_list_off = 0;
  uint16_t lookup_list_off = 0;
  Layout_Lookups lookups;
};

struct Gpos {
  Bytes data;
  uint16_t script_list_off = 0;
  uint16_t feature_list_off = 0;
  uint16_t lookup_list_off = 0;
  Layout_Lookups lookups;
};

Parse_Error new_gsub(Bytes table, Gsub& out);
Parse_Error new_gpos(Bytes table, Gpos& out);

// Lookup `index` of the LookupList at `lookup_list_off`. Out_Of_Bounds when
// the list, the index or the lookup does not fit (fields read so far stay).
Parse_Error read_lookup_info(Bytes table, uint16_t lookup_list_off, uint16_t index, Lookup_Info& out);
// Number of lookups in the list; 0 when it does not fit.
uint16_t lookup_count(Bytes table, uint16_t lookup_list_off);

// Coverage index of `glyph`, or -1 (not covered, malformed, unknown format).
int coverage_index(Bytes table, uint32_t coverage_off, uint16_t glyph);
// The ClassDef readings of Class_Def_View for a table not viewed yet.
uint16_t class_or_zero(Bytes table, uint32_t classdef_off, uint16_t glyph);
int class_or_fail(Bytes table, uint32_t classdef_off, uint16_t glyph);

// Feature indices of the script's default language system (or its `dflt`
// record). An unknown script gives an empty list and success.
Parse_Error find_lang_feature_indices(Bytes table, uint16_t script_list_off, Tag script, std::vector<uint16_t>& out);
Parse_Error read_langsys_features(Bytes table, uint32_t langsys_off, std::vector<uint16_t>& out);
// Lookup indices of `feature` under `script`, falling back to the `DFLT`
// script when the script lists no features at all. Feature problems are
// skipped; script and language-system problems are errors (callers read
// any error as "no lookups").
Parse_Error resolve_feature_lookups(Bytes table, uint16_t script_list_off, uint16_t feature_list_off, Tag script,
                                    Tag feature, std::vector<uint16_t>& out);

}  // namespace vexa::parse
