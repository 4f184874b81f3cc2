// The recent-projects list and its file.
#include "editor/settings/recent_projects.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/text_lines.h"
#include "editor/project/file_save.h"
#include "engine/formats/scene_reader.h"

namespace ambervane_editor {

namespace {

std::string_view trim(std::string_view t) {
  const char* ws = " \t\r\n\v\f";
  size_t a = t.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  size_t b = t.find_last_not_of(ws);
  return t.substr(a, b - a + 1);
}

}  // namespace

std::string Recent_Canonical(std::string_view folder) {
  // The path of the open handle: the folder as the system sees it.
  std::string path(folder);
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return path;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char buf[PATH_MAX];
  ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return path;
  return std::string(buf, size_t(n));
}

void Recent_Load(RecentProjects& r) {
  if (r.filePath.empty()) return;
  std::string text;
  if (!ambervane::ReadWholeFile(r.filePath, text)) return;
  for (std::string_view line : ambervane::TextLines(text)) {
    line = trim(line);
    if (line.empty() || r.paths.size() >= kRecentMax) continue;
    if (std::find(r.paths.begin(), r.paths.end(), line) != r.paths.end()) continue;
    r.paths.emplace_back(line);
  }
}

void removeFolder(RecentProjects& r, std::string_view folder) {
  std::erase_if(r.paths, [&](const std::string& p) { return p == folder; });
}

void Recent_Save(const RecentProjects& r) {
  if (r.filePath.empty()) return;
  std::string text;
  for (size_t i = 0; i < r.paths.size(); ++i) {
    if (i) text += '\n';
    text += r.paths[i];
  }
  text += '\n';
  (void)File_Save(r.filePath, text);  // an unwritable list is not worth a message
}

bool Recent_SameFolder(std::string_view entry, std::string_view canonical) {
  return entry == canonical || Recent_Canonical(entry) == canonical;
}

void Recent_Add(RecentProjects& r, std::string_view folder) {
  if (folder.empty()) return;
  std::string path = Recent_Canonical(folder);
  // Older spellings of the same folder (a trailing slash, "./", a link) go too.
  std::erase_if(r.paths, [&](const std::string& p) { return Recent_SameFolder(p, path); });
  r.paths.insert(r.paths.begin(), path);
  while (r.paths.size() > kRecentMax) r.paths.pop_back();
  Recent_Save(r);
}

std::vector<size_t> Recent_Shown(const RecentProjects& r, std::string_view openFolder) {
  // The menu bar asks every frame: the folders are resolved again only when
  // the list or the open project changed, not with a dozen system calls a
  // frame.
  struct Last {
    std::vector<std::string> paths;
    std::string open;
    std::vector<size_t> shown;
    bool known = false;
  };
  thread_local Last last;
  if (last.known && last.open == openFolder && last.paths == r.paths) return last.shown;
  // Entries are compared by the folder they resolve to, so the open project
  // under another spelling, or one folder listed twice, is not offered again.
  std::vector<std::string> seen{Recent_Canonical(openFolder)};
  std::vector<size_t> shown;
  for (size_t i = 0; i < r.paths.size() && shown.size() < kRecentShown; ++i) {
    std::string folder = Recent_Canonical(r.paths[i]);
    if (std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
    seen.push_back(std::move(folder));
    shown.push_back(i);
  }
  last = {r.paths, std::string(openFolder), shown, true};
  return shown;
}

}  // namespace ambervane_editor
