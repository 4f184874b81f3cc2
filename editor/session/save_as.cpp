// New project folders and Save As copies.
#include "editor/session/save_as.h"

#include <fmt/format.h>

#include <cstring>
#include <filesystem>

#include "base/atomic_file.h"
#include "editor/archive/project_archive.h"
#include "editor/project/export_dir.h"
#include "editor/project/modified_mark.h"
#include "editor/project/new_project.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_save.h"
#include "engine/core/join_path.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace fs = std::filesystem;

namespace {

// The copy would land in the folder it copies (and copy itself forever).
bool insideFolder(const std::string& folder, const std::string& path) {
  std::error_code ec;
  fs::path a = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  fs::path b = fs::weakly_canonical(path, ec);
  if (ec) return false;
  fs::path rel = b.lexically_relative(a);
  return !rel.empty() && *rel.begin() != "..";
}

// The tab's file as a path inside the folder `src` (absolute), or empty
// when it lies outside it.
std::string tabInside(const std::string& src, const OpenTabText& tab) {
  std::string rel = fs::path(ambervane::Path_Absolute(tab.path)).lexically_relative(src).string();
  return rel.empty() || rel.starts_with("..") ? std::string() : rel;
}

}  // namespace

std::string NewProject_Problem(std::string_view name, std::string_view location, std::string& target) {
  std::string_view n = ambervane::Text_Trim(name);
  target = ambervane::JoinPath(location, n);
  if (n.empty()) return "give the project a name";
  if (n.find('/') != std::string_view::npos || n.find('\\') != std::string_view::npos)
    return "the name can't contain / or \\";
  // The name is the project folder's: a folder name holds no more than a
  // file name does, and the folder could never be made.
  if (std::string tooLong = FileName_TooLongProblem(n, ""); !tooLong.empty()) return tooLong;
  std::error_code ec;
  if (location.empty() || !fs::is_directory(std::string(location), ec))
    return fmt::format("the location '{}' isn't a folder", location);
  if (fs::exists(fs::symlink_status(target, ec))) return fmt::format("{} already exists", target);
  return {};
}

std::string Project_CreateNew(std::string_view name, std::string_view location, std::vector<LogLine>& log) {
  std::string target;
  if (std::string problem = NewProject_Problem(name, location, target); !problem.empty()) {
    log.push_back({LogLevel::Error, fmt::format("New project: {}", problem)});
    return {};
  }
  Project p = Project_CreateEmpty(target, ambervane::Text_Trim(name));
  if (std::string problem = Project_Save(p); !problem.empty()) {
    log.push_back({LogLevel::Error, fmt::format("New project: couldn't create it: {}", problem)});
    return {};
  }
  log.push_back({LogLevel::Info, fmt::format("Created '{}' in {}", ambervane::Text_Trim(name), target)});
  return target;
}

std::vector<std::string> Project_OwnFiles(const std::string& src, const Project& project) {
  std::vector<std::string> skip = {ambervane::JoinPath(src, "export"), ambervane::JoinPath(src, ".git"),
                                   ambervane::JoinPath(src, "build")};
  for (int t = 0; t < kExportTargetCount; ++t)
    skip.push_back(ambervane::Path_Absolute(
        Export_OutputDir(src, static_cast<ExportTarget>(t), project.exports[static_cast<size_t>(t)])));
  std::vector<std::string> files;
  collectFiles(src, "", skip, "", files);
  return files;
}

std::string Project_SaveAs(Project& project, std::string_view name, std::string_view location,
                           const std::vector<OpenTabText>& tabs, std::vector<LogLine>& log) {
  std::string target;
  if (std::string problem = NewProject_Problem(name, location, target); !problem.empty()) {
    log.push_back({LogLevel::Error, fmt::format("Save As: {}", problem)});
    return {};
  }
  const std::string src = ambervane::Path_Absolute(project.folder);
  if (insideFolder(src, target)) {
    log.push_back({LogLevel::Error,
                   fmt::format("Save As: {} is inside the project folder; choose a location outside it", target)});
    return {};
  }
  // The copy opens next, closing every tab: unsaved text of a script that
  // lies outside the project has no place in the copy and would be gone.
  for (const OpenTabText& tab : tabs)
    if (tab.modified && tabInside(src, tab).empty()) {
      log.push_back({LogLevel::Error,
                     fmt::format("Save As: {} has unsaved changes outside the project folder, which the copy can't "
                                 "hold: save or close its tab first",
                                 tab.path)});
      return {};
    }
  // A copy that fails part way is removed: the target didn't exist before
  // (NewProject_Problem checks), so everything in it is the copy's.
  auto failed = [&](std::string line) {
    std::error_code ec;
    fs::remove_all(target, ec);
    log.push_back({LogLevel::Error, std::move(line)});
    return std::string();
  };
  // The project's own files.
  std::vector<std::string> files = Project_OwnFiles(src, project);
  for (const std::string& rel : files) {
    fs::path to = fs::path(ambervane::JoinPath(target, rel));
    std::error_code ec, isFolder;
    // A folder that can't be made is the cause to name (a read-only
    // location), not the copy that fails after it: its own error, not the
    // one of the look that follows.
    if (fs::create_directories(to.parent_path(), ec); ec && !fs::is_directory(to.parent_path(), isFolder))
      return failed(fmt::format("Save As: couldn't create {}: {}", to.parent_path().string(), ec.message()));
    ec.clear();
    fs::copy_file(ambervane::JoinPath(src, rel), to, ec);
    if (ec) return failed(fmt::format("Save As: couldn't copy {}: {}", rel, ec.message()));
  }
  // Unsaved script text goes into the copy; a text that cannot be
  // written stops the copy, since the user would lose it silently.
  for (const OpenTabText& tab : tabs) {
    if (!tab.modified) continue;
    const std::string rel = tabInside(src, tab);
    std::string file = JoinPath_Inside(target, rel);
    int err = file.empty() ? EINVAL : ambervane::File_WriteAtomic(file, tab.text);
    if (err) return failed(fmt::format("Save As: couldn't write {}: {}", rel, std::strerror(err)));
  }
  // The in-memory project over the copy. Every file in the copy is a copy:
  // a scene written over one the project didn't list loses nothing, the
  // original stays in the source folder.
  const std::string oldFolder = project.folder, oldName = project.name;
  // A save that fails part way has marked the scenes it wrote saved, and
  // dropped the renamed components' files it deleted in the copy: all of it
  // goes back, since the source folder holds none of it.
  const std::vector<std::string> oldSceneFiles = project.sceneFiles;
  const std::vector<std::string> oldComponentFilesLeft = project.componentFilesLeft;
  std::vector<SceneSavedMark> oldMarks;
  oldMarks.reserve(project.scenes.size());
  for (const SceneDef& s : project.scenes) oldMarks.push_back(Scene_SavedMark(s));
  project.folder = target;
  project.name = std::string(ambervane::Text_Trim(name));
  Project_OwnSceneFiles(project);
  if (std::string problem = Project_Save(project); !problem.empty()) {
    project.folder = oldFolder;
    project.name = oldName;
    project.sceneFiles = oldSceneFiles;
    project.componentFilesLeft = oldComponentFilesLeft;
    for (size_t i = 0; i < project.scenes.size() && i < oldMarks.size(); ++i)
      Scene_RestoreSavedMark(project.scenes[i], std::move(oldMarks[i]));
    return failed(fmt::format("Save As: {}", problem));
  }
  for (const AssetDef& a : project.assets)
    if (a.path.starts_with('/') || a.path == ".." || a.path.starts_with("../") || a.path.starts_with("..\\"))
      log.push_back({LogLevel::Warning,
                     fmt::format("Save As: {} is outside the project folder; the copy uses the same path, which may "
                                 "not find it from {}",
                                 a.path, target)});
  log.push_back({LogLevel::Info,
                 fmt::format("Saved a copy as '{}' in {} ({} files); opening it", project.name, target, files.size())});
  return target;
}

}  // namespace ambervane_editor
