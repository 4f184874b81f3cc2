// The light section: a light's kind, colour, energy, reach, cone and
// shadows, with a warning while the scene is not lit; an occluder's shape.
#include <string>

#include "editor/inspector_view/kind_section.h"
#include "editor/inspector_view/physics_rows.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;

// One message type carries every light setting. Sliders fill the value, the kind and colour
// selects the text, and the shadow checkbox the flag; the members not used keep neutral values.
Msg lightMsg(LightField f, float value, std::string text = {}, bool flag = false) {
  return Msg_Make(Light_Setting_Changed{f, value, std::move(text), flag});
}

View slider(const KindSection& k, LightField f, float value, float lo, float hi, float step, int decimals,
            float reset) {
  ValueSlider_Options o{.lo = lo, .hi = hi, .step = step, .decimals = decimals, .width = k.control};
  o.defaultValue = reset;
  // The field's enum name is part of the widget key, so each slider of a node gets its own id.
  return KindSection_Slider(k.ctx, k.key("light", ambervane::Enum_Name(f)), value, o,
                            [f](float v) { return lightMsg(f, v); });
}

void lightRows(const KindSection& k) {
  const ambervane::LightSettings& l = k.n.light();
  // The kind is sent as the name of the enum value, not as a number.
  k.row("Light kind", KindSection_EnumChoice(k.ctx, k.key("light", "Kind"), l.kind, k.control, [](std::string_view o) {
          return lightMsg(LightField::Kind, 0, std::string(o));
        }));
  // The stored colour is converted to linear for the picker, and a change goes back as hex text.
  Color_Picker_Result pick =
      _color_picker_impl(k.ctx, Color_ToLinear(l.color), widget_id_from_text(k.key("light", "Color")), k.control);
  if (pick.changed) send(k.ctx, lightMsg(LightField::Color, 0, "#" + color_to_hex(pick.new_value)));
  k.row("Light color", pick.view);
  k.row("Energy", slider(k, LightField::Energy, l.energy, 0, 4, 0.01f, 2, 1));
  k.row("Reach", slider(k, LightField::Radius, l.radius, 0, 2000, 1, 0, 200));
  // The cone angle has a meaning for spot lights only. Switching the kind hides or shows this row
  // on a later frame, without touching the stored angle here.
  if (l.kind == ambervane::LightKind::Spot) {
    k.row("Cone", slider(k, LightField::Angle, l.angle, 1, 359, 1, 0, 60));
    k.hint("The cone faces the node's rotation (0: right).", k.control + 82);
  }
  k.row("Shadows", KindSection_Check(k.ctx, k.key("light", "Shadows"), l.shadows,
                                     [](bool v) { return lightMsg(LightField::Shadows, 0, {}, v); }));
  // There may be no current scene, in which case the warning is skipped.
  const SceneDef* scene = State_CurrentScene(k.s);
  if (scene && !scene->settings.lighting)
    k.warning(scene->name + " isn't lit yet: turn on Lit in its settings (select the scene in the browser).",
              k.control + 82);
}

}  // namespace

// Both kinds share this entry point: an occluder gets only its shape, a light the full set. A node
// of another kind gets no rows.
void lightInspectorRows(const KindSection& k) {
  if (k.n.kind == K::LightOccluder) {
    shapeRows(k);
    k.hint("Blocks light: lights with Shadows stop at its edges.", k.control + 82);
  } else if (k.n.kind == K::Light2D) {
    lightRows(k);
  }
}

}  // namespace ambervane_editor
