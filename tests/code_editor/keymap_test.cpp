// Chord text, the default keymap and resolving chords to actions.
#include <gtest/gtest.h>

#include "code_editor/keymap.h"

namespace code_editor {
namespace {

// Parses chord text into a key with a modifier mask, writes it back, and looks chords up in the
// default keymaps. A chord has two written forms: chord_format gives the lower-case one, which
// chord_parse must read back to an equal chord, and chord_text gives the capitalised one for
// display. The keymaps map chords to actions, so an action may have several chords or none.
TEST(Keymap, ChordTextsParse) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    std::string file;
  };
  // A dash is both a separator and a key: in "ctrl-" nothing follows it, so it is the key, and the
  // chord is written back as "ctrl+-". A plus is never a key here, which is why "ctrl++" fails.
  const Case cases[] = {
      {"display form", " Ctrl+Shift+K ", true, "ctrl+shift+k"},
      {"dashes", "ctrl-shift-k", true, "ctrl+shift+k"},
      {"modifier order does not matter", "shift+ctrl+k", true, "ctrl+shift+k"},
      {"minus after plus", "ctrl+-", true, "ctrl+-"},
      {"minus after dash", "ctrl-", true, "ctrl+-"},
      {"equals", "ctrl+=", true, "ctrl+="},
      {"a lone minus", "-", true, "-"},
      {"super is cmd", "super+k", true, "cmd+k"},
      {"option is alt", "option+k", true, "alt+k"},
      {"return is enter", "return", true, "enter"},
      {"backquote", "backquote", true, "`"},
      {"a lone plus fails", "+", false, ""},
      {"ctrl++ fails", "ctrl++", false, ""},
      {"sequences fail", "ctrl+k ctrl+c", false, ""},
      {"unknown modifier", "hyper+k", false, ""},
      {"a modifier alone", "ctrl", false, ""},
      {"f2 does not exist", "f2", false, ""},
      {"empty", "", false, ""},
  };
  for (const Case& c : cases) {
    Chord ch;
    bool ok = chord_parse(c.text, &ch);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (ok) { EXPECT_EQ(chord_format(ch), c.file) << c.what; }
  }
  Chord k;
  ASSERT_TRUE(chord_parse("ctrl+shift+k", &k));
  EXPECT_EQ(chord_text(k), "Ctrl+Shift+K");
  // Round trip for keys 1 to Count - 1, with the modifier mask cycling through 0 to 15: key 21
  // gets mask 5, key 32 gets none.
  for (int key = 1; key < int(Key::Count); ++key) {
    Chord c{Key(key), uint8_t(key % 16)};
    Chord back;
    ASSERT_TRUE(chord_parse(chord_format(c), &back)) << chord_format(c);
    EXPECT_EQ(back, c) << chord_format(c);
  }
}

TEST(Keymap, DefaultsAndLabels) {
  Keymap other = keymap_default(Platform::Other), mac = keymap_default(Platform::MacOS);
  // Exact sizes, so adding or dropping a default chord, an action or a key means changing these
  // numbers too.
  EXPECT_EQ(other.map.size(), 81u);
  EXPECT_EQ(mac.map.size(), 80u);
  EXPECT_EQ(int(Action::Count), 80);
  EXPECT_EQ(int(Key::Count), 67);
  // The display text of an action's first chord, or an empty string when it has none. Order
  // matters: Redo also answers to Ctrl+Shift+Z, but Ctrl+Y comes first.
  auto first = [&](Action a) {
    auto c = keymap_chords_for(other, a);
    return c.empty() ? std::string() : chord_text(c[0]);
  };
  EXPECT_EQ(first(Action::CommandPalette), "F1");
  EXPECT_EQ(first(Action::Redo), "Ctrl+Y");
  EXPECT_EQ(first(Action::FindNext), "F3");
  EXPECT_EQ(first(Action::SelectWord), "");
  auto zoom = keymap_chords_for(other, Action::ZoomIn);
  ASSERT_EQ(zoom.size(), 2u);
  EXPECT_EQ(chord_format(zoom[0]), "ctrl+=");
  EXPECT_EQ(keymap_action_title(Action::SaveAs), "SaveAs");
  EXPECT_EQ(keymap_action_title(Action::OpenKeymapEditor), "Preferences: Open Keymap Editor");
  Chord z;
  chord_parse("ctrl+shift+z", &z);
  EXPECT_EQ(keymap_resolve(other, z), Action::Redo);
  chord_parse("ctrl+z", &z);
  // Changes the keymap the checks above read, so it comes last.
  keymap_bind(other, z, Action::Copy);
  EXPECT_EQ(keymap_resolve(other, z), Action::Copy) << "binding replaces the chord's action";
}

}  // namespace
}  // namespace code_editor
