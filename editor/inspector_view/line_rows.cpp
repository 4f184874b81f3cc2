// The line and trail section: a line's points, widths, colours, joints,
// caps, closing and texture mode; a trail's widths, length, point spacing
// and emitting, with the parent it follows.
#include <cstdio>
#include <string>

#include "editor/inspector_view/kind_section.h"
#include "editor/inspector_view/physics_rows.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;
using L = LineField;

// The field decides which member counts: the value for sliders, the text for colours and enum
// choices, the flag for checkboxes.
Msg lineMsg(L f, float value, std::string text = {}, bool flag = false) {
  return Msg_Make(Line_Setting_Changed{f, value, std::move(text), flag});
}

// Each field appears at most once per node, so its enum name is enough to keep the widget ids
// apart.
std::string id(const KindSection& k, L f) { return k.key("line", ambervane::Enum_Name(f)); }

View slider(const KindSection& k, L f, float value, float lo, float hi, float step, int decimals, float reset) {
  ValueSlider_Options o{.lo = lo, .hi = hi, .step = step, .decimals = decimals, .width = k.control};
  // The reset value is the slider's default and is independent of the node's current value.
  o.defaultValue = reset;
  return KindSection_Slider(k.ctx, id(k, f), value, o, [f](float v) { return lineMsg(f, v); });
}

View check(const KindSection& k, L f, bool value) {
  return KindSection_Check(k.ctx, id(k, f), value, [f](bool v) { return lineMsg(f, 0, {}, v); });
}

// This works for any enumeration with listed entries; the joint and the texture mode both go
// through it, and the picked value is sent by name.
template <class E>
View choice(const KindSection& k, L f, E value) {
  return KindSection_EnumChoice(k.ctx, id(k, f), value, k.control,
                                [f](std::string_view o) { return lineMsg(f, 0, std::string(o)); });
}

// The picker keeps the colour's alpha: the text carries it after the hex.
View colorPicker(const KindSection& k, L f, ambervane::Color c) {
  Color_Picker_Result r = _color_picker_impl(k.ctx, Color_ToLinear(c), widget_id_from_text(id(k, f)), 0);
  if (r.changed) {
    // Two hex digits and the terminator need three bytes, so four are enough for an alpha of 0 to
    // 255. The zero padding matters: an alpha of 5 must be written "05" and 128 is "80", or the
    // colour text would have the wrong length.
    char alpha[4];
    std::snprintf(alpha, sizeof alpha, "%02x", unsigned(c.a));
    send(k.ctx, lineMsg(f, 0, "#" + color_to_hex(r.new_value) + alpha));
  }
  return r.view;
}

// These rows mean the same for lines and trails, so both branches below call this after their own
// widths and start colour.
void sharedRows(const KindSection& k) {
  const ambervane::LineSettings& l = k.n.line();
  k.row("End color", colorPicker(k, L::End_Color, l.endColor));
  // The opacity is the end colour's alpha byte scaled to 0..1, so 128 shows as 0.50. It has its
  // own message field, while the picker above resends the current alpha with each new colour, so a
  // colour change keeps the opacity.
  k.row("Opacity at end", slider(k, L::End_Opacity, float(l.endColor.a) / 255.0f, 0, 1, 0.01f, 2, 1));
  k.row("Joints", choice(k, L::Joint, l.joint));
  k.row("Round caps", check(k, L::Round_Caps, l.roundCaps));
}

void textureMode(const KindSection& k) {
  // The mode says how a texture is laid along the line, so the row is left out while the node has
  // no texture.
  if (!k.n.texture.empty()) k.row("Texture mode", choice(k, L::Texture_Mode, k.n.line().textureMode));
}

}  // namespace

// Lines and trails keep their settings in the same record. Width and Color are the same two fields
// in both branches, only labelled as the start values for a trail.
void lineInspectorRows(const KindSection& k) {
  const ambervane::LineSettings& l = k.n.line();
  // The texture is the node's own row, shown above the line's.
  k.row("Texture", textureSelect(k.ctx, k.s, k.index, k.n.texture, k.control, false));
  if (k.n.kind == K::Trail2D) {
    k.row("Start width", slider(k, L::Width, l.width, 0, 100, 0.5f, 1, 4));
    k.row("End width", slider(k, L::End_Width, l.endWidth, 0, 100, 0.5f, 1, 0));
    k.row("Start color", colorPicker(k, L::Color, l.color));
    sharedRows(k);
    textureMode(k);
    // The lower end is 0.01 rather than 0, so the slider can't set a trail that lasts no time at
    // all.
    k.row("Trail length (s)", slider(k, L::Lifetime, l.lifetime, 0.01f, 5, 0.01f, 2, 0.4f));
    k.row("Point spacing", slider(k, L::Min_Distance, l.minDistance, 0.1f, 100, 0.5f, 1, 4));
    k.row("Emitting", check(k, L::Emitting, l.emitting));
    const SceneDef* scene = State_CurrentScene(k.s);
    // The parent is an index into the scene's nodes. A negative or out-of-range index, or no
    // current scene, gives "nothing", and the tests run before the node is read.
    std::string parent = scene && k.n.parent >= 0 && k.n.parent < int64_t(scene->nodes.size())
                             ? scene->nodes[size_t(k.n.parent)].name
                             : std::string("nothing");
    k.hint("Follows " + parent +
               " through the world as it moves (it shows in Play, not here). Scripts: e.Trail2D_SetEmitting, "
               "e.Trail2D_Clear after a teleport.",
           k.control + 82);
  } else if (k.n.kind == K::Line2D) {
    k.row("Points", pointsField(k, k.n.points(), k.control));
    k.hint("In the node's space: \"x,y x,y ...\". Scripts change them with e.Line2D_SetPoints and e.Line2D_AddPoint.",
           k.control + 82);
    k.row("Line width", slider(k, L::Width, l.width, 0, 100, 0.5f, 1, 4));
    k.row("Line color", colorPicker(k, L::Color, l.color));
    sharedRows(k);
    k.row("Closed", check(k, L::Closed, l.closed));
    textureMode(k);
  }
}

}  // namespace ambervane_editor
