// The UI theme inspector. Every row sends the field's new value as text, the
// way the theme file holds it; colours are picked as red, green and blue
// and their alpha is a slider of its own.
#include "editor/inspector_view/theme_inspector.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/inspector/theme_edit.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/inspector_view/value_slider.h"
#include "editor/project/theme_file.h"
#include "engine/formats/text_forms.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

constexpr std::string_view kBuiltInFont = "(built-in font)";

Msg onProjectTheme(bool v) { return Msg_Make(Theme_Project_Set{v}); }
Msg onFont(std::string_view v) { return Msg_Make(Theme_Font_Changed{std::string(v)}); }
Msg fieldMsg(std::string_view field, std::string text) {
  return Msg_Make(Theme_Field_Changed{std::string(field), std::move(text)});
}

// Halves away from zero, then into the range (a NaN gives the low end).
float roundedInto(float v, float lo, float hi) {
  float r = std::round(v);
  return std::isnan(r) ? lo : std::clamp(r, lo, hi);
}

float numberOf(const ambervane::UITheme& t, const char* field) {
  std::string text;
  ambervane::UITheme_Get(t, field, &text);
  float v = 0;
  ambervane::Text_ParseF32(text, v);
  return v;
}

ambervane::Color colorOf(const ambervane::UITheme& t, const char* field) {
  std::string text;
  ambervane::UITheme_Get(t, field, &text);
  ambervane::Color c{};
  ambervane::ParseColor(text, c);
  return c;
}

void colorRow(Ctx<Msg>* ctx, const ambervane::UIThemeFieldInfo& f, const ambervane::UITheme& t,
              const ambervane::UITheme& def, const InspectorWidths& w, const std::string& key, View* out) {
  const Theme& th = *ctx->theme;
  ambervane::Color c = colorOf(t, f.name);
  float pickerWidth = std::max(w.text * 0.5f, 60.0f);
  Color_Picker_Result pick = _color_picker_impl(ctx, Color_ToLinear(c), widget_id_from_text(key), pickerWidth);
  if (pick.changed) send(ctx, fieldMsg(f.name, ambervane::FormatColor(KindSection_PickedColor(pick.new_value, c.a))));
  ValueSlider_Options o{.lo = 0,
                        .hi = 255,
                        .step = 1,
                        .decimals = 0,
                        .defaultValue = float(colorOf(def, f.name).a),
                        .width = std::max(w.text - pickerWidth - 40, 60.0f)};
  ValueSlider_Step alpha = ValueSlider_Core(ctx, key + "-alpha", float(c.a), o);
  for (float v : alpha.sent) {
    ambervane::Color next = c;
    next.a = uint8_t(roundedInto(v, 0, 255));
    send(ctx, fieldMsg(f.name, ambervane::FormatColor(next)));
  }
  View row_ = row({pick.view, Inspector_Text("Alpha", th.fg_muted, th.font_xs), alpha.view}, th.spacing_xs, 0, 0, 0,
                  Main_Align::Start, Cross_Align::Center);
  *out = inspectorRow(ctx, f.label, row_);
}

void numberRow(Ctx<Msg>* ctx, const ambervane::UIThemeFieldInfo& f, const ambervane::UITheme& t,
               const ambervane::UITheme& def, const InspectorWidths& w, const std::string& key, View* out) {
  ValueSlider_Options o{
      .lo = f.min, .hi = f.max, .step = 1, .decimals = 0, .defaultValue = numberOf(def, f.name), .width = w.text};
  ValueSlider_Step st = ValueSlider_Core(ctx, key, numberOf(t, f.name), o);
  for (float v : st.sent) {
    float r = std::round(v);
    if (std::isfinite(r)) send(ctx, fieldMsg(f.name, ambervane::Text_FormatF32(r)));
  }
  *out = inspectorRow(ctx, f.label, st.view);
}

}  // namespace

View themeInspector(Ctx<Msg>* ctx, const State& s, int64_t index, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  const ThemeDef& t = s.project.themes[size_t(index)];
  float wrap = 82 + w.text;
  std::string name = Theme_Name(t.path);
  std::vector<View> rows;
  rows.push_back(Inspector_Text("\uF53F  " + name, th.fg, th.font_base));
  rows.push_back(Inspector_Text("Theme  \u00B7  " + name, th.fg_muted, th.font_xs, 260));
  if (!t.notLoaded.empty())
    rows.push_back(Inspector_Text(
        "Its file didn't load: " + t.notLoaded + ". It shows the defaults and is not saved over until you change it.",
        th.warning, th.font_xs, wrap));
  bool whole = s.project.uiTheme == t.path;
  rows.push_back(
      checkbox_simple(ctx, whole, "The whole project's theme", onProjectTheme, widget_id_from_text("theme-project")));
  rows.push_back(Inspector_Text(whole ? "Every control uses it unless it or a parent names another."
                                      : "Controls use it when they (or a parent) name it in their Theme.",
                                th.fg_muted, th.font_xs, wrap));
  std::vector<std::string> fonts{std::string(kBuiltInFont)};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Font) fonts.push_back(a.path);
  std::string_view shown = t.font.empty() ? kBuiltInFont : std::string_view(t.font);
  rows.push_back(inspectorRow(
      ctx, "Font",
      select_simple(ctx, shown, KindSection_TempOptions(fonts), onFont, widget_id_from_text("theme-font"), w.text)));
  const ambervane::UITheme def;
  for (const ambervane::UIThemeFieldInfo& f : ambervane::UITheme_Fields()) {
    if (f.group && f.group[0]) {
      View_Rect rule;
      rule.size = {0, 1};
      rule.color = th.border;
      rows.push_back(rule);
      rows.push_back(Inspector_Text(f.group, th.fg, th.font_sm));
    }
    std::string key = std::string("theme-") + f.name;
    View v;
    if (f.type == ambervane::UIThemeFieldType::Color)
      colorRow(ctx, f, t.theme, def, w, key, &v);
    else
      numberRow(ctx, f, t.theme, def, w, key, &v);
    rows.push_back(v);
  }
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
