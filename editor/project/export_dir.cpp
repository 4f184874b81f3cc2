// Output folders of the export targets.
#include "editor/project/export_dir.h"

#include "engine/core/join_path.h"

namespace ambervane_editor {

// Resolves a target's output folder setting to the path its export goes to, with a default for a
// blank one.
std::string Export_OutputDir(std::string_view projectFolder, ExportTarget target,
                             const ExportTargetSettings& settings) {
  std::string_view folder = settings.outputFolder;
  const std::string_view space = " \t\r\n\v\f";
  size_t first = folder.find_first_not_of(space);
  folder = first == std::string_view::npos ? std::string_view{} : folder.substr(first);
  // For an empty view find_last_not_of returns npos, and npos + 1 wraps to 0, so a blank setting
  // stays empty.
  folder = folder.substr(0, folder.find_last_not_of(space) + 1);
  std::string dir;
  if (folder.empty()) {
    dir = "export/";
    for (char c : ExportTarget_Name(target)) dir += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  } else {
    dir = std::string(folder);
  }
  // Both branches above leave text in `dir`, so its first character exists.
  if (dir[0] == '/') return ambervane::Path_Clean(dir);
  return ambervane::JoinPath(projectFolder, dir);
}

}  // namespace ambervane_editor
