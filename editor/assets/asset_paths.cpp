// Asset names, file paths and free file names.
#include "editor/assets/asset_paths.h"

#include <sys/stat.h>

#include "base/case_fold.h"
#include "editor/project/project_paths.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string AssetFilePath(const Project& project, const AssetDef& asset) {
  return ambervane::JoinPath(project.folder, asset.path);
}

std::string uniqueFileName(std::string_view folder, std::string_view name) {
  if (!exists(ambervane::JoinPath(folder, name))) return std::string(name);
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && slash != std::string_view::npos && dot < slash) dot = std::string_view::npos;
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  // The number goes after as much of the file's own name as still fits in a
  // file name: a name that already fills one would get a copy that can't be
  // written.
  const size_t fileStart = slash == std::string_view::npos || slash > stem.size() ? 0 : slash + 1;
  const std::string_view folderPart = stem.substr(0, fileStart), base = stem.substr(fileStart);
  for (uint64_t n = 1;; ++n) {
    const std::string end = "_" + std::to_string(n) + std::string(ext);
    std::string candidate = std::string(folderPart) + std::string(Name_FitBytes(base, FileName_MaxFor(end))) + end;
    if (!exists(ambervane::JoinPath(folder, candidate))) return candidate;
  }
}

std::string toSlashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace ambervane_editor
