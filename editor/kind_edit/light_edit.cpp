// Light settings applied to the primary selected light, and a scene's
// lighting switch, ambient colour and body shadows.
#include <algorithm>
#include <cmath>

#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Applies two kinds of message that find their target differently. A light setting goes to the
// primary selected node of the current scene, while a lighting change carries its own scene index
// and ignores the selection. LightEdit_Update sends each to its helper, which checks the target
// first and returns without a change when it doesn't fit. LightEdit_Classify describes the same
// two messages for undo.
void applyLight(State& s, const Light_Setting_Changed& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  // The kind is checked before lightMut is called, so a selected node that is no light is left
  // untouched.
  if (n.kind != ambervane::SceneNodeKind::Light2D) return;
  ambervane::LightSettings& l = n.lightMut();
  // A number that is not finite never reaches the record.
  bool finite = std::isfinite(m.value);
  switch (m.field) {
    case LightField::Kind: {
      ambervane::LightKind k{};
      // The name is read into a local first, so an unknown one leaves the light's kind as it was.
      // Color below works the same way.
      if (ambervane::Enum_FromName(m.text, k)) l.kind = k;
      break;
    }
    case LightField::Color: {
      ambervane::Color c;
      if (ambervane::ParseColor(m.text, c)) l.color = c;
      break;
    }
    case LightField::Energy:
      if (finite) l.energy = std::max(m.value, 0.0f);
      break;
    case LightField::Radius:
      if (finite) l.radius = std::max(m.value, 0.0f);
      break;
    case LightField::Angle:
      // The angle stays strictly between 0 and 360: 0 becomes 1 and 360 becomes 359.
      if (finite) l.angle = std::clamp(m.value, 1.0f, 359.0f);
      break;
    case LightField::Shadows: l.shadows = m.flag; break;
  }
}

void applyLighting(State& s, const Scene_Lighting_Changed& m) {
  if (m.scene < 0 || m.scene >= int64_t(s.project.scenes.size())) return;
  SceneDef& scene = s.project.scenes[size_t(m.scene)];
  // A scene with a component text set takes no lighting changes.
  if (!scene.component.empty()) return;
  // The three values are written together, so the sender must fill in the ones that did not change
  // too.
  scene.settings.lighting = m.lighting;
  scene.settings.ambient = m.ambient;
  scene.settings.bodyShadows = m.bodyShadows;
}

}  // namespace

void LightEdit_Update(State& s, const LightEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Light_Setting_Changed& x) { applyLight(s, x); },
                         [&](const Scene_Lighting_Changed& x) { applyLighting(s, x); },
                     });
}

ChangeClass LightEdit_Classify(const UndoFrame& f, const LightEditFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const Light_Setting_Changed& x) {
               // The listed fields are the numeric ones; Kind, Color and Shadows are left out.
               return UndoFrame_KeyedSetting(f, "Change the %s of %s", "light", x.field,
                                             {LightField::Energy, LightField::Radius, LightField::Angle});
             },
             [&](const Scene_Lighting_Changed& x) { return UndoFrame_SceneSettings(f, x.scene, "lighting"); },
         });
}

}  // namespace ambervane_editor
