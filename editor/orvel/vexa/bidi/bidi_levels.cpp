// Resolution of bidirectional embedding levels for one paragraph. Working
// memory is per-thread scratch reused between calls, so a paragraph costs no
// allocation once the scratch has grown to its size.
#include "vexa/bidi/bidi_levels.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <climits>

#include "vexa/bidi/bidi_class.h"
#include "vexa/unicode/prop_table.h"
#include "vexa/unicode/utf8.h"

namespace vexa {

namespace {
struct Bracket_Pair_Def {
  int32_t open, close;
};
constexpr Bracket_Pair_Def BRACKETS[] = {
    {0x0028, 0x0029}, {0x005B, 0x005D}, {0x007B, 0x007D}, {0x0F3A, 0x0F3B}, {0x0F3C, 0x0F3D}, {0x169B, 0x169C},
    {0x2045, 0x2046}, {0x207D, 0x207E}, {0x208D, 0x208E}, {0x2308, 0x2309}, {0x230A, 0x230B}, {0x2329, 0x232A},
    {0x2768, 0x2769}, {0x276A, 0x276B}, {0x276C, 0x276D}, {0x276E, 0x276F}, {0x2770, 0x2771}, {0x2772, 0x2773},
    {0x2774, 0x2775}, {0x27C5, 0x27C6}, {0x27E6, 0x27E7}, {0x27E8, 0x27E9}, {0x27EA, 0x27EB}, {0x27EC, 0x27ED},
    {0x27EE, 0x27EF}, {0x2983, 0x2984}, {0x2985, 0x2986}, {0x2987, 0x2988}, {0x2989, 0x298A}, {0x298B, 0x298C},
    {0x298D, 0x2990}, {0x298F, 0x298E}, {0x2991, 0x2992}, {0x2993, 0x2994}, {0x2995, 0x2996}, {0x2997, 0x2998},
    {0x29D8, 0x29D9}, {0x29DA, 0x29DB}, {0x29FC, 0x29FD}, {0x2E22, 0x2E23}, {0x2E24, 0x2E25}, {0x2E26, 0x2E27},
    {0x2E28, 0x2E29}, {0x2E55, 0x2E56}, {0x2E57, 0x2E58}, {0x2E59, 0x2E5A}, {0x2E5B, 0x2E5C}, {0x3008, 0x3009},
    {0x300A, 0x300B}, {0x300C, 0x300D}, {0x300E, 0x300F}, {0x3010, 0x3011}, {0x3014, 0x3015}, {0x3016, 0x3017},
    {0x3018, 0x3019}, {0x301A, 0x301B}, {0xFE59, 0xFE5A}, {0xFE5B, 0xFE5C}, {0xFE5D, 0xFE5E}, {0xFF08, 0xFF09},
    {0xFF3B, 0xFF3D}, {0xFF5B, 0xFF5D}, {0xFF5F, 0xFF60}, {0xFF62, 0xFF63},
};

constexpr uint8_t MAX_DEPTH = 125;

struct Directional_Status {
  uint8_t level;
  Bidi_Class override_class;  // L, R, or ON for none
  bool isolate;
};

struct Level_Run {
  int start, end;  // [start, end)
  uint8_t level;
};

struct Bracket_Entry {
  int pos;       // index into the sequence's positions
  int32_t pair;  // the closing bracket it waits for
};

struct Bracket_Pair {
  int open, close;  // indices into the sequence's positions
};

struct Scratch {
  std::vector<int32_t> cps;
  std::vector<uint8_t> initial, cls, matched, copy;
  std::vector<Directional_Status> stack;
  std::vector<int> isolate_starts;
  std::vector<Level_Run> runs;
  std::vector<int> run_next, seq_first, seq_last, waiting, positions;
  std::vector<uint8_t> nsm, seq_cls;
  std::vector<int> bracket_pos, isolate_end, isolate_open;
  std::vector<Bracket_Entry> brackets;
  std::vector<Bracket_Pair> pairs;
  unsigned published = 0;
};

thread_local Scratch t_scratch;

inline bool isIsolateInit(uint8_t c) { return c == BC_LRI || c == BC_RLI || c == BC_FSI; }
inline bool isRemoved(uint8_t initial) {
  return initial == BC_BN || initial == BC_LRE || initial == BC_RLE || initial == BC_LRO || initial == BC_RLO ||
         initial == BC_PDF;
}
inline uint8_t leastOdd(uint8_t l) { return (l & 1) ? l + 2 : l + 1; }
inline uint8_t leastEven(uint8_t l) { return (l & ~1) + 2; }
inline uint8_t dirOf(uint8_t level) { return (level & 1) ? BC_R : BC_L; }
// Strong direction for N0 and N1: L stays L; R, EN, AN count as R; else ON.
inline uint8_t strongN(uint8_t c) {
  if (c == BC_L) return BC_L;
  if (c == BC_R || c == BC_EN || c == BC_AN) return BC_R;
  return BC_ON;
}
inline bool isNeutral(uint8_t c) {
  constexpr uint32_t mask = (1u << BC_B) | (1u << BC_S) | (1u << BC_WS) | (1u << BC_ON) | (1u << BC_LRI) |
                            (1u << BC_RLI) | (1u << BC_FSI) | (1u << BC_PDI);
  return (mask >> c) & 1;
}

// For every isolate initiator, the index of the PDI that closes it by depth
// counting over the initial classes (n when none does).
void matchIsolates(Scratch& s, int n) {
  s.isolate_end.assign(n, n);
  std::vector<int>& open = s.isolate_open;
  open.clear();
  for (int i = 0; i < n; i++) {
    const uint8_t c = s.initial[i];
    if (isIsolateInit(c)) {
      open.push_back(i);
    } else if (c == BC_PDI && !open.empty()) {
      s.isolate_end[open.back()] = i;
      open.pop_back();
    }
  }
}

void explicitLevels(Scratch& s, int n, uint8_t para, uint8_t* levels) {
  s.stack.clear();
  s.stack.reserve(64);
  s.isolate_starts.clear();
  s.stack.push_back({para, BC_ON, false});
  int overflow_isolates = 0, overflow_embeddings = 0, valid_isolates = 0;
  for (int i = 0; i < n; i++) {
    const uint8_t c = s.initial[i];
    Directional_Status& top = s.stack.back();
    switch (c) {
      case BC_BN: levels[i] = top.level; break;
      case BC_B: levels[i] = para; break;
      case BC_RLE:
      case BC_LRE:
      case BC_RLO:
      case BC_LRO: {
        const bool rtl = c == BC_RLE || c == BC_RLO;
        const uint8_t prev_level = top.level;
        const uint8_t lvl = rtl ? leastOdd(top.level) : leastEven(top.level);
        if (lvl <= MAX_DEPTH && overflow_isolates == 0 && overflow_embeddings == 0) {
          Bidi_Class ov = c == BC_RLO ? BC_R : c == BC_LRO ? BC_L : BC_ON;
          s.stack.push_back({lvl, ov, false});
        } else if (overflow_isolates == 0) {
          overflow_embeddings++;
        }
        levels[i] = prev_level;
        s.cls[i] = BC_BN;
        break;
      }
      case BC_RLI:
      case BC_LRI:
      case BC_FSI: {
        levels[i] = top.level;
        if (top.override_class == BC_L || top.override_class == BC_R) s.cls[i] = top.override_class;
        bool rtl = c == BC_RLI;
        if (c == BC_FSI) {
          // The first strong class outside nested isolates: an initiator is
          // passed over up to its matching PDI, in one jump, so that text
          // full of FSIs stays linear (each code point is at depth 0 for one
          // initiator only).
          for (int j = i + 1; j < n;) {
            const uint8_t cj = s.initial[j];
            if (isIsolateInit(cj)) {
              j = s.isolate_end[j] + 1;
            } else if (cj == BC_PDI) {
              break;
            } else if (cj == BC_L) {
              break;
            } else if (cj == BC_R || cj == BC_AL) {
              rtl = true;
              break;
            } else {
              j++;
            }
          }
        }
        const uint8_t lvl = rtl ? leastOdd(top.level) : leastEven(top.level);
        if (lvl <= MAX_DEPTH && overflow_isolates == 0 && overflow_embeddings == 0) {
          valid_isolates++;
          s.matched[i] = 1;
          s.isolate_starts.push_back(i);
          s.stack.push_back({lvl, BC_ON, true});
        } else {
          overflow_isolates++;
        }
        break;
      }
      case BC_PDF:
        if (overflow_isolates > 0) {
        } else if (overflow_embeddings > 0) {
          overflow_embeddings--;
        } else if (s.stack.size() >= 2 && !top.isolate) {
          s.stack.pop_back();
        }
        levels[i] = s.stack.back().level;
        s.cls[i] = BC_BN;
        break;
      case BC_PDI:
        if (overflow_isolates > 0) {
          overflow_isolates--;
        } else if (valid_isolates > 0) {
          while (s.stack.size() > 1 && !s.stack.back().isolate) s.stack.pop_back();
          if (s.stack.size() > 1) s.stack.pop_back();
          valid_isolates--;
          overflow_embeddings = 0;
          if (!s.isolate_starts.empty()) s.isolate_starts.pop_back();
          s.matched[i] = 1;
        }
        levels[i] = s.stack.back().level;
        if (s.stack.back().override_class == BC_L || s.stack.back().override_class == BC_R)
          s.cls[i] = s.stack.back().override_class;
        break;
      default:
        levels[i] = top.level;
        if (top.override_class == BC_L || top.override_class == BC_R) s.cls[i] = top.override_class;
        break;
    }
  }
}

void buildSequences(Scratch& s, int n, const uint8_t* levels) {
  s.runs.clear();
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && levels[j] == levels[i]) j++;
    s.runs.push_back({i, j, levels[i]});
    i = j;
  }
  const int nruns = static_cast<int>(s.runs.size());
  s.run_next.assign(nruns, -1);
  s.seq_first.clear();
  s.seq_last.clear();
  s.waiting.clear();
  bool has_last = false, bridge = false;
  uint8_t last_level = 0, bridge_level = 0;
  int last_seq = -1;
  for (int r = 0; r < nruns; r++) {
    const Level_Run& run = s.runs[r];
    bool all_bn = true;
    for (int i = run.start; i < run.end; i++)
      if (s.cls[i] != BC_BN) {
        all_bn = false;
        break;
      }
    if (all_bn) {
      bridge_level = bridge ? std::min(bridge_level, run.level) : run.level;
      bridge = true;
      continue;
    }
    int seq;
    const int first = run.start;
    if (s.initial[first] == BC_PDI && s.matched[first] && !s.waiting.empty()) {
      seq = s.waiting.back();
      s.waiting.pop_back();
    } else if (has_last && bridge && run.level == last_level && bridge_level > run.level) {
      seq = last_seq;
    } else {
      seq = -1;
    }
    if (seq < 0) {
      seq = static_cast<int>(s.seq_first.size());
      s.seq_first.push_back(r);
      s.seq_last.push_back(r);
    } else {
      s.run_next[s.seq_last[seq]] = r;
      s.seq_last[seq] = r;
    }
    const int last = run.end - 1;
    if (isIsolateInit(s.initial[last]) && s.matched[last]) s.waiting.push_back(seq);
    last_level = run.level;
    has_last = true;
    bridge = false;
    last_seq = seq;
  }
}

void resolveSequence(Scratch& s, int seq, int n, uint8_t para, uint8_t* levels) {
  // The positions of the sequence (its runs' code points without BN), and a
  // compact copy of their classes that the rules run over. Which classes occur
  // decides which rules can change anything; typical text skips most passes.
  std::vector<int>& pos = s.positions;
  pos.resize(n);
  s.seq_cls.resize(n);
  uint8_t* cls = s.seq_cls.data();
  int m = 0;
  uint32_t present = 0;
  s.bracket_pos.clear();
  for (int r = s.seq_first[seq]; r >= 0; r = s.run_next[r]) {
    for (int i = s.runs[r].start; i < s.runs[r].end; i++) {
      const uint8_t c = s.cls[i];
      if (c == BC_BN) continue;
      pos[m] = i;
      cls[m] = c;
      present |= 1u << c;
      // Every paired bracket is of class ON in the data: only those are
      // candidates for N0.
      if (s.initial[i] == BC_ON) {
        const int32_t cp = s.cps[i];
        if (cp < 0x80 ? (cp == '(' || cp == ')' || cp == '[' || cp == ']' || cp == '{' || cp == '}') : cp >= 0x0F3A)
          s.bracket_pos.push_back(m);
      }
      m++;
    }
  }
  if (m == 0) return;
  auto has = [&](uint8_t c) { return (present >> c) & 1; };

  const uint8_t e = levels[pos[0]];
  const Level_Run& first_run = s.runs[s.seq_first[seq]];
  const Level_Run& last_run = s.runs[s.seq_last[seq]];
  uint8_t before = first_run.start > 0 ? s.copy[first_run.start - 1] : para;
  uint8_t after = last_run.end < n ? s.copy[last_run.end] : para;
  if (s.published & Bidi_Published_Sos_Skip_Removed) {
    int b = first_run.start - 1;
    while (b >= 0 && isRemoved(s.initial[b])) b--;
    before = b >= 0 ? s.copy[b] : para;
    int a = last_run.end;
    while (a < n && isRemoved(s.initial[a])) a++;
    after = a < n ? s.copy[a] : para;
  }
  if ((s.published & Bidi_Published_Eos_Isolate) && isIsolateInit(s.initial[pos[m - 1]])) after = para;
  const uint8_t sos = dirOf(std::max(first_run.level, before));
  const uint8_t eos = dirOf(std::max(last_run.level, after));

  const bool any_nsm = has(BC_NSM);
  if (any_nsm) {
    s.nsm.assign(m, 0);
    for (int k = 0; k < m; k++) s.nsm[k] = cls[k] == BC_NSM;
  }

  // W1
  if (cls[0] == BC_NSM) cls[0] = sos;
  for (int k = 1; k < m && any_nsm; k++) {
    if (cls[k] != BC_NSM) continue;
    const uint8_t prev = cls[k - 1];
    cls[k] = (isIsolateInit(prev) || prev == BC_PDI) ? uint8_t(BC_ON) : prev;
  }
  if (any_nsm) {
    // W1 may have copied any class.
    present = 0;
    for (int k = 0; k < m; k++) present |= 1u << cls[k];
  }
  // W2, W3
  if (has(BC_AL)) {
    uint8_t last_strong = BC_ON;
    for (int k = 0; k < m; k++) {
      uint8_t& c = cls[k];
      if (c == BC_L || c == BC_R) {
        last_strong = c;
      } else if (c == BC_AL) {
        last_strong = c;
        c = BC_R;
      } else if (c == BC_EN && last_strong == BC_AL) {
        c = BC_AN;
      }
    }
  }
  const bool numbers = has(BC_EN) || has(BC_AN);
  // W4
  for (int k = 1, end = (numbers && (has(BC_CS) || has(BC_ES))) ? m - 1 : 0; k < end; k++) {
    uint8_t& c = cls[k];
    const uint8_t a = cls[k - 1], b = cls[k + 1];
    if (c == BC_CS) {
      if (a == BC_EN && b == BC_EN)
        c = BC_EN;
      else if (a == BC_AN && b == BC_AN)
        c = BC_AN;
    } else if (c == BC_ES && a == BC_EN && b == BC_EN) {
      c = BC_EN;
    }
  }
  // W5: a run of ET next to EN on either side becomes EN.
  for (int k = 0, end = (has(BC_ET) && has(BC_EN)) ? m : 0; k < end;) {
    if (cls[k] != BC_ET) {
      k++;
      continue;
    }
    int j = k;
    while (j < m && cls[j] == BC_ET) j++;
    if ((j < m && cls[j] == BC_EN) || (k > 0 && cls[k - 1] == BC_EN))
      for (int q = k; q < j; q++) cls[q] = BC_EN;
    k = j;
  }
  const bool had_separators = has(BC_ES) || has(BC_ET) || has(BC_CS);
  // W6 and W7 in one pass: W6 makes ON only, which W7 does not read (W4 and
  // W5 make EN only next to an EN).
  if (had_separators || has(BC_EN)) {
    uint8_t last_strong = sos;
    for (int k = 0; k < m; k++) {
      uint8_t& c = cls[k];
      if (c == BC_ES || c == BC_ET || c == BC_CS)
        c = BC_ON;
      else if (c == BC_L || c == BC_R)
        last_strong = c;
      else if (c == BC_EN && last_strong == BC_L)
        c = BC_L;
    }
  }
  // N0: paired brackets, compared with the start-of-sequence direction.
  if (!s.bracket_pos.empty()) {
    s.brackets.clear();
    s.pairs.clear();
    bool overflow = false;
    for (int k : s.bracket_pos) {
      int32_t pair = 0;
      const int32_t cp = s.cps[pos[k]];
      Bracket_Type t = bracket_info(cp, pair);
      if ((s.published & Bidi_Published_N0_On_Only) && cls[k] != BC_ON) t = Bracket_None;
      if (t == Bracket_Open) {
        if (s.brackets.size() >= 63) {
          overflow = true;
          break;
        }
        s.brackets.push_back({k, pair});
      } else if (t == Bracket_Close) {
        const int32_t want = cp == 0x3009 ? 0x232A : cp;
        for (int b = static_cast<int>(s.brackets.size()) - 1; b >= 0; b--) {
          const int32_t have = s.brackets[b].pair == 0x3009 ? 0x232A : s.brackets[b].pair;
          if (have == want) {
            s.pairs.push_back({s.brackets[b].pos, k});
            s.brackets.resize(b);
            break;
          }
        }
      }
    }
    if (overflow) s.pairs.clear();
    // Stable by opening position; they arrive in closing order.
    for (size_t a = 1; a < s.pairs.size(); a++) {
      Bracket_Pair p = s.pairs[a];
      size_t b = a;
      while (b > 0 && s.pairs[b - 1].open > p.open) {
        s.pairs[b] = s.pairs[b - 1];
        b--;
      }
      s.pairs[b] = p;
    }
    const uint8_t n0dir = (s.published & Bidi_Published_N0_Embedding) ? dirOf(e) : sos;
    for (const Bracket_Pair& p : s.pairs) {
      if (p.close - p.open < 2) continue;
      bool found_sos = false, found_other = false;
      for (int k = p.open + 1; k < p.close; k++) {
        const uint8_t d = strongN(cls[k]);
        if (d == BC_ON) continue;
        if (d == n0dir) {
          found_sos = true;
          break;
        }
        found_other = true;
      }
      uint8_t dir;
      if (found_sos) {
        dir = n0dir;
      } else if (found_other) {
        dir = n0dir;
        for (int k = p.open - 1; k >= 0; k--) {
          const uint8_t d = strongN(cls[k]);
          if (d != BC_ON) {
            dir = d;
            break;
          }
        }
      } else {
        continue;
      }
      for (int k : {p.open, p.close}) {
        uint8_t& c = cls[k];
        if (c != BC_L && c != BC_R) c = dir;
      }
      for (int k = p.open + 1; any_nsm && k < m && s.nsm[k]; k++) cls[k] = dir;
      for (int k = p.close + 1; any_nsm && k < m && s.nsm[k]; k++) cls[k] = dir;
    }
  }
  constexpr uint32_t NEUTRALS = (1u << BC_B) | (1u << BC_S) | (1u << BC_WS) | (1u << BC_ON) | (1u << BC_LRI) |
                                (1u << BC_RLI) | (1u << BC_FSI) | (1u << BC_PDI);
  const bool any_neutral = (present & NEUTRALS) || had_separators;
  // I1, I2 as a table over the four classes that remain after N1 and N2.
  uint8_t lv[BC_COUNT];
  std::fill(lv, lv + BC_COUNT, e);
  lv[BC_L] = (e & 1) ? e + 1 : e;
  lv[BC_R] = (e & 1) ? e : e + 1;
  lv[BC_EN] = lv[BC_AN] = (e & ~1) + 2;
  for (uint8_t& l : lv) l = std::min(l, MAX_DEPTH);
  // N1, N2, with the levels written as each position is settled.
  const uint8_t edir = dirOf(e);
  for (int k = 0; k < m;) {
    if (!any_neutral || !isNeutral(cls[k])) {
      levels[pos[k]] = lv[cls[k]];
      k++;
      continue;
    }
    int j = k;
    while (j < m && isNeutral(cls[j])) j++;
    const uint8_t b = k == 0 ? sos : strongN(cls[k - 1]);
    const uint8_t a = j == m ? eos : strongN(cls[j]);
    const uint8_t level = lv[(b == a && b != BC_ON) ? b : edir];
    for (int q = k; q < j; q++) levels[pos[q]] = level;
    k = j;
  }
}

// Classes of s.cps into s.initial and s.cls; returns the set of classes seen.
uint32_t classify(Scratch& s, int n) {
  s.initial.resize(n);
  s.cls.resize(n);
  const Prop_Table& table = bidi::table();
  uint32_t seen = 0;
  for (int i = 0; i < n; i++) {
    const uint8_t c = static_cast<uint8_t>(prop_lookup(table, s.cps[i]));
    s.initial[i] = s.cls[i] = c;
    seen |= 1u << c;
  }
  return seen;
}

void resolveDecoded(Scratch& s, int n, uint8_t para, uint8_t* levels, uint32_t seen) {
  const bool explicit_chars = seen >> BC_LRE;
  if (explicit_chars) {
    s.matched.assign(n, 0);
    if (seen & (1u << BC_FSI)) matchIsolates(s, n);
    explicitLevels(s, n, para, levels);
    buildSequences(s, n, levels);
    s.copy.assign(levels, levels + n);
  } else {
    // No embeddings, overrides or isolates: one run at the paragraph level.
    std::fill(levels, levels + n, para);
    s.runs.assign(1, Level_Run{0, n, para});
    s.run_next.assign(1, -1);
    s.seq_first.assign(1, 0);
    s.seq_last.assign(1, 0);
  }
  for (size_t q = 0; q < s.seq_first.size(); q++) resolveSequence(s, static_cast<int>(q), n, para, levels);

  // L1 by the initial classes.
  constexpr uint32_t L1_CLASSES =
      (1u << BC_B) | (1u << BC_S) | (1u << BC_WS) | (1u << BC_LRI) | (1u << BC_RLI) | (1u << BC_FSI) | (1u << BC_PDI);
  if (!(seen & L1_CLASSES)) return;
  const bool skip_removed = s.published & Bidi_Published_L1_Skip_Removed;
  constexpr uint32_t TRAILING = (1u << BC_WS) | (1u << BC_LRI) | (1u << BC_RLI) | (1u << BC_FSI) | (1u << BC_PDI);
  constexpr uint32_t REMOVED =
      (1u << BC_BN) | (1u << BC_LRE) | (1u << BC_RLE) | (1u << BC_LRO) | (1u << BC_RLO) | (1u << BC_PDF);
  const uint32_t trailing_mask = TRAILING | (skip_removed ? REMOVED : 0);
  auto trailing = [&](uint8_t c) { return (trailing_mask >> c) & 1; };
  for (int i = 0; i < n;) {
    const uint8_t c = s.initial[i];
    if (c == BC_B || c == BC_S) {
      levels[i] = para;
      i++;
    } else if (trailing(c)) {
      int j = i;
      while (j < n && trailing(s.initial[j])) j++;
      if (j == n || s.initial[j] == BC_B || s.initial[j] == BC_S)
        for (int q = i; q < j; q++) levels[q] = para;
      i = j;
    } else {
      i++;
    }
  }
  for (int i = n - 1; i >= 0; i--) {
    const uint8_t c = s.initial[i];
    if (!(c == BC_B || c == BC_S || trailing(c))) break;
    levels[i] = para;
  }
}
}  // namespace

Bracket_Type bracket_info(int32_t cp, int32_t& pair) {
  // Both members of every pair, sorted by code point, built once.
  struct Entry {
    int32_t cp, pair;
    Bracket_Type type;
  };
  static const auto table = [] {
    std::array<Entry, 2 * std::size(BRACKETS)> t{};
    size_t k = 0;
    for (const Bracket_Pair_Def& b : BRACKETS) {
      t[k++] = {b.open, b.close, Bracket_Open};
      t[k++] = {b.close, b.open, Bracket_Close};
    }
    std::sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return a.cp < b.cp; });
    return t;
  }();
  pair = 0;
  if (cp < 0x28 || cp > 0xFF63) return Bracket_None;
  size_t lo = 0, hi = table.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (table[mid].cp < cp)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < table.size() && table[lo].cp == cp) {
    pair = table[lo].pair;
    return table[lo].type;
  }
  return Bracket_None;
}

void resolve_levels(std::string_view text, uint8_t paragraph_level, std::vector<uint8_t>& levels,
                    std::vector<int>& offsets) {
  levels.clear();
  offsets.clear();
  if (text.empty() || text.size() >= static_cast<size_t>(INT_MAX)) return;
  Scratch& s = t_scratch;
  s.published = 0;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t len = text.size();
  s.cps.resize(len);
  offsets.resize(len);
  int32_t* cps = s.cps.data();
  int* offs = offsets.data();
  size_t n = 0;
  for (size_t i = 0; i < len;) {
    if (bytes[i] < 0x80) {
      cps[n] = bytes[i];
      offs[n++] = static_cast<int>(i++);
      continue;
    }
    const Utf8_Decoded d = utf8_decode(bytes + i, len - i);
    cps[n] = d.cp;
    offs[n++] = static_cast<int>(i);
    i += static_cast<size_t>(d.width);
  }
  s.cps.resize(n);
  offsets.resize(n);
  levels.resize(n);
  const uint32_t seen = classify(s, static_cast<int>(n));
  resolveDecoded(s, static_cast<int>(n), paragraph_level & 1, levels.data(), seen);
}

void resolve_levels_cp(const int32_t* cps, size_t n, uint8_t paragraph_level, std::vector<uint8_t>& levels) {
  resolve_levels_cp_published(cps, n, paragraph_level, levels, 0);
}

void resolve_levels_cp_published(const int32_t* cps, size_t n, uint8_t paragraph_level, std::vector<uint8_t>& levels,
                                 unsigned published_rules) {
  levels.clear();
  if (n == 0 || n >= static_cast<size_t>(INT_MAX)) return;
  Scratch& s = t_scratch;
  s.published = published_rules;
  s.cps.assign(cps, cps + n);
  levels.resize(n);
  const uint32_t seen = classify(s, static_cast<int>(n));
  resolveDecoded(s, static_cast<int>(n), paragraph_level & 1, levels.data(), seen);
}

}  // namespace vexa
