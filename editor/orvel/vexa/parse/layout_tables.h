// GSUB and GPOS headers, and the machinery both share: script and feature
// lists resolved to lookup indices, lookup headers and coverage tables. The
// lookups themselves are applied by the shaper (vexa/shape/).
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

struct Gsub {
  Bytes data;
  uint16_t script_list_off = 0;
  uint16_t feature_list_off = 0;
  uint16_t lookup_list_off = 0;
};

struct Gpos {
  Bytes data;
  uint16_t script_list_off = 0;
  uint16_t feature_list_off = 0;
  uint16_t lookup_list_off = 0;
};

Parse_Error new_gsub(Bytes table, Gsub& out);
Parse_Error new_gpos(Bytes table, Gpos& out);

// One lookup's header. Extension lookups keep type 7 (GSUB) or 9 (GPOS):
// nothing here unwraps them.
struct Lookup_Info {
  uint16_t lookup_type = 0;
  uint16_t lookup_flag = 0;
  uint16_t mark_filtering_set = 0;  // only with lookup_flag bit 0x10
  std::vector<uint32_t> subtables;  // absolute offsets from the table start
};

// Lookup `index` of the LookupList at `lookup_list_off`. Out_Of_Bounds when
// the list, the index or the lookup does not fit (fields read so far stay).
Parse_Error read_lookup_info(Bytes table, uint16_t lookup_list_off, uint16_t index, Lookup_Info& out);
// Number of lookups in the list; 0 when it does not fit.
uint16_t lookup_count(Bytes table, uint16_t lookup_list_off);

// Coverage index of `glyph`, or -1 (not covered, malformed, unknown format).
int coverage_index(Bytes table, uint32_t coverage_off, uint16_t glyph);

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
