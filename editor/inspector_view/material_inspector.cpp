// The physics material inspector. The sliders span the ranges the material
// record declares (friction 0..2, bounce 0..1, density 0..100), so touching
// a slider never cuts a value the file held.
#include "editor/inspector_view/material_inspector.h"

#include <string>

#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector/material_edit.h"
#include "editor/inspector_view/value_slider.h"
#include "editor/project/asset_usage.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// The slider hands this record back together with each new value, which lets one plain function
// serve all three sliders.
struct MaterialPayload {
  MaterialField field{};
};

// Only the field and the value are sent; which material they apply to is not part of the message.
Msg onMaterial(MaterialPayload p, float v) { return Msg_Make(Material_Field_Changed{p.field, v}); }

// The row holds the step and the reset value but no limits, because those are looked up from the
// material record when the slider is drawn.
struct SliderRow {
  const char* label;
  const char* key;
  MaterialField field;
  float step, reset;
};
// The rows appear in this order. A new entry also needs a case in valueOf below, or its slider
// would show 0.
constexpr SliderRow kRows[] = {
    {"Friction", "material-friction", MaterialField::Friction, 0.01f, 0.6f},
    {"Bounce", "material-restitution", MaterialField::Restitution, 0.01f, 0},
    {"Density", "material-density", MaterialField::Density, 0.05f, 1},
};

float valueOf(const MaterialDef& m, MaterialField f) {
  switch (f) {
    case MaterialField::Friction: return m.material.friction;
    case MaterialField::Restitution: return m.material.restitution;
    case MaterialField::Density: return m.material.density;
  }
  // Reached only for a value outside the listed fields.
  return 0;
}

}  // namespace

// The index must be a valid position in the project's material list, since it is used below
// without a check. The rows are gathered in a vector first and laid out as one column at the end.
View materialInspector(Ctx<Msg>* ctx, const State& s, int64_t index, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  const MaterialDef& m = s.project.materials[size_t(index)];
  float wrap = 82 + w.text;
  std::vector<View> rows;
  rows.push_back(Inspector_Text("\uF1B2  " + Material_Name(m.path), th.fg, th.font_base));
  rows.push_back(Inspector_Text("Physics material  \u00B7  " + m.path, th.fg_muted, th.font_xs, 260));
  int64_t users = AssetUsage(s.project, m.path);
  // The wording follows the count: 0 gives the advice on how to use the material, 1 gives "Used by
  // 1 body." and 3 gives "Used by 3 bodies."
  std::string use = users == 0 ? "No body uses it yet: choose it in a body's Material."
                               : "Used by " + std::to_string(users) + (users == 1 ? " body." : " bodies.");
  rows.push_back(Inspector_Text(use, th.fg_muted, th.font_xs, wrap));
  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  rows.push_back(rule);
  for (const SliderRow& r : kRows) {
    // Asking for the range by field keeps the slider's limits in step with the record if those
    // ever change.
    ambervane::PhysicsMaterialFieldRange range = Material_FieldRange(r.field);
    View slider = valueSlider(
        ctx, r.key, valueOf(m, r.field), MaterialPayload{r.field}, onMaterial,
        {.lo = range.min, .hi = range.max, .step = r.step, .decimals = 2, .defaultValue = r.reset, .width = w.text});
    rows.push_back(inspectorRow(ctx, r.label, slider));
  }
  rows.push_back(Inspector_Text(
      "Friction: 0 ice, 1 rubber. Bounce: 0 none, 1 back as high. Density: kg per 100 x 100 px, for falling bodies' "
      "mass.",
      th.fg_muted, th.font_xs, wrap));
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
