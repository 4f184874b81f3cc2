// Simple case folding from the generated table, Unicode white space, and the
// folded comparison and trimming of UTF-8 text through the shared decoder.
#include "base/case_fold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "base/utf8.h"

namespace ambervane {

namespace {

struct FoldPair {
  uint32_t from, to;
};

constexpr FoldPair kFold[] = {
#include "base/case_fold_table.inc"
};

// The code point at `pos` and its width. A malformed byte becomes a value
// past the Unicode range made from the byte itself, so it folds to itself and
// equals only the same byte (the decoder's U+FFFD would make every bad byte
// equal to every other and to a real U+FFFD).
char32_t codePointAt(std::string_view s, size_t pos, size_t& width) {
  const Utf8_Decoded d = utf8_decode(s, pos);
  width = size_t(d.width);
  if (d.cp == Replacement_Character && d.width == 1) return 0x110000u + static_cast<unsigned char>(s[pos]);
  return char32_t(d.cp);
}

}  // namespace

char32_t Unicode_SimpleFold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  const auto* it = std::lower_bound(std::begin(kFold), std::end(kFold), uint32_t(c),
                                    [](const FoldPair& p, uint32_t v) { return p.from < v; });
  return it != std::end(kFold) && it->from == c ? char32_t(it->to) : c;
}

bool Unicode_IsSpace(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

bool Text_EqualFold(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t wa = 0, wb = 0;
    const char32_t ca = codePointAt(a, i, wa), cb = codePointAt(b, j, wb);
    if (ca != cb && Unicode_SimpleFold(ca) != Unicode_SimpleFold(cb)) return false;
    i += wa;
    j += wb;
  }
  return i == a.size() && j == b.size();
}

void Text_AppendFolded(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : char(b);
      ++i;
      continue;
    }
    const Utf8_Decoded d = utf8_decode(text, i);
    if (d.cp == Replacement_Character && d.width == 1) {
      out += char(b);
      ++i;
      continue;
    }
    utf8_append(out, Unicode_SimpleFold(char32_t(d.cp)));
    i += size_t(d.width);
  }
}

std::string_view Text_TrimSpace(std::string_view s) {
  size_t width = 0;
  while (!s.empty() && Unicode_IsSpace(codePointAt(s, 0, width))) s.remove_prefix(width);
  while (!s.empty()) {
    const size_t last = utf8_floor(s, s.size() - 1);
    if (!Unicode_IsSpace(codePointAt(s, last, width))) break;
    s.remove_suffix(s.size() - last);
  }
  return s;
}

}  // namespace ambervane
