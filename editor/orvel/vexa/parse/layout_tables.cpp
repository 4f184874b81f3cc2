// GSUB and GPOS table headers.
#include "vexa/parse/layout_tables.h"

namespace vexa::parse {

template <typename T>
static Parse_Error read_layout_header(Bytes t, T& out) {
  out = T{};
  Reader r{t, 0};
  uint32_t version;
  if (read_u32(r, version) != Parse_Error::None) return Parse_Error::Out_Of_Bounds;
  if (version != 0x00010000 && version != 0x00010001) return Parse_Error::Unsupported;
  uint16_t s, f, l;
  if (read_u16(r, s) != Parse_Error::None || read_u16(r, f) != Parse_Error::None ||
      read_u16(r, l) != Parse_Error::None)
    return Parse_Error::Out_Of_Bounds;
  out.data = t;
  out.script_list_off = s;
  out.feature_list_off = f;
  out.lookup_list_off = l;
  return Parse_Error::None;
}

Parse_Error new_gsub(Bytes table, Gsub& out) { return read_layout_header(table, out); }
Parse_Error new_gpos(Bytes table, Gpos& out) { return read_layout_header(table, out); }

}  // namespace vexa::parse
