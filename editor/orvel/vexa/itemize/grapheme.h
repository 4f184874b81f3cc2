// Extended grapheme clusters (UAX #29 with the Indic conjunct and emoji
// rules) over UTF-8 text: the units in which the caret moves and text is
// selected and deleted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vexa/unicode/utf8.h"

namespace vexa {

struct Grapheme_Iterator {
  std::string_view text;
  size_t pos = 0;  // byte offset of the next cluster's start
};

// Writes the next cluster's [start, end) byte offsets and advances; at or
// past the end writes 0 to both and returns false.
bool grapheme_iter_next(Grapheme_Iterator& it, size_t& start, size_t& end);

}  // namespace vexa
