// JSON text of the engine's format records: enumerations by name, floats in
// shortest round-trip form (NaN and infinities as strings), colours as
// "#rrggbb[aa]".
#pragma once
#include <cstdio>
#include <string>

#include "engine/formats/animation_set_reader.h"
#include "engine/formats/physics_material.h"
#include "engine/records/project_records.h"
#include "engine/records/scene_records.h"

namespace ambervane {

// With onlyChanged, each node lists only the fields that differ from a node
// of its kind read without attributes (plus its kind).
std::string ToJson(const SceneData& s, bool onlyChanged = false);
// The same text written to `out` as it is made; false when writing failed.
bool WriteJson(std::FILE* out, const SceneData& s, bool onlyChanged = false);
std::string ToJson(const ProjectData& p);
std::string ToJson(const AnimationSetData& a);
std::string ToJson(const PhysicsMaterial& m);
std::string ToJson(const std::string& type, const std::vector<ScriptPropData>& values);

}  // namespace ambervane
