// Start-up decisions: installed mode, the command line, argument paths, the
// demo project's place; and the framework hooks.
#include "editor/shell/startup.h"

#include "editor/build_run/export_headless.h"
#include "editor/store/tool_updates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "editor/store/audio_preview.h"
#include "editor/viewport/component_thumbnail.h"
#include "editor/build_run/child_process.h"
#include "editor/build_run/toolchain.h"
#include "editor/store/msg.h"
#include "editor/store/tool_updates.h"
#include "editor/viewport/preview.h"

namespace fs = std::filesystem;

namespace ambervane_editor {

namespace {

std::string folderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Creates the probe exclusively, never following a link planted at its
// name, and removes it. False when it cannot be created.
bool probe(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

}  // namespace

std::string Path_Join(std::string_view a, std::string_view b) {
  std::string joined(a);
  if (!b.empty()) {
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += b;
  }
  if (joined.empty()) return joined;
  std::string clean = fs::path(joined).lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

std::string Editor_BundleContentsFor(std::string_view exePath) {
  if (exePath.empty()) return {};
  std::string dir = folderOf(exePath);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string_view tail = ".app/Contents/MacOS";
  if (dir.size() > 18 && std::string_view(dir).substr(dir.size() - tail.size()) == tail) return folderOf(dir);
  return {};
}

bool Editor_FolderWritable(const std::string& folder) {
  std::string path = Path_Join(folder, kInstallProbe);
  if (path.empty()) return false;
  if (probe(path)) return true;
  if (errno != EEXIST) return false;
  // Something is at the probe's name (a leftover of a crash, or a link someone
  // planted): leave it alone and try a name of this process's own.
  return probe(path + "." + std::to_string(::getpid()));
}

bool Editor_InstalledFor(const LaunchEnv& env) {
  if (!Editor_BundleContentsFor(env.exePath).empty()) return true;
  if (!env.appImage.empty()) return true;
  if (env.exePath.empty()) return false;
  return !Editor_FolderWritable(folderOf(env.exePath));
}

std::string Editor_ArgumentPathFor(std::string_view launchDir, std::string_view path) {
  if (!launchDir.empty() && (path.empty() || path.front() != '/')) {
    std::string joined = Path_Join(launchDir, path);
    return joined.empty() ? std::string(path) : joined;
  }
  return std::string(path);
}

std::string Editor_DemoProjectFor(const LaunchEnv& env) {
  if (env.installed && !env.home.empty()) {
    std::string p = Path_Join(Path_Join(Path_Join(env.home, "Documents"), "Ambervane Editor"), "demo_project");
    return p.empty() ? "examples/demo_project" : p;
  }
  if (!env.exePath.empty()) {
    std::string candidate = Path_Join(folderOf(env.exePath), "examples/demo_project");
    if (!candidate.empty() && fileExists(Path_Join(candidate, "project.xml"))) return candidate;
  }
  return "examples/demo_project";
}

LaunchArgs Launch_ParseArgsFor(const LaunchEnv& env) {
  LaunchArgs a;
  a.projectPath = Editor_DemoProjectFor(env);
  bool settingsGiven = false, projectGiven = false;
  const auto& args = env.args;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool next = i + 1 < args.size();
    if (arg == "--settings" && next) {
      a.settingsPath = Editor_ArgumentPathFor(env.launchDir, args[++i]);
      settingsGiven = true;
    } else if (arg == "--script" && next) {
      a.scriptPath = Editor_ArgumentPathFor(env.launchDir, args[++i]);
    } else if (arg == "--export" && next) {
      a.exportTarget = args[++i];
      a.exportRequested = true;
    } else if (arg == "--script-reference") {
      a.scriptReference = true;
    } else if (arg == kAllowOutsideDestinationSwitch) {
      a.allowOutsideDestination = true;
    } else if (arg.size() >= 5 && arg.compare(0, 5, "-psn_") == 0) {
      // A process serial number some launchers add: not a path.
    } else {
      a.projectPath = Editor_ArgumentPathFor(env.launchDir, arg);
      projectGiven = true;
    }
  }
  // The window opens the demo project when none is named; a headless
  // export exports only the project the command line names (none: an error).
  if (a.exportRequested && !projectGiven) a.projectPath.clear();
  if (!settingsGiven && a.scriptPath.empty()) {
    if (env.installed)
      a.settingsPath = env.dataDir.empty() ? std::string() : Path_Join(env.dataDir, "editor.ini");
    else if (!env.exePath.empty())
      a.settingsPath = Path_Join(folderOf(env.exePath), "editor.ini");
  }
  return a;
}

// ---- the process ----

namespace {

std::vector<std::string> g_args;
std::string g_launchDir;
std::once_flag g_installedOnce;
bool g_installed = false;

std::string exePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string envVar(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

void Launch_SetArgs(int argc, char** argv) { g_args.assign(argv, argv + argc); }

bool Editor_Installed() {
  std::call_once(g_installedOnce, [] {
    LaunchEnv env;
    env.exePath = exePath();
    env.appImage = envVar("APPIMAGE");
    g_installed = Editor_InstalledFor(env);
  });
  return g_installed;
}

LaunchEnv Launch_Env() {
  LaunchEnv env;
  env.args = g_args.empty() ? std::vector<std::string>{"ambervane-editor"} : g_args;
  env.exePath = exePath();
  env.appImage = envVar("APPIMAGE");
  env.home = envVar("HOME");
  env.installed = Editor_Installed();
  env.dataDir = env.installed ? Toolchain_DataDir() : std::string();
  env.launchDir = g_launchDir;
  return env;
}

std::string Editor_BundleContents(bool* ok) {
  std::string c = Editor_BundleContentsFor(exePath());
  if (ok) *ok = !c.empty();
  return c;
}

std::string Editor_ArgumentPath(std::string_view path) { return Editor_ArgumentPathFor(g_launchDir, path); }
std::string Editor_DemoProject() { return Editor_DemoProjectFor(Launch_Env()); }
LaunchArgs parseArgs() { return Launch_ParseArgsFor(Launch_Env()); }
std::string Editor_LaunchDir() { return g_launchDir; }

void Editor_SetupBundle() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) g_launchDir = buf;
  std::string data = Toolchain_DataDir();
  if (data.empty()) return;
  std::error_code ec;
  fs::create_directories(data, ec);
  (void)::chdir(data.c_str());
}

Msg onCloseRequest() { return Msg_Make(Action_Msg{Action::Quit}); }

void onShutdown() {
  // The tools close what they run and hold (a plugin build, the plugins'
  // libraries, the LDtk thumbnails' pictures, the code editors with their
  // language server).
  Tool_Shutdown();
  // The preview goes before the shared GPU renderer it may draw with.
  Preview_Destroy();
  AudioPreview_Shutdown();
  // A game or build still running ends with the editor.
  Child_KillAll();
  ComponentThumbnail_Release();
  if (Preview_GPU().shutdown) Preview_GPU().shutdown();
}

}  // namespace ambervane_editor
