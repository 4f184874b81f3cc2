// The replay harness: real files are loaded, a script of chords and typed
// text goes through the keymap to the actions, the result is written, and
// undoing the whole script gives back the text as it was loaded. Line
// endings round-trip as the editor keeps them: CRLF files come back as
// dos2unix writes them, a byte-order mark and lone CRs stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "code_editor/editor.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace code_editor {
namespace {

struct Step {
  bool chord;
  std::string text;  // a chord in the keymap's syntax, or text to type
};

std::vector<Step> script() {
  return {{true, "ctrl+end"},
          {false, "x := 1"},
          {true, "enter"},
          {false, "main :: proc() {"},
          {true, "enter"},
          {false, "run(\"a\")"},
          {true, "ctrl+home"},
          {true, "ctrl+shift+right"},
          {true, "ctrl+c"},
          {true, "ctrl+end"},
          {true, "ctrl+v"},
          {true, "ctrl+alt+up"},
          {false, "y"},
          {true, "escape"},
          {true, "alt+up"},
          {true, "alt+shift+down"},
          {true, "ctrl+/"},
          {true, "ctrl+shift+k"},
          {true, "tab"},
          {true, "shift+tab"},
          {true, "ctrl+backspace"},
          {true, "ctrl+a"},
          {true, "ctrl+x"},
          {true, "ctrl+v"},
          {true, "ctrl+z"},
          {true, "ctrl+y"},
          {true, "home"},
          {true, "ctrl+delete"},
          {true, "ctrl+enter"},
          {false, "// end"}};
}

void play(Editor& e, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (!s.chord) {
      for (char ch : s.text) editor_type(e, std::string(1, ch));
      continue;
    }
    Chord c;
    ASSERT_TRUE(chord_parse(s.text, &c)) << s.text;
    editor_run_action(e, keymap_resolve(e.keymap, c));
  }
}

std::filesystem::path tempDir() {
  auto d = std::filesystem::temp_directory_path() / ("code_replay_" + std::to_string(getpid()));
  std::filesystem::create_directories(d);
  return d;
}

TEST(Replay, ScriptsOnRealFilesUndoToTheLoadedText) {
  std::filesystem::path dir = tempDir();
  std::string clip;
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"a C header", test_support::read_file("/usr/include/stdio.h")},
      {"the buffer's own source", test_support::read_file(test_support::source_path("editor/code_editor/buffer.cpp"))},
      {"CRLF endings", "package game\r\n\r\nmain :: proc() {\r\n\tx := 1\r\n}\r\n"},
      {"a byte-order mark", "\xEF\xBB\xBFpackage game\n// \xC3\xA9t\xC3\xA9\n"},
      {"lone CRs stay", "a\rb\nc\r\n"},
      {"no final line feed", "x"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    if (c.bytes.empty() && std::string(c.what) != "empty") continue;  // a file this machine lacks
    std::string in = (dir / "in.odin").string(), out = (dir / "out.odin").string();
    ASSERT_TRUE(test_support::write_file(in, c.bytes));
    Editor e;
    editor_init(e);
    e.clipboard.get = [](void* u) { return *static_cast<std::string*>(u); };
    e.clipboard.set = [](void* u, std::string_view t) { *static_cast<std::string*>(u) = std::string(t); };
    e.clipboard.user = &clip;
    ASSERT_TRUE(editor_load_file(e, in)) << c.what;
    std::string loaded = buffer_to_string(e.buffer);
    play(e, script());
    ASSERT_EQ(buffer_save_file(e.buffer, out), 0) << c.what;
    EXPECT_EQ(test_support::read_file(out), buffer_to_string(e.buffer)) << c.what;
    EXPECT_EQ(test_support::read_file(out).find("\r\n"), std::string::npos) << c.what << ": written with LF only";
    while (!e.buffer.undo.empty()) buffer_undo(e.buffer);
    EXPECT_EQ(buffer_to_string(e.buffer), loaded) << c.what << ": undoing the whole script";
    // Saving the undone text gives the file as dos2unix makes it.
    ASSERT_EQ(buffer_save_file(e.buffer, out), 0);
    if (test_support::have_oracle(test_support::on_path("dos2unix"), "dos2unix")) {
      std::string converted = (dir / "dos2unix.odin").string();
      test_support::write_file(converted, c.bytes);
      std::string ignored;
      test_support::run_tool({"dos2unix", "-q", "--keep-bom", converted}, ignored);
      std::string want = test_support::read_file(converted);
      // dos2unix keeps a final line feed as a line end; the buffer keeps it
      // as an empty last line: the same bytes.
      EXPECT_EQ(test_support::read_file(out), want) << c.what << " against dos2unix";
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Replay, Dos2unixIsThere) { AMBERVANE_NEED_ORACLE(test_support::on_path("dos2unix"), "dos2unix"); }

}  // namespace
}  // namespace code_editor
