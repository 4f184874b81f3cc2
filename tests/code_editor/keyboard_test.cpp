// The keyboard as SDL delivers it (a key event, then the text event it
// types): chords run their command and type nothing; the caret and the
// delete keys step over whole grapheme clusters; undo back to the saved text
// makes the buffer unmodified; a file's CR LF line ending is told and saving
// writes LF.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "code_editor/editor.h"
#include "support/files.h"
#include "support/us_keys.h"

namespace code_editor {
namespace {

// The SDL key code of a key of the code editor's keymap (US layout).
SDL_Keycode keycodeOf(Key k) {
  if (k >= Key::A && k <= Key::Z) return SDLK_a + (int(k) - int(Key::A));
  if (k >= Key::Num0 && k <= Key::Num9) return SDLK_0 + (int(k) - int(Key::Num0));
  switch (k) {
    case Key::Left: return SDLK_LEFT;
    case Key::Right: return SDLK_RIGHT;
    case Key::Up: return SDLK_UP;
    case Key::Down: return SDLK_DOWN;
    case Key::Home: return SDLK_HOME;
    case Key::End: return SDLK_END;
    case Key::PageUp: return SDLK_PAGEUP;
    case Key::PageDown: return SDLK_PAGEDOWN;
    case Key::Backspace: return SDLK_BACKSPACE;
    case Key::Delete: return SDLK_DELETE;
    case Key::Enter: return SDLK_RETURN;
    case Key::Tab: return SDLK_TAB;
    case Key::Escape: return SDLK_ESCAPE;
    case Key::Space: return SDLK_SPACE;
    case Key::Slash: return SDLK_SLASH;
    case Key::Backslash: return SDLK_BACKSLASH;
    case Key::Minus: return SDLK_MINUS;
    case Key::Equals: return SDLK_EQUALS;
    case Key::LeftBracket: return SDLK_LEFTBRACKET;
    case Key::RightBracket: return SDLK_RIGHTBRACKET;
    case Key::Semicolon: return SDLK_SEMICOLON;
    case Key::Quote: return SDLK_QUOTE;
    case Key::Comma: return SDLK_COMMA;
    case Key::Period: return SDLK_PERIOD;
    case Key::Grave: return SDLK_BACKQUOTE;
    case Key::F1: return SDLK_F1;
    case Key::F3: return SDLK_F3;
    case Key::F4: return SDLK_F4;
    case Key::F8: return SDLK_F8;
    case Key::F12: return SDLK_F12;
    default: return SDLK_UNKNOWN;
  }
}

uint16_t sdlMods(uint8_t m) {
  uint16_t out = 0;
  if (m & Mod_Shift) out |= KMOD_LSHIFT;
  if (m & Mod_Ctrl) out |= KMOD_LCTRL;
  if (m & Mod_Alt) out |= KMOD_LALT;
  if (m & Mod_Cmd) out |= KMOD_LGUI;
  return out;
}

SDL_Event keyEvent(uint32_t type, SDL_Keycode k, uint16_t mods) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.keysym.sym = k;
  ev.key.keysym.mod = mods;
  ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return ev;
}

SDL_Event textEvent(std::string_view text) {
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  text.copy(ev.text.text, sizeof ev.text.text - 1);
  return ev;
}

// A chord as a keyboard sends it: the key down, the text (when the key types
// any), the key up.
void pressChord(Editor& e, Chord c, bool withText) {
  SDL_Keycode k = keycodeOf(c.key);
  uint16_t mods = sdlMods(c.mods);
  editor_handle_event(e, keyEvent(SDL_KEYDOWN, k, mods));
  std::string text = test_support::us_key_text(k, c.mods & Mod_Shift);
  if (withText && !text.empty()) editor_handle_event(e, textEvent(text));
  editor_handle_event(e, keyEvent(SDL_KEYUP, k, mods));
}

void typeText(Editor& e, std::string_view text) { editor_handle_event(e, textEvent(text)); }

Editor editorWith(std::string_view text, Pos caret) {
  Editor e;
  editor_init(e);
  buffer_set_text(e.buffer, text);
  e.buffer.cursors.front().caret = e.buffer.cursors.front().anchor = caret;
  return e;
}

// Chords as the keyboard sends them run their command and type nothing:
// the ones that typed their character before, one by one, leave the text as
// it was. (Every default chord goes through the code tab's own path in the
// window's tests.)
TEST(Keyboard, ChordsRunTheirCommandAndTypeNothing) {
  struct Case {
    const char* what;
    const char* chord;
  } cases[] = {{"quick fix", "ctrl+."},
               {"zoom in", "ctrl+="},
               {"zoom in, shifted", "ctrl+shift+="},
               {"zoom out", "ctrl+-"},
               {"zoom reset", "ctrl+0"},
               {"an unbound Ctrl chord", "ctrl+;"},
               {"an unbound Ctrl+Shift chord", "ctrl+shift+."}};
  for (const Case& c : cases) {
    Chord ch;
    ASSERT_TRUE(chord_parse(c.chord, &ch)) << c.what;
    Editor e = editorWith("x = 1", {0, 5});
    pressChord(e, ch, true);
    EXPECT_EQ(buffer_to_string(e.buffer), "x = 1") << c.what;
  }
  // Plain keys and Shift still type, and the text after a chord is typed
  // again once the next key comes.
  Editor e = editorWith("", {0, 0});
  Chord period{Key::Period, 0}, ctrlPeriod{Key::Period, Mod_Ctrl}, shifted{Key::Equals, Mod_Shift};
  pressChord(e, period, true);
  pressChord(e, ctrlPeriod, true);
  pressChord(e, shifted, true);
  typeText(e, "é");
  EXPECT_EQ(buffer_to_string(e.buffer), ".+é");
  // A chord the host took (the window's Save) drops its character too.
  editor_key_taken_elsewhere(e);
  typeText(e, "s");
  EXPECT_EQ(buffer_to_string(e.buffer), ".+é");
  // Alt alone with no binding may be a character of the layout (AltGr).
  editor_handle_event(e, keyEvent(SDL_KEYDOWN, SDLK_q, KMOD_RALT));
  typeText(e, "@");
  EXPECT_EQ(buffer_to_string(e.buffer), ".+é@");
}

// The caret and the delete keys take a cluster as one character: an emoji
// with its skin tone, a family joined by ZWJ, a letter with a combining
// accent, a flag; invalid bytes one by one.
TEST(Keyboard, CaretAndDeletesStepOverGraphemeClusters) {
  struct Case {
    const char* what;
    std::string cluster;
  } cases[] = {
      {"thumbs up with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
      {"a family joined by ZWJ",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6"},
      {"e with a combining acute", "e\xCC\x81"},
      {"a flag of two regional indicators", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
      {"Hangul in jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8"},
  };
  for (const Case& c : cases) {
    const std::string line = "a" + c.cluster + "b";
    const int64_t n = int64_t(c.cluster.size());
    EXPECT_EQ(grapheme_step_forward(line, 1), n) << c.what;
    EXPECT_EQ(grapheme_step_back(line, 1 + n), n) << c.what;
    Editor e = editorWith(line, {0, 1});
    EXPECT_TRUE(editor_run_action(e, Action::MoveRight)) << c.what;
    EXPECT_EQ(e.buffer.cursors.front().caret.col, 1 + n) << c.what << ": Right";
    editor_run_action(e, Action::MoveLeft);
    EXPECT_EQ(e.buffer.cursors.front().caret.col, 1) << c.what << ": Left";
    editor_run_action(e, Action::DeleteForward);
    EXPECT_EQ(buffer_to_string(e.buffer), "ab") << c.what << ": Delete";
    e = editorWith(line, {0, 1 + n});
    editor_run_action(e, Action::Backspace);
    EXPECT_EQ(buffer_to_string(e.buffer), "ab") << c.what << ": Backspace";
    EXPECT_EQ(e.buffer.cursors.front().caret.col, 1) << c.what;
    // The same behind a long run of text with no ASCII pair to start from.
    std::string longLine;
    for (int i = 0; i < 600; ++i) longLine += "\xC3\xA9";
    longLine += c.cluster;
    EXPECT_EQ(grapheme_step_back(longLine, int64_t(longLine.size())), n) << c.what << " after 1200 bytes";
  }
  EXPECT_EQ(grapheme_step_forward("\xFF\xFEx", 0), 1) << "an invalid byte";
  EXPECT_EQ(grapheme_step_back("\xFF\xFE", 2), 1) << "an invalid byte";
  EXPECT_EQ(grapheme_step_back("ab", 0), 0);
  EXPECT_EQ(grapheme_step_forward("ab", 2), 0);
}

// Undo back to the text as loaded or saved makes the buffer unmodified;
// redo away from it, or a new edit, modified again.
TEST(Keyboard, UndoBackToTheSavedTextIsUnmodified) {
  test_support::Temp_Dir d;
  const std::string path = d.str() + "/a.odin";
  ASSERT_TRUE(test_support::write_file(path, "x"));
  Editor e;
  editor_init(e);
  ASSERT_TRUE(editor_load_file(e, path));
  e.buffer.cursors.front().caret = e.buffer.cursors.front().anchor = {0, 1};
  struct Step {
    const char* what;
    std::function<void()> run;
    bool modified;
    const char* text;
  } steps[] = {
      {"typed", [&] { typeText(e, "y"); }, true, "xy"},
      {"undone to the loaded text", [&] { editor_run_action(e, Action::Undo); }, false, "x"},
      {"redone", [&] { editor_run_action(e, Action::Redo); }, true, "xy"},
      {"saved", [&] { ASSERT_EQ(editor_save(e), 0); }, false, "xy"},
      {"typed after the save",
       [&] {
         pressChord(e, Chord{Key::Enter, 0}, true);
       },
       true, "xy\n"},
      {"undone to the saved text", [&] { editor_run_action(e, Action::Undo); }, false, "xy"},
      {"undone past it", [&] { editor_run_action(e, Action::Undo); }, true, "x"},
      {"redone to it", [&] { editor_run_action(e, Action::Redo); }, false, "xy"},
      {"undone past it again", [&] { editor_run_action(e, Action::Undo); }, true, "x"},
      {"a new edit there: the saved text is out of reach", [&] { typeText(e, "z"); }, true, "xz"},
      {"undone", [&] { editor_run_action(e, Action::Undo); }, true, "x"},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(buffer_to_string(e.buffer), s.text) << s.what;
    EXPECT_EQ(e.buffer.modified, s.modified) << s.what;
  }
}

// The line ending the status line names: the file's first; saving writes
// LF, and the file has LF from then on.
TEST(Keyboard, TheFilesLineEndingIsToldAndSavingWritesLF) {
  test_support::Temp_Dir d;
  struct Case {
    const char* what;
    std::string bytes, ending;
  } cases[] = {{"CR LF", "a\r\nb\r\n", "CRLF"},
               {"LF", "a\nb\n", "LF"},
               {"mixed, CR LF first", "a\r\nb\nc\n", "CRLF"},
               {"mixed, LF first", "a\nb\r\nc\r\n", "LF"},
               {"one line", "a", "LF"},
               {"a CR alone is no line ending", "a\rb\n", "LF"}};
  for (const Case& c : cases) {
    const std::string path = d.str() + "/f.odin";
    ASSERT_TRUE(test_support::write_file(path, c.bytes));
    Buffer b = buffer_init();
    ASSERT_TRUE(buffer_load_file(b, path)) << c.what;
    EXPECT_EQ(buffer_line_ending(b), c.ending) << c.what;
    b.modified = true;
    ASSERT_EQ(buffer_save_file(b, path), 0) << c.what;
    EXPECT_EQ(test_support::read_file(path).find("\r\n"), std::string::npos) << c.what;
    EXPECT_EQ(buffer_line_ending(b), "LF") << c.what << ": after the save";
  }
}

}  // namespace
}  // namespace code_editor
