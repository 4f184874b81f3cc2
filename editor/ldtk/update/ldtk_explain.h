// What the engine builds from an LDtk level node, in plain sentences for
// the inspector: a level's background, neighbours and fields, its layers
// from the bottom up with what each makes, the plan for each kind of
// entity (what it becomes, the script that runs on it and where its
// fields go), and every entity instance with its position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/store/state.h"
#include "engine/formats/ldtk_reader.h"
#include "engine/importers/ldtk_nodes.h"

namespace ambervane_editor {

// The grid size of the level's first layer that has one, or 0.
int64_t LDtkEdit_LevelGrid(const ambervane::LDtkLevel& level);

// "Background #rrggbb[, image path]", "Neighbours: A (n), B (e)" when it
// has neighbours, then "field = value" per level field ("(none)" when the
// value has no text).
std::vector<std::string> LDtkEdit_LevelDetails(const ambervane::LDtkProject& project,
                                               const ambervane::LDtkLevel& level);

// "3 solid, 1 one-way, 2 in areas" of a layer's non-zero cells under the
// settings' lists; "none" when no cell collides.
std::string LDtkEdit_CollisionCounts(const ambervane::LDtkLevelSettings& settings, const ambervane::LDtkLayer& layer);

struct LDtkBuildLine {
  std::string text;
  bool collision = false;  // the collision layer's line, shown stronger
};
// One line per layer of `level`, its last layer first: what it makes and
// its extras (parallax, opacity, hidden).
std::vector<LDtkBuildLine> LDtkEdit_BuildLines(const ambervane::LDtkProject& project,
                                               const ambervane::LDtkLevelSettings& settings,
                                               const ambervane::LDtkLevel& level);

struct LDtkEntityPlanLines {
  std::vector<std::string> lines;
  // Made as a bare rectangle with nothing chosen or found, or as a component
  // the project doesn't have.
  bool warn = false;
};
// The plan of one entity definition: what is made, the script line and,
// when `first` has fields, where they go.
LDtkEntityPlanLines LDtkEdit_EntityPlan(const State& s, const ambervane::LDtkLevelSettings& settings,
                                        const ambervane::LDtkEntityDef& def, const ambervane::LDtkEntity* first);

struct LDtkEntityCount {
  int64_t count = 0;
  const ambervane::LDtkEntity* first = nullptr;
};
// Instances of one identifier over the placed levels.
LDtkEntityCount LDtkEdit_CountEntities(const std::vector<ambervane::LDtkPlacedLevel>& placed,
                                       std::string_view identifier);

struct LDtkInstanceLine {
  std::string text;
  ambervane::Vec2 position;  // in the node's space
};
// Every entity instance of the placed levels, level by level, layer by
// layer: "Id  (x, y)[  level][  field=value ...]".
std::vector<LDtkInstanceLine> LDtkEdit_InstanceLines(const std::vector<ambervane::LDtkPlacedLevel>& placed);

}  // namespace ambervane_editor
