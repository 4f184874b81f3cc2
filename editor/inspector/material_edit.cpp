// Physics materials: the change of one field of the inspected material.
// Making a new material file is not built yet and says so.
#include "editor/inspector/material_edit.h"

#include <algorithm>
#include <cmath>

#include "editor/core/tool_handlers.h"

namespace ambervane_editor {

ambervane::PhysicsMaterialFieldRange Material_FieldRange(MaterialField field) {
  size_t i = std::min<size_t>(size_t(field), 2);
  return ambervane::kPhysicsMaterialRanges[i];
}

float Material_FieldValue(MaterialField field, float value) {
  if (std::isnan(value)) return 0;
  ambervane::PhysicsMaterialFieldRange r = Material_FieldRange(field);
  // Round in double: a huge value times 1000 stays finite there.
  double v = std::round(double(value) * 1000.0) / 1000.0;
  return float(std::clamp(v, double(r.min), double(r.max)));
}

bool MaterialEdit_Update(State& s, const Msg& m, Command&) {
  if (const auto* x = Msg_Get<Material_Field_Changed>(m)) {
    auto& mats = s.project.materials;
    if (s.materialSelection < 0 || s.materialSelection >= int64_t(mats.size())) return true;
    MaterialDef& mat = mats[size_t(s.materialSelection)];
    float v = Material_FieldValue(x->field, x->value);
    switch (x->field) {
      case MaterialField::Friction: mat.material.friction = v; break;
      case MaterialField::Restitution: mat.material.restitution = v; break;
      case MaterialField::Density: mat.material.density = v; break;
    }
    // A record that must not be written back (its file failed to load, or it
    // lies outside the project) keeps saying so: saving reports it.
    return true;
  }
  if (Msg_Get<Material_Created>(m)) return Tool_NotBuilt(s, m, "Making a physics material");
  return false;
}

}  // namespace ambervane_editor
