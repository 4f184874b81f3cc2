// Cells of code points and texts on the monospaced grid.
#include "base/cell_width.h"

#include <cstddef>

#include "base/utf8.h"

namespace ambervane {

namespace {

#include "base/unicode_width_table.inc"

// Binary search over inclusive ranges, which must be sorted and must not overlap; the candidates
// left are the half-open span from lo to hi.
template <size_t N>
bool inRanges(const uint32_t (&r)[N][2], uint32_t cp) {
  size_t lo = 0, hi = N;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (cp < r[mid][0])
      hi = mid;
    else if (cp > r[mid][1])
      lo = mid + 1;
    else
      return true;
  }
  return false;
}

}  // namespace

int codepoint_width(uint32_t cp) {
  if (cp < 0x80) return 1;
  // Has to run before the shortcut for 0x10FF and below, which would give a combining mark such as
  // U+0301 one cell.
  if (inRanges(kNonspacingMarks, cp)) return 0;
  if ((cp >= 0x0488 && cp <= 0x0489) || cp == 0x1ABE || (cp >= 0x20DD && cp <= 0x20E0) ||
      (cp >= 0x20E2 && cp <= 0x20E4) || (cp >= 0xA670 && cp <= 0xA672))
    return 0;
  // C1 controls (0x80 to 0x9F) take no cell, while ASCII controls have already returned one.
  if (cp <= 0xFF) return cp <= 0x9F ? 0 : 1;
  if (cp <= 0x10FF) return 1;
  if (cp == 0x200B || cp == 0x200C || cp == 0x200D || cp == 0x2060 || cp == 0xFEFF) return 0;
  return inRanges(kWideRanges, cp) ? 2 : 1;
}

int text_cells(std::string_view text) {
  int cells = 0;
  for (size_t i = 0; i < text.size();) {
    Utf8_Decoded d = utf8_decode(text, i);
    cells += codepoint_width(uint32_t(d.cp));
    i += size_t(d.width);
  }
  return cells;
}

}  // namespace ambervane
