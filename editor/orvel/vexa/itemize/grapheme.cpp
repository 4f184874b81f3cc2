// The grapheme cluster iterator: one forward pass of the UAX #29 pair rules
// with the pictographic, regional-indicator and conjunct context.
#include "vexa/itemize/grapheme.h"

#include "vexa/itemize/grapheme_props.h"
#include "vexa/unicode/prop_table.h"

namespace vexa {

namespace {
// Cuts UTF-8 text into grapheme clusters, one per call of grapheme_iter_next, moving only forward.
// Each call starts at a boundary and rebuilds its context from the first code point there, so no
// flags are carried between calls. Each following code point is then tested against the one before
// it and the flags: a join updates them and extends the cluster, a break ends it.
inline bool isControlish(Grapheme_Break g) { return g == GB_CR || g == GB_LF || g == GB_Control; }
}  // namespace

bool grapheme_iter_next(Grapheme_Iterator& it, size_t& start, size_t& end) {
  const size_t n = it.text.size();
  if (it.pos >= n) {
    start = end = 0;
    return false;
  }
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(it.text.data());
  size_t pos = it.pos;
  // ASCII before ASCII always breaks (no ASCII code point is Prepend, Extend,
  // SpacingMark, ZWJ or pictographic) except CR LF.
  if (bytes[pos] < 0x80 && (pos + 1 == n || bytes[pos + 1] < 0x80)) {
    const size_t len = (bytes[pos] == '\r' && pos + 1 < n && bytes[pos + 1] == '\n') ? 2 : 1;
    start = pos;
    end = pos + len;
    it.pos = end;
    return true;
  }
  const Prop_Table& gcb_table = grapheme_break_table();
  const Prop_Table& incb_table = conjunct_break_table();
  auto gcb = [&](int32_t cp) { return static_cast<Grapheme_Break>(prop_lookup(gcb_table, cp)); };
  auto incb = [&](int32_t cp) { return static_cast<Indic_Conjunct_Break>(prop_lookup(incb_table, cp)); };
  Utf8_Decoded d = utf8_decode(bytes + pos, n - pos);
  pos += static_cast<size_t>(d.width);

  Grapheme_Break f = gcb(d.cp);
  // The flags describe the cluster so far: `linker` means a conjunct linker has followed a
  // consonant, `pict` that a pictograph may still be extended through ZWJ, and `ri` that an
  // unpaired regional indicator is waiting for its partner.
  bool consonant = incb(d.cp) == InCB_Consonant;
  bool linker = false;
  bool pict = f == GB_Extended_Pictographic;
  bool ri = f == GB_Regional_Indicator;

  while (pos < n) {
    Utf8_Decoded next = utf8_decode(bytes + pos, n - pos);
    const Grapheme_Break u = gcb(next.cp);
    const Indic_Conjunct_Break v = incb(next.cp);
    enum { Break, Join, Join7 } decision = Break;

    if (f == GB_CR && u == GB_LF) {
      decision = Join;
      pict = ri = false;
    } else if (isControlish(f) || isControlish(u)) {
      decision = Break;
    } else {
      // 0: rules from step 4 on; 6: the conjunct / regional-indicator step;
      // 7: join with the generic flag update.
      int step = 4;
      if (f == GB_L) {
        if (u == GB_L || u == GB_V || u == GB_LV || u == GB_LVT || u == GB_SpacingMark) {
          decision = Join;
          pict = ri = false;
          step = 0;
        } else if (u == GB_Extend || u == GB_ZWJ) {
          decision = Join;
          ri = false;
          step = 0;
        } else {
          step = 6;
        }
      } else if (f == GB_V || f == GB_LV) {
        step = (u == GB_V || u == GB_T) ? 7 : 4;
      } else if (f == GB_T || f == GB_LVT) {
        if (u == GB_Extend || u == GB_ZWJ) {
          decision = Join;
          ri = false;
          step = 0;
        } else if (u == GB_SpacingMark || u == GB_T) {
          decision = Join;
          pict = ri = false;
          step = 0;
        } else {
          step = 6;
        }
      }
      if (step == 4) {
        if (u == GB_Extend || u == GB_ZWJ) {
          decision = Join;
          ri = false;
          step = 0;
        } else if (u == GB_SpacingMark) {
          decision = Join;
          pict = ri = false;
          step = 0;
        } else if (f == GB_Prepend) {
          step = 7;
        } else if (u == GB_Extended_Pictographic && f == GB_ZWJ && pict) {
          // `pict` stays set, so a chain of pictograph, ZWJ, pictograph, ZWJ, pictograph remains
          // one cluster.
          decision = Join;
          ri = false;
          step = 0;
        } else {
          step = 6;
        }
      }
      if (step == 6) {
        // Joins a consonant, a linker and another consonant, such as Devanagari KA, virama, SSA.
        if (consonant && linker && v == InCB_Consonant) {
          step = 7;
        } else if (f == GB_Regional_Indicator && u == GB_Regional_Indicator && ri) {
          decision = Join;
          pict = false;
          // Indicators join in pairs: the second clears `ri`, so a third breaks and starts the
          // next cluster with `ri` set again.
          ri = !ri;
          step = 0;
        } else {
          decision = Break;
          step = 0;
        }
      }
      if (step == 7) {
        decision = Join7;
        if (u == GB_Extend || u == GB_ZWJ) {
          ri = false;
        } else if (u == GB_Regional_Indicator) {
          pict = false;
          ri = !ri;
        } else {
          pict = u == GB_Extended_Pictographic;
          ri = false;
        }
      }
    }
    // `pos` still stands before `next`, which the following call decodes again as its first code
    // point.
    if (decision == Break) break;

    // Updated only after the decision, which must see the context before `next`. Extend keeps both
    // flags, so marks may stand between consonant and linker; a linker without a consonant before
    // it counts for nothing.
    switch (v) {
      case InCB_None: consonant = linker = false; break;
      case InCB_Consonant:
        consonant = true;
        linker = false;
        break;
      case InCB_Linker:
        if (consonant) linker = true;
        break;
      case InCB_Extend: break;
    }
    f = u;
    pos += static_cast<size_t>(next.width);
  }

  start = it.pos;
  end = pos;
  it.pos = pos;
  return true;
}

}  // namespace vexa
