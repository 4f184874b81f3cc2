// Every chord of the editor's default keymap and of the code editor's, sent
// through the X server as a keyboard sends it (XTest: the server's focus,
// its keyboard map and SDL's key-to-text translation on the way): each runs
// the action it is bound to and types nothing. The table is a script the
// test writes from the two keymaps and plays in the editor with real input,
// in a dry run, so no action changes the editor for the chords after it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "code_editor/editor.h"
#include "code_editor/keymap.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/script_driver/script_input.h"
#include "editor/settings/keymap.h"
#include "engine/records/enum_names.h"
#include "orvel/core/input.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"
#include "support/vulkan.h"

namespace {

using namespace ambervane_editor;

// The driver's text of a chord: modifiers, then the key's scancode name.
std::string chordText(SDL_Scancode sc, bool shift, bool ctrl, bool alt, bool super) {
  std::string out;
  if (ctrl) out += "ctrl+";
  if (shift) out += "shift+";
  if (alt) out += "alt+";
  if (super) out += "super+";
  return out + std::string(Script_ScancodeName(sc));
}

// The window's chord as the driver writes it; empty when no scancode gives
// its key.
std::string windowChordText(const Chord& c) {
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
    orvel::Key k;
    if (orvel::sdl_scancode_to_key(uint32_t(sc), &k) && k == c.key && !Script_ScancodeName(SDL_Scancode(sc)).empty())
      return chordText(SDL_Scancode(sc), orvel::has_mod(c.mods, orvel::Modifier::Shift),
                       orvel::has_mod(c.mods, orvel::Modifier::Ctrl), orvel::has_mod(c.mods, orvel::Modifier::Alt),
                       orvel::has_mod(c.mods, orvel::Modifier::Super));
  }
  return {};
}

// The code editor's chord as the driver writes it (its key through the
// display's keyboard map, as SDL gives it); empty when no scancode gives it.
std::string codeChordText(const code_editor::Chord& c) {
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
    code_editor::Chord probe = code_editor::sdl_key_to_chord(SDL_GetKeyFromScancode(SDL_Scancode(sc)), 0);
    if (probe.key == c.key && !Script_ScancodeName(SDL_Scancode(sc)).empty())
      return chordText(SDL_Scancode(sc), c.mods & code_editor::Mod_Shift, c.mods & code_editor::Mod_Ctrl,
                       c.mods & code_editor::Mod_Alt, c.mods & code_editor::Mod_Cmd);
  }
  return {};
}

// One chord of the table and the lines that check it.
void row(std::ostringstream& script, const std::string& chord, const std::string& checks) {
  script << "key " << chord << "\n" << checks;
}

std::string windowTable(std::set<std::string>* keptInCode, int* rows) {
  std::ostringstream script;
  const Keymap& km = Keymap_Default();
  // Over the viewport, nothing typing: every Action's chords are registered.
  KeyFocus viewport;
  viewport.overViewport = true;
  std::set<std::string> done;
  for (size_t a = 0; a < kActionCount; ++a)
    for (const Chord& c : km[a].slot) {
      if (c.empty()) continue;
      std::string text = windowChordText(c);
      EXPECT_FALSE(text.empty()) << Chord_Format(c) << " has no key the driver can press";
      if (text.empty() || !done.insert(text).second) continue;
      if (Action_InCodeEditorSet(Action(a)))
        keptInCode->insert(text + " " + std::string(ambervane::Enum_Name(Action(a))));
      // The lower Action wins a chord two share.
      size_t winner = a;
      for (size_t b = 0; b < a; ++b)
        for (const Chord& d : km[b].slot)
          if (d == c && Keymap_Registers(Action(b), d, viewport) && winner == a) winner = b;
      if (!Keymap_Registers(Action(winner), c, viewport)) continue;
      row(script, text, "wait_until actions_run " + std::string(ambervane::Enum_Name(Action(winner))) + " timeout=3\n");
      ++*rows;
    }
  return script.str();
}

std::string codeTable(const std::set<std::string>& keptInCode, int* rows) {
  std::ostringstream script;
  // The window's own chords the code editor leaves to it run the window's
  // Action there.
  std::set<std::string> kept;
  for (const std::string& k : keptInCode) {
    const size_t sp = k.find(' ');
    kept.insert(k.substr(0, sp));
    row(script, k.substr(0, sp),
        "wait_until actions_run " + k.substr(sp + 1) + " timeout=3\nexpect code_texts_typed 0\n");
    ++*rows;
  }
  code_editor::Keymap codeKeys = code_editor::keymap_default(code_editor::Platform::Other);
  for (const auto& [chord, action] : codeKeys.map) {
    std::string text = codeChordText(chord);
    EXPECT_FALSE(text.empty()) << code_editor::chord_text(chord) << " has no key the driver can press";
    if (text.empty() || kept.contains(text)) continue;
    row(script, text,
        "wait_until code_key_action " + std::string(code_editor::action_name(action)) +
            " timeout=3\nexpect code_texts_typed 0\nexpect actions_run none\n");
    ++*rows;
  }
  return script.str();
}

TEST(RealKeymap, EveryDefaultChordRunsItsActionAndTypesNothing) {
  AMBERVANE_NEED_DISPLAY();
  AMBERVANE_NEED_VULKAN();
  // The display's keyboard map names the code editor's keys, as in the editor.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  test_support::Temp_Dir tmp("real_keymap");
  const std::string dir = tmp.str();
  std::set<std::string> keptInCode;
  int windowRows = 0, codeRows = 0;
  const std::string windowRowsText = windowTable(&keptInCode, &windowRows);
  const std::string codeRowsText = codeTable(keptInCode, &codeRows);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_GT(windowRows, 40);
  EXPECT_GT(codeRows, 60);
  std::printf("%d chords of the window's keymap, %d in the code editor\n", windowRows, codeRows);

  std::ostringstream script;
  script << "# input: real\n"
            "keys_dry_run on\n"
            // The viewport has the pointer and the keyboard is nobody's.
            "click_widget viewport-canvas\n"
            "wait 3\n"
         << windowRowsText
         << "write_project_file scripts/keys.odin package game\\n\\nalpha beta\\n  gamma\\n\n"
            "send Code_Open_Requested scripts/keys.odin\n"
            "wait_until code_tab keys.odin timeout=20\n"
            "wait_until code_focused true timeout=20\n"
            "keys_dry_run on\n"
         << codeRowsText << "expect code_text package game\\n\\nalpha beta\\n  gamma\\n\n";
  const std::string path = dir + "/keymap.script";
  std::ofstream(path) << script.str();
  ASSERT_EQ(test_support::run_program({test_support::built_program("ambervane-demo"), dir + "/p"}), 0);
  std::string out;
  int rc =
      test_support::run_program({test_support::built_program("ambervane-editor"), "--script", path, dir + "/p"}, &out);
  // Each failure with the chord whose row it is in.
  std::vector<std::string> written;
  std::istringstream scriptLines(script.str());
  for (std::string l; std::getline(scriptLines, l);) written.push_back(l);
  std::string failed;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    const size_t at = l.find(" FAIL ");
    if (at == std::string::npos) continue;
    const size_t colon = l.rfind(':', at);
    size_t n = colon == std::string::npos ? 0 : std::strtoul(l.c_str() + colon + 1, nullptr, 10);
    std::string chord;
    for (size_t i = std::min(n, written.size()); i > 0 && chord.empty(); --i)
      if (written[i - 1].starts_with("key ")) chord = written[i - 1];
    failed += "after " + chord + ": " + l.substr(at + 6) + "\n";
  }
  EXPECT_EQ(failed, "");
  EXPECT_NE(out.find("[script] " + path + ": PASSED (0 failed)"), std::string::npos) << out.substr(0, 4000);
  EXPECT_EQ(rc, 0);
}

}  // namespace
