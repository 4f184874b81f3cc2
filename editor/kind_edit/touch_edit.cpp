// Touch control settings applied to the primary selected joystick or touch
// button: its actions, size, touch zone, visibility, colour and opacity.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

// round(v * scale) / scale with halves away from zero, then clamped. A
// number that is not finite leaves the field as it was.
void rounded(float& field, float v, double scale, double lo, double hi) {
  if (!std::isfinite(v)) return;
  field = float(std::clamp(std::round(double(v) * scale) / scale, lo, hi));
}

// The actions text with `name` in `slot`: the four slots joined by commas,
// the empty slots at the end dropped.
std::string withAction(std::string_view text, int64_t slot, std::string_view name) {
  std::array<std::string_view, 4> slots = ambervane::TouchControl_ParseActions(text);
  slots[size_t(slot)] = name;
  size_t used = 4;
  while (used > 0 && slots[used - 1].empty()) --used;
  std::string out;
  for (size_t i = 0; i < used; ++i) {
    if (i) out += ',';
    out += slots[i];
  }
  return out;
}

void applyTouch(State& s, const Touch_Setting_Changed& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  if (n.kind != K::VirtualJoystick && n.kind != K::TouchButton) return;
  ambervane::TouchControlSettings& t = n.touchMut();
  switch (m.field) {
    case TouchField::Action:
      if (m.index >= 0 && m.index < 4)
        n.touchActionsMut() = withAction(n.touchActions(), m.index, m.text == "(none)" ? std::string_view{} : m.text);
      break;
    case TouchField::Radius: rounded(t.radius, m.value, 1, 4, 1000); break;
    case TouchField::Deadzone: rounded(t.deadzone, m.value, 100, 0, 0.95); break;
    case TouchField::Zone_Width: rounded(t.zone.x, m.value, 1, 0, 4000); break;
    case TouchField::Zone_Height: rounded(t.zone.y, m.value, 1, 0, 4000); break;
    case TouchField::Floating: t.floating = m.flag; break;
    case TouchField::Visibility: {
      ambervane::TouchVisibility v{};
      if (ambervane::Enum_FromName(m.text, v)) t.visibility = v;
      break;
    }
    case TouchField::Mouse: t.mouse = m.flag; break;
    case TouchField::Color: {
      ambervane::Color c;
      if (ambervane::ParseColor(m.text, c)) t.color = c;
      break;
    }
    case TouchField::Opacity: rounded(t.opacity, m.value, 100, 0, 1); break;
  }
}

}  // namespace

void TouchEdit_Update(State& s, const TouchEditFamily& m) {
  Msg_Visit<void>(m, overloaded{[&](const Touch_Setting_Changed& x) { applyTouch(s, x); }});
}

ChangeClass TouchEdit_Classify(const UndoFrame& f, const TouchEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Touch_Setting_Changed& x) {
                      return UndoFrame_KeyedSetting(f, "Change the %s of %s", "touch", x.field,
                                                    {TouchField::Radius, TouchField::Deadzone, TouchField::Zone_Width,
                                                     TouchField::Zone_Height, TouchField::Opacity});
                    }});
}

}  // namespace ambervane_editor
