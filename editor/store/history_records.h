// The records of the undo history: the undoable part of the project
// (ProjectSnapshot), one change of a node, a scene's node list or the
// project (UndoChange), and one entry of the undo or redo list (UndoCommand).
//
// Entries name their scene by its stable identity (SceneDef::id), never by
// its place in the list: scenes are added, removed and reordered between an
// edit and its undo, and an index would then point at another scene.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

struct ProjectSnapshot {
  std::string name, startScene, locale, icon;
  ambervane::Vec2 gameSize;
  ambervane::ScaleMode scaleMode{};
  ambervane::RenderBackend renderer{};
  ambervane::TextureFilter textureFilter{};
  ambervane::Color background;
  // The regular scenes in project order (component scenes are not part of
  // the undoable project); node lists share storage with the project.
  std::vector<SceneDef> scenes;
  ExportSettings exports{};
  ambervane::PhysicsSettings physics;
  ambervane::WindowSettings window;
  ambervane::GridSettings grid;
  ambervane::AudioOutputSettings audioOutput;
  std::vector<GlobalDef> globals;
  std::vector<DataDef> data;
  std::vector<AnimationSetDef> animationSets;
  std::vector<ThemeDef> themes;
  std::vector<DialogueDef> dialogues;
  std::vector<MaterialDef> materials;
  std::string uiTheme;
  ambervane::Transition transition;
  std::string loadingScene;
  std::vector<ActionDef> actions;
  std::vector<BusDef> buses;
  ambervane::SteamSettings steam;
  Achievements achievements;
  ambervane::PlayerSettings players;
  // The current scene when the snapshot was taken (not compared).
  int64_t currentScene = 0;
  uint64_t currentSceneId = 0;
};

// The sides are built in place: a node record is some 2.8 KB, and a
// default-built one thrown away at once would cost as much as the copy.
struct NodeChange {
  int64_t index = 0;
  NodeDef before, after;
  NodeChange(int64_t i, NodeDef&& b, const NodeDef& a) : index(i), before(std::move(b)), after(a) {}
};
struct SceneChange {
  NodeListSnapshot before, after;
};
struct ProjectChange {
  ProjectSnapshot before, after;
  ProjectChange(ProjectSnapshot&& b, ProjectSnapshot&& a) : before(std::move(b)), after(std::move(a)) {}
};
// Variant numbers are the ChangeKind values: 1 Node, 2 Scene, 3 Project
// (0, nothing, only in an entry being built).
using UndoChange = std::variant<std::monostate, NodeChange, SceneChange, ProjectChange>;

struct UndoCommand {
  // Built in place at the end of the list and filled at once: a provided
  // constructor keeps value-initialisation from zeroing the whole record
  // (two node records' worth of bytes) first.
  UndoCommand() {}
  std::string label;
  uint64_t scene = 0;  // identity of the scene that was current before the message
  int64_t primaryBefore = -1;
  int64_t primaryAfter = -1;
  uint64_t key = 0;
  bool continuing = false;
  int64_t firstTime = 0;  // raw monotonic nanoseconds
  int64_t lastTime = 0;
  UndoChange change;
};

}  // namespace ambervane_editor
