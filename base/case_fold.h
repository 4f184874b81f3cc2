// Names compared and trimmed as Unicode text: simple case folding and white
// space. Two scene names that differ only in letter case would name one file
// on a case-insensitive file system, and a name with a no-break space at its
// end looks the same as one without it.
#pragma once

#include <string_view>

namespace ambervane {

// The simple case folding of a code point (one code point to one, status C
// and S of the Unicode case folding data); itself when it has none. "ß"
// stays "ß", "İ" and "ı" stay themselves, "ẞ" folds to "ß" and final "ς" to "σ".
char32_t Unicode_SimpleFold(char32_t c);

// Unicode white space (property White_Space): tab, line feed, vertical tab,
// form feed, carriage return, U+0085, the space separators (space, U+00A0,
// U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000) and the line and
// paragraph separators U+2028 and U+2029.
bool Unicode_IsSpace(char32_t c);

// Equal after simple case folding of every code point. A byte that is not
// part of a well-formed UTF-8 sequence equals only the same byte.
bool Text_EqualFold(std::string_view a, std::string_view b);

// The text without Unicode white space at either end (ill-formed bytes are
// never white space).
std::string_view Text_TrimSpace(std::string_view s);

}  // namespace ambervane
