// Light settings: a scene's own lighting (lit or not, its ambient colour,
// whether static bodies cast shadows), applied as an undoable scene
// settings change. The light nodes' own settings are not built yet.
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

void LightEdit_Update(State& s, const LightEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Light_Setting_Changed& x) { Tool_NotBuilt(s, x, kLightEditWhat); },
                         [&](const Scene_Lighting_Changed& x) {
                           if (x.scene < 0 || x.scene >= int64_t(s.project.scenes.size())) return;
                           SceneDef& scene = s.project.scenes[size_t(x.scene)];
                           if (!scene.component.empty()) return;
                           scene.settings.lighting = x.lighting;
                           scene.settings.ambient = x.ambient;
                           scene.settings.bodyShadows = x.bodyShadows;
                         },
                     });
}

ChangeClass LightEdit_Classify(const UndoFrame& f, const LightEditFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const Light_Setting_Changed& x) {
               return UndoFrame_KeyedSetting(f, "Change the %s of %s", "light", x.field,
                                             {LightField::Energy, LightField::Radius, LightField::Angle});
             },
             [&](const Scene_Lighting_Changed& x) { return UndoFrame_SceneSettings(f, x.scene, "lighting"); },
         });
}

}  // namespace ambervane_editor
