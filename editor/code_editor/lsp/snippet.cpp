// Snippet expansion, indentation, placement and the stop run.
#include "code_editor/lsp/snippet.h"

#include <algorithm>
#include <cctype>

#include "code_editor/lsp/text_doc.h"

namespace code_editor::lsp {

namespace {

// Turns snippet source into plain text plus stops, then into document positions that a run steps
// through. Parser writes the expanded text to `out` and records stops as byte offsets into it;
// reindent_snippet shifts those offsets and snippet_place converts them to lines and columns, so
// re-indenting has to come before placing. After that the Snippet_Run holds all the state:
// snippet_move steps through it, snippet_map carries its stops along with edits, and
// snippet_check_end drops it when the caret leaves the current stop.
struct Parser {
  std::string_view in;
  size_t pos = 0;
  std::string out{};
  std::vector<Tab_Stop> stops{};

  void addStop(int index, int start, int end) {
    // The first stop recorded for a number wins; a repeated $1 adds no second stop.
    for (const Tab_Stop& t : stops)
      if (t.index == index) return;
    stops.push_back({index, start, end});
  }
  bool readNumber(int* n) {
    size_t s = pos;
    long v = 0;
    while (pos < in.size() && std::isdigit(static_cast<unsigned char>(in[pos]))) {
      // Once v reaches 1000000 further digits are consumed but ignored, which keeps the value
      // within an int.
      if (v < 1000000) v = v * 10 + (in[pos] - '0');
      ++pos;
    }
    *n = int(v);
    return pos > s;
  }
  bool readName(std::string_view* name) {
    size_t s = pos;
    if (pos < in.size() && (std::isalpha(static_cast<unsigned char>(in[pos])) || in[pos] == '_')) {
      ++pos;
      while (pos < in.size() && (std::isalnum(static_cast<unsigned char>(in[pos])) || in[pos] == '_')) ++pos;
    }
    *name = in.substr(s, pos - s);
    return pos > s;
  }
  void seq(bool nested) {
    while (pos < in.size()) {
      char c = in[pos];
      if (c == '\\') {
        if (pos + 1 < in.size() && std::string_view("$}\\,|").find(in[pos + 1]) != std::string_view::npos) {
          out.push_back(in[pos + 1]);
          pos += 2;
        } else {
          out.push_back('\\');
          ++pos;
        }
        continue;
      }
      // The brace stays unread for the caller that opened the placeholder; at top level a } is
      // ordinary text.
      if (c == '}' && nested) return;
      if (c != '$') {
        out.push_back(c);
        ++pos;
        continue;
      }
      ++pos;
      int n = 0;
      std::string_view name;
      if (readNumber(&n)) {
        addStop(n, int(out.size()), int(out.size()));
        continue;
      }
      if (pos < in.size() && in[pos] == '{') {
        ++pos;
        if (readNumber(&n)) {
          braced(n);
          continue;
        }
        if (readName(&name)) {
          if (pos < in.size() && in[pos] == '}') {
            ++pos;
          } else if (pos < in.size() && in[pos] == ':') {
            ++pos;
            // A variable has no value here, so its default is expanded in its place, including any
            // stops inside it.
            seq(true);
            if (pos < in.size() && in[pos] == '}') ++pos;
          } else {
            size_t close = in.find('}', pos);
            pos = close == std::string_view::npos ? in.size() : close + 1;
          }
          continue;
        }
        out += "${";
        continue;
      }
      if (readName(&name)) continue;
      out.push_back('$');
    }
  }
  // After "${N".
  void braced(int n) {
    int start = int(out.size());
    if (pos < in.size() && in[pos] == ':') {
      ++pos;
      seq(true);
      if (pos < in.size() && in[pos] == '}') ++pos;
      // Added after the nested text, so inner stops are recorded first: ${1:a${2:b}} gives "ab"
      // with stop 2 at 1 to 2, then stop 1 at 0 to 2.
      addStop(n, start, int(out.size()));
      return;
    }
    if (pos < in.size() && in[pos] == '|') {
      ++pos;
      // Only the first choice is kept, and the next loop skips the rest: ${1|one,two|} gives "one"
      // with stop 1 at 0 to 3.
      while (pos < in.size() && in[pos] != ',' && in[pos] != '|') {
        if (in[pos] == '\\' && pos + 1 < in.size()) ++pos;
        out.push_back(in[pos++]);
      }
      while (pos < in.size() && in[pos] != '|') {
        if (in[pos] == '\\' && pos + 1 < in.size()) ++pos;
        ++pos;
      }
      if (pos < in.size()) ++pos;  // the closing bar
      if (pos < in.size() && in[pos] == '}') ++pos;
      addStop(n, start, int(out.size()));
      return;
    }
    addStop(n, start, start);
    if (pos < in.size() && in[pos] == '}') ++pos;
  }
};

}  // namespace

Parsed_Snippet parse_snippet(std::string_view text) {
  Parser p{text};
  p.seq(false);
  return {std::move(p.out), std::move(p.stops)};
}

std::string snippet_indentation(std::string_view line, int col) {
  size_t n = std::min(line.size(), size_t(std::max(col, 0)));
  size_t i = 0;
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  return std::string(line.substr(0, i));
}

Parsed_Snippet reindent_snippet(Parsed_Snippet s, std::string_view ind) {
  if (ind.empty() || s.text.find('\n') == std::string::npos) return s;
  // Line feeds before each byte offset of the unindented text.
  std::vector<int> before(s.text.size() + 1, 0);
  int lf = 0;
  std::string out;
  for (size_t i = 0; i < s.text.size(); ++i) {
    // Stored before the line feed at i is counted, so a stop right after a line feed moves past
    // the new indentation. With a two-space indentation, offset 3 in "{\n\t\n}" has one line feed
    // before it and becomes 5.
    before[i] = lf;
    out.push_back(s.text[i]);
    if (s.text[i] == '\n') {
      ++lf;
      out += ind;
    }
  }
  before[s.text.size()] = lf;
  for (Tab_Stop& t : s.stops) {
    t.start += before[size_t(t.start)] * int(ind.size());
    t.end += before[size_t(t.end)] * int(ind.size());
  }
  s.text = std::move(out);
  return s;
}

Snippet_Run snippet_place(const Parsed_Snippet& s, Byte_Pos at) {
  auto posOf = [&](int o) {
    Byte_Pos p{at.line, at.col + o};
    size_t last = std::string_view(s.text).substr(0, size_t(o)).rfind('\n');
    if (last != std::string::npos) {
      p.line = at.line + int(std::count(s.text.begin(), s.text.begin() + o, '\n'));
      p.col = o - int(last) - 1;
    }
    return p;
  };
  Snippet_Run run;
  // Walking the numbers upwards sorts the stops, which arrive in parse order; numbers above 99 get
  // no stop.
  for (int n = 1; n <= 99; ++n)
    for (const Tab_Stop& t : s.stops)
      if (t.index == n) run.stops.push_back({n, posOf(t.start), posOf(t.end)});
  Byte_Pos final = posOf(int(s.text.size()));
  for (const Tab_Stop& t : s.stops)
    if (t.index == 0) final = posOf(t.start);
  bool numbered = !run.stops.empty();
  run.stops.push_back({0, final, final});
  run.active = numbered;
  run.stop_index = 0;
  return run;
}

const Snippet_Stop* snippet_move(Snippet_Run& run, int delta) {
  if (!run.active || run.stops.empty()) return nullptr;
  run.stop_index = std::clamp(run.stop_index + delta, 0, int(run.stops.size()) - 1);
  // The caller gets a pointer to this copy because reaching the final stop clears run.stops. The
  // next call on the same thread overwrites it.
  static thread_local Snippet_Stop last;
  last = run.stops[size_t(run.stop_index)];
  if (run.stop_index == int(run.stops.size()) - 1) {
    run.active = false;
    run.stops.clear();
    run.stop_index = 0;
  }
  return &last;
}

void snippet_check_end(Snippet_Run& run, Byte_Pos caret, int cursors) {
  if (!run.active) return;
  const Snippet_Stop& s = run.stops[size_t(run.stop_index)];
  // Both ends count as inside, so a caret just behind the placeholder's last character keeps the
  // run going.
  if (cursors != 1 || caret < s.start || s.end < caret) {
    run.active = false;
    run.stops.clear();
    run.stop_index = 0;
  }
}

void snippet_map(Snippet_Run& run, const Text_Change& ch) {
  for (Snippet_Stop& s : run.stops) {
    if (!(s.start == ch.start)) s.start = Lsp_MapPosition(s.start, ch);
    s.end = Lsp_MapPosition(s.end, ch);
  }
}

}  // namespace code_editor::lsp
