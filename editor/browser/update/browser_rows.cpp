// The project browser's row list: the folder headings and the items under
// the open ones, filtered by the search.
#include "editor/browser/update/browser_rows.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/case_fold.h"

namespace ambervane_editor {

namespace {

constexpr size_t kFolders = size_t(kProjectFolderCount);

std::string_view lastElement(std::string_view path) {
  if (path.empty()) return ".";
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether a heading is shown, from its item count and the project's lists.
bool headingShown(const State& s, ProjectFolder f, size_t items, bool searching) {
  if (searching && items == 0) return false;
  const Project& p = s.project;
  switch (f) {
    case ProjectFolder::Animations: return !p.animationSets.empty();
    case ProjectFolder::Themes: return !p.themes.empty();
    case ProjectFolder::Materials: return !p.materials.empty();
    case ProjectFolder::Shaders: return items > 0;
    case ProjectFolder::Atlases: return !p.atlases.empty() || searching;
    case ProjectFolder::Dialogues: return !p.dialogues.empty() || searching;
    default: return true;
  }
}

}  // namespace

std::vector<BrowserRow> BrowserRows(const State& s) {
  const Project& p = s.project;
  ambervane::FoldedSearch search(s.browser.search);
  // One pass over each list, sorting items into their folders; a folder's
  // items keep the order of the list they come from.
  std::array<std::vector<BrowserRow>, kFolders> items;
  for (size_t i = 0; i < p.scenes.size(); ++i)
    if (p.scenes[i].component.empty() && search.matches(p.scenes[i].name))
      items[size_t(ProjectFolder::Scenes)].push_back({ProjectItemKind::Scene, ProjectFolder::Scenes, int64_t(i)});
  for (size_t i = 0; i < s.scriptFiles.size(); ++i)
    if (search.matches(lastElement(s.scriptFiles[i])))
      items[size_t(ProjectFolder::Scripts)].push_back({ProjectItemKind::Script, ProjectFolder::Scripts, int64_t(i)});
  for (size_t i = 0; i < p.assets.size(); ++i) {
    const AssetDef& a = p.assets[i];
    // An asset matches by its display name or its file name; the display
    // name is the file name less a known ending, so the file name holds
    // every match of either.
    if (!search.matches(lastElement(a.path))) continue;
    ProjectFolder f = AssetFolder(a.kind);
    items[size_t(f)].push_back({ProjectItemKind::Asset, f, int64_t(i)});
  }
  size_t total = kFolders;
  for (const auto& list : items) total += list.size();
  std::vector<BrowserRow> rows;
  rows.reserve(total);
  for (size_t f = 0; f < kFolders; ++f) {
    ProjectFolder folder = ProjectFolder(f);
    if (!headingShown(s, folder, items[f].size(), search.active())) continue;
    rows.push_back({ProjectItemKind::Folder, folder, 0});
    if (search.active() || s.browser.expanded[f]) rows.insert(rows.end(), items[f].begin(), items[f].end());
  }
  return rows;
}

int64_t BrowserRows_Find(const std::vector<BrowserRow>& rows, ProjectItemKind kind, int64_t index) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].kind == kind && (kind == ProjectItemKind::Folder ? int64_t(rows[i].folder) : rows[i].index) == index)
      return int64_t(i);
  return -1;
}

ProjectItem BrowserRow_Selection(const BrowserRow& r) { return ProjectItem{r.kind, r.folder, r.index}; }

}  // namespace ambervane_editor
