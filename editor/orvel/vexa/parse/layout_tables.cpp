// GSUB and GPOS table headers, the lookup list and subtable views built
// when a table loads, coverage and class definition lookups.
#include "vexa/parse/layout_tables.h"

#include <algorithm>

namespace vexa::parse {

namespace {

// Turns the raw bytes of a GSUB or GPOS table into checked views, and resolves a script and
// feature to lookup indices. Loading reads the header, then the lookup list, then the subtables of
// each applied lookup type, whose coverage and class tables become views. The views hold raw
// pointers into the table bytes, so those bytes must outlive them. Offsets are added in 64 bits
// and checked against the table before a read. A damaged subtable or lookup leaves an empty view
// or an unreadable slot and does not fail the load, while a bad header does.
Coverage_View coverage_at(Bytes t, uint32_t sub, uint64_t field) {
  return fits(t, field, 2) ? Coverage_View::make(t, uint64_t(sub) + load_u16(t.data() + field)) : Coverage_View{};
}
// The stored offset counts from the subtable, not from the field. When the field does not fit, the
// view keeps format 0, which class_or_zero reads as 0 and class_or_fail as -1.
Class_Def_View class_def_at(Bytes t, uint32_t sub, uint64_t field) {
  return fits(t, field, 2) ? Class_Def_View::make(t, uint64_t(sub) + load_u16(t.data() + field)) : Class_Def_View{};
}

// The tables each lookup type starts from, at the offsets its application
// reads them (vexa/shape/gsub.cpp, gpos.cpp).
void view_subtable(Bytes t, bool positioning, uint16_t type, uint32_t off, Subtable_View& v) {
  // Set before the bounds check, so even a subtable that lies past the end records where it was
  // meant to be.
  v.offset = off;
  if (!fits(t, off, 2)) return;
  v.format = load_u16(t.data() + off);
  if (!positioning) {
    if (type == 1 || type == 4) {
      v.coverage = coverage_at(t, off, uint64_t(off) + 2);
    } else if ((type == 5 || type == 6) && (v.format == 1 || v.format == 2)) {
      v.coverage = coverage_at(t, off, uint64_t(off) + 2);
      // The single class table of type 5 goes to slot 1, the slot that also holds the input
      // classes of type 6, so input is found at the same index for both.
      if (v.format == 2 && type == 5 && fits(t, off, 8)) v.class_defs[1] = class_def_at(t, off, uint64_t(off) + 4);
      if (v.format == 2 && type == 6 && fits(t, off, 12))
        for (int k = 0; k < 3; k++) v.class_defs[k] = class_def_at(t, off, uint64_t(off) + 4 + 2 * k);
    } else if (type == 5 && v.format == 3) {
      v.coverage = coverage_at(t, off, uint64_t(off) + 6);
    } else if (type == 6 && v.format == 3) {
      // The backtrack array has a variable length and pushes the input count along: with 2
      // backtrack items the count is at off + 8 and the first input coverage offset at off + 10.
      // With no input items the coverage stays empty.
      uint64_t in_count_at = uint64_t(off) + 4 + 2ull * get_u16(t, uint64_t(off) + 2);
      if (get_u16(t, in_count_at) != 0) v.coverage = coverage_at(t, off, in_count_at + 2);
    }
    return;
  }
  if (type == 2) {
    v.coverage = coverage_at(t, off, uint64_t(off) + 2);
    // The 16 bytes are the fixed header of pair format 2. If they do not fit, the coverage is
    // still viewed but both class tables stay at format 0.
    if (v.format == 2 && fits(t, off, 16)) {
      v.class_defs[0] = class_def_at(t, off, uint64_t(off) + 8);
      v.class_defs[1] = class_def_at(t, off, uint64_t(off) + 10);
    }
  } else if ((type == 4 || type == 5 || type == 6) && fits(t, off, 12)) {
    v.coverage = coverage_at(t, off, uint64_t(off) + 2);
    v.coverage2 = coverage_at(t, off, uint64_t(off) + 4);
  }
}

// Context format 3 item coverages, under the same checks the application
// makes before it reads them.
void view_coverage_list(Bytes t, uint16_t type, Subtable_View& v, std::vector<Coverage_View>& lists, size_t max_lists) {
  const uint32_t sub = v.offset;
  // Slots 0, 1 and 2 are backtrack, input and lookahead: at[] is where each offset array starts
  // and n[] its length. Type 5 fills only slot 1, so the other two add nothing below.
  uint64_t at[3] = {0, 0, 0};
  uint16_t n[3] = {0, 0, 0};
  if (type == 5) {
    if (!fits(t, sub, 6)) return;
    n[1] = load_u16(t.data() + sub + 2);
    at[1] = uint64_t(sub) + 6;
    if (n[1] < 1 || !fits(t, at[1], 2ull * n[1])) return;
  } else {
    uint64_t p = uint64_t(sub) + 2;
    for (int k = 0; k < 3; k++) {
      if (!fits(t, p, 2)) return;
      n[k] = load_u16(t.data() + p);
      at[k] = p + 2;
      // After the lookahead array two more bytes must fit, for the count of lookup records. With
      // counts 1, 2 and 1 the arrays start at sub + 4, sub + 8 and sub + 14, and 18 bytes are
      // needed in all.
      if (!fits(t, at[k], 2ull * n[k] + (k == 2 ? 2 : 0))) return;
      p = at[k] + 2ull * n[k];
    }
    if (n[1] < 1) return;
  }
  // Checked before anything is stored, so a subtable gets its whole list or none of it.
  if (lists.size() + n[0] + n[1] + n[2] > max_lists) return;
  v.coverage_list = uint32_t(lists.size());
  for (int k = 0; k < 3; k++) {
    v.list_counts[k] = n[k];
    // A damaged coverage is still pushed, as an empty view, because items are found by position
    // and a gap would shift those after it.
    for (uint16_t i = 0; i < n[k]; i++)
      lists.push_back(Coverage_View::make(t, uint64_t(sub) + load_u16(t.data() + at[k] + 2 * i)));
  }
  v.has_list = true;
}

// Lookup i's header and subtable offsets read once per lookup table, in list
// order, while they fit the table's extent and the fixed bound; then every
// subtable's views, into vectors sized once.
void view_lookups(Bytes t, uint16_t lookup_list_off, bool positioning, Layout_Lookups& out) {
  out = Layout_Lookups{};
  const uint16_t n = lookup_count(t, lookup_list_off);
  // Every index starts as unreadable, so the loops below can skip an entry just by leaving it
  // alone.
  out.slot.assign(n, Layout_Lookups::kNoLookup);
  // The records that fit; the later ones cannot be read.
  const uint64_t recs = uint64_t(lookup_list_off) + 2;
  // The first test keeps the subtraction from wrapping. With a 100-byte table, a list at 90 and n
  // = 10, the records start at 92 and (100 - 92) / 2 = 4 are listed; the other six keep kNoLookup.
  const uint32_t listed = recs > t.size() ? 0 : uint32_t(std::min<uint64_t>(n, (t.size() - recs) / 2));
  // Each index's first index naming the same lookup table: sorting (offset,
  // index) pairs puts the lowest index of each table first.
  std::vector<uint32_t> order(listed);
  // The offset takes the high 16 bits and the index the low 16, so a plain integer sort orders by
  // both. Offsets 40, 20, 40 sort as (20, 1), (40, 0), (40, 2) and give first = 0, 1, 0.
  for (uint32_t i = 0; i < listed; i++) order[i] = uint32_t(load_u16(t.data() + recs + 2 * i)) << 16 | i;
  std::sort(order.begin(), order.end());
  std::vector<uint16_t> first(listed);
  for (uint32_t k = 0; k < listed; k++) {
    const uint16_t i = uint16_t(order[k]);
    first[i] = k > 0 && (order[k] >> 16) == (order[k - 1] >> 16) ? first[uint16_t(order[k - 1])] : i;
  }
  uint64_t bytes = 0;
  size_t subtables = 0;
  bool full = false;
  for (uint32_t i = 0; i < listed; i++) {
    if (first[i] != i) {
      // first[i] is lower than i, so its slot is already settled; if that lookup was unreadable,
      // the alias becomes unreadable too.
      out.slot[i] = out.slot[first[i]];
      continue;
    }
    // Once a bound is reached nothing more is read: a crafted list of
    // overlapping lookups would otherwise cost the square of its size.
    if (full) continue;
    Lookup_Info li;
    // A lookup that fails partway leaves fields in li, but li is dropped here and costs nothing
    // against the bounds.
    if (read_lookup_info(t, lookup_list_off, uint16_t(i), li) != Parse_Error::None) continue;
    // Bytes taken by the lookup header, its subtable offsets and the optional mark filtering set:
    // 3 subtables with bit 0x10 set take 6 + 6 + 2 = 14.
    const uint64_t extent = 6 + 2ull * li.subtables.size() + (li.lookup_flag & 0x10 ? 2 : 0);
    if (bytes + extent > t.size() || subtables + li.subtables.size() > kMaxSubtableViews) {
      full = true;
      continue;
    }
    bytes += extent;
    subtables += li.subtables.size();
    // At most 65535 lookups are stored, so the highest slot is 65534 and cannot be mistaken for
    // kNoLookup.
    out.slot[i] = uint16_t(out.lookups.size());
    out.lookups.push_back(std::move(li));
  }
  // Counting first lets views be reserved in full, so the reference v taken in the loop below is
  // not moved by later growth.
  size_t viewed = 0;
  for (const Lookup_Info& li : out.lookups)
    if (lookup_type_applied(positioning, li.lookup_type)) viewed += li.subtables.size();
  out.first_view.resize(out.lookups.size());
  out.views.reserve(viewed);
  const size_t max_lists = std::min<size_t>(kMaxCoverageListViews, t.size() / 2);
  for (size_t s = 0; s < out.lookups.size(); s++) {
    const Lookup_Info& li = out.lookups[s];
    if (!lookup_type_applied(positioning, li.lookup_type)) {
      out.first_view[s] = Layout_Lookups::kNoViews;
      continue;
    }
    out.first_view[s] = uint32_t(out.views.size());
    for (uint32_t sub : li.subtables) {
      Subtable_View& v = out.views.emplace_back();
      view_subtable(t, positioning, li.lookup_type, sub, v);
      // Runs after view_subtable because it relies on the offset and format set there.
      if (!positioning && (li.lookup_type == 5 || li.lookup_type == 6) && v.format == 3)
        view_coverage_list(t, li.lookup_type, v, out.coverage_lists, max_lists);
    }
  }
}

}  // namespace

// Shared by both tables, which differ here only in which lookup types get views. On any error out
// is left freshly reset, since its fields are filled only after the whole header has been read.
// Unreadable lookups do not make this fail.
template <typename T>
static Parse_Error read_layout_header(Bytes t, T& out, bool positioning) {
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
  view_lookups(t, l, positioning, out.lookups);
  return Parse_Error::None;
}

Parse_Error new_gsub(Bytes table, Gsub& out) { return read_layout_header(table, out, false); }
Parse_Error new_gpos(Bytes table, Gpos& out) { return read_layout_header(table, out, true); }

// view_lookups asks this both when it counts views and when it fills them. A type added here also
// needs a branch in view_subtable, or its views would have no coverage.
bool lookup_type_applied(bool positioning, uint16_t type) {
  return positioning ? type == 2 || type == 4 || type == 5 || type == 6
                     : type == 1 || type == 4 || type == 5 || type == 6;
}

}  // namespace vexa::parse

namespace vexa::parse {

constexpr size_t MAX_FEATURE_LOOKUPS = 65536;

uint16_t lookup_count(Bytes t, uint16_t lookup_list_off) { return get_u16(t, lookup_list_off); }

Parse_Error read_lookup_info(Bytes t, uint16_t lookup_list_off, uint16_t index, Lookup_Info& out) {
  // Clears what an earlier call left, so mark_filtering_set is 0 unless bit 0x10 is set and the
  // field fits.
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
  // Sized only after the offsets are known to fit, so a large stored count cannot force an
  // allocation the table does not back.
  out.subtables.resize(n);
  // Subtable offsets count from the lookup table. Three 16-bit offsets at most are summed, so the
  // result fits 32 bits.
  for (uint16_t i = 0; i < n; i++) out.subtables[i] = uint32_t(lk + load_u16(p + 6 + 2 * i));
  if (out.lookup_flag & 0x10) {
    if (!fits(t, lk + 6 + 2ull * n, 2)) return Parse_Error::Out_Of_Bounds;
    out.mark_filtering_set = load_u16(p + 6 + 2 * n);
  }
  return Parse_Error::None;
}

namespace {

// Bisects 6-byte range records (first glyph, last glyph, value) for `glyph`:
// the record's index, -1 when no range holds it, -2 when the search reaches
// a record at or past `inside` (records there lie past the table's end).
int bisect_ranges(const uint8_t* array, uint16_t count, uint16_t inside, uint16_t glyph) {
  int lo = 0, hi = int(count) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) >> 1;
    // Tested before the record is read, so a count larger than the table can hold does not lead to
    // a read past its end.
    if (mid >= inside) return -2;
    const uint8_t* r = array + 6 * mid;
    if (glyph < load_u16(r))
      hi = mid - 1;
    else if (glyph > load_u16(r + 2))
      lo = mid + 1;
    else
      return mid;
  }
  return -1;
}

}  // namespace

Coverage_View Coverage_View::make(Bytes t, uint64_t off) {
  Coverage_View v;
  if (!fits(t, off, 4)) return v;
  const uint8_t* p = t.data() + off;
  const uint16_t format = load_u16(p), count = load_u16(p + 2);
  // The array must fit as a whole, at 2 bytes per glyph or 6 per range; otherwise the view stays
  // empty. Class_Def_View::make differs and keeps the records that fit.
  if ((format == 1 && fits(t, off + 4, 2ull * count)) || (format == 2 && fits(t, off + 4, 6ull * count))) {
    v.array = p + 4;
    v.count = count;
    v.format = uint8_t(format);
  }
  return v;
}

int Coverage_View::index(uint16_t glyph) const {
  if (format == 1) {
    int lo = 0, hi = int(count) - 1;
    while (lo <= hi) {
      int mid = (lo + hi) >> 1;
      uint16_t g = load_u16(array + 2 * mid);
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
    const int k = bisect_ranges(array, count, count, glyph);
    // The record's third field is the coverage index of its first glyph. For a range 10 to 20 with
    // value 5, glyph 12 gives 5 + (12 - 10) = 7.
    if (k >= 0) return int(load_u16(array + 6 * k + 4)) + (glyph - load_u16(array + 6 * k));
  }
  return -1;
}

int coverage_index(Bytes t, uint32_t off, uint16_t glyph) { return Coverage_View::make(t, off).index(glyph); }

Class_Def_View Class_Def_View::make(Bytes t, uint64_t off) {
  Class_Def_View v;
  if (!fits(t, off, 4)) return v;
  const uint8_t* p = t.data() + off;
  const uint16_t format = load_u16(p);
  const uint64_t room = t.size() - off;
  if (format == 1) {
    // The format 1 header is 6 bytes, two more than were checked above; if they do not fit, format
    // stays 0.
    if (room < 6) return v;
    v.format = 1;
    v.start = load_u16(p + 2);
    v.count = load_u16(p + 4);
    v.array = p + 6;
    // A stored count of 10 with 20 bytes of room gives inside = (20 - 6) / 2 = 7. The stored count
    // is kept as well, so a reader can tell an unlisted glyph from one whose record is cut off.
    v.inside = uint16_t(std::min<uint64_t>(v.count, (room - 6) / 2));
  } else if (format == 2) {
    v.format = 2;
    v.count = load_u16(p + 2);
    v.array = p + 4;
    v.inside = uint16_t(std::min<uint64_t>(v.count, (room - 4) / 6));
    // Ascending, non-overlapping ranges let the positioning reading bisect
    // and still find what an in-order scan finds.
    v.sorted = v.inside == v.count;
    // Each range must start after the previous one ends, and the next loop checks that none is
    // reversed. Both conditions are needed for a bisection to match a scan.
    for (uint16_t i = 1; i < v.inside && v.sorted; i++)
      v.sorted = load_u16(v.array + 6 * i) > load_u16(v.array + 6 * (i - 1) + 2);
    for (uint16_t i = 0; i < v.inside && v.sorted; i++)
      v.sorted = load_u16(v.array + 6 * i) <= load_u16(v.array + 6 * i + 2);
  } else {
    v.format = 3;
  }
  return v;
}

uint16_t Class_Def_View::class_or_zero(uint16_t glyph) const {
  if (format == 1) {
    const uint16_t end = uint16_t(start + count);  // exclusive, 16-bit as stored
    if (glyph < start || glyph >= end) return 0;
    const unsigned i = unsigned(glyph - start);
    return i < inside ? load_u16(array + 2 * i) : 0;
  }
  if (format == 2) {
    const int k = bisect_ranges(array, count, inside, glyph);
    // Both negative results, no range and a record past the end, become class 0.
    return k >= 0 ? load_u16(array + 6 * k + 4) : 0;
  }
  return 0;
}

int Class_Def_View::class_or_fail(uint16_t glyph) const {
  if (format == 1) {
    // The end is computed in 32 bits, so start 65535 with count 1 still includes glyph 65535.
    if (glyph < start || uint32_t(glyph) >= uint32_t(start) + count) return 0;
    const unsigned i = unsigned(glyph - start);
    return i < inside ? int(load_u16(array + 2 * i)) : -1;
  }
  if (format == 2) {
    // One missing range record fails the table for every glyph, even those whose own range is
    // present. Format 1 fails only for glyphs whose value is cut off.
    if (inside < count) return -1;
    if (sorted) {
      const int k = bisect_ranges(array, count, count, glyph);
      return k >= 0 ? load_u16(array + 6 * k + 4) : 0;
    }
    // Ranges that are unsorted or overlap are scanned in stored order, and the first that holds
    // the glyph wins.
    const uint8_t* r = array;
    for (uint16_t i = 0; i < count; i++, r += 6)
      if (glyph >= load_u16(r) && glyph <= load_u16(r + 2)) return load_u16(r + 4);
    return 0;
  }
  return -1;
}

uint16_t class_or_zero(Bytes t, uint32_t off, uint16_t glyph) {
  return Class_Def_View::make(t, off).class_or_zero(glyph);
}
int class_or_fail(Bytes t, uint32_t off, uint16_t glyph) { return Class_Def_View::make(t, off).class_or_fail(glyph); }

// Appends to out without clearing it; find_lang_feature_indices clears it first. The feature count
// is at byte 4, and nothing is appended unless the whole index array fits.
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
  // Checks all the 6-byte script records at once, so the search loop needs no bounds check of its
  // own.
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
  // A default language system takes priority: once it is present the `dflt` record is not looked
  // for, even if the default lists no features.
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
  // The fallback depends on the script having no features, not on the wanted feature being absent.
  // A script that lists other features but not this one ends with no lookups.
  if (features.empty() && script != make_tag('D', 'F', 'L', 'T')) {
    e = find_lang_feature_indices(t, script_list_off, make_tag('D', 'F', 'L', 'T'), features);
    if (e != Parse_Error::None) return e;
  }
  if (features.empty()) return Parse_Error::None;
  if (!fits(t, feature_list_off, 2)) return Parse_Error::None;
  uint16_t fcount = load_u16(t.data() + feature_list_off);
  out.reserve(8);
  // Lookups are gathered in the order the language system lists its features, and an index named
  // twice is kept twice.
  for (uint16_t fi : features) {
    if (fi >= fcount) continue;
    uint64_t rec = uint64_t(feature_list_off) + 2 + 6ull * fi;
    if (!fits(t, rec, 6)) continue;
    if (load_u32(t.data() + rec) != feature) continue;
    uint64_t ft = uint64_t(feature_list_off) + load_u16(t.data() + rec + 4);
    if (!fits(t, ft, 4)) continue;
    uint16_t n = load_u16(t.data() + ft + 2);
    for (uint16_t i = 0; i < n; i++) {
      // A lookup array cut off by the end of the table still contributes the indices before the
      // cut.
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
