// INI values written into a file's own text, the rest of it kept.
#include "base/ini_text.h"

namespace ambervane {
namespace {

// Whether most of the text's line breaks are CRLF: a file written on
// Windows, where one stray LF line (or CRLF line) does not decide.
bool mostlyCRLF(std::string_view text) {
  size_t lf = 0, crlf = 0;
  for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    lf++;
    crlf += i > 0 && text[i - 1] == '\r';
  }
  return crlf * 2 > lf;
}

}  // namespace

size_t Ini_FirstEquals(std::string_view line) { return line.find('='); }

std::string Ini_SetValues(std::string_view text, const IniSyntax& syntax, const std::vector<IniValue>& values) {
  std::string out(text);
  const std::string lineEnd = mostlyCRLF(text) ? "\r\n" : "\n";
  for (const IniValue& v : values) {
    std::string value;
    for (char c : v.value)
      if (c != '\n' && c != '\r') value += c;
    // The key's last line in its section; else the line a new key follows.
    size_t valueFrom = std::string::npos, valueTo = 0, sectionEnd = std::string::npos;
    Ini_ForEachLine(out, syntax, [&](const IniTextLine& l) {
      if (l.kind == IniTextLine::Other || l.section != v.section) return;
      sectionEnd = l.next;
      if (l.kind == IniTextLine::Key && l.key == v.key) {
        valueFrom = l.equals + 1;
        // A line ending in "\r" keeps it.
        valueTo = l.end > valueFrom && out[l.end - 1] == '\r' ? l.end - 1 : l.end;
      }
    });
    if (valueFrom != std::string::npos) {
      out.replace(valueFrom, valueTo - valueFrom, value.empty() ? std::string() : " " + value);
      continue;
    }
    const std::string line = v.key + " = " + value + lineEnd;
    if (sectionEnd != std::string::npos) {
      if (sectionEnd == out.size() && out.back() != '\n') {
        out += lineEnd;
        sectionEnd = out.size();
      }
      out.insert(sectionEnd, line);
      continue;
    }
    if (!out.empty() && out.back() != '\n') out += lineEnd;
    if (!out.empty()) out += lineEnd;
    out += "[" + v.section + "]" + lineEnd + line;
  }
  return out;
}

}  // namespace ambervane
