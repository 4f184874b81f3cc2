// The scripts-folder scan behind workspace/didChangeWatchedFiles.
#include "code_editor/lsp/script_watch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace code_editor::lsp {

// Compares the modification times of the matching files in one folder with those kept in the
// Script_Watch, and sends the differences to the server as one notification. Kinds 1, 2 and 3 mean
// created, changed and deleted. Nothing is scanned until the client is initialized, and a folder
// that cannot be opened leaves the recorded times alone.
std::vector<File_Event> Script_Watch_Scan(Script_Watch& w, Client& c, const std::string& dir,
                                          const std::vector<std::string>& open_paths, int64_t now) {
  std::vector<File_Event> events;
  if (!c.initialized) return events;
  if (w.last_scan != 0 && now - w.last_scan < int64_t(1000) * 1000 * 1000) return events;
  // Set before the folder is opened, so a folder that fails to open is also tried at most once a
  // second.
  w.last_scan = now;
  bool report = true;
  if (dir != w.dir) {
    w.dir = dir;
    w.times.clear();
    report = false;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return events;
  std::set<std::string> seen;
  std::vector<std::string> resolvedOpen;
  for (const std::string& p : open_paths) resolvedOpen.push_back(resolve_path(p));
  auto isOpen = [&](const std::string& p) {
    return std::find(resolvedOpen.begin(), resolvedOpen.end(), p) != resolvedOpen.end();
  };
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < w.extension.size() ||
        name.compare(name.size() - w.extension.size(), w.extension.size(), w.extension) != 0)
      continue;
    std::string full = resolve_path(dir + "/" + name);
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    seen.insert(full);
    auto it = w.times.find(full);
    int kind = 0;
    if (it == w.times.end()) {
      // Recorded for open files too, though they go unreported, so closing a tab later does not
      // bring up an old change.
      w.times[full] = st.st_mtim;
      kind = 1;
    } else if (it->second.tv_sec != st.st_mtim.tv_sec || it->second.tv_nsec != st.st_mtim.tv_nsec) {
      it->second = st.st_mtim;
      kind = 2;
    }
    if (kind && report && !isOpen(full)) events.push_back({file_uri(full), kind});
  }
  ::closedir(d);
  for (auto it = w.times.begin(); it != w.times.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    // Recorded earlier but not met in this pass, so the file no longer counts as present.
    if (report && !isOpen(it->first)) events.push_back({file_uri(it->first), 3});
    it = w.times.erase(it);
  }
  if (!events.empty()) client_did_change_watched_files(c, events);
  return events;
}

}  // namespace code_editor::lsp
