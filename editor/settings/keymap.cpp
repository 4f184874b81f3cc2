// The editor's key bindings: defaults, labels, chord text and [keymap] lines.
#include "editor/settings/keymap.h"

#include "editor/settings/settings.h"

#include <cctype>

#include "engine/formats/text_forms.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

using orvel::Key;
using orvel::Modifier;

// The action is stored beside its label only so that the order of the rows can be checked at
// compile time; lookups go by index.
struct ActionRow {
  Action action;
  std::string_view label;
};

// One row per Action, in Action order, with its label (the default chords
// are the [keymap] lines of the built-in settings).
constexpr ActionRow kActions[kActionCount] = {
    {Action::New_Project, "New project"},
    {Action::Open_Project, "Open project"},
    {Action::Save_Project, "Save"},
    {Action::Save_Project_As, "Save project as"},
    {Action::Export, "Export"},
    {Action::Export_Project_Archive, "Export project archive"},
    {Action::Export_Project_Archive_With_History, "Export project archive with its history"},
    {Action::Open_Project_Archive, "Open project archive"},
    {Action::Quit, "Quit"},
    {Action::Undo, "Undo"},
    {Action::Redo, "Redo"},
    {Action::Add_Node, "Add node"},
    {Action::Delete_Node, "Delete node"},
    {Action::Duplicate_Node, "Duplicate node"},
    {Action::Copy_Node, "Copy node"},
    {Action::Cut_Node, "Cut node"},
    {Action::Paste_Node, "Paste node"},
    {Action::Rename_Node, "Rename node"},
    {Action::Save_As_Component, "Save as component"},
    {Action::Add_Script, "Add or open the node's script"},
    {Action::Play_Scene, "Play the open scene"},
    {Action::Open_Project_Settings, "Project settings"},
    {Action::Select_All, "Select all nodes"},
    {Action::Toggle_Grid, "Show/hide grid"},
    {Action::Toggle_Snap, "Snap to grid"},
    {Action::Toggle_Collision_Shapes, "Show/hide collision shapes"},
    {Action::Toggle_Lighting, "Show the viewport lit or unlit"},
    {Action::Toggle_Physics_Debug, "Show collision shapes in the game (development)"},
    {Action::Play, "Play"},
    {Action::Pause, "Pause"},
    {Action::Stop, "Stop"},
    {Action::Toggle_Bottom_Panel, "Toggle bottom panel"},
    {Action::Clear_Console, "Clear console"},
    {Action::About, "About"},
    {Action::User_Manual, "User Manual"},
    {Action::Tool_Select, "Select tool"},
    {Action::Tool_Move, "Move tool"},
    {Action::Tool_Rotate, "Rotate tool"},
    {Action::Tool_Scale, "Scale tool"},
    {Action::Tool_Pan, "Pan tool"},
    {Action::Tool_Transform, "Transform tool"},
    {Action::Tool_Zoom, "Zoom tool"},
    {Action::Toggle_Local_Axes, "Move along the node's own axes"},
    {Action::Toggle_Guides, "Show guides"},
    {Action::Frame_Selected, "Frame selected node"},
    {Action::View_Fit, "Fit game area"},
    {Action::Zoom_In, "Zoom in"},
    {Action::Zoom_Out, "Zoom out"},
    {Action::Zoom_100, "Zoom to 100%"},
    {Action::Toggle_Animation, "Play/pause viewport animations"},
    {Action::Deselect, "Deselect"},
    {Action::Nudge_Left, "Nudge left"},
    {Action::Nudge_Right, "Nudge right"},
    {Action::Nudge_Up, "Nudge up"},
    {Action::Nudge_Down, "Nudge down"},
    {Action::Nudge_Left_Large, "Nudge left x10"},
    {Action::Nudge_Right_Large, "Nudge right x10"},
    {Action::Nudge_Up_Large, "Nudge up x10"},
    {Action::Nudge_Down_Large, "Nudge down x10"},
    {Action::Import_Asset, "Import asset"},
    {Action::Remove_Asset, "Remove asset"},
    {Action::Toggle_Preview_Panel, "Toggle preview panel"},
    {Action::Play_Audio_Preview, "Play sound preview"},
    {Action::Stop_Audio_Preview, "Stop sound preview"},
    {Action::Open_Settings, "Settings"},
    {Action::Build_Scripts, "Build scripts"},
    {Action::Open_Script, "Open script in code editor"},
    {Action::Close_Code_Tab, "Close code tab"},
};

// Evaluated by the compiler. Swapping two rows fails the check, and so does leaving one out: the
// rows after it shift, and the unfilled last row holds action 0.
constexpr bool rowsInActionOrder() {
  for (size_t i = 0; i < kActionCount; ++i)
    if (size_t(kActions[i].action) != i) return false;
  return true;
}
// Action_Label indexes the table with the action's number, so a row out of place would show
// another action's label.
static_assert(rowsInActionOrder(), "one row per Action, in Action order");

// The enum names of the keys, which chords may use besides the written ones.
// clang-format off
constexpr std::string_view kKeyEnumNames[orvel::KEY_COUNT] = {
    "Backspace", "Delete", "Left", "Right", "Up", "Down", "Home", "End", "Page_Up", "Page_Down", "Enter", "Tab",
    "Escape", "Space", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Minus", "Equals", "Left_Bracket",
    "Right_Bracket", "Semicolon", "Apostrophe", "Comma", "Period", "Slash", "Backslash", "Grave"};
// clang-format on

bool equalNoCase(std::string_view a, std::string_view b) {
  // Equal lengths are required first, which lets the loop index both strings with one counter and
  // keeps a prefix from matching.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Several spellings lead to one modifier: "cmd", "win" and "super" all give Super. On false `*out`
// is not written.
bool modifierNamed(std::string_view name, Modifier* out) {
  static constexpr std::pair<std::string_view, Modifier> kNames[] = {
      {"ctrl", Modifier::Ctrl},  {"control", Modifier::Ctrl}, {"shift", Modifier::Shift}, {"alt", Modifier::Alt},
      {"option", Modifier::Alt}, {"super", Modifier::Super},  {"cmd", Modifier::Super},   {"win", Modifier::Super}};
  for (const auto& [n, m] : kNames)
    if (equalNoCase(name, n)) {
      *out = m;
      return true;
    }
  return false;
}

// Accepts either the written name from orvel or the enum name, in any case, so "page_up" finds
// Page_Up. `k` indexes both, which means kKeyEnumNames must follow the order of orvel::Key.
bool keyNamed(std::string_view name, Key* out) {
  for (int k = 0; k < orvel::KEY_COUNT; ++k)
    if (equalNoCase(name, orvel::key_name(Key(k))) || equalNoCase(name, kKeyEnumNames[k])) {
      *out = Key(k);
      return true;
    }
  return false;
}

// An empty `problem` means the entry was read in full; otherwise the entry may be half filled and
// must not be used.
struct ReadEntry {
  KeymapEntry entry;
  std::string problem;
};

// The value of a [keymap] line: up to two chords separated by "|"; empty
// parts leave their slot empty.
ReadEntry readChords(std::string_view value) {
  ReadEntry out;
  size_t position = 0;
  // `position` counts the bars passed, not the chords found. For "| F5" the first part is empty,
  // so slot 0 stays empty and F5 goes to slot 1.
  while (true) {
    size_t bar = value.find('|');
    // On the last part `bar` is npos, and substr then takes all that is left.
    std::string_view part = ambervane::Text_Trim(value.substr(0, bar));
    if (!part.empty()) {
      Chord c;
      if (!Chord_Parse(part, &c)) {
        out.problem = "can't read '" + std::string(part) + "'";
        return out;
      }
      // Tested only for a part with text, so "F5 | F6 |" is accepted while "F5 | F6 | F7" is
      // refused. It also guards the write below, as an entry is read into two slots.
      if (position >= 2) {
        out.problem = "too many chords";
        return out;
      }
      out.entry.slot[position] = c;
    }
    if (bar == std::string_view::npos) break;
    value.remove_prefix(bar + 1);
    ++position;
  }
  return out;
}

}  // namespace

// Built once, on the first call, from the keymap of a default Settings object. The reference stays
// valid until the program ends.
const Keymap& Keymap_Default() {
  static const Keymap km = Settings().keymap;
  return km;
}

// A value outside the table gives an empty label instead of reading past its end.
std::string_view Action_Label(Action a) {
  size_t i = size_t(a);
  return i < kActionCount ? kActions[i].label : std::string_view();
}

Chord Keymap_Chord(const Keymap& km, Action a) {
  size_t i = size_t(a);
  if (i >= kActionCount) return {};
  // The second slot stands in when the first is empty, so an action bound only there still shows a
  // chord. With both empty the result is an empty chord.
  return km[i].slot[0].empty() ? km[i].slot[1] : km[i].slot[0];
}

std::string Chord_Format(Chord c) { return c.empty() ? std::string() : orvel::chord_text(c.key, c.mods); }

// Reads modifiers up to the last part, which must be a key: "Ctrl+Shift+S" takes Ctrl, then Shift,
// then looks up S. `*out` is written only on success. The parts are not trimmed, so "Ctrl + S" is
// refused.
bool Chord_Parse(std::string_view text, Chord* out) {
  Chord c;
  while (true) {
    size_t plus = text.find('+');
    // A plus at the very start or end is not a separator. In "Ctrl++" the first plus ends the
    // modifier and the remaining "+" goes to the key lookup as it is.
    if (plus == std::string_view::npos || plus == 0 || plus + 1 == text.size()) break;
    Modifier m;
    if (!modifierNamed(text.substr(0, plus), &m)) return false;
    // The bits are combined with OR, so naming a modifier twice is the same as naming it once.
    c.mods |= orvel::mod_bit(m);
    text.remove_prefix(plus + 1);
  }
  if (!keyNamed(text, &c.key) || c.empty()) return false;
  *out = c;
  return true;
}

// Writes the form that Keymap_ReadLine reads. An empty slot leaves no bar behind, so a chord held
// only in the second slot is written alone and is read back into the first.
std::string Keymap_FormatChords(const KeymapEntry& e) {
  std::string out;
  for (const Chord& c : e.slot) {
    if (c.empty()) continue;
    // The separator goes in only after a chord was written, so the text never starts with a bar.
    if (!out.empty()) out += " | ";
    out += Chord_Format(c);
  }
  return out;
}

// Returns the problem, or an empty string when the line was taken. The map changes only after the
// whole line was read, so a bad line leaves the earlier binding in place.
std::string Keymap_ReadLine(Keymap& km, std::string_view action, std::string_view value) {
  Action a;
  if (!ambervane::Enum_FromName(action, a)) return "unknown action";
  ReadEntry r = readChords(value);
  if (!r.problem.empty()) return r.problem;
  // Replaces both slots: a line with one chord clears the second, and an empty value unbinds the
  // action.
  km[size_t(a)] = r.entry;
  return {};
}

// The leading space is part of the result, so it can be appended straight to a label and adds
// nothing for an action with no chord.
std::string Keymap_Paren(const Keymap& km, Action a) {
  Chord c = Keymap_Chord(km, a);
  return c.empty() ? std::string() : " (" + Chord_Format(c) + ")";
}

// The comparison is done on an int so that a negative value is caught as well as one past the end;
// both give an empty name.
std::string_view Key_EnumName(orvel::Key k) {
  int i = int(k);
  return i >= 0 && i < orvel::KEY_COUNT ? kKeyEnumNames[i] : std::string_view();
}

}  // namespace ambervane_editor
