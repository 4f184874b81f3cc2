// GPOS application: kerning pairs and mark attachment.
#include "vexa/shape/gpos.h"

#include <algorithm>

#include "vexa/shape/plan.h"

namespace vexa::shape {

using parse::fits;
using parse::load_i16;
using parse::load_u16;

// Two bytes per field the format's low eight bits name (counted without a
// library call: the build targets processors without a popcount
// instruction).
unsigned value_record_size(uint16_t f) {
  unsigned n = 0;
  // Each turn clears the lowest set bit, so the loop runs once per field: 0x0005 has two bits set
  // and gives 4 bytes.
  for (unsigned v = f & 0xFFu; v; v &= v - 1) n++;
  return 2u * n;
}

uint64_t read_value_record(Bytes t, uint64_t pos, uint16_t f) {
  uint16_t v[4] = {0, 0, 0, 0};
  for (int bit = 0; bit < 8; bit++) {
    if (!(f & (1u << bit))) continue;
    // Bits 4 to 7 name fields whose content is ignored, yet they still take two bytes each, so pos
    // moves on for them too. With format 0x0014, the x advance is read at pos and the next two
    // bytes are skipped.
    if (bit < 4 && fits(t, pos, 2)) v[bit] = load_u16(t.data() + pos);
    pos += 2;
  }
  return uint64_t(v[0]) | (uint64_t(v[1]) << 16) | (uint64_t(v[2]) << 32) | (uint64_t(v[3]) << 48);
}

// Going through uint16_t drops the higher fields before the sign is restored: a low half of 0xFFCE
// becomes -50.
Glyph_Position unpack_value_record(uint64_t p) {
  return Glyph_Position{int16_t(uint16_t(p)), int16_t(uint16_t(p >> 16)), int16_t(uint16_t(p >> 32)),
                        int16_t(uint16_t(p >> 48))};
}

bool read_anchor(Bytes t, uint64_t off, int16_t& x, int16_t& y) {
  if (!fits(t, off, 6)) {
    // The outputs are set even on failure, so a caller that ignores the result reads zeros.
    x = y = 0;
    return false;
  }
  x = load_i16(t.data() + off + 2);
  y = load_i16(t.data() + off + 4);
  return true;
}

int class_def_lookup(Bytes t, uint32_t off, uint16_t glyph) { return parse::class_or_fail(t, off, glyph); }

namespace {

// Sums are formed as int and cut back to 16 bits, so they wrap instead of saturating: 32767 plus 1
// gives -32768.
void add(Glyph_Position& a, const Glyph_Position& v) {
  a.x_placement = int16_t(uint16_t(a.x_placement + v.x_placement));
  a.y_placement = int16_t(uint16_t(a.y_placement + v.y_placement));
  a.x_advance = int16_t(uint16_t(a.x_advance + v.x_advance));
  a.y_advance = int16_t(uint16_t(a.y_advance + v.y_advance));
}

int16_t clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

// The values of one pair subtable for (first, second); false when the
// subtable gives none.
bool pair_values(Bytes t, const parse::Subtable_View& v, uint16_t first, uint16_t second, Glyph_Position& v1,
                 Glyph_Position& v2) {
  const uint32_t sub = v.offset;
  if (!fits(t, sub, 8)) return false;
  const uint8_t* p = t.data() + sub;
  uint16_t format = v.format, f1 = load_u16(p + 4), f2 = load_u16(p + 6);
  int ci = v.coverage.index(first);
  // The first glyph must be covered in both formats; in format 1 its coverage index also picks the
  // pair set.
  if (ci < 0) return false;
  unsigned s1 = value_record_size(f1), s2 = value_record_size(f2);
  if (format == 1) {
    if (!fits(t, sub, 10)) return false;
    uint16_t sets = load_u16(p + 8);
    if (ci >= sets || !fits(t, uint64_t(sub) + 10 + 2ull * ci, 2)) return false;
    uint64_t set = uint64_t(sub) + load_u16(p + 10 + 2 * ci);
    if (!fits(t, set, 2)) return false;
    uint16_t n = load_u16(t.data() + set);
    // A record is the second glyph's id followed by both value records. With f1 = 0x0004 and f2 =
    // 0 that is 2 + 2 + 0 = 4 bytes.
    uint64_t rec_size = 2 + s1 + s2;
    // The whole set is bounds-checked here, so the search below can read any record's glyph
    // without a further check.
    if (!fits(t, set + 2, rec_size * n)) return false;
    // Records are sorted by second glyph: bisect.
    int lo = 0, hi = int(n) - 1;
    while (lo <= hi) {
      int mid = (lo + hi) >> 1;
      uint64_t rec = set + 2 + rec_size * uint64_t(mid);
      uint16_t g = load_u16(t.data() + rec);
      if (g < second)
        lo = mid + 1;
      else if (g > second)
        hi = mid - 1;
      else {
        // The first record of equal glyphs, as an in-order scan would find.
        while (mid > 0 && load_u16(t.data() + set + 2 + rec_size * uint64_t(mid - 1)) == second) {
          mid--;
          rec = set + 2 + rec_size * uint64_t(mid);
        }
        v1 = unpack_value_record(read_value_record(t, rec + 2, f1));
        v2 = unpack_value_record(read_value_record(t, rec + 2 + s1, f2));
        return true;
      }
    }
    // Unsorted sets: fall back to the in-order scan.
    for (uint16_t i = 0; i < n; i++) {
      // A bisect miss proves nothing when the records are out of order, so a pair that is absent
      // costs a full scan as well.
      uint64_t rec = set + 2 + rec_size * i;
      if (load_u16(t.data() + rec) == second) {
        v1 = unpack_value_record(read_value_record(t, rec + 2, f1));
        v2 = unpack_value_record(read_value_record(t, rec + 2 + s1, f2));
        return true;
      }
    }
    // False sends the caller on to the lookup's next subtable.
    return false;
  }
  if (format == 2) {
    if (!fits(t, sub, 16)) return false;
    // Class 0, for unlisted glyphs, is a normal row or column; a negative class means the
    // definition could not be used.
    int c1 = v.class_defs[0].class_or_fail(first);
    int c2 = v.class_defs[1].class_or_fail(second);
    uint16_t n1 = load_u16(p + 12), n2 = load_u16(p + 14);
    if (c1 < 0 || c2 < 0 || c1 >= n1 || c2 >= n2) return false;
    // The values form a matrix with a row per first class and n2 columns. For c1 = 1, c2 = 2, n2 =
    // 3 and 4-byte cells, the cell is number 5, 20 bytes past the 16-byte header.
    uint64_t rec = uint64_t(sub) + 16 + (uint64_t(c1) * n2 + uint64_t(c2)) * (s1 + s2);
    if (!fits(t, rec, s1 + s2)) return false;
    v1 = unpack_value_record(read_value_record(t, rec, f1));
    v2 = unpack_value_record(read_value_record(t, rec + s1, f2));
    return true;
  }
  return false;
}

// Mark record of mark `m` in the MarkArray: its class and anchor.
bool mark_anchor(Bytes t, uint64_t mark_array, int m, uint16_t class_count, uint16_t& cls, int16_t& x, int16_t& y) {
  if (!fits(t, mark_array, 2)) return false;
  if (m >= load_u16(t.data() + mark_array)) return false;
  // The array is a two-byte count followed by four-byte records, each a class and an anchor
  // offset.
  uint64_t rec = mark_array + 2 + 4ull * uint64_t(m);
  if (!fits(t, rec, 4)) return false;
  cls = load_u16(t.data() + rec);
  // The callers use the class as a column number in rows of class_count offsets, so a larger one
  // would read from another row.
  if (cls >= class_count) return false;
  // The anchor offset counts from the start of the mark array, not from the record.
  return read_anchor(t, mark_array + load_u16(t.data() + rec + 2), x, y);
}

// Mark-to-base (type 4) and mark-to-ligature (type 5) for the mark at i.
bool attach_to_base(Bytes t, const parse::Subtable_View& v, bool ligature, const uint16_t* g, Glyph_Position* adj,
                    size_t i, Layout_Budget& budget, int32_t* attached_to) {
  const uint32_t sub = v.offset;
  if (!fits(t, sub, 12)) return false;
  const uint8_t* p = t.data() + sub;
  const parse::Coverage_View& mark_cov = v.coverage;
  const parse::Coverage_View& base_cov = v.coverage2;
  uint16_t class_count = load_u16(p + 6);
  uint64_t mark_array = uint64_t(sub) + load_u16(p + 8), base_array = uint64_t(sub) + load_u16(p + 10);
  int m = mark_cov.index(g[i]);
  if (m < 0) return false;
  int b = -1;
  size_t j = i;
  // Walks back from the mark to the nearest covered base. Glyphs that this subtable's mark
  // coverage lists are stepped over, so several marks can share a base; any other glyph ends the
  // search with no attachment.
  while (j > 0) {
    if (!budget.spend()) return false;  // long runs of marks
    j--;
    b = base_cov.index(g[j]);
    if (b >= 0) break;
    if (mark_cov.index(g[j]) < 0) return false;
  }
  if (b < 0) return false;
  uint16_t cls;
  int16_t mx, my, bx, by;
  if (!mark_anchor(t, mark_array, m, class_count, cls, mx, my)) return false;
  if (!fits(t, base_array, 2) || b >= load_u16(t.data() + base_array)) return false;
  uint64_t anchor_field;
  uint64_t anchor_base;
  if (!ligature) {
    // Each base has a row of class_count anchor offsets. For b = 2, class_count = 3 and cls = 1
    // the field is number 7, 14 bytes after the array's count.
    anchor_field = base_array + 2 + 2 * (uint64_t(b) * class_count + cls);
    anchor_base = base_array;
  } else {
    uint64_t la_field = base_array + 2 + 2ull * uint64_t(b);
    if (!fits(t, la_field, 2)) return false;
    uint64_t attach = base_array + load_u16(t.data() + la_field);
    if (!fits(t, attach, 2)) return false;
    uint16_t comps = load_u16(t.data() + attach);
    // Also keeps comps - 1 below from going negative.
    if (comps == 0) return false;
    // The mark goes to the ligature's last component, whichever letter it followed in the text.
    anchor_field = attach + 2 + 2 * (uint64_t(comps - 1) * class_count + cls);
    // Ligature anchor offsets count from this ligature's own table, while base anchor offsets
    // count from the base array.
    anchor_base = attach;
  }
  if (!fits(t, anchor_field, 2)) return false;
  uint16_t aoff = load_u16(t.data() + anchor_field);
  // A zero offset means the base has no anchor for this mark class, so another subtable may still
  // attach the mark.
  if (aoff == 0 || !read_anchor(t, anchor_base + aoff, bx, by)) return false;
  // Sums the advance adjustments from the base up to the glyph before the mark; glyph widths are
  // not in adj. With bx = 300, mx = 100 and a kerning of -20 on the base, dx is 300 - 100 + 20 =
  // 220.
  int64_t advance = 0;
  for (size_t k = j; k < i; k++) advance += adj[k].x_advance;
  int16_t dx = clamp16(int64_t(bx) - mx - advance);
  int16_t dy = clamp16(int64_t(by) - my);
  adj[i].x_placement = int16_t(uint16_t(adj[i].x_placement + dx));
  adj[i].y_placement = int16_t(uint16_t(adj[i].y_placement + dy));
  if (attached_to) attached_to[i] = int32_t(j);
  return true;
}

// Attaches the mark to the glyph directly before it, without searching further back. It reads g[i
// - 1], so i must be at least 1, which the caller's loop ensures.
bool attach_to_mark(Bytes t, const parse::Subtable_View& v, const uint16_t* g, Glyph_Position* adj, size_t i,
                    int32_t* attached_to) {
  const uint32_t sub = v.offset;
  if (!fits(t, sub, 12)) return false;
  const uint8_t* p = t.data() + sub;
  uint16_t class_count = load_u16(p + 6);
  int m = v.coverage.index(g[i]);
  if (m < 0) return false;
  int b = v.coverage2.index(g[i - 1]);
  if (b < 0) return false;
  uint64_t mark_array = uint64_t(sub) + load_u16(p + 8), mark2_array = uint64_t(sub) + load_u16(p + 10);
  uint16_t cls;
  int16_t mx, my, bx, by;
  if (!mark_anchor(t, mark_array, m, class_count, cls, mx, my)) return false;
  if (!fits(t, mark2_array, 2) || b >= load_u16(t.data() + mark2_array)) return false;
  uint64_t field = mark2_array + 2 + 2 * (uint64_t(b) * class_count + cls);
  if (!fits(t, field, 2)) return false;
  uint16_t aoff = load_u16(t.data() + field);
  if (aoff == 0 || !read_anchor(t, mark2_array + aoff, bx, by)) return false;
  // One glyph lies between the two origins at most, so a single advance adjustment takes the place
  // of the sum used for bases.
  int16_t dx = clamp16(int64_t(bx) - mx - adj[i - 1].x_advance);
  int16_t dy = clamp16(int64_t(by) - my);
  adj[i].x_placement = int16_t(uint16_t(adj[i].x_placement + dx));
  adj[i].y_placement = int16_t(uint16_t(adj[i].y_placement + dy));
  // Records the neighbouring mark, which may itself be attached to an earlier glyph, so
  // attachments can form chains.
  if (attached_to) attached_to[i] = int32_t(i - 1);
  return true;
}

}  // namespace

void gpos_apply_feature(const parse::Gpos& gpos, const uint16_t* g, size_t count, Glyph_Position* adj, size_t adj_count,
                        Tag script, Tag feature, Layout_Budget& budget, int32_t* attached_to) {
  // Mismatched lengths leave adj untouched, since both arrays are indexed by the same glyph
  // number.
  if (count != adj_count) return;
  Bytes t = gpos.data;
  const std::vector<Planned_Lookup>& plan =
      feature_plan(t, gpos.script_list_off, gpos.feature_list_off, gpos.lookups, Plan_Table::Gpos, script, feature);
  for (const Planned_Lookup& p : plan) {
    const Lookup_Info& li = p.info;
    uint16_t type = li.lookup_type;
    if (type != 2 && type != 4 && type != 5 && type != 6) continue;
    // The scan is charged up front by its size: 100 glyphs and 2 subtables cost 300. The walk back
    // to a base is charged separately, step by step.
    if (!budget.spend(int64_t(count) * int64_t(li.subtables.size() + 1))) return;
    const parse::Subtable_View* views = gpos.lookups.subtable_views(p.index);
    if (type == 2) {
      // Writing i + 1 < count avoids the wrap that count - 1 would give for an empty run.
      for (size_t i = 0; i + 1 < count; i++) {
        if (!p.digest.may_have(g[i])) continue;
        for (size_t s = 0; s < li.subtables.size(); s++) {
          // The digest can rule a subtable out but not in, so the coverage lookup still decides.
          if (!p.subtable_digests.empty() && !p.subtable_digests[s].may_have(g[i])) continue;
          Glyph_Position v1, v2;
          if (pair_values(t, views[s], g[i], g[i + 1], v1, v2)) {
            add(adj[i], v1);
            add(adj[i + 1], v2);
            // The first subtable that yields a record ends the search for this pair, even when its
            // values are all zero. The next pair starts at i + 1, so a glyph can be the second of
            // one pair and the first of the next.
            break;
          }
        }
      }
    } else {
      // A mark needs a glyph before it, so position 0 is skipped.
      for (size_t i = 1; i < count; i++) {
        if (!p.digest.may_have(g[i])) continue;
        for (size_t s = 0; s < li.subtables.size(); s++) {
          if (!p.subtable_digests.empty() && !p.subtable_digests[s].may_have(g[i])) continue;
          bool done = type == 6 ? attach_to_mark(t, views[s], g, adj, i, attached_to)
                                : attach_to_base(t, views[s], type == 5, g, adj, i, budget, attached_to);
          if (done) break;
        }
      }
    }
  }
}

}  // namespace vexa::shape
