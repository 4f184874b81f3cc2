// Scene actions on the project's scene list: new, open, play, rename (start
// and commit), duplicate, copy, cut, paste, delete and set as start.
#include "editor/session/scene_actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "editor/store/console_log.h"
#include "editor/session/scene_tabs.h"
#include "editor/session/session.h"
#include "editor/viewport/viewport_math.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "editor/inspector/inspector_values.h"
#include "editor/project/assets_file.h"
#include "editor/project/component_edit.h"
#include "editor/project/node_list.h"
#include "editor/project/scene_list.h"
#include "editor/store/tool_updates.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

bool validScene(const State& s, int64_t i) { return i >= 0 && i < int64_t(s.project.scenes.size()); }

// A new scene at `at` moves the current scene behind it one place on.
void sceneInserted(State& s, int64_t at) {
  if (s.currentScene >= at && s.project.scenes.size() >= 2) s.currentScene++;
}

void selectSceneRow(State& s, int64_t index) {
  s.chosenItem = ProjectItem{ProjectItemKind::Scene, ProjectFolder::Scenes, index};
  Tool_ShowFolder(s, ProjectFolder::Scenes);
}

// What makes no sense on a component scene (renaming it as a scene, playing
// it, starting the game with it, deleting it from the scene list) is refused
// with where to do it instead. Copies are made: see copyComponent.
bool refuseComponent(State& s, SceneOp op, int64_t index) {
  const SceneDef& sc = s.project.scenes[size_t(index)];
  if (sc.component.empty()) return false;
  const char* verb = op == SceneOp::Rename   ? "rename"
                     : op == SceneOp::Play   ? "play"
                     : op == SceneOp::Delete ? "delete"
                                             : "start with";
  const char* where = op == SceneOp::Delete   ? "remove it in the browser's Components folder"
                      : op == SceneOp::Rename ? "rename it in the browser's Components folder"
                                              : "a game starts with a scene";
  logLine(s, LogLevel::Error, fmt::format("Can't {} {}: that's a component: {}", verb, sc.name, where));
  return true;
}

// A component scene is its file, so a duplicate or a paste of one is a new
// component with a file of its own (written at once, as every new component
// is), never a second record of the same file. Like the other ways of making
// a component it is outside the undo history. The browser shows it in the
// Components folder, where it becomes the selected item.
void copyComponent(State& s, const SceneDef& source, SceneOp op) {
  const std::string from = source.name;
  ComponentResult r = Project_CopyComponent(s.project, source);
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error,
            fmt::format("Can't {} {}: {}", op == SceneOp::Duplicate ? "duplicate" : "paste", from, r.error));
    return;
  }
  ++s.changedOutsideHistory;
  const std::string& name = s.project.scenes[size_t(r.index)].name;
  s.chosenItem = ProjectItem{ProjectItemKind::Asset, ProjectFolder::Components, int64_t(s.project.assets.size()) - 1};
  Tool_ShowFolder(s, ProjectFolder::Components);
  if (op == SceneOp::Duplicate)
    logLine(s, LogLevel::Info, fmt::format("Duplicated {} as {}", from, name));
  else
    logLine(s, LogLevel::Info, fmt::format("Pasted scene {}", name));
  if (std::string problem = Scripts_WriteAssetsFile(s.project); !problem.empty())
    logLine(s, LogLevel::Warning, problem);
}

int64_t menuButtonsTo(const Project& p, std::string_view name) {
  const std::string action = fmt::format("scene:{}", name);
  int64_t n = 0;
  for (const SceneDef& sc : p.scenes)
    for (const NodeDef& node : sc.nodes)
      for (const auto& item : node.items()) n += item.action == action ? 1 : 0;
  return n;
}

// The first paste of a scene that was cut while it was the start scene makes
// the copy the start again, unless the start has moved on since the cut.
void giveBackCutStart(State& s, int64_t pasted) {
  const uint64_t handedTo = std::exchange(s.cutStartHandedTo, 0);
  if (handedTo == 0) return;
  const auto& scenes = s.project.scenes;
  auto start = std::find_if(scenes.begin(), scenes.end(), [&](const SceneDef& sc) {
    return sc.component.empty() && sc.name == s.project.startScene;
  });
  if (start == scenes.end() || start->id != handedTo) return;
  s.project.startScene = scenes[size_t(pasted)].name;
  logLine(s, LogLevel::Info, fmt::format("{} is the start scene again", s.project.startScene));
}

}  // namespace

void startSceneRename(State& s, int64_t index) {
  if (!validScene(s, index)) return;
  s.rename = RenameState{true, RenameKind::Scene, index, s.project.scenes[size_t(index)].name, false};
  selectSceneRow(s, index);
}

namespace {

// Whether the catalog shows the field as a scene choice (text with the
// scene hint): its values name scenes and follow a rename.
bool catalogSceneField(void* user, std::string_view owner, bool nodeType, std::string_view field) {
  const ScriptCatalog& catalog = *static_cast<const ScriptCatalog*>(user);
  const ScriptDesc* d = nodeType ? ScriptCatalog_FindNodeType(catalog, owner) : ScriptCatalog_Find(catalog, owner);
  if (!d) return false;
  for (const ScriptFieldDesc& f : d->fields)
    if (f.name == field) return FieldControl_Kind(f.type, f.hint) == FieldControlKind::SceneChoice;
  return false;
}

}  // namespace

void Scene_CommitRename(State& s) {
  const int64_t index = s.rename.index;
  if (!validScene(s, index)) return;
  const std::string old = s.project.scenes[size_t(index)].name;
  const std::string name(ambervane::Text_Trim(s.rename.text));
  if (name == old) return;
  if (!s.project.scenes[size_t(index)].component.empty()) {
    refuseComponent(s, SceneOp::Rename, index);
    return;
  }
  RenameResult r = Project_RenameScene(s.project, index, name, {catalogSceneField, &s.scriptCatalog});
  if (!r.problem.empty()) {
    logLine(s, LogLevel::Error, fmt::format("Can't rename {}: {}", old, r.problem));
    return;
  }
  if (r.count == 0)
    logLine(s, LogLevel::Info, fmt::format("Renamed {} to {}", old, name));
  else
    logLine(s, LogLevel::Info,
            fmt::format("Renamed {} to {} ({} reference{} updated)", old, name, r.count, r.count == 1 ? "" : "s"));
}

bool deleteScene(State& s, int64_t index, bool cut) {
  auto& scenes = s.project.scenes;
  std::string name = validScene(s, index) ? scenes[size_t(index)].name : std::string();
  std::string refusal;
  if (!validScene(s, index)) {
    refusal = "no such scene";
  } else if (!scenes[size_t(index)].component.empty()) {
    refusal = "that's a component: remove it in the browser's Components folder";
  } else {
    int64_t regular = 0;
    for (const SceneDef& sc : scenes) regular += sc.component.empty() ? 1 : 0;
    if (regular <= 1) refusal = "a project needs at least one scene";
  }
  if (!refusal.empty()) {
    logLine(s, LogLevel::Error, fmt::format("Can't delete {}: {}", name, refusal));
    return false;
  }
  // Node steps of the deleted scene stay in the history: they name the
  // scene by identity and apply again once an undo brings it back.
  scenes.erase(scenes.begin() + index);
  const bool wasStart = s.project.startScene == name;
  if (wasStart) {
    s.project.startScene.clear();
    for (SceneDef& sc : scenes)
      if (sc.component.empty()) {
        s.project.startScene = sc.name;
        if (cut) {
          SceneDef_AssignIds(scenes);
          s.cutStartHandedTo = sc.id;
        }
        break;
      }
  }
  if (s.project.loadingScene == name) s.project.loadingScene.clear();
  int64_t buttons = menuButtonsTo(s.project, name);
  s.chosenItem = ProjectItem{};
  if (s.currentScene > index) {
    s.currentScene--;
  } else if (s.currentScene == index) {
    // The scene before it (the first when it was the first). openScene
    // clears the selection, the primary node and the view's drag.
    openScene(s, std::max<int64_t>(index - 1, 0));
    Viewport_Fit(s);
  }
  // Whatever pointed into the list by index goes, whichever scene it named.
  Tool_NodesReplaced(s);
  if (s.rename.active && s.rename.kind != RenameKind::Component) s.rename = RenameState{};
  const char* done = cut ? "Cut" : "Deleted";
  if (buttons == 0)
    logLine(s, LogLevel::Info, fmt::format("{} scene {}", done, name));
  else
    logLine(s, LogLevel::Warning,
            fmt::format("{} scene {}; {} menu button{} still switch{} to it", done, name, buttons,
                        buttons == 1 ? "" : "s", buttons == 1 ? "es" : ""));
  if (cut && wasStart && !s.project.startScene.empty())
    logLine(s, LogLevel::Info, fmt::format("{} is the start scene until {} is pasted", s.project.startScene, name));
  return true;
}

Command Scene_DoAction(State& s, SceneOp op, int64_t scene) {
  auto& scenes = s.project.scenes;
  const bool valid = validScene(s, scene);
  if (!valid && op != SceneOp::New && op != SceneOp::Paste) return {};
  switch (op) {
    case SceneOp::New: {
      SceneDef sc;
      sc.name = Project_UniqueSceneName(s.project, "Scene");
      Scene_InsertNode(sc, "World", ambervane::SceneNodeKind::Node2D, -1);
      int64_t at = valid ? scene + 1 : int64_t(scenes.size());
      std::string name = sc.name;
      scenes.insert(scenes.begin() + at, std::move(sc));
      sceneInserted(s, at);
      openScene(s, at);
      startSceneRename(s, at);
      logLine(s, LogLevel::Info, fmt::format("Added scene {}", name));
      return {};
    }
    case SceneOp::Open: openScene(s, scene); return {};
    case SceneOp::Play:
      if (refuseComponent(s, op, scene)) return {};
      return Session_Play(s, scenes[size_t(scene)].name);
    case SceneOp::Rename:
      if (refuseComponent(s, op, scene)) return {};
      startSceneRename(s, scene);
      return {};
    case SceneOp::Duplicate: {
      if (!scenes[size_t(scene)].component.empty()) {
        copyComponent(s, scenes[size_t(scene)], op);
        return {};
      }
      std::string source = scenes[size_t(scene)].name;
      int64_t at = Project_AddSceneCopy(s.project, scenes[size_t(scene)], scene + 1);
      sceneInserted(s, at);
      selectSceneRow(s, at);
      logLine(s, LogLevel::Info, fmt::format("Duplicated {} as {}", source, scenes[size_t(at)].name));
      return {};
    }
    case SceneOp::Copy:
    case SceneOp::Cut:
      // A component's copy waits in the clipboard as any scene's does; only
      // its paste differs. Cut then meets deleteScene's refusal.
      s.sceneClipboard = SceneDef_Clone(scenes[size_t(scene)]);
      s.sceneCopied = true;
      s.cutStartHandedTo = 0;
      if (op == SceneOp::Copy)
        logLine(s, LogLevel::Info, fmt::format("Copied scene {}", scenes[size_t(scene)].name));
      else
        deleteScene(s, scene, true);
      return {};
    case SceneOp::Paste: {
      if (!s.sceneCopied) return {};
      if (!s.sceneClipboard.component.empty()) {
        copyComponent(s, s.sceneClipboard, op);
        return {};
      }
      int64_t at = Project_AddSceneCopy(s.project, s.sceneClipboard, valid ? scene + 1 : int64_t(scenes.size()));
      sceneInserted(s, at);
      selectSceneRow(s, at);
      logLine(s, LogLevel::Info, fmt::format("Pasted scene {}", scenes[size_t(at)].name));
      giveBackCutStart(s, at);
      return {};
    }
    case SceneOp::Delete: deleteScene(s, scene); return {};
    case SceneOp::Set_Start:
      if (refuseComponent(s, op, scene)) return {};
      s.project.startScene = scenes[size_t(scene)].name;
      logLine(s, LogLevel::Info, fmt::format("{} is now the start scene", scenes[size_t(scene)].name));
      return {};
  }
  return {};
}

}  // namespace ambervane_editor
