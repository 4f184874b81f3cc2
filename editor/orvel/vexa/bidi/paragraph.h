// A paragraph's bidi steps around the level resolver: its base direction,
// whether its levels need resolving at all, and the visual order of items
// (glyphs, runs) by their levels. Every caller that lays text out by runs
// goes through these, so the editor's text and the game's agree.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vexa {

struct Paragraph_Levels {
  bool rtl = false;             // the base direction is right to left (level 1)
  bool resolved = false;        // `levels` holds one level per code point
  std::vector<uint8_t> levels;  // empty when not resolved: every level is 0
  uint8_t base_level() const { return rtl ? 1 : 0; }
};

// `direction`: 0 automatic (the first strong character outside isolates), 2
// right to left, any other value left to right. A left-to-right paragraph
// without a right-to-left character is not resolved (explicit embeddings in
// it are ignored). `out` is replaced.
void paragraph_levels(std::span<const int32_t> cps, uint8_t direction, Paragraph_Levels& out);

// Rule L2 over items with these levels: `order` receives the item indices
// from left to right (from the highest level down to the lowest odd one,
// every maximal run at or above the level is reversed).
void visual_order(std::span<const uint8_t> levels, std::vector<uint32_t>& order);

}  // namespace vexa
