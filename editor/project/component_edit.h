// Components: names and free paths, the name check, writing a component
// file, adding a component to the project, turning a branch into a
// component with an instance of it, giving an instance its own copy, and
// renaming a component across the project.
//
// A component lives twice in the project: as an asset of kind Component and
// as a component scene (a SceneDef whose `component` is the file's path).
// Every operation checks before it changes anything and answers an error
// text instead of failing half-way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

inline constexpr std::string_view kComponentFolder = "components";
inline constexpr std::string_view kComponentSuffix = ".component.xml";

// The name of a component file: the file name without ".component.xml"
// (exactly that suffix, case-sensitive), else without its last extension.
std::string ComponentName(std::string_view path);

// "components/<name>.component.xml".
std::string Component_Path(std::string_view name);

// Index into project.scenes of the component scene with exactly this path,
// or -1 (an empty path names none).
int64_t Project_FindComponentIndex(const Project& project, std::string_view path);

// A path for a new component made from a wanted name (sanitized, lower
// case; "component" when nothing is left): the first of the plain path and
// the paths numbered _2, _3, ... that no asset has (ignoring case) and no
// file in the project folder takes.
std::string ComponentPathFor(const Project& project, std::string_view wanted);

// Empty when `name` (trimmed) may name the component whose asset is
// `ownAsset` (an index matching none for a new one); else the message.
std::string ComponentNameProblem(const Project& project, int64_t ownAsset, std::string_view name);

// What keeps the scene from being written as a component file, whatever the
// disk holds: a file that failed to load, or nodes nested deeper than a
// scene file holds. Empty when nothing does.
std::string Component_WriteProblem(const SceneDef& scene);

// Writes the scene's text to its component file (atomically, folders made)
// and marks the scene saved. Empty on success, else "Couldn't write ..."
// (also for nodes nested deeper than a scene file holds), or the problem of a file another program changed on disk since the
// editor last read or wrote it (then nothing is written).
std::string Project_WriteComponent(const Project& project, SceneDef& scene);

struct ComponentResult {
  int64_t index = -1;  // the component scene, or -1
  std::string path;    // the component path made or given
  std::string error;   // empty on success
};

// Writes the component scene and adds it with its asset; on failure the
// project is unchanged.
ComponentResult addComponent(Project& project, SceneDef&& scene);

// The node's branch becomes a component file; the node becomes an instance
// of it in place (its name, parent, transform, layer and visibility kept).
ComponentResult Scene_SaveBranchAsComponent(Project& project, int64_t sceneIndex, int64_t node);

// A copy of a component scene as a new component: the whole scene under a
// free path made from the source's name (so "enemy" gives enemy_2, enemy_3,
// ... past every asset and every file already there), named by that path,
// closed, written at once and added with its asset. Two records never share
// a file. On failure the project is unchanged.
ComponentResult Project_CopyComponent(Project& project, const SceneDef& source);

// The instance gets a copy of its component under a new path of its own.
ComponentResult Scene_MakeInstanceUnique(Project& project, int64_t sceneIndex, int64_t node);

struct ComponentRename {
  int64_t count = 0;        // instances updated
  int64_t entityRules = 0;  // LDtk entity rules that make the component
  int64_t others = 0;       // other nodes naming the file (a script property, ...)
  std::string error;
};

// Renames a component: the new file is written first (a copy of the old
// file, or the scene's text when the old file is gone), then the asset, the
// component scene and every use of its path in every scene (each field the
// Remove dialog counts: instances, LDtk entity rules, ...) take the new path. The
// old file stays until the next save that writes every scene (saved scenes
// still name it): it joins `componentFilesLeft`. A name whose file exists
// already is refused unless it differs from the old one in letter case only
// or the file is one a rename left.
ComponentRename Project_RenameComponent(Project& project, int64_t assetIndex, std::string_view newName);

}  // namespace ambervane_editor
