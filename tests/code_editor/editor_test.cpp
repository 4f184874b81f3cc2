// The editor record: display names, the gutter, visual columns, the widest
// line kept through edits, scrolling the caret into view, and actions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "code_editor/editor.h"
#include "code_editor/editor_language.h"
#include "code_editor/lsp/supervisor.h"
#include "code_editor/lsp/text_doc.h"
#include "support/files.h"
#include "support/oracle.h"

namespace code_editor {
namespace {

// One Editor serves all the path cases, so the name has to follow buffer.path as it stands at the
// call. The separator cases cover both slash kinds, and a path that ends in one gives an empty
// name, not "untitled".
TEST(Editor, DisplayNameAndGutter) {
  Editor e;
  editor_init(e);
  struct Case {
    const char* what;
    std::string path, name;
  } cases[] = {{"no path", "", "untitled"},
               {"slash", "a/b.odin", "b.odin"},
               {"backslash", "a\\b.odin", "b.odin"},
               {"bare", "x", "x"},
               {"ends in a separator", "a/", ""}};
  for (const Case& c : cases) {
    e.buffer.path = c.path;
    EXPECT_EQ(editor_display_name(e), c.name) << c.what;
  }
  buffer_set_text(e.buffer, "1\n2\n3\n4\n5\n6\n7\n8\n9");
  // 56 is 4 * 8 + 24, so nine lines already get the width that the formula below gives for four
  // digits.
  EXPECT_EQ(editor_gutter_width(e), 56);
  std::string many;
  // 99,999 line breaks make 100,000 lines, since the empty text after the last break counts as a
  // line; that is the first six-digit count.
  for (int i = 0; i < 99999; ++i) many += "\n";
  buffer_set_text(e.buffer, many);
  EXPECT_EQ(editor_gutter_width(e), 6 * 8 + 24);
}

TEST(Editor, VisualColumnsExpandTabsWideCharactersAndMarks) {
  Editor e;
  editor_init(e);
  // By bytes: the tab is 0, x is 1, the wide character 2 to 4, y is 5, its combining mark 6 and 7,
  // z is 8. The cells add up as 4 + 1 + 2 + 1 + 0 + 1 = 9, which equals the byte length by
  // coincidence.
  buffer_set_text(e.buffer, "\tx\xE4\xB8\xADy\xCC\x81z");
  struct Case {
    const char* what;
    int64_t byte, visual;
  } cases[] = {{"a tab to the stop", 1, 4},
               {"after x", 2, 5},
               {"a wide character takes two cells", 5, 7},
               {"a combining mark takes none", 8, 8},
               {"the end", 9, 9}};
  for (const Case& c : cases) EXPECT_EQ(editor_visual_col(e, 0, c.byte), c.visual) << c.what;
  // The inverse lookup: cell 4 is where x starts, byte 1, and a visual column past the end gives
  // the line's length in bytes.
  EXPECT_EQ(byte_col_at_visual(e, 0, 4), 1);
  EXPECT_EQ(byte_col_at_visual(e, 0, 100), 9);
}

// A walk keeps its place between questions, while editor_visual_col and byte_col_at_visual take no
// walk. They serve as the reference, so the walk must give their answer whatever was asked before,
// also on malformed UTF-8 and a zero tab width.
TEST(Editor, VisualColumnsWalkedInOrderMatchTheFullMeasure) {
  struct Case {
    const char* what;
    std::string line;
    int64_t tab_width;
  } cases[] = {
      {"tabs between letters", "a\tbc\t\td\te", 4},
      {"tabs with a tab width of 0", "\ta\tb", 0},
      {"wide characters and marks", "x\xE4\xB8\xAD\xE4\xB8\xADy\xCC\x81\xE2\x80\x8Bz\xF0\x9F\x98\x80", 4},
      {"invalid bytes",
       "a\xFF\xFE\x80"
       "b\xC3",
       4},
      {"cut sequences", "\xE4\xB8\t\xF0\x9F\x98q\xE4", 3},
      {"all of it", "\t\xE4\xB8\xAD,\xFF\ta\xCC\x81\xE4\xB8,\tz\xC3\xA9", 8},
  };
  // The fixed seed gives the same columns on every run, so a failure can be repeated. The
  // generator is shared by the cases, so adding or reordering cases changes the columns the later
  // ones get.
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    Editor e;
    editor_init(e);
    e.tab_width = c.tab_width;
    buffer_set_text(e.buffer, "first\n" + c.line);
    int64_t n = int64_t(c.line.size());
    // Every column in order, past the end and inside characters included.
    Visual_Col_Walk w = editor_visual_col_walk(e, 1);
    for (int64_t col = -1; col <= n + 2; ++col)
      ASSERT_EQ(editor_visual_col_next(w, col), editor_visual_col(e, 1, col)) << c.what << ", column " << col;
    // Columns in any order: repeats, steps back and jumps.
    w = editor_visual_col_walk(e, 1);
    for (int k = 0; k < 300; ++k) {
      // The range is -1 to n + 1, so the random questions also fall just before the line and just
      // past its end.
      int64_t col = int64_t(rng() % uint32_t(n + 3)) - 1;
      ASSERT_EQ(editor_visual_col_next(w, col), editor_visual_col(e, 1, col)) << c.what << ", column " << col;
    }
    // Byte columns of every visual column in order, inside wide cells and
    // past the end included, then in any order and between column questions.
    int64_t width = editor_visual_col(e, 1, n);
    w = editor_visual_col_walk(e, 1);
    for (int64_t v = -1; v <= width + 2; ++v)
      ASSERT_EQ(editor_byte_col_next(w, v), byte_col_at_visual(e, 1, v)) << c.what << ", visual column " << v;
    w = editor_visual_col_walk(e, 1);
    for (int k = 0; k < 300; ++k) {
      int64_t v = int64_t(rng() % uint32_t(width + 3)) - 1;
      // On a third of the steps the same walk first answers a byte-to-cell question, so the
      // cell-to-byte question after it starts from a place the other direction left behind.
      if (k % 3 == 0) {
        int64_t col = int64_t(rng() % uint32_t(n + 3)) - 1;
        ASSERT_EQ(editor_visual_col_next(w, col), editor_visual_col(e, 1, col)) << c.what << ", column " << col;
      }
      ASSERT_EQ(editor_byte_col_next(w, v), byte_col_at_visual(e, 1, v)) << c.what << ", visual column " << v;
    }
  }
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "ab");
  Visual_Col_Walk w = editor_visual_col_walk(e, 5);
  EXPECT_EQ(editor_visual_col_next(w, 3), 0) << "a line outside the buffer is empty";
}

// Up and down at 10,000 cursors on a long line of tabs and wide characters,
// onto a line of other widths and back: each caret lands where the full
// measures of its own column put it, its goal kept, and each line is walked
// about once for all its cursors.
TEST(Editor, UpAndDownAtTenThousandCursorsOnALongLineWalkEachLineOnce) {
  struct Case {
    const char* what;
    std::string top, bottom;  // pieces repeated 10,000 times; a cursor at each ',' of the top line
    int64_t tab_width;
  };
  const Case cases[] = {
      {"tabs and wide characters over accents and emoji", "\tab\xE4\xB8\xAD, ", "x\xF0\x9F\x98\x80\t\xC3\xA9yz ", 4},
      {"wide characters over tabs", "\xEF\xBC\xA1\xEF\xBC\xA1,", "\t\ta\xCC\x81", 3},
      {"plain text over a shorter line", "abcdefg, ", "xyz", 4},
  };
  for (const Case& c : cases) {
    std::string top, bottom;
    for (int k = 0; k < 10000; ++k) top += c.top, bottom += c.bottom;
    Editor e;
    editor_init(e);
    e.tab_width = c.tab_width;
    // The third line, a lone "}", gives the second ExtendDown further down a line to land on.
    buffer_set_text(e.buffer, top + "\n" + bottom + "\n}");
    e.buffer.cursors.clear();
    // There is one comma in a piece, so this makes 10,000 cursors, in ascending column order, with
    // the caret just before its comma.
    for (size_t col = top.find(','); col != std::string::npos; col = top.find(',', col + 1)) {
      Cursor k;
      k.caret = k.anchor = {0, int64_t(col)};
      e.buffer.cursors.push_back(k);
    }
    const std::vector<Cursor> start = e.buffer.cursors;
    const int64_t bytes = int64_t(top.size() + bottom.size());
    // The counters are cleared before a measured action, so the bound below covers that action
    // alone and not the setup or the checks.
    e.buffer.work = {};
    editor_run_action(e, Action::MoveDown);
    // In the plain text case the lines hold 90,000 and 30,000 bytes, so the limit is 240,000.
    // Measuring from the line start for each cursor would cost about 450 million on the top line
    // alone.
    EXPECT_LE(e.buffer.work.visual_bytes, 2 * bytes) << c.what << ": down";
    // Carets that meet must stay separate cursors here. In the plain text case the lower line is
    // 30,000 cells wide, so all cursors from number 3333 on (column 30,004) land at its end, and
    // merging them would lose their goals for the way back up.
    ASSERT_EQ(e.buffer.cursors.size(), start.size()) << c.what;
    // A sample of 271 cursors is enough, because the reference functions measure a line of many
    // thousand bytes anew for a cursor.
    for (size_t k = 0; k < start.size(); k += 37) {
      int64_t goal = editor_visual_col(e, 0, start[k].caret.col);
      EXPECT_EQ(e.buffer.cursors[k].goal_col, goal) << c.what << ", cursor " << k;
      ASSERT_EQ(e.buffer.cursors[k].caret, (Pos{1, byte_col_at_visual(e, 1, goal)})) << c.what << ", cursor " << k;
    }
    e.buffer.work = {};
    editor_run_action(e, Action::MoveUp);
    EXPECT_LE(e.buffer.work.visual_bytes, 2 * bytes) << c.what << ": up";
    // All carets are compared here since that needs no measuring; folding the results into one
    // flag gives one failure message instead of thousands.
    bool back = true;
    for (size_t k = 0; k < start.size(); ++k) back = back && e.buffer.cursors[k].caret == start[k].caret;
    EXPECT_TRUE(back) << c.what << ": up again brings every caret back to its goal";
    e.buffer.work = {};
    editor_run_action(e, Action::ExtendDown);
    editor_run_action(e, Action::ExtendDown);
    EXPECT_LE(e.buffer.work.visual_bytes, 2 * bytes) << c.what << ": extending down twice";
    for (size_t k = 0; k < start.size(); k += 37) {
      const Cursor& m = e.buffer.cursors[k];
      // Extending moves the caret and leaves the anchor at the comma. Every goal is at least 4
      // cells and the last line has one, so the carets end at column 1 there.
      EXPECT_EQ(m.anchor, start[k].caret) << c.what << ", cursor " << k;
      ASSERT_EQ(m.caret, (Pos{2, byte_col_at_visual(e, 2, m.goal_col)})) << c.what << ", cursor " << k;
    }
  }
}

TEST(Editor, WidestLineFollowsEditsLikeAFullMeasure) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "ab\n\tcd\nefgh\nxy");
  std::mt19937 rng(7);
  // The reference measures all lines afresh, so it can't share a stale width with the value the
  // editor keeps.
  auto brute = [&] {
    int64_t w = 0;
    for (int64_t l = 0; l < buffer_line_count(e.buffer); ++l)
      w = std::max(w, editor_visual_col(e, l, int64_t(buffer_line(e.buffer, l).size())));
    return w;
  };
  const char* texts[] = {"q", "long line here", "\n", "a\nbb\nccc", "\t\t", ""};
  for (int step = 0; step < 400; ++step) {
    int64_t n = buffer_line_count(e.buffer);
    Pos a{int64_t(rng() % uint32_t(n)), 0};
    // The + 1 lets the column be the line's length, so edits also happen at the very end of a
    // line. The texts are plain ASCII, so any byte column is a character boundary.
    a.col = int64_t(rng() % uint32_t(buffer_line(e.buffer, a.line).size() + 1));
    if (rng() % 2) {
      buffer_insert_text(e.buffer, a.line, a.col, texts[rng() % 6], buffer_new_group(e.buffer));
    } else {
      // The end lies at most two lines further down, held to the last line. On the same line its
      // column may come before the start's, so reversed and empty ranges are passed to the delete
      // as well.
      Pos z{std::min<int64_t>(a.line + int64_t(rng() % 3), n - 1), 0};
      z.col = int64_t(rng() % uint32_t(buffer_line(e.buffer, z.line).size() + 1));
      buffer_delete_range(e.buffer, a, z, buffer_new_group(e.buffer));
    }
    // Asking after every third edit lets several edits gather between two questions, so the kept
    // width has to survive more than one change at a time.
    if (step % 3 == 0) { ASSERT_EQ(editor_max_visual_width(e), brute()) << "step " << step; }
  }
}

TEST(Editor, ActionsMoveByScreenColumnAndKeepTheGoal) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "0123456789ab\nabc\n0123456789abcdefghij");
  // The goal is 10. The middle line has three characters, so the caret stops at 3 there, and the
  // long line below brings it back to 10.
  e.buffer.cursors[0].caret = {0, 10};
  editor_run_action(e, Action::MoveDown);
  EXPECT_EQ(e.buffer.cursors[0].caret, (Pos{1, 3}));
  editor_run_action(e, Action::MoveDown);
  EXPECT_EQ(e.buffer.cursors[0].caret, (Pos{2, 10})) << "the goal column comes back";

  buffer_set_text(e.buffer, "    x");
  editor_run_action(e, Action::MoveLineEnd);
  // Line start has two stops: from the end it goes to the first character after the indent, column
  // 4, and from there to column 0.
  editor_run_action(e, Action::MoveLineStart);
  EXPECT_EQ(e.buffer.cursors[0].caret.col, 4);
  editor_run_action(e, Action::MoveLineStart);
  EXPECT_EQ(e.buffer.cursors[0].caret.col, 0);

  // The clipboard callbacks capture nothing and reach this string through the user pointer, so it
  // has to be set before Copy, Cut or Paste runs.
  std::string clip;
  e.clipboard.get = [](void* u) { return *static_cast<std::string*>(u); };
  e.clipboard.set = [](void* u, std::string_view t) { *static_cast<std::string*>(u) = std::string(t); };
  e.clipboard.user = &clip;
  buffer_set_text(e.buffer, "ab cd");
  // Two cursors select "ab" and "cd" with the space between them unselected. Copy joins the pieces
  // with a line break; Cut leaves the space, and the second caret moves from 3 to 1 as two bytes
  // before it go.
  e.buffer.cursors.assign(2, Cursor{});
  e.buffer.cursors[0].anchor = {0, 0};
  e.buffer.cursors[0].caret = {0, 2};
  e.buffer.cursors[0].has_selection = true;
  e.buffer.cursors[1].anchor = {0, 3};
  e.buffer.cursors[1].caret = {0, 5};
  e.buffer.cursors[1].has_selection = true;
  editor_run_action(e, Action::Copy);
  EXPECT_EQ(clip, "ab\ncd");
  editor_run_action(e, Action::Cut);
  EXPECT_EQ(buffer_to_string(e.buffer), " ");
  EXPECT_EQ(e.buffer.cursors[0].caret, (Pos{0, 0}));
  EXPECT_EQ(e.buffer.cursors[1].caret, (Pos{0, 1})) << "the later cursor follows the earlier cut";
  // Back to one cursor before the paste, so the three clipboard lines go in at a single place and
  // the one-line buffer becomes three lines.
  editor_run_action(e, Action::Escape);
  EXPECT_EQ(e.buffer.cursors.size(), 1u);
  clip = "1\n2\n3";
  editor_run_action(e, Action::Paste);
  EXPECT_EQ(buffer_line_count(e.buffer), 3);
  EXPECT_FALSE(editor_run_action(e, Action::Save)) << "the host saves";
}

TEST(Editor, ContextMenuSkipsDisabledItemsAndRunsTheChosenOne) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, "ab\ncd");
  editor_context_menu_open(e, 100, 10);
  // Opening selects nothing; -1 lets the first step down search from the top of the menu.
  EXPECT_EQ(e.menu_selected, -1);
  editor_context_menu_move(e, +1);
  EXPECT_EQ(e.menu_selected, 6) << "without a selection the first enabled item is Paste";
  editor_context_menu_move(e, -1);
  EXPECT_EQ(e.menu_selected, 13 - 1) << "Up wraps past the disabled problem item to Find";
  // From Find at 12 the first step wraps around to Paste at 6, and the second passes over 7 to
  // reach 8.
  editor_context_menu_move(e, +1);
  editor_context_menu_move(e, +1);
  EXPECT_EQ(e.menu_selected, 8) << "Select All";
  EXPECT_TRUE(editor_context_menu_key(e, Key::Enter));
  EXPECT_FALSE(e.menu_open);
  EXPECT_TRUE(cursor_has_range(e.buffer.cursors[0])) << "Select All ran";
  editor_context_menu_open(e, 100, 10);
  // Activating by index doesn't go through the skipping that the arrow moves do, so a disabled
  // item can be named here and has to be handled by the call itself.
  editor_context_menu_activate(e, 0);
  EXPECT_FALSE(e.menu_open) << "a disabled item only closes the menu";
}

}  // namespace
}  // namespace code_editor

namespace code_editor {
namespace {

// Line ends as a language server counts them: LF, CR and CR LF.
int serverLineEnds(const std::string& text) {
  int n = 0;
  // A CR counts only when no LF follows, so CR LF is counted once, at its LF: "a\r\nb" has one
  // line end and "a\rb\nc" has two.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++n;
  return n;
}

// A lone CR ends a line for the server but not for the buffer, which would shift all later line
// numbers between the two. The view puts a space in its place, one character for another, so
// columns agree as well.
TEST(Editor, TheServerSeesTheSameLinesAsTheBufferAroundACrInsideALine) {
  struct Case {
    const char* what;
    std::string text, insert;
    std::vector<std::string> buffer, server;
  } cases[] = {
      {"a CR inside a line stays in the buffer", "a\rb\nc", "", {"a\rb", "c"}, {"a b", "c"}},
      {"CR LF ends a line on both sides", "a\r\nb", "", {"a", "b"}, {"a", "b"}},
      {"an inserted CR", "ab\n", "x\ry", {"x\ryab", ""}, {"x yab", ""}},
      {"no CR at all", "ab\ncd", "", {"ab", "cd"}, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    Editor e;
    editor_init(e);
    buffer_set_text(e.buffer, c.text);
    // The insert case brings its CR in through an edit rather than through the loaded text, so
    // both ways into the buffer are covered.
    if (!c.insert.empty()) buffer_insert_text(e.buffer, 0, 0, c.insert, -1);
    EXPECT_EQ(e.buffer.lines, c.buffer) << c.what;
    lsp::Lsp_Doc_View v = editor_language_view(e);
    EXPECT_EQ(*v.lines, c.server) << c.what;
    // For "a\rb\nc" the buffer has two lines, so the joined server text may hold one line end; a
    // CR left in it would make two.
    EXPECT_EQ(serverLineEnds(lsp::Lines_Join(*v.lines)), int(e.buffer.lines.size()) - 1) << c.what;
  }
}

// The document sync's changes for an edit at many cursors on lines of
// non-ASCII, wide and invalid UTF-8, applied in UTF-16 positions to the text
// the server was given, leave it equal to the buffer; past 1000 changes the
// whole text goes instead.
TEST(Editor, TheServerSeesTheBufferAfterAnEditAtManyCursorsOnOneLine) {
  struct Case {
    const char* what;
    std::string piece;  // repeated to make each of two lines; a cursor at each of its commas
    int repeats;
    bool select;  // the cursor selects its comma, or stands before it
    void (*command)(Editor&);
    bool whole;  // so many changes that the whole text is sent
  };
  // The pieces make byte and UTF-16 columns differ: in the first the comma is at byte 5 but at
  // unit 3, in the second at byte 7 and again unit 3. The small cases have 80 cursors on two
  // lines, the last has 1,200 and so passes the limit of 1000 changes.
  const Case cases[] = {
      {"typing over commas after accented letters", "\xC3\xA9t\xC3\xA9, ", 40, true,
       [](Editor& e) { editor_type(e, ";"); }, false},
      {"typing a wide character after CJK and a surrogate pair", "\xE4\xB8\xAD\xF0\x9D\x84\x9E, ", 40, false,
       [](Editor& e) { editor_type(e, "\xF0\x9F\x98\x80"); }, false},
      {"deleting commas after invalid and cut-off sequences", "\xFF\xE2\x82, ", 40, true,
       [](Editor& e) { editor_run_action(e, Action::Backspace); }, false},
      {"a line break at each comma after tabs and wide characters", "\t\xEF\xBC\xA1, ", 40, false,
       [](Editor& e) { editor_run_action(e, Action::Newline); }, false},
      {"pasting two lines over each comma", "\xC3\xA9\xF0\x9D\x84\x9E, ", 40, true,
       [](Editor& e) { editor_type(e, "\xC3\xA0\nb"); }, false},
      {"typing over 1,200 commas sends the whole text", "\xC3\xA9, ", 600, true, [](Editor& e) { editor_type(e, ";"); },
       true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (int k = 0; k < c.repeats; ++k) line += c.piece;
    Editor e;
    editor_init(e);
    buffer_set_text(e.buffer, "head\n" + line + "\n" + line + "\ntail");
    e.lsp.server.lsp_enabled = true;
    editor_language_view(e);
    // As after didOpen: the server holds the text and changes collect.
    e.lsp.sync.doc_open = true;
    // Cleared before the edit, so if the flag is set afterwards the command was what asked for the
    // whole text.
    e.lsp.sync.full_resync = false;
    lsp::Text_Doc server;
    server.lines = e.buffer.lines;
    e.buffer.cursors.clear();
    for (int64_t l = 1; l <= 2; ++l)
      for (size_t col = line.find(','); col != std::string::npos; col = line.find(',', col + 1)) {
        Cursor k;
        k.anchor = k.caret = {l, int64_t(col)};
        if (c.select) {
          // The comma is one byte, so one column further selects exactly it, with the anchor
          // staying in front.
          k.caret.col += 1;
          k.has_selection = true;
        }
        e.buffer.cursors.push_back(k);
      }
    for (int step = 0; step < 2; ++step) {
      const char* when = step == 0 ? "edit" : "undo";
      if (step == 0)
        c.command(e);
      else
        editor_run_action(e, Action::Undo);
      lsp::Lsp_Doc_View v = editor_language_view(e);
      EXPECT_EQ(e.lsp.sync.full_resync, c.whole) << c.what << ": " << when;
      if (e.lsp.sync.full_resync) {
        server.lines = *v.lines;
      } else {
        // The changes are applied one after another, so a range has to be given in the text as the
        // changes before it left it, not in the text before the edit.
        for (const lsp::Incremental_Change& ch : e.lsp.sync.lsp_pending) server.apply_utf16(ch.range, ch.text);
      }
      EXPECT_EQ(server.lines, e.buffer.lines) << c.what << ": " << when;
      // Emptied as if the changes had been sent; otherwise the undo step would apply the edit's
      // changes a second time.
      e.lsp.sync.lsp_pending.clear();
      e.lsp.sync.full_resync = false;
    }
    // After edit and undo the server is back at the starting text, compared with the original
    // string and not just with the buffer, so an undo that went wrong on both sides alike would
    // still fail.
    EXPECT_EQ(server.text(), "head\n" + line + "\n" + line + "\ntail") << c.what;
  }
}

// Ticks the editor's language features, as the code tab does every frame,
// until `done` holds (false after about 30 seconds).
bool tickUntil(Editor& e, const std::function<bool()>& done) {
  // 10,000 rounds of 3 ms make the 30 seconds. The condition is tested after a tick, so it sees
  // what that tick took in.
  for (int k = 0; k < 10000; ++k) {
    editor_language_tick(e);
    if (done()) return true;
    usleep(3000);
  }
  return false;
}

// clangd is given the edits at many cursors on a line of accented and wide
// characters: ';' typed as ',' at each makes the array compile only where
// every change landed at its place, and the undo brings the errors back;
// 1,200 cursors go as the whole text.
TEST(Editor, ClangdHoldsTheBufferAfterAnEditAtManyCursorsOnOneLine) {
  std::string clangd = lsp::Code_FindOLS("clangd");
  AMBERVANE_NEED_ORACLE(!clangd.empty(), "clangd");
  // 300 changes stay under the limit of 1000 and go one by one; 1,200 exceed it and go as the
  // whole text.
  for (int count : {300, 1200}) {
    test_support::Temp_Dir tmp("code_editor_cursors");
    test_support::write_file(tmp / "compile_flags.txt", "-std=c++17\n");
    std::string line = "int table[] = {";
    for (int k = 0; k < count; ++k) line += std::to_string(k) + " /* \xC3\xA9\xF0\x9D\x84\x9E\xE4\xB8\xAD */ ;";
    line += "0};";
    test_support::write_file(tmp / "a.cpp", "// \xF0\x9D\x84\x9E\n" + line + "\nint main() { return table[1]; }\n");
    Editor e;
    editor_init(e);
    std::string log;
    ASSERT_TRUE(lsp::Lsp_Attach(e.lsp.server, clangd, tmp.str(), &log)) << log;
    ASSERT_TRUE(editor_load_file(e, tmp / "a.cpp"));
    auto diagnostics = [&] { return e.lsp.server.client.diagnostics[e.lsp.sync.doc_key].size(); };
    // Waiting for errors first matters: without it, a count of zero after the edit could just mean
    // that no report had come yet.
    ASSERT_TRUE(tickUntil(e, [&] { return e.lsp.sync.doc_open && diagnostics() > 0; }))
        << count << ": the ';' are errors";
    e.buffer.cursors.clear();
    // The last separator has three characters after it, "0};", so it passes the test, while the
    // statement's own final ';' fails it. That stops the loop before find can return npos, which
    // would wrap around to 2 when 3 is added.
    for (size_t col = line.find(';'); col + 3 < line.size(); col = line.find(';', col + 1)) {
      Cursor k;
      k.anchor = {1, int64_t(col)};
      k.caret = {1, int64_t(col) + 1};
      k.has_selection = true;
      e.buffer.cursors.push_back(k);
    }
    ASSERT_EQ(e.buffer.cursors.size(), size_t(count));
    editor_type(e, ",");
    EXPECT_TRUE(tickUntil(e, [&] { return diagnostics() == 0; })) << count << ": the array compiles";
    editor_run_action(e, Action::Undo);
    EXPECT_TRUE(tickUntil(e, [&] { return diagnostics() > 0; })) << count << ": the undo brings the ';' back";
    lsp::Lsp_Stop(e.lsp.server);
  }
}

TEST(Editor, ClangdReferencesKeepTheCaretInTheRowsLeftAboveThePanel) {
  std::string clangd = lsp::Code_FindOLS("clangd");
  AMBERVANE_NEED_ORACLE(!clangd.empty(), "clangd");
  test_support::Temp_Dir tmp("code_editor_refs_caret");
  test_support::write_file(tmp / "compile_flags.txt", "-std=c++17\n");
  std::string text = "int counter = 0;\n";
  for (int k = 0; k < 30; ++k) text += "int use" + std::to_string(k) + "() { return counter; }\n";
  test_support::write_file(tmp / "a.cpp", text);
  Editor e;
  editor_init(e);
  // No view is drawn in the test, so the size that scrolling works with is set by hand.
  e.visible_rows = 20;
  e.visible_cols = 80;
  std::string log;
  ASSERT_TRUE(lsp::Lsp_Attach(e.lsp.server, clangd, tmp.str(), &log)) << log;
  ASSERT_TRUE(editor_load_file(e, tmp / "a.cpp"));
  ASSERT_TRUE(tickUntil(e, [&] { return e.lsp.sync.doc_open; }));
  // The caret on "counter" in the last row shown, a use far below the top.
  const int64_t line = 19;
  const int64_t col = int64_t(buffer_line(e.buffer, line).find("counter")) + 2;
  e.buffer.cursors.assign(1, Cursor{});
  e.buffer.cursors[0].caret = e.buffer.cursors[0].anchor = {line, col};
  e.scroll_line = 0;
  ASSERT_EQ(editor_text_rows(e), 20);
  // The action only starts the request; the panel opens during a later tick, when the answer has
  // come.
  ASSERT_TRUE(editor_language_action(e, Action::FindReferences));
  ASSERT_TRUE(tickUntil(e, [&] { return e.lsp.nav.refs_open; })) << "clangd lists the references: " << e.status;
  EXPECT_EQ(e.lsp.nav.refs.size(), 31u) << "the definition and its thirty uses";
  const int64_t rows = editor_text_rows(e);
  ASSERT_LT(rows, 20) << "the panel takes rows from the text";
  EXPECT_EQ(e.buffer.cursors[0].caret.line, line) << "the caret stays where it was";
  EXPECT_GE(line, e.scroll_line);
  EXPECT_LT(line, e.scroll_line + rows) << "the caret's line is among the rows left above the panel (scroll "
                                        << e.scroll_line << ", " << rows << " rows)";
  lsp::Lsp_Stop(e.lsp.server);
}

// Stepping to a reference moves the caret there: a line that was off screen
// is shown a third of the way down the text rows (clamped to the text), a
// line already shown leaves the scroll where it was.
TEST(Editor, AJumpToALineOffScreenShowsItAThirdOfTheWayDown) {
  struct Case {
    const char* what;
    int64_t scroll, target;
    bool shown;
  } cases[] = {
      {"below the rows shown", 0, 60, false},
      {"above the rows shown", 70, 40, false},
      {"near the top, clamped to the first line", 50, 2, false},
      {"on screen: the scroll stays", 10, 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    editor_init(e);
    std::string text;
    for (int k = 0; k < 100; ++k) text += "line " + std::to_string(k) + "\n";
    buffer_set_text(e.buffer, text);
    e.visible_rows = 30;
    e.visible_cols = 80;
    // The reference carries the same path as the open document, so the jump stays in this buffer
    // and loads no file.
    e.lsp.sync.doc_key = "/p/own.odin";
    e.lsp.nav.refs = {{"/p/own.odin", int(c.target), 0, "line"}};
    e.lsp.nav.refs_open = true;
    e.lsp.nav.refs_current = -1;  // the next step selects the only row
    e.scroll_line = c.scroll;
    const int64_t rows = editor_text_rows(e);
    ASSERT_GT(rows, 9);
    ASSERT_TRUE(editor_language_action(e, Action::NextReference));
    EXPECT_EQ(e.buffer.cursors[0].caret, (Pos{c.target, 0}));
    const int64_t want = c.shown ? c.scroll : std::clamp<int64_t>(c.target - rows / 3, 0, 99);
    EXPECT_EQ(e.scroll_line, want) << rows << " text rows";
  }
}

}  // namespace
}  // namespace code_editor
