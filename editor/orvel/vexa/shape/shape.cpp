// Shaping driver: code points to positioned glyphs for one run.
#include "vexa/shape/shape.h"

#include <algorithm>
#include <cmath>

#include "vexa/bidi/bidi_levels.h"
#include "vexa/font.h"
#include "vexa/shape/arabic.h"
#include "vexa/shape/gpos.h"
#include "vexa/unicode/indic_category.h"
#include "vexa/unicode/utf8.h"

namespace vexa::shape {

using parse::make_tag;

// Code points that shape_text flags as invisible. They still get a glyph and take part in
// substitution, and lose their width and outline only when the output is built.
bool is_default_ignorable(uint32_t c) {
  return c == 0xAD || c == 0x34F || c == 0x61C || (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5) ||
         (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
         (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// Common, inherited and unknown scripts shape as Latin. In other tags each byte from A to Z is
// lowercased and the rest is kept, so 'Arab' gives 'arab' and an already lowercase tag comes back
// unchanged.
Tag shaping_script_tag(uint32_t s) {
  if (s == make_tag('C', 'o', 'm', 'n') || s == make_tag('Z', 'i', 'n', 'h') || s == make_tag('Z', 'z', 'z', 'z'))
    return make_tag('l', 'a', 't', 'n');
  uint32_t out = 0;
  for (int i = 3; i >= 0; i--) {
    uint32_t c = (s >> (8 * i)) & 0xFF;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    out |= c << (8 * i);
  }
  return out;
}

// Replays the deletions on the two side arrays. Each index was taken when its glyph went, after
// the earlier deletions, so the list must be replayed in order: {1, 1} on clusters {0, 1, 2, 3}
// erases 1, then 2, and leaves {0, 3}.
void align_after_edits(std::vector<uint32_t>& clusters, std::vector<uint8_t>& ignorable, const Removed_List& removed,
                       size_t glyph_count) {
  for (int p : removed) {
    if (p >= 0 && size_t(p) < clusters.size()) clusters.erase(clusters.begin() + p);
    if (p >= 0 && size_t(p) < ignorable.size()) ignorable.erase(ignorable.begin() + p);
  }
  uint32_t last = clusters.empty() ? 0 : clusters.back();
  // Both arrays leave with exactly glyph_count entries. Extra glyphs take the cluster of the last
  // entry (0 if there is none) and count as visible; surplus entries are cut off.
  clusters.resize(glyph_count, last);
  ignorable.resize(glyph_count, 0);
}

namespace {

// Parallel arrays with one entry per glyph, so a change to the order or length of one has to reach
// the others.
struct Run {
  std::vector<uint16_t> glyphs;
  // Byte offset in the text of the character behind the glyph. After indic_reorder these are no
  // longer sure to ascend.
  std::vector<uint32_t> clusters;
  std::vector<uint8_t> ignorable;
  std::vector<int32_t> cps;  // only meaningful until the first glyph-count change
};

void apply_feature(const parse::Gsub& gsub, Run& r, Tag script, Tag feature, Layout_Budget& budget) {
  thread_local Removed_List removed;
  removed.clear();
  size_t before = r.glyphs.size();
  gsub_apply_feature(gsub, r.glyphs, script, feature, &removed, budget);
  // The list is tested as well as the size, because deletions offset by insertions would leave the
  // count equal while the entries no longer line up.
  if (r.glyphs.size() != before || !removed.empty()) {
    align_after_edits(r.clusters, r.ignorable, removed, r.glyphs.size());
    // Index i of cps no longer names the character behind glyph i, so the array is emptied rather
    // than left misleading; move_item skips an array that is too short.
    r.cps.clear();
  }
}

// --- Indic ---------------------------------------------------------------

bool consonant_like(Indic_Syllabic_Category c) {
  return c == ISC_Consonant_Placeholder || c == ISC_Consonant || c == ISC_Consonant_Dead ||
         c == ISC_Consonant_With_Stacker || c == ISC_Consonant_Preceding_Repha || c == ISC_Consonant_Succeeding_Repha ||
         c == ISC_Consonant_Head_Letter;
}
bool base_candidate(Indic_Syllabic_Category c) {
  return consonant_like(c) || c == ISC_Consonant_Subjoined || c == ISC_Consonant_Medial || c == ISC_Consonant_Final;
}
// Signs that tie the next consonant to the current syllable: indic_reorder does not split right
// after one.
bool is_killer(Indic_Syllabic_Category c) {
  return c == ISC_Virama || c == ISC_Pure_Killer || c == ISC_Invisible_Stacker;
}
bool is_left_position(Indic_Positional_Category p) {
  return p == IPC_Left || p == IPC_Visual_Order_Left || p == IPC_Left_And_Right || p == IPC_Top_And_Left ||
         p == IPC_Top_And_Left_And_Right || p == IPC_Bottom_And_Left || p == IPC_Top_And_Bottom_And_Left;
}
// The letter ra in several Indic blocks. A match alone is not enough: indic_reorder also wants a
// virama after it and a script accepted by is_reph_script.
bool is_reph_ra(int32_t c) {
  switch (c) {
    case 0x0930:
    case 0x09B0:
    case 0x09F0:
    case 0x0A30:
    case 0x0AB0:
    case 0x0B30:
    case 0x0BB0:
    case 0x0C30:
    case 0x0CB0:
    case 0x0D30: return true;
    default: return false;
  }
}

// Moves element `from` to `to` (to < from or to > from) in every array.
void move_item(Run& r, size_t from, size_t to) {
  // A rotation by one keeps the order of everything in between: moving 3 to 1 turns {a, b, c, d}
  // into {a, d, b, c}. An array that does not reach both indices is left as it is.
  auto mv = [&](auto& v) {
    if (from >= v.size() || to >= v.size()) return;
    if (to < from)
      std::rotate(v.begin() + long(to), v.begin() + long(from), v.begin() + long(from) + 1);
    else
      std::rotate(v.begin() + long(from), v.begin() + long(from) + 1, v.begin() + long(to) + 1);
  };
  mv(r.glyphs);
  mv(r.clusters);
  mv(r.ignorable);  // the flags travel with their glyphs
  mv(r.cps);
}

// Works on characters but moves glyphs, so it must run while cps and glyphs still match one to
// one, before any feature is applied.
void indic_reorder(Run& r, bool reph_script) {
  size_t n = r.cps.size();
  // Categories by position. move_item does not know this array, so every move below repeats itself
  // on cat with a rotation.
  thread_local std::vector<Indic_Syllabic_Category> cat;
  cat.resize(n);
  for (size_t i = 0; i < n; i++) cat[i] = isc_of(r.cps[i]);
  size_t start = 0;
  while (start < n) {
    // Syllable end.
    size_t i = start;
    bool seen = false;
    while (i < n) {
      Indic_Syllabic_Category c = cat[i];
      bool starter = consonant_like(c) || c == ISC_Vowel_Independent;
      // A consonant or independent vowel opens a new syllable unless a killer stands right before
      // it: ka, ssa splits in two, while ka, virama, ssa stays whole.
      if (seen && i > start) {
        bool after_killer = is_killer(cat[i - 1]);
        if (starter && !after_killer) break;
        if (c == ISC_Other) break;
      }
      if (starter || c == ISC_Vowel) seen = true;
      i++;
    }
    // Both breaks need i > start, so a syllable holds at least one character and the outer loop
    // always moves on.
    size_t end = i > start ? i : start + 1;
    // Reph and base.
    bool reph = reph_script && end - start >= 2 && is_reph_ra(r.cps[start]) && cat[start + 1] == ISC_Virama;
    // The ra and virama of a reph cannot be the base, so the search starts behind them.
    size_t search = reph ? start + 2 : start;
    long base = -1;
    // Backwards, so the last candidate without a virama after it wins: in ka, virama, ssa the base
    // is ssa. In ka, virama nothing qualifies, and the forward search below picks ka.
    for (size_t j = end; j-- > search;) {
      if (base_candidate(cat[j]) && (j + 1 == end || cat[j + 1] != ISC_Virama)) {
        base = long(j);
        break;
      }
    }
    if (base < 0)
      for (size_t j = search; j < end; j++)
        if (consonant_like(cat[j]) || cat[j] == ISC_Vowel_Independent) {
          base = long(j);
          break;
        }
    // A reph with nothing to sit on leaves base at -1, which turns off both moves below; other
    // syllables fall back to their first character.
    if (base < 0) base = reph ? -1 : long(start);
    // Reph after the base.
    if (reph && reph_script && base > long(start) + 1 && size_t(base) < r.glyphs.size()) {
      // The first move takes the ra behind the base and brings the virama to the start, so the
      // same call again moves the virama. Ra, virama, ka becomes virama, ka, ra and then ka, ra,
      // virama, with the pair still adjacent and in order.
      move_item(r, start, size_t(base));
      move_item(r, start, size_t(base));
      // The same two moves on cat, as one rotation by two. The base has slid two places towards
      // the start, hence the subtraction after it.
      std::rotate(cat.begin() + long(start), cat.begin() + long(start) + 2, cat.begin() + base + 1);
      base -= 2;
    }
    // Pre-base matras to the front of the syllable.
    if (base >= 0) {
      size_t ins = start;
      // Moving k to ins shifts only entries before k, so the scan can go on at k + 1. As ins
      // advances with each move, several left matras keep their order: ka, virama, ssa, i becomes
      // i, ka, virama, ssa.
      for (size_t k = start + 1; k < end; k++) {
        if (!is_left_position(ipc_of(r.cps[k]))) continue;
        move_item(r, k, ins);
        std::rotate(cat.begin() + long(ins), cat.begin() + long(k), cat.begin() + long(k) + 1);
        if (long(ins) <= base) base++;
        ins++;
      }
    }
    start = end;
  }
}

// Returns a tag without a newer form unchanged; is_indic_script and indic_features both compare
// the result with the input to detect that.
Tag indic_new_tag(Tag s) {
  struct P {
    Tag a, b;
  };
  static const P map[] = {
      {make_tag('b', 'e', 'n', 'g'), make_tag('b', 'n', 'g', '2')},
      {make_tag('d', 'e', 'v', 'a'), make_tag('d', 'e', 'v', '2')},
      {make_tag('g', 'u', 'j', 'r'), make_tag('g', 'j', 'r', '2')},
      {make_tag('g', 'u', 'r', 'u'), make_tag('g', 'u', 'r', '2')},
      {make_tag('k', 'n', 'd', 'a'), make_tag('k', 'n', 'd', '2')},
      {make_tag('m', 'l', 'y', 'm'), make_tag('m', 'l', 'm', '2')},
      {make_tag('m', 'y', 'm', 'r'), make_tag('m', 'y', 'm', '2')},
      {make_tag('o', 'r', 'y', 'a'), make_tag('o', 'r', 'y', '2')},
      {make_tag('t', 'a', 'm', 'l'), make_tag('t', 'm', 'l', '2')},
      {make_tag('t', 'e', 'l', 'u'), make_tag('t', 'e', 'l', '2')},
  };
  for (const P& p : map)
    if (p.a == s) return p.b;
  return s;
}

bool is_rtl_script(Tag s) {
  return s == make_tag('a', 'r', 'a', 'b') || s == make_tag('h', 'e', 'b', 'r') || s == make_tag('s', 'y', 'r', 'c') ||
         s == make_tag('t', 'h', 'a', 'a') || s == make_tag('n', 'k', 'o', ' ');
}

// Khmer is named separately because it has no entry in the map.
bool is_indic_script(Tag s) { return s == make_tag('k', 'h', 'm', 'r') || indic_new_tag(s) != s; }

// Narrower than is_indic_script: the remaining Indic scripts are reordered too, but their ra stays
// in place.
bool is_reph_script(Tag s) {
  return s == make_tag('b', 'e', 'n', 'g') || s == make_tag('d', 'e', 'v', 'a') || s == make_tag('g', 'u', 'j', 'r') ||
         s == make_tag('k', 'n', 'd', 'a') || s == make_tag('o', 'r', 'y', 'a');
}

// The font's features for the script under its new tag (dev2, bng2, ...)
// when its GSUB lists that tag, else under the old one: a font carries one
// set of Indic lookups per tag, and applying both would run them twice.
void indic_features(const parse::Gsub& gsub, Run& r, Tag script, Layout_Budget& budget) {
  // Applied in array order, each feature working on the glyphs left by the one before, so the
  // order affects the result.
  static const char* const FEATURES[] = {"locl", "nukt", "akhn", "rphf", "rkrf", "pref", "blwf", "abvf", "half",
                                         "pstf", "vatu", "cjct", "init", "pres", "abvs", "blws", "psts", "haln"};
  Tag fresh = indic_new_tag(script);
  Tag use = script;
  if (fresh != script) {
    thread_local std::vector<uint16_t> listed;
    if (parse::find_lang_feature_indices(gsub.data, gsub.script_list_off, fresh, listed) == parse::Parse_Error::None &&
        !listed.empty())
      use = fresh;
  }
  for (const char* f : FEATURES) apply_feature(gsub, r, use, make_tag(f[0], f[1], f[2], f[3]), budget);
}

// --- HVAR ----------------------------------------------------------------

float hvar_delta(const Font& font, uint16_t glyph) {
  using parse::fits;
  using parse::load_u16;
  using parse::load_u32;
  const parse::Hvar& h = font._hvar;
  parse::Bytes t = h.data;
  const std::vector<float>& coords = font._axis_values;
  // Without a mapping the glyph id itself selects the row, in the first data block.
  uint32_t outer = 0, inner = glyph;
  if (h.advance_mapping_off) {
    uint64_t m = h.advance_mapping_off;
    if (!fits(t, m, 4) || t[m] != 0) return 0;
    uint8_t fmt = t[m + 1];
    uint16_t count = load_u16(t.data() + m + 2);
    if (count == 0) return 0;
    // One byte packs both widths: 0x17 means 2-byte entries with 8 inner bits, so the entry 0x0103
    // gives outer 1, inner 3.
    unsigned size = ((fmt >> 4) & 3) + 1, inner_bits = (fmt & 0xF) + 1;
    // Glyphs beyond the map share its last entry.
    uint32_t idx = glyph < count ? glyph : count - 1u;
    uint64_t at = m + 4 + uint64_t(idx) * size;
    if (!fits(t, at, size)) return 0;
    uint32_t v = 0;
    for (unsigned k = 0; k < size; k++) v = (v << 8) | t[at + k];
    outer = v >> inner_bits;
    inner = v & ((1u << inner_bits) - 1);
  }
  uint64_t s = h.ivs_off;
  if (!fits(t, s, 8) || load_u16(t.data() + s) != 1) return 0;
  uint64_t regions = s + load_u32(t.data() + s + 2);
  uint16_t ivd_count = load_u16(t.data() + s + 6);
  if (outer >= ivd_count || !fits(t, s + 8 + 4ull * outer, 4)) return 0;
  if (!fits(t, regions, 4)) return 0;
  uint16_t axis_count = load_u16(t.data() + regions), region_count = load_u16(t.data() + regions + 2);
  // Regions are read with one coordinate per axis, so a mismatch gives no delta instead of reading
  // past coords.
  if (axis_count != coords.size()) return 0;
  uint64_t ivd = s + load_u32(t.data() + s + 8 + 4 * outer);
  if (!fits(t, ivd, 6)) return 0;
  uint16_t items = load_u16(t.data() + ivd), word = load_u16(t.data() + ivd + 2), nreg = load_u16(t.data() + ivd + 4);
  if (word & 0x8000) return 0;  // 32-bit delta rows
  // Refusing word > nreg also keeps nreg - word below from going negative.
  if (inner >= items || word > nreg || !fits(t, ivd + 6, 2ull * nreg)) return 0;
  // A row holds its 16-bit deltas first, then 8-bit ones: 3 regions with word 1 take 2 + 2 = 4
  // bytes.
  uint64_t row_size = 2ull * word + (nreg - word);
  uint64_t row = ivd + 6 + 2ull * nreg + row_size * inner;
  if (!fits(t, row, row_size)) return 0;
  int64_t total = 0;
  for (uint16_t k = 0; k < nreg; k++) {
    uint16_t ri = load_u16(t.data() + ivd + 6 + 2 * k);
    // Tests the end of the region's record, at 6 bytes per axis. A bad region is skipped and the
    // others still count.
    if (ri >= region_count || !fits(t, regions + 4 + 6ull * axis_count * (ri + 1ull), 0)) continue;
    // The product over the axes of a ramp that is 1 at the peak and 0 at or beyond either end.
    // With start 0, peak 1 and coordinate 0.5 the factor is 0.5, so a delta of 40 adds 20.
    float scalar = 1;
    for (uint16_t a = 0; a < axis_count && scalar != 0; a++) {
      const uint8_t* rp = t.data() + regions + 4 + 6ull * (uint64_t(ri) * axis_count + a);
      float st = parse::load_i16(rp) / 16384.f, pk = parse::load_i16(rp + 2) / 16384.f,
            en = parse::load_i16(rp + 4) / 16384.f;
      float c = coords[a];
      // Taking c == pk out first also protects the divisions: the branches that divide are reached
      // only with st < c < pk or pk < c < en.
      if (pk == 0 || c == pk) continue;
      if (c <= st || c >= en)
        scalar = 0;
      else if (c < pk)
        scalar *= (c - st) / (pk - st);
      else
        scalar *= (en - c) / (en - pk);
    }
    int32_t d = k < word ? parse::load_i16(t.data() + row + 2 * k) : int8_t(t[row + 2ull * word + (k - word)]);
    // Each region's share is cut towards zero before it is added: two shares of 2.5 make 4, not 5.
    total += int64_t(std::trunc(scalar * float(d)));
  }
  return float(total);
}

}  // namespace

// Decodes and maps the text, substitutes, positions, then scales to `size`. Returns the sum of the
// x advances written to `out`, whose glyphs stay in buffer order even for right-to-left scripts.
float shape_text(const Font& font, std::string_view text, Tag script, uint8_t features_off, float size,
                 std::vector<Shaped_Glyph>& out) {
  out.clear();
  // Kept per thread to reuse its memory, so it still holds the previous run until cleared.
  thread_local Run r;
  r.glyphs.clear();
  r.clusters.clear();
  r.ignorable.clear();
  r.cps.clear();
  r.cps.reserve(text.size());
  r.glyphs.reserve(text.size());
  r.clusters.reserve(text.size());
  r.ignorable.reserve(text.size());
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const Utf8_Decoded d = utf8_decode(p + i, text.size() - i);
    const int32_t cp = d.cp;
    r.cps.push_back(cp);
    r.glyphs.push_back(uint16_t(parse::cmap_lookup(font._cmap, uint32_t(cp))));
    r.clusters.push_back(uint32_t(i));
    r.ignorable.push_back(is_default_ignorable(uint32_t(cp)) ? 1 : 0);
    i += size_t(d.width);
  }
  // One allowance for substitution and positioning together, so what GSUB spends is gone for GPOS.
  // Up to 256 glyphs get the floor of 1048576; 300 get 1228800.
  Layout_Budget budget = layout_budget_for(r.glyphs.size());
  if (font._has_gsub) {
    const parse::Gsub& gsub = font._gsub;
    // Reads cps beside the glyphs, so it has to come before the first apply_feature, which may
    // empty cps.
    if (script == make_tag('a', 'r', 'a', 'b')) arabic_apply_forms(gsub, r.cps.data(), r.glyphs, budget);
    if (is_indic_script(script)) {
      indic_reorder(r, is_reph_script(script));
      indic_features(gsub, r, script, budget);
    }
    // The loop below refers to entries 3, 4 and 5 by index, so a change of order here must be
    // carried over there. The first three cannot be switched off by the caller.
    static const Tag GENERAL[] = {make_tag('c', 'c', 'm', 'p'), make_tag('l', 'o', 'c', 'l'),
                                  make_tag('r', 'l', 'i', 'g'), make_tag('l', 'i', 'g', 'a'),
                                  make_tag('c', 'l', 'i', 'g'), make_tag('c', 'a', 'l', 't')};
    for (Tag f : GENERAL) {
      if (f == GENERAL[3] && (features_off & feature_bit(Feature::Ligatures))) continue;
      if (f == GENERAL[4] && (features_off & feature_bit(Feature::Contextual_Ligatures))) continue;
      if (f == GENERAL[5] && (features_off & feature_bit(Feature::Contextual_Alternates))) continue;
      apply_feature(gsub, r, script, f, budget);
    }
  }
  // Taken after substitution; every array from here on is sized by it.
  size_t n = r.glyphs.size();
  thread_local std::vector<Glyph_Position> pos;
  thread_local std::vector<int32_t> attached;
  pos.assign(n, Glyph_Position{});
  // Index of the glyph each mark is attached to, -1 for none.
  attached.assign(n, -1);
  if (font._has_gpos) {
    for (const char* f : {"kern", "mark", "mkmk"})
      gpos_apply_feature(font._gpos, r.glyphs.data(), n, pos.data(), n, script, make_tag(f[0], f[1], f[2], f[3]),
                         budget, attached.data());
  }
  // With all axis values at 0 the stored advances apply as they are and the delta lookup is
  // skipped.
  bool vary = false;
  if (font._has_hvar)
    for (float c : font._axis_values) vary |= c != 0;
  // Full advances in font units, then mark offsets made relative to the
  // mark's own pen position: the attachment placed the mark against its
  // base's origin, but the pen has moved on by the advances in between
  // (forward for left-to-right runs; right-to-left runs are drawn
  // reversed, so the pen reaches the mark before the glyphs after it).
  thread_local std::vector<float> advance;
  advance.resize(n);
  for (size_t i = 0; i < n; i++) {
    float adv = float(parse::hmtx_advance(font._hmtx, r.glyphs[i])) + float(pos[i].x_advance);
    if (vary) adv += hvar_delta(font, r.glyphs[i]);
    // Zeroed last, so that kerning and variation deltas cannot give an invisible glyph width.
    if (i < r.ignorable.size() && r.ignorable[i]) adv = 0;
    advance[i] = adv;
  }
  thread_local std::vector<float> mark_dx;
  mark_dx.assign(n, 0.f);
  bool rtl = is_rtl_script(script);
  for (size_t i = 0; i < n; i++) {
    int32_t j = attached[i];
    // Only attachment to an earlier glyph is handled, which the sums from j up to i rely on.
    if (j < 0 || size_t(j) >= i) continue;
    float d = 0;
    if (!rtl) {
      // With a base advance of 600 and no GPOS adjustment, a mark right after it gets -600. The
      // GPOS part of each advance is left out of the sum.
      for (size_t k = size_t(j); k < i; k++) d -= advance[k] - float(pos[k].x_advance);
    } else {
      for (size_t k = size_t(j); k < i; k++) d += float(pos[k].x_advance);
      // The range runs from after the base through the mark itself: a mark 200 wide right after
      // its base, with no GPOS adjustment, gets +200.
      for (size_t k = size_t(j) + 1; k <= i; k++) d += advance[k];
    }
    mark_dx[i] = d;
  }
  // A font with no em size gets scale 0, so everything collapses to zero instead of dividing by
  // zero.
  float scale = font.units_per_em ? size / float(font.units_per_em) : 0.f;
  uint16_t space = uint16_t(parse::cmap_lookup(font._cmap, 0x20));
  float width = 0;
  out.reserve(n);
  for (size_t i = 0; i < n; i++) {
    Shaped_Glyph& g = out.emplace_back();
    g.cluster = i < r.clusters.size() ? r.clusters[i] : 0;
    if (i < r.ignorable.size() && r.ignorable[i]) {
      // Glyph 0 is the missing-glyph shape, which would be visible, so without a space glyph the
      // entry is dropped. `out` can therefore be shorter than n, and callers have to go by
      // cluster, not by index.
      if (space == 0) {
        out.pop_back();
        continue;
      }
      g.glyph_id = space;
      g.y_advance = float(pos[i].y_advance) * scale;  // x advance and both offsets stay 0
      continue;
    }
    g.glyph_id = r.glyphs[i];
    g.x_advance = advance[i] * scale;
    g.y_advance = float(pos[i].y_advance) * scale;
    g.x_offset = (float(pos[i].x_placement) + mark_dx[i]) * scale;
    g.y_offset = float(pos[i].y_placement) * scale;
    width += g.x_advance;
  }
  return width;
}

}  // namespace vexa::shape
