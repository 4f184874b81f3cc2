// INI text walked line by line and edited in place: the one line walk of the
// editor's INI files (editor.ini, export.ini) and the one way a few values
// are written back into such a file without disturbing the rest of it.
// Each file keeps its own reader on top of the walk; what differs between
// them (where a key line splits, what makes a section line) is an
// `IniSyntax`.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/case_fold.h"

namespace ambervane {

struct IniSyntax {
  // Where the "=" between key and value is in a trimmed line that is
  // neither blank, a comment nor a section line; npos when it has none.
  size_t (*equalsAt)(std::string_view line);
  // A section line must end in "]" and its name is trimmed; otherwise any
  // line starting with "[" is one, named up to its first "]".
  bool strictSections = false;
};

// The "=" at its first place: "key = value".
size_t Ini_FirstEquals(std::string_view line);

// One line of an INI text: `Other` for blank lines, comments (";") and
// lines without an "=". Every line carries the section it is in (a section
// line, its own name; before the first, none).
struct IniTextLine {
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view section, key, value;  // key and value trimmed
  size_t begin = 0;                      // the line's first byte
  size_t end = 0;                        // just past its content (before its line feed)
  size_t next = 0;                       // the start of the next line
  size_t equals = 0;                     // a key line's "="
};

// Calls fn(line) for each line of the text in order. A UTF-8 byte order mark
// at the start (as Windows editors write) is no part of the first line, so a
// first section line still starts a section.
template <class Fn>
void Ini_ForEachLine(std::string_view text, const IniSyntax& syntax, Fn&& fn);

// One value to write: the key in its section.
struct IniValue {
  std::string section, key, value;
};

// The text with each of `values` set, in order, every other line kept as it
// is: the key's last line in its section (the one a reader ends with) gets
// the value after its "="; a key the text lacks goes after the last section
// or key line of its section's last block, or into a new section at the end
// (after a blank line). New lines end as most of the text's own do (CRLF or
// LF). Line breaks in a value are dropped: a value never starts a
// line of its own.
std::string Ini_SetValues(std::string_view text, const IniSyntax& syntax, const std::vector<IniValue>& values);

// ---------------------------------------------------------------------------

template <class Fn>
void Ini_ForEachLine(std::string_view text, const IniSyntax& syntax, Fn&& fn) {
  size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  std::string_view section;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    IniTextLine l;
    l.begin = pos;
    l.end = nl == std::string_view::npos ? text.size() : nl;
    l.next = nl == std::string_view::npos ? text.size() : nl + 1;
    const std::string_view line = Text_TrimSpace(text.substr(pos, l.end - pos));
    pos = l.next;
    if (line.empty() || line.front() == ';') {
      // blank or a comment
    } else if (line.front() == '[' && (!syntax.strictSections || line.back() == ']')) {
      if (syntax.strictSections) {
        section = Text_TrimSpace(line.substr(1, line.size() - 2));
      } else {
        const size_t close = line.find(']');
        section = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      }
      l.kind = IniTextLine::Section;
    } else if (const size_t eq = syntax.equalsAt(line); eq != std::string_view::npos) {
      l.kind = IniTextLine::Key;
      l.key = Text_TrimSpace(line.substr(0, eq));
      l.value = Text_TrimSpace(line.substr(eq + 1));
      l.equals = static_cast<size_t>(line.data() - text.data()) + eq;
    }
    l.section = section;
    fn(l);
  }
}

}  // namespace ambervane
