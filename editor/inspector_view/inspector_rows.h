// The inspector's rows: a fixed label column with the control beside it,
// the label's help tooltip from the tip table, the link buttons of the X/Y
// pairs, the widths every inspector control takes, and the small control
// builders the node rows share (number fields, texture and enum selects,
// colour pickers, labelled selects).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/temp_arena.h"
#include "orvel/core/view.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

// The widths the inspector gives its controls.
struct InspectorWidths {
  float control = 80, text = 80, number = 60;
};
// From the inspector's own width w.
InspectorWidths Inspector_Widths(const orvel::Theme& th, float width);
// From the workspace: the right sidebar's width, first scaled down (to at
// least 180) when both sidebars together leave the centre less than 212.
InspectorWidths Inspector_Widths(const orvel::Theme& th, const State& s);
float Inspector_Width(const State& s);

// Sets the frame's tooltip counter of field labels back to 0. The tooltips
// are numbered "row-tip-1", "row-tip-2", ... in the order rows are built.
void RowTip_Reset();
int RowTip_Count();

// The label view, wrapped in a tooltip when the tip table or `tip` has a
// help text for it.
orvel::View tipLabel(orvel::Ctx_Base* ctx, std::string_view label, const orvel::View& labelView, std::string_view tip);

// A labelled row: the 82-unit label column (with its tooltip) and the
// control beside it.
orvel::View inspectorRow(orvel::Ctx<Msg>* ctx, std::string_view label, const orvel::View& control,
                         std::string_view tip = {});

// A row of the Project Settings dialog: the label (with its help text as a
// tooltip, as inspector labels have) in a 120-unit column, then the control,
// 8 units apart and centred across the row.
orvel::View settingRow(orvel::Ctx<Msg>* ctx, std::string_view label, const orvel::View& control);

// The control with the pair's link button (and its tooltip) beside it.
orvel::View linked(orvel::Ctx<Msg>* ctx, const State& s, LinkedPair pair, const orvel::View& control);

// The look of the inspector's text buttons (Edit, Make Unique, Edit
// Animations): panel colour, main text, small corners and font, as wide as
// their text.
orvel::Button_Options Inspector_ButtonLook(const orvel::Theme& th, std::string_view id);

// Small muted or coloured text.
orvel::View Inspector_Text(std::string_view text, orvel::Color color, float size, float wrap = 0);

// The id text "inspector-<name>-<index>".
std::string Inspector_Id(std::string_view name, int64_t index);

// A number field of a numeric field of the selected node.
orvel::View Inspector_Number(orvel::Ctx<Msg>* ctx, const State& s, int64_t index, NodeField field, double value,
                             double step, float width, double lo, double hi, int decimals);
Msg Inspector_OnText(NodeTextField field, std::string_view text);
// The text input of a Label's text, the Centered checkbox, the texture select
// and the colour picker of the selected node.
orvel::View Inspector_TextField(orvel::Ctx<Msg>* ctx, int64_t index, std::string_view text, float width);
orvel::View Inspector_Flag(orvel::Ctx<Msg>* ctx, int64_t index, bool checked);
orvel::View textureSelect(orvel::Ctx<Msg>* ctx, const State& s, int64_t index, std::string_view value, float width,
                          bool withAtlases);
orvel::View Inspector_ColorPicker(orvel::Ctx<Msg>* ctx, int64_t index, ambervane::Color color, float width);

// The sRGB bytes of a colour as the picker's linear colour (alpha 1).
orvel::Color Color_ToLinear(ambervane::Color c);

// A select of every value of an enumeration, sending the value's name.
template <class E>
orvel::View enumSelect(orvel::Ctx<Msg>* ctx, E value, NodeTextField field, int64_t index, float width) {
  std::vector<std::string_view> names;
  for (const auto& e : ambervane::EnumTraits<E>::entries) names.push_back(e.name);
  return orvel::select_payload(ctx, ambervane::Enum_Name(value), std::span<const std::string_view>(names), field,
                               Inspector_OnText,
                               orvel::widget_id_from_text(Inspector_Id(ambervane::Enum_Name(field), index)), width);
}

// A select whose option messages are made only for the options picked in
// this frame: long asset lists cost no message per option and frame.
template <class MakeMsg>
orvel::View lazySelect(orvel::Ctx<Msg>* ctx, std::string_view shown, std::span<const std::string_view> options,
                       orvel::Widget_ID id, float width, std::string_view placeholder, MakeMsg make) {
  orvel::Select_Step st = orvel::select_core(ctx, shown, options, id, width, placeholder);
  if (st.key_pick >= 0 && size_t(st.key_pick) < options.size()) orvel::send(ctx, make(size_t(st.key_pick)));
  for (int i : st.clicked)
    if (i >= 0 && size_t(i) < options.size()) orvel::send(ctx, make(size_t(i)));
  return st.view;
}

// A select of stored values under labels, both given as views that live
// through the frame: the shown text is the label of the first value equal
// to `value` (or `value` itself); option j sends make(j).
template <class MakeMsg>
orvel::View labeledSelectViews(orvel::Ctx<Msg>* ctx, std::string_view value, std::span<const std::string_view> labels,
                               std::span<const std::string_view> values, orvel::Widget_ID id, float width,
                               std::string_view placeholder, MakeMsg make) {
  std::string_view shown = value;
  size_t n = std::min(labels.size(), values.size());
  for (size_t i = 0; i < n; ++i)
    if (values[i] == value) {
      shown = labels[i];
      break;
    }
  return lazySelect(ctx, orvel::temp_string(shown), labels.first(n), id, width, placeholder, make);
}

// The display names of the project's assets, one per asset in list order,
// kept between frames and made again only when the asset paths change (a
// fingerprint of them is taken once per frame). The views stay valid until
// the next frame.
std::span<const std::string> Inspector_AssetDisplayNames(orvel::Ctx_Base* ctx, const Project& p);

// "(None)" and the paths of the assets that `keep` accepts, with their
// display names, as views valid through the frame.
struct AssetChoices {
  std::span<std::string_view> values, labels;
};
template <class Keep>
AssetChoices Inspector_AssetChoices(orvel::Ctx_Base* ctx, const Project& p, Keep keep) {
  std::span<const std::string> names = Inspector_AssetDisplayNames(ctx, p);
  size_t n = 1;
  for (const AssetDef& a : p.assets) n += keep(a) ? 1 : 0;
  AssetChoices c{{orvel::temp_array<std::string_view>(n), n}, {orvel::temp_array<std::string_view>(n), n}};
  c.values[0] = c.labels[0] = "(None)";
  size_t k = 1;
  for (size_t i = 0; i < p.assets.size(); ++i)
    if (keep(p.assets[i])) {
      c.values[k] = p.assets[i].path;
      c.labels[k] = names[i];
      ++k;
    }
  return c;
}

// A select that shows labels for stored values: the shown text is the label
// of the first value equal to `value` (or `value` itself), and option j
// sends on_change(payload, values[j]).
template <class Payload>
orvel::View labeledSelect(orvel::Ctx<Msg>* ctx, std::string_view value, const std::vector<std::string>& labels,
                          const std::vector<std::string>& values, const Payload& payload,
                          Msg (*on_change)(const Payload&, std::string_view), orvel::Widget_ID id, float width,
                          std::string_view placeholder) {
  std::string_view shown = value;
  for (size_t i = 0; i < values.size() && i < labels.size(); ++i)
    if (values[i] == value) {
      shown = labels[i];
      break;
    }
  // The views keep the option texts until the frame is painted.
  size_t n = std::min(labels.size(), values.size());
  std::span<std::string_view> options(orvel::temp_array<std::string_view>(n), n);
  for (size_t i = 0; i < n; ++i) options[i] = orvel::temp_string(labels[i]);
  return lazySelect(ctx, orvel::temp_string(shown), options, id, width, placeholder,
                    [&](size_t j) { return on_change(payload, values[j]); });
}

}  // namespace ambervane_editor
