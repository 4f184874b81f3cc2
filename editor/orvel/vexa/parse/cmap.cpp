// Character maps: subtable choice, formats 4 and 12, lookup.
#include "vexa/parse/cmap.h"

#include <algorithm>

namespace vexa::parse {

// Turns a font's character map table into a Cmap and answers code point lookups from it.
// parse_cmap ranks the encoding records, hands the best one's subtable to the format 4 or format
// 12 parser, and leaves an empty Cmap on failure. The parsers check sizes and copy the data into
// vectors, so a lookup does not go back to the table bytes. cmap_lookup relies on the ordering the
// parsers enforced or recorded, and gives 0 for an empty Cmap because its format matches neither
// branch.
static int cmap_score(uint16_t platform, uint16_t encoding) {
  if (platform == 3 && encoding == 10) return 100;
  if (platform == 3 && encoding == 1) return 50;
  if (platform == 0) {
    switch (encoding) {
      case 6: return 99;
      case 4: return 98;
      case 3: return 49;
      case 2: return 48;
      case 1: return 47;
      case 0: return 46;
      default: return 0;
    }
  }
  return 0;
}

void cmap_destroy(Cmap& c) { c = Cmap{}; }

Parse_Error parse_cmap(Bytes t, Cmap& out) {
  out = Cmap{};
  if (t.size() < 4 || load_u16(t.data()) != 0) return Parse_Error::Out_Of_Bounds;
  uint16_t num_tables = load_u16(t.data() + 2);
  if (num_tables == 0) return Parse_Error::Unsupported;
  int best = 0;
  uint32_t best_off = 0;
  for (uint32_t i = 0; i < num_tables; i++) {
    uint64_t rec = 4 + 8ull * i;
    if (!fits(t, rec, 8)) return Parse_Error::Out_Of_Bounds;
    int s = cmap_score(load_u16(t.data() + rec), load_u16(t.data() + rec + 2));
    // The strict comparison keeps the first of two equally ranked records. A record scoring 0 can
    // never win, so best == 0 after the loop means that no record was usable.
    if (s > best) {
      best = s;
      best_off = load_u32(t.data() + rec + 4);
    }
  }
  if (best == 0) return Parse_Error::Unsupported;
  // Just the format word is checked here; each parser tests its own header and arrays against the
  // bytes left from this offset.
  if (!fits(t, best_off, 2)) return Parse_Error::Out_Of_Bounds;
  Bytes sub = t.subspan(best_off);
  uint16_t format = load_u16(sub.data());
  Parse_Error e;
  if (format == 12)
    e = parse_cmap_format_12(sub, out);
  else if (format == 4)
    e = parse_cmap_format_4(sub, out);
  else
    e = Parse_Error::Unsupported;
  if (e != Parse_Error::None) out = Cmap{};
  return e;
}

Parse_Error parse_cmap_format_4(Bytes s, Cmap& out) {
  out = Cmap{};
  if (s.size() < 14) return Parse_Error::Out_Of_Bounds;
  uint16_t length = load_u16(s.data() + 2);
  if (length > s.size()) return Parse_Error::Out_Of_Bounds;
  uint16_t seg_x2 = load_u16(s.data() + 6);
  if (seg_x2 == 0 || (seg_x2 & 1)) return Parse_Error::Out_Of_Bounds;
  size_t n = seg_x2 / 2;
  // endCode, pad, startCode, idDelta, idRangeOffset must all be present.
  if (!fits(s, 14, 8ull * n + 2)) return Parse_Error::Out_Of_Bounds;
  Cmap c;
  c.format = Cmap_Format::Format_4;
  c.seg_end.resize(n);
  c.seg_start.resize(n);
  c.seg_delta.resize(n);
  c.seg_offset.resize(n);
  const uint8_t* p = s.data() + 14;
  for (size_t i = 0; i < n; i++) c.seg_end[i] = load_u16(p + 2 * i);
  // With a final end code of 0xFFFF, every 16-bit code point has a segment whose end is not below
  // it, so both searches in cmap_lookup stop inside the array.
  if (c.seg_end[n - 1] != 0xFFFF) return Parse_Error::Out_Of_Bounds;
  // Steps over the end codes and the two-byte pad behind them.
  p += 2 * n + 2;
  for (size_t i = 0; i < n; i++) c.seg_start[i] = load_u16(p + 2 * i);
  p += 2 * n;
  for (size_t i = 0; i < n; i++) c.seg_delta[i] = load_i16(p + 2 * i);
  p += 2 * n;
  for (size_t i = 0; i < n; i++) {
    uint16_t r = load_u16(p + 2 * i);
    if (r == 0) {
      c.seg_offset[i] = 0;
      continue;
    }
    // The stored value is a byte distance from its own slot, and n - i slots remain from there to
    // the glyph array. With n = 3, i = 1 and r = 8, rel is 8 - 4 = 4, which is glyph index 2, kept
    // as 3 so that 0 stays free to mean "use the delta".
    int64_t rel = int64_t(r) - 2 * int64_t(n - i);
    if (rel < 0 || (rel & 1)) return Parse_Error::Out_Of_Bounds;
    int64_t v = rel / 2 + 1;
    if (v > 0xFFFF) return Parse_Error::Out_Of_Bounds;  // cannot index any array we keep
    c.seg_offset[i] = uint16_t(v);
  }
  size_t after = 16 + 8 * n;
  size_t glyph_count = length > after ? (length - after) / 2 : 0;
  c.glyph_id_array.resize(glyph_count);
  for (size_t i = 0; i < glyph_count; i++) c.glyph_id_array[i] = load_u16(s.data() + after + 2 * i);
  c.seg_sorted = true;
  for (size_t i = 1; i < n; i++)
    if (c.seg_end[i] <= c.seg_end[i - 1]) c.seg_sorted = false;
  out = std::move(c);
  return Parse_Error::None;
}

Parse_Error parse_cmap_format_12(Bytes s, Cmap& out) {
  out = Cmap{};
  if (s.size() < 16) return Parse_Error::Out_Of_Bounds;
  uint32_t length = load_u32(s.data() + 4);
  if (length > s.size()) return Parse_Error::Out_Of_Bounds;
  uint32_t n = load_u32(s.data() + 12);
  // Bounded by the bytes present before anything is allocated.
  if (!fits(s, 16, uint64_t(n) * 12)) return Parse_Error::Out_Of_Bounds;
  std::vector<Cmap_Group> groups(n);
  const uint8_t* p = s.data() + 16;
  for (uint32_t i = 0; i < n; i++, p += 12) {
    Cmap_Group g{load_u32(p), load_u32(p + 4), load_u32(p + 8)};
    if (g.start_char > g.end_char) return Parse_Error::Out_Of_Bounds;
    // Groups must ascend without overlap, since the lookup bisects them without checking order
    // again.
    if (i > 0 && g.start_char <= groups[i - 1].end_char) return Parse_Error::Out_Of_Bounds;
    groups[i] = g;
  }
  out.format = Cmap_Format::Format_12;
  out.groups = std::move(groups);
  return Parse_Error::None;
}

uint32_t cmap_lookup(const Cmap& c, uint32_t cp) {
  if (c.format == Cmap_Format::Format_4) {
    if (cp > 0xFFFF) return 0;
    size_t n = c.seg_end.size(), i;
    if (c.seg_sorted) {
      i = size_t(std::lower_bound(c.seg_end.begin(), c.seg_end.end(), uint16_t(cp)) - c.seg_end.begin());
    } else {
      for (i = 0; i < n && c.seg_end[i] < cp; i++) {}
    }
    if (i >= n || cp < c.seg_start[i]) return 0;
    // Taken as unsigned so the sum wraps modulo 65536: code 65 with delta -29 becomes 65 + 65507 =
    // 65572, which is glyph 36.
    uint16_t delta = uint16_t(c.seg_delta[i]);
    if (c.seg_offset[i] == 0) return uint16_t(cp + delta);
    uint64_t idx = uint64_t(c.seg_offset[i] - 1) + (cp - c.seg_start[i]);
    if (idx >= c.glyph_id_array.size()) return 0;
    uint16_t g = c.glyph_id_array[idx];
    // A 0 in the array means no glyph, so it must not be shifted by the delta into a real id.
    if (g == 0) return 0;
    return uint16_t(g + delta);
  }
  if (c.format == Cmap_Format::Format_12) {
    if (cp >= 0x80000000u) return 0;
    size_t lo = 0, hi = c.groups.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      const Cmap_Group& g = c.groups[mid];
      if (g.end_char < cp)
        lo = mid + 1;
      else if (cp >= g.start_char)
        return g.start_glyph + (cp - g.start_char);
      else
        hi = mid;
    }
  }
  return 0;
}

}  // namespace vexa::parse
