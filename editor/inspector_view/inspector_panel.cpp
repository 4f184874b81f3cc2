// The inspector panel: the common rows of the primary selected node.
#include "editor/inspector_view/inspector_panel.h"

#include <algorithm>
#include <string>

#include "editor/core/selection.h"
#include "editor/inspector_view/number_field.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::SceneNodeKind;

std::string idText(std::string_view name, int64_t index) {
  return "inspector-" + std::string(name) + "-" + std::to_string(index);
}

View numberRow(Ctx<Msg>* ctx, const State& s, NodeField f, int64_t index, double value, double step, float width,
               double lo, double hi, int decimals) {
  std::string key = idText(ambervane::Enum_Name(f), index);
  return numberField(ctx, s, key, NumberTarget{f}, value,
                     {.step = step, .width = width, .lo = lo, .hi = hi, .decimals = decimals});
}

Msg onRenamed(std::string_view t) { return Msg_Make(Node_Renamed{std::string(t)}); }
Msg onVisible(bool v) { return Msg_Make(Node_Visibility_Changed{v}); }
Msg onFlag(NodeFlag f, bool v) { return Msg_Make(Node_Flag_Changed{f, v}); }
Msg onText(NodeTextField f, std::string_view t) { return Msg_Make(Node_Text_Changed{f, std::string(t)}); }

template <class E>
View enumSelect(Ctx<Msg>* ctx, E value, NodeTextField field, int64_t index, float width) {
  std::vector<std::string_view> names;
  for (const auto& e : ambervane::EnumTraits<E>::entries) names.push_back(e.name);
  return select_payload(ctx, ambervane::Enum_Name(value), std::span<const std::string_view>(names), field, onText,
                        widget_id_from_text(idText(ambervane::Enum_Name(field), index)), width);
}

View linkButton(Ctx<Msg>* ctx, const State& s, LinkedPair pair) {
  const Theme& th = *ctx->theme;
  bool on = s.linked[pair == LinkedPair::Scale ? 1 : 0];
  Button_Options o{.bg = on ? th.primary : th.surface,
                   .fg = on ? th.on_primary : th.fg_muted,
                   .radius = th.radius_sm,
                   .padding = orvel::Vec2{0, 1},
                   .font_size = th.font_xs,
                   .width = 20};
  o.id = widget_id_from_text("inspector-link-" + std::string(ambervane::Enum_Name(pair)));
  return button(ctx, on ? "\uF0C1" : "\uF127", Msg_Make(Inspector_Link_Toggled{pair}), o);
}

View withLink(Ctx<Msg>* ctx, const State& s, LinkedPair pair, const View& field) {
  return row({field, linkButton(ctx, s, pair)}, ctx->theme->spacing_xs, 0, 0, 0, Main_Align::Start,
             Cross_Align::Center);
}
View withSpacer(Ctx<Msg>* ctx, const View& field) {
  return row({field, View_Spacer{20}}, ctx->theme->spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

View mutedText(const Theme& th, std::string_view text, float size) {
  View_Text t;
  t.str = temp_string(text);
  t.size = size;
  t.color = th.fg_muted;
  return t;
}

}  // namespace

InspectorWidths Inspector_Widths(const Theme& th, float width) {
  InspectorWidths w;
  w.control = std::max(width - 2 * th.spacing_md - 82 - th.spacing_sm - 14, 80.0f);
  w.text = std::min(w.control, 200.0f);
  w.number = std::min(w.control - 20 - th.spacing_xs, 120.0f);
  return w;
}

View inspectorRow(Ctx<Msg>* ctx, std::string_view label, const View& control) {
  const Theme& th = *ctx->theme;
  View labelCol = col({mutedText(th, label, th.font_sm)}, 0, 0, 82);
  return row({labelCol, control}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

const char* Kind_Glyph(SceneNodeKind k) {
  using K = SceneNodeKind;
  switch (k) {
    case K::Component: return "\uF1B3";
    case K::Sprite: return "\uF03E";
    case K::AnimatedSprite: return "\uF008";
    case K::Camera: return "\uF030";
    case K::Label: return "\uF031";
    case K::StaticBody: return "\uF0C8";
    case K::DynamicBody: return "\uF466";
    case K::CharacterMover: return "\uF70C";
    case K::Area: return "\uF140";
    case K::CollisionShape: return "\uF5EE";
    case K::Joint: return "\uF0C1";
    case K::ParticleEmitter: return "\uF06D";
    case K::AudioPlayer: return "\uF028";
    case K::AudioPlayer2D: return "\uF3C5";
    case K::MusicPlayer: return "\uF001";
    case K::TileMap: return "\uF00A";
    case K::Light2D: return "\uF0EB";
    case K::Button: return "\uF25A";
    case K::Panel: return "\uF45C";
    default: return "\uF1B2";
  }
}

View inspectorCommonRows(Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  constexpr double kLo = -1.7976931348623157e308, kHi = 1.7976931348623157e308;
  std::vector<View> rows;
  Text_Input_Options nameOpts{.width = w.text, .padding = orvel::Vec2{th.spacing_sm, 2}};
  rows.push_back(inspectorRow(
      ctx, "Name", text_input_simple(ctx, n.name, onRenamed, widget_id_from_text(idText("name", index)), nameOpts)));
  std::string type = std::string(Kind_Glyph(n.kind)) + "  " + std::string(ambervane::Enum_Name(n.kind));
  rows.push_back(inspectorRow(ctx, "Type", mutedText(th, type, th.font_sm)));
  rows.push_back(
      inspectorRow(ctx, "Position X",
                   withLink(ctx, s, LinkedPair::Position,
                            numberRow(ctx, s, NodeField::Position_X, index, n.position.x, 1, w.number, kLo, kHi, 0))));
  rows.push_back(inspectorRow(
      ctx, "Position Y",
      withSpacer(ctx, numberRow(ctx, s, NodeField::Position_Y, index, n.position.y, 1, w.number, kLo, kHi, 0))));
  rows.push_back(inspectorRow(ctx, "Rotation",
                              numberRow(ctx, s, NodeField::Rotation, index, n.rotation, 5, w.number, kLo, kHi, 1)));
  rows.push_back(
      inspectorRow(ctx, "Scale X",
                   withLink(ctx, s, LinkedPair::Scale,
                            numberRow(ctx, s, NodeField::Scale_X, index, n.scale.x, 0.1, w.number, kLo, kHi, 2))));
  rows.push_back(inspectorRow(
      ctx, "Scale Y",
      withSpacer(ctx, numberRow(ctx, s, NodeField::Scale_Y, index, n.scale.y, 0.1, w.number, kLo, kHi, 2))));
  rows.push_back(
      inspectorRow(ctx, "Layer", numberRow(ctx, s, NodeField::Layer, index, double(n.layer), 1, w.number, 0, 7, 0)));
  rows.push_back(inspectorRow(
      ctx, "Visible", checkbox_simple(ctx, n.visible, "", onVisible, widget_id_from_text(idText("visible", index)))));
  rows.push_back(inspectorRow(
      ctx, "Z index", numberRow(ctx, s, NodeField::Z_Index, index, double(n.zIndex), 1, w.number, kLo, kHi, 0)));
  rows.push_back(inspectorRow(
      ctx, "Y sort",
      checkbox_payload(ctx, n.ySort, "", NodeFlag::Y_Sort, onFlag, widget_id_from_text(idText("Y_Sort", index)))));
  rows.push_back(inspectorRow(ctx, "Blend", enumSelect(ctx, n.blendMode, NodeTextField::Blend_Mode, index, w.text)));
  rows.push_back(
      inspectorRow(ctx, "Process", enumSelect(ctx, n.processMode, NodeTextField::Process_Mode, index, w.text)));
  rows.push_back(inspectorRow(ctx, "Groups",
                              text_input_payload(ctx, n.groups, NodeTextField::Groups, onText,
                                                 widget_id_from_text(idText("Groups", index)), nameOpts)));
  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  rows.push_back(rule);
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

View inspectorView(Ctx<Msg>* ctx, const State& s, float width) {
  const Theme& th = *ctx->theme;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size()))
    return col({mutedText(th, "Select a node to see its settings.", th.font_sm)}, 0, th.spacing_md);
  InspectorWidths w = Inspector_Widths(th, width);
  View lead = View_Spacer{0};
  if (s.selection.size() > 1)
    lead = mutedText(th, std::to_string(s.selection.size()) + " nodes selected: editing the primary one", th.font_xs);
  const NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  return col({lead, inspectorCommonRows(ctx, s, n, s.primaryNode, w)}, th.spacing_sm, th.spacing_md, width, 0,
             Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
