// Find over real text (the C library's headers) agrees with GNU grep -o -b
// on the non-empty matches: plain text (-F), regular expressions (-P) and
// either of them ignoring case (-i).
#include <gtest/gtest.h>

#include <filesystem>

#include "code_editor/find.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace code_editor {
namespace {

// The buffer does the splitting, so the search runs over lines cut the way the editor cuts them.
std::vector<std::string> splitLines(const std::string& text) {
  Buffer b = buffer_init();
  buffer_set_text(b, text);
  return b.lines;
}

// "OFFSET:TEXT" lines, one per non-empty match, as grep -o -b prints them.
std::string ours(const std::string& text, const std::vector<std::string>& lines, const std::string& needle, bool cs,
                 bool regex) {
  std::vector<size_t> starts;
  size_t at = 0;
  for (const std::string& l : lines) {
    starts.push_back(at);
    // The + 1 stands for the line break that the split removed: "ab\ncd" gives starts 0 and 3.
    // This holds for text whose lines end in a single LF.
    at += l.size() + 1;
  }
  std::string out;
  for (const Find_Range& m : find_matches(lines, needle, cs, false, regex).ranges) {
    // A pattern may match nothing at a position; grep -o prints no such matches, so they are left
    // out here too.
    if (m.start == m.end) continue;
    const std::string& l = lines[size_t(m.start.line)];
    // A match is taken to lie within its start line. In "ab\ncd" a match of "d" gives 3 + 1,
    // printed as "4:d".
    out += std::to_string(starts[size_t(m.start.line)] + size_t(m.start.col)) + ":" +
           l.substr(size_t(m.start.col), size_t(m.end.col - m.start.col)) + "\n";
  }
  (void)text;
  return out;
}

TEST(FindGrepOracle, HeadersMatchLikeGrep) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("grep"), "GNU grep");
  const char* files[] = {"/usr/include/stdio.h", "/usr/include/stdlib.h", "/usr/include/string.h",
                         "/usr/include/unistd.h"};
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(files[0]), "the C library's headers (libc6-dev)");
  struct Case {
    const char* what;
    std::string needle;
    bool cs, regex;
    std::vector<std::string> flags;
  } cases[] = {
      {"plain text", "size_t", true, false, {"-F"}},
      {"plain text ignoring case", "FILE", false, false, {"-F", "-i"}},
      {"a word pattern", "\\b[a-z_]+\\s*\\(", true, true, {"-P"}},
      {"a pattern ignoring case", "__[a-z]+_t\\b", false, true, {"-P", "-i"}},
      {"lookbehind", "(?<=extern )\\w+", true, true, {"-P"}},
      {"alternation and classes", "[0-9]+|restrict", true, true, {"-P"}},
  };
  for (const char* f : files) {
    // The first header is required above; the others are compared where they exist.
    if (!std::filesystem::exists(f)) continue;
    std::string text = test_support::read_file(f);
    std::vector<std::string> lines = splitLines(text);
    for (const Case& c : cases) {
      // The fixed locale makes grep read UTF-8 whatever the caller's environment says. Together
      // with -o, -b prints the offset of the match itself, not of its line.
      std::vector<std::string> argv = {"env", "LC_ALL=C.UTF-8", "grep", "-o", "-b"};
      argv.insert(argv.end(), c.flags.begin(), c.flags.end());
      argv.push_back("-e");
      argv.push_back(c.needle);
      argv.push_back(f);
      std::string expected;
      // The result of the call is not looked at, since grep also exits with a non-zero status when
      // nothing matches.
      test_support::run_tool(argv, expected);
      EXPECT_EQ(ours(text, lines, c.needle, c.cs, c.regex), expected) << c.what << " in " << f;
    }
  }
}

}  // namespace
}  // namespace code_editor
