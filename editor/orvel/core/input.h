// Per-window input record: what persists (pointer, held buttons and keys,
// modifiers, pen) and what happened in the current pass of the run loop
// (presses, releases, wheel, typed text, dropped files, pen samples).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

enum class Mouse_Button : uint8_t { Left = 0, Middle = 1, Right = 2 };

enum class Modifier : uint8_t { Shift = 0, Ctrl = 1, Alt = 2, Super = 3 };
using Modifiers = uint8_t;  // bit n = Modifier n
constexpr Modifiers mod_bit(Modifier m) { return Modifiers(1u << unsigned(m)); }
constexpr bool has_mod(Modifiers set, Modifier m) { return (set & mod_bit(m)) != 0; }

// Physical keys (from scancodes, not the layout): a shortcut on Z is the key
// at the US-layout Z position.
enum class Key : uint8_t {
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Page_Up,
  Page_Down,
  Enter,
  Tab,
  Escape,
  Space,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  N0,
  N1,
  N2,
  N3,
  N4,
  N5,
  N6,
  N7,
  N8,
  N9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Minus,
  Equals,
  Left_Bracket,
  Right_Bracket,
  Semicolon,
  Apostrophe,
  Comma,
  Period,
  Slash,
  Backslash,
  Grave,
};
inline constexpr int KEY_COUNT = 73;

// A set of keys in 128 bits; a key's bit is its value.
struct Key_Set {
  uint64_t bits[2] = {0, 0};
  bool has(Key k) const { return (bits[unsigned(k) >> 6] >> (unsigned(k) & 63)) & 1; }
  void add(Key k) { bits[unsigned(k) >> 6] |= uint64_t(1) << (unsigned(k) & 63); }
  void remove(Key k) { bits[unsigned(k) >> 6] &= ~(uint64_t(1) << (unsigned(k) & 63)); }
  bool empty() const { return bits[0] == 0 && bits[1] == 0; }
  void clear() { bits[0] = bits[1] = 0; }
  bool operator==(const Key_Set&) const = default;
};

struct Key_Event {
  Key key = Key::Backspace;
  Modifiers mods = 0;
  bool pressed = false;  // false for a release
  bool operator==(const Key_Event&) const = default;
};

struct Pen_Sample {
  float pos[2] = {0, 0};
  float pressure = 0;
  float tilt[2] = {0, 0};
  bool eraser = false;
  bool down = false;
};

// Fields marked "pass" are cleared at the start of every collect pass; the
// strings they hold live in the temporary arena until the end of the pass.
inline constexpr Modifiers kModsUnknown = 0xFF;
constexpr std::array<Modifiers, KEY_COUNT> unknown_press_mods() {
  std::array<Modifiers, KEY_COUNT> a{};
  for (Modifiers& m : a) m = kModsUnknown;
  return a;
}

struct Input {
  float mouse_pos[2] = {0, 0};
  float mouse_delta[2] = {0, 0};      // pass
  bool mouse_physical_moved = false;  // pass
  bool mouse_buttons[3] = {};
  bool mouse_pressed[3] = {};         // pass; the modal click filter may clear it
  bool mouse_released[3] = {};        // pass; likewise
  bool mouse_pressed_raw[3] = {};     // pass; never filtered
  uint8_t mouse_click_count[3] = {};  // pass
  float scroll[2] = {0, 0};           // pass
  std::string_view text;              // pass
  Key_Set keys_down;
  Key_Set keys_pressed;   // pass (auto-repeats included)
  Key_Set keys_released;  // pass
  Modifiers modifiers = 0;
  // pass: the modifiers held when each key of keys_pressed went down
  // (kModsUnknown for a key pressed by other means). Several key events can
  // arrive in one pass (a synthetic Ctrl+S is four), and by the end of it
  // `modifiers` may already say Ctrl was released.
  std::array<Modifiers, KEY_COUNT> pressed_mods = unknown_press_mods();
  std::string_view* dropped_files = nullptr;  // pass
  size_t dropped_count = 0;                   // pass
  float drop_pos[2] = {0, 0};
  bool drag_active = false;
  float drag_pos[2] = {0, 0};
  bool pen_in_proximity = false;
  bool pen_down = false;
  bool pen_pressed = false;   // pass
  bool pen_released = false;  // pass
  bool pen_eraser = false;
  float pen_pos[2] = {0, 0};
  float pen_pressure = 0;
  float pen_tilt[2] = {0, 0};
  bool pen_buttons_down[5] = {};
  bool pen_buttons_pressed[5] = {};     // pass
  bool pen_buttons_released[5] = {};    // pass
  std::vector<Pen_Sample> pen_samples;  // pass (length 0, storage kept)

  bool pressed(Mouse_Button b) const { return mouse_pressed[unsigned(b)]; }
  bool released(Mouse_Button b) const { return mouse_released[unsigned(b)]; }
  bool held(Mouse_Button b) const { return mouse_buttons[unsigned(b)]; }
};

// The modifiers a pressed key went down with (the current ones when that
// is not known).
inline Modifiers key_press_mods(const Input& in, Key k) {
  Modifiers m = in.pressed_mods[size_t(k)];
  return m == kModsUnknown ? in.modifiers : m;
}

// Clears every per-pass field (keeps the pen sample storage).
void input_reset_pass(Input& in);

// Maps an SDL scancode (USB HID numbering, shared by SDL2 and SDL3) to a key.
bool sdl_scancode_to_key(uint32_t scancode, Key* out);

// Records the current pen state as a sample, merging with the last one when
// neither the position nor the down state changed.
void pen_sample_push(Input* in);

// Key events of the pass: presses in ascending key order, then releases.
// Appends to out.
void key_events_for(const Input& in, std::vector<Key_Event>& out);

// Modifier set from an SDL key modifier state (left and right bits of each pair).
Modifiers modifiers_from_sdl(uint16_t sdl_mod);

// The written name of a key, as menus show it ("Del", "PageUp", "A", "F5", "\\").
std::string_view key_name(Key k);
// A chord as menus show it: the modifiers in the order Ctrl, Shift, Alt,
// Super, each followed by "+", then the key's name ("Ctrl+Shift+S").
std::string chord_text(Key k, Modifiers mods);

}  // namespace orvel
