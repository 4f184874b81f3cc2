// Choosing a project item for the user to see: an asset, a scene or a
// project file becomes the chosen item (State::chosenItem) and the tools
// show its folder open (their folderShown hook); the folder of each asset
// kind; and the script files listed anew.
#include "editor/store/project_reveal.h"

#include <algorithm>
#include <string>

#include "editor/project/project_paths.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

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
  return ProjectFolder::Images;
}

void selectAsset(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return;
  const AssetDef& a = s.project.assets[size_t(asset)];
  s.chosenItem = ProjectItem{ProjectItemKind::Asset, AssetFolder(a.kind), asset};
}

bool Browser_RevealAsset(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return false;
  ProjectFolder f = AssetFolder(s.project.assets[size_t(asset)].kind);
  Tool_ShowFolder(s, f);
  s.chosenItem = ProjectItem{ProjectItemKind::Asset, f, asset};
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
  Tool_ShowFolder(s, ProjectFolder::Scenes);
  s.chosenItem = ProjectItem{ProjectItemKind::Scene, ProjectFolder::Scenes, scene};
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
      Tool_ShowFolder(s, ProjectFolder::Scripts);
      s.chosenItem = ProjectItem{ProjectItemKind::Script, ProjectFolder::Scripts, int64_t(i)};
      return true;
    }
  for (size_t i = 0; i < s.project.assets.size(); ++i)
    if (same(s.project.assets[i].path)) return Browser_RevealAsset(s, int64_t(i));
  return false;
}

void Browser_SetScriptFiles(State& s, std::vector<std::string> files) {
  ProjectItem& sel = s.chosenItem;
  if (sel.kind == ProjectItemKind::Script) {
    std::string was =
        sel.index >= 0 && sel.index < int64_t(s.scriptFiles.size()) ? s.scriptFiles[size_t(sel.index)] : std::string();
    auto at = std::find(files.begin(), files.end(), was);
    if (was.empty() || at == files.end())
      sel = ProjectItem{};
    else
      sel.index = int64_t(at - files.begin());
  }
  s.scriptFiles = std::move(files);
}

}  // namespace ambervane_editor
