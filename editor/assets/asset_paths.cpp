// Asset names, file paths and free file names.
#include "editor/assets/asset_paths.h"

#include <sys/stat.h>

#include "base/case_fold.h"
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
  for (uint64_t n = 1;; ++n) {
    std::string candidate = std::string(stem) + "_" + std::to_string(n) + std::string(ext);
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
