// The project browser's row list, the folder of each asset kind, and
// revealing an asset or a project file in the browser.
#include "editor/store/browser_rows.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/case_fold.h"
#include "editor/project/project_paths.h"
#include "editor/store/console_log.h"

namespace ambervane_editor {

namespace {

// Folder values from 0 up to this count index both the item lists and the browser's expanded
// flags.
constexpr size_t kFolders = size_t(kProjectFolderCount);

// The result is a view into the path, so it lasts only as long as that text. "art/hero.png" gives
// "hero.png", a path without a slash is returned whole, and an empty one gives ".".
std::string_view lastElement(std::string_view path) {
  if (path.empty()) return ".";
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether a heading is shown, from its item count and the project's lists.
bool headingShown(const State& s, ProjectFolder f, size_t items, bool searching) {
  // While searching, a folder without a match is hidden before any other rule, so the cases below
  // then see at least one item.
  if (searching && items == 0) return false;
  const Project& p = s.project;
  // Several folders go by the project's own list rather than by the asset rows. For Atlases and
  // Dialogues a search match is also enough, and Shaders counts its rows. The default folders show
  // even when empty, unless a search is on.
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

// The switch names each kind without a default, so a compiler that checks enum switches can point
// out a newly added kind that has no folder.
ProjectFolder AssetFolder(AssetKind kind) {
  switch (kind) {
    case AssetKind::Image: return ProjectFolder::Images;
    case AssetKind::Audio: return ProjectFolder::Audio;
    case AssetKind::Font: return ProjectFolder::Fonts;
    case AssetKind::Data: return ProjectFolder::Data;
    case AssetKind::Music: return ProjectFolder::Music;
    case AssetKind::Component: return ProjectFolder::Components;
    case AssetKind::LDtk: return ProjectFolder::Levels;
    case AssetKind::Translation: return ProjectFolder::Translations;
    case AssetKind::Animation: return ProjectFolder::Animations;
    case AssetKind::Theme: return ProjectFolder::Themes;
    case AssetKind::PhysicsMaterial: return ProjectFolder::Materials;
    case AssetKind::Shader: return ProjectFolder::Shaders;
    case AssetKind::Atlas: return ProjectFolder::Atlases;
    case AssetKind::Dialogue: return ProjectFolder::Dialogues;
  }
  // Reached only by a value that none of the cases name.
  return ProjectFolder::Images;
}

// Builds the rows from top to bottom: each shown heading in enum order, followed by its items if
// it is open. A row's index points into the scenes, script files or assets, so rows must be built
// again when those lists change.
std::vector<BrowserRow> BrowserRows(const State& s) {
  const Project& p = s.project;
  ambervane::FoldedSearch search(s.browser.search);
  // One pass over each list, sorting items into their folders; a folder's
  // items keep the order of the list they come from.
  std::array<std::vector<BrowserRow>, kFolders> items;
  // A component's scene gets no row here; Browser_RevealScene finds it through its Component asset
  // instead.
  for (size_t i = 0; i < p.scenes.size(); ++i)
    if (p.scenes[i].component.empty() && search.matches(p.scenes[i].name))
      items[size_t(ProjectFolder::Scenes)].push_back({ProjectItemKind::Scene, ProjectFolder::Scenes, int64_t(i)});
  // Only the file name is searched, so "enemies/bat.odin" does not match "enemies".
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
  // Counts every heading and item, shown or not. This is an upper bound, so the rows need a single
  // allocation.
  size_t total = kFolders;
  for (const auto& list : items) total += list.size();
  std::vector<BrowserRow> rows;
  rows.reserve(total);
  for (size_t f = 0; f < kFolders; ++f) {
    ProjectFolder folder = ProjectFolder(f);
    if (!headingShown(s, folder, items[f].size(), search.active())) continue;
    rows.push_back({ProjectItemKind::Folder, folder, 0});
    // A search opens every shown folder without touching the expanded flags, so the folders return
    // to their earlier state when it ends.
    if (search.active() || s.browser.expanded[f]) rows.insert(rows.end(), items[f].begin(), items[f].end());
  }
  return rows;
}

// For a folder, the index to pass is the folder's own number, since heading rows all store 0 as
// their index. The result is -1 when the item has no row, for example because its folder is
// collapsed.
int64_t BrowserRows_Find(const std::vector<BrowserRow>& rows, ProjectItemKind kind, int64_t index) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].kind == kind && (kind == ProjectItemKind::Folder ? int64_t(rows[i].folder) : rows[i].index) == index)
      return int64_t(i);
  return -1;
}

ProjectItem BrowserRow_Selection(const BrowserRow& r) { return ProjectItem{r.kind, r.folder, r.index}; }

// Selects the asset without opening its folder, unlike Browser_RevealAsset. An index out of range
// leaves the selection as it was.
void selectAsset(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return;
  const AssetDef& a = s.project.assets[size_t(asset)];
  s.chosenItem = BrowserRow_Selection({ProjectItemKind::Asset, AssetFolder(a.kind), asset});
}

// Opens the asset's folder and selects the asset, leaving the search text alone. An index out of
// range returns false and changes nothing.
bool Browser_RevealAsset(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return false;
  ProjectFolder f = AssetFolder(s.project.assets[size_t(asset)].kind);
  s.browser.expanded[size_t(f)] = true;
  s.chosenItem = BrowserRow_Selection({ProjectItemKind::Asset, f, asset});
  return true;
}

bool Browser_RevealScene(State& s, int64_t scene) {
  if (scene < 0 || scene >= int64_t(s.project.scenes.size())) return false;
  const std::string& component = s.project.scenes[size_t(scene)].component;
  // A component's scene is shown as its asset, matched by kind and path. When no asset has that
  // path the result is false and the selection stays.
  if (!component.empty()) {
    for (size_t i = 0; i < s.project.assets.size(); ++i)
      if (s.project.assets[i].kind == AssetKind::Component && s.project.assets[i].path == component)
        return Browser_RevealAsset(s, int64_t(i));
    return false;
  }
  s.browser.expanded[size_t(ProjectFolder::Scenes)] = true;
  s.chosenItem = BrowserRow_Selection({ProjectItemKind::Scene, ProjectFolder::Scenes, scene});
  return true;
}

bool Browser_RevealPath(State& s, std::string_view path) {
  // A code tab holds its file's absolute path, while the project's folder
  // may have been given relative ("mygame"): the two are compared as the
  // absolute files they name.
  const std::string file = Project_FilePath(s.project.folder, path);
  // Equal text is accepted at once; an entry's absolute path is worked out only when the texts
  // differ.
  auto same = [&](const std::string& entry) {
    return entry == path || Project_FilePath(s.project.folder, entry) == file;
  };
  // Scripts are tried before assets, so a file in both lists is selected as a script.
  for (size_t i = 0; i < s.scriptFiles.size(); ++i)
    if (same(s.scriptFiles[i])) {
      s.browser.expanded[size_t(ProjectFolder::Scripts)] = true;
      s.chosenItem = BrowserRow_Selection({ProjectItemKind::Script, ProjectFolder::Scripts, int64_t(i)});
      return true;
    }
  for (size_t i = 0; i < s.project.assets.size(); ++i)
    if (same(s.project.assets[i].path)) return Browser_RevealAsset(s, int64_t(i));
  return false;
}

// Replaces the script list and keeps a selected script selected by its path, as its index may
// move. With "b" selected in [a, b], a new list [b] changes the index from 1 to 0, and a new list
// [a] clears the selection.
void Browser_SetScriptFiles(State& s, std::vector<std::string> files) {
  ProjectItem& sel = s.chosenItem;
  if (sel.kind == ProjectItemKind::Script) {
    // The old path is copied while the old list is still in place. A stale index gives an empty
    // path, which clears the selection below.
    std::string was =
        sel.index >= 0 && sel.index < int64_t(s.scriptFiles.size()) ? s.scriptFiles[size_t(sel.index)] : std::string();
    auto at = std::find(files.begin(), files.end(), was);
    if (was.empty() || at == files.end())
      sel = ProjectItem{};
    else
      sel.index = int64_t(at - files.begin());
  }
  // The move comes last, because the steps above read the old list and search the new one through
  // files.
  s.scriptFiles = std::move(files);
}

}  // namespace ambervane_editor
