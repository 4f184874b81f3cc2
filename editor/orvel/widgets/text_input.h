// The single-line text field. Called every frame with the application's
// value; returns the view, the edited text (temporary arena), whether it
// differs from the value and whether the user edited it. Caret, selection,
// drag state and the undo history live in the widget store under the
// caller's id. Caret steps and deletions go by extended grapheme clusters.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "orvel/widgets/widget_common.h"

namespace orvel {

struct Text_Input_Result {
  View view;
  std::string_view new_value;
  bool changed = false;  // new_value differs from the value passed in
  // The user's typing, paste, cut, deletion, clear button, Escape or undo
  // changed the text in this frame. Showing a value never edits it (line
  // breaks included, which the field keeps and shows as marks), so this agrees
  // with changed; callers record an edit when it is set.
  bool edited = false;
};

// How a field looks and behaves; zero values take the theme's defaults.
// Written with designated initialisers:
//   text_input_simple(ctx, s.name, on_name, NAME_ID, {.placeholder = "Name", .width = 240})
struct Text_Input_Options {
  std::string_view placeholder = {};
  float width = 0, height = 0;
  float font_size = 0;
  Font font = 0;
  Vec2 padding = {};
  Color bg = {}, fg = {}, border = {};
  bool disabled = false;
  bool multiline = false;
  bool wrap = false;
  bool password = false;
  bool clear_button = false;
  bool escape_clears = false;
  bool invalid = false;
  std::string_view error = {};  // shown under an invalid field
  int max_chars = 0;
  std::span<const Text_Mark> marks = {};
  std::span<const Text_Style> styles = {};
  float line_spacing = 0;
  int min_lines = 0, max_lines = 0;
};

Text_Input_Result _text_input_impl(Ctx_Base* ctx, std::string_view value, Widget_ID id,
                                   const Text_Input_Options& o = {});

template <class Msg>
View text_input_simple(Ctx<Msg>* ctx, std::string_view value, Msg (*on_change)(std::string_view), Widget_ID id,
                       const Text_Input_Options& o = {}) {
  Text_Input_Result r = _text_input_impl(ctx, value, id, o);
  if (r.edited && on_change) send(ctx, on_change(r.new_value));
  return r.view;
}

template <class Msg, class Payload>
View text_input_payload(Ctx<Msg>* ctx, std::string_view value, Payload payload,
                        Msg (*on_change)(Payload, std::string_view), Widget_ID id, const Text_Input_Options& o = {}) {
  Text_Input_Result r = _text_input_impl(ctx, value, id, o);
  if (r.edited && on_change) send(ctx, on_change(payload, r.new_value));
  return r.view;
}

// Gives the field under id the keyboard focus with the whole of text
// selected and the caret at its end, so that typing replaces the text: how a
// field that edits an existing name opens. Call it before the field is built
// in the frame.
void text_input_focus_select_all(Widget_Store& store, Widget_ID id, std::string_view text);

// text[0:pos] + ins + text[pos:]; nothing when memory runs out.
std::optional<std::string> string_insert_at(std::string_view text, size_t pos, std::string_view ins);
std::optional<std::string> string_remove_range(std::string_view text, size_t from, size_t to);

// Byte offset nearest to x (from the text's left edge); ties go to the later
// boundary. Returns the index; the width of the text goes to *width.
int resolve_click_idx(Renderer* r, std::string_view text, float font_size, float x,
                      std::span<const Text_Style> styles = {}, float* width = nullptr);

// Grapheme cluster boundaries around a byte offset (at least one byte away).
int grapheme_prev(std::string_view text, int pos);
int grapheme_next(std::string_view text, int pos);

// What typing or a paste puts into a single-line field: the text without
// its line breaks and its other control characters but the tab (a tab
// shows as spaces and a file keeps it; the others show as nothing, and a
// saved scene could not hold them, so a paste from another program would
// come back changed). Bytes that are no UTF-8 stay as they are.
std::string single_line(std::string_view text);

// A single-line field keeps the line breaks of its value and shows each one
// (a line feed, a carriage return, or the two together) as this mark, drawn
// in the muted text colour, so that typing elsewhere keeps the break and
// deleting the mark deletes it.
inline constexpr std::string_view kLineBreakMark = "\xE2\x86\xB5";  // U+21B5
// The text as the field shows it, and byte offsets between the two: a caret
// within a carriage return and line feed pair shows before the mark; an
// offset within the mark goes to the break's start.
std::string text_input_shown(std::string_view text);
int text_input_shown_offset(std::string_view text, int pos);
int text_input_text_offset(std::string_view text, int shown_pos);

// The clipboard the field uses; tests and headless runs replace it.
struct Clipboard_Hooks {
  std::string (*get)() = nullptr;  // empty: nothing to paste
  void (*set)(const std::string&) = nullptr;
};
void text_input_set_clipboard(Clipboard_Hooks hooks);  // zero hooks: SDL's clipboard
// The clipboard's text as the fields paste it (other text fields use it too).
std::string text_input_clipboard_text();
// Makes the next n working-text allocations of the field fail (tests).
void text_input_fail_allocations(int n);

}  // namespace orvel
