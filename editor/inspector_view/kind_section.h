// What every kind section of the inspector shares: the frame record a
// section is called with (the node, its index, the control and wide
// widths, the row list it appends to), the key texts of its controls,
// hints and warnings, and the small row builders (check, slider, choice,
// number) each section wraps with its own key and message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/inspector_view/value_slider.h"
#include "editor/store/msg.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

// One call of a kind section: what it reads and where its rows go. A
// section reads the state and the node and queues messages; it never
// changes either.
struct KindSection {
  orvel::Ctx<Msg>* ctx;
  const State& s;
  const NodeDef& n;
  int64_t index;
  float control;  // selects, sliders, text fields and colour pickers
  float wide;     // number fields of the sections that lay them out wide
  std::vector<orvel::View>& rows;

  const orvel::Theme& theme() const { return *ctx->theme; }
  // "inspector-<prefix>-<name>-<index>"; an empty prefix gives
  // "inspector-<name>-<index>".
  std::string key(std::string_view prefix, std::string_view name) const;
  // A labelled row appended to the list.
  void row(std::string_view label, const orvel::View& control, std::string_view tip = {}) const;
  // Muted or warning-coloured small text, wrapped at `wrap` (0: no wrap).
  void hint(std::string_view text, float wrap = 260) const;
  void warning(std::string_view text, float wrap = 260) const;
  // A rule and a heading inside a section (the sprite tracing block).
  void heading(std::string_view text) const;
};

// The widths a section gets from the inspector's: the control width
// min(F, 200) and the wide width F - 20 - spacing(4).
float KindSection_ControlWidth(const InspectorWidths& w);
float KindSection_WideWidth(const orvel::Theme& th, const InspectorWidths& w);

// A checkbox without a label; `make(newState)` is queued in the frame the
// box is toggled.
template <class Make>
orvel::View KindSection_Check(orvel::Ctx<Msg>* ctx, std::string_view key, bool value, Make make) {
  orvel::Checkbox_Result r = orvel::_checkbox_impl(ctx, value, "", orvel::widget_id_from_text(key));
  if (r.changed) orvel::send(ctx, make(r.new_value));
  return r.view;
}

// A value slider; `make(value)` is queued for every value it sends.
template <class Make>
orvel::View KindSection_Slider(orvel::Ctx<Msg>* ctx, std::string_view key, float value, const ValueSlider_Options& o,
                               Make make) {
  ValueSlider_Step st = ValueSlider_Core(ctx, key, value, o);
  for (float v : st.sent) orvel::send(ctx, make(v));
  return st.view;
}

// A select over option texts; picking option i queues make(options[i]).
template <class Make>
orvel::View KindSection_Choice(orvel::Ctx<Msg>* ctx, std::string_view key, std::string_view shown,
                               std::span<const std::string_view> options, float width, Make make,
                               std::string_view placeholder = {}) {
  return lazySelect(ctx, shown, options, orvel::widget_id_from_text(key), width, placeholder,
                    [&](size_t i) { return make(options[i]); });
}

// A select over every value of an enumeration; the options are the value
// names, which live as long as the program.
template <class E, class Make>
orvel::View KindSection_EnumChoice(orvel::Ctx<Msg>* ctx, std::string_view key, E value, float width, Make make) {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const auto& e : ambervane::EnumTraits<E>::entries) v.push_back(e.name);
    return v;
  }();
  return KindSection_Choice(ctx, key, ambervane::Enum_Name(value), std::span<const std::string_view>(names), width,
                            make);
}

// The texts of a value list as views that live through the frame.
std::span<const std::string_view> KindSection_TempOptions(const std::vector<std::string>& texts);

// A colour as "#rrggbb", or "#rrggbbaa" when it is not opaque.
std::string KindSection_ColorText(ambervane::Color c);
// The colour a picker reports, as the sRGB bytes of its hex text with the
// given alpha.
ambervane::Color KindSection_PickedColor(orvel::Color picked, uint8_t alpha);

// The inspector's own kind sections. Each is one function in its own file;
// the host (Inspector_KindRows) calls the one of the node's kind, or the
// section a tool registers for it (tool_inspectors.h).
void physicsInspectorRows(const KindSection& k);
void particleInspectorRows(const KindSection& k);
void uiInspectorRows(const KindSection& k);
void lightInspectorRows(const KindSection& k);
void cameraToolInspectorRows(const KindSection& k);
void lineInspectorRows(const KindSection& k);
void navInspectorRows(const KindSection& k);
void touchInspectorRows(const KindSection& k);

}  // namespace ambervane_editor
