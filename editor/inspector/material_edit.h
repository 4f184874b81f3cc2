// Physics materials in the inspector: the field change of the inspected
// material, the slider rows' ranges and the making of a new material file.
#pragma once

#include <string>

#include "editor/values/msg_types.h"
#include "editor/project/project.h"
#include "engine/formats/physics_material.h"

namespace ambervane_editor {

// The stored value of a material field: rounded to three decimals (halves
// away from zero), then limited to the field's declared range (friction
// 0..2, restitution 0..1, density 0..100); NaN stores 0.
float Material_FieldValue(MaterialField field, float value);

// The range of a field as the material record declares it. The inspector's
// sliders span these ranges, so touching a slider never cuts a loaded value.
ambervane::PhysicsMaterialFieldRange Material_FieldRange(MaterialField field);

// The n-th candidate path of a new material: "materials/material.material.xml"
// for n below 2, else "materials/material_<n>.material.xml".
std::string Material_CandidatePath(int64_t n);

// Writes a material file with the defaults at the first candidate path that
// no asset has (compared without regard to case) and no file occupies, and
// adds its asset and record. Returns the record's index, or -1 with the
// problem ("Couldn't write <path>: <reason>").
int64_t Project_CreateMaterial(Project& p, std::string& problem);

}  // namespace ambervane_editor
