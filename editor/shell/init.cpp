// Building the first state: settings, recent projects, the project (or the
// demo project in its place).
#include "editor/build_run/child_process.h"
#include "editor/shell/init.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "editor/archive/project_archive.h"
#include "editor/store/console_log.h"
#include "editor/settings/recent_projects.h"
#include "editor/session/session.h"
#include "editor/project/modified_mark.h"
#include "editor/project/new_project.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"

namespace fs = std::filesystem;

namespace ambervane_editor {

namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A folder that holds anything at all: never written over by a demo.
bool holdsFiles(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return exists(folder);
  bool any = false;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      any = true;
      break;
    }
  }
  ::closedir(d);
  return any;
}

std::string sysError(int err) { return std::strerror(err); }

// Links can make a folder hold itself; real projects are far shallower.
constexpr int kCopyDepthLimit = 64;

std::string folderCopy(const std::string& source, const std::string& target, int depth) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return "couldn't make " + target + ": " + ec.message();
  DIR* d = ::opendir(source.c_str());
  if (!d) return "couldn't read " + source + ": " + sysError(errno);
  std::vector<std::string> names;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  int readErr = errno;
  ::closedir(d);
  if (readErr) return "couldn't read " + source + ": " + sysError(readErr);
  for (const std::string& name : names) {
    std::string from = source + "/" + name;
    std::string to = target + "/" + name;
    struct stat st;
    if (::stat(from.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      if (depth >= kCopyDepthLimit) return "couldn't copy " + from + ": folders nested too deeply";
      std::string err = folderCopy(from, to, depth + 1);
      if (!err.empty()) return err;
      continue;
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return "couldn't copy " + from + ": " + ec.message();
  }
  return {};
}

void adopt(State& s, Project project) {
  s.project = std::move(project);
  SceneDef_AssignIds(s.project.scenes);
  for (SceneDef& sc : s.project.scenes) Scene_MarkLoaded(sc);
  s.currentScene = 0;
  s.viewport.componentScene = false;
}

// The demo to copy in installed mode: inside the bundle, else beside the
// executable; empty when there is none.
std::string demoSource(const LaunchEnv& env) {
  if (!env.installed || env.exePath.empty()) return {};
  std::string contents = Editor_BundleContentsFor(env.exePath);
  std::string src = contents.empty() ? Path_Join(folderOf(env.exePath), "examples/demo_project")
                                     : Path_Join(Path_Join(contents, "Resources"), "demo_project");
  if (src.empty() || !exists(Path_Join(src, "project.xml"))) return {};
  return src;
}

// The folder of the demo shown in place of a project that failed to open: the
// editor's own demo folder, resolved from the executable when the usual place
// is relative, so that nothing about it depends on the working folder.
std::string shownDemoFolder(const LaunchEnv& env) {
  std::string d = Editor_DemoProjectFor(env);
  if (d.starts_with('/') || env.exePath.empty()) return d;
  std::string beside = Path_Join(folderOf(env.exePath), d);
  return beside.empty() ? d : beside;
}

}  // namespace

std::string Folder_Copy(const std::string& source, const std::string& target) { return folderCopy(source, target, 0); }

State init() {
  // A write to a game that closed its input fails with EPIPE instead of
  // ending the editor.
  Child_IgnoreSigpipe();
  return initFor(Launch_Env());
}

State initFor(const LaunchEnv& env) {
  State s;
  LaunchArgs args = Launch_ParseArgsFor(env);
  SettingsLoad loaded = Settings_Load(args.settingsPath);
  // The audio preview picks its device when it first plays.
  s.settings = loaded.settings;
  s.settingsPath = args.settingsPath;
  if (!s.settingsPath.empty()) {
    s.recentProjects.filePath = Path_Join(folderOf(s.settingsPath), "recent_projects.txt");
    Recent_Load(s.recentProjects);
  }
  for (const std::string& p : loaded.problems) logLine(s, LogLevel::Warning, "Settings: " + p);

  std::string path = args.projectPath;
  // An archive is unpacked beside itself and its project opened instead.
  CommandLineArchive unpacked = ProjectArchive_FromCommandLine(path);
  for (const ArchiveLine& l : unpacked.lines)
    logLine(s, l.level == ArchiveLine::Error ? LogLevel::Error : LogLevel::Info, l.text);
  path = unpacked.projectPath;

  ProjectLoadResult load = Project_Load(path);
  bool loadedOk = load.error.empty();
  bool onDisk = loadedOk;  // the open project is the folder's (not a demo shown from memory)
  if (loadedOk) {
    adopt(s, std::move(load.project));
    logLine(s, LogLevel::Info, "Opened '" + s.project.name + "' from " + path);
    for (const std::string& w : load.warnings) logLine(s, LogLevel::Warning, w);
  } else if (path != Editor_DemoProjectFor(env)) {
    adopt(s, Project_CreateDemo(shownDemoFolder(env)));
    s.session.demoInstead = true;
    logLine(s, LogLevel::Error, load.error + ". Showing the demo project instead");
  } else {
    bool done = false;
    if (std::string src = demoSource(env); !src.empty()) {
      std::string err = Folder_Copy(src, path);
      if (!err.empty()) {
        logLine(s, LogLevel::Error, "Couldn't copy the demo project: " + err);
      } else if (ProjectLoadResult copy = Project_Load(path); copy.error.empty()) {
        adopt(s, std::move(copy.project));
        logLine(s, LogLevel::Info, "Copied the demo project to " + path);
        for (const std::string& w : copy.warnings) logLine(s, LogLevel::Warning, w);
        done = true;
        onDisk = true;
      }
    }
    if (!done && holdsFiles(path)) {
      // A demo folder that is there but does not load (damaged, or from a
      // newer editor) stays exactly as it is: show the demo from memory.
      adopt(s, Project_CreateDemo(path));
      s.session.demoInstead = true;
      logLine(s, LogLevel::Error, load.error + ". Showing the demo project instead; " + path + " is left as it is");
    } else if (!done) {
      adopt(s, Project_CreateDemo(path));
      std::string err = Project_Save(s.project);
      if (err.empty()) err = Demo_WritePictures(path);
      if (!err.empty()) {
        logLine(s, LogLevel::Error, "Couldn't create the demo project: " + err);
      } else {
        for (SceneDef& sc : s.project.scenes) Scene_MarkLoaded(sc);
        logLine(s, LogLevel::Info, "Created the demo project in " + path);
        onDisk = true;
      }
    }
  }
  // A folder left as it was (shown from memory instead) gets no generated
  // files either; nor does a project that was there already: opening it
  // writes nothing into its folder (a clone stays clean), and the scripts'
  // generated files are written when the user builds, plays or opens a
  // script. A demo the editor made just now gets them at once.
  if (onDisk && loadedOk)
    Scripts_List(s);
  else if (onDisk)
    Scripts_Refresh(s);
  if (loadedOk) Recent_Add(s.recentProjects, s.project.folder);
  return s;
}

}  // namespace ambervane_editor
