// Typing with pairs, deletion, new lines, indentation and the line
// commands, each one undo step at every cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "code_editor/buffer.h"

namespace code_editor {
namespace {

// Runs the buffer's editing commands directly on small texts and compares the resulting text,
// cursors and undo history with written-out expectations. Simple tests build a one-caret buffer
// and set a selection by hand. The many-cursor tables write text and cursors as one marked string,
// which marked() turns into a buffer and showCursors() turns back, so a row can be compared before
// the command, after it, after undo and after redo. The long-line test also reads the buffer's
// work counters, to hold the cost of a keystroke down as well as its result.
Buffer at(std::string_view text, Pos caret, std::string path = "a.odin") {
  Buffer b = buffer_init();
  buffer_set_text(b, text);
  b.cursors[0].caret = b.cursors[0].anchor = caret;
  b.path = std::move(path);
  return b;
}

// Pairing gets the first try, and the character goes in as plain text when that call returns
// false. The buffer's path decides whether the markup rule for < applies, so a case picks the rule
// through its file name.
void typePaired(Buffer& b, char ch) {
  if (!buffer_type_paired(b, uint8_t(ch), buffer_is_markup_path(b.path))) buffer_type_text(b, std::string(1, ch));
}

TEST(Commands, PairsOpenCloseAndStepOver) {
  struct Case {
    const char* what;
    std::string text;
    Pos caret;
    std::string keys;
    std::string path;
    std::string result;
    // The caret's byte column after the last key. The text can't show a step over by itself: foo()
    // with the caret at 4 is a pair just opened, at 5 the closing bracket has been passed.
    int64_t col;
  };
  // The characters beside the caret decide the outcome. In the last row the text is a backslash
  // and a quote with the caret between them; that quote is escaped, so the typed one goes in
  // before it and the caret ends at 2 with three characters on the line.
  const Case cases[] = {
      {"( at the end of a word closes", "foo", {0, 3}, "(", "a.odin", "foo()", 4},
      {") before ) steps over", "foo", {0, 3}, "()", "a.odin", "foo()", 5},
      {"( before a letter stays single", "x", {0, 0}, "(", "a.odin", "(x", 1},
      {"a quote after a letter stays single", "a", {0, 1}, "\"", "a.odin", "a\"", 2},
      {"a quote on an empty line pairs", "", {0, 0}, "\"", "a.odin", "\"\"", 1},
      {"a quote after a space at the end pairs", "a ", {0, 2}, "\"", "a.odin", "a \"\"", 3},
      {"< after a space in a script stays single", "x ", {0, 2}, "<", "a.odin", "x <", 3},
      {"< after a word in a script pairs", "Array", {0, 5}, "<", "a.odin", "Array<>", 6},
      {"< in markup pairs", "x ", {0, 2}, "<", "Page.HTML", "x <>", 3},
      {"an escaped quote is not stepped over", "\\\"", {0, 1}, "\"", "a.odin", "\\\"\"", 2},
  };
  for (const Case& c : cases) {
    Buffer b = at(c.text, c.caret, c.path);
    for (char ch : c.keys) typePaired(b, ch);
    EXPECT_EQ(buffer_to_string(b), c.result) << c.what;
    EXPECT_EQ(b.cursors[0].caret.col, c.col) << c.what;
  }
}

TEST(Commands, BracketWrapsASelectionAndKeepsIt) {
  Buffer b = at("abc", {0, 3});
  b.cursors[0].anchor = {0, 0};
  b.cursors[0].has_selection = true;
  typePaired(b, '[');
  EXPECT_EQ(buffer_to_string(b), "[abc]");
  // The opening bracket goes in ahead of the selection, so both ends move one column, 0 to 1 and 3
  // to 4, and the same text stays selected.
  EXPECT_EQ(b.cursors[0].anchor, (Pos{0, 1}));
  EXPECT_EQ(b.cursors[0].caret, (Pos{0, 4}));
  Buffer c = at("abc", {0, 3});
  c.cursors[0].anchor = {0, 0};
  c.cursors[0].has_selection = true;
  // A closing bracket wraps nothing: it replaces the selection as an ordinary character would.
  typePaired(c, ']');
  EXPECT_EQ(buffer_to_string(c), "]");
}

TEST(Commands, BackspaceAndDelete) {
  Buffer b = at("()", {0, 1});
  EXPECT_TRUE(buffer_backspace_pair(b));
  EXPECT_EQ(buffer_to_string(b), "");
  Buffer x = at("(x", {0, 1});
  // False means the caret isn't between an empty pair and nothing was removed, so the caller still
  // has to do the plain backspace.
  EXPECT_FALSE(buffer_backspace_pair(x));
  buffer_backspace(x, false);
  EXPECT_EQ(buffer_to_string(x), "x");
  // Backspace at column 0 joins the line to the one above. The caret lands on the seam, column 2,
  // which is the old length of "ee".
  Buffer j = at("a\nb\nc\nd\nee\nf", {5, 0});
  buffer_backspace(j, false);
  EXPECT_EQ(j.lines[4], "eef");
  EXPECT_EQ(j.cursors[0].caret, (Pos{4, 2}));
  // A word backspace takes the trailing blanks and the word before them in one go, and stops at
  // the dot.
  Buffer w = at("foo.bar  ", {0, 9});
  buffer_backspace(w, true);
  EXPECT_EQ(buffer_to_string(w), "foo.");
  Buffer d = at("ab\ncd", {1, 2});
  buffer_delete_forward(d, false);
  EXPECT_EQ(buffer_to_string(d), "ab\ncd") << "delete at the end of the text does nothing";
  // Just the caret moves; the anchor stays behind at {1, 2}. With has_selection unset that gap
  // doesn't count as a selection, so the delete takes the line break alone.
  d.cursors[0].caret = {0, 2};
  buffer_delete_forward(d, false);
  EXPECT_EQ(buffer_to_string(d), "abcd");
}

TEST(Commands, NewLinesKeepIndentationAndOpenBraces) {
  Buffer b = at("\tif x {}", {0, 7});
  // With true the added level is a tab, with false, as in the table further down, four spaces. The
  // caret's line gets the old indentation plus one level, and the closing brace goes to a third
  // line with the old indentation alone.
  buffer_newline_paired(b, true);
  EXPECT_EQ(buffer_to_string(b), "\tif x {\n\t\t\n\t}");
  EXPECT_EQ(b.cursors[0].caret, (Pos{1, 2}));
  // The caret stands inside the indentation. The new line gets all four blanks, and the two that
  // followed the caret come along, which makes six before the x.
  Buffer i = at("    x", {0, 2});
  buffer_newline(i);
  EXPECT_EQ(buffer_to_string(i), "  \n      x") << "the whole indentation is copied";
}

TEST(Commands, IndentAndOutdent) {
  Buffer b = at("a\nb\nc\nd\ne", {4, 0});
  b.cursors[0].anchor = {2, 0};
  b.cursors[0].caret = {4, 0};
  b.cursors[0].anchor = {2, 3};
  b.cursors[0].has_selection = true;
  b.cursors[0].anchor = {2, 1};
  buffer_indent(b, false);
  EXPECT_EQ(buffer_to_string(b), "a\nb\n    c\n    d\n    e");
  // Indenting a selection widens it to whole lines: the anchor goes to column 0 of the first line,
  // and the caret to the end of the last, four new blanks plus the one letter.
  EXPECT_EQ(b.cursors[0].anchor, (Pos{2, 0}));
  EXPECT_EQ(b.cursors[0].caret, (Pos{4, 5}));
  struct Case {
    const char* what;
    std::string line, after;
  };
  // Outdent takes off one level at most, four spaces or a single tab, and leaves the blanks after
  // a removed tab in place.
  const Case cases[] = {{"six spaces lose four", "      x", "  x"},
                        {"a tab and spaces lose the tab", "\t  x", "  x"},
                        {"no blanks, nothing", "x", "x"}};
  for (const Case& c : cases) {
    Buffer o = at(c.line, {0, 0});
    buffer_outdent(o);
    EXPECT_EQ(buffer_to_string(o), c.after) << c.what;
  }
}

TEST(Commands, EveryCommandIsOneUndoStepAtManyCursors) {
  Buffer b = at("a\nb\nc", {0, 1});
  Cursor c2, c3;
  c2.caret = c2.anchor = {1, 1};
  c3.caret = c3.anchor = {2, 1};
  b.cursors.push_back(c2);
  b.cursors.push_back(c3);
  buffer_type_paired(b, '(', false);
  buffer_newline_paired(b, false);
  // Two commands at three cursors must make two undo steps. If a step were kept per cursor, two
  // undos would leave part of the edits standing.
  buffer_undo(b);
  buffer_undo(b);
  EXPECT_EQ(buffer_to_string(b), "a\nb\nc");
}

// Marked text: '|' is a caret; '^' is the anchor of the next caret's
// selection. Cursors are listed in text order.
Buffer marked(std::string_view text) {
  Buffer b = buffer_init();
  std::string plain;
  std::vector<Cursor> cursors;
  Pos p{0, 0};
  // Set by '^' and used up by the next '|', so a caret without a '^' of its own gets its anchor at
  // the same place and no selection.
  bool anchored = false;
  Pos anchor;
  for (char ch : text) {
    if (ch == '^') {
      anchored = true;
      anchor = p;
    } else if (ch == '|') {
      Cursor c;
      c.caret = p;
      c.anchor = anchored ? anchor : p;
      c.has_selection = anchored;
      cursors.push_back(c);
      anchored = false;
    } else {
      plain.push_back(ch);
      // The marks never advance p, so positions refer to the text without them: "a|\nb|" gives
      // carets at {0, 1} and {1, 1}. Columns count bytes, so a wide character moves p by several.
      p = ch == '\n' ? Pos{p.line + 1, 0} : Pos{p.line, p.col + 1};
    }
  }
  buffer_set_text(b, plain);
  b.cursors = cursors;
  return b;
}

// The text with every caret shown as '|' and the anchor of every non-empty
// selection as '^'.
std::string showCursors(const Buffer& b) {
  std::string out;
  for (int64_t l = 0; l < buffer_line_count(b); ++l) {
    std::string_view line = buffer_line(b, l);
    // The column runs up to and including the line's length, or a caret at the end of a line would
    // not be shown.
    for (int64_t col = 0; col <= int64_t(line.size()); ++col) {
      // Anchors at a place are written before carets, so selections that touch don't come back as
      // they were written: "^a|^b|" is shown as "^a^|b|". Two carets at one place show as "||",
      // which makes cursors that have met visible.
      for (const Cursor& c : b.cursors)
        if (cursor_has_range(c) && c.anchor == Pos{l, col}) out.push_back('^');
      for (const Cursor& c : b.cursors)
        if (c.caret == Pos{l, col}) out.push_back('|');
      if (col < int64_t(line.size())) out.push_back(line[size_t(col)]);
    }
    if (l + 1 < buffer_line_count(b)) out.push_back('\n');
  }
  return out;
}

// Every '|' and '^' is dropped, so a test text can't use either character as content.
std::string plainOf(std::string_view text) {
  std::string out;
  for (char ch : text)
    if (ch != '|' && ch != '^') out.push_back(ch);
  return out;
}

TEST(Commands, EveryCursorEndsWhereItsOwnEditEndedAndUndoRestoresExactly) {
  using Command = void (*)(Buffer&);
  struct Case {
    const char* what;
    std::string before;
    Command command;
    std::string after;   // text and cursors after the command
    int steps;           // undo steps the command made
    std::string undone;  // text and cursors after undoing them all (the cursors as before); empty: the text only
  };
  // One call per key, yet the rows that use this expect a single undo step: keys typed in a row
  // merge.
  auto typeBar = [](Buffer& b) {
    for (char ch : std::string("bar")) buffer_type_text(b, std::string(1, ch));
  };
  auto typeXyzw = [](Buffer& b) {
    for (char ch : std::string("xyzw")) buffer_type_text(b, std::string(1, ch));
  };
  // Unlike typed keys, two backspaces stay two undo steps, so the row that uses this undoes and
  // redoes twice.
  auto backspaceTwice = [](Buffer& b) {
    buffer_backspace(b, false);
    buffer_backspace(b, false);
  };
  // An earlier edit on a line moves the later cursors. Pasting "x\ny" into a|b|c leaves the first
  // caret at {1, 1}; the second, once at {0, 2}, is carried to {1, 2} by the first paste and ends
  // at {2, 1} after its own.
  const Case cases[] = {
      {"typing over two selections on one line", "^foo| foobar ^foo|", typeBar, "bar| foobar bar|", 1,
       "^foo| foobar ^foo|"},
      {"typing at three carets on one line", "a|b|c|", typeXyzw, "axyzw|bxyzw|cxyzw|", 1, "a|b|c|"},
      {"backspace at three carets on one line", "foo1| foo2| foo3|", backspaceTwice, "fo| fo| fo|", 2,
       "foo1| foo2| foo3|"},
      {"delete forward at carets on one line", "|ab |cd |ef", [](Buffer& b) { buffer_delete_forward(b, false); },
       "|b |d |f", 1, "|ab |cd |ef"},
      {"delete a word forward at carets on one line", "|foo bar |foo bar",
       [](Buffer& b) { buffer_delete_forward(b, true); }, "| bar | bar", 1, "|foo bar |foo bar"},
      {"backspace a word at carets on one line", "foo bar| foo bar|", [](Buffer& b) { buffer_backspace(b, true); },
       "foo | foo |", 1, "foo bar| foo bar|"},
      {"backspace empty pairs on one line", "(|) [|]", [](Buffer& b) { buffer_backspace_pair(b); }, "| |", 1,
       "(|) [|]"},
      {"paired typing at carets on one line", "f| g|", [](Buffer& b) { buffer_type_paired(b, '(', false); },
       "f(|) g(|)", 1, "f| g|"},
      {"brackets around two selections on one line", "^ab| ^cd|", [](Buffer& b) { buffer_type_paired(b, '[', false); },
       "[^ab|] [^cd|]", 1, "^ab| ^cd|"},
      {"new lines at carets on one line", "a|b|c", [](Buffer& b) { buffer_newline(b); }, "a\n|b\n|c", 1, "a|b|c"},
      {"new lines between braces on one line", "{|} {|}", [](Buffer& b) { buffer_newline_paired(b, false); },
       "{\n    |\n} {\n    |\n}", 1, "{|} {|}"},
      {"pasting two lines at carets on one line", "a|b|c", [](Buffer& b) { buffer_type_text(b, "x\ny"); },
       "ax\ny|bx\ny|c", 1, "a|b|c"},
      {"pasting two lines at carets on two lines", "a|\nb|", [](Buffer& b) { buffer_type_text(b, "1\n2"); },
       "a1\n2|\nb1\n2|", 1, "a|\nb|"},
      {"backspace joining lines", "a\n|b\n|c", [](Buffer& b) { buffer_backspace(b, false); }, "a|b|c", 1, "a\n|b\n|c"},
      {"delete forward joining lines", "a|\nb|\nc", [](Buffer& b) { buffer_delete_forward(b, false); }, "a|b|c", 1,
       "a|\nb|\nc"},
      {"tab at carets on one line", "a|b|", [](Buffer& b) { buffer_indent(b, false); }, "a    |b    |", 1, "a|b|"},
      {"outdent at two carets shifts their line once", "        a|b|", [](Buffer& b) { buffer_outdent(b); }, "    a|b|",
       1, "        a|b|"},
      {"opening lines above carets on two lines", "a|\nb|", [](Buffer& b) { buffer_insert_line(b, true); },
       "|\na\n|\nb", 1, "a|\nb|"},
      {"deleting lines keeps each cursor on its own place", "0\n1|\n2\n3|\n4\n5",
       [](Buffer& b) { buffer_delete_lines(b); }, "0\n2|\n4|\n5", 1, "0\n1|\n2\n3|\n4\n5"},
  };
  for (const Case& c : cases) {
    Buffer b = marked(c.before);
    c.command(b);
    EXPECT_EQ(showCursors(b), c.after) << c.what;
    for (int k = 0; k < c.steps; ++k) buffer_undo(b);
    if (c.undone.empty())
      EXPECT_EQ(buffer_to_string(b), plainOf(c.before)) << c.what << ": undo";
    else
      EXPECT_EQ(showCursors(b), c.undone) << c.what << ": undo";
    // The history is used up here, and the text marked() set must not count as a step, or this
    // undo would take it away too.
    buffer_undo(b);
    EXPECT_EQ(buffer_to_string(b), plainOf(c.before)) << c.what << ": one more undo changes nothing";
    // The extra undo must not have moved the place in the history: as many redos as there were
    // steps bring back the whole result.
    for (int k = 0; k < c.steps; ++k) buffer_redo(b);
    EXPECT_EQ(buffer_to_string(b), plainOf(c.after)) << c.what << ": redo";
  }
}

// A command made with one cursor gives back that one cursor, selection and
// all, when it is undone (not a caret at every line or place it changed), and
// redo gives back the cursor it left; so the next keystroke after an undo
// goes in once.
TEST(Commands, UndoAndRedoGiveBackTheCommandsCursors) {
  using Command = void (*)(Buffer&);
  struct Case {
    const char* what;
    std::string before;  // text and cursors; undo gives these back
    Command command;
    std::string after;  // text and cursors the command leaves; redo gives these back
  };
  // A selection's ends can move differently. In the first row the anchor sits where the first
  // marker goes in and stays ahead of it, while the caret at the end of the third line moves three
  // columns right with its text.
  const Case cases[] = {
      {"comment three lines selected by one cursor", "\t^a := 1\n\tb := 2\n\tc := 3|",
       [](Buffer& b) { buffer_toggle_line_comment(b, "//"); }, "\t^// a := 1\n\t// b := 2\n\t// c := 3|"},
      {"uncomment three lines selected by one cursor", "^// a\n// b\n// c|",
       [](Buffer& b) { buffer_toggle_line_comment(b, "//"); }, "^a\nb\nc|"},
      {"indent a three-line block", "^a\nb\nc|", [](Buffer& b) { buffer_indent(b, true); }, "^\ta\n\tb\n\tc|"},
      {"outdent a three-line block", "^\t\ta\n\t\tb\n\t\tc|", [](Buffer& b) { buffer_outdent(b); }, "^\ta\n\tb\n\tc|"},
      {"move a line down with one caret", "a|bcd\nefgh", [](Buffer& b) { buffer_move_lines(b, false); }, "efgh\na|bcd"},
      {"move two selected lines up", "x\n^ab\ncd|", [](Buffer& b) { buffer_move_lines(b, true); }, "^ab\ncd|\nx"},
      {"duplicate a line with one caret", "ab|\ncd", [](Buffer& b) { buffer_duplicate_lines(b, false); },
       "ab\nab|\ncd"},
      {"delete two selected lines", "^a\nb|\nc", [](Buffer& b) { buffer_delete_lines(b); }, "c|"},
      {"open a line below two carets", "a|\nb|", [](Buffer& b) { buffer_insert_line(b, false); }, "a\n|\nb\n|"},
  };
  for (const Case& c : cases) {
    Buffer b = marked(c.before);
    // Copies, since the command changes b.cursors in place. The list is compared as well as the
    // marked text, because showCursors() doesn't show the cursors' order.
    std::vector<Cursor> start = b.cursors;
    c.command(b);
    std::vector<Cursor> left = b.cursors;
    EXPECT_EQ(showCursors(b), c.after) << c.what;
    buffer_undo(b);
    EXPECT_EQ(buffer_to_string(b), plainOf(c.before)) << c.what << ": undo";
    EXPECT_EQ(b.cursors.size(), start.size()) << c.what << ": undo gives back as many cursors as there were";
    EXPECT_EQ(showCursors(b), c.before) << c.what << ": undo";
    buffer_redo(b);
    EXPECT_EQ(showCursors(b), c.after) << c.what << ": redo";
    EXPECT_EQ(b.cursors, left) << c.what << ": redo gives back the cursors the command left";
    buffer_undo(b);
    EXPECT_EQ(b.cursors.size(), start.size()) << c.what << ": undo after redo";
    buffer_type_text(b, "Z");
    std::string text = buffer_to_string(b);
    // No case text holds a Z, so the count is the number of insertions. A cursor left over from
    // undo would add one, while typing over a selection still gives one per cursor.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'Z'), int64_t(start.size()))
        << c.what << ": a key typed after undo goes in once per cursor the command had";
  }
}

// The cursors a command left are what redo gives back, even when they were
// moved between the command and the undo.
TEST(Commands, RedoGivesBackTheCursorsTheCommandLeftNotLaterMoves) {
  Buffer b = marked("^a\nb|\nc");
  buffer_toggle_line_comment(b, "//");
  buffer_end_group(b);
  const std::vector<Cursor> left = b.cursors;
  // The command's cursors give way to a lone caret after the c, which neither undo nor redo may
  // bring back.
  b.cursors.assign(1, Cursor{});
  b.cursors[0].caret = b.cursors[0].anchor = {2, 1};
  buffer_undo(b);
  EXPECT_EQ(showCursors(b), "^a\nb|\nc");
  buffer_redo(b);
  EXPECT_EQ(b.cursors, left);

  Buffer t = marked("|");
  buffer_type_text(t, "a");
  buffer_end_group(t);
  buffer_type_text(t, "b");
  buffer_end_group(t);
  // One undo takes away both keys although buffer_end_group ran between them. The burst's cursors
  // for redo must therefore be those after the b, at column 2, not those stored after the a.
  buffer_undo(t);
  EXPECT_EQ(showCursors(t), "|");
  buffer_redo(t);
  EXPECT_EQ(showCursors(t), "ab|") << "a typing burst's end follows every key of the burst";
}

// The generated table of a script: 12,000 four-digit numbers on one line
// of about 72 KB, and a cursor at each of its first 10,000 commas, selecting
// it or before or after it.
struct Long_Line {
  std::string line;
  // Byte columns in the unedited line, in rising order; the expected carets below are summed up in
  // that order.
  std::vector<int64_t> commas;
};

Long_Line longTable() {
  Long_Line t;
  // These 16 bytes, 12,000 numbers of four, 11,999 separators of two and the closing brace make
  // 72,015 bytes.
  t.line = "TABLE := [?]int{";
  for (int i = 0; i < 12000; ++i) {
    char number[8];
    // The remainder keeps the numbers at four digits, starting again at 0000 after 9999, so the
    // commas stay six columns apart: 20, 26, 32 and so on.
    std::snprintf(number, sizeof number, "%04d", i % 10000);
    if (i) {
      // Taken before the separator is added, so it is the comma's own column. The last 1,999
      // commas get no cursor and must survive the edit.
      if (t.commas.size() < 10000) t.commas.push_back(int64_t(t.line.size()));
      t.line += ", ";
    }
    t.line += number;
  }
  t.line += "}";
  return t;
}

TEST(Commands, TenThousandCursorsOnOneLongLineCostAboutWhatTheyChange) {
  enum class At { Selection, Before, After };
  struct Case {
    const char* what;
    At at;
    void (*command)(Buffer&);
    char removed;          // the byte each cursor's edit takes out, or 0
    const char* inserted;  // the text each cursor's edit puts in
  };
  const Case cases[] = {
      {"typing over every selected comma", At::Selection, [](Buffer& b) { buffer_type_text(b, ";"); }, ',', ";"},
      {"typing a wide character before every comma", At::Before,
       [](Buffer& b) { buffer_type_text(b, "\xF0\x9D\x84\x9E"); }, 0, "\xF0\x9D\x84\x9E"},
      {"backspace after every comma", At::After, [](Buffer& b) { buffer_backspace(b, false); }, ',', ""},
      {"delete forward before every comma", At::Before, [](Buffer& b) { buffer_delete_forward(b, false); }, ',', ""},
      {"a new line before every comma", At::Before, [](Buffer& b) { buffer_newline(b); }, 0, "\n"},
      {"pasting two lines of wide characters over every selected comma", At::Selection,
       [](Buffer& b) { buffer_type_text(b, "\xC3\xA0\n\xE4\xB8\xAD"); }, ',', "\xC3\xA0\n\xE4\xB8\xAD"},
  };
  const Long_Line table = longTable();
  const std::string text = "package game\n\n" + table.line + "\n";
  const int64_t size = int64_t(table.line.size());
  for (const Case& c : cases) {
    Buffer b = buffer_init();
    b.track_changes = true;
    buffer_set_text(b, text);
    b.cursors.clear();
    for (int64_t col : table.commas) {
      Cursor k;
      k.anchor = k.caret = {2, c.at == At::After ? col + 1 : col};
      if (c.at == At::Selection) {
        k.caret.col += 1;
        k.has_selection = true;
      }
      b.cursors.push_back(k);
    }
    std::string expected = table.line;
    // Working from the last comma back keeps the recorded columns right, since a replacement moves
    // just the text after it.
    for (size_t k = table.commas.size(); k-- > 0;)
      expected.replace(size_t(table.commas[k]), c.removed ? 1 : 0, c.inserted);
    c.command(b);
    EXPECT_EQ(buffer_to_string(b), "package game\n\n" + expected + "\n") << c.what;
    EXPECT_EQ(b.cursors.size(), 10000u) << c.what;
    // Each cursor ends just after its own inserted text, or where its comma was.
    int64_t shift = 0, width = int64_t(std::strlen(c.inserted)) - (c.removed ? 1 : 0);
    bool placed = true;
    for (size_t k = 0; k < table.commas.size(); ++k) {
      // shift is what the earlier cursors' edits added to the line. Putting four bytes before each
      // comma, the third cursor starts at 32, is moved by 8, and ends at 32 + 8 + 4 = 44.
      Pos want{2, table.commas[k] + shift + int64_t(std::strlen(c.inserted))};
      if (const char* lastBreak = std::strrchr(c.inserted, '\n'))
        want = {3 + int64_t(k), int64_t(std::strlen(lastBreak + 1))};
      else if (c.inserted[0] == 0 && c.at == At::After)
        want.col = table.commas[k] + shift;
      // Gathered in one flag, so a shift that goes wrong reports once rather than thousands of
      // times.
      placed = placed && b.cursors[k].caret == want;
      shift += width;
    }
    EXPECT_TRUE(placed) << c.what << ": carets";
    std::vector<Pos> edited;
    for (const Cursor& k : b.cursors) edited.push_back(k.caret);
    // Three walks of the line are 216,045 bytes. Walking from its start for each of the 10,000
    // cursors would take about 300 million, so the limit tells the two apart with plenty of room.
    EXPECT_LE(b.work.utf16_bytes, 3 * size)
        << c.what << ": the line was walked a few times for its UTF-16 columns, not once per cursor";
    // Two moves per cursor. Moving every later cursor after each edit would come to about 50
    // million.
    EXPECT_LE(b.work.cursor_moves, 20000) << c.what << ": cursors on the line moved together";
    // Cleared so that the limits below measure the undo alone; the same is done before the redo.
    b.work = {};
    buffer_undo(b);
    EXPECT_EQ(buffer_to_string(b), text) << c.what << ": one undo step undoes the keystroke";
    EXPECT_EQ(b.cursors.size(), 10000u) << c.what << ": undo";
    EXPECT_LE(b.work.utf16_bytes, 3 * size) << c.what << ": undo";
    EXPECT_LE(b.work.caret_moves, 20000) << c.what << ": undo";
    // Redo puts the keystroke back with every caret where the keystroke left it.
    b.work = {};
    buffer_redo(b);
    EXPECT_EQ(buffer_to_string(b), "package game\n\n" + expected + "\n") << c.what << ": redo";
    ASSERT_EQ(b.cursors.size(), 10000u) << c.what << ": redo";
    placed = true;
    for (size_t k = 0; k < edited.size(); ++k) placed = placed && b.cursors[k].caret == edited[k];
    EXPECT_TRUE(placed) << c.what << ": redo carets";
    EXPECT_LE(b.work.utf16_bytes, 3 * size) << c.what << ": redo";
    EXPECT_LE(b.work.caret_moves, 30000) << c.what << ": redo carets moved together";
  }
}

// Redo at many cursors on a few lines puts each caret where the command left
// it, across edits that change lengths, insert several lines, or land beside
// wide characters; where two cursors' edits meet, redo gives back both
// cursors as the command left them.
TEST(Commands, RedoAtManyCursorsPutsTheCaretsBack) {
  struct Case {
    const char* what;
    std::string piece;  // repeated 40 times on each of three lines; '|' a caret, '^' an anchor
    void (*command)(Buffer&);
    std::string redone;  // the piece with its cursors after undo and redo; empty: as after the command
  };
  const Case cases[] = {
      {"typing a wide character over selections after wide characters", "\xE4\xB8\xAD^,|\xF0\x9D\x84\x9E ",
       [](Buffer& b) { buffer_type_text(b, "\xF0\x9F\x98\x80"); }, ""},
      {"typing two keys", "ab|c ",
       [](Buffer& b) {
         buffer_type_text(b, "x");
         buffer_type_text(b, "yz");
       },
       ""},
      {"backspace after accented letters", "\xC3\xA9\xC3\xA9|, ", [](Buffer& b) { buffer_backspace(b, false); }, ""},
      {"backspace a word", "foo bar| ", [](Buffer& b) { buffer_backspace(b, true); }, ""},
      {"delete forward over a wide character", "a|\xE4\xB8\xAD, ", [](Buffer& b) { buffer_delete_forward(b, false); },
       ""},
      {"pasting three lines over selections", "^ab|\xC3\xA9, ",
       [](Buffer& b) { buffer_type_text(b, "\xC3\xA0\n\tb\n\xE4\xB8\xAD"); }, ""},
      {"new lines", "a|, ", [](Buffer& b) { buffer_newline(b); }, ""},
      {"tabs after tabs", "\t|x", [](Buffer& b) { buffer_indent(b, false); }, ""},
      {"backspace at carets side by side", "ab|c|, ", [](Buffer& b) { buffer_backspace(b, false); }, "a||, "},
      {"selections running onto the next piece", "a^b, c|d", [](Buffer& b) { buffer_type_text(b, "\xC3\xA9"); }, ""},
  };
  // The marks are repeated with the piece, so a piece with one caret gives 120 cursors, 40 on each
  // line.
  auto threeLines = [](const std::string& piece) {
    std::string line;
    for (int k = 0; k < 40; ++k) line += piece;
    return line + "\n" + line + "\n" + line;
  };
  for (const Case& c : cases) {
    Buffer b = marked(threeLines(c.piece));
    c.command(b);
    // Taken before the first undo, so the command's own result is the measure. The row with its
    // own text has carets side by side: both edits of "ab|c|" end after the a, and two carets must
    // come back there.
    std::string redone = c.redone.empty() ? showCursors(b) : threeLines(c.redone);
    // The second round undoes what a redo put back, not what the command itself did.
    for (int k = 0; k < 2; ++k) {
      buffer_undo(b);
      buffer_redo(b);
      EXPECT_EQ(showCursors(b), redone) << c.what << ": redo " << k + 1;
    }
  }
}

TEST(Commands, LineCommands) {
  Buffer c = at("  a\n    b\n\n  c", {0, 0});
  c.cursors[0].anchor = {0, 0};
  c.cursors[0].caret = {3, 1};
  c.cursors[0].has_selection = true;
  // The markers line up at the smallest indentation, two, so the deeper line keeps its other two
  // blanks behind its marker, and the blank line gets none. The second call finds the lines marked
  // and must restore the blanks exactly.
  buffer_toggle_line_comment(c, "//");
  EXPECT_EQ(buffer_to_string(c), "  // a\n  //   b\n\n  // c");
  buffer_toggle_line_comment(c, "//");
  EXPECT_EQ(buffer_to_string(c), "  a\n    b\n\n  c");

  Buffer d = at("1\n2\n3", {2, 0});
  // The last line has no break after it, so the one before it goes instead; otherwise an empty
  // line would remain.
  buffer_delete_lines(d);
  EXPECT_EQ(buffer_to_string(d), "1\n2");
  Buffer one = at("x", {0, 0});
  buffer_delete_lines(one);
  EXPECT_EQ(buffer_to_string(one), "");

  Buffer u = at("a\nb\nc", {1, 0});
  buffer_duplicate_lines(u, false);
  EXPECT_EQ(buffer_to_string(u), "a\nb\nb\nc");
  EXPECT_EQ(u.cursors[0].caret.line, 2);
  // The caret is on the copy. The first move swaps it with its twin, which leaves the text looking
  // the same, and the second takes it above the a.
  buffer_move_lines(u, true);
  buffer_move_lines(u, true);
  EXPECT_EQ(buffer_to_string(u), "b\na\nb\nc");
  EXPECT_EQ(u.cursors[0].caret.line, 0);
  buffer_move_lines(u, true);
  EXPECT_EQ(buffer_to_string(u), "b\na\nb\nc") << "nothing moves past the top";
  Buffer m = at("a\nb\nc", {0, 0});
  buffer_move_lines(m, false);
  buffer_move_lines(m, false);
  EXPECT_EQ(buffer_to_string(m), "b\nc\na");

  Buffer n = at("  x", {0, 1});
  buffer_insert_line(n, false);
  EXPECT_EQ(buffer_to_string(n), "  x\n  ");
  // The result also shows that the first call left the caret on the line it made: from the line
  // with the x, a line opened above would have come out on top.
  buffer_insert_line(n, true);
  EXPECT_EQ(buffer_to_string(n), "  x\n  \n  ");
}

}  // namespace
}  // namespace code_editor
