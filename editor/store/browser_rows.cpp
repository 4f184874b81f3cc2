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

constexpr size_t kFolders = size_t(kBrowserFolderCount);

std::string_view lastElement(std::string_view path) {
  if (path.empty()) return ".";
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether a heading is shown, from its item count and the project's lists.
bool headingShown(const State& s, BrowserFolder f, size_t items, bool searching) {
  if (searching && items == 0) return false;
  const Project& p = s.project;
  switch (f) {
    case BrowserFolder::Animations: return !p.animationSets.empty();
    case BrowserFolder::Themes: return !p.themes.empty();
    case BrowserFolder::Materials: return !p.materials.empty();
    case BrowserFolder::Shaders: return items > 0;
    case BrowserFolder::Atlases: return !p.atlases.empty() || searching;
    case BrowserFolder::Dialogues: return !p.dialogues.empty() || searching;
    default: return true;
  }
}

}  // namespace

BrowserFolder AssetFolder(AssetKind kind) {
  switch (kind) {
    case AssetKind::Image: return BrowserFolder::Images;
    case AssetKind::Audio: return BrowserFolder::Audio;
    case AssetKind::Font: return BrowserFolder::Fonts;
    case AssetKind::Data: return BrowserFolder::Data;
    case AssetKind::Music: return BrowserFolder::Music;
    case AssetKind::Component: return BrowserFolder::Components;
    case AssetKind::LDtk: return BrowserFolder::Levels;
    case AssetKind::Translation: return BrowserFolder::Translations;
    case AssetKind::Animation: return BrowserFolder::Animations;
    case AssetKind::Theme: return BrowserFolder::Themes;
    case AssetKind::PhysicsMaterial: return BrowserFolder::Materials;
    case AssetKind::Shader: return BrowserFolder::Shaders;
    case AssetKind::Atlas: return BrowserFolder::Atlases;
    case AssetKind::Dialogue: return BrowserFolder::Dialogues;
  }
  return BrowserFolder::Images;
}

std::vector<BrowserRow> BrowserRows(const State& s) {
  const Project& p = s.project;
  ambervane::FoldedSearch search(s.browser.search);
  // One pass over each list, sorting items into their folders; a folder's
  // items keep the order of the list they come from.
  std::array<std::vector<BrowserRow>, kFolders> items;
  for (size_t i = 0; i < p.scenes.size(); ++i)
    if (p.scenes[i].component.empty() && search.matches(p.scenes[i].name))
      items[size_t(BrowserFolder::Scenes)].push_back({BrowserRowKind::Scene, BrowserFolder::Scenes, int64_t(i)});
  for (size_t i = 0; i < s.scriptFiles.size(); ++i)
    if (search.matches(lastElement(s.scriptFiles[i])))
      items[size_t(BrowserFolder::Scripts)].push_back({BrowserRowKind::Script, BrowserFolder::Scripts, int64_t(i)});
  for (size_t i = 0; i < p.assets.size(); ++i) {
    const AssetDef& a = p.assets[i];
    // An asset matches by its display name or its file name; the display
    // name is the file name less a known ending, so the file name holds
    // every match of either.
    if (!search.matches(lastElement(a.path))) continue;
    BrowserFolder f = AssetFolder(a.kind);
    items[size_t(f)].push_back({BrowserRowKind::Asset, f, int64_t(i)});
  }
  size_t total = kFolders;
  for (const auto& list : items) total += list.size();
  std::vector<BrowserRow> rows;
  rows.reserve(total);
  for (size_t f = 0; f < kFolders; ++f) {
    BrowserFolder folder = BrowserFolder(f);
    if (!headingShown(s, folder, items[f].size(), search.active())) continue;
    rows.push_back({BrowserRowKind::Folder, folder, 0});
    if (search.active() || s.browser.expanded[f]) rows.insert(rows.end(), items[f].begin(), items[f].end());
  }
  return rows;
}

int64_t BrowserRows_Find(const std::vector<BrowserRow>& rows, BrowserRowKind kind, int64_t index) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].kind == kind && (kind == BrowserRowKind::Folder ? int64_t(rows[i].folder) : rows[i].index) == index)
      return int64_t(i);
  return -1;
}

BrowserSelection BrowserRow_Selection(const BrowserRow& r) { return BrowserSelection{r.kind, r.folder, r.index}; }

void selectAsset(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return;
  const AssetDef& a = s.project.assets[size_t(asset)];
  s.browser.selected = BrowserRow_Selection({BrowserRowKind::Asset, AssetFolder(a.kind), asset});
}

bool Browser_RevealAsset(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return false;
  BrowserFolder f = AssetFolder(s.project.assets[size_t(asset)].kind);
  s.browser.expanded[size_t(f)] = true;
  s.browser.selected = BrowserRow_Selection({BrowserRowKind::Asset, f, asset});
  return true;
}

bool Browser_RevealScene(State& s, int64_t scene) {
  if (scene < 0 || scene >= int64_t(s.project.scenes.size())) return false;
  const std::string& component = s.project.scenes[size_t(scene)].component;
  if (!component.empty()) {
    for (size_t i = 0; i < s.project.assets.size(); ++i)
      if (s.project.assets[i].kind == AssetKind::Component && s.project.assets[i].path == component)
        return Browser_RevealAsset(s, int64_t(i));
    return false;
  }
  s.browser.expanded[size_t(BrowserFolder::Scenes)] = true;
  s.browser.selected = BrowserRow_Selection({BrowserRowKind::Scene, BrowserFolder::Scenes, scene});
  return true;
}

bool Browser_RevealPath(State& s, std::string_view path) {
  // A code tab holds its file's absolute path, while the project's folder
  // may have been given relative ("mygame"): the two are compared as the
  // absolute files they name.
  const std::string file = Project_FilePath(s.project.folder, path);
  auto same = [&](const std::string& entry) {
    return entry == path || Project_FilePath(s.project.folder, entry) == file;
  };
  for (size_t i = 0; i < s.scriptFiles.size(); ++i)
    if (same(s.scriptFiles[i])) {
      s.browser.expanded[size_t(BrowserFolder::Scripts)] = true;
      s.browser.selected = BrowserRow_Selection({BrowserRowKind::Script, BrowserFolder::Scripts, int64_t(i)});
      return true;
    }
  for (size_t i = 0; i < s.project.assets.size(); ++i)
    if (same(s.project.assets[i].path)) return Browser_RevealAsset(s, int64_t(i));
  return false;
}

void Browser_SetScriptFiles(State& s, std::vector<std::string> files) {
  BrowserSelection& sel = s.browser.selected;
  if (sel.kind == BrowserRowKind::Script) {
    std::string was =
        sel.index >= 0 && sel.index < int64_t(s.scriptFiles.size()) ? s.scriptFiles[size_t(sel.index)] : std::string();
    auto at = std::find(files.begin(), files.end(), was);
    if (was.empty() || at == files.end())
      sel = BrowserSelection{};
    else
      sel.index = int64_t(at - files.begin());
  }
  s.scriptFiles = std::move(files);
}

}  // namespace ambervane_editor
