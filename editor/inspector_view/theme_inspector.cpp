// The UI theme inspector. Every row sends the field's new value as text, the
// way the theme file holds it; colours are picked as red, green and blue
// and their alpha is a slider of its own.
#include "editor/inspector_view/theme_inspector.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/inspector/theme_edit.h"
#include "editor/inspector_view/color_alpha_row.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/inspector_view/value_slider.h"
#include "editor/project/theme_file.h"
#include "editor/viewport/preview.h"
#include "engine/formats/text_forms.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Draws one theme's rows and turns every edit into a message; nothing here changes the theme
// itself. themeInspector reads the theme from the state, adds the name, project and font rows,
// then walks the engine's field list and hands each field to colorRow or numberRow. Those read the
// current value and the default through the same getter, by field name, so a field added to that
// list gets its row without a change here. Edits leave under the field's name.
constexpr std::string_view kBuiltInFont = "(built-in font)";

// None of the three messages built here carries the theme's index or path, so the receiver has to
// know from its own state which theme is being inspected.
Msg onProjectTheme(bool v) { return Msg_Make(Theme_Project_Set{v}); }
Msg onFont(std::string_view v) { return Msg_Make(Theme_Font_Changed{std::string(v)}); }
Msg fieldMsg(std::string_view field, std::string text) {
  return Msg_Make(Theme_Field_Changed{std::string(field), std::move(text)});
}

// Goes through the field's text form, so one lookup by name serves every numeric field. v starts
// at 0 to give a defined result even if parsing writes nothing.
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
  std::string alphaKey = key + "-alpha";
  std::string_view field = f.name;
  // The callback captures this function's locals by reference, so it is only valid until colorRow
  // returns. The second key gives the alpha slider a widget identity apart from the picker's.
  View v = ColorAlphaRow_View(ctx, {key, alphaKey, colorOf(t, f.name), colorOf(def, f.name).a, w.text},
                              [&](std::string text) { return fieldMsg(field, std::move(text)); });
  *out = inspectorRow(ctx, f.label, v);
}

void numberRow(Ctx<Msg>* ctx, const ambervane::UIThemeFieldInfo& f, const ambervane::UITheme& t,
               const ambervane::UITheme& def, const InspectorWidths& w, const std::string& key, View* out) {
  ValueSlider_Options o{
      .lo = f.min, .hi = f.max, .step = 1, .decimals = 0, .defaultValue = numberOf(def, f.name), .width = w.text};
  ValueSlider_Step st = ValueSlider_Core(ctx, key, numberOf(t, f.name), o);
  // One pass can yield several values, and each is sent in order.
  for (float v : st.sent) {
    // A typed value arrives clamped but not snapped to the step, so it is rounded again here: 12.4
    // becomes 12. A value that isn't finite is dropped before it can be written as text.
    float r = std::round(v);
    if (std::isfinite(r)) send(ctx, fieldMsg(f.name, ambervane::Text_FormatF32(r)));
  }
  *out = inspectorRow(ctx, f.label, st.view);
}

}  // namespace

View themeInspector(Ctx<Msg>* ctx, const State& s, int64_t index, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  // The index has to be in range; it is used unchecked, and a negative one would turn into a huge
  // size_t.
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
  // The label is also the text that onFont sends when it is picked, so whoever handles
  // Theme_Font_Changed must know it as the choice of no font file. The reverse mapping, an empty
  // font to the label, is made just below.
  std::vector<std::string> fonts{std::string(kBuiltInFont)};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Font) fonts.push_back(a.path);
  std::string_view shown = t.font.empty() ? kBuiltInFont : std::string_view(t.font);
  rows.push_back(inspectorRow(
      ctx, "Font",
      select_simple(ctx, shown, KindSection_TempOptions(fonts), onFont, widget_id_from_text("theme-font"), w.text)));
  if (std::string_view why = Preview_ThemeFontProblem(t.path); !why.empty())
    rows.push_back(Inspector_Text(
        "This font can't be loaded (" + std::string(why) + "): the controls that use the theme draw no text.",
        th.warning, th.font_xs, wrap));
  // A default-constructed theme supplies the value that each field's reset goes back to.
  const ambervane::UITheme def;
  for (const ambervane::UIThemeFieldInfo& f : ambervane::UITheme_Fields()) {
    // Only a field with a non-empty group name starts a new block, with a line and a caption; a
    // null or empty name leaves the field in the block above it.
    if (f.group && f.group[0]) {
      View_Rect rule;
      rule.size = {0, 1};
      rule.color = th.border;
      rows.push_back(rule);
      rows.push_back(Inspector_Text(f.group, th.fg, th.font_sm));
    }
    // The key is the field's name alone, so names must be unique within the list, and the same
    // widget identities serve whichever theme is shown.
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
