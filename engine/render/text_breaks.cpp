// Game text's line breaks, tabs and control characters.
#include "engine/render/text_breaks.h"

namespace ambervane {

namespace {

// Bytes that start something to change: a C0 control, DEL, or the lead byte
// of NEL and the C1 controls (0xC2) or of U+2028/U+2029 (0xE2).
bool mayChange(unsigned char b) { return b < 0x20 || b == 0x7F || b == 0xC2 || b == 0xE2; }

}  // namespace

// Works in two passes: a scan for the first byte that must change, then a rewrite from there into
// scratch, so text that needs nothing costs no copy and leaves scratch untouched. Otherwise the
// returned view points into scratch, which must outlive it and stay unchanged.
std::string_view GameText_Clean(std::string_view text, std::string& scratch) {
  size_t first = 0;
  for (; first < text.size(); ++first) {
    unsigned char b = (unsigned char)text[first];
    if (!mayChange(b)) continue;
    if (b == '\n') continue;
    if (b == 0xC2 &&
        !(first + 1 < text.size() && (unsigned char)text[first + 1] >= 0x80 && (unsigned char)text[first + 1] <= 0x9F))
      continue;
    if (b == 0xE2 && !(first + 2 < text.size() && (unsigned char)text[first + 1] == 0x80 &&
                       ((unsigned char)text[first + 2] == 0xA8 || (unsigned char)text[first + 2] == 0xA9)))
      continue;
    break;
  }
  if (first == text.size()) return text;
  scratch.assign(text.data(), first);
  scratch.reserve(text.size() + 8);
  for (size_t i = first; i < text.size(); ++i) {
    unsigned char b = (unsigned char)text[i];
    if (b == '\r') {
      // CR LF gives one line feed, not two: "a", CR, LF, "b" becomes "a", LF, "b".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      scratch.push_back('\n');
    } else if (b == '\n' || b == 0x0B || b == 0x0C) {
      scratch.push_back('\n');
    } else if (b == '\t') {
      scratch.append(size_t(kTextTabSpaces), ' ');
    } else if (b < 0x20 || b == 0x7F) {
      // dropped
    } else if (b == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80 &&
               (unsigned char)text[i + 1] <= 0x9F) {
      if ((unsigned char)text[i + 1] == 0x85) scratch.push_back('\n');
      ++i;
    } else if (b == 0xE2 && i + 2 < text.size() && (unsigned char)text[i + 1] == 0x80 &&
               ((unsigned char)text[i + 2] == 0xA8 || (unsigned char)text[i + 2] == 0xA9)) {
      scratch.push_back('\n');
      i += 2;
    } else {
      // Other bytes pass through as they are, including a 0xC2 or 0xE2 that matched no sequence
      // above or was cut off by the end of the text.
      scratch.push_back(char(b));
    }
  }
  return scratch;
}

}  // namespace ambervane
