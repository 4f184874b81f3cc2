// Physics materials in the inspector: the field change of the inspected
// material and the slider rows' ranges.
#pragma once

#include "editor/core/msg_types.h"
#include "engine/formats/physics_material.h"

namespace ambervane_editor {

// The stored value of a material field: rounded to three decimals (halves
// away from zero), then limited to the field's declared range (friction
// 0..2, restitution 0..1, density 0..100); NaN stores 0.
float Material_FieldValue(MaterialField field, float value);

// The range of a field as the material record declares it. The inspector's
// sliders span these ranges, so touching a slider never cuts a loaded value.
ambervane::PhysicsMaterialFieldRange Material_FieldRange(MaterialField field);

}  // namespace ambervane_editor
