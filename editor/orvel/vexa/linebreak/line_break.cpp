// The line-break class table and the break scan. The scan is one forward pass
// of pair rules with a little remembered context; after each break it starts
// afresh, as if the text began at the break.
#include "vexa/linebreak/line_break.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "vexa/linebreak/lb_helpers.h"
#include "vexa/unicode/prop_table.h"
#include "vexa/unicode/ucd_data.h"

namespace vexa {

// Finds where lines may or must break. find_line_breaks looks up and resolves the class of each
// code point, then calls scanFrom again and again, each time from the break just found. scanFrom
// asks decidePair about each neighbouring pair and overrides some answers from the context it
// keeps in Scan_State. A last pass adds breaks inside Thai text. The class table is built on first
// use, and a name's index in this list becomes the stored class, so the order must match
// Line_Break_Class.
const char* const LINE_BREAK_CLASS_NAMES[LB_COUNT] = {
    "BK", "CR", "LF", "NL", "SP", "ZW", "ZWJ", "GL", "WJ", "CM", "AI", "AK", "AL", "AP", "AS", "B2", "BA",
    "BB", "CB", "CJ", "CL", "CP", "EB", "EM",  "EX", "H2", "H3", "HH", "HL", "HY", "ID", "IN", "IS", "JL",
    "JT", "JV", "NS", "NU", "OP", "PO", "PR",  "QU", "RI", "SA", "SG", "SY", "VF", "VI", "XX"};

namespace {
Lazy_Prop_Table g_ranges;

// Class names as two or three letters packed into an int, for a cheap match.
constexpr uint32_t packName(std::string_view n) {
  // "AL" packs to 0x414C and "ZWJ" to 0x5A574A; two and three letter names cannot collide, since
  // the third letter fills a higher byte.
  uint32_t v = 0;
  for (char c : n) v = (v << 8) | static_cast<uint8_t>(c);
  return n.size() <= 3 ? v : 0;
}

Prop_Table build() {
  static const auto packed = [] {
    std::array<uint32_t, LB_COUNT> a{};
    for (int i = 0; i < LB_COUNT; i++) a[i] = packName(LINE_BREAK_CLASS_NAMES[i]);
    return a;
  }();
  std::vector<Prop_Range> ranges;
  ranges.reserve(4096);
  ucd_for_each_data_line(ucd_text(Ucd_File::Line_Break), [&](std::string_view line) {
    std::string_view cp, value;
    // Longer values would pack to 0 and lose their identity, so they are dropped before the
    // comparison.
    if (!ucd_split_first(line, cp, value) || value.size() < 2 || value.size() > 3) return;
    const uint32_t key = packName(value);
    for (int i = 0; i < LB_COUNT; i++) {
      if (key == packed[i]) {
        Prop_Range r{};
        ucd_parse_cp_field(cp, r.lo, r.hi);
        r.value = static_cast<uint32_t>(i);
        ranges.push_back(r);
        return;
      }
    }
  });
  // The file is in code point order: ranges stay in file order.
  return ucd_finish_table(std::move(ranges), LB_XX, true);
}

// One bit per class in a 64-bit word, which holds only while class values stay below 64.
constexpr uint64_t bit(Line_Break_Class c) { return uint64_t(1) << c; }
template <class... T>
constexpr uint64_t set(T... c) {
  return (bit(c) | ...);
}
inline bool in(Line_Break_Class c, uint64_t s) { return (s >> c) & 1; }

// Classes that never get a break before them, and after which a combining mark has no base to
// attach to.
constexpr uint64_t HARD = set(LB_BK, LB_CR, LB_LF, LB_NL, LB_SP, LB_ZW);

// Class QU covers opening and closing quotes alike, so the code point has to tell them apart. The
// plain ASCII quote is in neither list and gets only the general QU rule.
bool isInitialQuote(int32_t cp) {
  switch (cp) {
    case 0x00AB:
    case 0x2018:
    case 0x201B:
    case 0x201C:
    case 0x201F:
    case 0x2039:
    case 0x2E02:
    case 0x2E04:
    case 0x2E09:
    case 0x2E0C:
    case 0x2E1C:
    case 0x2E20: return true;
    default: return false;
  }
}
bool isFinalQuote(int32_t cp) {
  switch (cp) {
    case 0x00BB:
    case 0x2019:
    case 0x201D:
    case 0x203A:
    case 0x2E03:
    case 0x2E05:
    case 0x2E0A:
    case 0x2E0D:
    case 0x2E1D:
    case 0x2E21: return true;
    default: return false;
  }
}

// Rule LB1 for every class but SA, which depends on the code point.
constexpr auto RESOLVED = [] {
  std::array<uint8_t, LB_COUNT> r{};
  for (int c = 0; c < LB_COUNT; c++) r[c] = static_cast<uint8_t>(c);
  // SA keeps its own value here; find_line_breaks takes that as the sign to call lb_resolve with
  // the code point.
  r[LB_AI] = r[LB_SG] = r[LB_XX] = LB_AL;
  r[LB_CJ] = LB_NS;
  return r;
}();

enum Decision { No_Break, Allowed, Required };

// P is the class of the previous code point with attached marks skipped, and prev_cp is its code
// point. B is like P but also looks past spaces, for rules that reach across them. The flags
// describe the context up to P and change only when no break was found.
struct Scan_State {
  Line_Break_Class P, B;
  int32_t prev_cp;
  int ri;
  bool number, hyphen, open_quote, syllable, virama_after_syllable, zwj;
};

// One pair decision (P, C); `rule` receives the number of the rule that decided.
Decision decidePair(const Scan_State& s, Line_Break_Class C, int32_t cp, int& rule) {
  const Line_Break_Class P = s.P, B = s.B;
  rule = 1;
  if (in(P, set(LB_BK, LB_LF, LB_NL))) return Required;
  if (P == LB_CR) return C == LB_LF ? No_Break : Required;
  rule = 2;
  // Spaces stay with the text before them: in "a b" the break comes before "b", not before the
  // space.
  if (in(C, HARD)) return No_Break;
  rule = 3;
  if (P == LB_ZW) return Allowed;
  rule = 4;
  if (P == LB_SP && B == LB_ZW) return Allowed;
  rule = 5;
  if (C == LB_WJ || P == LB_GL || P == LB_WJ) return No_Break;
  rule = 6;
  if (in(C, set(LB_CL, LB_CP, LB_EX, LB_IS, LB_SY))) return No_Break;
  rule = 7;
  if (C == LB_GL && !in(P, set(LB_SP, LB_BA, LB_HH, LB_HY))) return No_Break;
  rule = 8;
  // Uses B so that it holds across spaces, and must come before rule 10: in "( a" P is SP but B is
  // OP, so "a" stays with the bracket.
  if (B == LB_OP) return No_Break;
  rule = 9;
  if (C == LB_NS && (B == LB_CL || B == LB_CP)) return No_Break;
  rule = 10;
  // Settles every remaining pair with a space on the left, so the rules below never see P as SP.
  if (P == LB_SP) return (C == LB_B2 && B == LB_B2) ? No_Break : Allowed;
  rule = 11;
  if (C == LB_B2 && B == LB_B2) return No_Break;
  rule = 12;
  if (C == LB_QU || P == LB_QU) return No_Break;
  rule = 13;
  if (C == LB_CB || P == LB_CB) return Allowed;
  rule = 14;
  if (in(C, set(LB_BA, LB_HH, LB_HY, LB_IN, LB_NS)) || P == LB_BB) return No_Break;
  rule = 15;
  if ((in(P, set(LB_AL, LB_HL)) && C == LB_NU) || (P == LB_NU && in(C, set(LB_AL, LB_HL, LB_NU)))) return No_Break;
  rule = 16;
  if ((in(P, set(LB_AL, LB_HL)) && in(C, set(LB_PO, LB_PR))) || (in(P, set(LB_ID, LB_EB, LB_EM)) && C == LB_PO) ||
      (in(P, set(LB_PO, LB_PR)) && in(C, set(LB_AL, LB_HL))) || (P == LB_PR && in(C, set(LB_ID, LB_EB, LB_EM))))
    return No_Break;
  rule = 17;
  // s.number survives closing brackets and separators. In "12/3" it is still set at the slash, so
  // "3" stays; in "a/3" it is not, and a break may come before "3".
  if ((C == LB_NU && in(P, set(LB_PO, LB_PR, LB_IS, LB_HY))) || (C == LB_NU && P == LB_SY && s.number) ||
      (in(P, set(LB_CL, LB_CP)) && in(C, set(LB_PO, LB_PR)) && s.number) || (P == LB_NU && in(C, set(LB_PO, LB_PR))))
    return No_Break;
  rule = 18;
  if (P == LB_SY && C == LB_HL) return No_Break;
  rule = 19;
  {
    constexpr uint64_t KOREAN = set(LB_JL, LB_JV, LB_JT, LB_H2, LB_H3);
    if ((P == LB_JL && in(C, set(LB_JL, LB_JV, LB_H2, LB_H3))) ||
        (in(P, set(LB_JV, LB_H2)) && in(C, set(LB_JV, LB_JT))) || (in(P, set(LB_JT, LB_H3)) && C == LB_JT) ||
        (in(P, KOREAN) && C == LB_PO) || (P == LB_PR && in(C, KOREAN)))
      return No_Break;
  }
  rule = 20;
  {
    const bool aksara = in(C, set(LB_AK, LB_AS)) || cp == 0x25CC;
    // Keeps a virama with its base and joins the next base to it: AK VI AK has no break, because
    // the virama set virama_after_syllable.
    if ((in(P, set(LB_AK, LB_AS)) && in(C, set(LB_VF, LB_VI))) || (s.prev_cp == 0x25CC && in(C, set(LB_VF, LB_VI))) ||
        (P == LB_AP && aksara) || (s.virama_after_syllable && aksara))
      return No_Break;
  }
  rule = 21;
  if (in(P, set(LB_AL, LB_HL)) && in(C, set(LB_AL, LB_HL))) return No_Break;
  rule = 22;
  if (P == LB_IS && in(C, set(LB_AL, LB_HL))) return No_Break;
  rule = 23;
  if (in(P, set(LB_AL, LB_HL, LB_NU)) && C == LB_OP && !is_eaw_wide_op(cp)) return No_Break;
  rule = 24;
  // Regional indicators pair up as flags: an odd count means the previous one still lacks its
  // partner.
  if (P == LB_RI && C == LB_RI && (s.ri & 1)) return No_Break;
  rule = 25;
  if (P == LB_EB && C == LB_EM) return No_Break;
  rule = 26;
  if (P == LB_CP && in(C, set(LB_AL, LB_HL, LB_NU))) return No_Break;
  rule = 27;
  if (C == LB_EM && is_reserved_pictographic(s.prev_cp)) return No_Break;
  rule = 28;
  return Allowed;
}

// Scans from `start`; returns the position of the first break (0 for none)
// and whether it is required.
size_t scanFrom(const int32_t* cps, const uint8_t* raw, const uint8_t* resolved, size_t n, size_t start,
                bool& required) {
  Scan_State s{};
  {
    const int32_t cp = cps[start];
    Line_Break_Class c = static_cast<Line_Break_Class>(resolved[start]);
    // A mark at the start has no base and counts as AL. A leading ZWJ still sets zwj, so the code
    // point after it is not split off.
    if (c == LB_ZWJ) {
      c = LB_AL;
      s.zwj = true;
    }
    if (c == LB_CM) c = LB_AL;
    s.P = s.B = c;
    s.prev_cp = cp;
    s.ri = c == LB_RI ? 1 : 0;
    s.number = c == LB_NU;
    s.hyphen = c == LB_HY || c == LB_HH;
    s.open_quote = c == LB_QU && isInitialQuote(cp);
    s.syllable = c == LB_AK || c == LB_AS || cp == 0x25CC;
  }
  for (size_t p = start + 1; p < n; p++) {
    const int32_t cp = cps[p];
    Line_Break_Class C = static_cast<Line_Break_Class>(resolved[p]);
    if (C == LB_CM || C == LB_ZWJ) {
      // A mark after a real base is skipped with P, B and prev_cp unchanged, so the pair rules see
      // only the base. After a space or hard break it stands alone as AL.
      if (!in(s.P, HARD)) {
        s.zwj = C == LB_ZWJ;
        continue;
      }
      C = LB_AL;
    }
    int rule = 0;
    Decision d = decidePair(s, C, cp, rule);
    // Cannot hide a required break: zwj is only set while P is outside HARD.
    if (s.zwj) d = No_Break;
    // Breaks given by a zero width space are not subject to the hyphen and quote exceptions.
    if (d == Allowed && rule != 3 && rule != 4) {
      if ((s.hyphen && (C == LB_AL || C == LB_HL)) || s.open_quote) d = No_Break;
      if (d == Allowed && C == LB_QU && isFinalQuote(cp)) {
        // Rule 12 has already joined quotes to adjacent text, so this concerns a closing quote
        // after a space. The lookahead skips spaces: "a »." keeps the quote with "a" because a
        // full stop follows, while "a » b" may break before the quote.
        size_t q = p + 1;
        while (q < n && raw[q] == LB_SP) q++;
        if (q >= n || in(static_cast<Line_Break_Class>(raw[q]),
                         set(LB_BK, LB_CR, LB_LF, LB_NL, LB_ZW, LB_CL, LB_CP, LB_EX, LB_IS, LB_SY)))
          d = No_Break;
      }
    }
    // Needs one code point of lookahead: "$(5" stays whole, while "$(a" may break before the
    // bracket.
    if (d == Allowed && (s.P == LB_PO || s.P == LB_PR) && (C == LB_OP || C == LB_HY) && p + 1 < n &&
        raw[p + 1] == LB_NU)
      d = No_Break;
    if (d != No_Break) {
      required = d == Required;
      return p;
    }
    switch (C) {
      case LB_SP:
        // B and open_quote are left as they are, so an opening bracket or quote still holds the
        // text that follows the space.
        s.number = s.hyphen = false;
        s.ri = 0;
        s.virama_after_syllable = false;
        break;
      case LB_NU:
        s.number = true;
        s.hyphen = s.open_quote = false;
        s.ri = 0;
        s.virama_after_syllable = false;
        s.B = C;
        break;
      case LB_QU:
        s.number = s.hyphen = false;
        // Reads s.B before it is replaced below. In "(« a" B is OP, so the flag is set and "a"
        // stays with the quote across the space.
        s.open_quote =
            isInitialQuote(cp) && in(s.B, set(LB_BK, LB_CR, LB_LF, LB_NL, LB_SP, LB_ZW, LB_GL, LB_OP, LB_QU));
        s.ri = 0;
        s.virama_after_syllable = false;
        s.B = C;
        break;
      case LB_RI:
        s.number = s.hyphen = s.open_quote = false;
        // The second of a pair resets the count to 0, so a break may come before a third, where
        // the next scan starts again at 1.
        s.ri = (s.ri > 0 && s.P == LB_RI) ? 0 : s.ri + 1;
        s.virama_after_syllable = false;
        s.B = C;
        break;
      case LB_HY:
      case LB_HH:
        s.number = s.open_quote = false;
        // Only a hyphen that begins a word holds the letter after it: "(-b" stays together, but
        // "a-b" may break after the hyphen.
        s.hyphen = in(s.P, set(LB_BK, LB_CR, LB_LF, LB_NL, LB_SP, LB_ZW, LB_OP, LB_QU));
        s.ri = 0;
        s.virama_after_syllable = false;
        s.B = C;
        break;
      case LB_CL:
      case LB_CP:
      case LB_IS:
      case LB_SY:
        s.hyphen = s.open_quote = false;
        s.ri = 0;
        s.virama_after_syllable = false;
        s.B = C;
        break;
      default:
        s.number = s.hyphen = s.open_quote = false;
        s.ri = 0;
        // Reads s.syllable as left by the previous code point, so it must run before the update
        // after the switch.
        s.virama_after_syllable = C == LB_VI && s.syllable;
        s.B = C;
        break;
    }
    s.syllable = C == LB_AK || C == LB_AS || cp == 0x25CC;
    s.zwj = false;
    s.prev_cp = cp;
    s.P = C;
  }
  return 0;
}
}  // namespace

void init_lb_table() { g_ranges.get(build); }

Line_Break_Class lb_class_of(int32_t cp) { return static_cast<Line_Break_Class>(prop_lookup(g_ranges.get(build), cp)); }

// Repeats the RESOLVED mapping and adds SA, so a change to one must be made in the other.
Line_Break_Class lb_resolve(Line_Break_Class c, int32_t cp) {
  switch (c) {
    case LB_AI:
    case LB_SG:
    case LB_XX: return LB_AL;
    case LB_CJ: return LB_NS;
    case LB_SA: return sa_resolves_to_cm(cp) ? LB_CM : LB_AL;
    default: return c;
  }
}

bool is_reserved_pictographic(int32_t cp) {
  return (cp >= 0x1F80C && cp <= 0x1F80F) || (cp >= 0x1F848 && cp <= 0x1F84F) || (cp >= 0x1F85A && cp <= 0x1F85F) ||
         (cp >= 0x1F888 && cp <= 0x1F88F) || (cp >= 0x1F8AE && cp <= 0x1F8AF) || (cp >= 0x1F8BC && cp <= 0x1F8BF) ||
         (cp >= 0x1F8C2 && cp <= 0x1F8CF) || (cp >= 0x1F8D9 && cp <= 0x1F8FF) || (cp >= 0x1FC00 && cp <= 0x1FFFD);
}

// Both output arrays need room for n entries and are overwritten; with n of 0 they are not
// touched. For "a b\nc" the scans return 2, then 4, then 0, giving allowed at 2 and 4 and required
// at 4.
void find_line_breaks(const int32_t* cps, size_t n, uint8_t* allowed, uint8_t* required) {
  if (n == 0) return;
  std::memset(allowed, 0, n);
  std::memset(required, 0, n);
  const Prop_Table& table = g_ranges.get(build);
  // Classes are looked up once per code point, not again at every restart.
  thread_local std::vector<uint8_t> raw, resolved;
  raw.resize(n);
  resolved.resize(n);
  for (size_t i = 0; i < n; i++) {
    const uint8_t c = static_cast<uint8_t>(prop_lookup(table, cps[i]));
    // Both forms are kept: raw serves the lookahead tests, resolved the pair rules.
    raw[i] = c;
    resolved[i] = RESOLVED[c] == LB_SA ? static_cast<uint8_t>(lb_resolve(LB_SA, cps[i])) : RESOLVED[c];
  }

  size_t start = 0;
  while (start < n) {
    bool req = false;
    size_t p = scanFrom(cps, raw.data(), resolved.data(), n, start, req);
    // 0 can mean "none" because a scan never reports a break before its own first code point.
    if (p == 0) break;
    allowed[p] = 1;
    // A required position is thus also marked allowed.
    if (req) required[p] = 1;
    start = p > start ? p : start + 1;
  }

  // Thai has no spaces between words: a break may come before any Thai code
  // point that is not a combining mark, inside a run of Thai.
  size_t i = 0;
  while (i < n) {
    if (cps[i] < 0x0E00 || cps[i] > 0x0E7F) {
      i++;
      continue;
    }
    size_t j = i + 1;
    while (j < n && cps[j] >= 0x0E00 && cps[j] <= 0x0E7F) {
      // Only adds breaks, and leaves the first code point of a run to the scan's answer. For 0E01
      // 0E34 0E02 it marks only 0E02, since 0E34 is a vowel sign that combines with the letter
      // before it.
      if (!sa_resolves_to_cm(cps[j])) allowed[j] = 1;
      j++;
    }
    i = j;
  }
}

}  // namespace vexa
