// Paragraph direction, the decision to resolve levels, and visual order.
#include "vexa/bidi/paragraph.h"

#include <algorithm>
#include <numeric>

#include "vexa/bidi/bidi_class.h"
#include "vexa/bidi/bidi_levels.h"

namespace vexa {

// Finds a paragraph's base direction, resolves levels only for a right-to-left base or character,
// and reorders items by level. paragraph_levels decides and hands the code points to
// resolve_levels_cp; visual_order needs nothing but levels, so they may belong to glyphs or runs.
void paragraph_levels(std::span<const int32_t> cps, uint8_t direction, Paragraph_Levels& out) {
  out.rtl = out.resolved = false;
  out.levels.clear();
  if (direction == 2) {
    out.rtl = out.resolved = true;
  } else {
    if (direction == 0) {
      int depth = 0;
      for (int32_t cp : cps) {
        Bidi_Class c = bidi_class_of(cp);
        if (c == BC_LRI || c == BC_RLI || c == BC_FSI)
          depth++;
        else if (c == BC_PDI) {
          // A stray PDI must not push the depth below zero, or later strong characters would be
          // passed over.
          if (depth > 0) depth--;
        } else if (depth == 0 && c == BC_L)
          break;
        else if (depth == 0 && (c == BC_R || c == BC_AL)) {
          out.rtl = out.resolved = true;
          break;
        }
      }
    }
    // Isolates count here: a Hebrew letter inside one leaves the base left to right but still
    // needs levels.
    if (!out.rtl)
      for (int32_t cp : cps) {
        Bidi_Class c = bidi_class_of(cp);
        if (c == BC_R || c == BC_AL) {
          out.resolved = true;
          break;
        }
      }
  }
  if (out.resolved) {
    out.levels.resize(cps.size());
    if (!cps.empty()) resolve_levels_cp(cps.data(), cps.size(), out.base_level(), out.levels);
  }
}

void visual_order(std::span<const uint8_t> levels, std::vector<uint32_t>& order) {
  order.resize(levels.size());
  std::iota(order.begin(), order.end(), 0u);
  uint8_t hi = 0, lo_odd = 255;
  for (uint8_t l : levels) {
    hi = std::max(hi, l);
    if (l & 1) lo_odd = std::min(lo_odd, l);
  }
  if (lo_odd == 255) return;
  // Levels 0 1 2 2 give order 0 1 3 2 after pass 2 and 0 2 3 1 after pass 1, so the level 2 pair
  // reads forwards again.
  for (int lvl = hi; lvl >= lo_odd; lvl--) {
    size_t i = 0;
    while (i < order.size()) {
      if (levels[order[i]] < lvl) {
        i++;
        continue;
      }
      size_t j = i;
      while (j < order.size() && levels[order[j]] >= lvl) j++;
      std::reverse(order.begin() + long(i), order.begin() + long(j));
      i = j;
    }
  }
}

}  // namespace vexa
