// The script struct's text rules: finding it, naming a field, the comma.
#include "editor/project/script_struct.h"

#include "base/text_lines.h"
#include "base/utf8.h"

namespace ambervane_editor {

namespace {

std::string_view trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return s.substr(a, b - a);
}

// Leaves the left side alone, unlike trim: Struct_MissingComma uses the size of the result as a
// column in the original line, which holds only while the view starts at the line's first byte.
std::string_view trimRight(std::string_view s) {
  size_t b = s.size();
  while (b > 0 && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(0, b);
}

// The alias word of an import of the engine collection, or empty.
std::string importAlias(std::string_view line) {
  std::string_view t = trim(line);
  if (!t.starts_with("import ") || t.find("\"engine:") == std::string_view::npos) return {};
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t') ++j;
    if (j > i) words.push_back(t.substr(i, j - i));
    i = j;
  }
  // With an alias the line has three words: import e "engine:." gives "e". Without one it has two,
  // and the empty result lets the caller keep its default.
  return words.size() >= 3 ? std::string(words[1]) : std::string();
}

// The opening brace must be the last thing on the header line, so "Player :: struct {" matches,
// but a struct closed on the same line or with its brace on the next does not. An empty `wanted`
// takes any name.
bool isHeader(std::string_view line, std::string_view wanted) {
  std::string_view t = trim(line);
  size_t colons = t.find("::");
  if (colons == std::string_view::npos) return false;
  if (!trim(t.substr(colons + 2)).starts_with("struct") || !t.ends_with("{")) return false;
  return wanted.empty() || trim(t.substr(0, colons)) == wanted;
}

bool wordChar(char32_t c) {
  if (c == '_') return true;
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return true;  // letters and digits beyond ASCII are kept as they are
}

}  // namespace

// The lines are views into `text`: they must not outlive it or be used after it is edited.
std::vector<std::string_view> Script_Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::string_view l : ambervane::TextLines(text, {.lastEmpty = true})) lines.push_back(l);
  return lines;
}

ScriptStruct NodeField_FindStruct(std::string_view text, std::string_view wanted) {
  std::vector<std::string_view> lines = Script_Lines(text);
  std::string alias = "e";
  for (std::string_view l : lines)
    if (std::string a = importAlias(l); !a.empty()) alias = a;
  for (size_t h = 0; h < lines.size(); ++h) {
    if (!isHeader(lines[h], wanted)) continue;
    ScriptStruct s;
    s.alias = alias;
    bool script = false;
    int64_t depth = 0, close = -1;
    for (size_t i = h; i < lines.size(); ++i) {
      // The line's own braces are counted before the test below, so depth 1 means the struct's own
      // body; the fields inside a nested struct sit at depth 2 and are left out.
      for (char c : lines[i]) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
      if (i > h) {
        std::string_view t = trim(lines[i]);
        if (t.starts_with("using script:")) script = true;
        if (depth == 1 && !t.starts_with("//")) {
          size_t colon = t.find(':');
          if (colon != std::string_view::npos && colon + 1 < t.size()) {
            std::string_view name = t.substr(0, colon);
            if (name.starts_with("using ")) name.remove_prefix(6);
            s.fieldNames.emplace_back(trim(name));
          }
        }
      }
      if (depth == 0) {
        close = int64_t(i);
        break;
      }
    }
    // The braces never balanced, as in a file that is half typed; the search goes on from the line
    // after this header.
    if (close < 0) continue;
    if (script) {
      std::string_view t = trim(lines[h]);
      s.found = true;
      s.name = std::string(trim(t.substr(0, t.find("::"))));
      s.closeLine = close;
      return s;
    }
    // Jumps to the closing line of a struct that isn't a script, so headers nested in its body are
    // not tried as structs of their own.
    h = size_t(close);
  }
  return {};
}

// Characters that can't be in an identifier are dropped, and a small ASCII letter after them is
// raised: "Main Camera" gives mainCamera, then mainCamera2 if that is taken. "2nd flame" gives
// n2ndFlame. Separators before the first kept character have no effect.
std::string NodeField_Name(std::string_view name, const std::vector<std::string>& existing) {
  std::string out;
  bool afterSeparator = false;
  for (size_t i = 0; i < name.size();) {
    ambervane::Utf8_Decoded d = ambervane::utf8_decode(name, i);
    // Steps at least one byte even for a zero width, so the loop ends.
    size_t len = d.width > 0 ? size_t(d.width) : 1;
    char32_t c = char32_t(d.cp);
    i += len;
    if (!wordChar(c)) {
      afterSeparator = true;
      continue;
    }
    if (out.empty()) {
      if (c >= '0' && c <= '9') out += 'n';
      if (c >= 'A' && c <= 'Z') c = c - U'A' + U'a';
    } else if (afterSeparator && c >= 'a' && c <= 'z') {
      c = c - U'a' + U'A';
    }
    afterSeparator = false;
    ambervane::utf8_append(out, c);
  }
  if (out.empty()) out = "node";
  auto taken = [&](const std::string& n) {
    for (const std::string& e : existing)
      if (e == n) return true;
    return false;
  };
  if (!taken(out)) return out;
  for (int n = 2;; ++n)
    if (std::string c = out + std::to_string(n); !taken(c)) return c;
}

namespace {

// Whether `at` lies outside a raw string: an even number of backticks
// before it on its line.
bool outsideRawString(std::string_view line, size_t at) {
  size_t ticks = 0;
  for (size_t k = 0; k < at; ++k) ticks += line[k] == '`';
  return ticks % 2 == 0;
}

}  // namespace

// Walks up from the line above the closing brace, past blank lines and comments, to the last line
// with code. An opening brace there means an empty struct, which needs no comma. The place
// returned is meaningful only when `needed` is set; otherwise line and column are both 0, a real
// position in the text.
CommaPlace Struct_MissingComma(std::string_view text, int64_t closeLine) {
  std::vector<std::string_view> lines = Script_Lines(text);
  int64_t from = closeLine - 1;
  if (closeLine >= int64_t(lines.size())) from = int64_t(lines.size()) - 1;
  // Set while the lines read (upwards) lie inside a block comment whose end
  // was on a line below.
  bool inBlock = false;
  for (int64_t i = from; i >= 0; --i) {
    std::string_view l = lines[size_t(i)];
    std::string_view code = l;
    if (inBlock) {
      size_t open = l.rfind("/*");
      if (open == std::string_view::npos) continue;
      inBlock = false;
      code = l.substr(0, open);
    }
    size_t slashes = code.find("//");
    if (slashes != std::string_view::npos && outsideRawString(code, slashes)) code = code.substr(0, slashes);
    code = trimRight(code);
    // Block comments at the end of the code ("x: int, /* note */"): the
    // comma belongs before them, and one there already counts.
    while (code.ends_with("*/") && outsideRawString(code, code.size() - 2)) {
      size_t open = code.rfind("/*", code.size() - 2);
      if (open == std::string_view::npos) {
        // The comment began on a line above.
        inBlock = true;
        code = {};
        break;
      }
      code = trimRight(code.substr(0, open));
    }
    if (trim(code).empty()) continue;
    if (code.ends_with("{") || code.ends_with(",")) return {};
    return {true, i, int64_t(code.size())};
  }
  return {};
}

bool Script_InsertAt(std::string& text, int64_t line, int64_t column, std::string_view piece) {
  // Also turns away the closeLine of -1 that a struct not found carries.
  if (line < 0 || column < 0) return false;
  size_t start = 0;
  for (int64_t i = 0; i < line; ++i) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) return false;
    start = nl + 1;
  }
  size_t end = text.find('\n', start);
  size_t len = (end == std::string::npos ? text.size() : end) - start;
  if (size_t(column) > len) return false;
  // Views from Script_Lines on this text are invalid from here on, and a piece with a line break
  // moves the numbers of the lines below.
  text.insert(start + size_t(column), piece);
  return true;
}

}  // namespace ambervane_editor
