// What a US keyboard layout types: the character SDL sends in a text event
// beside a key event, for tests that feed the keyboard as SDL delivers it.
#pragma once
#include <string>
#include <string_view>

namespace test_support {

// The character of a printable key (an SDL key code: letters, digits,
// punctuation, space), with or without Shift; empty for keys that type
// none. SDL sends it whatever other modifiers are held for the keys X11
// maps to no control character (Ctrl+. types "."); tests send it for
// letters too, which asks more of a receiver than X11 does.
inline std::string us_key_text(int keycode, bool shift) {
  if (keycode >= 'a' && keycode <= 'z') return std::string(1, char(shift ? keycode - 'a' + 'A' : keycode));
  static constexpr std::string_view plain = "0123456789 /\\-=[];',.`", shifted = ")!@#$%^&*( ?|_+{}:\"<>~";
  size_t at = keycode > 0 && keycode < 128 ? plain.find(char(keycode)) : std::string_view::npos;
  if (at == std::string_view::npos) return {};
  return std::string(1, shift ? shifted[at] : plain[at]);
}

}  // namespace test_support
