// Keyboard shortcuts and their menu labels.
#include "orvel/widgets/shortcut.h"

#include <string>

#include "orvel/core/temp_arena.h"

namespace orvel {

bool shortcut_fired(Input* in, Shortcut chord) {
  if (!in || chord.empty()) return false;
  if (!in->keys_pressed.has(chord.key) || in->modifiers != chord.mods) return false;
  in->keys_pressed.remove(chord.key);
  return true;
}

std::string_view key_name(Key k) {
  static const char* const NAMES[KEY_COUNT] = {
      "Backspace", "Del", "Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown", "Enter", "Tab", "Esc",
      "Space",     "A",   "B",    "C",     "D",  "E",    "F",    "G",   "H",      "I",        "J",     "K",   "L",
      "M",         "N",   "O",    "P",     "Q",  "R",    "S",    "T",   "U",      "V",        "W",     "X",   "Y",
      "Z",         "0",   "1",    "2",     "3",  "4",    "5",    "6",   "7",      "8",        "9",     "F1",  "F2",
      "F3",        "F4",  "F5",   "F6",    "F7", "F8",   "F9",   "F10", "F11",    "F12",      "-",     "=",   "[",
      "]",         ";",   "'",    ",",     ".",  "/",    "\\",   "`"};
  unsigned i = unsigned(k);
  return i < unsigned(KEY_COUNT) ? NAMES[i] : "?";
}

std::string_view shortcut_format_for(Shortcut c) {
  if (c.empty()) return {};
  std::string s;
  if (has_mod(c.mods, Modifier::Ctrl)) s += "Ctrl+";
  if (has_mod(c.mods, Modifier::Shift)) s += "Shift+";
  if (has_mod(c.mods, Modifier::Alt)) s += "Alt+";
  if (has_mod(c.mods, Modifier::Super)) s += "Super+";
  s += key_name(c.key);
  return temp_string(s);
}

}  // namespace orvel
