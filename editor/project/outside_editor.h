// The user's own code editor: finding programs by name or path, Zed's
// command-line tool in place of its app, the command line from the argument
// template, starting the program (an argument vector through the one runner,
// never a shell) and watching it for a while so that a program that fails
// at once is reported. Every started child is reaped, also one that outlives
// the watch.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/log_line.h"
#include "editor/project/ols_config.h"

namespace ambervane_editor {

struct ProgramLookup {
  std::string path;  // the program found, else the text that was looked for
  bool found = false;
};
ProgramLookup Script_FindEditorProgram(std::string_view configured);

struct ZedLookup {
  std::string cli;  // Zed's command-line tool, empty when none was found
  bool isZedApp = false;
};
ZedLookup Script_ZedCLIFor(const std::string& program);

// program, then each part of the template with {file}, {line} (at least 1)
// and {folder} replaced; the file last when the template has no {file}.
std::vector<std::string> Script_EditorCommand(const std::string& program, std::string_view argsTemplate,
                                              const std::string& file, int64_t line, const std::string& folder);

// The settings the launcher reads (code_editor_path, code_editor_args).
struct OutsideEditorSettings {
  std::string path = "zed";
  std::string args = "{folder} {file}:{line}";
  // Where the toolchain is, for the language server's configuration written
  // before the editor opens.
  OlsPaths ols{};
};

// Opens the file at the line in the outside editor, working in `folder`
// (the project's scripts folder, else the project folder). Appends the
// console lines to `log`; returns true when a program was started and is
// now watched (the caller schedules Editor_CheckProcesses in 0.5 s).
bool Script_OpenInEditor(const OutsideEditorSettings& settings, const std::string& projectFolder,
                         const std::string& file, int64_t line, std::vector<LogLine>& log);

// An outside program (LDtk, Aseprite) that opens one project file: the name
// it is looked up by (a bare name on PATH, a path, "~/..."), the words the
// console names it with, and where to get it when it is missing.
struct OutsideProgram {
  std::string lookup;
  std::string name;
  std::string getItFrom;
};
// Starts the program with two arguments, its own absolute path and the
// file's (the project folder joined with `path`, made absolute when it can
// be), in the file's folder; the child is watched (Editor_WatchProcess), so
// an exit with an error code soon after is reported. Appends the console
// lines to `log`; true when the program started.
bool Program_OpenProjectFile(const OutsideProgram& program, const std::string& projectFolder, std::string_view path,
                             std::vector<LogLine>& log);

// Starts argv[0] with the arguments in `folder`, no standard input, the
// editor's environment and output. Returns the child's id, or -1 with errno
// in `err`.
pid_t Process_Spawn(const std::vector<std::string>& argv, const std::string& folder, int& err);

// Waits for the child in the background, so it never lingers as a zombie
// once it exits.
void Process_ReapInBackground(pid_t pid);

// Adds a started program to the watch (the name is the program's last path element).
void Editor_WatchProcess(pid_t pid, const std::string& program);
// Polls every watched program without blocking, reports a failed exit, and
// drops finished records and those 10 s old (reaped in the background from
// then on). Returns true while records are left (check again in 0.5 s).
bool Editor_CheckProcesses(std::vector<LogLine>& log);
// How many programs are watched.
size_t Editor_WatchedCount();

}  // namespace ambervane_editor
