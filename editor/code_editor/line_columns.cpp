// Column indexes of long lines: cutting a line into pieces, measuring a
// piece, mending the pieces an edit touched, and the searches that start a
// column walk near its target.
#include "code_editor/line_columns.h"

#include <algorithm>
#include <cstdint>

#include "base/cell_width.h"

namespace code_editor {

namespace {

// A piece is cut at the first safe byte this far past its start.
constexpr int64_t kPieceBytes = 4096;
// Indexes kept at once; the oldest goes first.
constexpr size_t kMaxIndexedLines = 256;

bool continuation(uint8_t c) { return (c & 0xC0) == 0x80; }

// Byte p starts a character however the bytes before it read: it is no
// continuation byte, or none of the three bytes before it can start a
// sequence that reaches it.
bool safeCut(std::string_view s, int64_t p) {
  if (p <= 0 || p >= int64_t(s.size())) return true;
  if (!continuation(uint8_t(s[size_t(p)]))) return true;
  for (int64_t k = std::max<int64_t>(p - 3, 0); k < p; ++k)
    if (!continuation(uint8_t(s[size_t(k)]))) return false;
  return true;
}

int64_t stopAfter(int64_t v, int64_t tw) { return v + (tw - v % tw); }

// Measures bytes [p.start, end) of s into the piece.
void measure(std::string_view s, Column_Piece& p, int64_t end, int64_t tw, int64_t& walked) {
  int64_t v = 0;
  p.tab = false;
  p.lead = p.rest = 0;
  size_t i = size_t(p.start);
  while (i < size_t(end)) {
    uint8_t c = uint8_t(s[i]);
    if (c < 0x80 && c != '\t') {
      // A run of plain ASCII moves one cell a byte.
      size_t j = i + 1;
      while (j < size_t(end) && uint8_t(s[j]) < 0x80 && s[j] != '\t') ++j;
      v += int64_t(j - i);
      i = j;
      continue;
    }
    if (c == '\t' && !p.tab) {
      p.tab = true;
      p.lead = v;
      v = 0;
      ++i;
      continue;
    }
    size_t len = 1;
    v = column_step(s, i, v, tw, &len);
    i += len;
  }
  walked += end - p.start;
  (p.tab ? p.rest : p.lead) = v;
}

int64_t pieceEndCol(const Column_Piece& p, int64_t tw) {
  return p.tab ? stopAfter(p.col + p.lead, tw) + p.rest : p.col + p.lead;
}

// Cuts bytes [from, to) of s into measured pieces appended to out.
void cut(std::string_view s, int64_t from, int64_t to, int64_t tw, std::vector<Column_Piece>& out, int64_t& walked) {
  while (from < to) {
    int64_t end = std::min(from + kPieceBytes, to);
    while (end < to && !safeCut(s, end)) ++end;
    Column_Piece p;
    p.start = from;
    measure(s, p, end, tw, walked);
    out.push_back(p);
    from = end;
  }
}

// The visual columns of the pieces from index `first` on, and the width.
void placeFrom(Line_Columns& lc, size_t first, int64_t tw) {
  for (size_t k = first; k < lc.pieces.size(); ++k) {
    if (k > 0)
      lc.pieces[k].col = pieceEndCol(lc.pieces[k - 1], tw);
    else
      lc.pieces[k].col = 0;
  }
  lc.width = lc.pieces.empty() ? 0 : pieceEndCol(lc.pieces.back(), tw);
}

void build(Line_Columns& lc, std::string_view s, int64_t tw, int64_t& walked) {
  lc.pieces.clear();
  lc.bytes = int64_t(s.size());
  cut(s, 0, lc.bytes, tw, lc.pieces, walked);
  placeFrom(lc, 0, tw);
}

// The piece holding byte col (the last one for the line's end).
size_t pieceAt(const Line_Columns& lc, int64_t col) {
  auto it = std::upper_bound(lc.pieces.begin(), lc.pieces.end(), col,
                             [](int64_t c, const Column_Piece& p) { return c < p.start; });
  return it == lc.pieces.begin() ? 0 : size_t(it - lc.pieces.begin()) - 1;
}

// Follows one change inside the line: the pieces around it become one dirty
// piece (measured once all splices are in, from the text as it is then), and
// the pieces after it move.
void follow(Line_Columns& lc, const Line_Splice& sp) {
  int64_t delta = sp.bytes_added - sp.bytes_removed;
  lc.bytes += delta;
  if (lc.pieces.empty()) {
    lc.pieces.push_back({});
    lc.pieces.back().dirty = true;
    return;
  }
  // A change reads as far as three bytes on either side of it (a sequence
  // it completes or breaks), so the pieces within four bytes are redone.
  size_t i0 = pieceAt(lc, std::max<int64_t>(sp.col - 4, 0));
  size_t i1 = pieceAt(lc, std::min(sp.col + sp.bytes_removed + 4, lc.bytes - delta));
  lc.pieces.erase(lc.pieces.begin() + int64_t(i0) + 1, lc.pieces.begin() + int64_t(i1) + 1);
  lc.pieces[i0].dirty = true;
  for (size_t k = i0 + 1; k < lc.pieces.size(); ++k) lc.pieces[k].start += delta;
}

// Measures the dirty pieces again from the text as it is now.
void mend(Line_Columns& lc, std::string_view s, int64_t tw, int64_t& walked) {
  std::vector<Column_Piece> out;
  out.reserve(lc.pieces.size() + 2);
  size_t first = SIZE_MAX;
  for (size_t k = 0; k < lc.pieces.size(); ++k) {
    const Column_Piece& p = lc.pieces[k];
    if (!p.dirty) {
      out.push_back(p);
      continue;
    }
    first = std::min(first, out.size());
    cut(s, p.start, k + 1 < lc.pieces.size() ? lc.pieces[k + 1].start : lc.bytes, tw, out, walked);
  }
  lc.pieces = std::move(out);
  placeFrom(lc, std::min(first, lc.pieces.size()), tw);
}

}  // namespace

int64_t column_step(std::string_view s, size_t i, int64_t v, int64_t tab_width, size_t* len) {
  if (s[i] == '\t') {
    *len = 1;
    int64_t tw = std::max<int64_t>(tab_width, 1);
    return v + (tw - v % tw);
  }
  if (uint8_t(s[i]) < 0x80) {
    *len = 1;
    return v + 1;
  }
  int64_t n = utf8_step_forward(s, int64_t(i));
  *len = size_t(std::max<int64_t>(n, 1));
  uint8_t c = uint8_t(s[i]);
  if (*len == 1) return v + ambervane::codepoint_width(c < 0x80 ? c : 0xFFFD);
  uint32_t cp = *len == 2 ? c & 0x1F : *len == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < *len; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
  return v + ambervane::codepoint_width(cp);
}

const Line_Columns* column_cache_line(Column_Cache& c, const Buffer& b, int64_t line, int64_t tab_width) {
  int64_t tw = std::max<int64_t>(tab_width, 1);
  if (tw != c.tab_width) {
    c.lines.clear();
    c.tab_width = tw;
  }
  std::span<const Line_Splice> unread;
  if (!buffer_splices_since(b, c.splices_read, &unread)) c.lines.clear();
  if (!unread.empty() && !c.lines.empty()) {
    std::vector<bool> gone(c.lines.size(), false), changed(c.lines.size(), false);
    for (const Line_Splice& sp : unread)
      for (size_t k = 0; k < c.lines.size(); ++k) {
        Line_Columns& lc = *c.lines[k];
        if (gone[k] || lc.line < sp.line) continue;
        if (lc.line > sp.line + sp.removed) {
          lc.line += sp.added - sp.removed;
        } else if (lc.line == sp.line && sp.removed == 0 && sp.added == 0) {
          follow(lc, sp);
          changed[k] = true;
        } else {
          gone[k] = true;
        }
      }
    std::vector<std::unique_ptr<Line_Columns>> kept;
    for (size_t k = 0; k < c.lines.size(); ++k) {
      if (gone[k]) continue;
      Line_Columns& lc = *c.lines[k];
      std::string_view s = buffer_line(b, lc.line);
      if (changed[k]) mend(lc, s, tw, c.indexed_bytes);
      // Mended pieces must cover the line as it is; anything else is rebuilt.
      if (lc.bytes != int64_t(s.size())) build(lc, s, tw, c.indexed_bytes);
      kept.push_back(std::move(c.lines[k]));
    }
    c.lines = std::move(kept);
  }
  if (line < 0 || line >= buffer_line_count(b)) return nullptr;
  // A short line is walked: the cache is not even searched for it.
  std::string_view s = buffer_line(b, line);
  if (int64_t(s.size()) < kIndexedLineBytes) return nullptr;
  for (const auto& lc : c.lines)
    if (lc->line == line) return lc.get();
  if (c.lines.size() >= kMaxIndexedLines) c.lines.erase(c.lines.begin());
  auto lc = std::make_unique<Line_Columns>();
  lc->line = line;
  build(*lc, s, tw, c.indexed_bytes);
  c.lines.push_back(std::move(lc));
  return c.lines.back().get();
}

Column_Start line_columns_before_byte(const Line_Columns& lc, int64_t col) {
  if (lc.pieces.empty()) return {};
  const Column_Piece& p = lc.pieces[pieceAt(lc, std::clamp<int64_t>(col, 0, lc.bytes))];
  return {size_t(p.start), p.col};
}

Column_Start line_columns_before_visual(const Line_Columns& lc, int64_t visual) {
  auto it = std::upper_bound(lc.pieces.begin(), lc.pieces.end(), visual,
                             [](int64_t v, const Column_Piece& p) { return v < p.col; });
  if (it == lc.pieces.begin()) return {};
  --it;
  return {size_t(it->start), it->col};
}

}  // namespace code_editor
