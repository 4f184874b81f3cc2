// Camera tool settings applied to the primary selected node: follow
// factors, repeats, slide time, view zoom, border and the shown camera.
#include <algorithm>
#include <cmath>

#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Copies one changed camera field from a message into the selected node's settings.
// CameraTools_Update finds the node through the current scene and the primary selection, and apply
// then writes the single field the message names. Numbers are limited here and flags are stored as
// they come. The node is passed beside its settings because the shown camera is stored on the node
// itself.
void apply(ambervane::CameraToolSettings& t, NodeDef& n, const Camera_Tool_Changed& m) {
  using C = CameraToolField;
  // A number that is not finite never reaches the record.
  bool finite = std::isfinite(m.value);
  switch (m.field) {
    case C::Factor_X:
      if (finite) t.factor.x = std::clamp(m.value, -2.0f, 2.0f);
      break;
    case C::Factor_Y:
      if (finite) t.factor.y = std::clamp(m.value, -2.0f, 2.0f);
      break;
    case C::Repeat_X: t.repeatX = m.flag; break;
    case C::Repeat_Y: t.repeatY = m.flag; break;
    case C::Transition:
      if (finite) t.transition = std::max(m.value, 0.0f);
      break;
    case C::Zoom:
      // Zoom stays at 0.01 or more, so 0 and negative numbers are both stored as 0.01.
      if (finite) t.zoom = m.value > 0.01f ? m.value : 0.01f;
      break;
    case C::Border:
      if (finite) t.border = std::max(m.value, 0.0f);
      break;
    // The chooser's placeholder entry is stored as an empty name, so its wording here must match
    // the entry that sends it.
    case C::Camera: n.viewCameraMut() = m.text == "(choose a Camera)" ? std::string() : m.text; break;
  }
}

}  // namespace

void CameraTools_Update(State& s, const CameraToolsFamily& m) {
  Msg_Visit<void>(m, overloaded{[&](const Camera_Tool_Changed& x) {
                    SceneDef* scene = State_CurrentScene(s);
                    // With no scene or an index outside the node list the message is dropped. The
                    // node's kind is not checked.
                    if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
                    NodeDef& n = scene->nodes[size_t(s.primaryNode)];
                    apply(n.cameraToolsMut(), n, x);
                  }});
}

ChangeClass CameraTools_Classify(const UndoFrame& f, const CameraToolsFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Camera_Tool_Changed& x) {
                      // The braces name the two factor sliders; the other fields are left out of
                      // that list.
                      return UndoFrame_KeyedSetting(f, "Change %s of %s", "camtool", x.field,
                                                    {CameraToolField::Factor_X, CameraToolField::Factor_Y});
                    }});
}

}  // namespace ambervane_editor
