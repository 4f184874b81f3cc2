/*
 * Shortens a project path to the text shown for it without allocating: the display name starts
 * from the file name and loses at most one known ending, and results from a non-empty path are
 * views that last only as long as its storage.
 */
#include "editor/project/asset_names.h"

#include <array>

namespace ambervane_editor {

namespace {

// ASCII only, without the locale: `suffix` is lower case.
bool endsWithFolded(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  std::string_view tail = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    char a = tail[i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

std::string_view Asset_FileName(std::string_view path) {
  if (path.empty()) return ".";
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view Asset_DisplayName(std::string_view path) {
  static constexpr std::array<std::string_view, 7> kEndings{
      ".component.xml", ".data.json", ".anim.xml", ".theme.xml", ".material.xml", ".atlas.xml", ".dialogue.xml"};
  std::string_view name = path.empty() ? std::string_view(".") : Asset_FileName(path);
  if (!path.empty() && path.back() == '/') return path.substr(path.size());
  // "ui/Main.Theme.XML" gives "Main", while "ui/main.xml" keeps "main.xml". A file named just
  // ".anim.xml" gives an empty name.
  for (std::string_view e : kEndings)
    if (endsWithFolded(name, e)) return name.substr(0, name.size() - e.size());
  return name;
}

}  // namespace ambervane_editor
