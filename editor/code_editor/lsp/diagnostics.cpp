// The diagnostics overlay, its queries, the tooltip lines and the problems
// list.
#include "code_editor/lsp/diagnostics.h"

#include <algorithm>
#include <cctype>

#include "code_editor/lsp/completion.h"
#include "code_editor/lsp/text_doc.h"

namespace code_editor::lsp {

// Turns the diagnostics a Client holds for one document into an overlay of buffer positions and
// answers queries from it. Diag_Overlay_Refresh compares the recorded publish counter, crash
// count, key and stale flag to decide on a rebuild, and Diag_Overlay_Map moves the entries with
// each edit in between. Diag_Next depends on the order the refresh sorts them into. Diag_At
// returns pointers into the entries, so its result must not be kept across a refresh.
void Diag_Overlay_Refresh(Diag_Overlay& o, const Client& c, bool lsp_enabled, std::string_view key, int crashes,
                          const std::vector<std::string>& lines, int text_version) {
  bool stale = o.stale;
  o.stale = false;
  if (!lsp_enabled || key.empty()) {
    o.entries.clear();
    // Differs from any nonnegative publish counter, so the next call with support on rebuilds.
    o.seq = -1;
    return;
  }
  if (!stale && o.seq == c.diagnostics_seq && o.crashes == crashes && o.key == key) return;
  // Positions moved by edits carry over only within the same document and server run, and not
  // after the whole text was replaced.
  bool reuse = !stale && o.key == key && o.crashes == crashes;
  if (text_version >= 0)
    if (auto v = c.diagnostics_version.find(std::string(key)); v != c.diagnostics_version.end() && v->second >= 0) {
      // With text version 7 and a publish for version 5, the moved entries stay. Recording the
      // counter lets later calls return early until the next publish.
      if (reuse && v->second < text_version) {
        o.seq = c.diagnostics_seq;
        return;
      }
      // About the text shown: its positions hold as published.
      if (v->second >= text_version) reuse = false;
    }
  std::vector<Diag> old = std::move(o.entries);
  o.entries.clear();
  o.seq = c.diagnostics_seq;
  o.crashes = crashes;
  o.key = std::string(key);
  auto it = c.diagnostics.find(o.key);
  if (it != c.diagnostics.end()) {
    for (const Diagnostic& d : it->second) {
      Diag g;
      g.start = Lsp_ToBytePos(lines, d.range.start);
      g.end = Lsp_ToBytePos(lines, d.range.end);
      if (g.end < g.start) std::swap(g.start, g.end);
      g.severity = std::clamp(d.severity, 1, 4);
      if (reuse)
        for (const Diag& was : old)
          if (was.lsp_range == d.range && was.message == d.message && was.severity == g.severity) {
            g.start = was.start;
            g.end = was.end;
            break;
          }
      g.message = d.message;
      g.source = d.source;
      g.unnecessary = d.unnecessary;
      g.deprecated = d.deprecated;
      g.lsp_range = d.range;
      o.entries.push_back(std::move(g));
    }
  }
  std::stable_sort(o.entries.begin(), o.entries.end(), [](const Diag& a, const Diag& b) { return a.start < b.start; });
}

// lsp_range is left as published, because the refresh needs it to recognise a repeated diagnostic.
void Diag_Overlay_Map(Diag_Overlay& o, const Text_Change& ch) {
  for (Diag& d : o.entries) {
    d.start = Lsp_MapPosition(d.start, ch);
    d.end = Lsp_MapPosition(d.end, ch);
  }
}

std::vector<const Diag*> Diag_At(const Diag_Overlay& o, const std::vector<std::string>& lines, Byte_Pos p,
                                 bool whole_line) {
  std::vector<const Diag*> out;
  for (const Diag& d : o.entries) {
    if (whole_line) {
      if (d.start.line <= p.line && p.line <= d.end.line) out.push_back(&d);
      continue;
    }
    Byte_Pos end = d.end;
    if (d.start == d.end) {
      // An empty range covers the character at its start.
      int len = 1;
      if (d.start.line >= 0 && d.start.line < int(lines.size())) {
        const std::string& l = lines[size_t(d.start.line)];
        if (d.start.col < int(l.size())) {
          unsigned char b = static_cast<unsigned char>(l[size_t(d.start.col)]);
          len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        }
      }
      end.col += len;
    }
    // Half-open: a position at the start hits, one at the end does not.
    if (!(p < d.start) && p < end) out.push_back(&d);
  }
  std::stable_sort(out.begin(), out.end(), [](const Diag* a, const Diag* b) { return a->severity < b->severity; });
  return out;
}

// Strict comparisons step off a diagnostic that starts right at the caret, and entries sharing
// that start are passed together.
int Diag_Next(const Diag_Overlay& o, Byte_Pos caret, int dir) {
  int n = int(o.entries.size());
  if (n == 0) return -1;
  if (dir > 0) {
    for (int i = 0; i < n; ++i)
      if (caret < o.entries[size_t(i)].start) return i;
    return 0;
  }
  for (int i = n - 1; i >= 0; --i)
    if (o.entries[size_t(i)].start < caret) return i;
  return n - 1;
}

const char* Diag_SeverityWord(int s) {
  switch (s) {
    case 2: return "warning";
    case 3: return "info";
    case 4: return "hint";
    default: return "error";
  }
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a multi-byte character
// counts once.
static int charCount(std::string_view s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

static size_t byteAfterChars(std::string_view s, int chars) {
  int n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == chars) return i;
      ++n;
    }
  }
  return s.size();
}

std::vector<std::string> wrap_text(std::string_view text, int columns) {
  std::vector<std::string> out;
  // At least one column keeps the cut below above zero, so each round consumes text and the loop
  // ends.
  columns = std::max(columns, 1);
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    // Blank lines are kept, and empty text gives one empty line.
    if (line.empty()) out.emplace_back();
    while (!line.empty()) {
      if (charCount(line) <= columns) {
        out.emplace_back(line);
        break;
      }
      size_t cut = byteAfterChars(line, columns);
      size_t space = line.substr(0, cut).rfind(' ');
      // With 8 columns "hello world" breaks at the space, at byte 5, into "hello" and "world". A
      // word with no space before the limit is cut at the limit; a space at 0 is passed over, as
      // it would give an empty line.
      size_t brk = space != std::string_view::npos && space > 0 ? space : cut;
      std::string_view head = line.substr(0, brk);
      while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back()))) head.remove_suffix(1);
      out.emplace_back(head);
      line.remove_prefix(brk);
      while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    }
    if (nl == std::string_view::npos) return out;
    start = nl + 1;
  }
}

std::vector<Tip_Line> Diag_TooltipLines(const std::vector<const Diag*>& diags, int visible_cols, int* widest) {
  std::vector<Tip_Line> out;
  int cols = std::clamp(visible_cols - 2, 8, 80);
  int w = 0;
  for (size_t i = 0; i < diags.size(); ++i) {
    const Diag& d = *diags[i];
    if (i) out.push_back({});
    std::string text = std::string(Diag_SeverityWord(d.severity)) + ": " + d.message;
    if (!d.source.empty()) text += "  (" + d.source + ")";
    bool first = true;
    for (std::string& l : wrap_text(text, cols)) {
      w = std::max(w, charCount(l));
      out.push_back({std::move(l), d.severity, first});
      first = false;
    }
  }
  // The ellipsis overwrites the last kept line, so the result stays within kMaxTipLines.
  if (out.size() > kMaxTipLines) {
    out.resize(kMaxTipLines);
    out.back() = {"\xE2\x80\xA6", 0, false};
  }
  if (widest) *widest = w;
  return out;
}

std::vector<Problem> Problems_Build(const Diag_Overlay& own, const Client& c, bool lsp_enabled,
                                    std::string_view doc_key) {
  std::vector<Problem> out;
  if (!lsp_enabled) return out;
  for (const Diag& d : own.entries)
    out.push_back({std::string(doc_key), true, d.start.line, d.start.col, d.severity, d.message});
  size_t own_count = out.size();
  for (const auto& [key, list] : c.diagnostics) {
    // The own document was already added from its overlay, whose positions follow the edits.
    if (key == doc_key) continue;
    for (const Diagnostic& d : list)
      out.push_back({key, false, d.range.start.line, d.range.start.character, std::clamp(d.severity, 1, 4), d.message});
  }
  // Sorting starts after the own entries, so they stay on top in overlay order while other
  // documents are grouped by key.
  std::stable_sort(out.begin() + long(own_count), out.end(), [](const Problem& a, const Problem& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
  return out;
}

}  // namespace code_editor::lsp
