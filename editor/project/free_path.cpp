// Free paths for new files: sanitized names numbered past the project's
// assets and the files already in its folder.
#include "editor/project/free_path.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include "base/case_fold.h"
#include "editor/project/project_paths.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

bool taken(const Project& project, const std::string& path) {
  for (const AssetDef& a : project.assets)
    if (ambervane::Text_EqualFold(a.path, path)) return true;
  std::string file = JoinPath_Inside(project.folder, path);
  struct stat st {};
  return !file.empty() && ::stat(file.c_str(), &st) == 0;
}

}  // namespace

std::string Name_Sanitize(std::string_view s) {
  std::string out;
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if ((u & 0xC0) == 0x80) continue;  // continuation byte of a sequence already replaced
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    out.push_back(keep ? c : '_');
  }
  return out;
}

std::string Name_FileSafe(std::string_view name) {
  std::string out = Name_Sanitize(name);
  for (char& c : out) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  return out;
}

std::string Project_FreePath(const Project& project, std::string_view folder, std::string_view wanted,
                             std::string_view fallback, std::string_view suffix) {
  std::string name = Name_FileSafe(ambervane::Text_Trim(wanted));
  if (name.empty()) name = std::string(fallback);
  // The file's name must fit in a file name (a long node name would make a
  // file that can't be written): the name is cut to fit, and a number takes
  // the last letters of what fits.
  const size_t max = FileName_MaxFor(suffix);
  std::string path = fmt::format("{}/{}{}", folder, Name_FitBytes(name, max), suffix);
  // Every taken candidate is an asset or a file, so a free one comes within
  // their count; the bound only keeps a damaged folder from looping forever.
  const int64_t limit = int64_t(project.assets.size()) + 100000;
  for (int64_t k = 2; taken(project, path) && k <= limit; ++k) {
    const std::string number = fmt::format("_{}", k);
    path = fmt::format("{}/{}{}{}", folder, Name_FitBytes(name, max - number.size()), number, suffix);
  }
  return path;
}

}  // namespace ambervane_editor
