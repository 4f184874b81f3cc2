// GSUB and GPOS headers. The lookups themselves are applied by the shaper.
#pragma once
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

}  // namespace vexa::parse
