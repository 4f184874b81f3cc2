// GSUB application: single, ligature, context and chained context lookups.
#include "vexa/shape/gsub.h"

#include <cstring>

#include "vexa/shape/plan.h"

namespace vexa::shape {

using parse::fits;
using parse::get_u16;
using parse::load_u16;

// Runs a feature's planned lookups in turn over the glyph array, editing it in place. The
// dispatcher tries a lookup's subtables at one position until one applies, and returns how many
// glyphs the caller may step over, 0 meaning no match. Context rules match their whole
// surroundings first and then call the dispatcher again for nested lookups, one nesting level
// deeper. One budget is shared by all levels, so it bounds the total work, and table offsets are
// checked against the data before they are read.
parse::Parse_Error gsub_get_lookup(const parse::Gsub& gsub, uint16_t index, Lookup_Info& out) {
  const Lookup_Info* li = gsub.lookups.get(index);
  if (!li) {
    out = Lookup_Info{};
    return parse::Parse_Error::Out_Of_Bounds;
  }
  out = *li;
  return parse::Parse_Error::None;
}

namespace {

bool apply_single_view(Bytes t, const parse::Subtable_View& v, std::vector<uint16_t>& glyphs, size_t pos) {
  const uint32_t sub = v.offset;
  if (pos >= glyphs.size() || !fits(t, sub, 6)) return false;
  uint16_t format = v.format;
  int ci = v.coverage.index(glyphs[pos]);
  if (ci < 0) return false;
  if (format == 1) {
    // The delta is added modulo 65536, which lets it act as negative: glyph 10 with delta 65531
    // becomes 5.
    glyphs[pos] = uint16_t(glyphs[pos] + load_u16(t.data() + sub + 4));
    return true;
  }
  if (format == 2) {
    uint16_t count = load_u16(t.data() + sub + 4);
    // Format 2 holds one replacement per coverage index, so an index past the list means no
    // substitution.
    if (ci >= count || !fits(t, uint64_t(sub) + 6 + 2ull * ci, 2)) return false;
    glyphs[pos] = load_u16(t.data() + sub + 6 + 2 * ci);
    return true;
  }
  return false;
}

}  // namespace

// Builds a temporary view from the raw subtable, so that the same code serves callers that have no
// view made at load.
bool apply_single(Bytes t, uint32_t sub, std::vector<uint16_t>& glyphs, size_t pos) {
  parse::Subtable_View v;
  v.offset = sub;
  if (!fits(t, sub, 6)) return false;
  v.format = load_u16(t.data() + sub);
  v.coverage = parse::Coverage_View::make(t, uint64_t(sub) + load_u16(t.data() + sub + 2));
  return apply_single_view(t, v, glyphs, pos);
}

uint16_t class_of(Bytes t, uint32_t off, uint16_t glyph) { return parse::class_or_zero(t, off, glyph); }

// Applies a matched rule's records in order, each at an offset into the matched glyphs, and
// returns the match's length after the edits. Later records see the glyphs that earlier ones left.
int apply_seq_lookups(const parse::Gsub& gsub, std::vector<uint16_t>& glyphs, int start, int len, uint32_t recs,
                      uint16_t count, int nesting, Removed_List* removed, Layout_Budget& budget) {
  Bytes t = gsub.data;
  if (nesting < 0 || nesting > GSUB_MAX_NESTING) return len;
  for (uint16_t r = 0; r < count; r++) {
    uint64_t at = uint64_t(recs) + 4ull * r;
    if (!fits(t, at, 4)) break;
    uint16_t seq = load_u16(t.data() + at), lookup = load_u16(t.data() + at + 2);
    // Tested against the current length, so a record can lose its target once an earlier ligature
    // has shortened the match.
    if (seq >= len) continue;
    // The lookup list was read when the table loaded.
    if (!gsub.lookups.get(lookup)) continue;
    size_t before = glyphs.size();
    gsub_dispatch_lookup(gsub, lookup, glyphs, start + seq, nesting + 1, removed, budget);
    if (glyphs.size() < before) {
      // If a match of 3 glyphs has two of them joined, len becomes 2 and the caller steps over
      // exactly what is left.
      len -= int(before - glyphs.size());
      // A nested ligature may also take glyphs beyond the match: with len 2, one that removes 3
      // would give -1. Staying at 1 keeps the result a success and the caller moving forward.
      if (len < 1) len = 1;
    }
  }
  return len;
}

namespace {

// The classes of the glyphs around one position, as the rules of one
// class-based rule set ask for them: every rule of the set reads the same
// glyphs through the same three class definitions, so each is searched
// once. Entries are valid while their stamp is the memo's generation.
struct Class_Memo {
  // The window runs from 16 glyphs before the position to 47 after it.
  static constexpr int kBefore = 16, kSpan = 64;
  uint32_t generation = 0;
  int origin = 0;  // the glyph position of entry 0
  uint32_t stamp[3][kSpan] = {};
  uint16_t value[3][kSpan] = {};
  // Raising the generation outdates all entries at once, without clearing the arrays. It must be
  // called again for a new position or after the glyphs change, because get does not compare the
  // glyph it is given.
  void start(int pos) {
    origin = pos - kBefore;
    if (++generation == 0) {  // wrapped: forget every stamp
      std::memset(stamp, 0, sizeof stamp);
      generation = 1;
    }
  }
  uint16_t get(int which, const parse::Class_Def_View& cd, size_t at, uint16_t glyph) {
    long k = long(at) - origin;
    // Positions outside the window are looked up directly, so long contexts still match, just
    // without the saving.
    if (k < 0 || k >= kSpan) return cd.class_or_zero(glyph);
    if (stamp[which][k] != generation) {
      stamp[which][k] = generation;
      value[which][k] = cd.class_or_zero(glyph);
    }
    return value[which][k];
  }
};

// State of one dispatch at one position. It borrows the glyph array by reference, so nested edits
// are visible through g at once.
struct Ctx {
  const parse::Gsub& gsub;
  Bytes t;
  std::vector<uint16_t>& g;
  int pos;
  int nesting;
  Removed_List* removed;
  Layout_Budget& budget;
  Class_Memo* memo = nullptr;  // set while a class-based rule set runs
};

// Ligature substitution subtable; 1 when applied.
int apply_ligature(Ctx& c, const parse::Subtable_View& v) {
  Bytes t = c.t;
  const uint32_t sub = v.offset;
  if (!fits(t, sub, 6) || v.format != 1) return 0;
  int ci = v.coverage.index(c.g[size_t(c.pos)]);
  if (ci < 0) return 0;
  uint16_t set_count = load_u16(t.data() + sub + 4);
  if (ci >= set_count || !fits(t, uint64_t(sub) + 6 + 2ull * ci, 2)) return 0;
  uint64_t set = uint64_t(sub) + load_u16(t.data() + sub + 6 + 2 * ci);
  if (!fits(t, set, 2)) return 0;
  uint16_t n = load_u16(t.data() + set);
  // All ligatures of the set are compared and the longest match wins, whatever the font's order;
  // among equal lengths the first is kept.
  int best_len = 0;
  uint16_t best_glyph = 0;
  size_t size = c.g.size();
  for (uint16_t i = 0; i < n; i++) {
    if (!c.budget.spend()) return 0;
    if (!fits(t, set + 2 + 2ull * i, 2)) break;
    uint64_t lig = set + load_u16(t.data() + set + 2 + 2 * i);
    if (!fits(t, lig, 4)) continue;
    uint16_t glyph = load_u16(t.data() + lig), comps = load_u16(t.data() + lig + 2);
    // The component count includes the first glyph, which coverage has already matched, so just
    // comps - 1 glyphs are listed and compared.
    if (comps < 1 || size_t(c.pos) + comps > size) continue;
    if (!fits(t, lig + 4, 2ull * (comps - 1))) continue;
    bool match = true;
    for (uint16_t k = 1; k < comps && match; k++)
      match = load_u16(t.data() + lig + 4 + 2 * (k - 1)) == c.g[size_t(c.pos) + k];
    if (match && comps > best_len) {
      best_len = comps;
      best_glyph = glyph;
    }
  }
  if (best_len == 0) return 0;
  c.g[size_t(c.pos)] = best_glyph;
  for (int k = 1; k < best_len; k++) {
    // The tail moves down after each erase, so the next component is again at pos + 1. Three
    // components at position 4 record 5 twice: each entry is an index into the array as it stood
    // at that removal.
    c.g.erase(c.g.begin() + c.pos + 1);
    if (c.removed) c.removed->push_back(c.pos + 1);
  }
  // The ligature counts as one glyph, so scanning goes on right after it.
  return 1;
}

// Input sequence of a rule, compared glyph by glyph or class by class.
enum class Match_Kind { Glyph, Class, Coverage };

// `which` names the class definition for the memo: 0 backtrack, 1 input,
// 2 lookahead.
bool match_item(Ctx& c, Match_Kind kind, uint16_t value, uint32_t base, const parse::Class_Def_View& classdef,
                size_t at, int which) {
  uint16_t g = c.g[at];
  switch (kind) {
    case Match_Kind::Glyph: return g == value;
    case Match_Kind::Class: return (c.memo ? c.memo->get(which, classdef, at, g) : classdef.class_or_zero(g)) == value;
    case Match_Kind::Coverage: return parse::coverage_index(c.t, base + value, g) >= 0;
  }
  return false;
}

// One rule body: input items (from the second), then the lookup records.
// For chained rules the backtrack and lookahead are checked by the caller.
int run_rule(Ctx& c, uint32_t rules_base, uint64_t at, Match_Kind kind, const parse::Class_Def_View& input_classdef,
             bool chained, const parse::Class_Def_View& bt_classdef, const parse::Class_Def_View& la_classdef) {
  Bytes t = c.t;
  size_t size = c.g.size();
  size_t pos = size_t(c.pos);
  uint16_t bt_count = 0;
  uint64_t p = at;
  if (chained) {
    if (!fits(t, p, 2)) return 0;
    bt_count = load_u16(t.data() + p);
    if (!fits(t, p + 2, 2ull * bt_count)) return 0;
    // Checked before pos - 1 - i is formed, which would otherwise wrap below zero.
    if (pos < bt_count) return 0;
    // Backtrack items are stored nearest first: item 0 is compared with the glyph just before pos,
    // item 1 with the one before that.
    for (uint16_t i = 0; i < bt_count; i++)
      if (!match_item(c, kind, load_u16(t.data() + p + 2 + 2 * i), rules_base, bt_classdef, pos - 1 - i, 0)) return 0;
    p += 2 + 2ull * bt_count;
  }
  if (!fits(t, p, 2)) return 0;
  uint16_t in_count = load_u16(t.data() + p);
  // The count includes the first glyph, which was used to choose the rule set; zero would make
  // in_count - 1 negative.
  if (in_count < 1) return 0;
  uint64_t in_items = p + 2;
  uint64_t seq_at;
  uint16_t seq_count;
  if (chained) {
    if (!fits(t, in_items, 2ull * (in_count - 1))) return 0;
    uint64_t la = in_items + 2ull * (in_count - 1);
    if (!fits(t, la, 2)) return 0;
    uint16_t la_count = load_u16(t.data() + la);
    // The extra two bytes cover the record count that follows the lookahead list.
    if (!fits(t, la + 2, 2ull * la_count + 2)) return 0;
    // One test covers input and lookahead together, so the loops below can index the glyphs
    // freely.
    if (pos + in_count + la_count > size) return 0;
    for (uint16_t k = 1; k < in_count; k++)
      if (!match_item(c, kind, load_u16(t.data() + in_items + 2 * (k - 1)), rules_base, input_classdef, pos + k, 1))
        return 0;
    for (uint16_t k = 0; k < la_count; k++)
      if (!match_item(c, kind, load_u16(t.data() + la + 2 + 2 * k), rules_base, la_classdef, pos + in_count + k, 2))
        return 0;
    seq_at = la + 2 + 2ull * la_count;
    seq_count = load_u16(t.data() + seq_at);
    seq_at += 2;
  } else {
    if (!fits(t, p + 2, 2)) return 0;
    // A plain rule stores its record count before the input glyphs, while a chained rule stores it
    // after the lookahead.
    seq_count = load_u16(t.data() + p + 2);
    in_items = p + 4;
    if (!fits(t, in_items, 2ull * (in_count - 1))) return 0;
    if (pos + in_count > size) return 0;
    for (uint16_t k = 1; k < in_count; k++)
      if (!match_item(c, kind, load_u16(t.data() + in_items + 2 * (k - 1)), rules_base, input_classdef, pos + k, 1))
        return 0;
    seq_at = in_items + 2ull * (in_count - 1);
  }
  // Reached once every item has matched, so no glyph changes on a failed rule and the next rule
  // sees the same run.
  return apply_seq_lookups(c.gsub, c.g, c.pos, in_count, uint32_t(seq_at), seq_count, c.nesting, c.removed, c.budget);
}

// Formats 1 and 2 of context and chained context: a rule set chosen by the
// first glyph's coverage index (format 1) or class (format 2).
int apply_rule_sets(Ctx& c, const parse::Subtable_View& v, bool chained) {
  Bytes t = c.t;
  const uint32_t sub = v.offset;
  uint16_t format = v.format;
  uint16_t first = c.g[size_t(c.pos)];
  int ci = v.coverage.index(first);
  // Format 2 needs the coverage test as well, although its rule set is then chosen by class.
  if (ci < 0) return 0;
  Match_Kind kind = format == 1 ? Match_Kind::Glyph : Match_Kind::Class;
  // The class definitions were viewed when the table loaded (chained:
  // backtrack, input, lookahead; plain context: input only).
  const parse::Class_Def_View& bt_cd = v.class_defs[0];
  const parse::Class_Def_View& in_cd = v.class_defs[1];
  const parse::Class_Def_View& la_cd = v.class_defs[2];
  uint64_t sets_at;
  uint16_t set_count;
  uint32_t index;
  if (format == 1) {
    set_count = get_u16(t, uint64_t(sub) + 4);
    sets_at = uint64_t(sub) + 6;
    index = uint32_t(ci);
  } else {
    if (chained) {
      if (!fits(t, sub, 12)) return 0;
      set_count = load_u16(t.data() + sub + 10);
      sets_at = uint64_t(sub) + 12;
    } else {
      if (!fits(t, sub, 8)) return 0;
      set_count = load_u16(t.data() + sub + 6);
      sets_at = uint64_t(sub) + 8;
    }
    // A covered glyph that the input classes do not list uses the rule set of class 0.
    index = in_cd.class_or_zero(first);
  }
  if (index >= set_count || !fits(t, sets_at + 2ull * index, 2)) return 0;
  uint16_t set_off = load_u16(t.data() + sets_at + 2 * index);
  if (set_off == 0) return 0;
  uint64_t set = uint64_t(sub) + set_off;
  if (!fits(t, set, 2)) return 0;
  uint16_t rules = load_u16(t.data() + set);
  // A nested lookup the rule runs changes the glyphs: the memo serves the
  // matching only, and is put back before a rule's lookups apply.
  thread_local Class_Memo memo;
  // Glyph rules do not ask for classes, and a single rule has no later rule to share them with.
  if (kind == Match_Kind::Class && rules > 1) {
    memo.start(c.pos);
    c.memo = &memo;
  }
  for (uint16_t r = 0; r < rules; r++) {
    if (!c.budget.spend()) break;
    if (!fits(t, set + 2 + 2ull * r, 2)) break;
    uint64_t rule = set + load_u16(t.data() + set + 2 + 2 * r);
    // A rule that matched returns at least 1, as run_rule needs one input glyph and
    // apply_seq_lookups keeps len at 1 or more. The loop therefore ends before cached classes
    // could be read against edited glyphs, even when a nested rule set has restarted the same
    // thread-local memo.
    int n = run_rule(c, sub, rule, kind, in_cd, chained, bt_cd, la_cd);
    if (n > 0) {
      c.memo = nullptr;
      return n;
    }
  }
  c.memo = nullptr;
  return 0;
}

// Format 3: one coverage table per item.
int apply_coverage_rule(Ctx& c, const parse::Subtable_View& v, bool chained) {
  Bytes t = c.t;
  const uint32_t sub = v.offset;
  if (!c.budget.spend()) return 0;
  // Item k of list `which` (0 backtrack, 1 input, 2 lookahead): the view
  // made at load, or the table read now when the subtable has none.
  const parse::Coverage_View* list = v.has_list ? c.gsub.lookups.coverage_lists.data() + v.coverage_list : nullptr;
  auto covered = [&](int which, uint64_t offsets_at, uint16_t k, uint16_t glyph) {
    if (list) {
      // The three lists lie end to end. With 2 backtrack and 3 input items, lookahead item 1 is
      // view 2 + 3 + 1 = 6.
      const uint32_t skip = which == 0 ? 0 : which == 1 ? v.list_counts[0] : v.list_counts[0] + v.list_counts[1];
      return list[skip + k].index(glyph) >= 0;
    }
    return parse::coverage_index(t, sub + load_u16(t.data() + offsets_at + 2 * k), glyph) >= 0;
  };
  if (!chained) {
    if (!fits(t, sub, 6)) return 0;
    uint16_t n = load_u16(t.data() + sub + 2), seq_count = load_u16(t.data() + sub + 4);
    if (n < 1 || !fits(t, uint64_t(sub) + 6, 2ull * n)) return 0;
    if (size_t(c.pos) + n > c.g.size()) return 0;
    for (uint16_t k = 0; k < n; k++)
      if (!covered(1, uint64_t(sub) + 6, k, c.g[size_t(c.pos) + k])) return 0;
    // The lookup records start right after the n coverage offsets.
    return apply_seq_lookups(c.gsub, c.g, c.pos, n, uint32_t(sub + 6 + 2 * n), seq_count, c.nesting, c.removed,
                             c.budget);
  }
  // A chained subtable has three lists, each led by its count, so every list's place is known only
  // after the one before it. p walks over them and ends at the record count.
  uint64_t p = uint64_t(sub) + 2;
  if (!fits(t, p, 2)) return 0;
  uint16_t bt = load_u16(t.data() + p);
  if (!fits(t, p + 2, 2ull * bt)) return 0;
  size_t pos = size_t(c.pos);
  if (pos < bt) return 0;
  uint64_t bt_at = p + 2;
  p += 2 + 2ull * bt;
  if (!fits(t, p, 2)) return 0;
  uint16_t in = load_u16(t.data() + p);
  if (in < 1 || !fits(t, p + 2, 2ull * in)) return 0;
  uint64_t in_at = p + 2;
  p += 2 + 2ull * in;
  if (!fits(t, p, 2)) return 0;
  uint16_t la = load_u16(t.data() + p);
  // Includes the record count read just below, which has no check of its own.
  if (!fits(t, p + 2, 2ull * la + 2)) return 0;
  uint64_t la_at = p + 2;
  p += 2 + 2ull * la;
  uint16_t seq_count = load_u16(t.data() + p);
  if (pos + in + la > c.g.size()) return 0;
  for (uint16_t k = 0; k < in; k++)
    if (!covered(1, in_at, k, c.g[pos + k])) return 0;
  // Item 0 is the glyph nearest to the input, as in the other chained formats.
  for (uint16_t i = 0; i < bt; i++)
    if (!covered(0, bt_at, i, c.g[pos - 1 - i])) return 0;
  for (uint16_t k = 0; k < la; k++)
    if (!covered(2, la_at, k, c.g[pos + in + k])) return 0;
  return apply_seq_lookups(c.gsub, c.g, c.pos, in, uint32_t(p + 2), seq_count, c.nesting, c.removed, c.budget);
}

}  // namespace

int gsub_dispatch_lookup(const parse::Gsub& gsub, uint16_t lookup_index, std::vector<uint16_t>& glyphs, int pos,
                         int nesting, Removed_List* removed, Layout_Budget& budget,
                         const Glyph_Digest* subtable_digests) {
  // Nested calls arrive one level deeper, so this limit also ends lookups that call themselves.
  if (nesting > GSUB_MAX_NESTING || pos < 0 || size_t(pos) >= glyphs.size()) return 0;
  const Lookup_Info* lookup = gsub.lookups.get(lookup_index);
  if (!lookup) return 0;
  if (!budget.spend()) return 0;
  // The memo starts out null, so a nested lookup cannot read classes cached for the rule that
  // called it.
  Ctx c{gsub, gsub.data, glyphs, pos, nesting, removed, budget};
  Bytes t = gsub.data;
  const parse::Subtable_View* views = gsub.lookups.subtable_views(lookup_index);
  if (!views) return 0;  // multiple, alternate, extension, reverse chained
  const uint16_t first = glyphs[size_t(pos)];
  for (size_t s = 0; s < lookup->subtables.size(); s++) {
    // Nested calls pass no digests and go straight to the coverage tests.
    if (subtable_digests && !subtable_digests[s].may_have(first)) continue;
    const parse::Subtable_View& v = views[s];
    const uint32_t sub = v.offset;
    if (!fits(t, sub, 2)) continue;
    uint16_t format = v.format;
    int n = 0;
    switch (lookup->lookup_type) {
      case 1: n = apply_single_view(t, v, glyphs, size_t(pos)) ? 1 : 0; break;
      case 4: n = apply_ligature(c, v); break;
      case 5:
      case 6: {
        bool chained = lookup->lookup_type == 6;
        if (format == 1 || format == 2) {
          if (!fits(t, sub, 6)) break;
          n = apply_rule_sets(c, v, chained);
        } else if (format == 3) {
          n = apply_coverage_rule(c, v, chained);
        }
        break;
      }
      default: return 0;  // multiple, alternate, extension, reverse chained
    }
    // The first subtable that applies ends the lookup at this position; later ones do not see its
    // output here.
    if (n > 0) return n;
    if (budget.left < 0) return 0;
  }
  return 0;
}

void gsub_apply_feature(const parse::Gsub& gsub, std::vector<uint16_t>& glyphs, Tag script, Tag feature,
                        Removed_List* removed, Layout_Budget& budget) {
  const std::vector<Planned_Lookup>& plan = feature_plan(gsub.data, gsub.script_list_off, gsub.feature_list_off,
                                                         gsub.lookups, Plan_Table::Gsub, script, feature);
  for (const Planned_Lookup& lookup : plan) {
    // The digest scan itself is work too: a crafted feature can list
    // tens of thousands of lookups.
    if (!budget.spend(int64_t(glyphs.size() / 32) + 1)) return;
    // Each lookup crosses the whole run before the next begins, so later lookups work on the
    // earlier ones' results.
    size_t pos = 0;
    // The size is read afresh on each turn because ligatures shorten the array during the scan.
    while (pos < glyphs.size()) {
      if (budget.left < 0) return;
      // Glyphs outside every first coverage cannot start a match.
      if (!lookup.digest.may_have(glyphs[pos])) {
        pos++;
        continue;
      }
      int n = gsub_dispatch_lookup(gsub, lookup.index, glyphs, int(pos), 0, removed, budget,
                                   lookup.subtable_digests.empty() ? nullptr : lookup.subtable_digests.data());
      // Stepping over the whole match keeps this lookup from matching its own output: n = 3 at
      // position 5 resumes at 8. Without a match the scan moves on by one.
      pos += n > 0 ? size_t(n) : 1;
    }
  }
}

}  // namespace vexa::shape
