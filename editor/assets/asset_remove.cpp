// Asset removal: the file (inside the project only), the records loaded from
// it, the asset record.
#include "editor/assets/asset_remove.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "editor/project/asset_usage.h"
#include "editor/project/project_paths.h"

namespace ambervane_editor {

namespace {

// Drops the first record of the list whose path is `path`, keeping order.
template <class List, class Path>
void dropFirst(List& list, const std::string& path, Path pathOf) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (pathOf(*it) == path) {
      list.erase(it);
      return;
    }
}

// A link that lies in a folder of the project, whatever it leads to:
// deleting it takes the link away and leaves what it names alone. Empty for
// anything else.
std::string linkInside(const Project& p, const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return {};
  // The folder that holds it must be the project's, links along the way
  // followed: deleting in a linked folder outside would delete out there.
  const std::string folder = slash == std::string::npos ? p.folder : JoinPath_Inside(p.folder, path.substr(0, slash));
  if (folder.empty()) return {};
  const std::string file = folder + "/" + name;
  struct stat st {};
  if (lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  return file;
}

std::string deleteFile(const Project& p, const std::string& path) {
  std::string file = JoinPath_Inside(p.folder, path);
  if (file.empty()) file = linkInside(p, path);
  if (file.empty())
    return "Removed from the project, but didn't delete " + path + ": it doesn't lie inside the project folder";
  if (unlink(file.c_str()) == 0) return {};
  int err = errno;
  struct stat st {};
  if (lstat(file.c_str(), &st) != 0) return {};  // gone anyway
  return "Removed from the project, but couldn't delete " + path + ": " + std::strerror(err);
}

}  // namespace

std::string AssetRemove_UsageText(const Project& p, std::string_view path) {
  const int64_t used = AssetUsage(p, path);
  const bool theme = std::any_of(p.themes.begin(), p.themes.end(), [&](const ThemeDef& t) { return t.path == path; });
  const bool one = used == 1;
  // Removed from the project, the file stays where Play reads it, while an
  // export carries only the project's own files and refuses a game that
  // names one it leaves out.
  const std::string exportStops = "Removed from the project, an export stops until nothing names it.";
  if (!theme)
    return used >= 1 ? fmt::format(
                           "{} node{} use{} it. Removed from the project, its file stays and Play still reads "
                           "it, but an export stops until nothing names it; deleted, the node{} draw{} "
                           "nothing until changed.",
                           used, one ? "" : "s", one ? "s" : "", one ? "" : "s", one ? "s" : "")
                     : std::string("No nodes use it.");
  const bool whole = !path.empty() && p.uiTheme == path;
  if (used < 1 && !whole) return "No nodes use it.";
  std::string out = used >= 1 ? fmt::format("{} node{} name{} it. ", used, one ? "" : "s", one ? "s" : "") : "";
  if (whole) {
    out += "It is the whole project's theme and stays so: ";
    out += used >= 1 ? "those nodes and every control without a theme of its own keep"
                     : "every control without a theme of its own keeps";
    out += " its look while its file stays; once the file is deleted they take a parent's theme or the default look.";
  } else {
    out += fmt::format(
        "{} its look while its file stays; once the file is deleted {} a parent's theme, the project's theme or the "
        "default look.",
        one ? "It keeps" : "They keep", one ? "it takes" : "they take");
  }
  return out + " " + exportStops;
}

std::string Project_RemoveAsset(Project& p, int64_t index, bool del) {
  if (index < 0 || index >= int64_t(p.assets.size())) return "No such asset";
  const std::string path = p.assets[size_t(index)].path;
  std::string result = del ? deleteFile(p, path) : std::string();
  auto own = [](const auto& r) -> const std::string& { return r.path; };
  dropFirst(p.data, path, own);
  dropFirst(p.animationSets, path, own);
  dropFirst(p.dialogues, path, own);
  dropFirst(p.atlases, path, own);
  dropFirst(p.materials, path, own);
  dropFirst(p.themes, path, own);
  dropFirst(p.scenes, path, [](const SceneDef& s) -> const std::string& { return s.component; });
  p.assets.erase(p.assets.begin() + index);
  return result;
}

}  // namespace ambervane_editor
