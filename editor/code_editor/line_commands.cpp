// Commands on whole lines: comments, deletion, duplication, moving and
// opening a new line above or below.
#include <algorithm>
#include <functional>
#include <set>

#include "code_editor/buffer.h"

namespace code_editor {

namespace {

void coveredOf(const Buffer& b, const Cursor& c, int64_t* first, int64_t* last) {
  if (!cursor_has_range(c)) {
    *first = *last = buffer_clamp(b, c.caret).line;
    return;
  }
  Pos s = std::min(c.anchor, c.caret), e = std::max(c.anchor, c.caret);
  *first = s.line;
  *last = e.line > s.line && e.col == 0 ? e.line - 1 : e.line;
}

size_t indentOf(std::string_view l) {
  size_t n = 0;
  while (n < l.size() && (l[n] == ' ' || l[n] == '\t')) ++n;
  return n;
}

// An empty line counts as blank too.
bool blank(std::string_view l) { return indentOf(l) == l.size(); }

}  // namespace

// The set merges lines shared by several cursors, and the list comes out in descending order,
// which buffer_delete_lines depends on: ranges 2 to 4 and 4 to 5 give 5, 4, 3, 2.
std::vector<int64_t> covered_lines(const Buffer& b) {
  std::set<int64_t> lines;
  for (const Cursor& c : b.cursors) {
    int64_t f, l;
    coveredOf(b, c, &f, &l);
    for (int64_t i = f; i <= l; ++i) lines.insert(i);
  }
  return std::vector<int64_t>(lines.rbegin(), lines.rend());
}

// Newlines stand only between the lines, none after the last.
std::string lines_text(const Buffer& b, int64_t first, int64_t last) {
  std::string out;
  for (int64_t l = first; l <= last; ++l) {
    if (l > first) out.push_back('\n');
    out += buffer_line(b, l);
  }
  return out;
}

// Removes the prefix only if every covered line that is not blank has it; otherwise each of them
// gets one, those already commented included, so toggling again brings back the mixed state.
// Prefixes go in at the smallest indent: lines indented 4 and 8 both get theirs at column 4.
void buffer_toggle_line_comment(Buffer& b, std::string_view prefix) {
  if (prefix.empty()) prefix = "//";
  std::vector<int64_t> lines = covered_lines(b);
  size_t minIndent = SIZE_MAX;
  bool all = true, any = false;
  for (int64_t l : lines) {
    std::string_view t = buffer_line(b, l);
    if (blank(t)) continue;
    any = true;
    size_t ind = indentOf(t);
    minIndent = std::min(minIndent, ind);
    if (t.substr(ind).substr(0, prefix.size()) != prefix) all = false;
  }
  // With only blank lines covered, it leaves before opening an edit group.
  if (!any) return;
  int64_t group = buffer_new_group(b);
  struct Noted {
    int64_t line, col, delta;
  };
  std::vector<Noted> noted;
  std::string insert = std::string(prefix) + " ";
  for (int64_t l : lines) {
    std::string_view t = buffer_line(b, l);
    if (blank(t)) continue;
    if (all) {
      int64_t at = int64_t(indentOf(t));
      int64_t n = int64_t(prefix.size());
      // One space after the prefix goes with it, so "// x" loses three bytes and "//x" two.
      if (size_t(at + n) < t.size() && t[size_t(at + n)] == ' ') n += 1;
      buffer_delete_range(b, {l, at}, {l, at + n}, group);
      noted.push_back({l, at, -n});
    } else {
      buffer_insert_text(b, l, int64_t(minIndent), insert, group);
      noted.push_back({l, int64_t(minIndent), int64_t(insert.size())});
    }
  }
  for (Cursor& c : b.cursors)
    for (const Noted& n : noted) {
      // A caret right at the insertion column moves past the prefix, while an anchor there stays
      // put. After a removal the column stops at the prefix's old place: a caret at 5 with three
      // bytes removed from 4 lands on 4.
      if (c.caret.line == n.line && c.caret.col >= n.col) c.caret.col = std::max(n.col, c.caret.col + n.delta);
      if (c.has_selection && c.anchor.line == n.line &&
          (n.col < c.anchor.col || (n.col == c.anchor.col && n.delta < 0)))
        c.anchor.col = std::max(n.col, c.anchor.col + n.delta);
    }
}

void buffer_delete_lines(Buffer& b) {
  std::vector<int64_t> lines = covered_lines(b);
  int64_t group = buffer_new_group(b);
  // Going from the bottom up keeps the numbers of the lines still to be deleted valid.
  for (int64_t L : lines) {
    int64_t count = buffer_line_count(b);
    // The sole remaining line is emptied rather than removed, and the last line of several goes
    // together with the newline before it, having none after it.
    if (count == 1)
      buffer_delete_range(b, {0, 0}, {0, int64_t(buffer_line(b, 0).size())}, group);
    else if (L < count - 1)
      buffer_delete_range(b, {L, 0}, {L + 1, 0}, group);
    else
      buffer_delete_range(b, {L - 1, int64_t(buffer_line(b, L - 1).size())}, {L, int64_t(buffer_line(b, L).size())},
                          group);
  }
  // A cursor lands on the line that took its first line's place: the one
  // below it, moved up by the deleted lines above.
  for (Cursor& c : b.cursors) {
    int64_t line = cursor_has_range(c) ? std::min(c.anchor, c.caret).line : c.caret.line;
    line -= lines.end() - std::upper_bound(lines.begin(), lines.end(), line, std::greater<>());
    c.caret = buffer_clamp(b, {line, c.caret.col});
    c.has_selection = false;
  }
  // Walking backwards keeps the unvisited indexes valid through an erase, and stopping at 1 keeps
  // the front cursor.
  for (size_t i = b.cursors.size(); i-- > 1;) {
    bool dup = false;
    for (size_t j = 0; j < i; ++j)
      if (b.cursors[j].caret == b.cursors[i].caret) dup = true;
    if (dup) b.cursors.erase(b.cursors.begin() + int64_t(i));
  }
}

void buffer_duplicate_lines(Buffer& b, bool up) {
  Cursor& c = b.cursors.front();
  int64_t first, last;
  coveredOf(b, c, &first, &last);
  std::string text = lines_text(b, first, last);
  int64_t group = buffer_new_group(b);
  // The copy goes below in both directions; only the cursor differs. It stays on the upper copy
  // for up, and for down moves by the number of lines copied. Only the front cursor takes part.
  buffer_insert_text(b, last, int64_t(buffer_line(b, last).size()), "\n" + text, group);
  if (!up) {
    int64_t n = last - first + 1;
    c.caret.line += n;
    if (c.has_selection) c.anchor.line += n;
  }
}

// The block itself stays untouched: the neighbouring line is taken out and put back on its other
// side. At the buffer's edge nothing happens.
void buffer_move_lines(Buffer& b, bool up) {
  Cursor& c = b.cursors.front();
  int64_t first, last;
  coveredOf(b, c, &first, &last);
  int64_t count = buffer_line_count(b);
  if (!up) {
    if (last >= count - 1) return;
    int64_t group = buffer_new_group(b);
    std::string moved(buffer_line(b, last + 1));
    // Takes the line below with the newline before it, which works even when that line is the
    // buffer's last.
    buffer_delete_range(b, {last, int64_t(buffer_line(b, last).size())},
                        {last + 1, int64_t(buffer_line(b, last + 1).size())}, group);
    buffer_insert_text(b, first, 0, moved + "\n", group);
    c.caret.line += 1;
    if (c.has_selection) c.anchor.line += 1;
  } else {
    if (first <= 0) return;
    int64_t group = buffer_new_group(b);
    std::string moved(buffer_line(b, first - 1));
    buffer_delete_range(b, {first - 1, 0}, {first, 0}, group);
    // The block now ends at last - 1. If it reached the buffer's end, no line numbered last is
    // left to insert before, so the moved line is appended after a newline.
    if (last == count - 1)
      buffer_insert_text(b, last - 1, int64_t(buffer_line(b, last - 1).size()), "\n" + moved, group);
    else
      buffer_insert_text(b, last, 0, moved + "\n", group);
    c.caret.line -= 1;
    if (c.has_selection) c.anchor.line -= 1;
  }
}

void buffer_insert_line(Buffer& b, bool above) {
  int64_t group = buffer_new_group(b);
  buffer_edit_each_cursor(b, [&](Cursor& c) {
    c.caret = buffer_clamp(b, c.caret);
    std::string_view l = buffer_line(b, c.caret.line);
    // The indent is copied because the insertion below changes the line it is read from.
    std::string indent(l.substr(0, indentOf(l)));
    if (above) {
      // The new line takes over the caret's line number, so only the column has to be set.
      buffer_insert_text(b, c.caret.line, 0, indent + "\n", group);
      c.caret.col = int64_t(indent.size());
    } else {
      c.caret = buffer_insert_text(b, c.caret.line, int64_t(l.size()), "\n" + indent, group);
    }
    c.has_selection = false;
  });
}

}  // namespace code_editor
