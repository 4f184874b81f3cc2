// Operations on the project's scene list as a whole: free names, copies,
// the names offered in choosers, renaming with every reference, and the
// scene-settings messages.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The problem with a proposed scene name, empty when acceptable. `exclude` is
// the index of a scene left out of the duplicate test (-1 for none).
std::string SceneNameProblem(const Project& project, std::string_view name, int64_t exclude);

// Makes a name acceptable except for the duplicate test: trims spaces, turns
// forbidden characters into '_', and turns an empty or reserved name into "Scene".
std::string SceneName_Sanitize(std::string_view name);

// Why a scene named `name` can't take its file, scenes/NAME.scene.xml: empty
// unless it is a component's file, or something is there that is not one of
// the files the project's scenes were read from or last saved to (a file the
// project doesn't list would be replaced by the next save).
std::string Project_SceneFileTaken(const Project& project, std::string_view name);

// The same question for many names at once (every scene of a save, or of a
// project as it is read): the project's own files and its components' files
// are looked up, not compared one by one. The project must outlive the
// check; files the project reads scenes from after the check was made are
// told (addFile).
class SceneFileCheck {
 public:
  explicit SceneFileCheck(const Project& project);
  std::string problem(std::string_view name) const;
  void addFile(const std::string& rel);

 private:
  bool ownsSameFile(const std::string& file) const;

  const Project& project_;
  std::unordered_set<std::string> own_;
  std::unordered_map<std::string, std::string> components_;  // a component's file: its name
  // The own files' device and inode, taken when a file not named as one of
  // them is first met (another spelling, a link, a letter case the file
  // system ignores).
  mutable std::set<std::pair<uint64_t, uint64_t>> ownIds_;
  mutable bool idsTaken_ = false;
};

// Why scene `index` can't be renamed to `newName` (empty: it can), as the
// rename itself would refuse it.
std::string SceneRenameProblem(const Project& project, int64_t index, std::string_view newName);

// `wanted`, or the first free name made from it: a name no scene of the
// project has (ignoring case) and whose file is not taken.
std::string Project_UniqueSceneName(const Project& project, std::string_view wanted);
// Names for the scenes of a project as it is read, one scene after another:
// SceneNameProblem (no scene left out) and Project_UniqueSceneName for the
// scenes added so far, each name looked up rather than compared with every
// scene and scene file, so that a project that names one scene thousands of
// times still opens at once. While it is used, scenes are only added and
// each one is told (added); the project must outlive it.
class SceneNamer {
 public:
  explicit SceneNamer(const Project& project);
  std::string problem(std::string_view name) const;
  std::string unique(std::string_view wanted);
  // The scene just added to the project, and the file it was read from.
  void added(std::string_view name, const std::string& file);

 private:
  void fold(std::string_view name) const;

  SceneFileCheck files_;
  std::unordered_map<std::string, std::string> first_;  // a folded name: the first scene's name
  std::unordered_map<std::string, int64_t> next_;       // a base name: the first number to try
  mutable std::string fold_;
};

// Inserts a copy of an ordinary scene at `position` (the end when out of
// range) under a free name; returns its index. A component scene is not
// copied here (-1): its copy needs a file of its own (Project_CopyComponent).
int64_t Project_AddSceneCopy(Project& project, const SceneDef& scene, int64_t position);
std::vector<std::string_view> Project_SceneNames(const Project& project);

// Answers whether a script (or, with nodeType, a script-defined node type)
// has a field of the given name whose type is "scene". The script catalog
// provides it; without one no property value is renamed.
struct SceneFieldLookup {
  bool (*isSceneField)(void* user, std::string_view owner, bool nodeType, std::string_view field) = nullptr;
  void* user = nullptr;
};

struct RenameResult {
  int64_t count = 0;
  std::string problem;
};
RenameResult Project_RenameScene(Project& project, int64_t index, std::string_view newName,
                                 SceneFieldLookup catalog = {});

struct Scene_Screen_Layer_Toggled {
  int64_t scene;
  ambervane::RenderLayer layer;
};
struct Scene_Background_Changed {
  int64_t scene;
  bool on;
  ambervane::Color color;
  bool fromProject;
};
struct Scene_Gravity_Toggled {
  int64_t scene;
  bool on;
};
struct Scene_Gravity_Changed {
  int64_t scene;
  int64_t axis;
  double value;
};
using SceneSettingsMsg =
    std::variant<Scene_Screen_Layer_Toggled, Scene_Background_Changed, Scene_Gravity_Toggled, Scene_Gravity_Changed>;

// Applies one of the four scene-settings messages; true when handled.
bool SceneSettings_Update(Project& project, const SceneSettingsMsg& msg);

}  // namespace ambervane_editor
