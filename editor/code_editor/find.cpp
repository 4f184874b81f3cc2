// Finding matches, stepping through them, replacing, and selecting
// occurrences as extra cursors.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "code_editor/find.h"

#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/case_fold.h"

namespace code_editor {

namespace {

bool isWordByte(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

struct Code {
  pcre2_code* code = nullptr;
  Code() = default;
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
  ~Code() { pcre2_code_free(code); }
};
struct MatchData {
  pcre2_match_data* md = nullptr;
  MatchData() = default;
  MatchData(const MatchData&) = delete;
  MatchData& operator=(const MatchData&) = delete;
  ~MatchData() { pcre2_match_data_free(md); }
};

// UTF and Unicode properties, caseless on request; invalid UTF-8 in the
// text matches byte-wise instead of failing the search.
pcre2_code* compile(std::string_view pattern, bool match_case) {
  int err = 0;
  PCRE2_SIZE off = 0;
  uint32_t opts = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (match_case ? 0 : PCRE2_CASELESS);
  pcre2_code* c =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), opts, &err, &off, nullptr);
  if (c) pcre2_jit_compile(c, PCRE2_JIT_COMPLETE);
  return c;
}

void selectRange(Editor& e, Find_Range r) {
  Cursor c;
  c.anchor = r.start;
  c.caret = r.end;
  c.has_selection = r.start != r.end;
  e.buffer.cursors.assign(1, c);
  editor_ensure_cursor_visible(e);
}

bool oneLineSelection(const Cursor& c) { return cursor_has_range(c) && c.anchor.line == c.caret.line; }

}  // namespace

bool word_boundary_ok(std::string_view line, int64_t start, int64_t end) {
  if (start > 0 && isWordByte(uint8_t(line[size_t(start - 1)]))) return false;
  if (end < int64_t(line.size()) && isWordByte(uint8_t(line[size_t(end)]))) return false;
  return true;
}

namespace {

// The search of one query, line by line: the listing of matches, replacing
// one and replacing all walk the lines through it, so that a replacement's
// groups come from the very match the find bar shows, found in its whole
// line (lookbehind, lookahead, \b, ^ and $ see the text around it).
struct Matcher {
  std::string_view needle;
  bool match_case = false, word = false, regex = false;
  Code code;
  MatchData md;
  // Plain text: case folding keeps ASCII bytes ASCII, so a window can only
  // match where its first byte folds like the needle's first byte.
  bool asciiFirst = false;
  uint8_t lo = 0, up = 0;

  Matcher(std::string_view n, bool cs, bool w, bool re) : needle(n), match_case(cs), word(w), regex(re) {
    if (regex) {
      code.code = compile(needle, match_case);
      if (code.code) md.md = pcre2_match_data_create_from_pattern(code.code, nullptr);
    } else if (!needle.empty()) {
      uint8_t first = uint8_t(needle[0]);
      asciiFirst = first < 0x80;
      lo = uint8_t(std::tolower(first));
      up = uint8_t(std::toupper(first));
    }
  }
  bool bad() const { return regex && !code.code; }

  // Calls found(start, end, groups) for the matches of one line in order
  // until it returns false; false when it was stopped. `groups` holds the
  // byte ranges of the capture groups in the line for a regular expression
  // (nullptr for plain text).
  template <class Found>
  bool line(std::string_view l, Found&& found) {
    if (needle.empty() || bad()) return true;
    return regex ? regexLine(l, found) : plainLine(l, found);
  }

  template <class Found>
  bool plainLine(std::string_view l, Found& found) {
    size_t n = needle.size(), col = 0;
    while (col + n <= l.size()) {
      size_t at;
      if (match_case) {
        at = l.find(needle, col);
        if (at == std::string_view::npos) break;
      } else {
        at = col;
        if (asciiFirst) {
          const char* a = static_cast<const char*>(std::memchr(l.data() + col, lo, l.size() - col));
          const char* b =
              lo == up ? nullptr : static_cast<const char*>(std::memchr(l.data() + col, up, l.size() - col));
          const char* p = !a ? b : !b ? a : std::min(a, b);
          if (!p) break;
          at = size_t(p - l.data());
          if (at + n > l.size()) break;
        }
        if (!ambervane::Text_EqualFold(l.substr(at, n), needle)) {
          col = at + 1;
          continue;
        }
      }
      if (!word || word_boundary_ok(l, int64_t(at), int64_t(at + n))) {
        if (!found(int64_t(at), int64_t(at + n), static_cast<const Match_Groups*>(nullptr))) return false;
        col = at + n;
      } else {
        col = at + 1;
      }
    }
    return true;
  }

  template <class Found>
  bool regexLine(std::string_view l, Found& found) {
    size_t col = 0;
    while (col <= l.size()) {
      // The whole line is the subject and `col` the start offset, so
      // lookbehind and \b see the bytes before the column.
      int rc = pcre2_match(code.code, reinterpret_cast<PCRE2_SPTR>(l.data()), l.size(), col, 0, md.md, nullptr);
      if (rc <= 0) break;
      PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.md);
      size_t s = ov[0], z = ov[1];
      if (z < s || s < col) break;  // \K tricks: give up on this line
      if (!word || word_boundary_ok(l, int64_t(s), int64_t(z))) {
        Match_Groups g;
        g.fill(-1);
        uint32_t pairs = std::min<uint32_t>(pcre2_get_ovector_count(md.md), uint32_t(g.size() / 2));
        for (uint32_t d = 0; d < pairs && int(d) < rc; ++d)
          if (ov[2 * d] != PCRE2_UNSET && ov[2 * d + 1] >= ov[2 * d]) {
            g[2 * d] = int64_t(ov[2 * d]);
            g[2 * d + 1] = int64_t(ov[2 * d + 1]);
          }
        if (!found(int64_t(s), int64_t(z), &g)) return false;
      }
      // After an empty match the search moves on by one character.
      col = z == s ? z + size_t(std::max<int64_t>(utf8_step_forward(l, int64_t(z)), 1)) : z;
    }
    return true;
  }
};

Matcher queryMatcher(const Find_State& f) { return Matcher(f.find_query, f.find_case, f.find_word, f.find_regex); }

// The text that replaces one match: the replacement as it is, or with its
// groups expanded from the match's line.
std::string replacementFor(const Find_State& f, std::string_view line, const Match_Groups* groups) {
  if (!f.find_regex || !groups) return f.find_replacement;
  return expand_replacement(f.find_replacement, line, *groups);
}

}  // namespace

Find_Result find_matches(const std::vector<std::string>& lines, std::string_view needle, bool match_case, bool word,
                         bool regex) {
  Find_Result r;
  if (needle.empty()) return r;
  Matcher m(needle, match_case, word, regex);
  if (m.bad()) {
    r.bad_regex = true;
    return r;
  }
  for (size_t li = 0; li < lines.size() && !r.more; ++li)
    m.line(lines[li], [&](int64_t s, int64_t z, const Match_Groups*) {
      // One match past the cap only says that there are more.
      if (r.ranges.size() == kMaxFindMatches) {
        r.more = true;
        return false;
      }
      r.ranges.push_back({{int64_t(li), s}, {int64_t(li), z}});
      return true;
    });
  return r;
}

void editor_find_refresh(Editor& e) {
  Find_State& f = e.find;
  if (f.find_query == f.find_cached_query && f.find_case == f.cached_case && f.find_word == f.cached_word &&
      f.find_regex == f.cached_regex && e.buffer.version == f.find_cached_version)
    return;
  Find_Result r = find_matches(e.buffer.lines, f.find_query, f.find_case, f.find_word, f.find_regex);
  f.find_results = std::move(r.ranges);
  f.find_more = r.more;
  f.find_bad_regex = r.bad_regex;
  f.find_cached_query = f.find_query;
  f.cached_case = f.find_case;
  f.cached_word = f.find_word;
  f.cached_regex = f.find_regex;
  f.find_cached_version = e.buffer.version;
  if (f.find_current >= int64_t(f.find_results.size())) f.find_current = int64_t(f.find_results.size()) - 1;
}

void editor_find_select_current(Editor& e) {
  const Find_State& f = e.find;
  if (f.find_current < 0 || f.find_current >= int64_t(f.find_results.size())) return;
  selectRange(e, f.find_results[size_t(f.find_current)]);
}

void editor_open_find(Editor& e, bool replace) {
  Find_State& f = e.find;
  const Cursor& c = e.buffer.cursors.front();
  if (oneLineSelection(c)) f.find_query = buffer_text_range(e.buffer, c.anchor, c.caret);
  if (!f.find_open) f.find_origin = cursor_has_range(c) ? std::min(c.anchor, c.caret) : c.caret;
  f.find_open = true;
  f.find_focused = true;
  if (replace) f.find_replace_shown = true;
  f.find_field = 0;
  editor_find_jump_from_origin(e);
}

void editor_find_jump_from_origin(Editor& e) {
  editor_find_refresh(e);
  Find_State& f = e.find;
  f.find_current = f.find_results.empty() ? -1 : 0;
  for (size_t i = 0; i < f.find_results.size(); ++i)
    if (!(f.find_results[i].start < f.find_origin)) {
      f.find_current = int64_t(i);
      break;
    }
  if (f.find_current >= 0) editor_find_select_current(e);
}

void editor_find_step(Editor& e, int direction) {
  Find_State& f = e.find;
  if (f.find_query.empty()) {
    editor_open_find(e, false);
    f.find_focused = false;
  }
  editor_find_refresh(e);
  if (f.find_results.empty()) return;
  const Cursor& c = e.buffer.cursors.front();
  Pos s = cursor_has_range(c) ? std::min(c.anchor, c.caret) : c.caret;
  Pos z = cursor_has_range(c) ? std::max(c.anchor, c.caret) : c.caret;
  int64_t n = int64_t(f.find_results.size());
  if (direction > 0) {
    f.find_current = 0;
    for (int64_t i = 0; i < n; ++i) {
      const Find_Range& m = f.find_results[size_t(i)];
      if (!(m.start < z) && !(m.start == s && m.end == z)) {
        f.find_current = i;
        break;
      }
    }
  } else {
    f.find_current = n - 1;
    for (int64_t i = n - 1; i >= 0; --i)
      if (f.find_results[size_t(i)].start < s) {
        f.find_current = i;
        break;
      }
  }
  editor_find_select_current(e);
}

std::string expand_replacement(std::string_view replacement, std::string_view line, const Match_Groups& groups) {
  std::string out;
  for (size_t i = 0; i < replacement.size(); ++i) {
    char ch = replacement[i];
    if (ch == '$' && i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9') {
      size_t d = size_t(replacement[i + 1] - '0');
      int64_t from = groups[2 * d], to = groups[2 * d + 1];
      if (from >= 0 && to >= from && to <= int64_t(line.size()))
        out.append(line.substr(size_t(from), size_t(to - from)));
      ++i;
      continue;
    }
    out.push_back(ch);
  }
  return out;
}

bool editor_replacement_for(const Editor& e, Find_Range m, std::string* out) {
  const Find_State& f = e.find;
  std::string_view l = buffer_line(e.buffer, m.start.line);
  Matcher q = queryMatcher(f);
  bool found = false;
  q.line(l, [&](int64_t s, int64_t z, const Match_Groups* groups) {
    if (s < m.start.col) return true;
    if (s == m.start.col && z == m.end.col) {
      *out = replacementFor(f, l, groups);
      found = true;
    }
    return false;
  });
  return found;
}

void editor_replace_current(Editor& e) {
  editor_find_refresh(e);
  Find_State& f = e.find;
  if (f.find_current < 0 || f.find_current >= int64_t(f.find_results.size())) return editor_find_step(e, +1);
  Find_Range m = f.find_results[size_t(f.find_current)];
  const Cursor& c = e.buffer.cursors.front();
  if (!(cursor_has_range(c) && std::min(c.anchor, c.caret) == m.start && std::max(c.anchor, c.caret) == m.end))
    return editor_find_select_current(e);
  std::string with;
  if (!editor_replacement_for(e, m, &with))
    return editor_set_status(e, "Not replaced: the match couldn't be found again to fill in its groups");
  int64_t group = buffer_new_group(e.buffer);
  buffer_delete_range(e.buffer, m.start, m.end, group);
  Pos end = buffer_insert_text(e.buffer, m.start.line, m.start.col, with, group);
  Cursor n;
  n.caret = n.anchor = end;
  e.buffer.cursors.assign(1, n);
  editor_find_refresh(e);
  editor_find_step(e, +1);
}

// Every match in the text, not only those the find bar holds: each line with
// matches is rebuilt once and replaced from its first match to its last, from
// the last line to the first, so that the positions still to come stay valid
// and a line with many matches is copied once.
void editor_replace_all(Editor& e) {
  editor_find_refresh(e);
  Find_State& f = e.find;
  if (f.find_results.empty()) return;
  struct Line_Replacement {
    int64_t line, from, to;
    std::string text;
  };
  std::vector<Line_Replacement> edits;
  int64_t count = 0;
  Matcher q = queryMatcher(f);
  for (int64_t li = 0; li < buffer_line_count(e.buffer); ++li) {
    std::string_view l = buffer_line(e.buffer, li);
    Line_Replacement r{li, -1, 0, {}};
    q.line(l, [&](int64_t s, int64_t z, const Match_Groups* groups) {
      if (r.from < 0)
        r.from = s;
      else
        r.text.append(l.substr(size_t(r.to), size_t(s - r.to)));
      r.text += replacementFor(f, l, groups);
      r.to = z;
      count += 1;
      return true;
    });
    if (r.from >= 0 && l.substr(size_t(r.from), size_t(r.to - r.from)) != r.text) edits.push_back(std::move(r));
  }
  int64_t group = buffer_new_group(e.buffer);
  Pos first = f.find_results.front().start;
  for (size_t i = edits.size(); i-- > 0;) {
    const Line_Replacement& r = edits[i];
    buffer_delete_range(e.buffer, {r.line, r.from}, {r.line, r.to}, group);
    buffer_insert_text(e.buffer, r.line, r.from, r.text, group);
  }
  Cursor c;
  c.caret = c.anchor = buffer_clamp(e.buffer, first);
  e.buffer.cursors.assign(1, c);
  editor_find_refresh(e);
  f.find_current = -1;
  editor_set_status(e, "Replaced " + std::to_string(count) + (count == 1 ? " match" : " matches"));
}

bool editor_find_handle_key(Editor& e, Key key, uint8_t mods) {
  Find_State& f = e.find;
  uint8_t cc = mods & (Mod_Ctrl | Mod_Cmd);
  if (key == Key::Enter) {
    if (f.find_field == 1 && (mods & Mod_Alt) && cc) {
      editor_replace_all(e);
      return true;
    }
    if (mods == 0 && f.find_field == 1) {
      editor_replace_current(e);
      return true;
    }
    if (mods == 0) return editor_find_step(e, +1), true;
    if (mods == Mod_Shift) return editor_find_step(e, -1), true;
    return false;
  }
  if (key == Key::Escape) {
    f.find_open = f.find_focused = f.find_replace_shown = false;
    return true;
  }
  if (key == Key::Tab && mods == 0) {
    if (f.find_replace_shown) f.find_field = 1 - f.find_field;
    return true;
  }
  if (key == Key::Backspace && mods == 0) {
    std::string& t = f.find_field == 1 ? f.find_replacement : f.find_query;
    if (!t.empty()) t.resize(size_t(int64_t(t.size()) - utf8_step_back(t, int64_t(t.size()))));
    if (f.find_field == 0) editor_find_jump_from_origin(e);
    return true;
  }
  if (mods == Mod_Alt && (key == Key::C || key == Key::W || key == Key::R)) {
    bool& flag = key == Key::C ? f.find_case : key == Key::W ? f.find_word : f.find_regex;
    flag = !flag;
    editor_find_jump_from_origin(e);
    return true;
  }
  if (key == Key::F8 || key == Key::F3 || key == Key::F1 || key == Key::F12 || key == Key::F4) return false;
  return (mods & (Mod_Ctrl | Mod_Alt | Mod_Cmd)) == 0;
}

void editor_find_text_input(Editor& e, std::string_view text) {
  Find_State& f = e.find;
  (f.find_field == 1 ? f.find_replacement : f.find_query) += text;
  if (f.find_field == 0) editor_find_jump_from_origin(e);
}

namespace {

// Occurrences of a cursor's one-line selection.
Find_Result occurrences(const Editor& e, const Cursor& c, bool word) {
  std::string needle = buffer_text_range(e.buffer, c.anchor, c.caret);
  return find_matches(e.buffer.lines, needle, true, word, false);
}

}  // namespace

void editor_select_next_occurrence(Editor& e) {
  Buffer& b = e.buffer;
  Find_State& f = e.find;
  bool any = false;
  for (const Cursor& c : b.cursors) any = any || cursor_has_range(c);
  if (!any) {
    Cursor& last = b.cursors.back();
    cursor_select_word(b, last);
    if (cursor_has_range(last)) {
      f.occurrence_word_mode = true;
      f.occurrence_range = {std::min(last.anchor, last.caret), std::max(last.anchor, last.caret)};
      f.occurrence_version = b.version;
    }
    return;
  }
  const Cursor sel = b.cursors.back();
  if (!oneLineSelection(sel)) return;
  Find_Range r{std::min(sel.anchor, sel.caret), std::max(sel.anchor, sel.caret)};
  if (b.cursors.size() == 1 &&
      (r.start != f.occurrence_range.start || r.end != f.occurrence_range.end || b.version != f.occurrence_version))
    f.occurrence_word_mode = false;
  std::vector<Find_Range> m = occurrences(e, sel, f.occurrence_word_mode).ranges;
  if (m.empty()) return;
  size_t from = 0;
  while (from < m.size() && m[from].start < r.end) ++from;
  if (from == m.size()) from = 0;
  for (size_t k = 0; k < m.size(); ++k) {
    const Find_Range& x = m[(from + k) % m.size()];
    bool taken = false;
    for (const Cursor& c : b.cursors)
      if (cursor_has_range(c) && std::min(c.anchor, c.caret) == x.start && std::max(c.anchor, c.caret) == x.end)
        taken = true;
    if (taken) continue;
    Cursor n;
    n.anchor = x.start;
    n.caret = x.end;
    n.has_selection = true;
    b.cursors.push_back(n);
    int64_t rows = editor_text_rows(e);
    if (x.end.line < e.scroll_line) e.scroll_line = x.end.line;
    if (x.end.line >= e.scroll_line + rows) e.scroll_line = x.end.line - rows + 1;
    e.scroll_line = std::clamp<int64_t>(e.scroll_line, 0, buffer_line_count(b) - 1);
    return;
  }
}

void editor_select_all_occurrences(Editor& e) {
  Buffer& b = e.buffer;
  Cursor first = b.cursors.front();
  bool word = false;
  if (!cursor_has_range(first)) {
    cursor_select_word(b, first);
    if (!cursor_has_range(first)) return;
    word = true;
  }
  if (!oneLineSelection(first)) return;
  Find_Result found = occurrences(e, first, word);
  const std::vector<Find_Range>& m = found.ranges;
  if (m.empty()) return;
  // A cursor per match up to the find bar's bound: past it the user is told
  // that the rest of the file was not taken, so an edit made with them is
  // not taken for one of every occurrence.
  if (found.more)
    editor_set_status(e, "Selected the first " + std::to_string(m.size()) + " occurrences; the file has more");
  b.cursors.clear();
  for (const Find_Range& x : m) {
    Cursor n;
    n.anchor = x.start;
    n.caret = x.end;
    n.has_selection = true;
    b.cursors.push_back(n);
  }
}

std::string editor_find_status(Editor& e) {
  editor_find_refresh(e);
  const Find_State& f = e.find;
  if (f.find_bad_regex) return "bad regex";
  if (f.find_query.empty()) return "";
  if (f.find_results.empty()) return "No results";
  // The bar holds the first matches only; past them it says there are more.
  std::string total = std::to_string(f.find_results.size()) + (f.find_more ? "+" : "");
  if (f.find_current < 0) return total + " results";
  return std::to_string(f.find_current + 1) + " of " + total;
}

}  // namespace code_editor
