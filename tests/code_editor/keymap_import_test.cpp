// Importing key bindings from VS Code and Zed keymap files: contexts,
// removals, sequences, unknown commands and the one-line report; a missing
// file changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "code_editor/config_files.h"
#include "code_editor/keymap_import.h"

namespace code_editor {
namespace {

// Runs imports on keymap files written into a scratch directory, then checks the status text and
// what the chords resolve to. A Dir owns that directory: it clears leftovers when made and deletes
// everything when it goes out of scope, so it has to outlive the use of an editor from makeEditor,
// whose config directory lies inside it. The path depends on the process id alone, so a second Dir
// alive in the same process would wipe the first one's files.
struct Dir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("keymap_import_" + std::to_string(getpid()));
  Dir() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "config");
  }
  ~Dir() { std::filesystem::remove_all(path); }
  std::string write(const char* name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path / name) << text;
    return (path / name).string();
  }
};

// EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; after a
// failed parse the test goes on with whatever c holds.
Chord chord(const char* t) {
  Chord c;
  EXPECT_TRUE(chord_parse(t, &c)) << t;
  return c;
}

// Sets the platform and its default keymap explicitly, so the Ctrl chords below mean the same on a
// Mac, and keeps the saved keymap inside the scratch directory.
Editor makeEditor(const Dir& d) {
  Editor e;
  editor_init(e);
  e.keymap_platform = Platform::Other;
  e.keymap = keymap_default(Platform::Other);
  e.config_dir = (d.path / "config").string();
  return e;
}

TEST(KeymapImport, VSCodeEntriesByContextRemovalAndCommand) {
  Dir d;
  Editor e = makeEditor(d);
  e.import_paths[1] = d.write("keybindings.json", R"([
    // comments are allowed
    {"key": "ctrl+k", "command": "editor.action.deleteLines", "when": "editorTextFocus && !editorReadonly"},
    {"key": "ctrl+j", "command": "editor.action.commentLine", "when": "terminalFocus"},
    {"key": "ctrl+e", "command": "undo", "when": "textInputFocus"},
    {"key": "ctrl+c", "command": "-redo"},
    {"key": "ctrl+y", "command": "-redo"},
    {"key": "ctrl+k ctrl+c", "command": "editor.action.commentLine"},
    {"key": "ctrl+q", "command": "no.such.command"},
    {"key": "nonsense+", "command": "undo"},
    7,
  ])");
  editor_run_action(e, Action::ImportVSCodeKeymap);
  // The counts add up to seven of the nine entries. Removing redo from ctrl+c is not counted, as
  // that chord belongs to Copy; ctrl+y does hold Redo and is the one removal. The "..." stands for
  // an unsupported entry that is counted without a name.
  EXPECT_EQ(e.status,
            "Imported from VSCode: 2 bound, 1 removed, 2 unsupported (no.such.command, ...), 1 key sequence skipped, "
            "1 other-context binding skipped");
  EXPECT_EQ(keymap_resolve(e.keymap, chord("ctrl+k")), Action::DeleteLine);
  EXPECT_EQ(keymap_resolve(e.keymap, chord("ctrl+e")), Action::Undo);
  EXPECT_EQ(keymap_resolve(e.keymap, chord("ctrl+c")), Action::Copy) << "a removal of another action's chord";
  // Starts as true, so the check below passes only if keymap_resolve itself writes false.
  bool found = true;
  keymap_resolve(e.keymap, chord("ctrl+y"), &found);
  EXPECT_FALSE(found);
  Editor again = makeEditor(d);
  editor_load_keymap(again);
  EXPECT_EQ(keymap_resolve(again.keymap, chord("ctrl+k")), Action::DeleteLine) << "the import was saved";
}

TEST(KeymapImport, TenUnknownCommandsKeepEightNames) {
  Import_Result r;
  // The count goes on to 10 after the name list stops at c7. The summary leaves out the other zero
  // counts but still says "0 bound".
  for (int i = 0; i < 10; ++i) note_unknown(r, "c" + std::to_string(i));
  EXPECT_EQ(import_summary("VSCode", r),
            "Imported from VSCode: 0 bound, 10 unsupported (c0, c1, c2, c3, c4, c5, c6, c7, ...)");
}

TEST(KeymapImport, ZedBlocksByContext) {
  Dir d;
  Editor e = makeEditor(d);
  e.import_paths[0] = d.write("keymap.json", R"([
    {"context": "Editor && vim_mode == normal", "bindings": {"ctrl-k": "editor::DeleteLine", "ctrl-j": "editor::Copy"}},
    {"context": "Workspace", "bindings": {"ctrl-shift-j": "editor::DeleteLine", "ctrl-u": ["editor::Undo", {}],
                                          "ctrl-y": null, "ctrl-w ctrl-w": "pane::GoBack", "ctrl-b": "zed::Nothing"},
     "unbind": {"ctrl-l": true, "ctrl-f12": true}},
  ])");
  editor_run_action(e, Action::ImportZedKeymap);
  // The vim block accounts for both other-context bindings. ctrl-u binds although its action comes
  // as an array with arguments, and ctrl-w ctrl-w counts as a sequence, not as an unknown command.
  // Three removals are asked for (the null, ctrl-l and ctrl-f12), and two are counted.
  EXPECT_EQ(e.status,
            "Imported from Zed: 2 bound, 2 removed, 1 unsupported (zed::Nothing), 1 key sequence skipped, 2 "
            "other-context bindings skipped");
  EXPECT_EQ(keymap_resolve(e.keymap, chord("ctrl+shift+j")), Action::DeleteLine);
  EXPECT_EQ(keymap_resolve(e.keymap, chord("ctrl+u")), Action::Undo);
  bool found = true;
  keymap_resolve(e.keymap, chord("ctrl+l"), &found);
  EXPECT_FALSE(found);
}

TEST(KeymapImport, MissingOrBadFileChangesNothing) {
  Dir d;
  Editor e = makeEditor(d);
  struct Case {
    const char* what;
    std::string path, status;
  } cases[] = {
      {"missing", (d.path / "none.json").string(), "No Zed keymap at " + (d.path / "none.json").string()},
      {"not an array", d.write("obj.json", "{}"), "Could not parse " + (d.path / "obj.json").string()},
      {"not JSON", d.write("bad.json", "[{"), "Could not parse " + (d.path / "bad.json").string()},
  };
  for (const Case& c : cases) {
    e.import_paths[0] = c.path;
    editor_import_keymap(e, 0);
    EXPECT_EQ(e.status, c.status) << c.what;
    // No keymap file in the config directory means the failed import saved nothing.
    EXPECT_FALSE(std::filesystem::exists(d.path / "config" / "keymap.json")) << c.what;
  }
}

}  // namespace
}  // namespace code_editor
