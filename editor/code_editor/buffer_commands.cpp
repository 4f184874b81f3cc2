// Typing, deletion, new lines and indentation at every cursor, with
// automatic bracket and quote pairs. Each command is one undo group and leaves
// every cursor where its own edit ended (buffer_edit_each_cursor).
#include <algorithm>
#include <set>

#include "code_editor/buffer.h"

namespace code_editor {

namespace {

bool isWord(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// Tabs and spaces only. Any other byte, a CR kept inside a line included, ends an indent and
// counts as text for the typing burst.
bool isBlank(uint8_t c) { return c == ' ' || c == '\t'; }

// Deletes a cursor's non-empty selection and leaves the caret at its start.
void deleteSelection(Buffer& b, Cursor& c, int64_t group) {
  // A cursor whose flag is set but whose ends coincide is left as it is, flag included, so callers
  // that need the flag off clear it themselves.
  if (!cursor_has_range(c)) return;
  Pos s = std::min(c.anchor, c.caret), e = std::max(c.anchor, c.caret);
  buffer_delete_range(b, s, e, group);
  c.caret = s;
  c.has_selection = false;
}

std::string_view indentUnit(bool use_tabs) { return use_tabs ? std::string_view("\t") : std::string_view("    "); }

std::string leadingBlanks(std::string_view l) {
  size_t n = 0;
  while (n < l.size() && isBlank(uint8_t(l[n]))) ++n;
  // Returns a copy, not a view, because callers insert into the same line afterwards and a view
  // into it might not survive that.
  return std::string(l.substr(0, n));
}

// Gives 0 outside the line, so callers can look at the byte before column 0 or after the last
// column without a bounds check. No pair uses 0 as its opening or closing byte.
uint8_t byteAt(std::string_view l, int64_t col) {
  return col >= 0 && col < int64_t(l.size()) ? uint8_t(l[size_t(col)]) : 0;
}

// Whether a typing burst may go on with this text (see the grouping rules).
bool burstContinues(const Buffer& b, std::string_view text) {
  // A group of 0 means no burst is running; buffer_new_group hands out numbers from 1 up. Text
  // with a line break never joins a burst.
  if (b.typing_group == 0 || text.empty() || text.find('\n') != std::string_view::npos) return false;
  // The newest undo record must still belong to the burst. After an undo, or an edit recorded
  // under another group, the typing starts a group of its own.
  if (b.undo.empty() || b.undo.back().group != b.typing_group) return false;
  if (b.cursors.size() != b.typed_carets.size()) return false;
  // Every caret must stand exactly where the last typing left it, compared index by index. A click
  // or arrow key in between therefore splits the undo step.
  for (size_t i = 0; i < b.cursors.size(); ++i)
    if (b.cursors[i].has_selection || b.cursors[i].caret != b.typed_carets[i]) return false;
  // A burst breaks where a word starts after a blank. Typing "foo bar" gives one group for "foo "
  // and another for "bar", so the first undo removes just "bar".
  if (isBlank(b.last_typed) && !isBlank(uint8_t(text[0]))) return false;
  return true;
}

}  // namespace

// Quotes both open and close with the same byte, which callers detect as open == close. Brackets
// do one or the other, yet both halves return the same open and close bytes. A byte that belongs
// to no pair has both flags false.
Pair pair_of(uint8_t c) {
  switch (c) {
    case '"': return {'"', '"', true, true};
    case '\'': return {'\'', '\'', true, true};
    case '`': return {'`', '`', true, true};
    case '(': return {'(', ')', true, false};
    case ')': return {'(', ')', false, true};
    case '[': return {'[', ']', true, false};
    case ']': return {'[', ']', false, true};
    case '{': return {'{', '}', true, false};
    case '}': return {'{', '}', false, true};
    case '<': return {'<', '>', true, false};
    case '>': return {'<', '>', false, true};
    default: return {};
  }
}

bool buffer_is_markup_path(std::string_view path) {
  std::string lower(path);
  // The cast to uint8_t matters: std::tolower is undefined for negative values, which bytes of
  // non-ASCII path characters would be where char is signed.
  for (char& ch : lower) ch = char(std::tolower(uint8_t(ch)));
  for (std::string_view ext : {".xml", ".html", ".htm", ".svg", ".xhtml"})
    if (lower.ends_with(ext)) return true;
  return false;
}

// Types the text at every cursor, replacing selections. The undo group is the running burst's if
// burstContinues allows it, otherwise a new one; the state stored at the end is what the next call
// is checked against.
void buffer_type_text(Buffer& b, std::string_view text) {
  int64_t group = b.typing_group;
  if (burstContinues(b, text))
    buffer_continue_group(b);
  else
    group = buffer_new_group(b);
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    deleteSelection(b, c, group);
    c.caret = buffer_insert_text(b, c.caret.line, c.caret.col, text, group);
    c.has_selection = false;
  });
  // Empty text or a line break leaves no burst open, so whatever is typed next gets its own undo
  // step.
  if (text.empty() || text.find('\n') != std::string_view::npos) {
    b.typing_group = 0;
    return;
  }
  b.typing_group = group;
  b.typed_carets.clear();
  for (const Cursor& c : b.cursors) b.typed_carets.push_back(c.caret);
  b.last_typed = uint8_t(text.back());
}

// Tries four outcomes per cursor in order: wrap the selection, step over a matching closer, insert
// both halves, insert the single byte. Returns false with the buffer untouched when the byte
// belongs to no pair.
bool buffer_type_paired(Buffer& b, uint8_t byte, bool markup) {
  Pair p = pair_of(byte);
  if (!p.opens && !p.closes) return false;
  int64_t group = buffer_new_group(b);
  bool symmetric = p.open == p.close;
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    if (cursor_has_range(c) && p.opens) {
      // Wrap the selection and keep it on the same text.
      Pos s = std::min(c.anchor, c.caret), e = std::max(c.anchor, c.caret);
      bool anchorAtStart = c.anchor == s;
      // The closing byte goes in first, while `e` is still valid; inserting at `s` first would
      // shift it on a shared line. Wrapping columns 0 to 3 of "abc" in parentheses gives "(abc)"
      // with the selection at 1 to 4. On different lines only `s` moves.
      buffer_insert_text(b, e.line, e.col, std::string_view(reinterpret_cast<const char*>(&p.close), 1), group);
      buffer_insert_text(b, s.line, s.col, std::string_view(reinterpret_cast<const char*>(&byte), 1), group);
      s.col += 1;
      if (s.line == e.line) e.col += 1;
      c.anchor = anchorAtStart ? s : e;
      c.caret = anchorAtStart ? e : s;
      return;
    }
    if (cursor_has_range(c)) deleteSelection(b, c, group);
    c.caret = buffer_clamp(b, c.caret);
    std::string_view l = buffer_line(b, c.caret.line);
    uint8_t next = byteAt(l, c.caret.col), prev = byteAt(l, c.caret.col - 1);
    // Typing a closer in front of the same byte just moves past it: ")" typed inside "()" adds
    // nothing. A quote after a backslash is excepted, since it is an escaped quote and must be
    // inserted.
    if (p.closes && next == byte && !(prev == '\\' && symmetric)) {
      c.caret.col += 1;
      return;
    }
    bool atEnd = c.caret.col >= int64_t(l.size());
    // A closer is added only at the line's end or before a blank or the listed punctuation. Typing
    // "(" directly before "foo" gives "(foo", not "()foo".
    bool roomAfter = atEnd || std::string_view("\t )],:;>}").find(char(next)) != std::string_view::npos;
    if (p.opens && roomAfter) {
      bool close;
      bool afterWord = c.caret.col > 0 && (isWord(prev) || prev >= 0x80);
      // No second quote after a word byte, a non-ASCII byte, a backslash or the same quote. The
      // apostrophe in "don't" stays single, and a third quote typed after two does not become
      // four.
      if (symmetric)
        close = !(c.caret.col > 0 && (isWord(prev) || prev >= 0x80 || prev == '\\' || prev == byte));
      else if (byte == '<' && !markup)
        close = afterWord;
      else
        close = true;
      if (close) {
        char two[2] = {char(byte), char(p.close)};
        buffer_insert_text(b, c.caret.line, c.caret.col, std::string_view(two, 2), group);
        c.caret.col += 1;
        c.has_selection = false;
        return;
      }
    }
    c.caret = buffer_insert_text(b, c.caret.line, c.caret.col,
                                 std::string_view(reinterpret_cast<const char*>(&byte), 1), group);
    c.has_selection = false;
  });
  b.typing_group = 0;
  return true;
}

bool buffer_backspace_pair(Buffer& b) {
  // All cursors are checked before anything changes: one that has a selection or is not between an
  // opener and its closer makes the whole command return false, with no group taken and no text
  // removed.
  for (const Cursor& c : b.cursors) {
    if (c.has_selection) return false;
    std::string_view l = buffer_line(b, c.caret.line);
    if (c.caret.col <= 0 || c.caret.col >= int64_t(l.size())) return false;
    Pair p = pair_of(uint8_t(l[size_t(c.caret.col - 1)]));
    if (!p.opens || uint8_t(l[size_t(c.caret.col)]) != p.close) return false;
  }
  int64_t group = buffer_new_group(b);
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    // The check above guarantees a byte on both sides of the caret. With the caret at column 1 of
    // "()", columns 0 to 2 go and the caret ends at 0.
    buffer_delete_range(b, {c.caret.line, c.caret.col - 1}, {c.caret.line, c.caret.col + 1}, group);
    c.caret.col -= 1;
  });
  b.typing_group = 0;
  return true;
}

void buffer_backspace(Buffer& b, bool by_word) {
  int64_t group = buffer_new_group(b);
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    if (cursor_has_range(c)) {
      deleteSelection(b, c, group);
      return;
    }
    c.caret = buffer_clamp(b, c.caret);
    Pos t;
    if (by_word) {
      // The word move runs on a copy, so the cursor keeps its caret as the far end of the range to
      // delete.
      Cursor probe = c;
      probe.has_selection = false;
      cursor_move_word_left(b, probe, false);
      t = probe.caret;
      c.has_selection = false;
    } else if (c.caret.col > 0) {
      t = {c.caret.line, c.caret.col - grapheme_step_back(buffer_line(b, c.caret.line), c.caret.col)};
    } else if (c.caret.line > 0) {
      // At column 0 the target is the end of the previous line, so the deleted range is just the
      // line break and the two lines join. At the very start of the text nothing happens.
      t = {c.caret.line - 1, int64_t(buffer_line(b, c.caret.line - 1).size())};
    } else {
      return;
    }
    if (t == c.caret) return;
    buffer_delete_range(b, t, c.caret, group);
    c.caret = t;
  });
}

void buffer_delete_forward(Buffer& b, bool by_word) {
  int64_t group = buffer_new_group(b);
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    if (cursor_has_range(c)) {
      deleteSelection(b, c, group);
      return;
    }
    c.caret = buffer_clamp(b, c.caret);
    std::string_view l = buffer_line(b, c.caret.line);
    Pos t;
    if (by_word) {
      Cursor probe = c;
      probe.has_selection = false;
      cursor_move_word_right(b, probe, false);
      t = probe.caret;
      c.has_selection = false;
    } else if (c.caret.col < int64_t(l.size())) {
      // Steps at least one byte, so the range is never empty while text remains on the line.
      t = {c.caret.line, c.caret.col + std::max<int64_t>(1, grapheme_step_forward(l, c.caret.col))};
    } else if (c.caret.line + 1 < buffer_line_count(b)) {
      t = {c.caret.line + 1, 0};
    } else {
      return;
    }
    if (t == c.caret) return;
    // The removed text lies after the caret, so the caret needs no change.
    buffer_delete_range(b, c.caret, t, group);
  });
}

namespace {

// A line break at every cursor (its selection deleted first), as one group;
// `breakAt` inserts it at the cursor's clamped caret and moves the caret.
template <class Break>
void newlineAtCursors(Buffer& b, Break breakAt) {
  int64_t group = buffer_new_group(b);
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    // The selection goes first because the caret, and with it the line whose indent `breakAt`
    // copies, is known only afterwards.
    deleteSelection(b, c, group);
    c.caret = buffer_clamp(b, c.caret);
    breakAt(c, group);
    c.has_selection = false;
  });
  b.typing_group = 0;
}

}  // namespace

void buffer_newline(Buffer& b) {
  newlineAtCursors(b, [&](Cursor& c, int64_t group) {
    std::string text = "\n" + leadingBlanks(buffer_line(b, c.caret.line));
    c.caret = buffer_insert_text(b, c.caret.line, c.caret.col, text, group);
  });
}

void buffer_newline_paired(Buffer& b, bool use_tabs) {
  std::string_view unit = indentUnit(use_tabs);
  newlineAtCursors(b, [&](Cursor& c, int64_t group) {
    std::string_view l = buffer_line(b, c.caret.line);
    std::string indent = leadingBlanks(l);
    uint8_t before = 0;
    // Looks back past blanks, so "{" followed by spaces still counts as an opener. The closer, in
    // contrast, must stand directly at the caret.
    for (int64_t k = c.caret.col - 1; k >= 0; --k)
      if (!isBlank(uint8_t(l[size_t(k)]))) {
        before = uint8_t(l[size_t(k)]);
        break;
      }
    uint8_t next = byteAt(l, c.caret.col);
    bool opener = before == '(' || before == '[' || before == '{';
    if (opener && next == pair_of(before).close) {
      // Puts the closer on its own line at the old indent and the caret on the line between. For "
      // f() {}" with four-space units, the caret lands at column 6 of the next line and "}" at
      // column 2 of the one after.
      std::string text = "\n" + indent + std::string(unit) + "\n" + indent;
      Pos at = c.caret;
      buffer_insert_text(b, at.line, at.col, text, group);
      c.caret = {at.line + 1, int64_t(indent.size() + unit.size())};
    } else if (opener) {
      c.caret = buffer_insert_text(b, c.caret.line, c.caret.col, "\n" + indent + std::string(unit), group);
    } else {
      c.caret = buffer_insert_text(b, c.caret.line, c.caret.col, "\n" + indent, group);
    }
  });
}

// Indent and outdent never change the line count, so line numbers stay valid
// through a command; a whole line that several cursors cover is shifted once.
void buffer_indent(Buffer& b, bool use_tabs) {
  int64_t group = buffer_new_group(b);
  std::string_view unit = indentUnit(use_tabs);
  std::set<int64_t> indented;
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    if (cursor_has_range(c)) {
      Pos s = std::min(c.anchor, c.caret), e = std::max(c.anchor, c.caret);
      for (int64_t l = e.line; l >= s.line; --l)
        if (indented.insert(l).second) buffer_insert_text(b, l, 0, unit, group);
      // The selection grows to whole lines with the caret at the end, whichever way it was made,
      // so repeating the command shifts the same lines again.
      c.anchor = {s.line, 0};
      c.caret = {e.line, int64_t(buffer_line(b, e.line).size())};
      c.has_selection = true;
    } else {
      c.caret = buffer_insert_text(b, c.caret.line, c.caret.col, unit, group);
    }
  });
}

void buffer_outdent(Buffer& b) {
  int64_t group = buffer_new_group(b);
  std::set<int64_t> outdented;
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    int64_t first = c.caret.line, last = c.caret.line;
    if (cursor_has_range(c)) {
      first = std::min(c.anchor, c.caret).line;
      last = std::max(c.anchor, c.caret).line;
    }
    for (int64_t l = last; l >= first; --l) {
      // A line already handled for another cursor is skipped, so two cursors on one line remove
      // one level, not two.
      if (!outdented.insert(l).second) continue;
      std::string_view text = buffer_line(b, l);
      int64_t n = 0;
      if (!text.empty() && text[0] == '\t') {
        n = 1;
      } else {
        while (n < 4 && n < int64_t(text.size()) && text[size_t(n)] == ' ') ++n;
      }
      if (n == 0) continue;
      buffer_delete_range(b, {l, 0}, {l, n}, group);
      // Columns inside the removed indent stop at 0: with four spaces removed, column 6 becomes 2
      // and column 2 becomes 0. The anchor is moved the same way, which keeps the selection on its
      // text.
      if (c.caret.line == l) c.caret.col = std::max<int64_t>(0, c.caret.col - n);
      if (c.anchor.line == l) c.anchor.col = std::max<int64_t>(0, c.anchor.col - n);
    }
  });
}

}  // namespace code_editor
