// The outside code editor as the editor's messages use it: the path check,
// the settings, the console lines and the delayed watch.
#include "editor/store/outside_open.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "editor/build_run/toolchain.h"
#include "editor/project/outside_editor.h"
#include "editor/store/console_log.h"
#include "editor/store/state.h"
#include "orvel/core/command.h"

namespace ambervane_editor {

namespace fs = std::filesystem;

namespace {

// The watch looks again every half second while programs are left.
Command nextCheck() { return orvel::cmd_delay<Msg>(Msg_Make(Editor_Process_Check{}), 0.5f); }

void logAll(State& s, const std::vector<LogLine>& lines) {
  for (const LogLine& l : lines) logLine(s, l.level, l.text);
}

}  // namespace

Command Editor_WatchCommand() { return nextCheck(); }

std::string Outside_FileProblem(const State& s, std::string_view file) {
  std::string shown = file.empty() ? std::string("(no file)") : std::string(file);
  if (file.empty()) return "Couldn't open " + shown + " in the code editor: it isn't a file";
  std::error_code ec;
  fs::path root = fs::canonical(s.project.folder.empty() ? "." : s.project.folder, ec);
  if (ec) return "Couldn't open " + shown + " in the code editor: the project folder can't be read";
  fs::path path = file.front() == '/' ? fs::path(file) : root / fs::path(file);
  fs::path real = fs::canonical(path, ec);
  if (ec) return "Couldn't open " + shown + " in the code editor: it doesn't exist";
  fs::path rel = real.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..")
    return "Couldn't open " + shown + " in the code editor: it is outside the project folder";
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return "Couldn't open " + shown + " in the code editor: it isn't a file";
  return {};
}

Command Script_OpenOutside(State& s, std::string_view file, int64_t line) {
  if (std::string problem = Outside_FileProblem(s, file); !problem.empty()) {
    logLine(s, LogLevel::Error, problem);
    return {};
  }
  // The program gets the absolute path, so a name starting with '-' never
  // reads as one of its options.
  std::error_code ec;
  std::string abs =
      fs::canonical(file.front() == '/' ? fs::path(file) : fs::path(s.project.folder) / file, ec).string();
  OutsideEditorSettings settings{std::string(s.settings.code_editor_path.view()),
                                 std::string(s.settings.code_editor_args.view()), Toolchain_OlsPaths()};
  std::vector<LogLine> lines;
  bool started = Script_OpenInEditor(settings, s.project.folder, abs, line, lines);
  logAll(s, lines);
  return started ? nextCheck() : Command{};
}

Command Editor_ProcessCheck(State& s) {
  std::vector<LogLine> lines;
  bool left = Editor_CheckProcesses(lines);
  logAll(s, lines);
  return left ? nextCheck() : Command{};
}

}  // namespace ambervane_editor
