// The INI line walk under both syntaxes the editor's files use, and values
// written into a text with the rest of it kept byte for byte.
#include "base/ini_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace ambervane;

namespace {

// "=" split at " =" when there is one: a value may then hold "=".
size_t spacedEquals(std::string_view line) {
  // Searching for " =" finds the space, so the '=' itself is one further on. "k+= = v" finds 3 and
  // returns 4, leaving "k+=" as the key; "x=1" has no such pair and falls back to its first '=' at
  // 1. A line without '=' gives npos.
  const size_t spaced = line.find(" =");
  return spaced != std::string_view::npos ? spaced + 1 : line.find('=');
}
constexpr IniSyntax kLoose{.equalsAt = spacedEquals};
constexpr IniSyntax kStrict{.equalsAt = Ini_FirstEquals, .strictSections = true};

// Each line as "kind|section|key|value".
std::vector<std::string> walk(std::string_view text, const IniSyntax& syntax) {
  std::vector<std::string> out;
  // The three parts are copied into one string per line, so a whole walk compares as a list and a
  // failure prints readably. Any kind other than a section or a key shows as "-".
  Ini_ForEachLine(text, syntax, [&](const IniTextLine& l) {
    const char* kind = l.kind == IniTextLine::Section ? "S" : l.kind == IniTextLine::Key ? "K" : "-";
    out.push_back(std::string(kind) + "|" + std::string(l.section) + "|" + std::string(l.key) + "|" +
                  std::string(l.value));
  });
  return out;
}

// Lines that are neither key nor section still report the section they stand in. "[open" shows the
// difference between the syntaxes: the loose one starts a section "open", while the strict one
// gives "-|a||" and the key after it still belongs to a.
TEST(IniText, LinesUnderEachSyntax) {
  // The syntax is held by reference, which is sound because both syntaxes are constants that live
  // as long as the program.
  struct Row {
    const char* what;
    std::string text;
    const IniSyntax& syntax;
    std::vector<std::string> want;
  };
  const std::vector<Row> rows = {
      {"sections, keys, a comment and a blank line",
       "; top\n[a]\nk = v\n\n[b]\nx=1\n",
       kLoose,
       {"-|||", "S|a||", "K|a|k|v", "-|a||", "S|b||", "K|b|x|1"}},
      {"a byte order mark is no part of the first line", "\xEF\xBB\xBF[a]\nk = v", kLoose, {"S|a||", "K|a|k|v"}},
      {"Windows line ends and spaces trimmed", "[a]\r\n  k =  v  \r\n", kLoose, {"S|a||", "K|a|k|v"}},
      {"the loose syntax names a section up to its first ]",
       "[a] tail\n[open\nk = v\n",
       kLoose,
       {"S|a||", "S|open||", "K|open|k|v"}},
      {"the strict syntax wants a whole [name], trimmed",
       "[ a ]\n[open\nk = v\n",
       kStrict,
       {"S|a||", "-|a||", "K|a|k|v"}},
      {"where the key splits is the syntax's", "[k]\nZoom = Ctrl+=\n", kLoose, {"S|k||", "K|k|Zoom|Ctrl+="}},
      {"the first = under the strict syntax", "[k]\nZoom = Ctrl+=\n", kStrict, {"S|k||", "K|k|Zoom|Ctrl+="}},
      {"a key before any section has none", "k = v\n[a]\n", kStrict, {"K||k|v", "S|a||"}},
  };
  for (const Row& r : rows) EXPECT_EQ(walk(r.text, r.syntax), r.want) << r.what;
}

// The whole text is compared, so each row also checks the bytes that should not change. In the
// first edit "k=1\r\n" becomes "k= 5\r\n": what stands up to the '=' and the line's own ending are
// both kept.
TEST(IniText, ValuesAreWrittenIntoTheTextsOwnLines) {
  struct Row {
    const char* what;
    std::string before;
    // Values take effect in list order: the first one for b creates the section, and the second
    // finds it and adds its key below.
    std::vector<IniValue> values;
    std::string after;
  };
  const std::vector<Row> rows = {
      {"nothing to write", "; x\n[a]\nk = 1\n", {}, "; x\n[a]\nk = 1\n"},
      {"the value after the key's =, its spelling kept",
       "[a]\nk=1\r\nz = 2\n",
       {{"a", "k", "5"}},
       "[a]\nk= 5\r\nz = 2\n"},
      {"a new section, then a second key into it",
       "[a]\nk = 1",
       {{"b", "x", "1"}, {"b", "y", "2"}},
       "[a]\nk = 1\n\n[b]\nx = 1\ny = 2\n"},
      {"new lines in a CRLF text end in CRLF",
       "[a]\r\nk = 1\r\n",
       {{"a", "m", "2"}, {"c", "n", "3"}},
       "[a]\r\nk = 1\r\nm = 2\r\n\r\n[c]\r\nn = 3\r\n"},
      {"a stray CRLF line does not make new lines CRLF",
       "[a]\nk = 1\r\nj = 2\n",
       {{"a", "m", "3"}},
       "[a]\nk = 1\r\nj = 2\nm = 3\n"},
      {"line breaks in a value are dropped", "[a]\n", {{"a", "k", "x\nevil = 1\r"}}, "[a]\nk = xevil = 1\n"},
      {"into the last block of the section, before trailing comments",
       "[a]\nk = 1\n[b]\n[a]\nj = 2\n; end\n",
       {{"a", "m", "3"}},
       "[a]\nk = 1\n[b]\n[a]\nj = 2\nm = 3\n; end\n"},
      {"an empty text", "", {{"a", "k", "1"}}, "[a]\nk = 1\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(Ini_SetValues(r.before, kLoose, r.values), r.after) << r.what;
  // Under the strict syntax a line that only looks like a section is no
  // section: the value goes into the section it stands in.
  EXPECT_EQ(Ini_SetValues("[a]\n[open\nk = 1\n", kStrict, {{"a", "k", "2"}}), "[a]\n[open\nk = 2\n");
}

}  // namespace
