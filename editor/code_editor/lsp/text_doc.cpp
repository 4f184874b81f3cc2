// The plain document and the UTF-8 / UTF-16 column conversions.
#include "code_editor/lsp/text_doc.h"

#include <algorithm>

#include "base/utf8.h"

namespace code_editor::lsp {

namespace {

// Bytes of the character at i. A byte that starts no well-formed sequence is
// a character of its own (one unit), as the buffer counts it and as the server
// reads it: the message text carries it as U+FFFD.
int seqLength(std::string_view line, size_t i) { return ambervane::utf8_decode(line, i).width; }

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

}  // namespace

int Utf16_Column(std::string_view line, int byte_col) {
  int units = 0;
  size_t end = std::min(line.size(), size_t(std::max(byte_col, 0)));
  for (size_t i = 0; i < end;) {
    int n = seqLength(line, i);
    units += n == 4 ? 2 : 1;
    i += size_t(n);
  }
  return units;
}

int Byte_Column(std::string_view line, int utf16_col) {
  int units = 0;
  size_t i = 0;
  while (i < line.size() && units < utf16_col) {
    int n = seqLength(line, i);
    units += n == 4 ? 2 : 1;
    i = std::min(line.size(), i + size_t(n));
  }
  return int(i);
}

std::string Text_DropCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] != '\n') {
      // A lone CR ends a line for the server (LSP counts \r, \n and \r\n
      // as line ends), so it ends one here too; kept as a character it would
      // shift every line number after it between editor and server.
      out.push_back('\n');
    }
  }
  return out;
}

void Text_Doc::set_text(std::string_view text) {
  lines = splitLines(Text_DropCarriageReturns(text));
  ++version;
  changes.clear();
  overflowed = true;
}

std::string Lines_Join(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const std::string& l : lines) n += l.size() + 1;
  std::string s;
  s.reserve(n);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) s.push_back('\n');
    s += lines[i];
  }
  return s;
}

std::string Text_Doc::text() const { return Lines_Join(lines); }

Byte_Pos Text_Doc::clamp(Byte_Pos p) const {
  p.line = std::clamp(p.line, 0, int(lines.size()) - 1);
  p.col = std::clamp(p.col, 0, int(lines[size_t(p.line)].size()));
  return p;
}

Byte_Pos Text_Doc::replace(Byte_Pos a, Byte_Pos b, std::string_view raw) {
  a = clamp(a);
  b = clamp(b);
  if (b < a) std::swap(a, b);
  std::string ins = Text_DropCarriageReturns(raw);
  Text_Change ch;
  ch.start = a;
  ch.end = b;
  ch.start_utf16 = Utf16_Column(lines[size_t(a.line)], a.col);
  ch.end_utf16 = Utf16_Column(lines[size_t(b.line)], b.col);
  ch.text = ins;
  std::string head = lines[size_t(a.line)].substr(0, size_t(a.col));
  std::string tail = lines[size_t(b.line)].substr(size_t(b.col));
  std::vector<std::string> mid = splitLines(ins);
  Byte_Pos end{a.line + int(mid.size()) - 1, 0};
  mid.front().insert(0, head);
  end.col = int(mid.back().size());
  mid.back() += tail;
  lines.erase(lines.begin() + a.line, lines.begin() + b.line + 1);
  lines.insert(lines.begin() + a.line, mid.begin(), mid.end());
  ch.new_end = end;
  ++version;
  changes.push_back(std::move(ch));
  return end;
}

void Text_Doc::apply_utf16(const Range& r, std::string_view text) {
  auto toByte = [&](Position p) {
    if (p.line < 0) return Byte_Pos{0, 0};
    if (p.line >= int(lines.size())) return Byte_Pos{int(lines.size()) - 1, int(lines.back().size())};
    return Byte_Pos{p.line, Byte_Column(lines[size_t(p.line)], p.character)};
  };
  Byte_Pos a = toByte(r.start), b = toByte(r.end);
  if (b < a) std::swap(a, b);
  std::string head = lines[size_t(a.line)].substr(0, size_t(a.col));
  std::string tail = lines[size_t(b.line)].substr(size_t(b.col));
  std::vector<std::string> mid = splitLines(text);
  mid.front().insert(0, head);
  mid.back() += tail;
  lines.erase(lines.begin() + a.line, lines.begin() + b.line + 1);
  lines.insert(lines.begin() + a.line, mid.begin(), mid.end());
}

Byte_Pos Lsp_MapPosition(Byte_Pos p, const Text_Change& c) {
  if (p < c.start) return p;
  if (p < c.end) return c.new_end;
  if (p.line == c.end.line) return {c.new_end.line, p.col + c.new_end.col - c.end.col};
  return {p.line + c.new_end.line - c.end.line, p.col};
}

}  // namespace code_editor::lsp
