/*
 * Supplies a fixed theme and the start and end steps of a test frame. frame_begin copies the input
 * into a Frame_Input, lets the widget store act on it, then writes the outcome back, so the view
 * built next sees only what the store left.
 */
#include "support/orvel/frame.h"

namespace test_support {

orvel::Theme test_theme() {
  orvel::Theme t;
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

void frame_begin(orvel::Widget_Store& store, orvel::Input& input) {
  orvel::Frame_Input fi;
  fi.mouse_pos = orvel::Vec2{input.mouse_pos[0], input.mouse_pos[1]};
  fi.tab_pressed = input.keys_pressed.has(orvel::Key::Tab);
  fi.shift_held = orvel::has_mod(input.modifiers, orvel::Modifier::Shift);
  fi.escape_pressed = input.keys_pressed.has(orvel::Key::Escape);
  fi.left_pressed = input.mouse_pressed[0];
  fi.left_released = input.mouse_released[0];
  fi.left_down = input.mouse_buttons[0];
  store.mouse_pos = fi.mouse_pos;
  orvel::widget_store_begin_frame(store, fi);
  // Escape is only ever taken away here, when the store cleared the flag; a key that wasn't
  // pressed is never added.
  if (!fi.escape_pressed) input.keys_pressed.remove(orvel::Key::Escape);
  input.mouse_pressed[0] = fi.left_pressed;
  input.mouse_released[0] = fi.left_released;
}

void frame_end(orvel::Input& input) {
  // Text typed through Frame_Context lives in the temp arena, so the input is reset before the
  // arena.
  orvel::input_reset_pass(input);
  orvel::temp_reset();
}

}  // namespace test_support
