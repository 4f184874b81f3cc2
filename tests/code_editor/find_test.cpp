// Matching plain text and regular expressions, replacing, and the
// occurrence commands.
#include <gtest/gtest.h>

#include "code_editor/find.h"

namespace code_editor {
namespace {

std::string spans(const std::vector<std::string>& lines, std::string needle, bool cs, bool word, bool regex) {
  Find_Result r = find_matches(lines, needle, cs, word, regex);
  if (r.bad_regex) return "bad";
  std::string out;
  for (const Find_Range& m : r.ranges)
    out += std::to_string(m.start.line) + ":" + std::to_string(m.start.col) + "-" + std::to_string(m.end.col) + " ";
  return out;
}

TEST(Find, Matches) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string needle;
    bool cs, word, regex;
    std::string result;
  };
  const Case cases[] = {
      {"non-overlapping", {"abab"}, "ab", true, false, false, "0:0-2 0:2-4 "},
      {"no overlap in aaa", {"aaa"}, "aa", true, false, false, "0:0-2 "},
      {"whole words",
       {"foo(bar)", "x foo", "foo_bar", "xfoo", "foo\xC3\xA9"},
       "foo",
       true,
       true,
       false,
       "0:0-3 1:2-5 "},
      {"case folding", {"foo FOO fOo"}, "Foo", false, false, false, "0:0-3 0:4-7 0:8-11 "},
      {"non-ASCII folding",
       {"\xC3\x89"
        "COLE"},
       "\xC3\xA9"
       "cole",
       false,
       false,
       false,
       "0:0-6 "},
      {"no multi-character folding",
       {"STRASSE"},
       "stra\xC3\x9F"
       "e",
       false,
       false,
       false,
       ""},
      {"empty regex matches step on", {"baab"}, "a*", true, false, true, "0:0-0 0:1-3 0:3-3 0:4-4 "},
      {"a bad regex", {"x"}, "(", true, false, true, "bad"},
  };
  for (const Case& c : cases) EXPECT_EQ(spans(c.lines, c.needle, c.cs, c.word, c.regex), c.result) << c.what;
}

TEST(Find, ReplacementExpandsGroups) {
  Editor e;
  editor_init(e);
  e.find.find_regex = true;
  e.find.find_case = true;
  e.find.find_query = "(a)=(b)";
  EXPECT_EQ(expand_replacement(e, "$2=$1", "a=b"), "b=a");
  EXPECT_EQ(expand_replacement(e, "$9", "a=b"), "");
  EXPECT_EQ(expand_replacement(e, "cost $x", "a=b"), "cost $x");
  e.find.find_regex = false;
  EXPECT_EQ(expand_replacement(e, "$1", "a=b"), "$1");
}

TEST(Find, ReplaceAllIsOneUndoStep) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "aaa");
  e.find.find_query = "a";
  e.find.find_replacement = "aa";
  editor_replace_all(e);
  EXPECT_EQ(buffer_to_string(e.buffer), "aaaaaa");
  EXPECT_EQ(e.buffer.cursors[0].caret, (Pos{0, 0}));
  buffer_undo(e.buffer);
  EXPECT_EQ(buffer_to_string(e.buffer), "aaa");
}

// Undo of Replace All gives back the cursor that was there before it, not a
// caret at every former match.
TEST(Find, UndoOfReplaceAllGivesBackTheCursorsFromBefore) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "a := 1\nb := 2\nc := 3");
  Cursor sel;
  sel.anchor = {1, 0};
  sel.caret = {1, 1};
  sel.has_selection = true;
  e.buffer.cursors.assign(1, sel);
  e.find.find_query = ":=";
  e.find.find_replacement = "=";
  editor_replace_all(e);
  EXPECT_EQ(buffer_to_string(e.buffer), "a = 1\nb = 2\nc = 3");
  buffer_undo(e.buffer);
  EXPECT_EQ(buffer_to_string(e.buffer), "a := 1\nb := 2\nc := 3");
  ASSERT_EQ(e.buffer.cursors.size(), 1u);
  EXPECT_EQ(e.buffer.cursors[0], sel);
  buffer_type_text(e.buffer, "Q");
  EXPECT_EQ(buffer_to_string(e.buffer), "a := 1\nQ := 2\nc := 3") << "one key goes in once";
}

TEST(Find, SelectNextOccurrenceUsesWholeWordsAfterAWordSelection) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "foo foobar foo");
  e.buffer.cursors[0].caret = {0, 1};
  editor_select_next_occurrence(e);
  ASSERT_EQ(e.buffer.cursors.size(), 1u);
  editor_select_next_occurrence(e);
  ASSERT_EQ(e.buffer.cursors.size(), 2u);
  EXPECT_EQ(e.buffer.cursors[1].anchor, (Pos{0, 11}));
  editor_select_next_occurrence(e);
  EXPECT_EQ(e.buffer.cursors.size(), 2u);

  Editor h;
  editor_init(h);
  buffer_set_text(h.buffer, "foo foobar foo");
  h.buffer.cursors[0].anchor = {0, 0};
  h.buffer.cursors[0].caret = {0, 3};
  h.buffer.cursors[0].has_selection = true;
  editor_select_next_occurrence(h);
  ASSERT_EQ(h.buffer.cursors.size(), 2u);
  EXPECT_EQ(h.buffer.cursors[1].anchor, (Pos{0, 4})) << "a hand-made selection matches inside words";
}

TEST(Find, PaletteScoresAndRuns) {
  Palette_Match m;
  ASSERT_TRUE(fuzzy_score("Delete Line", "dl", &m));
  EXPECT_EQ(m.score, 9 + 1 - 11 / 8) << "the first l after the d is taken, not the word start";
  EXPECT_FALSE(fuzzy_score("Copy", "x", &m));
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "a\nb");
  editor_open_palette(e);
  e.palette.palette_query = "Delete Line";
  auto entries = editor_palette_entries(e);
  auto matches = editor_palette_matches(e, entries);
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(entries[size_t(matches[0].entry)].label, "Delete Line");
  editor_palette_run(e, 0);
  EXPECT_EQ(buffer_to_string(e.buffer), "b");
  EXPECT_FALSE(e.palette.palette_open);
  EXPECT_EQ(e.palette.palette_recent.front(), Action::DeleteLine);
}

}  // namespace
}  // namespace code_editor
