// The LDtk tool's update: a level node for a dropped project, the level
// node's settings as the inspector edits them, the level a thumbnail click
// shows, and opening a project in the outside LDtk program.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/ldtk/model/ldtk_project.h"
#include "editor/store/state.h"

namespace ambervane_editor {

// Inserts an LDtkLevel node "Level" (made unique) showing `file` under
// `parent` (out of range: the top level, or a component's root) at `world`
// in the parent's space, cut to whole pixels. Returns its index.
int64_t Scene_AddLDtkAt(SceneDef& scene, std::string_view file, int64_t parent, ambervane::Vec2 world);

// Starts the LDtk program (found on PATH as "ldtk") with the file's
// absolute path as its one argument, in the file's folder; logs what
// happened. True when it started (the child is reaped when it exits).
bool LDtkEdit_OpenInLDtk(State& s, std::string_view path);

// Gives IntGrid value `value` the collision kind `kind` and rebuilds the
// three value lists in the collision layer's value order.
void LDtkEdit_SetCollisionKind(State& s, ambervane::LDtkLevelSettings& settings, int64_t value, LDtkCollisionKind kind);

}  // namespace ambervane_editor
