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

// The groups a replacement uses come from the match the find bar holds, as
// it was found in its line.
TEST(Find, ReplacementExpandsGroups) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "x a=b");
  e.find.find_regex = true;
  e.find.find_case = true;
  e.find.find_query = "(a)=(b)";
  const Find_Range m{{0, 2}, {0, 5}};
  struct Case {
    const char* what;
    const char* replacement;
    const char* result;
  } cases[] = {{"groups swapped", "$2=$1", "b=a"},
               {"a group the pattern lacks is nothing", "$9", ""},
               {"the whole match", "<$0>", "<a=b>"},
               {"a $ before anything but a digit stays", "cost $x", "cost $x"},
               {"a $ at the end stays", "a$", "a$"}};
  for (const Case& c : cases) {
    e.find.find_replacement = c.replacement;
    std::string out;
    ASSERT_TRUE(editor_replacement_for(e, m, &out)) << c.what;
    EXPECT_EQ(out, c.result) << c.what;
  }
  e.find.find_replacement = "$1";
  std::string out;
  EXPECT_FALSE(editor_replacement_for(e, {{0, 0}, {0, 3}}, &out)) << "not a match of the query: nothing to expand";
  e.find.find_regex = false;
  e.find.find_query = "a=b";
  ASSERT_TRUE(editor_replacement_for(e, m, &out));
  EXPECT_EQ(out, "$1") << "without regex the replacement goes in as it is";

  Match_Groups g;
  g.fill(-1);
  g[0] = 0, g[1] = 3, g[2] = 1, g[3] = 2;
  EXPECT_EQ(expand_replacement("[$1|$0|$2]", "xyz", g), "[y|xyz|]");
}

// Lookbehind, lookahead, \b and \B look at the text around a match: the
// groups are those of the match found in the whole line, never of a second
// match against the matched text alone (which fails for these patterns and
// used to write the template itself into the text).
TEST(Find, ReplaceAllExpandsGroupsOfTheMatchInItsLine) {
  struct Case {
    const char* what;
    std::string text, query, replacement, result;
    bool stepwise = true;  // Enter match by match gives the same text (a replacement can change the next one's context)
  };
  const Case cases[] = {
      {"a name before a call's paren (lookahead)", "update :: proc() {\n\tmove(1)\n\tjump(2)", "(\\w+)(?=\\()", "$1_v",
       "update :: proc_v() {\n\tmove_v(1)\n\tjump_v(2)"},
      {"a digit after ':= ' (lookbehind)", "speed := 3\nlives := 5", "(?<=:= )(\\d)", "$1.0",
       "speed := 3.0\nlives := 5.0"},
      {"letters inside words (\\B)", "abc de", "\\B(\\w)", "<$1>", "a<b><c> d<e>", false},
      {"a whole word (\\b) between others", "x xx x", "\\b(x)\\b", "[$1]", "[x] xx [x]"},
      {"the last word of a line ($)", "one two\nthree", "(\\w+)$", "$1!", "one two!\nthree!"},
      {"groups swapped", "a=b, a=b", "(a)=(b)", "$2=$1", "b=a, b=a"},
  };
  for (const Case& c : cases) {
    Editor e;
    editor_init(e);
    buffer_set_text(e.buffer, c.text);
    e.find.find_regex = true;
    e.find.find_case = true;
    e.find.find_query = c.query;
    e.find.find_replacement = c.replacement;
    editor_replace_all(e);
    EXPECT_EQ(buffer_to_string(e.buffer), c.result) << c.what;

    // Enter in the replacement field, match by match, gives the same text.
    if (!c.stepwise) continue;
    Editor one;
    editor_init(one);
    buffer_set_text(one.buffer, c.text);
    one.find = e.find;
    one.find.find_cached_version = -1;
    one.find.find_current = -1;
    for (int k = 0; k < 20 && buffer_to_string(one.buffer) != c.result; ++k) editor_replace_current(one);
    EXPECT_EQ(buffer_to_string(one.buffer), c.result) << c.what << ": one by one";
  }
}

// The find bar holds the first 10000 matches; past them its count says
// there are more, and Replace All still replaces every match in the text.
TEST(Find, ReplaceAllReplacesMatchesPastTheOnesTheBarHolds) {
  struct Case {
    const char* what;
    int lines;
    std::string status;
  } cases[] = {{"exactly as many as the bar holds", 10000, "1 of 10000"},
               {"one more", 10001, "1 of 10000+"},
               {"six times as many", 60000, "1 of 10000+"}};
  for (const Case& c : cases) {
    std::string text;
    for (int k = 0; k < c.lines; ++k) text += "speed := " + std::to_string(k) + "\n";
    Editor e;
    editor_init(e);
    buffer_set_text(e.buffer, text);
    editor_open_find(e, true);
    e.find.find_query = "speed";
    e.find.find_replacement = "velocity";
    editor_find_jump_from_origin(e);
    EXPECT_EQ(editor_find_status(e), c.status) << c.what;
    EXPECT_EQ(find_matches(e.buffer.lines, "speed", true, false, false).more, c.lines > 10000) << c.what;
    e.find.find_current = -1;
    EXPECT_EQ(editor_find_status(e), std::to_string(10000) + (c.lines > 10000 ? "+" : "") + " results") << c.what;
    editor_replace_all(e);
    std::string after = buffer_to_string(e.buffer);
    EXPECT_EQ(after.find("speed"), std::string::npos) << c.what << ": every match is replaced";
    EXPECT_EQ(e.status, "Replaced " + std::to_string(c.lines) + " matches") << c.what;
    EXPECT_EQ(editor_find_status(e), "No results") << c.what;
    buffer_undo(e.buffer);
    EXPECT_EQ(buffer_to_string(e.buffer), text) << c.what << ": one undo step";
  }
}

// Select All Occurrences makes a cursor per match up to the bar's bound;
// past it the status says the file has more, so an edit made with those
// cursors is not taken for one of every occurrence.
TEST(Find, SelectAllOccurrencesSaysWhenTheFileHasMore) {
  struct Case {
    const char* what;
    int lines;
    size_t cursors;
    std::string status;
  } cases[] = {{"as many as the bound", 10000, 10000, ""},
               {"one more", 10001, 10000, "Selected the first 10000 occurrences; the file has more"}};
  for (const Case& c : cases) {
    std::string text;
    for (int k = 0; k < c.lines; ++k) text += "speed := " + std::to_string(k) + "\n";
    Editor e;
    editor_init(e);
    buffer_set_text(e.buffer, text);
    editor_select_all_occurrences(e);
    EXPECT_EQ(e.buffer.cursors.size(), c.cursors) << c.what;
    EXPECT_EQ(e.status, c.status) << c.what;
  }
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

// Find Next and Find Previous step from the selected match to its neighbour,
// and wrap at the ends.
TEST(Find, NextAndPreviousStepFromTheSelectedMatch) {
  struct Case {
    const char* what;
    Pos selected;  // the start of the selected "a"
    int direction;
    Pos want;
  } cases[] = {
      {"Previous from the last match", {0, 4}, -1, {0, 2}},
      {"Previous from the middle match", {0, 2}, -1, {0, 0}},
      {"Previous from the first wraps to the last", {0, 0}, -1, {0, 4}},
      {"Next from the first match", {0, 0}, 1, {0, 2}},
      {"Next from the last wraps to the first", {0, 4}, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    Editor e;
    editor_init(e);
    buffer_set_text(e.buffer, "a a a");
    e.find.find_query = "a";
    Cursor& cur = e.buffer.cursors.front();
    cur.anchor = c.selected;
    cur.caret = {c.selected.line, c.selected.col + 1};
    cur.has_selection = true;
    editor_find_step(e, c.direction);
    const Cursor& got = e.buffer.cursors.front();
    EXPECT_EQ(cursor_start(got), c.want) << c.what;
    EXPECT_EQ(cursor_end(got), (Pos{c.want.line, c.want.col + 1})) << c.what;
  }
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
