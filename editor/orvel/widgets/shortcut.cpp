// Keyboard shortcuts and their menu labels.
#include "orvel/widgets/shortcut.h"

#include <string>

#include "orvel/core/temp_arena.h"

namespace orvel {

bool shortcut_fired(Input* in, Shortcut chord) {
  if (!in || chord.empty()) return false;
  if (!in->keys_pressed.has(chord.key) || key_press_mods(*in, chord.key) != chord.mods) return false;
  in->keys_pressed.remove(chord.key);
  return true;
}

std::string_view shortcut_format_for(Shortcut c) {
  if (c.empty()) return {};
  return temp_string(chord_text(c.key, c.mods));
}

}  // namespace orvel
