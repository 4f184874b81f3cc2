// Outside programs: lookup, Zed's tool, the command line, start and watch.
#include "editor/project/outside_editor.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "base/process.h"
#include "editor/project/ols_config.h"
#include "engine/core/join_path.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Finds an outside program, builds its argument list, starts it and follows it for its first
// seconds. Script_OpenInEditor and Program_OpenProjectFile share the lookup, the spawn and the
// watch, but only the first uses an argument template, swaps Zed's app for its command-line tool
// and refreshes ols.json. Started processes go into one unlocked list, and Editor_CheckProcesses
// has to be called repeatedly to report early failures and reap them. Problems reach the user
// through the log passed in.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool existsNotFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string lastElement(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The root keeps its slash: "/usr/bin/zed" gives "/usr/bin", "/zed" gives "/", and a bare "zed"
// gives ".".
std::string folderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string absolute(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// The search resumes after the inserted text, so a replacement that contains the placeholder isn't
// expanded again and the loop ends. The searched text must not be empty.
void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

using Clock = std::chrono::steady_clock;

struct WatchedProcess {
  pid_t process;
  std::string name;
  Clock::time_point started;
};
// The order of entries means nothing, since removal moves the last one into the gap.
std::vector<WatchedProcess> watched;  // UI thread only

// A program still running when its watch ends is waited for in the
// background, so it never lingers as a zombie once it exits.
void reapLater(pid_t pid) {
  // The thread holds its own copy of the pid and touches no shared state, so it can outlive the
  // list entry. Nothing else may wait for that pid afterwards.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
}

}  // namespace

// Turns the setting into a path. A blank setting means "zed", and a leading "~/" becomes the home
// folder when HOME is set. When nothing is found the text still comes back, so callers can name it
// in their message.
ProgramLookup Script_FindEditorProgram(std::string_view configured) {
  std::string text(ambervane::Text_Trim(configured));
  if (text.empty()) text = "zed";
  if (text.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home && *home) text = std::string(home) + "/" + text.substr(2);
  }
  // Anything with a slash is a path and is taken as it is, without a PATH search; a relative one
  // is checked against the editor's working folder.
  if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos) return {text, existsNotFolder(text)};
  const char* pathEnv = std::getenv("PATH");
  std::string_view rest = pathEnv ? pathEnv : "";
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // Empty PATH entries are skipped, so ":/usr/bin" searches /usr/bin only and not the current
    // folder.
    if (!dir.empty()) {
      std::string candidate = std::string(dir) + "/" + text;
      if (existsNotFolder(candidate)) return {candidate, true};
    }
    // The test comes after the lookup because the last entry has no colon behind it and must still
    // be tried.
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {text, false};
}

// Follows links by hand, since the final file name is what identifies the app. The limit of 8
// steps ends the walk when links form a circle.
ZedLookup Script_ZedCLIFor(const std::string& program) {
  std::string path = program;
  for (int i = 0; i < 8; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) break;
    // readlink adds no terminating zero, so the string is built from the returned length.
    std::string target(buf, static_cast<size_t>(n));
    // A relative target counts from the link's own folder: /usr/bin/zed pointing to
    // ../lib/zed-editor becomes /usr/bin/../lib/zed-editor.
    path = target.starts_with('/') ? target : folderOf(path) + "/" + target;
  }
  if (lastElement(path) != "zed-editor") return {};
  ZedLookup z{{}, true};
  if (ProgramLookup t = Script_FindEditorProgram("zeditor"); t.found) {
    z.cli = t.path;
    return z;
  }
  // Two levels up, then bin: /opt/zed/libexec/zed-editor leads to /opt/zed/bin/zed.
  std::string bin = folderOf(folderOf(path)) + "/bin/zed";
  if (existsNotFolder(bin) && !Script_ZedCLIFor(bin).isZedApp) z.cli = bin;
  return z;
}

std::vector<std::string> Script_EditorCommand(const std::string& program, std::string_view argsTemplate,
                                              const std::string& file, int64_t line, const std::string& folder) {
  std::vector<std::string> args{program};
  const std::string lineText = std::to_string(line < 1 ? 1 : line);
  std::string_view t = argsTemplate;
  while (!t.empty()) {
    size_t b = 0;
    while (b < t.size() && isSpace(t[b])) ++b;
    size_t e = b;
    while (e < t.size() && !isSpace(t[e])) ++e;
    std::string part(t.substr(b, e - b));
    t.remove_prefix(e);
    // White space at the end of the template leaves one empty part, which is no argument.
    if (part.empty()) continue;
    replaceAll(part, "{file}", file);
    replaceAll(part, "{line}", lineText);
    replaceAll(part, "{folder}", folder);
    if (!part.empty()) args.push_back(std::move(part));
  }
  // The template is tested rather than the finished arguments: "-n {folder}" names no file, so the
  // file is added at the end.
  if (argsTemplate.find("{file}") == std::string_view::npos) args.push_back(file);
  return args;
}

// Callers test for a negative pid first and then turn err into text with strerror.
pid_t Process_Spawn(const std::vector<std::string>& argv, const std::string& folder, int& err) {
  // The path is run as it is; the program writes to the editor's terminal.
  // It gets standard input, output and error only: descriptors the editor
  // holds open (project files, sockets, pipes) never leak into it.
  ambervane::Process p;
  err = ambervane::Process_Start(p, {.argv = argv,
                                     .dir = folder,
                                     .input = ambervane::ProcessStream::Null,
                                     .output = ambervane::ProcessStream::Inherit,
                                     .errors = ambervane::ProcessStream::Inherit,
                                     .lookUp = false});
  return err == 0 ? p.pid : -1;
}

void Process_ReapInBackground(pid_t pid) { reapLater(pid); }

// The ten-second watch counts from this call, so it belongs right after the spawn.
void Editor_WatchProcess(pid_t pid, const std::string& program) {
  watched.push_back({pid, lastElement(program), Clock::now()});
}

size_t Editor_WatchedCount() { return watched.size(); }

bool Editor_CheckProcesses(std::vector<LogLine>& log) {
  // Walking backwards makes removal simple: the entry moved into slot i comes from the end and has
  // already been checked in this pass.
  for (size_t i = watched.size(); i-- > 0;) {
    WatchedProcess& w = watched[i];
    int status = 0;
    pid_t r = -1;
    // WNOHANG gives 0 while the program still runs, so the call doesn't block the UI thread.
    while ((r = ::waitpid(w.process, &status, WNOHANG)) < 0 && errno == EINTR) {}
    if (r < 0) {
      // The program can't be followed (it is no child of the editor's any
      // more): say so rather than report nothing as a success.
      log.push_back(
          {LogLevel::Error, fmt::format("Couldn't follow {} after starting it: {}", w.name, std::strerror(errno))});
      w = std::move(watched.back());
      watched.pop_back();
      continue;
    }
    bool exited = r == w.process;
    // Exit code 0 is silent, as a launcher may hand the file to a running editor and end at once.
    if (exited && WIFEXITED(status) && WEXITSTATUS(status) != 0)
      log.push_back({LogLevel::Error, fmt::format("{} exited with code {} without opening the script. Check Settings > "
                                                  "Editor (its messages are in the terminal the editor runs from)",
                                                  w.name, WEXITSTATUS(status))});
    // Later exits go unreported: a program that ends with code 3 after 12 seconds gives no message
    // if a check ran between 10 and 12.
    bool old = Clock::now() - w.started >= std::chrono::seconds(10);
    if (exited || old) {
      // Only a program still running is handed over, because waitpid has already reaped one that
      // exited. This must come before the entry is overwritten, which loses the pid.
      if (!exited && r == 0) reapLater(w.process);
      w = std::move(watched.back());
      watched.pop_back();
    }
  }
  // False tells the caller that nothing is left to check until another program is started.
  return !watched.empty();
}

// True means the program was started, not that it opened the file; a quick failure shows up later
// through Editor_CheckProcesses.
bool Script_OpenInEditor(const OutsideEditorSettings& settings, const std::string& projectFolder,
                         const std::string& file, int64_t line, std::vector<LogLine>& log) {
  ProgramLookup prog = Script_FindEditorProgram(settings.path);
  if (!prog.found) {
    log.push_back({LogLevel::Error,
                   fmt::format("Couldn't find the code editor '{}'. Set its path in Settings > Editor", prog.path)});
    return false;
  }
  std::string program = prog.path;
  if (ZedLookup z = Script_ZedCLIFor(program); z.isZedApp) {
    if (z.cli.empty()) {
      log.push_back({LogLevel::Error, fmt::format("{} is Zed's app, which can't open files in a running Zed, and "
                                                  "Zed's command-line tool (zed or zeditor) wasn't found. Set it in "
                                                  "Settings > Editor",
                                                  program)});
      return false;
    }
    log.push_back({LogLevel::Info, fmt::format("Using {} (Zed's command-line tool) instead of {}, Zed's app, which "
                                               "can't open files in a running Zed",
                                               z.cli, program)});
    program = z.cli;
  }
  // The language server's configuration, current before the editor opens.
  if (std::string p = Scripts_WriteOLSConfig(projectFolder, settings.ols); !p.empty())
    log.push_back({LogLevel::Warning, "ols.json: " + p});
  std::string scripts = projectFolder + "/scripts";
  struct stat st {};
  // The same folder serves as the program's working folder and as {folder}: scripts when it
  // exists, otherwise the project itself.
  std::string folder = absolute(::stat(scripts.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? scripts : projectFolder);
  std::string_view tmpl = ambervane::Text_Trim(settings.args);
  if (tmpl.empty()) tmpl = "{folder} {file}:{line}";
  std::vector<std::string> argv = Script_EditorCommand(program, tmpl, file, line, folder);
  int err = 0;
  pid_t pid = Process_Spawn(argv, folder, err);
  if (pid < 0) {
    log.push_back(
        {LogLevel::Error, fmt::format("Couldn't start {}: {}. Check Settings > Editor", program, std::strerror(err))});
    return false;
  }
  log.push_back({LogLevel::Info,
                 fmt::format("Opened {}:{} in {}", lastElement(file), line < 1 ? 1 : line, lastElement(program))});
  Editor_WatchProcess(pid, program);
  return true;
}

bool Program_OpenProjectFile(const OutsideProgram& program, const std::string& projectFolder, std::string_view path,
                             std::vector<LogLine>& log) {
  ProgramLookup prog = Script_FindEditorProgram(program.lookup);
  if (!prog.found) {
    log.push_back(
        {LogLevel::Error, fmt::format("Couldn't find {} ('{}'). Get it from {}, then set its path in Settings > Editor",
                                      program.name, prog.path, program.getItFrom)});
    return false;
  }
  // The program gets an absolute path and starts in the file's folder, so
  // it finds the file whatever its own working folder.
  std::string file = absolute(ambervane::JoinPath(projectFolder, path));
  std::string folder = std::filesystem::path(file).parent_path().string();
  // If the path couldn't be made absolute, a bare file name has no parent, and the current folder
  // stands in.
  if (folder.empty()) folder = ".";
  // The program starts in the file's folder, so a relative path such as "tools/paint" has to be
  // resolved against the editor's folder first.
  std::string exe = absolute(prog.path);
  int err = 0;
  pid_t pid = Process_Spawn({exe, file}, folder, err);
  if (pid < 0) {
    log.push_back({LogLevel::Error, fmt::format("Couldn't start {} ({}): {}", program.name, exe, std::strerror(err))});
    return false;
  }
  // Nothing in the editor waits for the program; the watch reports it when
  // it fails at once (a bad install, a file it refuses) and reaps it.
  Editor_WatchProcess(pid, exe);
  // An empty path has no last element, so the message shows a dot.
  std::string name = path.empty() ? std::string(".") : lastElement(path);
  log.push_back({LogLevel::Info, fmt::format("Opened {} in {}", name, program.name)});
  return true;
}

}  // namespace ambervane_editor
