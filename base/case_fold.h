// Names compared and trimmed as Unicode text: simple case folding and white
// space. Two scene names that differ only in letter case would name one file
// on a case-insensitive file system, and a name with a no-break space at its
// end looks the same as one without it.
#pragma once

#include <string>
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

// Appends the text with every code point simply case-folded, for searches
// that ignore letter case ("PLAYER", "Player" and "player", "ÉTÉ" and "été"
// find each other). A byte that is not part of a well-formed sequence is
// appended as it is, so it matches only itself.
void Text_AppendFolded(std::string& out, std::string_view text);

// A search that ignores letter case: the search text is folded once, each
// text searched is folded into one reused buffer (no allocation per text),
// and a text matches when the folded search occurs anywhere in it. An empty
// search matches everything.
class FoldedSearch {
 public:
  explicit FoldedSearch(std::string_view text) { Text_AppendFolded(needle_, text); }
  bool active() const { return !needle_.empty(); }
  bool matches(std::string_view text) {
    if (needle_.empty()) return true;
    scratch_.clear();
    Text_AppendFolded(scratch_, text);
    return scratch_.find(needle_) != std::string::npos;
  }

 private:
  std::string needle_, scratch_;
};

// The text without Unicode white space at either end (ill-formed bytes are
// never white space).
std::string_view Text_TrimSpace(std::string_view s);

}  // namespace ambervane
