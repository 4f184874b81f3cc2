// Embedding levels of one paragraph by the Unicode Bidirectional Algorithm
// (UAX #9, rules X1-X10, W1-W7, N0-N2, I1-I2 and the L1 reset), as this
// engine applies it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "vexa/unicode/utf8.h"

namespace vexa {

enum Bracket_Type : uint8_t { Bracket_None, Bracket_Open, Bracket_Close };

// Paired-bracket data (BidiBrackets.txt); `pair` receives the counterpart, or
// 0 for a code point that is no bracket.
Bracket_Type bracket_info(int32_t cp, int32_t& pair);

// Levels (0..125) and byte offsets of every code point of `text`, decoded
// with a strict UTF-8 decoder in which each malformed byte is one U+FFFD. The
// whole text is one paragraph at `paragraph_level` (0 or 1; other values are
// read as their lowest bit). Both vectors are replaced. A text of 2 GiB or
// more gives two empty vectors.
void resolve_levels(std::string_view text, uint8_t paragraph_level, std::vector<uint8_t>& levels,
                    std::vector<int>& offsets);

// The same over code points already decoded (levels only).
void resolve_levels_cp(const int32_t* cps, size_t n, uint8_t paragraph_level, std::vector<uint8_t>& levels);

// Where this engine departs from UAX #9 on purpose. The conformance tests
// switch a departure back to the published rule to show that it alone
// explains a differing line; the engine itself always passes 0.
enum Bidi_Published_Rule : unsigned {
  Bidi_Published_N0_Embedding = 1,      // N0 compares with e, not with sos
  Bidi_Published_N0_On_Only = 2,        // only brackets of class ON pair up
  Bidi_Published_Eos_Isolate = 4,       // a sequence ending in an isolate initiator uses the paragraph level for eos
  Bidi_Published_Sos_Skip_Removed = 8,  // sos/eos from neighbours not removed by X9
  Bidi_Published_L1_Skip_Removed = 16,  // L1 passes over characters removed by X9
};
void resolve_levels_cp_published(const int32_t* cps, size_t n, uint8_t paragraph_level, std::vector<uint8_t>& levels,
                                 unsigned published_rules);

// The text engine's decoder (unicode/utf8.h) in the shape older callers use.
inline int32_t bidi_utf8_decode(const uint8_t* p, size_t avail, int& width) {
  const Utf8_Decoded d = utf8_decode(p, avail);
  width = d.width;
  return d.cp;
}

}  // namespace vexa
