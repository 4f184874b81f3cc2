// Key mapping, pen samples, the per-pass reset and event translation.
#include <cstring>

#include "orvel/app/events.h"
#include "orvel/core/input.h"
#include "orvel/core/temp_arena.h"

namespace orvel {
namespace {

constexpr uint8_t NO_KEY = 0xFF;

// Indexed by scancode - 4 (scancodes 4..158).
struct Scancode_Table {
  uint8_t keys[155];
  constexpr Scancode_Table() : keys{} {
    // Filled first, so that scancodes with no assignment below, such as 50 or 57, read as unmapped
    // rather than as key value 0.
    for (auto& k : keys) k = NO_KEY;
    // Relies on the Key values A to Z, N1 to N9 and F1 to F12 each being consecutive; reordering
    // that enum would silently shift these mappings.
    for (int i = 0; i < 26; ++i) keys[i] = uint8_t(unsigned(Key::A) + i);           // 4..29
    for (int i = 0; i < 9; ++i) keys[30 - 4 + i] = uint8_t(unsigned(Key::N1) + i);  // 30..38
    keys[39 - 4] = uint8_t(Key::N0);
    keys[40 - 4] = uint8_t(Key::Enter);
    // Scancodes 40, 88 and 158 become the same key, so code after this table cannot tell which was
    // pressed.
    keys[88 - 4] = uint8_t(Key::Enter);
    keys[158 - 4] = uint8_t(Key::Enter);
    keys[41 - 4] = uint8_t(Key::Escape);
    keys[42 - 4] = uint8_t(Key::Backspace);
    keys[43 - 4] = uint8_t(Key::Tab);
    keys[44 - 4] = uint8_t(Key::Space);
    keys[45 - 4] = uint8_t(Key::Minus);
    keys[46 - 4] = uint8_t(Key::Equals);
    keys[47 - 4] = uint8_t(Key::Left_Bracket);
    keys[48 - 4] = uint8_t(Key::Right_Bracket);
    keys[49 - 4] = uint8_t(Key::Backslash);
    keys[51 - 4] = uint8_t(Key::Semicolon);
    keys[52 - 4] = uint8_t(Key::Apostrophe);
    keys[53 - 4] = uint8_t(Key::Grave);
    keys[54 - 4] = uint8_t(Key::Comma);
    keys[55 - 4] = uint8_t(Key::Period);
    keys[56 - 4] = uint8_t(Key::Slash);
    for (int i = 0; i < 12; ++i) keys[58 - 4 + i] = uint8_t(unsigned(Key::F1) + i);  // 58..69
    keys[74 - 4] = uint8_t(Key::Home);
    keys[75 - 4] = uint8_t(Key::Page_Up);
    keys[76 - 4] = uint8_t(Key::Delete);
    keys[77 - 4] = uint8_t(Key::End);
    keys[78 - 4] = uint8_t(Key::Page_Down);
    keys[79 - 4] = uint8_t(Key::Right);
    keys[80 - 4] = uint8_t(Key::Left);
    keys[81 - 4] = uint8_t(Key::Down);
    keys[82 - 4] = uint8_t(Key::Up);
  }
};
constexpr Scancode_Table SCANCODES;

// SDL modifier bits: shift 0x1|0x2, ctrl 0x40|0x80, alt 0x100|0x200, gui 0x400|0x800.
constexpr uint16_t SDL_MOD_SHIFT = 0x0001 | 0x0002;
constexpr uint16_t SDL_MOD_CTRL = 0x0040 | 0x0080;
constexpr uint16_t SDL_MOD_ALT = 0x0100 | 0x0200;
constexpr uint16_t SDL_MOD_GUI = 0x0400 | 0x0800;

// Builds a new joined copy in the temporary arena rather than growing the first text. The guards
// matter because an empty view may hold a null pointer, and the terminator is not counted in the
// returned size.
std::string_view append_temp(std::string_view a, std::string_view b) {
  char* p = static_cast<char*>(temp_alloc(a.size() + b.size() + 1, 1));
  if (!a.empty()) std::memcpy(p, a.data(), a.size());
  if (!b.empty()) std::memcpy(p + a.size(), b.data(), b.size());
  p[a.size() + b.size()] = '\0';
  return {p, a.size() + b.size()};
}

}  // namespace

bool sdl_scancode_to_key(uint32_t scancode, Key* out) {
  *out = Key(0);
  // Must come before the lookup: scancode is unsigned, so a value below 4 would wrap to a huge
  // index.
  if (scancode < 4 || scancode > 158) return false;
  uint8_t k = SCANCODES.keys[scancode - 4];
  if (k == NO_KEY) return false;
  *out = Key(k);
  return true;
}

// Left and right variants merge, and bits outside the four masks are dropped: 0x0041 gives Shift
// and Ctrl.
Modifiers modifiers_from_sdl(uint16_t m) {
  Modifiers out = 0;
  if (m & SDL_MOD_SHIFT) out |= mod_bit(Modifier::Shift);
  if (m & SDL_MOD_CTRL) out |= mod_bit(Modifier::Ctrl);
  if (m & SDL_MOD_ALT) out |= mod_bit(Modifier::Alt);
  if (m & SDL_MOD_GUI) out |= mod_bit(Modifier::Super);
  return out;
}

// Records a snapshot of the pen fields, so callers must update those fields first.
void pen_sample_push(Input* in) {
  Pen_Sample s;
  s.pos[0] = in->pen_pos[0];
  s.pos[1] = in->pen_pos[1];
  s.pressure = in->pen_pressure;
  s.tilt[0] = in->pen_tilt[0];
  s.tilt[1] = in->pen_tilt[1];
  s.eraser = in->pen_eraser;
  s.down = in->pen_down;
  if (!in->pen_samples.empty()) {
    Pen_Sample& last = in->pen_samples.back();
    // An unmoved pen with the same contact state replaces its last sample, so a burst of pressure
    // and tilt events at one point leaves one sample with the newest values. A change of contact
    // starts a new one.
    if (last.pos[0] == s.pos[0] && last.pos[1] == s.pos[1] && last.down == s.down) {
      last = s;
      return;
    }
  }
  in->pen_samples.push_back(s);
}

// All presses come before all releases, each group in Key order and not in the order they
// happened; a key tapped within one pass yields both. Every event carries the modifiers as they
// stand at the call.
void key_events_for(const Input& in, std::vector<Key_Event>& out) {
  for (int k = 0; k < KEY_COUNT; ++k)
    if (in.keys_pressed.has(Key(k))) out.push_back(Key_Event{Key(k), in.modifiers, true});
  for (int k = 0; k < KEY_COUNT; ++k)
    if (in.keys_released.has(Key(k))) out.push_back(Key_Event{Key(k), in.modifiers, false});
}

// Clears only what happened during the pass. Held state such as keys_down, mouse_buttons,
// modifiers, pen_down and the positions stays, because only later events change it.
void input_reset_pass(Input& in) {
  in.mouse_delta[0] = in.mouse_delta[1] = 0;
  in.mouse_physical_moved = false;
  for (int i = 0; i < 3; ++i) {
    in.mouse_pressed[i] = in.mouse_released[i] = in.mouse_pressed_raw[i] = false;
    in.mouse_click_count[i] = 0;
  }
  in.scroll[0] = in.scroll[1] = 0;
  in.text = {};
  in.keys_pressed.clear();
  in.pressed_mods = unknown_press_mods();
  in.keys_released.clear();
  in.dropped_files = nullptr;
  in.dropped_count = 0;
  in.pen_pressed = in.pen_released = false;
  for (int i = 0; i < 5; ++i) in.pen_buttons_pressed[i] = in.pen_buttons_released[i] = false;
  in.pen_samples.clear();
}

void window_reset_pass(Window& w) {
  w.close_requested = w.resized = w.system_theme_changed = w.had_events = w.focus_lost = w.needs_pixels = false;
  input_reset_pass(w.input);
}

Window* route_event(std::span<Window* const> windows, const platform::Event& e) {
  if (windows.empty()) return nullptr;
  if (!platform::event_has_window(e.kind) || e.window_id == 0) return windows[0];
  for (Window* w : windows)
    if (w && w->handle && platform::window_id(w->handle) == e.window_id) return w;
  return nullptr;
}

void window_apply_event(Window& w, const platform::Event& e) {
  using K = platform::Event_Kind;
  Input& in = w.input;
  w.had_events = true;
  switch (e.kind) {
    case K::Quit:
    case K::Window_Close_Requested: w.close_requested = true; break;
    case K::System_Theme_Changed: w.system_theme_changed = true; break;
    case K::Window_Resized:
    case K::Window_Pixel_Size_Changed:
    case K::Window_Display_Changed:
    case K::Window_Display_Scale_Changed:
      window_refresh_size(&w);
      w.resized = true;
      w.needs_pixels = true;
      break;
    case K::Window_Shown:
    case K::Window_Exposed:
    case K::Window_Restored:
    case K::Window_Maximized: w.needs_pixels = true; break;
    case K::Window_Focus_Lost: w.focus_lost = true; break;
    case K::Key_Down: {
      // Taken before the key lookup, since a modifier key with no entry in the table must still
      // update this.
      in.modifiers = modifiers_from_sdl(e.mod);
      Key k;
      if (sdl_scancode_to_key(e.scancode, &k)) {
        in.keys_pressed.add(k);
        // Kept per key because in.modifiers moves on with later events in the same pass: after
        // Ctrl down, S down, Ctrl up, S still reads as pressed with Ctrl.
        in.pressed_mods[size_t(k)] = in.modifiers;
        // An auto-repeat counts as pressed for this pass but does not itself mark the key as held.
        if (!e.repeat) in.keys_down.add(k);
      }
      break;
    }
    case K::Key_Up: {
      in.modifiers = modifiers_from_sdl(e.mod);
      Key k;
      if (sdl_scancode_to_key(e.scancode, &k)) {
        in.keys_released.add(k);
        in.keys_down.remove(k);
      }
      break;
    }
    case K::Text_Input: in.text = append_temp(in.text, e.text); break;
    case K::Mouse_Motion:
      // The difference is taken against the old position before that is overwritten, and adds up
      // over the pass: x going 10, 14, 19 gives 4 + 5 = 9.
      in.mouse_delta[0] += e.x - in.mouse_pos[0];
      in.mouse_delta[1] += e.y - in.mouse_pos[1];
      in.mouse_pos[0] = e.x;
      in.mouse_pos[1] = e.y;
      // Motion that comes from touch or pen moves the pointer but does not count as a physical
      // mouse.
      if (e.mouse_id != platform::TOUCH_MOUSE_ID && e.mouse_id != platform::PEN_MOUSE_ID)
        in.mouse_physical_moved = true;
      break;
    case K::Mouse_Button_Down:
      // Other buttons are ignored entirely, position included, which also keeps b inside the
      // three-element arrays.
      if (e.button >= 1 && e.button <= 3) {
        int b = e.button == 1 ? 0 : e.button == 2 ? 1 : 2;  // SDL: 1 left, 2 middle, 3 right
        in.mouse_buttons[b] = in.mouse_pressed[b] = in.mouse_pressed_raw[b] = true;
        in.mouse_click_count[b] = e.clicks;
        in.mouse_pos[0] = e.x;
        in.mouse_pos[1] = e.y;
      }
      break;
    case K::Mouse_Button_Up:
      if (e.button >= 1 && e.button <= 3) {
        int b = e.button == 1 ? 0 : e.button == 2 ? 1 : 2;
        in.mouse_buttons[b] = false;
        // The pressed flag is left alone, so a click that starts and ends within one pass shows
        // both.
        in.mouse_released[b] = true;
        in.mouse_pos[0] = e.x;
        in.mouse_pos[1] = e.y;
      }
      break;
    case K::Mouse_Wheel:
      in.scroll[0] += e.wheel_x;
      in.scroll[1] += e.wheel_y;
      break;
    case K::Drop_File: {
      // The list is not grown in place: each file gets a new array one longer, with the earlier
      // views copied over.
      auto* list = temp_array<std::string_view>(in.dropped_count + 1);
      for (size_t i = 0; i < in.dropped_count; ++i) list[i] = in.dropped_files[i];
      list[in.dropped_count] = temp_string(e.text);
      in.dropped_files = list;
      in.dropped_count += 1;
      in.drop_pos[0] = e.x;
      in.drop_pos[1] = e.y;
      break;
    }
    case K::Drop_Begin: in.drag_active = true; break;
    case K::Drop_Position:
      in.drag_active = true;
      in.drag_pos[0] = e.x;
      in.drag_pos[1] = e.y;
      break;
    case K::Drop_Complete:
      in.drag_active = false;
      in.drag_pos[0] = in.drag_pos[1] = 0;
      break;
    case K::Pen_Proximity_In: in.pen_in_proximity = true; break;
    case K::Pen_Proximity_Out:
      in.pen_in_proximity = in.pen_down = in.pen_eraser = false;
      for (bool& b : in.pen_buttons_down) b = false;
      break;
    case K::Pen_Down:
      in.pen_down = in.pen_pressed = true;
      in.pen_pos[0] = e.x;
      in.pen_pos[1] = e.y;
      in.pen_eraser = e.eraser;
      // A pen that has reported no pressure yet would otherwise start its stroke at zero; 1 stands
      // until an axis event sets it.
      if (in.pen_pressure == 0.0f) in.pen_pressure = 1.0f;
      pen_sample_push(&in);
      break;
    case K::Pen_Up:
      in.pen_pos[0] = e.x;
      in.pen_pos[1] = e.y;
      // Pushed before pen_down is cleared, so the sample that ends the stroke still counts as in
      // contact.
      pen_sample_push(&in);
      in.pen_down = false;
      in.pen_released = true;
      break;
    case K::Pen_Button_Down:
    case K::Pen_Button_Up:
      if (e.button >= 1 && e.button <= 5) {
        bool down = e.kind == K::Pen_Button_Down;
        in.pen_buttons_down[e.button - 1] = down;
        (down ? in.pen_buttons_pressed : in.pen_buttons_released)[e.button - 1] = true;
      }
      in.pen_pos[0] = e.x;
      in.pen_pos[1] = e.y;
      pen_sample_push(&in);
      break;
    case K::Pen_Motion:
      in.pen_pos[0] = e.x;
      in.pen_pos[1] = e.y;
      pen_sample_push(&in);
      break;
    case K::Pen_Axis:
      in.pen_pos[0] = e.x;
      in.pen_pos[1] = e.y;
      // Other axes store no value, though the position is still taken and a sample pushed.
      if (e.axis == 0)
        in.pen_pressure = e.axis_value;
      else if (e.axis == 1)
        in.pen_tilt[0] = e.axis_value;
      else if (e.axis == 2)
        in.pen_tilt[1] = e.axis_value;
      pen_sample_push(&in);
      break;
    default: break;
  }
}

}  // namespace orvel
