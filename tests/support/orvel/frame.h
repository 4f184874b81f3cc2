// Views and widgets driven a frame at a time without a GPU, the way the run
// loop drives a window: the pointer's and the keyboard's state handed to the
// widget store first, the view built, the pass's input cleared and the
// frame's arena reset last. A Widget_Frame has a widget store only (a test
// records where a painter would have put each widget); a View_Window
// (cpu_window.h) also lays out and paints.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/core/input.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

namespace test_support {

// Fixed colours, so that tests never depend on the default theme.
orvel::Theme test_theme();

// The store's bookkeeping at the start of a frame, as the run loop does it:
// Tab traversal, the modal filter, focus loss, an Escape the store used.
void frame_begin(orvel::Widget_Store& store, orvel::Input& input);
// The end of a pass: its input cleared, the frame's arena reset.
void frame_end(orvel::Input& input);

// What a view sees of its window: theme, labels, input and the message
// list behind one context; and the gestures a user makes.
template <class Msg>
struct Frame_Context {
  orvel::Theme theme = test_theme();
  orvel::Labels labels;
  orvel::Input input;
  std::vector<Msg> msgs;
  orvel::Ctx<Msg> ctx;

  explicit Frame_Context(orvel::Widget_Store* store) {
    orvel::apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = store;
    ctx.msgs = &msgs;
  }
  Frame_Context(const Frame_Context&) = delete;
  Frame_Context& operator=(const Frame_Context&) = delete;

  void move(float x, float y) {
    input.mouse_pos[0] = x;
    input.mouse_pos[1] = y;
  }
  // The left button goes down (clicks: 2 for a double click).
  void press(int clicks = 1) {
    input.mouse_pressed[0] = input.mouse_pressed_raw[0] = true;
    input.mouse_buttons[0] = true;
    input.mouse_click_count[0] = uint8_t(clicks);
  }
  // ... with these modifiers held.
  void press(int clicks, orvel::Modifiers mods) {
    press(clicks);
    input.modifiers = mods;
  }
  void release() {
    input.mouse_released[0] = true;
    input.mouse_buttons[0] = false;
  }
  void key(orvel::Key k, orvel::Modifiers mods = 0) {
    input.keys_pressed.add(k);
    input.modifiers = mods;
  }
  void type(std::string_view text) { input.text = orvel::temp_string(text); }
  // The messages sent so far; the list is emptied.
  std::vector<Msg> take() {
    std::vector<Msg> out;
    out.swap(msgs);
    return out;
  }
};

// The store a Widget_Frame owns, made before the context that points at it.
struct Owned_Store {
  orvel::Widget_Store store;
  Owned_Store() { orvel::widget_store_init(store); }
  ~Owned_Store() { orvel::widget_store_destroy(store); }
  Owned_Store(const Owned_Store&) = delete;
  Owned_Store& operator=(const Owned_Store&) = delete;
};

// Widgets in a frame with no painter: `paint` records the rectangle a
// painter would have given a widget, for the next frame to hit-test.
template <class Msg>
struct Widget_Frame : Owned_Store, Frame_Context<Msg> {
  Widget_Frame() : Frame_Context<Msg>(&store) {}

  void begin() { frame_begin(store, this->input); }
  void end() { frame_end(this->input); }
  void paint(orvel::Widget_ID id, orvel::Rect r, orvel::Rect clip = {}) {
    orvel::widget_record_rect(store, id, r, clip);
  }
  void paint_in_overlay(orvel::Widget_ID id, orvel::Rect r) {
    store.inside_overlay_depth++;
    orvel::widget_record_rect(store, id, r, {});
    store.inside_overlay_depth--;
  }
};

// A click at x, y: pressed in one frame, released in the next. W has an
// `input` and a `frame()` that builds the view with it.
template <class W>
void click_at(W& w, float x, float y) {
  w.input.mouse_pos[0] = x;
  w.input.mouse_pos[1] = y;
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = true;
  w.input.mouse_buttons[0] = true;
  w.input.mouse_click_count[0] = 1;
  w.frame();
  w.input.mouse_released[0] = true;
  w.input.mouse_buttons[0] = false;
  w.frame();
}

// Ctrl+A in the focused field, then the text typed over the selection.
template <class W>
void select_all_and_type(W& w, std::string_view text) {
  w.input.keys_pressed.add(orvel::Key::A);
  w.input.modifiers = orvel::mod_bit(orvel::Modifier::Ctrl);
  w.frame();
  w.input.modifiers = 0;
  w.input.text = orvel::temp_string(text);
  w.frame();
}

// End in the focused field, then the text typed there: an append.
template <class W>
void end_and_type(W& w, std::string_view text) {
  w.input.keys_pressed.add(orvel::Key::End);
  w.frame();
  w.input.text = orvel::temp_string(text);
  w.frame();
}

}  // namespace test_support
