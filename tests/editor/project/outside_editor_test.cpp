// The outside code editor: program lookup, Zed's tool, the command line, and
// a recording program found through PATH that shows the argument vector, the
// working folder and the reaping of its process. Also the language server's
// configuration file, which opening writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "editor/build_run/toolchain.h"
#include "editor/project/ols_config.h"
#include "editor/project/outside_editor.h"
#include "project_files.h"

namespace fs = std::filesystem;
using namespace project_files;
using namespace ambervane_editor;

namespace {

// Tests the start of an outside code editor with real files and processes. writeProgram puts small
// shell scripts into a temporary folder, and EnvVar points PATH or HOME there for one scope, so
// lookups find the test's programs. Opening a script starts the program and puts it on a watch
// list; Editor_CheckProcesses is then called until it returns false, by which time the child is
// reaped and a failing exit is logged. The environment and the watch list belong to the whole
// process, so a test has to leave them as it found them. The last tests cover the language
// server's configuration file.
void writeProgram(const fs::path& p, const std::string& body) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "#!/bin/sh\n" << body;
  fs::permissions(p, fs::perms::owner_all);
}

// Sets an environment variable for one scope.
struct EnvVar {
  std::string name, old;
  // Tells a variable that was unset from one that was set to an empty text, so the destructor can
  // remove the first and restore the second.
  bool had;
  EnvVar(const char* n, const std::string& v) : name(n) {
    const char* o = std::getenv(n);
    had = o != nullptr;
    // The value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid afterwards.
    if (had) old = o;
    ::setenv(n, v.c_str(), 1);
  }
  ~EnvVar() {
    if (had)
      ::setenv(name.c_str(), old.c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

}  // namespace

TEST(OutsideEditor, FindsProgramsByNamePathAndHome) {
  test_support::Temp_Dir d("ambervane_find");
  writeProgram(d.path / "b/zed", "exit 0\n");
  writeProgram(d.path / "c/zed", "exit 0\n");
  // A folder normally carries execute permission too, so a check of permissions alone would accept
  // it.
  fs::create_directories(d.path / "a/zed");  // a folder is never the program
  // The search passes a, where zed is a folder, and an empty entry, then stops at b. c/zed also
  // exists but comes later, so b/zed is the wanted result.
  EnvVar path("PATH", (d.path / "a").string() + "::" + (d.path / "b").string() + ":" + (d.path / "c").string());
  EnvVar home("HOME", d.path.string());
  struct Case {
    const char* what;
    std::string configured;
    std::string path;
    bool found;
  };
  const Case cases[] = {
      {"empty looks for zed, first match wins", "  ", (d.path / "b/zed").string(), true},
      {"~/ is HOME", "~/c/zed", (d.path / "c/zed").string(), true},
      {"a folder is not found", (d.path / "a/zed").string(), (d.path / "a/zed").string(), false},
      {"missing name", "nothing-here", "nothing-here", false},
  };
  for (const Case& c : cases) {
    ProgramLookup r = Script_FindEditorProgram(c.configured);
    // The path is compared for failed lookups as well: a program that is not found is returned as
    // it was configured.
    EXPECT_EQ(r.path, c.path) << c.what;
    EXPECT_EQ(r.found, c.found) << c.what;
  }
}

TEST(OutsideEditor, ZedAppIsReplacedByItsTool) {
  test_support::Temp_Dir d("ambervane_zed");
  writeProgram(d.path / "zed.app/libexec/zed-editor", "exit 0\n");
  writeProgram(d.path / "zed.app/bin/zed", "exit 0\n");
  // The link's own path says nothing about the app, so the lookup has to follow it to
  // libexec/zed-editor and go from there to bin/zed in the same app folder.
  fs::create_symlink(d.path / "zed.app/libexec/zed-editor", d.path / "zedlink");
  // This folder does not exist, so the tool cannot come from PATH and must be found beside the
  // app.
  EnvVar path("PATH", (d.path / "empty").string());
  ZedLookup z = Script_ZedCLIFor((d.path / "zedlink").string());
  EXPECT_TRUE(z.isZedApp);
  EXPECT_EQ(z.cli, (d.path / "zed.app/bin/zed").string());
  // bin/zed is already the tool, so there is nothing to replace.
  EXPECT_FALSE(Script_ZedCLIFor((d.path / "zed.app/bin/zed").string()).isZedApp);
}

TEST(OutsideEditor, CommandLineFromTheTemplate) {
  struct Case {
    const char* what;
    const char* tmpl;
    // Lines start at 1 and lower values are raised: 0 gives a.odin:1. A template without {line}
    // ignores the number.
    int64_t line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"default", "{folder} {file}:{line}", 3, {"ed", "/p/scripts", "/p/scripts/a.odin:3"}},
      {"line below 1", "{folder}  --goto {file}:{line}", 0, {"ed", "/p/scripts", "--goto", "/p/scripts/a.odin:1"}},
      {"no {file}: the file last", "--new-window", 5, {"ed", "--new-window", "/p/scripts/a.odin"}},
      {"a part that becomes empty is dropped", "{folder} {file}", 1, {"ed", "/p/scripts", "/p/scripts/a.odin"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Script_EditorCommand("ed", c.tmpl, "/p/scripts/a.odin", c.line, "/p/scripts"), c.args) << c.what;
}

// The recording program writes its arguments (one per line) and working
// folder, then exits with the code it is told.
TEST(OutsideEditor, StartsThroughPathWatchesAndReaps) {
  test_support::Temp_Dir d("ambervane_run");
  const fs::path project = d.path / "proj";
  fs::create_directories(project / "scripts");
  const fs::path record = d.path / "record.txt";
  // The script prints $0 first, so the record also shows which path was started. The first
  // redirection truncates the file and pwd appends to it. RECORDER_EXIT sets the exit code, and 0
  // is used while it is unset.
  writeProgram(d.path / "bin/recorder", "for a in \"$0\" \"$@\"; do echo \"$a\"; done > '" + record.string() +
                                            "'\npwd >> '" + record.string() + "'\nexit ${RECORDER_EXIT:-0}\n");
  EnvVar path("PATH", (d.path / "bin").string());
  std::vector<LogLine> log;
  // The template is split at blanks before the placeholders are filled in, so the file name "a
  // b.odin" stays one argument. The tail arrives as the three plain arguments ;rm, -rf and $HOME.
  OutsideEditorSettings s{.path = "recorder", .args = "{folder} {file}:{line} ;rm -rf $HOME"};
  const std::string file = (project / "scripts/a b.odin").string();
  ASSERT_TRUE(Script_OpenInEditor(s, project.string(), file, 7, log));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Opened a b.odin:7 in recorder");
  // Polls up to 200 times with 10 ms between calls, about two seconds, and stops as soon as
  // nothing is watched. The record is complete only once the program has ended.
  for (int i = 0; i < 200 && Editor_CheckProcesses(log); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Editor_WatchedCount(), 0u);
  EXPECT_EQ(log.size(), 1u) << "exit code 0 reports nothing";
  // Resolves links in the temporary path. This form is expected both for the {folder} argument and
  // for the working folder.
  const std::string scripts = fs::canonical(project / "scripts").string();
  EXPECT_EQ(readAll(record), (d.path / "bin/recorder").string() + "\n" + scripts + "\n" + file +
                                 ":7\n;rm\n-rf\n$HOME\n" + scripts + "\n")
      << "arguments pass as they are, no shell expands them";
  EXPECT_TRUE(fs::exists(project / "scripts/ols.json")) << "opening writes the language server's configuration";
  // Reaped: no child of ours is left to wait for.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);

  // The started program inherits this variable and exits with 1.
  EnvVar fail("RECORDER_EXIT", "1");
  // With the log emptied, entry 0 is the message about opening and entry 1 the one about the exit
  // code.
  log.clear();
  ASSERT_TRUE(Script_OpenInEditor(s, project.string(), file, 1, log));
  for (int i = 0; i < 200 && Editor_CheckProcesses(log); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].text,
            "recorder exited with code 1 without opening the script. Check Settings > Editor (its messages are in the "
            "terminal the editor runs from)");
}

// A watched program the editor can't wait for (no child of its own: here
// the first process of the machine) is a failure said on the Console, once,
// not a quiet end of the watch.
TEST(OutsideEditor, AProgramThatCantBeWaitedForIsReported) {
  std::vector<LogLine> log;
  // Waiting for a process that is not a child fails with ECHILD, whose system text ends the
  // expected message. Only the last part of the path is shown as the name.
  Editor_WatchProcess(1, "/usr/bin/lost-editor");
  // The entry is dropped although the wait failed; if it stayed, each later check would report it
  // again.
  EXPECT_FALSE(Editor_CheckProcesses(log)) << "nothing is left to watch";
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].level, LogLevel::Error);
  EXPECT_EQ(log[0].text, "Couldn't follow lost-editor after starting it: No child processes");
  EXPECT_EQ(Editor_WatchedCount(), 0u);
}

TEST(OlsConfig, WrittenIntoScriptsOnlyAndNeverOverTheUsersFile) {
  test_support::Temp_Dir d("ambervane_ols");
  // Without a compiler path the odin_command key is left out, so the inlay hints setting is the
  // last one and has no comma after it.
  const OlsPaths paths{.engineDir = "/opt/engine", .odinCommand = ""};
  // An empty result means no error, and that includes the case where nothing was written.
  EXPECT_EQ(Scripts_WriteOLSConfig(d.path.string(), paths), "");
  EXPECT_FALSE(fs::exists(d.path / "scripts/ols.json")) << "no scripts folder, no file";
  fs::create_directories(d.path / "scripts");
  EXPECT_EQ(Scripts_WriteOLSConfig(d.path.string(), paths), "");
  const std::string text = readAll(d.path / "scripts/ols.json");
  EXPECT_EQ(text, Scripts_OLSConfigText(d.path.string(), paths));
  EXPECT_NE(text.find("\t\"enable_inlay_hints_params\": true\n}\n"), std::string::npos) << "no odin_command";
  auto time = fs::last_write_time(d.path / "scripts/ols.json");
  EXPECT_EQ(Scripts_WriteOLSConfig(d.path.string(), paths), "");
  // Writing the same settings again must not touch the file, which the unchanged modification time
  // shows.
  EXPECT_EQ(fs::last_write_time(d.path / "scripts/ols.json"), time);
  struct Case {
    const char* what;
    const char* text;
    bool rewritten;
  };
  const Case cases[] = {
      {"the editor's, out of date", "{\"_generated_by\": \"x\"}", true},
      {"the user's", "{\"collections\": []}", false},
      {"the marker only inside a value: the user's", "{\"note\": \"_generated_by\"}", false},
      {"not JSON: the user's", "_generated_by", false},
  };
  for (const Case& c : cases) {
    std::ofstream(d.path / "scripts/ols.json", std::ios::trunc) << c.text;
    EXPECT_EQ(Scripts_WriteOLSConfig(d.path.string(), paths), "") << c.what;
    // A rewrite is recognised by the content differing from the row's text. Only the marker as a
    // key of the JSON object makes the file the editor's; as a value or in text that does not
    // parse, the file stays as it is.
    EXPECT_EQ(readAll(d.path / "scripts/ols.json") != c.text, c.rewritten) << c.what;
  }
}

TEST(OlsConfig, PathsComeFromTheToolchainLookup) {
  test_support::Temp_Dir d("ambervane_ols_tools");
  fs::create_directories(d.path / "bin");
  { std::ofstream(d.path / "bin/odin") << "#!/bin/sh\n"; }
  fs::permissions(d.path / "bin/odin", fs::perms::owner_all);
  const char* was = std::getenv("PATH");
  // Copied into a string because the pointer may not survive the setenv call that follows.
  const std::string oldPath = was ? was : "";
  ::setenv("PATH", (d.path / "bin").c_str(), 1);
  // Only this call runs with the replaced PATH, which holds nothing but the test's bin folder.
  OlsPaths paths = Toolchain_OlsPaths();
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(paths.odinCommand, (d.path / "bin/odin").string()) << "the compiler on PATH";
  EXPECT_TRUE(fs::exists(fs::path(paths.engineDir) / "player")) << paths.engineDir;
  fs::create_directories(d.path / "project/scripts");
  EXPECT_EQ(Scripts_WriteOLSConfig((d.path / "project").string(), paths), "");
  const std::string text = readAll(d.path / "project/scripts/ols.json");
  // With a compiler path set, odin_command is the last key, so the closing brace follows it
  // without a comma.
  EXPECT_NE(text.find("\t\"odin_command\": \"" + paths.odinCommand + "\"\n}"), std::string::npos) << text;
}
