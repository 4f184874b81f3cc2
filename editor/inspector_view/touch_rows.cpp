// The touch control section: a joystick's four actions or a button's one,
// its size, touch zone, visibility, colour and opacity, with warnings for
// actions the project lacks and for a control that would scroll with the
// camera, and a summary of how it takes a finger.
#include <array>
#include <cstdio>
#include <string>

#include "editor/inspector_view/kind_section.h"
#include "engine/ui/ui_nodes.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;

// Builds the rows of a joystick or touch button and turns edits into messages. touchInspectorRows
// appends to the section in drawing order, with the actions first and the hints last. The helpers
// slider, check and choice each take a TouchField, which both names the widget and travels in the
// message, so the receiver knows what to set. One message shape serves them all: an edit fills the
// number, the text or the flag and leaves the others at their defaults. The button's label is the
// exception, being the node's own text.
Msg touchMsg(TouchField f, float value, std::string text = {}, bool flag = false, int64_t slot = 0) {
  return Msg_Make(Touch_Setting_Changed{f, value, std::move(text), flag, slot});
}

// A select's payload: the field it sets and the action slot.
struct SelectTarget {
  TouchField field;
  int64_t slot;
};
// The option's text is sent as it was shown, with the number left at 0. The slot matters only for
// actions; the visibility select passes -1.
Msg onPicked(SelectTarget t, std::string_view option) {
  return touchMsg(t.field, 0, std::string(option), false, t.slot);
}

// "inspector-touch-<Field>-<index>", or with the action slot after the
// field name ("inspector-touch-Action1-4").
std::string id(const KindSection& k, TouchField f, int64_t slot = -1) {
  std::string name(ambervane::Enum_Name(f));
  // A joystick's four selects all edit TouchField::Action, so without the slot their ids would
  // collide. A field drawn once passes -1 and gets no number.
  if (slot >= 0) name += std::to_string(slot);
  return k.key("touch", name);
}

View slider(const KindSection& k, TouchField f, float value, float lo, float hi, float step, int decimals,
            float reset) {
  ValueSlider_Options o{.lo = lo, .hi = hi, .step = step, .decimals = decimals, .width = k.control};
  o.defaultValue = reset;
  // The field is captured by value, so the callback doesn't depend on this call's parameters.
  return KindSection_Slider(k.ctx, id(k, f), value, o, [f](float v) { return touchMsg(f, v); });
}

View check(const KindSection& k, TouchField f, bool value) {
  return KindSection_Check(k.ctx, id(k, f), value, [f](bool v) { return touchMsg(f, 0, {}, v); });
}

View choice(const KindSection& k, TouchField f, int64_t slot, std::string_view shown,
            std::span<const std::string_view> options) {
  return select_payload(k.ctx, shown, options, SelectTarget{f, slot}, onPicked, widget_id_from_text(id(k, f, slot)),
                        k.control);
}

// Compares the whole name, case included: "Jump" doesn't match an action called "jump".
bool isProjectAction(const State& s, std::string_view name) {
  for (const ActionDef& a : s.project.actions)
    if (a.name == name) return true;
  return false;
}

void actionRows(const KindSection& k, bool joystick) {
  const float wrap = k.control + 82;
  // The node keeps its actions in one text, which is split into four slots here. A joystick reads
  // them as left, right, up and down; a button uses slot 0 alone.
  std::array<std::string_view, 4> slots = ambervane::TouchControl_ParseActions(k.n.touchActions());
  std::vector<std::string> names{"(none)"};
  for (const ActionDef& a : k.s.project.actions) names.push_back(a.name);
  std::span<const std::string_view> options = KindSection_TempOptions(names);
  static constexpr std::string_view kStickLabels[] = {"Left action", "Right action", "Up action", "Down action"};
  int64_t rowCount = joystick ? 4 : 1;
  for (int64_t slot = 0; slot < rowCount; ++slot) {
    std::string_view name = slots[size_t(slot)];
    std::string_view label = joystick ? kStickLabels[slot] : std::string_view("Input action");
    // An empty slot is shown as "(none)", and picking that entry sends the same literal text, so
    // the receiver has to turn it back into an empty slot.
    k.row(label, choice(k, TouchField::Action, slot, name.empty() ? std::string_view("(none)") : name, options));
    // An empty slot is a valid choice and gets no warning; only a name that the project's action
    // list lacks does.
    if (!name.empty() && !isProjectAction(k.s, name))
      k.warning("No input action is called " + std::string(name) + " (Project Settings > Input).", wrap);
  }
  if (k.s.project.actions.empty()) k.hint("No input actions yet: add them in Project Settings > Input.", wrap);
}

// Whether the control would move with the camera: its layer is not a
// screen layer and the scene has a camera.
bool movesWithCamera(const KindSection& k) {
  const SceneDef* scene = State_CurrentScene(k.s);
  if (!scene) return false;
  // Clamping keeps the shift below within the eight layer bits: a layer of 12 is tested as 7 and
  // one of -3 as 0.
  int64_t layer = std::clamp<int64_t>(k.n.layer, 0, 7);
  // Each bit of the mask marks one screen layer. With a mask of 10 (bits 1 and 3), layer 3 tests 1
  // << 3 = 8, which is set, so the control stays put.
  if (scene->settings.screenLayers & (1u << layer)) return false;
  // Without a camera node in the scene nothing scrolls, whatever the layer.
  for (const NodeDef& n : scene->nodes)
    if (n.kind == K::Camera) return true;
  return false;
}

std::string summary(const KindSection& k, bool joystick) {
  const ambervane::TouchControlSettings& t = k.n.touch();
  std::string zone = "its circle";
  // Both sides must be above 0 for the zone to count: 200 x 0 is still described as the circle.
  if (t.zone.x > 0 && t.zone.y > 0) {
    char buf[96];
    // Sizes are printed as whole numbers, so 199.6 reads as 200, and snprintf cuts the text at the
    // buffer's end if it is too long.
    std::snprintf(buf, sizeof buf, "a %.0f x %.0f zone around it", double(t.zone.x), double(t.zone.y));
    zone = buf;
  }
  if (joystick)
    return "A finger landing on " + zone + " moves the stick" +
           (t.floating ? ", which starts where the finger lands" : "") +
           "; it pushes the actions above as far as it's pushed (scripts: e.Input_GetVector, or "
           "e.VirtualJoystick_GetVector).";
  return "A finger on " + zone + " presses the action while it's held (events: onPressed, onReleased).";
}

}  // namespace

void touchInspectorRows(const KindSection& k) {
  bool joystick = k.n.kind == K::VirtualJoystick;
  // Other node kinds get no rows, so the kind needn't be checked before the call.
  if (!joystick && k.n.kind != K::TouchButton) return;
  const ambervane::TouchControlSettings& t = k.n.touch();
  const Theme& th = k.theme();
  const float wrap = k.control + 82;
  actionRows(k, joystick);
  if (joystick) {
    // The radius row is written once per kind because the reset value differs: 64 for a joystick,
    // 40 for a button.
    k.row("Size radius", slider(k, TouchField::Radius, t.radius, 4, 300, 1, 0, 64));
    k.row("Deadzone", slider(k, TouchField::Deadzone, t.deadzone, 0, 0.95f, 0.01f, 2, 0.2f));
  } else {
    Text_Input_Options o{.placeholder = "A", .width = k.control, .padding = orvel::Vec2{th.spacing_sm, 2}};
    // The label is stored in the node's text rather than in the touch settings, so its edits go
    // through Inspector_OnText instead of touchMsg.
    k.row("Label", text_input_payload(k.ctx, std::string_view(k.n.text()), NodeTextField::Text, Inspector_OnText,
                                      widget_id_from_text(k.key("touch", "Label")), o));
    k.row("Size radius", slider(k, TouchField::Radius, t.radius, 4, 300, 1, 0, 40));
  }
  k.row("Touch zone width", slider(k, TouchField::Zone_Width, t.zone.x, 0, 2000, 1, 0, 0));
  k.row("Touch zone height", slider(k, TouchField::Zone_Height, t.zone.y, 0, 2000, 1, 0, 0));
  if (joystick) k.row("Floating", check(k, TouchField::Floating, t.floating));
  // These must be spelled like the enum's names: the current value is shown through Enum_Name, and
  // the picked text is sent unchanged.
  static const std::string_view kShows[] = {"Touch_Screens", "Always", "Never"};
  k.row("Shows", choice(k, TouchField::Visibility, -1, ambervane::Enum_Name(t.visibility), kShows));
  k.row("Mouse works it", check(k, TouchField::Mouse, t.mouse));
  Color_Picker_Result pick =
      _color_picker_impl(k.ctx, Color_ToLinear(t.color), widget_id_from_text(id(k, TouchField::Color)), 0);
  // Sent only when the picker reports a change, as "#" and hex digits in the message's text.
  // Opacity has a row and a field of its own.
  if (pick.changed) send(k.ctx, touchMsg(TouchField::Color, 0, "#" + color_to_hex(pick.new_value)));
  k.row("Control color", pick.view);
  k.row("Opacity", slider(k, TouchField::Opacity, t.opacity, 0, 1, 0.01f, 2, 0.5f));
  if (movesWithCamera(k))
    k.warning(std::to_string(k.n.layer) +
                  " moves with the camera: put it on a screen layer (select the scene in the browser > Screen "
                  "layers) so it stays put.",
              wrap);
  k.hint(summary(k, joystick), wrap);
  k.hint("Touch_Screens: shown once the screen is touched, and in Play from the editor; desktop players don't see it.",
         wrap);
}

}  // namespace ambervane_editor
