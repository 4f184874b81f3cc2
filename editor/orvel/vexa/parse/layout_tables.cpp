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
  if (read_u16(r, s) != Parse_Error::None || read_u16(r, f) != Parse_Error::None || read_u16(r, l) != Parse_Error::None)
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

namespace vexa::parse {

constexpr size_t MAX_FEATURE_LOOKUPS = 65536;

uint16_t lookup_count(Bytes t, uint16_t lookup_list_off) { return get_u16(t, lookup_list_off); }

Parse_Error read_lookup_info(Bytes t, uint16_t lookup_list_off, uint16_t index, Lookup_Info& out) {
  out.lookup_type = out.lookup_flag = out.mark_filtering_set = 0;
  out.subtables.clear();
  if (!fits(t, lookup_list_off, 2)) return Parse_Error::Out_Of_Bounds;
  uint16_t count = load_u16(t.data() + lookup_list_off);
  if (index >= count) return Parse_Error::Out_Of_Bounds;
  uint64_t rec = uint64_t(lookup_list_off) + 2 + 2ull * index;
  if (!fits(t, rec, 2)) return Parse_Error::Out_Of_Bounds;
  uint64_t lk = uint64_t(lookup_list_off) + load_u16(t.data() + rec);
  if (!fits(t, lk, 6)) return Parse_Error::Out_Of_Bounds;
  const uint8_t* p = t.data() + lk;
  out.lookup_type = load_u16(p);
  out.lookup_flag = load_u16(p + 2);
  uint16_t n = load_u16(p + 4);
  if (!fits(t, lk + 6, 2ull * n)) return Parse_Error::Out_Of_Bounds;
  out.subtables.resize(n);
  for (uint16_t i = 0; i < n; i++) out.subtables[i] = uint32_t(lk + load_u16(p + 6 + 2 * i));
  if (out.lookup_flag & 0x10) {
    if (!fits(t, lk + 6 + 2ull * n, 2)) return Parse_Error::Out_Of_Bounds;
    out.mark_filtering_set = load_u16(p + 6 + 2 * n);
  }
  return Parse_Error::None;
}

int coverage_index(Bytes t, uint32_t off, uint16_t glyph) {
  if (!fits(t, off, 4)) return -1;
  const uint8_t* p = t.data() + off;
  uint16_t format = load_u16(p), count = load_u16(p + 2);
  if (format == 1) {
    if (!fits(t, uint64_t(off) + 4, 2ull * count)) return -1;
    const uint8_t* a = p + 4;
    int lo = 0, hi = int(count) - 1;
    while (lo <= hi) {
      int mid = (lo + hi) >> 1;
      uint16_t g = load_u16(a + 2 * mid);
      if (g < glyph)
        lo = mid + 1;
      else if (g > glyph)
        hi = mid - 1;
      else
        return mid;
    }
    return -1;
  }
  if (format == 2) {
    if (!fits(t, uint64_t(off) + 4, 6ull * count)) return -1;
    const uint8_t* a = p + 4;
    int lo = 0, hi = int(count) - 1;
    while (lo <= hi) {
      int mid = (lo + hi) >> 1;
      const uint8_t* r = a + 6 * mid;
      uint16_t s = load_u16(r), e = load_u16(r + 2);
      if (glyph < s)
        hi = mid - 1;
      else if (glyph > e)
        lo = mid + 1;
      else
        return int(load_u16(r + 4)) + (glyph - s);
    }
    return -1;
  }
  return -1;
}

Parse_Error read_langsys_features(Bytes t, uint32_t off, std::vector<uint16_t>& out) {
  if (!fits(t, off, 6)) return Parse_Error::Out_Of_Bounds;
  uint16_t n = load_u16(t.data() + off + 4);
  if (!fits(t, uint64_t(off) + 6, 2ull * n)) return Parse_Error::Out_Of_Bounds;
  out.reserve(out.size() + n);
  for (uint16_t i = 0; i < n; i++) out.push_back(load_u16(t.data() + off + 6 + 2 * i));
  return Parse_Error::None;
}

Parse_Error find_lang_feature_indices(Bytes t, uint16_t script_list_off, Tag script, std::vector<uint16_t>& out) {
  out.clear();
  if (!fits(t, script_list_off, 2)) return Parse_Error::Out_Of_Bounds;
  uint16_t count = load_u16(t.data() + script_list_off);
  if (!fits(t, uint64_t(script_list_off) + 2, 6ull * count)) return Parse_Error::Out_Of_Bounds;
  const uint8_t* recs = t.data() + script_list_off + 2;
  uint64_t script_off = 0;
  bool found = false;
  for (uint16_t i = 0; i < count; i++) {
    if (load_u32(recs + 6 * i) == script) {
      script_off = uint64_t(script_list_off) + load_u16(recs + 6 * i + 4);
      found = true;
      break;
    }
  }
  if (!found) return Parse_Error::None;
  if (!fits(t, script_off, 4)) return Parse_Error::Out_Of_Bounds;
  uint16_t def = load_u16(t.data() + script_off), nlang = load_u16(t.data() + script_off + 2);
  if (def != 0) return read_langsys_features(t, uint32_t(script_off + def), out);
  if (!fits(t, script_off + 4, 6ull * nlang)) return Parse_Error::Out_Of_Bounds;
  for (uint16_t i = 0; i < nlang; i++) {
    const uint8_t* r = t.data() + script_off + 4 + 6 * i;
    if (load_u32(r) == make_tag('d', 'f', 'l', 't'))
      return read_langsys_features(t, uint32_t(script_off + load_u16(r + 4)), out);
  }
  return Parse_Error::None;
}

Parse_Error resolve_feature_lookups(Bytes t, uint16_t script_list_off, uint16_t feature_list_off, Tag script,
                                    Tag feature, std::vector<uint16_t>& out) {
  out.clear();
  std::vector<uint16_t> features;
  Parse_Error e = find_lang_feature_indices(t, script_list_off, script, features);
  if (e != Parse_Error::None) return e;
  if (features.empty() && script != make_tag('D', 'F', 'L', 'T')) {
    e = find_lang_feature_indices(t, script_list_off, make_tag('D', 'F', 'L', 'T'), features);
    if (e != Parse_Error::None) return e;
  }
  if (features.empty()) return Parse_Error::None;
  if (!fits(t, feature_list_off, 2)) return Parse_Error::None;
  uint16_t fcount = load_u16(t.data() + feature_list_off);
  out.reserve(8);
  for (uint16_t fi : features) {
    if (fi >= fcount) continue;
    uint64_t rec = uint64_t(feature_list_off) + 2 + 6ull * fi;
    if (!fits(t, rec, 6)) continue;
    if (load_u32(t.data() + rec) != feature) continue;
    uint64_t ft = uint64_t(feature_list_off) + load_u16(t.data() + rec + 4);
    if (!fits(t, ft, 4)) continue;
    uint16_t n = load_u16(t.data() + ft + 2);
    for (uint16_t i = 0; i < n; i++) {
      if (!fits(t, ft + 4 + 2ull * i, 2)) break;
      // Real fonts list a few hundred lookups per feature; a table that
      // lists one feature thousands of times gets no more than this.
      if (out.size() >= MAX_FEATURE_LOOKUPS) return Parse_Error::None;
      out.push_back(load_u16(t.data() + ft + 4 + 2 * i));
    }
  }
  return Parse_Error::None;
}

}  // namespace vexa::parse
