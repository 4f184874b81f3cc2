// The keyboard in a code tab as a real one reaches it: Tab and Shift+Tab stay
// with the code editor; every default chord of the window's keymap and of
// the code editor's, sent as SDL sends it (the key, then the character it
// types), runs its command and types nothing; Settings > Keyboard records a
// chord whose keys all arrived within one frame with its modifier.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "code_editor/editor.h"
#include "editor/code_tabs/view/code_tab_view.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/viewport_view.h"
#include "editor/code_tabs/update/code_tabs.h"
#include "main_view_fixture.h"
#include "support/files.h"
#include "support/us_keys.h"
#include "orvel/widget/widget_store.h"

namespace {

using namespace main_view_test;
using orvel::Key;

// The key code a US layout gives a scancode.
SDL_Keycode keycodeOf(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return SDLK_a + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return SDLK_1 + (sc - SDL_SCANCODE_1);
  switch (sc) {
    case SDL_SCANCODE_0: return SDLK_0;
    case SDL_SCANCODE_RETURN: return SDLK_RETURN;
    case SDL_SCANCODE_ESCAPE: return SDLK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return SDLK_BACKSPACE;
    case SDL_SCANCODE_TAB: return SDLK_TAB;
    case SDL_SCANCODE_SPACE: return SDLK_SPACE;
    case SDL_SCANCODE_MINUS: return SDLK_MINUS;
    case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
    case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
    case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
    case SDL_SCANCODE_COMMA: return SDLK_COMMA;
    case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
    case SDL_SCANCODE_SLASH: return SDLK_SLASH;
    case SDL_SCANCODE_DELETE: return SDLK_DELETE;
    default: return SDL_SCANCODE_TO_KEYCODE(sc);
  }
}

struct Sent {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  uint16_t mods = 0;
  std::string text;
};

Sent asSent(const Chord& c) {
  Sent s;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    Key k;
    if (orvel::sdl_scancode_to_key(uint32_t(sc), &k) && k == c.key) {
      s.scancode = SDL_Scancode(sc);
      break;
    }
  }
  s.keycode = keycodeOf(s.scancode);
  if (orvel::has_mod(c.mods, orvel::Modifier::Shift)) s.mods |= KMOD_LSHIFT;
  if (orvel::has_mod(c.mods, orvel::Modifier::Ctrl)) s.mods |= KMOD_LCTRL;
  if (orvel::has_mod(c.mods, orvel::Modifier::Alt)) s.mods |= KMOD_LALT;
  if (orvel::has_mod(c.mods, orvel::Modifier::Super)) s.mods |= KMOD_LGUI;
  s.text = test_support::us_key_text(s.keycode, s.mods & KMOD_SHIFT);
  return s;
}

void deliver(const State& st, code_editor::Editor& e, const Sent& k, bool withText) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.scancode = k.scancode;
  ev.key.keysym.sym = k.keycode;
  ev.key.keysym.mod = k.mods;
  CodeTab_KeyEvent(st, e, ev);
  if (withText && !k.text.empty()) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    k.text.copy(t.text.text, sizeof t.text.text - 1);
    CodeTab_KeyEvent(st, e, t);
  }
  ev.type = SDL_KEYUP;
  CodeTab_KeyEvent(st, e, ev);
}

code_editor::Editor editorWith(std::string_view text) {
  code_editor::Editor e;
  code_editor::editor_init(e);
  code_editor::buffer_set_text(e.buffer, text);
  e.buffer.cursors.front().caret = e.buffer.cursors.front().anchor = {1, 4};
  return e;
}

std::string typedState(const code_editor::Editor& e) {
  return code_editor::buffer_to_string(e.buffer) + "|" + e.palette.palette_query + "|" + e.find.find_query;
}

// The window's default chords, each through the code tab's own path: what
// the window keeps (save, play) and what the code editor binds types
// nothing beyond what the command does; a chord with Ctrl never types.
// Only keys the code editor leaves to typing (a plain tool letter while
// the editor has the keyboard) type their character.
TEST(CodeTabKeys, EveryDefaultChordOfTheWindowTypesNothingWhenItRunsACommand) {
  State st = core_test::makeState(1);
  const Keymap& km = Keymap_Default();
  code_editor::Keymap codeKeys = code_editor::keymap_default(code_editor::Platform::Other);
  const std::string text = "alpha beta\n  gamma alpha\nomega";
  int kept = 0, bound = 0, typed = 0;
  for (size_t a = 0; a < kActionCount; ++a)
    for (const Chord& c : km[a].slot) {
      if (c.empty()) continue;
      Sent k = asSent(c);
      ASSERT_NE(k.scancode, SDL_SCANCODE_UNKNOWN) << Chord_Format(c);
      code_editor::Editor withText = editorWith(text), without = editorWith(text);
      deliver(st, withText, k, true);
      deliver(st, without, k, false);
      code_editor::Chord cc = code_editor::sdl_key_to_chord(k.keycode, k.mods);
      bool window = Action_InCodeEditorSet(Action(a));
      bool codeBound = false;
      code_editor::keymap_resolve(codeKeys, cc, &codeBound);
      bool command = (cc.mods & (code_editor::Mod_Ctrl | code_editor::Mod_Cmd)) != 0;
      SCOPED_TRACE(Chord_Format(c) + " (" + std::string(Action_Label(Action(a))) + ")");
      if (window || codeBound || command || k.text.empty()) {
        EXPECT_EQ(typedState(withText), typedState(without)) << "the chord types nothing";
        kept += window, bound += codeBound && !window;
      } else {
        EXPECT_NE(typedState(withText).find(k.text), std::string::npos) << "a key left to typing types";
        ++typed;
      }
    }
  EXPECT_GT(kept, 3);
  EXPECT_GT(bound, 3);
  EXPECT_GT(typed, 0);
}

// The code editor's own default chords through the same path.
TEST(CodeTabKeys, EveryDefaultChordOfTheCodeEditorTypesNothing) {
  State st = core_test::makeState(1);
  code_editor::Keymap codeKeys = code_editor::keymap_default(code_editor::Platform::Other);
  const std::string text = "alpha beta\n  gamma alpha\nomega";
  for (const auto& [chord, action] : codeKeys.map) {
    Sent k;
    k.keycode = SDLK_UNKNOWN;
    for (int sc = 0; sc < SDL_NUM_SCANCODES && k.keycode == SDLK_UNKNOWN; ++sc) {
      code_editor::Chord probe = code_editor::sdl_key_to_chord(keycodeOf(SDL_Scancode(sc)), 0);
      if (probe.key == chord.key) k.scancode = SDL_Scancode(sc), k.keycode = keycodeOf(SDL_Scancode(sc));
    }
    ASSERT_NE(k.keycode, SDLK_UNKNOWN) << code_editor::chord_text(chord);
    if (chord.mods & code_editor::Mod_Shift) k.mods |= KMOD_LSHIFT;
    if (chord.mods & code_editor::Mod_Ctrl) k.mods |= KMOD_LCTRL;
    if (chord.mods & code_editor::Mod_Alt) k.mods |= KMOD_LALT;
    if (chord.mods & code_editor::Mod_Cmd) k.mods |= KMOD_LGUI;
    k.text = test_support::us_key_text(k.keycode, chord.mods & code_editor::Mod_Shift);
    SCOPED_TRACE(code_editor::chord_text(chord) + " " + std::string(code_editor::action_name(action)));
    code_editor::Editor withText = editorWith(text), without = editorWith(text);
    deliver(st, withText, k, true);
    deliver(st, without, k, false);
    EXPECT_EQ(typedState(withText), typedState(without));
  }
}

struct CodeTabWindow : Window {
  test_support::Temp_Dir dir{"code_tab_keys"};
  CodeTabWindow() {
    s.project.folder = dir.str();
    core_test::writeFile(dir.path / "scripts/a.odin", "package game\n");
    EXPECT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
    frame();
    frame();
  }
  ~CodeTabWindow() { CodeTabs_CloseAll(s); }
  orvel::Widget_ID focused() const { return win.store.focused_id; }
};

// Tab and Shift+Tab while the code editor has the keyboard leave it there
// (the editor indents with them); the toolbar never takes the focus.
TEST(CodeTabKeys, TabAndShiftTabStayWithTheCodeEditor) {
  CodeTabWindow w;
  const orvel::Widget_ID editor = orvel::widget_id_from_text(kCodeEditorKey);
  ASSERT_EQ(w.focused(), editor);
  w.key(Key::Tab);
  EXPECT_EQ(w.focused(), editor) << "Tab";
  w.frame();
  EXPECT_EQ(w.focused(), editor) << "the frame after";
  w.input.modifiers = orvel::mod_bit(orvel::Modifier::Shift);
  w.input.pressed_mods[size_t(Key::Tab)] = w.input.modifiers;
  w.key(Key::Tab);
  EXPECT_EQ(w.focused(), editor) << "Shift+Tab";
  w.input.modifiers = 0;
  // A click elsewhere takes the keyboard away; Tab then walks the widgets.
  w.win.store.focused_id = 0;
  w.frame();
  w.key(Key::Tab);
  EXPECT_NE(w.focused(), editor);
  EXPECT_NE(w.focused(), 0u) << "Tab moves the focus as before outside the editor";
}

// Ctrl+N typed fast: Ctrl is down and up again, with N, before the frame
// reads the keys. The recorder keeps the modifier N went down with.
TEST(CodeTabKeys, SettingsKeyboardRecordsAFastChordWithItsModifier) {
  Window w;
  test_support::discard_thread_jobs(update(w.s, Msg_Make(Open_Keyboard_Settings{})));
  test_support::discard_thread_jobs(update(w.s, Msg_Make(Settings_Capture_Started{Action::Save_Project, 1})));
  w.frame();
  ASSERT_TRUE(w.s.settingsDialog.capturing);
  const orvel::Modifiers ctrl = orvel::mod_bit(orvel::Modifier::Ctrl);
  w.sent.clear();
  w.input.keys_pressed.add(Key::N);
  w.input.pressed_mods[size_t(Key::N)] = ctrl;
  w.input.modifiers = 0;  // Ctrl released again within the frame
  w.frame();
  const Settings_Key_Captured* got = nullptr;
  for (const Msg& m : w.sent)
    if (const auto* k = Msg_Get<Settings_Key_Captured>(m)) got = k;
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->key, Key::N);
  EXPECT_EQ(got->mods, ctrl) << "recorded as Ctrl+N, not N";
  EXPECT_EQ(Keymap_FormatChords(w.s.settingsDialog.draft.keymap[size_t(Action::Save_Project)]), "Ctrl+S | Ctrl+N");
}

}  // namespace
