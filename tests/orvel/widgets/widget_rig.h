// A window without a GPU for widget tests: a theme, an input record and a
// widget store, driven frame by frame the way the run loop drives them.
// "Painting" a widget records the rectangle the painter would have given it.
#pragma once
#include <string>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/core/input.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

namespace rig {

using namespace orvel;

struct Msg {
  std::string what;
  int value = 0;
  bool operator==(const Msg&) const = default;
};

inline Theme test_theme() {
  Theme t;
  t.bg = {0.1f, 0.1f, 0.1f, 1};
  t.surface = {0.15f, 0.15f, 0.15f, 1};
  t.elevated = {0.2f, 0.2f, 0.2f, 1};
  t.border = {0.3f, 0.3f, 0.3f, 1};
  t.fg = {0.9f, 0.9f, 0.9f, 1};
  t.fg_muted = {0.6f, 0.6f, 0.6f, 1};
  t.primary = {0.2f, 0.4f, 0.9f, 1};
  t.on_primary = {1, 1, 1, 1};
  t.selection = {0.2f, 0.3f, 0.5f, 1};
  t.success = {0.1f, 0.7f, 0.2f, 1};
  t.warning = {0.9f, 0.7f, 0.1f, 1};
  t.danger = {0.9f, 0.2f, 0.2f, 1};
  return t;
}

struct Rig {
  Theme theme = test_theme();
  Labels labels;
  Input input;
  Widget_Store store;
  std::vector<Msg> msgs;
  Ctx<Msg> ctx;

  Rig() {
    widget_store_init(store);
    apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &store;
    ctx.msgs = &msgs;
  }
  ~Rig() { widget_store_destroy(store); }

  void move(float x, float y) {
    input.mouse_pos[0] = x;
    input.mouse_pos[1] = y;
  }
  void press(int clicks = 1) {
    input.mouse_pressed[0] = input.mouse_pressed_raw[0] = true;
    input.mouse_buttons[0] = true;
    input.mouse_click_count[0] = uint8_t(clicks);
  }
  void release() {
    input.mouse_released[0] = true;
    input.mouse_buttons[0] = false;
  }
  void key(Key k, Modifiers mods = 0) {
    input.keys_pressed.add(k);
    input.modifiers = mods;
  }
  void type(std::string_view text) { input.text = temp_string(text); }

  // Start of a frame: the store's bookkeeping (Tab, frame start, focus loss,
  // modal filter), as the run loop does it before building the view.
  void begin() {
    Frame_Input fi;
    fi.mouse_pos = Vec2{input.mouse_pos[0], input.mouse_pos[1]};
    fi.tab_pressed = input.keys_pressed.has(Key::Tab);
    fi.shift_held = has_mod(input.modifiers, Modifier::Shift);
    fi.escape_pressed = input.keys_pressed.has(Key::Escape);
    fi.left_pressed = input.mouse_pressed[0];
    fi.left_released = input.mouse_released[0];
    fi.left_down = input.mouse_buttons[0];
    widget_store_begin_frame(store, fi);
    if (!fi.escape_pressed) input.keys_pressed.remove(Key::Escape);
    if (!fi.left_pressed) input.mouse_pressed[0] = false;
    if (!fi.left_released) input.mouse_released[0] = false;
  }
  void paint(Widget_ID id, Rect r, Rect clip = {}) { widget_record_rect(store, id, r, clip); }
  void paint_in_overlay(Widget_ID id, Rect r) {
    store.inside_overlay_depth++;
    widget_record_rect(store, id, r, {});
    store.inside_overlay_depth--;
  }
  // End of the pass: per-pass input cleared, arena reset.
  void end() {
    input_reset_pass(input);
    temp_reset();
  }
  std::vector<Msg> take() {
    std::vector<Msg> out;
    out.swap(msgs);
    return out;
  }
};

}  // namespace rig
