// Opening project files in the user's own code editor: only a regular file
// inside the project folder is handed over, as one absolute argument of an
// argument vector; the watch reports a program that fails at once; Open
// Script and the plugin's code follow the built-in/outside setting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/project/outside_editor.h"
#include "editor/store/outside_open.h"
#include "support/editor/core_fixture.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// A project with a script, a file whose name starts with '-', a folder, and
// a link that leads out of it; a recording editor program beside it that
// writes its arguments, one a line, and exits with EDITOR_EXIT.
struct OutsideProject {
  Temp_Dir dir{"ambervane_outside"};
  State s = makeState();
  fs::path project, record;
  OutsideProject() {
    project = dir.path / "game";
    record = dir.path / "args.txt";
    fs::create_directories(project / "scripts/sub");
    writeFile(project / "scripts/player.odin", "package game\n");
    writeFile(project / "scripts/-rf.odin", "package game\n");
    writeFile(dir.path / "secret.txt", "not the project's\n");
    fs::create_symlink(dir.path / "secret.txt", project / "scripts/leak.odin");
    fs::path program = dir.path / "bin/recorder";
    fs::create_directories(program.parent_path());
    writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\nexit ${EDITOR_EXIT:-0}\n");
    fs::permissions(program, fs::perms::owner_all);
    s.project.folder = project.string();
    s.settings.code_editor_path.set(program.string());
    s.settings.code_editor_args.set("--goto {file}:{line}");
  }
  // Checks as the delayed message would, until the watch is empty.
  void drain() {
    for (int i = 0; i < 500 && Editor_WatchedCount() > 0; ++i) {
      send(s, Editor_Process_Check{});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

TEST(OutsideOpen, OnlyRegularFilesInsideTheProjectAreHandedOver) {
  struct Case {
    const char* what;
    std::string file;  // relative to the project folder unless it starts with '/'
    std::string line;  // the console line
    std::string args;  // what the program got; empty: not started
  };
  OutsideProject p;
  const std::string scripts = fs::canonical(p.project / "scripts").string();
  const Case cases[] = {
      {"a script", (p.project / "scripts/player.odin").string(), "Opened player.odin:1 in recorder",
       "--goto\n" + scripts + "/player.odin:1\n"},
      {"a relative path", "scripts/player.odin", "Opened player.odin:1 in recorder",
       "--goto\n" + scripts + "/player.odin:1\n"},
      {"a name like an option stays a path", "scripts/-rf.odin", "Opened -rf.odin:1 in recorder",
       "--goto\n" + scripts + "/-rf.odin:1\n"},
      {"a file outside", (p.dir.path / "secret.txt").string(),
       "Couldn't open " + (p.dir.path / "secret.txt").string() +
           " in the code editor: it is outside the project folder",
       ""},
      {"steps out with ..", "scripts/../../secret.txt",
       "Couldn't open scripts/../../secret.txt in the code editor: it is outside the project folder", ""},
      {"a link leading out", "scripts/leak.odin",
       "Couldn't open scripts/leak.odin in the code editor: it is outside the project folder", ""},
      {"a folder", "scripts/sub", "Couldn't open scripts/sub in the code editor: it isn't a file", ""},
      {"a missing file", "scripts/none.odin", "Couldn't open scripts/none.odin in the code editor: it doesn't exist",
       ""},
      {"nothing", "", "Couldn't open (no file) in the code editor: it isn't a file", ""},
  };
  for (const Case& c : cases) {
    fs::remove(p.record);
    Command cmd = send(p.s, Script_Open_External{c.file});
    EXPECT_EQ(lastLog(p.s), c.line) << c.what;
    if (c.args.empty()) {
      EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << c.what;
      EXPECT_EQ(p.s.log.back().level, LogLevel::Error) << c.what;
      EXPECT_FALSE(fs::exists(p.record)) << c.what;
      continue;
    }
    // The watch comes back in half a second.
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::Delay) << c.what;
    EXPECT_EQ(cmd.delay, 0.5f) << c.what;
    EXPECT_NE(Msg_Get<Editor_Process_Check>(cmd.msg), nullptr) << c.what;
    p.drain();
    EXPECT_EQ(readFile(p.record), c.args) << c.what;
  }
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "every started program is reaped";
}

TEST(OutsideOpen, TheWatchReportsAProgramThatFailsAtOnce) {
  OutsideProject p;
  ::setenv("EDITOR_EXIT", "3", 1);
  send(p.s, Script_Open_External{"scripts/player.odin"});
  size_t lines = p.s.log.size();
  p.drain();
  ::unsetenv("EDITOR_EXIT");
  ASSERT_EQ(p.s.log.size(), lines + 1);
  EXPECT_EQ(lastLog(p.s),
            "recorder exited with code 3 without opening the script. Check Settings > Editor (its messages are in the "
            "terminal the editor runs from)");
  EXPECT_EQ(send(p.s, Editor_Process_Check{}).kind, orvel::Command_Kind::None) << "nothing left to watch";
  EXPECT_EQ(p.s.log.size(), lines + 1) << "reported once";

  p.s.settings.code_editor_path.set("no-such-editor-here");
  send(p.s, Script_Open_External{"scripts/player.odin"});
  EXPECT_EQ(lastLog(p.s), "Couldn't find the code editor 'no-such-editor-here'. Set its path in Settings > Editor");
}

TEST(OutsideOpen, OpeningAFileFollowsTheBuiltInSetting) {
  struct Case {
    const char* what;
    bool builtin;
    size_t tabs;
    bool started;
  } cases[] = {
      {"the built-in editor", true, 1, false},
      {"the user's own editor", false, 0, true},
  };
  for (const Case& c : cases) {
    OutsideProject p;
    p.s.settings.code_editor_builtin = c.builtin;
    Command cmd = send(p.s, Script_Open_File{(p.project / "scripts/player.odin").string(), 4});
    EXPECT_EQ(p.s.code.tabs.size(), c.tabs) << c.what;
    EXPECT_EQ(cmd.kind == orvel::Command_Kind::Delay, c.started) << c.what;
    p.drain();
    EXPECT_EQ(fs::exists(p.record), c.started) << c.what;
    if (c.started) {
      EXPECT_EQ(readFile(p.record), "--goto\n" + fs::canonical(p.project / "scripts").string() + "/player.odin:4\n");
    }
  }
}

}  // namespace
