// The scene settings the inspector shows for a scene (screen layers,
// background, gravity), applied by the project model, and their undo labels.
#include "editor/project/scene_list.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

// Hands each scene setting message to the project model and gives the same four messages their
// undo labels.
void SceneSettings_Update(State& s, const SceneSettingsFamily& m) {
  // The parameter type converts each message to SceneSettingsMsg, and the project argument picks
  // the other overload, so this is not a recursive call.
  auto apply = [&](const SceneSettingsMsg& sm) { SceneSettings_Update(s.project, sm); };
  Msg_Visit<void>(m, overloaded{
                         [&](const Scene_Screen_Layer_Toggled& x) { apply(x); },
                         [&](const Scene_Background_Changed& x) { apply(x); },
                         [&](const Scene_Gravity_Toggled& x) { apply(x); },
                         [&](const Scene_Gravity_Changed& x) { apply(x); },
                     });
}

// Each step is tied to the scene the message names, not to the current one. Switching gravity and
// changing its value share the label "gravity".
ChangeClass SceneSettings_Classify(const UndoFrame& f, const SceneSettingsFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const Scene_Screen_Layer_Toggled& x) { return UndoFrame_SceneSettings(f, x.scene, "screen layers"); },
             [&](const Scene_Background_Changed& x) { return UndoFrame_SceneSettings(f, x.scene, "background"); },
             [&](const Scene_Gravity_Toggled& x) { return UndoFrame_SceneSettings(f, x.scene, "gravity"); },
             [&](const Scene_Gravity_Changed& x) { return UndoFrame_SceneSettings(f, x.scene, "gravity"); },
         });
}

}  // namespace ambervane_editor
