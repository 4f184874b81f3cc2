// The text of one open script: lines, cursors, grouped undo and the change
// log a document-sync reader consumes.
//
// Edit API (the only ways text changes):
//   buffer_raw_insert / buffer_raw_delete   change text, keep `version`,
//                                           `modified` and the change log right;
//                                           touch no cursor and no undo stack
//   buffer_insert_text / buffer_delete_range  the same plus one undo record in a group
//   buffer_set_text                          replaces everything (history cleared)
//
// Change log (for a language-server client's document sync):
//   While `track_changes` is set every raw insertion or deletion appends one
//   Buffer_Change {start, end, new_end, start_utf16, end_utf16, text} in the
//   coordinates before the change. At most kMaxChanges records are held; one
//   more turns the log into `changes_overflowed` (resend the whole text). A
//   whole-text replacement (set, load, reload) also sets `changes_overflowed`.
//   Taking the log: call buffer_take_changes, which frees what the previous
//   take returned, hands out the current records and the overflow flag, and
//   marks them consumed; the records stay valid until the next recorded change.
//   The UTF-16 columns are counted on from the previous change's column when
//   that lies on the same line (`utf16_mark`), so a command at many cursors
//   on one long line walks that line about twice, not once per cursor.
//   `version` grows by one on every change of the text and every set.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace code_editor {

// A position: line from 0, byte column into that line's UTF-8 text.
struct Pos {
  int64_t line = 0;
  int64_t col = 0;
  friend bool operator==(const Pos&, const Pos&) = default;
  friend auto operator<=>(const Pos& a, const Pos& b) = default;
};

struct Cursor {
  Pos caret;
  Pos anchor;
  bool has_selection = false;
  bool has_goal = false;
  int64_t goal_col = 0;  // visual column remembered by vertical moves
  Pos goal_caret;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// True when the cursor selects something: the flag is set and the ends differ.
inline bool cursor_has_range(const Cursor& c) { return c.has_selection && c.anchor != c.caret; }
inline Pos cursor_start(const Cursor& c) { return c.has_selection ? std::min(c.anchor, c.caret) : c.caret; }
inline Pos cursor_end(const Cursor& c) { return c.has_selection ? std::max(c.anchor, c.caret) : c.caret; }

struct Buffer_Change {
  Pos start, end;  // replaced range before the change; equal for an insertion
  Pos new_end;     // end of the inserted text after the change (start for a deletion)
  int64_t start_utf16 = 0, end_utf16 = 0;
  std::string text;  // inserted text, lines joined by LF; empty for a deletion
};

enum class Edit_Kind : uint8_t { Insert, Delete };

// One undo/redo record. Group -1 is undone and redone alone.
struct Edit {
  Edit_Kind kind = Edit_Kind::Insert;
  Pos start, end;
  std::string text;
  int64_t group = 0;
  // Given when the record is pushed, unique in the buffer: the newest
  // record on the undo stack names the state of the text (0: no record).
  int64_t serial = 0;
};

inline constexpr size_t kMaxChanges = 4096;

// The cursors of one command's group: as they were when it took the group
// and as it left them. Undo gives back `before` and redo `after`, so a
// command keeps its cursors and selections through undo and redo, however
// many lines or places it changed.
struct Group_Cursors {
  int64_t group = 0;
  std::vector<Cursor> before, after;
  bool ended = false;  // `after` was noted
};

// Lines `line` .. `line + removed` were replaced by `line` .. `line + added`
// (the first line always counts as changed). Readers that cache per-line
// values (widths, column indexes, tokens) follow these instead of measuring
// every line again. A change inside one line (removed and added 0) also
// says which bytes changed: `col` .. `col + bytes_removed` became `col` ..
// `col + bytes_added`, so a reader of a long line redoes only that part.
struct Line_Splice {
  int64_t line = 0, removed = 0, added = 0;
  int64_t col = 0, bytes_removed = 0, bytes_added = 0;
};
inline constexpr size_t kMaxSplices = 1024;

struct Buffer {
  std::vector<std::string> lines{std::string()};
  std::vector<Cursor> cursors{Cursor{}};
  std::vector<Edit> undo;
  std::vector<Edit> redo;
  // One entry per group still on a stack whose command noted its cursors,
  // by ascending group. The last one follows the cursors (`after` not yet
  // noted) until the command ends: buffer_end_group, or the next group,
  // undo or redo.
  std::vector<Group_Cursors> group_cursors;
  bool modified = false;
  // The serial of the newest undo record when the text was last loaded or
  // saved: undo or redo back to it makes the buffer unmodified again.
  int64_t clean_serial = 0;
  int64_t next_serial = 0;
  // The file's first line ended with CR LF when it was loaded. Saving
  // writes LF endings, and the file then has those.
  bool crlf = false;
  std::string path;
  int64_t next_group = 0;
  int64_t version = 0;
  bool track_changes = false;
  // Some line may hold a CR (one that ends no line, kept as an ordinary
  // byte). Set when such text is set or inserted; cleared when the whole
  // text is set without one.
  bool has_cr = false;
  std::vector<Buffer_Change> changes;
  bool changes_overflowed = false;
  bool changes_consumed = false;
  // The UTF-16 column last counted for the change log: `units` code units
  // before byte `col` of `line` (none when line is -1), the start of the last
  // change, which left the text before it as it was.
  struct Utf16_Mark {
    int64_t line = -1, col = 0, units = 0;
  } utf16_mark;
  // Work the edits did, counted so that tests can bound it: bytes decoded for
  // the change log's UTF-16 columns, cursors moved one at a time after an edit
  // at several cursors, and undo or redo carets moved one at a time; and bytes
  // walked for visual columns by vertical moves of the cursors.
  struct Edit_Work {
    int64_t utf16_bytes = 0, cursor_moves = 0, caret_moves = 0, visual_bytes = 0;
  } work;
  int64_t typing_group = 0;
  std::vector<Pos> typed_carets;
  uint8_t last_typed = 0;
  // The first line any change touched since a painter last caught up: its
  // cached tokenizer states from there on are stale.
  int64_t changed_from = 0;
  // The newest line splices, oldest first; splices[0] is splice number
  // `splices_base`. Each reader remembers how many it has read (see
  // buffer_splices_since); the oldest are dropped once kMaxSplices are held,
  // and setting the whole text drops them all.
  std::vector<Line_Splice> splices;
  int64_t splices_base = 1;
};

// The splices a reader has not read yet: `read` is how many it has read
// (0 at first), and becomes the number of splices made. Returns false when
// some of them are no longer held, or the whole text was set since: the
// reader measures every line again.
bool buffer_splices_since(const Buffer& b, int64_t& read, std::span<const Line_Splice>* unread);

// The text of line i, or empty for any line outside the buffer.
std::string_view buffer_line(const Buffer& b, int64_t line);
int64_t buffer_line_count(const Buffer& b);
Pos buffer_clamp(const Buffer& b, Pos p);

// Whole text.
Buffer buffer_init();
void buffer_set_text(Buffer& b, std::string_view text);
bool buffer_load_file(Buffer& b, const std::string& path);
// Writes the text with LF endings through an atomic replacement (temporary
// file in the same folder, flushed, renamed; links resolved, mode kept).
// Returns 0 or an errno value; on failure the old file and `modified` stay.
int buffer_save_file(Buffer& b, const std::string& path);
std::string buffer_to_string(const Buffer& b);
// The file's line ending as the status line names it: "CRLF" or "LF".
std::string_view buffer_line_ending(const Buffer& b);
void buffer_clear_undo_history(Buffer& b);
// Splits text at LF, dropping one CR at the end of each non-empty piece.
std::vector<std::string_view> buffer_split_lines(std::string_view text);

// Change log.
void buffer_record_change(Buffer& b, const Buffer_Change& c);
void buffer_free_changes(Buffer& b);
struct Buffer_Taken_Changes {
  std::span<const Buffer_Change> changes;
  bool overflowed = false;  // resend the whole text instead
};
Buffer_Taken_Changes buffer_take_changes(Buffer& b);
// UTF-16 code units before byte column `col` of the text.
int64_t utf16_column(std::string_view line, int64_t col);

// Cursors.
std::vector<size_t> buffer_sorted_cursor_indices(const Buffer& b);
void cursor_move_left(const Buffer& b, Cursor& c, bool extend);
void cursor_move_right(const Buffer& b, Cursor& c, bool extend);
void cursor_move_word_left(const Buffer& b, Cursor& c, bool extend);
void cursor_move_word_right(const Buffer& b, Cursor& c, bool extend);
void cursor_select_word(const Buffer& b, Cursor& c);
// Byte length of the UTF-8 character ending at / starting at a column.
int64_t utf8_step_back(std::string_view line, int64_t col);
int64_t utf8_step_forward(std::string_view line, int64_t col);
// Byte length of the grapheme cluster (what reads as one character: an
// emoji with its modifier, a letter with its accents) ending at / starting at
// a column; the caret moves and Backspace and Delete remove by these.
int64_t grapheme_step_back(std::string_view line, int64_t col);
int64_t grapheme_step_forward(std::string_view line, int64_t col);

// Primitives and undo.
Pos buffer_raw_insert(Buffer& b, int64_t line, int64_t col, std::string_view text);
std::string buffer_raw_delete(Buffer& b, int64_t l0, int64_t c0, int64_t l1, int64_t c1);
Pos buffer_insert_text(Buffer& b, int64_t line, int64_t col, std::string_view text, int64_t group);
void buffer_delete_range(Buffer& b, Pos a, Pos z, int64_t group);
std::string buffer_text_range(const Buffer& b, Pos a, Pos z);
void buffer_clear_redo(Buffer& b);
void buffer_undo(Buffer& b);
void buffer_redo(Buffer& b);
// A command's group: ends the typing burst and takes one more than next_group;
// the cursors as they are now are what undoing the group gives back.
int64_t buffer_new_group(Buffer& b);
// Notes the cursors as the newest group's command left them (what redoing
// it gives back). The editor calls it when it has handled an event; the next
// group, undo and redo call it too, for commands run outside the editor.
void buffer_end_group(Buffer& b);
// The typing burst goes on in the newest group: its end follows the cursors
// again.
void buffer_continue_group(Buffer& b);

// Following an edit made elsewhere: `start` .. `old_end` became `start` ..
// `new_end` (old_end is start for an insertion, new_end is start for a
// deletion). A position after the edit keeps pointing at the same text, one
// inside removed text goes to where it was, and one exactly at an insertion
// point moves past the new text only when `after` says the position lies
// after the edit.
Pos pos_follow_edit(Pos p, Pos start, Pos old_end, Pos new_end, bool after);

// Runs `edit_one` on every cursor, from the last in the text to the first
// (buffer_sorted_cursor_indices), and moves the other cursors with the undo
// records each call pushes, so that every cursor ends where its own edit
// ended although several share a line or an edit adds or removes line breaks.
void buffer_edit_each_cursor(Buffer& b, const std::function<void(Cursor&)>& edit_one);

// Commands at every cursor.
struct Pair {
  uint8_t open = 0, close = 0;
  bool opens = false, closes = false;
};
Pair pair_of(uint8_t byte);
bool buffer_is_markup_path(std::string_view path);
void buffer_type_text(Buffer& b, std::string_view text);
bool buffer_type_paired(Buffer& b, uint8_t byte, bool markup);
void buffer_backspace(Buffer& b, bool by_word);
bool buffer_backspace_pair(Buffer& b);
void buffer_delete_forward(Buffer& b, bool by_word);
void buffer_newline(Buffer& b);
void buffer_newline_paired(Buffer& b, bool use_tabs);
void buffer_indent(Buffer& b, bool use_tabs);
void buffer_outdent(Buffer& b);

}  // namespace code_editor

namespace code_editor {

// Whole-line commands (comment, delete, duplicate, move, open a line).
std::vector<int64_t> covered_lines(const Buffer& b);
std::string lines_text(const Buffer& b, int64_t first, int64_t last);
void buffer_toggle_line_comment(Buffer& b, std::string_view prefix);
void buffer_delete_lines(Buffer& b);
void buffer_duplicate_lines(Buffer& b, bool up);
void buffer_move_lines(Buffer& b, bool up);
void buffer_insert_line(Buffer& b, bool above);

}  // namespace code_editor
