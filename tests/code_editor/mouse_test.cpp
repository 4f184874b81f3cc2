// The mouse on the text area's scrollbars (layout, a press on the track,
// dragging the thumb), single, double and triple clicks and the word drag
// after a double click, and dragging a selection to another place (move,
// copy with Ctrl, a click inside the selection without a move).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "code_editor/editor.h"
#include "code_editor/editor_paint.h"

namespace code_editor {

// Positions in failure messages as line:column.
void PrintTo(const Pos& p, std::ostream* os) { *os << p.line << ":" << p.col; }

namespace {

// Value-initialising the event leaves every field not set here at zero, the timestamp included, so
// events built in a row carry no passing of time. Coordinates are cut to whole pixels, as SDL's
// button event holds them. The same helper serves presses and releases, told apart by `type`.
SDL_Event button(uint32_t type, float x, float y, int clicks = 1) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.x = int(x);
  ev.button.y = int(y);
  ev.button.clicks = uint8_t(clicks);
  return ev;
}

// The left button is reported as held, which makes this a drag step and not a plain hover.
SDL_Event motion(float x, float y) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = int(x);
  ev.motion.y = int(y);
  ev.motion.state = SDL_BUTTON_LMASK;
  return ev;
}

// Sets the cell size and the view by hand, so no font or window is needed and pixels can be worked
// out on paper: 40 columns of 8 px by 10 rows of 16 px give a text area of 320 by 160 px.
Editor makeEditor(const std::string& text) {
  Editor e;
  editor_init(e);
  e.char_width = 8;
  e.line_height = 16;
  e.visible_rows = 10;
  e.visible_cols = 40;
  buffer_set_text(e.buffer, text);
  return e;
}

// The pixel of a column on a line (the gutter is 56 px wide here).
float colX(int64_t col) { return 56 + float(col) * 8; }
float lineY(int64_t line) { return float(line) * 16 + 8; }

// The text has 101 lines, the last one (index 100) 120 characters wide, so it overflows the 10 by
// 40 view both ways and both bars must show.
TEST(Scrollbars, LayoutPressAndThumbDrag) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "line\n";
  text += std::string(120, 'x');
  Editor e = makeEditor(text);
  Scrollbar_Layout L = editor_scrollbar_layout(e);
  ASSERT_TRUE(L.v_shown);
  ASSERT_TRUE(L.h_shown);
  // The vertical track begins where the visible columns end: 56 + 40 * 8 = 376.
  EXPECT_EQ(L.v_track.x, colX(40));
  EXPECT_EQ(L.h_track.y, 160);
  // A press low on the vertical track centres the thumb there.
  EXPECT_TRUE(editor_handle_event(e, button(SDL_MOUSEBUTTONDOWN, L.v_track.x + 6, L.v_track.h - 1)));
  // `scrollbar_drag` tells which bar holds the mouse: 1 the vertical, 2 the horizontal, 0 neither.
  EXPECT_EQ(e.scrollbar_drag, 1);
  EXPECT_EQ(e.scroll_line, 100) << "the bottom of the track scrolls to the last line";
  editor_handle_event(e, motion(L.v_track.x + 6, 0));
  EXPECT_EQ(e.scroll_line, 0) << "dragging the thumb to the top";
  editor_handle_event(e, button(SDL_MOUSEBUTTONUP, L.v_track.x + 6, 0));
  EXPECT_EQ(e.scrollbar_drag, 0);
  // The horizontal bar: grabbed at its thumb and dragged right to the end.
  L = editor_scrollbar_layout(e);
  // The layout was read again just before, since a thumb's place follows the scroll position. The
  // press lands 2 px inside the thumb, so it grabs the thumb where it is.
  editor_handle_event(e, button(SDL_MOUSEBUTTONDOWN, L.h_thumb.x + 2, L.h_thumb.y + 2));
  EXPECT_EQ(e.scrollbar_drag, 2);
  EXPECT_EQ(e.scroll_col, 0) << "a press on the thumb does not jump";
  // The pointer goes 50 px beyond the track's end, so the scroll position has to stop at its
  // limit.
  editor_handle_event(e, motion(L.h_track.x + L.h_track.w + 50, L.h_thumb.y));
  // From column 81 the 40 visible columns end at column 120, the caret's place after the last `x`.
  EXPECT_EQ(e.scroll_col, 120 - 40 + 1) << "one column past the widest line";
  editor_handle_event(e, button(SDL_MOUSEBUTTONUP, 0, 0));
  EXPECT_EQ(e.buffer.cursors.front().caret, (Pos{0, 0})) << "scrollbar presses leave the caret";
}

TEST(Scrollbars, HiddenWhenEverythingFits) {
  Editor e = makeEditor("short\ntext");
  Scrollbar_Layout L = editor_scrollbar_layout(e);
  EXPECT_FALSE(L.v_shown);
  EXPECT_FALSE(L.h_shown);
}

// A press and its release at one point; `clicks` as SDL counts them.
void click(Editor& e, float x, float y, int clicks) {
  editor_handle_event(e, button(SDL_MOUSEBUTTONDOWN, x, y, clicks));
  editor_handle_event(e, button(SDL_MOUSEBUTTONUP, x, y, clicks));
}

// The events carry no time differences, so only SDL's count can tell two separate clicks from a
// double click. In "alpha beta gamma", column 7 lies in "beta", which spans 6 to 10, and the whole
// line is 16 long.
TEST(Clicks, TheCountComesWithTheEvent) {
  struct Case {
    const char* what;
    std::vector<std::pair<int64_t, int>> presses;  // column on line 0, SDL's click count
    Pos anchor, caret;
  } cases[] = {
      {"two quick single clicks apart only move the caret", {{2, 1}, {12, 1}}, {0, 12}, {0, 12}},
      {"three of them as well", {{2, 1}, {12, 1}, {14, 1}}, {0, 14}, {0, 14}},
      {"a double click selects the word", {{7, 1}, {7, 2}}, {0, 6}, {0, 10}},
      {"a triple click selects the line", {{7, 1}, {7, 2}, {7, 3}}, {0, 0}, {0, 16}},
      {"a fourth click keeps the line", {{7, 1}, {7, 2}, {7, 3}, {7, 4}}, {0, 0}, {0, 16}},
  };
  for (const Case& c : cases) {
    Editor e = makeEditor("alpha beta gamma");
    // All presses of a case go to one editor, so each click meets the selection the one before it
    // left.
    for (auto [col, clicks] : c.presses) click(e, colX(col), lineY(0), clicks);
    ASSERT_EQ(e.buffer.cursors.size(), 1u) << c.what;
    EXPECT_EQ(e.buffer.cursors[0].anchor, c.anchor) << c.what;
    EXPECT_EQ(e.buffer.cursors[0].caret, c.caret) << c.what;
    EXPECT_EQ(cursor_has_range(e.buffer.cursors[0]), c.anchor != c.caret) << c.what;
  }
}

// With no word under the double click, the selection starts empty and the drag extends it by whole
// words from there. Dragging forward to column 4 of "cd ef" takes the caret to the end of "ef", 5;
// dragging back to column 1 of "ab" takes it to that word's start, 0. A press on row 5 of a
// two-line text counts as one on the empty last line.
TEST(Clicks, ADoubleClickWithNoWordLeavesACaretWhereTheWordDragStarts) {
  struct Case {
    const char* what;
    std::string text;
    Pos press;                  // line and column clicked
    Pos caret;                  // where the double click leaves the caret
    Pos drag, anchor, dragged;  // then dragged to `drag`: the selection's ends
  } cases[] = {
      {"an empty line", "ab\n\ncd ef", {1, 0}, {1, 0}, {2, 4}, {1, 0}, {2, 5}},
      {"an empty line, dragged up", "ab\n\ncd ef", {1, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}},
      {"below a final line break", "ab cd\n", {5, 0}, {1, 0}, {0, 4}, {1, 0}, {0, 3}},
  };
  for (const Case& c : cases) {
    Editor e = makeEditor(c.text);
    click(e, colX(c.press.col), lineY(c.press.line), 1);
    // This second press is not released yet, because the word drag needs the button still down.
    editor_handle_event(e, button(SDL_MOUSEBUTTONDOWN, colX(c.press.col), lineY(c.press.line), 2));
    ASSERT_EQ(e.buffer.cursors.size(), 1u) << c.what;
    EXPECT_FALSE(cursor_has_range(e.buffer.cursors[0])) << c.what << ": nothing selected";
    EXPECT_EQ(e.buffer.cursors[0].anchor, c.caret) << c.what;
    EXPECT_EQ(e.buffer.cursors[0].caret, c.caret) << c.what;
    editor_handle_event(e, motion(colX(c.drag.col), lineY(c.drag.line)));
    editor_handle_event(e, button(SDL_MOUSEBUTTONUP, colX(c.drag.col), lineY(c.drag.line), 2));
    EXPECT_EQ(e.buffer.cursors[0].anchor, c.anchor) << c.what << ": the drag keeps the click's place";
    EXPECT_EQ(e.buffer.cursors[0].caret, c.dragged) << c.what;
  }
}

// The drop column refers to the text before the move. Dropping at 11 after "hello" is taken out
// means inserting at 11 - 5 = 6, so the moved word spans 6 to 11; a copy removes nothing and spans
// 11 to 16. A drop inside the selection changes neither the text nor the selection.
TEST(DragMove, MovesCopiesOrClicks) {
  struct Case {
    const char* what;
    int64_t to;  // drop column on line 0
    uint8_t mods;
    std::string text;
    Pos anchor, caret;
  } cases[] = {
      {"moved after the selection", 11, 0, " worldhello", {0, 6}, {0, 11}},
      {"copied with Ctrl", 11, Mod_Ctrl, "hello worldhello", {0, 11}, {0, 16}},
      {"dropped onto itself", 3, 0, "hello world", {0, 0}, {0, 5}},
  };
  for (const Case& c : cases) {
    Editor e = makeEditor("hello world");
    Cursor sel;
    sel.anchor = {0, 0};
    sel.caret = {0, 5};
    sel.has_selection = true;
    e.buffer.cursors.assign(1, sel);
    editor_handle_event(e, button(SDL_MOUSEBUTTONDOWN, colX(2), lineY(0)));
    // A press inside a selection may still become a click or a drag, so it is held pending until
    // the mouse moves or the button is released.
    EXPECT_TRUE(e.press_pending) << c.what;
    editor_handle_event(e, motion(colX(c.to), lineY(0)));
    // Set after the motion and before the release: the mode reads Move for a copy too, and the
    // modifier held at the drop decides between them.
    e.held_mods = c.mods;  // Ctrl pressed during the drag
    EXPECT_EQ(e.drag_mode, Drag_Mode::Move) << c.what;
    editor_handle_event(e, button(SDL_MOUSEBUTTONUP, colX(c.to), lineY(0)));
    EXPECT_EQ(e.drag_mode, Drag_Mode::None) << c.what;
    EXPECT_EQ(buffer_to_string(e.buffer), c.text) << c.what;
    EXPECT_EQ(e.buffer.cursors.front().anchor, c.anchor) << c.what;
    EXPECT_EQ(e.buffer.cursors.front().caret, c.caret) << c.what;
    // A move both deletes and inserts, yet a single undo must bring back the starting text.
    buffer_undo(e.buffer);
    EXPECT_EQ(buffer_to_string(e.buffer), "hello world") << c.what << ": one undo step";
  }
}

TEST(DragMove, MoveAcrossLinesBeforeTheSelection) {
  Editor e = makeEditor("ab\ncd\nef");
  Cursor sel;
  sel.anchor = {1, 0};
  sel.caret = {2, 1};
  sel.has_selection = true;
  e.buffer.cursors.assign(1, sel);
  editor_handle_event(e, button(SDL_MOUSEBUTTONDOWN, colX(1), lineY(1)));
  editor_handle_event(e, motion(colX(0), lineY(0)));
  editor_handle_event(e, button(SDL_MOUSEBUTTONUP, colX(0), lineY(0)));
  EXPECT_EQ(buffer_to_string(e.buffer), "cd\neab\nf");
  EXPECT_EQ(e.buffer.cursors.front().anchor, (Pos{0, 0}));
  EXPECT_EQ(e.buffer.cursors.front().caret, (Pos{1, 1}));
}

TEST(DragMove, AClickInsideTheSelectionPlacesTheCaret) {
  Editor e = makeEditor("hello world");
  Cursor sel;
  sel.anchor = {0, 0};
  sel.caret = {0, 5};
  sel.has_selection = true;
  e.buffer.cursors.assign(1, sel);
  editor_handle_event(e, button(SDL_MOUSEBUTTONDOWN, colX(2), lineY(0)));
  // The pointer moves only 2 px from the press, so the release still counts as a click and puts
  // the caret at column 2, dropping the selection.
  editor_handle_event(e, motion(colX(2) + 2, lineY(0)));
  EXPECT_EQ(e.drag_mode, Drag_Mode::None) << "a move of 4 px or less is no drag";
  editor_handle_event(e, button(SDL_MOUSEBUTTONUP, colX(2), lineY(0)));
  EXPECT_FALSE(cursor_has_range(e.buffer.cursors.front()));
  EXPECT_EQ(e.buffer.cursors.front().caret, (Pos{0, 2}));
  EXPECT_EQ(buffer_to_string(e.buffer), "hello world");
}

}  // namespace
}  // namespace code_editor
