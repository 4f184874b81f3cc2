// Text storage, positions, cursor moves, the change log and the two edit
// primitives with grouped undo and redo.
#include "code_editor/buffer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/atomic_file.h"
#include "base/text_lines.h"
#include "base/whole_file.h"
#include "vexa/itemize/grapheme.h"

namespace code_editor {

namespace {

// Scripts beyond this size are not opened in the code editor.
constexpr uint64_t kMaxFileBytes = 256ull << 20;

bool isWord(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isBlank(uint8_t c) { return c == ' ' || c == '\t'; }

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid.
int decodeLength(std::string_view s, size_t i, uint32_t* cp) {
  uint8_t c = uint8_t(s[i]);
  int n;
  uint32_t v;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2, v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, v = c & 0x07;
  } else {
    return 0;
  }
  if (i + size_t(n) > s.size()) return 0;
  for (int k = 1; k < n; ++k) {
    uint8_t d = uint8_t(s[i + size_t(k)]);
    if ((d & 0xC0) != 0x80) return 0;
    v = (v << 6) | (d & 0x3F);
  }
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

void noteSplice(Buffer& b, Line_Splice sp) {
  if (b.splices.size() >= kMaxSplices) {
    // Half goes at once, so that the log costs O(1) per splice.
    size_t drop = b.splices.size() / 2;
    b.splices.erase(b.splices.begin(), b.splices.begin() + int64_t(drop));
    b.splices_base += int64_t(drop);
  }
  b.splices.push_back(sp);
}

void pushUndo(Buffer& b, Edit e) {
  e.serial = ++b.next_serial;
  b.undo.push_back(std::move(e));
  buffer_clear_redo(b);
}

// Caret entries of undo and redo: one per place that changed, and whether
// their higher ends rise along the list.
//
// Redo meets a group's places from the last to the first, so each step lies
// at or before every entry made so far: all of them follow it by its change in
// lines, and those on its line by its change in columns too. While that holds
// (`shifting`), each entry lies at or before the one listed before it, and the
// entries are kept less the shifts collected since they were made: `lines`
// for every end, and for the ends on the lowest line their run's columns, so
// that a step costs one update rather than one per entry. A step that reaches
// past the lowest entry writes the shifts out, and the entries follow one by
// one from then on.
struct CaretEntry {
  Pos first, second;
};
struct Caret_Entries {
  std::vector<CaretEntry> list;
  bool ordered = true;
  bool shifting = false;
  int64_t lines = 0;                          // lines the steps added so far
  std::vector<int64_t> runCols;               // per run: columns its line's steps added
  std::vector<std::array<int64_t, 2>> runOf;  // per entry: the run of each end, or -1
  bool runOpen = false;                       // the last run holds the ends on the lowest line
  int64_t runLine = 0;                        // that line
};

Pos highOf(const CaretEntry& e) { return std::max(e.first, e.second); }

// Where end `which` (0 the first, 1 the second) of entry `k` stands now.
Pos shiftedEnd(const Caret_Entries& c, size_t k, int which) {
  Pos p = which == 0 ? c.list[k].first : c.list[k].second;
  int64_t run = c.runOf[k][size_t(which)];
  return {p.line + c.lines, p.col + (run >= 0 ? c.runCols[size_t(run)] : 0)};
}

void storeEnd(Caret_Entries& c, size_t k, int which, Pos now) {
  bool inRun = c.runOpen && now.line == c.runLine;
  c.runOf[k][size_t(which)] = inRun ? int64_t(c.runCols.size()) - 1 : -1;
  Pos& p = which == 0 ? c.list[k].first : c.list[k].second;
  p = {now.line - c.lines, now.col - (inRun ? c.runCols.back() : 0)};
}

// Writes the collected shifts into the entries, which follow one by one from
// here on.
void stopShifting(Buffer& b, Caret_Entries& c) {
  for (size_t k = 0; k < c.list.size(); ++k) c.list[k] = {shiftedEnd(c, k, 0), shiftedEnd(c, k, 1)};
  b.work.caret_moves += int64_t(c.list.size());
  c.shifting = false;
  c.ordered = std::is_sorted(c.list.begin(), c.list.end(),
                             [](const CaretEntry& x, const CaretEntry& y) { return highOf(x) < highOf(y); });
}

// addCaret for a step at or before every entry (see Caret_Entries); false
// when the step reaches past the lowest entry, or when more than one entry
// could be its place, and the entries must follow it one by one. An entry's
// ends lie at or after the step's old end then, so only an entry whose first
// end is there can be the step's place, and that is the lowest.
bool addShiftedCaret(Buffer& b, Caret_Entries& c, Pos start, Pos endBefore, Pos caret) {
  size_t n = c.list.size();
  bool hit = false;
  if (n > 0) {
    Pos low = shiftedEnd(c, n - 1, 0);
    if (low < endBefore || (n > 1 && shiftedEnd(c, n - 2, 0) == endBefore)) return false;
    hit = low == start || shiftedEnd(c, n - 1, 1) == endBefore;
  }
  if (c.runOpen && endBefore.line == c.runLine) {
    c.runCols.back() += caret.col - endBefore.col;
    c.runLine = caret.line;
  } else {
    c.runOpen = false;
  }
  c.lines += caret.line - endBefore.line;
  b.work.caret_moves += 1;
  // The new entry is the lowest: its start's line holds the run from here on.
  if (c.runOpen && c.runLine != start.line) c.runOpen = false;
  if (!c.runOpen) {
    c.runCols.push_back(0);
    c.runOpen = true;
    c.runLine = start.line;
  }
  if (!hit) {
    c.list.emplace_back();
    c.runOf.emplace_back();
  }
  storeEnd(c, c.list.size() - 1, 0, start);
  storeEnd(c, c.list.size() - 1, 1, caret);
  return true;
}

// One undo or redo step replaced `start` .. `endBefore` by `start` .. `caret`.
// The entry of the place it changed (the first whose start is this one's or
// whose caret stood where the changed range ended) now puts its caret at
// `caret`; the other entries follow the change, `after` saying whether they lie
// after it. Entries wholly before `start` neither move nor are this place's;
// in an ordered list they come first and are skipped, so that undo, which
// meets a group's places in text order, looks at one entry per step.
void addCaret(Buffer& b, Caret_Entries& entries, Pos start, Pos endBefore, Pos caret, bool after) {
  if (entries.shifting) {
    if (addShiftedCaret(b, entries, start, endBefore, caret)) return;
    stopShifting(b, entries);
  }
  std::vector<CaretEntry>& list = entries.list;
  size_t from = 0;
  if (entries.ordered)
    from =
        size_t(std::partition_point(list.begin(), list.end(), [&](const CaretEntry& e) { return highOf(e) < start; }) -
               list.begin());
  size_t hit = list.size();
  for (size_t k = from; k < list.size(); ++k) {
    CaretEntry& e = list[k];
    if (hit == list.size() && (e.first == start || e.second == endBefore)) {
      hit = k;
      continue;
    }
    e.first = pos_follow_edit(e.first, start, endBefore, caret, after);
    e.second = pos_follow_edit(e.second, start, endBefore, caret, after);
  }
  b.work.caret_moves += int64_t(list.size() - from);
  if (hit < list.size())
    list[hit] = {start, caret};
  else
    list.push_back({start, caret});
  for (size_t k = from > 0 ? from - 1 : 0; entries.ordered && k + 1 < list.size(); ++k)
    entries.ordered = !(highOf(list[k + 1]) < highOf(list[k]));
}

void placeCarets(Buffer& b, Caret_Entries& carets, bool reverse) {
  if (carets.shifting) stopShifting(b, carets);
  const std::vector<CaretEntry>& entries = carets.list;
  if (entries.empty()) return;
  b.cursors.clear();
  for (size_t k = 0; k < entries.size(); ++k) {
    const CaretEntry& e = entries[reverse ? entries.size() - 1 - k : k];
    Cursor c;
    c.caret = c.anchor = buffer_clamp(b, e.second);
    b.cursors.push_back(c);
  }
}

}  // namespace

bool buffer_splices_since(const Buffer& b, int64_t& read, std::span<const Line_Splice>* unread) {
  int64_t end = b.splices_base + int64_t(b.splices.size());
  bool held = read >= b.splices_base && read <= end;
  *unread = held ? std::span<const Line_Splice>(b.splices).subspan(size_t(read - b.splices_base))
                 : std::span<const Line_Splice>();
  read = end;
  return held;
}

std::string_view buffer_line(const Buffer& b, int64_t line) {
  if (line < 0 || line >= int64_t(b.lines.size())) return {};
  return b.lines[size_t(line)];
}

int64_t buffer_line_count(const Buffer& b) { return int64_t(b.lines.size()); }

Pos buffer_clamp(const Buffer& b, Pos p) {
  p.line = std::clamp<int64_t>(p.line, 0, int64_t(b.lines.size()) - 1);
  p.col = std::clamp<int64_t>(p.col, 0, int64_t(b.lines[size_t(p.line)].size()));
  return p;
}

Buffer buffer_init() { return Buffer{}; }

std::vector<std::string_view> buffer_split_lines(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::string_view p : ambervane::TextLines(text, {.lastEmpty = true})) pieces.push_back(p);
  return pieces;
}

void buffer_set_text(Buffer& b, std::string_view text) {
  b.lines.clear();
  b.has_cr = false;
  for (std::string_view p : buffer_split_lines(text)) {
    b.lines.emplace_back(p);
    if (p.find('\r') != std::string_view::npos) b.has_cr = true;
  }
  b.cursors.assign(1, Cursor{});
  b.utf16_mark = {};
  b.changed_from = 0;
  // One past the end, so that every reader has missed something.
  b.splices_base += int64_t(b.splices.size()) + 1;
  b.splices.clear();
  buffer_clear_undo_history(b);
  b.modified = false;
  b.clean_serial = 0;
  b.version += 1;
  b.typing_group = 0;
  if (b.track_changes) {
    buffer_free_changes(b);
    b.changes_overflowed = true;
  }
}

bool buffer_load_file(Buffer& b, const std::string& path) {
  std::string bytes;
  if (!ambervane::File_ReadWhole(path, bytes, kMaxFileBytes)) return false;
  buffer_set_text(b, bytes);
  // A mixed file is named by its first line ending.
  size_t lf = bytes.find('\n');
  b.crlf = lf != std::string::npos && lf > 0 && bytes[lf - 1] == '\r';
  b.path = path;
  b.modified = false;
  return true;
}

std::string_view buffer_line_ending(const Buffer& b) { return b.crlf ? "CRLF" : "LF"; }

int buffer_save_file(Buffer& b, const std::string& path) {
  int err = ambervane::File_WriteAtomic(path, buffer_to_string(b));
  if (err != 0) return err;
  if (b.path != path) b.path = path;
  b.modified = false;
  b.crlf = false;
  b.clean_serial = b.undo.empty() ? 0 : b.undo.back().serial;
  return 0;
}

std::string buffer_to_string(const Buffer& b) {
  size_t n = 0;
  for (const std::string& l : b.lines) n += l.size() + 1;
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < b.lines.size(); ++i) {
    if (i) out.push_back('\n');
    out += b.lines[i];
  }
  return out;
}

void buffer_clear_undo_history(Buffer& b) {
  // With no history the saved text is reachable only when it is the text now.
  b.clean_serial = b.modified ? -1 : 0;
  b.undo.clear();
  b.redo.clear();
  b.group_cursors.clear();
}

// ---- change log ----

namespace {

// UTF-16 code units from byte `from` up to byte `to` of the line, `from`
// being where a character starts. A character that runs past `to` counts one
// unit per byte before `to`, as does a byte that starts no valid sequence.
int64_t utf16Units(std::string_view line, size_t from, size_t to) {
  int64_t units = 0;
  size_t i = from;
  while (i < to) {
    // Eight ASCII bytes at a time: one unit each.
    uint64_t word = 0;
    if (i + 8 <= to && (std::memcpy(&word, line.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
      units += 8;
      i += 8;
      continue;
    }
    uint32_t cp = 0;
    int n = decodeLength(line, i, &cp);
    if (n == 0 || i + size_t(n) > to) {
      units += 1;
      i += 1;
    } else {
      units += cp > 0xFFFF ? 2 : 1;
      i += size_t(n);
    }
  }
  return units;
}

// The count up to a column depends only on the bytes before it, and a byte
// that is no continuation byte is never stepped over, so a count can start at
// any such byte. A change made without counting (no change log) that starts
// before the mark drops it; one counted moves the mark to its start, and the
// change then leaves the text before the mark as it was.
void keepMarkBefore(Buffer& b, Pos start) {
  if (start < Pos{b.utf16_mark.line, b.utf16_mark.col}) b.utf16_mark.line = -1;
}

// utf16_column of a buffer position for the change log. On the mark's line
// the count starts at the last character start at or before both the mark and
// the column, the mark's units less those from there to the mark: edits made
// from the last cursor to the first (or undone from the first to the last)
// then walk only the bytes between one position and the next.
int64_t markedUtf16Column(Buffer& b, Pos p) {
  std::string_view line = b.lines[size_t(p.line)];
  size_t col = size_t(std::clamp<int64_t>(p.col, 0, int64_t(line.size())));
  Buffer::Utf16_Mark& m = b.utf16_mark;
  size_t from = 0;
  int64_t base = 0;
  if (m.line == p.line) {
    from = std::min(col, size_t(m.col));
    while (from > 0 && from < line.size() && (uint8_t(line[from]) & 0xC0) == 0x80) --from;
    base = m.units - utf16Units(line, from, size_t(m.col));
    b.work.utf16_bytes += m.col - int64_t(from);
  }
  int64_t units = base + utf16Units(line, from, col);
  b.work.utf16_bytes += int64_t(col - from);
  m = {p.line, int64_t(col), units};
  return units;
}

}  // namespace

int64_t utf16_column(std::string_view line, int64_t col) {
  return utf16Units(line, 0, size_t(std::clamp<int64_t>(col, 0, int64_t(line.size()))));
}

void buffer_record_change(Buffer& b, const Buffer_Change& c) {
  if (!b.track_changes) return;
  if (b.changes_consumed) buffer_free_changes(b);
  if (b.changes_overflowed) return;
  if (b.changes.size() >= kMaxChanges) {
    buffer_free_changes(b);
    b.changes_overflowed = true;
    return;
  }
  b.changes.push_back(c);
}

void buffer_free_changes(Buffer& b) {
  b.changes.clear();
  b.changes_consumed = false;
}

Buffer_Taken_Changes buffer_take_changes(Buffer& b) {
  if (b.changes_consumed) buffer_free_changes(b);
  Buffer_Taken_Changes t{b.changes, b.changes_overflowed};
  b.changes_overflowed = false;
  b.changes_consumed = true;
  return t;
}

// ---- cursors ----

std::vector<size_t> buffer_sorted_cursor_indices(const Buffer& b) {
  std::vector<size_t> idx(b.cursors.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // Descending by caret, stable among equal carets.
  std::stable_sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return b.cursors[y].caret < b.cursors[x].caret; });
  return idx;
}

int64_t utf8_step_back(std::string_view line, int64_t col) {
  if (col <= 0) return 0;
  col = std::min<int64_t>(col, int64_t(line.size()));
  if (uint8_t(line[size_t(col - 1)]) < 0x80) return 1;
  int64_t s = col - 1;
  for (int k = 0; k < 3 && s > 0 && (uint8_t(line[size_t(s)]) & 0xC0) == 0x80; ++k) s -= 1;
  uint32_t cp = 0;
  int n = decodeLength(line, size_t(s), &cp);
  return n > 0 && s + n == col ? n : 1;
}

int64_t utf8_step_forward(std::string_view line, int64_t col) {
  if (col >= int64_t(line.size())) return 0;
  uint32_t cp = 0;
  int n = decodeLength(line, size_t(col), &cp);
  return n > 0 ? n : 1;
}

namespace {

// A place at or before col where a cluster surely starts, not far back: the
// line's start, or a byte after an ASCII byte that is itself ASCII (no rule
// joins two ASCII characters but CR LF, which no line holds joined). A run
// without one over kGraphemeLookBack bytes (a line of emoji) starts at the
// character there: such runs are not clusters of that length.
constexpr int64_t kGraphemeLookBack = 1024;
size_t clusterAnchor(std::string_view line, int64_t col) {
  int64_t floor = std::max<int64_t>(0, col - kGraphemeLookBack);
  for (int64_t i = col; i > floor; --i)
    if (uint8_t(line[size_t(i)]) < 0x80 && uint8_t(line[size_t(i - 1)]) < 0x80 && line[size_t(i - 1)] != '\r')
      return size_t(i);
  int64_t s = floor;
  while (s > 0 && s < col && (uint8_t(line[size_t(s)]) & 0xC0) == 0x80) ++s;
  return size_t(s);
}

}  // namespace

int64_t grapheme_step_back(std::string_view line, int64_t col) {
  col = std::clamp<int64_t>(col, 0, int64_t(line.size()));
  if (col == 0) return 0;
  vexa::Grapheme_Iterator it{line.substr(0, size_t(col)), clusterAnchor(line, col - 1)};
  size_t start = 0, end = 0, last = it.pos;
  while (vexa::grapheme_iter_next(it, start, end)) last = start;
  return std::max<int64_t>(col - int64_t(last), 1);
}

int64_t grapheme_step_forward(std::string_view line, int64_t col) {
  col = std::clamp<int64_t>(col, 0, int64_t(line.size()));
  if (col >= int64_t(line.size())) return 0;
  vexa::Grapheme_Iterator it{line, clusterAnchor(line, col)};
  size_t start = 0, end = 0;
  while (vexa::grapheme_iter_next(it, start, end))
    if (int64_t(end) > col) return int64_t(end) - col;
  return utf8_step_forward(line, col);
}

namespace {

void beginMove(Cursor& c, bool extend) {
  if (extend && !c.has_selection) {
    c.anchor = c.caret;
    c.has_selection = true;
  }
}
void endMove(Cursor& c, bool extend) {
  if (!extend) c.has_selection = false;
}

}  // namespace

void cursor_move_left(const Buffer& b, Cursor& c, bool extend) {
  beginMove(c, extend);
  c.caret = buffer_clamp(b, c.caret);
  if (c.caret.col > 0) {
    c.caret.col -= grapheme_step_back(buffer_line(b, c.caret.line), c.caret.col);
  } else if (c.caret.line > 0) {
    c.caret.line -= 1;
    c.caret.col = int64_t(buffer_line(b, c.caret.line).size());
  }
  endMove(c, extend);
}

void cursor_move_right(const Buffer& b, Cursor& c, bool extend) {
  beginMove(c, extend);
  c.caret = buffer_clamp(b, c.caret);
  std::string_view l = buffer_line(b, c.caret.line);
  if (c.caret.col < int64_t(l.size())) {
    c.caret.col += grapheme_step_forward(l, c.caret.col);
  } else if (c.caret.line + 1 < buffer_line_count(b)) {
    c.caret.line += 1;
    c.caret.col = 0;
  }
  endMove(c, extend);
}

void cursor_move_word_left(const Buffer& b, Cursor& c, bool extend) {
  beginMove(c, extend);
  c.caret = buffer_clamp(b, c.caret);
  std::string_view l = buffer_line(b, c.caret.line);
  int64_t col = c.caret.col;
  if (col == 0) {
    if (c.caret.line > 0) {
      c.caret.line -= 1;
      c.caret.col = int64_t(buffer_line(b, c.caret.line).size());
    }
    endMove(c, extend);
    return;
  }
  while (col > 0 && isBlank(uint8_t(l[size_t(col - 1)]))) --col;
  if (col > 0) {
    bool word = isWord(uint8_t(l[size_t(col - 1)]));
    while (col > 0 && !isBlank(uint8_t(l[size_t(col - 1)])) && isWord(uint8_t(l[size_t(col - 1)])) == word) --col;
  }
  c.caret.col = col;
  endMove(c, extend);
}

void cursor_move_word_right(const Buffer& b, Cursor& c, bool extend) {
  beginMove(c, extend);
  c.caret = buffer_clamp(b, c.caret);
  std::string_view l = buffer_line(b, c.caret.line);
  int64_t col = c.caret.col, n = int64_t(l.size());
  if (col >= n) {
    if (c.caret.line + 1 < buffer_line_count(b)) {
      c.caret.line += 1;
      c.caret.col = 0;
    }
    endMove(c, extend);
    return;
  }
  while (col < n && isBlank(uint8_t(l[size_t(col)]))) ++col;
  if (col < n) {
    bool word = isWord(uint8_t(l[size_t(col)]));
    while (col < n && !isBlank(uint8_t(l[size_t(col)])) && isWord(uint8_t(l[size_t(col)])) == word) ++col;
  }
  c.caret.col = col;
  endMove(c, extend);
}

void cursor_select_word(const Buffer& b, Cursor& c) {
  c.caret = buffer_clamp(b, c.caret);
  std::string_view l = buffer_line(b, c.caret.line);
  if (l.empty()) return;
  int64_t n = int64_t(l.size());
  int64_t probe = c.caret.col >= n ? n - 1 : c.caret.col;
  bool word = isWord(uint8_t(l[size_t(probe)]));
  int64_t start = probe, end = probe;
  while (start > 0 && isWord(uint8_t(l[size_t(start - 1)])) == word) --start;
  while (end < n && isWord(uint8_t(l[size_t(end)])) == word) ++end;
  c.anchor = {c.caret.line, start};
  c.has_selection = true;
  c.caret.col = end;
}

// ---- primitives ----

Pos buffer_raw_insert(Buffer& b, int64_t line, int64_t col, std::string_view text) {
  if (text.empty()) return {line, col};
  Pos at = buffer_clamp(b, {line, col});
  b.version += 1;
  b.changed_from = std::min(b.changed_from, at.line);
  int64_t u = 0;
  if (b.track_changes)
    u = markedUtf16Column(b, at);
  else
    keepMarkBefore(b, at);
  std::vector<std::string_view> pieces = buffer_split_lines(text);
  for (std::string_view p : pieces)
    if (p.find('\r') != std::string_view::npos) b.has_cr = true;
  std::string& cur = b.lines[size_t(at.line)];
  Pos end;
  if (pieces.size() == 1) {
    cur.insert(size_t(at.col), pieces[0]);
    end = {at.line, at.col + int64_t(pieces[0].size())};
  } else {
    std::string tail = cur.substr(size_t(at.col));
    cur.resize(size_t(at.col));
    cur += pieces[0];
    std::vector<std::string> added;
    added.reserve(pieces.size() - 1);
    for (size_t i = 1; i < pieces.size(); ++i) added.emplace_back(pieces[i]);
    added.back() += tail;
    b.lines.insert(b.lines.begin() + at.line + 1, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    end = {at.line + int64_t(pieces.size()) - 1, int64_t(pieces.back().size())};
  }
  b.modified = true;
  noteSplice(b, {at.line, 0, int64_t(pieces.size()) - 1, at.col, 0, int64_t(pieces[0].size())});
  if (b.track_changes) {
    Buffer_Change c{at, at, end, u, u, {}};
    if (pieces.size() == 1) {
      c.text = std::string(pieces[0]);
    } else {
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) c.text.push_back('\n');
        c.text += pieces[i];
      }
    }
    buffer_record_change(b, c);
  }
  return end;
}

std::string buffer_text_range(const Buffer& b, Pos a, Pos z) {
  a = buffer_clamp(b, a);
  z = buffer_clamp(b, z);
  if (z < a) std::swap(a, z);
  if (a.line == z.line) return b.lines[size_t(a.line)].substr(size_t(a.col), size_t(z.col - a.col));
  std::string out = b.lines[size_t(a.line)].substr(size_t(a.col));
  for (int64_t l = a.line + 1; l < z.line; ++l) {
    out.push_back('\n');
    out += b.lines[size_t(l)];
  }
  out.push_back('\n');
  out.append(b.lines[size_t(z.line)], 0, size_t(z.col));
  return out;
}

std::string buffer_raw_delete(Buffer& b, int64_t l0, int64_t c0, int64_t l1, int64_t c1) {
  Pos a = buffer_clamp(b, {l0, c0}), z = buffer_clamp(b, {l1, c1});
  if (a == z) return {};
  b.version += 1;
  if (z < a) std::swap(a, z);
  b.changed_from = std::min(b.changed_from, a.line);
  int64_t ua = 0, uz = 0;
  if (b.track_changes) {
    ua = markedUtf16Column(b, a);
    Buffer::Utf16_Mark atStart = b.utf16_mark;
    uz = markedUtf16Column(b, z);
    // The text from `a` on goes: the mark stays at the start, which holds.
    b.utf16_mark = atStart;
  } else {
    keepMarkBefore(b, a);
  }
  std::string removed = buffer_text_range(b, a, z);
  if (a.line == z.line) {
    b.lines[size_t(a.line)].erase(size_t(a.col), size_t(z.col - a.col));
  } else {
    std::string& first = b.lines[size_t(a.line)];
    first.resize(size_t(a.col));
    first.append(b.lines[size_t(z.line)], size_t(z.col));
    b.lines.erase(b.lines.begin() + a.line + 1, b.lines.begin() + z.line + 1);
  }
  b.modified = true;
  noteSplice(b, {a.line, z.line - a.line, 0, a.col, z.line == a.line ? z.col - a.col : 0, 0});
  if (b.track_changes) buffer_record_change(b, Buffer_Change{a, z, a, ua, uz, {}});
  return removed;
}

// Both wrappers record the clamped positions, the place the text really went
// or came from, so that undo and redo take out and put back exactly that.
Pos buffer_insert_text(Buffer& b, int64_t line, int64_t col, std::string_view text, int64_t group) {
  Pos at = buffer_clamp(b, {line, col});
  Pos end = buffer_raw_insert(b, at.line, at.col, text);
  pushUndo(b, Edit{Edit_Kind::Insert, at, end, std::string(text), group});
  return end;
}

void buffer_delete_range(Buffer& b, Pos a, Pos z, int64_t group) {
  a = buffer_clamp(b, a);
  z = buffer_clamp(b, z);
  if (z < a) std::swap(a, z);
  std::string removed = buffer_raw_delete(b, a.line, a.col, z.line, z.col);
  pushUndo(b, Edit{Edit_Kind::Delete, a, z, std::move(removed), group});
}

void buffer_clear_redo(Buffer& b) {
  if (!b.redo.empty()) {
    // The cursors of the groups dropped here go with them.
    std::vector<int64_t> gone;
    for (const Edit& r : b.redo)
      if (r.group != -1) gone.push_back(r.group);
    std::sort(gone.begin(), gone.end());
    std::erase_if(b.group_cursors,
                  [&](const Group_Cursors& g) { return std::binary_search(gone.begin(), gone.end(), g.group); });
  }
  b.redo.clear();
}

namespace {

// The group of the topmost record of a stack that is not undone alone, or 0.
int64_t topGroup(const std::vector<Edit>& stack) {
  for (size_t k = stack.size(); k-- > 0;)
    if (stack[k].group != -1) return stack[k].group;
  return 0;
}

const Group_Cursors* groupCursors(const Buffer& b, int64_t group) {
  auto it = std::lower_bound(b.group_cursors.begin(), b.group_cursors.end(), group,
                             [](const Group_Cursors& g, int64_t v) { return g.group < v; });
  return it != b.group_cursors.end() && it->group == group ? &*it : nullptr;
}

// Puts back a group's noted cursors, in ascending order of their carets as
// undo and redo have always left them.
void restoreCursors(Buffer& b, const std::vector<Cursor>& kept) {
  b.cursors = kept;
  for (Cursor& c : b.cursors) {
    c.caret = buffer_clamp(b, c.caret);
    c.anchor = buffer_clamp(b, c.anchor);
  }
  std::stable_sort(b.cursors.begin(), b.cursors.end(),
                   [](const Cursor& x, const Cursor& y) { return x.caret < y.caret; });
}

}  // namespace

void buffer_end_group(Buffer& b) {
  if (b.group_cursors.empty() || b.group_cursors.back().ended) return;
  b.group_cursors.back().after = b.cursors;
  b.group_cursors.back().ended = true;
}

void buffer_continue_group(Buffer& b) {
  if (!b.group_cursors.empty() && b.group_cursors.back().group == b.typing_group) b.group_cursors.back().ended = false;
}

int64_t buffer_new_group(Buffer& b) {
  buffer_end_group(b);
  // A command that took a group and changed nothing left no record of it.
  if (!b.group_cursors.empty()) {
    int64_t last = b.group_cursors.back().group;
    if (topGroup(b.undo) != last && topGroup(b.redo) != last) b.group_cursors.pop_back();
  }
  b.typing_group = 0;
  b.next_group += 1;
  b.group_cursors.push_back({b.next_group, b.cursors, {}, false});
  return b.next_group;
}

Pos pos_follow_edit(Pos p, Pos start, Pos old_end, Pos new_end, bool after) {
  if (p < start || (p == start && !(after && old_end == start))) return p;
  if (p < old_end) return start;
  if (p.line == old_end.line) return {new_end.line, new_end.col + p.col - old_end.col};
  return {p.line + new_end.line - old_end.line, p.col};
}

namespace {

Pos lowEnd(const Cursor& c) { return std::min(c.anchor, c.caret); }
Pos highEnd(const Cursor& c) { return std::max(c.anchor, c.caret); }

// One command's walk over the cursors. Following keeps the order of
// positions, and the edits still to come lie before the cursors already
// edited: an edit moves those on lines after its old end by whole lines only,
// which `lines` collects and each such cursor takes when it is next looked
// at. Cursors not edited yet lie before the edits as a rule and are moved
// only when an edit reaches one of them (a whole-line indent, overlapping
// selections).
//
// Edited cursors that lie on one line before all others edited so far form a
// run at the end of `edited` (from `runFrom`): an edit on that line before the
// whole run moves each of them by the same number of columns, which the run
// collects and each cursor takes with its lines, so that many cursors on one
// line cost one step per edit rather than one per cursor. A run that an edit
// reaches into, or that a cursor after it cannot join, keeps what it collected
// and collects no more.
struct Cursor_Walk {
  Cursor_Walk(Buffer& buffer, std::vector<size_t> sorted) : b(buffer), order(std::move(sorted)) {}
  Buffer& b;
  std::vector<size_t> order;  // cursor indices, last in the text first
  size_t at = 0;              // index into `order` of the cursor being edited
  // Edited cursors in the order they were edited, and for each the cursor
  // placed lowest among it and those edited before it.
  std::vector<size_t> edited, lowest;
  int64_t lines = 0;              // change in line count over all edits so far
  std::vector<int64_t> seen;      // per cursor: `lines` when it was last brought up to date
  std::vector<Pos> highestFrom;   // per order index: highest end of the cursors from there on
  std::vector<int64_t> runCols;   // per run: columns collected
  std::vector<int64_t> runOf;     // per cursor: its run, or -1
  std::vector<int64_t> colsSeen;  // per cursor: its run's columns when it was last brought up to date
  bool runOpen = false;           // the last run still collects
  size_t runFrom = 0;             // index into `edited` of the open run's first cursor
  Pos runLow;                     // lowest end of the open run's cursors

  void catchUp(size_t i) {
    int64_t d = lines - seen[i];
    b.cursors[i].caret.line += d;
    b.cursors[i].anchor.line += d;
    seen[i] = lines;
    if (runOf[i] < 0) return;
    int64_t c = runCols[size_t(runOf[i])] - colsSeen[i];
    b.cursors[i].caret.col += c;
    b.cursors[i].anchor.col += c;
    colsSeen[i] = runCols[size_t(runOf[i])];
  }

  void noteHighest(size_t from) {
    for (size_t k = order.size(); k-- > from;) {
      Pos h = highEnd(b.cursors[order[k]]);
      highestFrom[k] = k + 1 < order.size() ? std::max(h, highestFrom[k + 1]) : h;
    }
  }

  void follow(Cursor& c, Pos start, Pos oldEnd, Pos newEnd, bool after) {
    c.caret = pos_follow_edit(c.caret, start, oldEnd, newEnd, after);
    c.anchor = pos_follow_edit(c.anchor, start, oldEnd, newEnd, after);
  }

  void follow(const Edit& r) {
    Pos start = r.start;
    Pos oldEnd = r.kind == Edit_Kind::Insert ? r.start : r.end;
    Pos newEnd = r.kind == Edit_Kind::Insert ? r.end : r.start;
    if (oldEnd == newEnd) return;
    int64_t dl = newEnd.line - oldEnd.line;
    size_t v = edited.size();
    if (runOpen && oldEnd.line == runLow.line && oldEnd <= runLow) {
      // The run lies after the edit on its old end's line.
      runCols.back() += newEnd.col - oldEnd.col;
      runLow = {newEnd.line, newEnd.col + runLow.col - oldEnd.col};
      v = runFrom;
    } else if (runOpen && oldEnd.line < runLow.line) {
      runLow.line += dl;
    }
    while (v-- > 0) {
      catchUp(lowest[v]);
      if (lowEnd(b.cursors[lowest[v]]).line > oldEnd.line) break;
      if (runOpen && v >= runFrom) runOpen = false;
      catchUp(edited[v]);
      follow(b.cursors[edited[v]], start, oldEnd, newEnd, true);
      seen[edited[v]] = lines + dl;
      b.work.cursor_moves += 1;
    }
    lines += dl;
    if (at + 1 < order.size() && start < highestFrom[at + 1]) {
      for (size_t k = at + 1; k < order.size(); ++k) follow(b.cursors[order[k]], start, oldEnd, newEnd, false);
      b.work.cursor_moves += int64_t(order.size() - at - 1);
      noteHighest(at + 1);
    }
  }

  void finishCursor(size_t i) {
    seen[i] = lines;
    size_t low = i;
    if (!lowest.empty()) {
      catchUp(lowest.back());
      if (lowEnd(b.cursors[lowest.back()]) < lowEnd(b.cursors[i])) low = lowest.back();
    }
    edited.push_back(i);
    lowest.push_back(low);
    joinRun(i);
  }

  // A cursor on one line joins the open run when it lies on the run's line
  // before the run; otherwise it starts a run of its own.
  void joinRun(size_t i) {
    Pos lo = lowEnd(b.cursors[i]), hi = highEnd(b.cursors[i]);
    if (lo.line != hi.line) {
      runOpen = false;
      return;
    }
    if (!runOpen || lo.line != runLow.line || runLow < hi) {
      runCols.push_back(0);
      runFrom = edited.size() - 1;
      runOpen = true;
    }
    runOf[i] = int64_t(runCols.size()) - 1;
    colsSeen[i] = runCols.back();
    runLow = lo;
  }
};

}  // namespace

void buffer_edit_each_cursor(Buffer& b, const std::function<void(Cursor&)>& edit_one) {
  Cursor_Walk w{b, buffer_sorted_cursor_indices(b)};
  w.seen.assign(b.cursors.size(), 0);
  w.runOf.assign(b.cursors.size(), -1);
  w.colsSeen.assign(b.cursors.size(), 0);
  w.highestFrom.resize(w.order.size());
  w.noteHighest(0);
  for (w.at = 0; w.at < w.order.size(); ++w.at) {
    size_t i = w.order[w.at], first = b.undo.size();
    edit_one(b.cursors[i]);
    for (size_t k = first; k < b.undo.size(); ++k) w.follow(b.undo[k]);
    w.finishCursor(i);
  }
  for (size_t i : w.edited) w.catchUp(i);
}

namespace {

// Plays back the last group of `from` (undo or redo), moving its records to
// `to`. A record of kind `reinsert` puts its text back; the other kind takes
// it out again. Commands edit from the last cursor in the text to the first,
// so undo meets a group's edits from the first place to the last and redo
// from the last to the first: the caret entries already made lie before each
// further undo step and after each further redo step, and follow it.
//
// A group whose command noted its cursors gets them back: undo those before
// the command, redo those it left. Only records made without a command
// (group -1, or pushed by hand) put a caret at every place they changed.
void replayGroup(Buffer& b, std::vector<Edit>& from, std::vector<Edit>& to, Edit_Kind reinsert, bool redo) {
  b.typing_group = 0;
  buffer_end_group(b);
  if (from.empty()) return;
  int64_t g = from.back().group;
  const Group_Cursors* kept = g == -1 ? nullptr : groupCursors(b, g);
  Caret_Entries entries;
  entries.shifting = redo;
  while (!from.empty() && (g == -1 || from.back().group == g)) {
    Edit r = std::move(from.back());
    from.pop_back();
    if (r.kind == reinsert) {
      Pos e = buffer_raw_insert(b, r.start.line, r.start.col, r.text);
      if (!kept) addCaret(b, entries, r.start, r.start, e, redo);
    } else {
      buffer_raw_delete(b, r.start.line, r.start.col, r.end.line, r.end.col);
      if (!kept) addCaret(b, entries, r.start, r.end, r.start, redo);
    }
    to.push_back(std::move(r));
    if (g == -1) break;
  }
  if (kept)
    restoreCursors(b, redo ? kept->after : kept->before);
  else
    placeCarets(b, entries, redo);
  // Back at the text as it was saved, or away from it again.
  b.modified = (b.undo.empty() ? 0 : b.undo.back().serial) != b.clean_serial;
}

}  // namespace

void buffer_undo(Buffer& b) { replayGroup(b, b.undo, b.redo, Edit_Kind::Delete, false); }

void buffer_redo(Buffer& b) { replayGroup(b, b.redo, b.undo, Edit_Kind::Insert, true); }

}  // namespace code_editor
