// Key names and the written form of a chord, shared by the menus' shortcut
// hints and the applications' key bindings.
#include "orvel/core/input.h"

namespace orvel {

std::string_view key_name(Key k) {
  // Indexed by the Key value, so the order must match the enum: Key::F5 is 54 and entry 54 is
  // "F5". A new key needs its name at the same position and a larger KEY_COUNT.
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

// The written order differs from the bit order, where Shift is bit 0 and Ctrl bit 1: mods 3 with S
// gives "Ctrl+Shift+S". kModsUnknown would print all four modifiers, so resolve it first, as
// key_press_mods does.
std::string chord_text(Key k, Modifiers mods) {
  std::string s;
  if (has_mod(mods, Modifier::Ctrl)) s += "Ctrl+";
  if (has_mod(mods, Modifier::Shift)) s += "Shift+";
  if (has_mod(mods, Modifier::Alt)) s += "Alt+";
  if (has_mod(mods, Modifier::Super)) s += "Super+";
  s += key_name(k);
  return s;
}

}  // namespace orvel
