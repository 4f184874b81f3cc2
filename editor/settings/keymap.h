// The editor's key bindings: every Action has two chord slots. The built-in
// defaults, each Action's label, the written form of a chord, and the lines
// of the settings file's [keymap] section as read and written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/values/msg_types.h"
#include "orvel/core/input.h"

namespace ambervane_editor {

inline constexpr size_t kActionCount = 68;

// A key with an exact modifier set; plain Backspace (all zero) is the empty
// slot, so Backspace alone cannot be bound.
struct Chord {
  orvel::Key key = orvel::Key::Backspace;
  orvel::Modifiers mods = 0;
  bool empty() const { return key == orvel::Key::Backspace && mods == 0; }
  bool operator==(const Chord&) const = default;
};

struct KeymapEntry {
  Chord slot[2];
  bool operator==(const KeymapEntry&) const = default;
};
using Keymap = std::array<KeymapEntry, kActionCount>;

// The bindings every editor starts with.
const Keymap& Keymap_Default();
// What the Keyboard tab shows beside an Action's chords ("Save project as").
std::string_view Action_Label(Action a);

// The chord an Action shows and tips name: the first slot, else the second
// when the first is empty; empty when both are.
Chord Keymap_Chord(const Keymap& km, Action a);

// "Ctrl+Shift+S", "Shift+;", "F2"; empty text for the empty chord.
std::string Chord_Format(Chord c);
// " (chord)" of the action's first chord, or nothing when it has none.
std::string Keymap_Paren(const Keymap& km, Action a);
// Reads one written chord ("ctrl+shift+s", "CMD+Del", "control+page_down");
// false when a modifier or the key is unknown, or for plain Backspace.
bool Chord_Parse(std::string_view text, Chord* out);

// The enumeration name of a key ("Page_Up", "N1", "Left_Bracket").
std::string_view Key_EnumName(orvel::Key k);

// The value of an Action's [keymap] line: the non-empty slots joined with
// " | ", slot 0 first; empty when the Action is unbound.
std::string Keymap_FormatChords(const KeymapEntry& e);
// Applies one [keymap] line. Returns the problem ("unknown action",
// "can't read '%s'", "too many chords"), empty when the line was applied; a
// line with a problem leaves the Action's entry as it was.
std::string Keymap_ReadLine(Keymap& km, std::string_view action, std::string_view value);

}  // namespace ambervane_editor
