// The editor's key bindings: the default chords, the written form of a
// chord, [keymap] lines as read, and the settings file's keymap section.
#include <gtest/gtest.h>

#include <string>

#include "editor/settings/keymap.h"
#include "editor/settings/settings.h"
#include "engine/records/enum_names.h"

namespace {

using namespace ambervane_editor;
using orvel::Key;
using orvel::Modifier;

// Each mask holds the bit of one modifier, so a row can write a combination as kCtrl | kShift; 0
// is a chord with no modifier at all.
constexpr orvel::Modifiers kCtrl = orvel::mod_bit(Modifier::Ctrl);
constexpr orvel::Modifiers kShift = orvel::mod_bit(Modifier::Shift);
constexpr orvel::Modifiers kAlt = orvel::mod_bit(Modifier::Alt);
constexpr orvel::Modifiers kSuper = orvel::mod_bit(Modifier::Super);

TEST(Keymap, DefaultsAndLabels) {
  struct Case {
    Action action;
    const char* label;
    // What Keymap_FormatChords gives for the whole entry: the chords joined by " | ", or "" for an
    // action with no default chord, such as About.
    const char* chords;
  } cases[] = {
      {Action::Undo, "Undo", "Ctrl+Z"},
      {Action::Redo, "Redo", "Ctrl+Shift+Z | Ctrl+Y"},
      {Action::Save_Project, "Save", "Ctrl+S"},
      {Action::Play, "Play", "F5"},
      {Action::Play_Scene, "Play the open scene", "Ctrl+F5"},
      {Action::Pause, "Pause", "F6"},
      {Action::Stop, "Stop", "Shift+F5"},
      {Action::Tool_Select, "Select tool", "Q"},
      {Action::Tool_Pan, "Pan tool", "H"},
      {Action::Tool_Zoom, "Zoom tool", "Z"},
      {Action::Toggle_Guides, "Show guides", "Shift+;"},
      {Action::Zoom_In, "Zoom in", "Ctrl+="},
      {Action::Deselect, "Deselect", "Esc"},
      {Action::Delete_Node, "Delete node", "Del"},
      {Action::Nudge_Left_Large, "Nudge left x10", "Shift+Left"},
      {Action::Open_Settings, "Settings", "Ctrl+,"},
      {Action::About, "About", ""},
      {Action::Export_Project_Archive_With_History, "Export project archive with its history", ""},
  };
  for (const Case& c : cases) {
    // The enum name goes into each message, since a failure inside a loop doesn't otherwise say
    // which row it came from.
    std::string name(ambervane::Enum_Name(c.action));
    EXPECT_EQ(Action_Label(c.action), c.label) << name;
    // A keymap is indexed by the action's number, so a default out of step with the Action enum
    // shows up here as another action's chord.
    EXPECT_EQ(Keymap_FormatChords(Keymap_Default()[size_t(c.action)]), c.chords) << name;
  }
  // The table above is a sample; this loop runs over every number below kActionCount, so an action
  // added without a label fails with its number.
  for (size_t i = 0; i < kActionCount; ++i) EXPECT_FALSE(Action_Label(Action(i)).empty()) << i;
}

TEST(Keymap, ChordsReadAndWrite) {
  struct Case {
    const char* what;
    const char* text;
    bool ok;
    // Key, modifiers and written form count only where ok is true; refused rows just fill them in.
    Key key;
    orvel::Modifiers mods;
    // Chord_Format has one spelling per chord, so aliases and case don't survive:
    // "control+page_down" is read as Page_Down with Ctrl and written "Ctrl+PageDown".
    const char* written;
  } cases[] = {
      {"modifiers in any case", "ctrl+shift+s", true, Key::S, kCtrl | kShift, "Ctrl+Shift+S"},
      {"cmd is super, written last", "CMD+Del", true, Key::Delete, kSuper, "Super+Del"},
      {"enum names of keys", "control+page_down", true, Key::Page_Down, kCtrl, "Ctrl+PageDown"},
      {"Equals is =", "Ctrl+Equals", true, Key::Equals, kCtrl, "Ctrl+="},
      {"delete by any name", "delete", true, Key::Delete, 0, "Del"},
      {"option is alt", "Option+F2", true, Key::F2, kAlt, "Alt+F2"},
      {"a repeated modifier changes nothing", "Shift+Shift+A", true, Key::A, kShift, "Shift+A"},
      {"digits", "Ctrl+0", true, Key::N0, kCtrl, "Ctrl+0"},
      {"shift with backspace is a chord", "Shift+Backspace", true, Key::Backspace, kShift, "Shift+Backspace"},
      {"plain backspace is the empty slot", "Backspace", false, {}, 0, ""},
      {"unknown modifier", "Hyper+Q", false, {}, 0, ""},
      {"a trailing plus is a key name", "Ctrl+", false, {}, 0, ""},
      {"blanks around a plus", "Ctrl + S", false, {}, 0, ""},
      {"unknown key", "Ctrl+Banana", false, {}, 0, ""},
  };
  for (const Case& c : cases) {
    Chord got;
    // Stops the test on a wrong answer, because the lines below would then compare a chord that
    // was never read.
    ASSERT_EQ(Chord_Parse(c.text, &got), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(got.key, c.key) << c.what;
    EXPECT_EQ(got.mods, c.mods) << c.what;
    EXPECT_EQ(Chord_Format(got), c.written) << c.what;
    Chord back;
    // The settings file keeps bindings in this form, so one that could not be read again would
    // lose the binding at the next load.
    ASSERT_TRUE(Chord_Parse(Chord_Format(got), &back)) << c.what;
    EXPECT_EQ(back, got) << c.what << ": the written form reads back";
  }
}

TEST(Keymap, LinesOfTheKeymapSection) {
  struct Case {
    const char* what;
    const char* action;
    const char* value;
    const char* problem;
    const char* after;  // the Redo entry afterwards, written
  } cases[] = {
      {"two chords", "Redo", "Ctrl+Shift+Z | Ctrl+Y", "", "Ctrl+Shift+Z | Ctrl+Y"},
      {"the other order", "Redo", "Ctrl+Y|Ctrl+Shift+Z", "", "Ctrl+Y | Ctrl+Shift+Z"},
      {"slot 0 left empty is written as one chord", "Redo", "| Ctrl+Y", "", "Ctrl+Y"},
      {"an empty value unbinds", "Redo", "", "", ""},
      {"three chords are too many", "Redo", "F1 | F2 | F3", "too many chords", "Ctrl+Shift+Z | Ctrl+Y"},
      {"an unreadable third part is named", "Redo", "F1 | F2 | Nope", "can't read 'Nope'", "Ctrl+Shift+Z | Ctrl+Y"},
      {"action names keep their case", "redo", "F1", "unknown action", "Ctrl+Shift+Z | Ctrl+Y"},
      {"chords in lower case read", "Redo", "ctrl+y", "", "Ctrl+Y"},
  };
  for (const Case& c : cases) {
    // Each row starts from the defaults, so a refused line must leave Redo's default pair. The
    // entry changes as a whole or not at all: "F1 | F2 | F3" may not leave F1 and F2 behind.
    Keymap km = Keymap_Default();
    EXPECT_EQ(Keymap_ReadLine(km, c.action, c.value), c.problem) << c.what;
    EXPECT_EQ(Keymap_FormatChords(km[size_t(Action::Redo)]), c.after) << c.what;
  }
  // The written form doesn't tell which slot a chord sits in, so this part looks at the slots
  // themselves.
  Keymap km = Keymap_Default();
  EXPECT_EQ(Keymap_ReadLine(km, "Redo", "| Ctrl+Y"), "");
  EXPECT_TRUE(km[size_t(Action::Redo)].slot[0].empty());
  EXPECT_EQ(Chord_Format(Keymap_Chord(km, Action::Redo)), "Ctrl+Y") << "the second slot stands in";
  // Redo still holds Ctrl+Y from the line read above, so this makes a real duplicate, and it is
  // accepted without a problem.
  EXPECT_EQ(Keymap_ReadLine(km, "Undo", "Ctrl+Y"), "") << "two actions may share a chord";
  EXPECT_EQ(Keymap_FormatChords(km[size_t(Action::Undo)]), "Ctrl+Y");
}

TEST(Keymap, SettingsFileKeymapSection) {
  Settings s;
  // The text mixes "\n" with "\r\n" and has blanks around names and values. A line is split at its
  // first =, so "Zoom_In = Ctrl+Shift+=" has the value "Ctrl+Shift+=".
  std::vector<std::string> problems = Settings_Parse(s,
                                                     "; comment\n"
                                                     "[keymap]\r\n"
                                                     "  Zoom_In = Ctrl+Shift+=  \n"
                                                     "Undo=Alt+U\n"
                                                     "Tool_Move = Banana\n"
                                                     "Quit =\n"
                                                     "no equals sign here\n");
  // Asserted, because the lines below index the list. Zoom_In, Undo and Quit are read without a
  // word, and the comment line is not counted.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], "[keymap] Tool_Move = Banana: can't read 'Banana'");
  EXPECT_EQ(problems[1], "[keymap] no equals sign here: expected NAME = VALUE")
      << "said in its place, after the others";
  EXPECT_EQ(Keymap_FormatChords(s.keymap[size_t(Action::Zoom_In)]), "Ctrl+Shift+=") << "a value may hold =";
  EXPECT_EQ(Keymap_FormatChords(s.keymap[size_t(Action::Undo)]), "Alt+U");
  EXPECT_EQ(Keymap_FormatChords(s.keymap[size_t(Action::Tool_Move)]), "W") << "a bad line keeps the binding";
  EXPECT_EQ(Keymap_FormatChords(s.keymap[size_t(Action::Quit)]), "") << "an empty value unbinds";

  Settings t;
  problems = Settings_Parse(t, "[appearance]\nfont_size = 16\n[keymap]\nPlay = F8\n");
  EXPECT_TRUE(problems.empty()) << "the other sections are read too";
  EXPECT_EQ(t.font_size, 16);
  EXPECT_EQ(Keymap_FormatChords(t.keymap[size_t(Action::Play)]), "F8");
}

}  // namespace
