// The line splitter: LF, CRLF, lone CRs kept or breaking, a last line
// without its break, empty input, the empty last piece, and the rest left.
#include "base/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ambervane;

namespace {

// Runs TextLines over short texts and compares the pieces with the lines expected for each set of
// options. This helper walks the whole range and copies each view into a string, so the results
// can be compared and printed on their own. Later tests mix next(), rest() and the range on one
// splitter, which share a position, and check where the views point.
std::vector<std::string> split(std::string_view text, LineOptions o) {
  std::vector<std::string> out;
  for (std::string_view line : TextLines(text, o)) out.emplace_back(line);
  return out;
}

// Makes a failure readable: the lines are quoted and a CR is written as \r, since a raw one would
// move a terminal back to the start of its line and hide text.
std::string shown(const std::vector<std::string>& lines) {
  std::string s = "[";
  for (const std::string& l : lines) {
    // The string starts as "[", so a length above 1 means a line is already in it and a comma is
    // due.
    s += s.size() > 1 ? ", \"" : "\"";
    for (char c : l) s += c == '\r' ? std::string("\\r") : std::string(1, c);
    s += "\"";
  }
  return s + "]";
}

using Lines = std::vector<std::string>;

TEST(TextLines, SplitsAsEachOptionSays) {
  // The options differ on what ends a line and on the piece after the last break. "abc\n" gives
  // "abc" by default, and "abc" and "" with lastEmpty.
  const LineOptions plain{}, last{.lastEmpty = true}, lone{.loneCR = true}, all{.allCRs = true};
  struct Case {
    const char* what;
    std::string_view text;
    LineOptions o;
    Lines want;
  } cases[] = {
      {"empty input has no lines", "", plain, {}},
      {"empty input is one empty line with lastEmpty", "", last, {""}},
      {"one line without its break", "abc", plain, {"abc"}},
      {"one line with LF", "abc\n", plain, {"abc"}},
      {"one line with LF and lastEmpty", "abc\n", last, {"abc", ""}},
      {"LF lines", "a\nb\nc", plain, {"a", "b", "c"}},
      {"CRLF lines", "a\r\nb\r\nc\r\n", plain, {"a", "b", "c"}},
      {"CRLF lines with lastEmpty", "a\r\nb\r\n", last, {"a", "b", ""}},
      {"mixed LF and CRLF", "a\nb\r\nc", plain, {"a", "b", "c"}},
      {"empty lines between", "a\n\n\r\nb", plain, {"a", "", "", "b"}},
      {"a lone LF", "\n", plain, {""}},
      {"a lone LF with lastEmpty", "\n", last, {"", ""}},
      {"a CR at the end of the text goes", "abc\r", plain, {"abc"}},
      {"a lone CR inside a line stays", "a\rb\nc", plain, {"a\rb", "c"}},
      {"only the last of two CRs goes", "a\r\r\nb", plain, {"a\r", "b"}},
      {"allCRs drops every CR at the end", "a\r\r\nb\r\r", all, {"a", "b"}},
      {"allCRs keeps a CR inside", "a\rb\r\n", all, {"a\rb"}},
      {"loneCR: a lone CR breaks", "a\rb\rc", lone, {"a", "b", "c"}},
      {"loneCR: CRLF is one break", "a\r\nb", lone, {"a", "b"}},
      {"loneCR: LF CR is two breaks", "a\n\rb", lone, {"a", "", "b"}},
      {"loneCR: a CR at the end ends the last line", "a\r", lone, {"a"}},
      {"loneCR: CR CR is two breaks", "a\r\rb", lone, {"a", "", "b"}},
      {"loneCR with lastEmpty", "a\r", LineOptions{.lastEmpty = true, .loneCR = true}, {"a", ""}},
      {"a NUL byte is text", std::string_view("a\0b\n", 4), plain, {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    Lines got = split(c.text, c.o);
    EXPECT_EQ(got, c.want) << c.what << ": got " << shown(got) << ", want " << shown(c.want);
  }
}

TEST(TextLines, NextAndRestWalkTheSameLines) {
  TextLines lines("one\r\ntwo\nthree");
  std::string_view line;
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "one");
  // The break just passed is gone whole, both CR and LF, so the rest starts at the next line's
  // first byte.
  EXPECT_EQ(lines.rest(), "two\nthree");
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line, "two");
  // The range goes on from there.
  Lines after;
  // begin() doesn't go back to the start of the text: two lines were taken by next(), so the loop
  // sees the third alone.
  for (std::string_view l : lines) after.emplace_back(l);
  EXPECT_EQ(after, Lines{"three"});
  EXPECT_FALSE(lines.next(line));
  EXPECT_EQ(lines.rest(), "");
}

TEST(TextLines, LinesAreViewsIntoTheText) {
  std::string_view text = "ab\r\ncd";
  std::vector<std::string_view> got;
  for (std::string_view l : TextLines(text)) got.push_back(l);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data(), text.data());
  // Offset 4 is past "ab", CR and LF. The lines point into the caller's text, so the text must
  // outlive them.
  EXPECT_EQ(got[1].data(), text.data() + 4);
}

TEST(TextLines, DropCR) {
  struct Case {
    const char* what;
    std::string_view line;
    // False drops at most one CR from the end, true drops the whole run there. A CR further inside
    // is kept either way.
    bool all;
    std::string_view want;
  } cases[] = {
      {"nothing to drop", "abc", false, "abc"},
      {"one CR", "abc\r", false, "abc"},
      {"one of two", "abc\r\r", false, "abc\r"},
      {"all of two", "abc\r\r", true, "abc"},
      {"only CRs", "\r\r", true, ""},
      {"empty", "", true, ""},
      {"a CR inside stays", "a\rb", true, "a\rb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line_DropCR(c.line, c.all), c.want) << c.what;
}

}  // namespace
