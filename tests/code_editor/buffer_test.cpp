// The text buffer: splitting, positions, word moves, the change log, the
// two primitives and grouped undo and redo.
#include <gtest/gtest.h>

#include <functional>

#include "base/atomic_file.h"
#include "code_editor/buffer.h"
#include "support/files.h"

namespace code_editor {
namespace {

// Calls the editor's buffer functions on small texts and compares lines, carets, change records
// and undo results. A Buffer is plain data here: the tests set its cursors and its tracking flag
// directly, then pass it to free functions. The raw insert and delete change the text and the
// change log, while the calls that take a group and the typing call also record undo steps.
// Columns are byte offsets into a line, and this helper turns the lines back into one text for
// comparing.
std::string join(const Buffer& b) { return buffer_to_string(b); }

Buffer with(std::string_view text) {
  Buffer b = buffer_init();
  buffer_set_text(b, text);
  return b;
}

TEST(Buffer, SettingTheTextSplitsAtLineFeedsAndDropsOneCarriageReturn) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CRLF pairs lose their CR, a final LF leaves an empty line", "a\r\nb\r\n", {"a", "b", ""}},
      {"a lone CR inside a line stays", "x\ry", {"x\ry"}},
      {"a CR at the very end goes", "x\r", {"x"}},
      {"the empty text is one empty line", "", {""}},
      {"a CR before LF at the last piece", "a\r\nb\r", {"a", "b"}},
      {"a byte-order mark is kept", "\xEF\xBB\xBFpackage x\n", {"\xEF\xBB\xBFpackage x", ""}},
  };
  for (const Case& c : cases) {
    Buffer b = with(c.text);
    EXPECT_EQ(b.lines, c.lines) << c.what;
    EXPECT_EQ(b.cursors.size(), 1u) << c.what;
  }
  // Joining puts an LF between lines, so CRLF text comes back with LF alone, and the empty last
  // line gives the final LF.
  EXPECT_EQ(join(with("a\r\nb\r\n")), "a\nb\n");
}

TEST(Buffer, Utf16ColumnsCountSurrogatePairsTwice) {
  // The 7 bytes are one for a, two for the accented letter and four for a character outside the
  // 16-bit range. In UTF-16 units that is 1 + 1 + 2 = 4.
  EXPECT_EQ(utf16_column("a\xC3\xA9\xF0\x9D\x84\x9E!", 7), 4);
  EXPECT_EQ(utf16_column("\xFFx", 2), 2) << "an invalid byte counts as one unit";
  EXPECT_EQ(utf16_column("abc", 0), 0);
}

TEST(Buffer, SortedCursorIndicesAreDescendingAndStable) {
  Buffer b = with("0123456\n0123\n0");
  b.cursors.assign(4, Cursor{});
  b.cursors[0].caret = {0, 5};
  b.cursors[1].caret = {2, 0};
  b.cursors[2].caret = {0, 5};
  b.cursors[3].caret = {1, 3};
  // From the last position to the first, so an edit at one cursor doesn't move the places still to
  // be handled. Cursors 0 and 2 share {0, 5} and keep their order.
  EXPECT_EQ(buffer_sorted_cursor_indices(b), (std::vector<size_t>{1, 3, 0, 2}));
}

TEST(Buffer, WordMovesSkipBlanksThenOneRun) {
  struct Case {
    const char* what;
    std::string line;
    // In "foo.bar  baz" column 9 is the b of baz. Moving left passes the blanks at 8 and 7, then
    // the run "bar", and stops at 4. From there the full stop at 3 is a run of its own.
    int64_t from;
    bool right;
    int64_t to;
  };
  const Case cases[] = {
      {"left over blanks, then the word", "foo.bar  baz", 9, false, 4},
      {"left over a single punctuation byte", "foo.bar  baz", 4, false, 3},
      {"left over the first word", "foo.bar  baz", 3, false, 0},
      {"right over blanks and one bracket", "  (x)", 0, true, 3},
  };
  for (const Case& c : cases) {
    Buffer b = with(c.line);
    // A cursor of its own, not one of b.cursors: the moves change the cursor they are given and
    // use the buffer for its text.
    Cursor cur;
    cur.caret = {0, c.from};
    if (c.right)
      cursor_move_word_right(b, cur, false);
    else
      cursor_move_word_left(b, cur, false);
    EXPECT_EQ(cur.caret.col, c.to) << c.what;
  }
  Buffer b = with("a\nb\nc\nd");
  Cursor cur;
  cur.caret = {3, 0};
  cursor_move_word_left(b, cur, false);
  EXPECT_EQ(cur.caret, (Pos{2, 1})) << "word left at column 0 goes to the end of the line above";
  cur.caret = {3, 1};
  cursor_move_word_right(b, cur, false);
  EXPECT_EQ(cur.caret, (Pos{3, 1})) << "word right at the end of the text stays";
  Buffer u = with("a\xC3\xA9");
  cur.caret = {0, 3};
  cursor_move_left(u, cur, false);
  EXPECT_EQ(cur.caret.col, 1) << "left steps over a whole UTF-8 character";
}

TEST(Buffer, SelectWordTakesTheRunAroundTheCaret) {
  Buffer b = with("foo_bar(x)");
  Cursor c;
  c.caret = {0, 2};
  // The anchor goes to the start of the run and the caret to its end. The underscore belongs to
  // the word, so "foo_bar" is taken whole, from 0 to 7.
  cursor_select_word(b, c);
  EXPECT_EQ(c.anchor.col, 0);
  EXPECT_EQ(c.caret.col, 7);
  c = Cursor{};
  // Column 10 is the end of the line, with no byte to its right, so the ')' before the caret is
  // selected.
  c.caret = {0, 10};
  cursor_select_word(b, c);
  EXPECT_EQ(c.anchor.col, 9);
  EXPECT_EQ(c.caret.col, 10);
}

TEST(Buffer, PrimitivesSplitInsertedTextAndRecordChanges) {
  Buffer b = with("xy");
  b.track_changes = true;
  buffer_take_changes(b);
  Pos end = buffer_raw_insert(b, 0, 1, "a\r\nb");
  EXPECT_EQ(end, (Pos{1, 1}));
  EXPECT_EQ(b.lines, (std::vector<std::string>{"xa", "by"}));
  ASSERT_EQ(b.changes.size(), 1u);
  // The record holds the text as it was stored, without the CR, so replaying it gives the same
  // lines.
  EXPECT_EQ(b.changes[0].text, "a\nb");
  EXPECT_EQ(b.changes[0].start, (Pos{0, 1}));
  EXPECT_EQ(b.changes[0].new_end, (Pos{1, 1}));

  Buffer d = with("abcd\nef\ngh");
  EXPECT_EQ(buffer_raw_delete(d, 0, 2, 2, 1), "cd\nef\ng");
  EXPECT_EQ(d.lines, (std::vector<std::string>{"abh"}));
  int64_t v = d.version;
  EXPECT_EQ(buffer_raw_delete(d, 0, 1, 0, 1), "");
  EXPECT_EQ(d.version, v) << "an empty deletion does not count as a change";
  buffer_delete_range(d, {0, 1}, {0, 1}, 7);
  EXPECT_EQ(d.undo.size(), 1u) << "the wrapper still records the empty deletion";

  Buffer q = with("");
  buffer_raw_insert(q, 0, 0, "q\r");
  EXPECT_EQ(q.lines, (std::vector<std::string>{"q"})) << "a trailing CR of inserted text is dropped";
}

TEST(Buffer, ChangeLogOverflowsPast4096RecordsAndSurvivesUntilTheNextChange) {
  Buffer b = with("");
  b.track_changes = true;
  buffer_take_changes(b);
  // One more than the log holds. The record that doesn't fit empties the log and sets the flag, so
  // a reader that sees the flag can't replay the changes and needs the whole text.
  for (int i = 0; i < 4097; ++i) buffer_raw_insert(b, 0, 0, "x");
  EXPECT_TRUE(b.changes.empty());
  EXPECT_TRUE(b.changes_overflowed);
  buffer_raw_insert(b, 0, 0, "x");
  EXPECT_TRUE(b.changes.empty()) << "nothing is recorded until the reader takes the log";
  // Taking the log also clears the overflow flag, so recording starts again with the "y" below.
  Buffer_Taken_Changes t = buffer_take_changes(b);
  EXPECT_TRUE(t.overflowed);
  buffer_raw_insert(b, 0, 0, "y");
  t = buffer_take_changes(b);
  ASSERT_EQ(t.changes.size(), 1u);
  EXPECT_EQ(t.changes[0].text, "y");
  EXPECT_FALSE(t.overflowed);
}

TEST(Buffer, TypingBurstsGroupUndoSteps) {
  Buffer b = with("");
  buffer_type_text(b, "a");
  buffer_type_text(b, "b");
  buffer_type_text(b, "c");
  buffer_undo(b);
  EXPECT_EQ(join(b), "") << "one burst is one undo step";
  EXPECT_EQ(b.cursors[0].caret, (Pos{0, 0}));

  Buffer w = with("");
  // Typed one character at a time, as from a keyboard. The blank still belongs to the step of
  // "foo", and the b after it starts the next, so the first undo leaves "foo ".
  for (char ch : std::string("foo bar")) buffer_type_text(w, std::string(1, ch));
  buffer_undo(w);
  EXPECT_EQ(join(w), "foo ") << "a word after a blank starts a new step";
  buffer_undo(w);
  EXPECT_EQ(join(w), "");
  buffer_redo(w);
  EXPECT_EQ(join(w), "foo ");
  EXPECT_EQ(w.cursors[0].caret, (Pos{0, 4})) << "redo puts the caret after the re-inserted text";
  buffer_type_text(w, "x");
  EXPECT_TRUE(w.redo.empty()) << "typing after undo empties redo";
}

// A burst ends when the cursors change between two keys: one undo takes back
// only what was typed after the change.
TEST(Buffer, ACaretMovedBetweenKeysEndsTheTypingBurst) {
  struct Case {
    const char* what;
    // Touches the cursors and not the text, so only the changed cursors can end the burst.
    std::function<void(Buffer&)> change;
    // With the caret moved left, c goes between a and b. With b selected, c replaces it. The added
    // cursor sits at the start of the text, so c is typed at both places and gives "cabc".
    std::string typed;  // the text after "ab", the change and "c"
  };
  const Case cases[] = {
      {"the caret moved", [](Buffer& b) { cursor_move_left(b, b.cursors[0], false); }, "acb"},
      {"a selection made", [](Buffer& b) { cursor_move_left(b, b.cursors[0], true); }, "ac"},
      {"a cursor added", [](Buffer& b) { b.cursors.insert(b.cursors.begin(), Cursor{}); }, "cabc"},
  };
  for (const Case& c : cases) {
    Buffer b = with("");
    buffer_type_text(b, "a");
    buffer_type_text(b, "b");
    c.change(b);
    buffer_type_text(b, "c");
    EXPECT_EQ(join(b), c.typed) << c.what;
    // In the selection case this one step has to bring back the replaced b as well as take out the
    // c.
    buffer_undo(b);
    EXPECT_EQ(join(b), "ab") << c.what << ": one undo takes back only the second part";
  }
}

// A save that fails says why and changes nothing: the file on disk keeps its
// bytes, the buffer stays modified and keeps the path it had.
TEST(Buffer, AFailedSaveKeepsTheFileTheModifiedFlagAndThePath) {
  test_support::Temp_Dir d("buffer_save");
  const std::string saved = d / "ship.odin";
  ASSERT_TRUE(test_support::write_file(saved, "old text\n"));
  struct Case {
    const char* what;
    std::string path;
    bool fullDisk;
    int err;
  } cases[] = {
      {"the disk fills as it is written", saved, true, ENOSPC},
      {"a folder that isn't there", d / "gone/ship.odin", false, ENOENT},
      {"a folder in the way", d.str(), false, EISDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buffer b = with("");
    ASSERT_TRUE(buffer_load_file(b, saved));
    buffer_type_text(b, "new ");
    ASSERT_TRUE(b.modified);
    // The hook stands in for a full disk by giving the save an ENOSPC. It isn't tied to this
    // buffer, so it is cleared right after the save; the folder cases then meet the file system's
    // own errors.
    if (c.fullDisk) ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return ENOSPC; }, nullptr);
    EXPECT_EQ(buffer_save_file(b, c.path), c.err);
    ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
    EXPECT_TRUE(b.modified);
    // Two of the cases save to another path, and the buffer takes over a new path only when the
    // save works.
    EXPECT_EQ(b.path, saved);
    EXPECT_EQ(test_support::read_file(saved), "old text\n");
    EXPECT_EQ(join(b), "new old text\n") << "the text typed is still there to save again";
  }
  // The save into the missing folder must not have created it.
  EXPECT_FALSE(std::filesystem::exists(d / "gone"));
}

TEST(Buffer, UndoOfAGroupAtThreeCursorsLeavesThreeCursorsInOrder) {
  Buffer b = with("aa\nbb\ncc");
  b.cursors.assign(3, Cursor{});
  b.cursors[0].caret = {2, 1};
  b.cursors[1].caret = {0, 1};
  b.cursors[2].caret = {1, 1};
  buffer_type_text(b, "X");
  EXPECT_EQ(join(b), "aXa\nbXb\ncXc");
  buffer_undo(b);
  EXPECT_EQ(join(b), "aa\nbb\ncc");
  ASSERT_EQ(b.cursors.size(), 3u);
  EXPECT_EQ(b.cursors[0].caret, (Pos{0, 1}));
  EXPECT_EQ(b.cursors[1].caret, (Pos{1, 1}));
  EXPECT_EQ(b.cursors[2].caret, (Pos{2, 1}));
}

TEST(Buffer, GroupMinusOneIsUndoneAlone) {
  Buffer b = with("");
  buffer_insert_text(b, 0, 0, "a", 5);
  buffer_insert_text(b, 0, 1, "b", 5);
  // The first two inserts share group 5 and belong together. Group -1 joins no other step, so one
  // undo takes back the "c" and leaves "ab".
  buffer_insert_text(b, 0, 2, "c", -1);
  buffer_undo(b);
  EXPECT_EQ(join(b), "ab");
}

}  // namespace
}  // namespace code_editor
