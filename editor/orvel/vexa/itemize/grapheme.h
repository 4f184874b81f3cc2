// Extended grapheme clusters (UAX #29 with the Indic conjunct and emoji
// rules) over UTF-8 text: the units in which the caret moves and text is
// selected and deleted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vexa {

struct Grapheme_Iterator {
  std::string_view text;
  size_t pos = 0;  // byte offset of the next cluster's start
};

struct Utf8_Decoded {
  int32_t cp;
  int width;
};

// The iterator's own lenient decoder: continuation bytes are taken as they
// come; a stray continuation byte, 0xF8..0xFF or a sequence cut short by the
// end gives U+FFFD of width 1; no bytes give U+FFFD of width 0.
Utf8_Decoded grapheme_utf8_decode(const uint8_t* p, size_t avail);

// Writes the next cluster's [start, end) byte offsets and advances; at or
// past the end writes 0 to both and returns false.
bool grapheme_iter_next(Grapheme_Iterator& it, size_t& start, size_t& end);

}  // namespace vexa
