// The kind sections' shared frame record: keys, rows, hints, warnings,
// headings, widths and colour texts.
#include "editor/inspector_view/kind_section.h"

#include <algorithm>

#include "engine/formats/text_forms.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/color.h"

namespace ambervane_editor {

using namespace orvel;

// For example, prefix "light", name "Kind" and index 3 give "inspector-light-Kind-3". The index
// comes last so that the same control on two nodes gets two different widget ids.
std::string KindSection::key(std::string_view prefix, std::string_view name) const {
  std::string k = "inspector-";
  if (!prefix.empty()) {
    k += prefix;
    k += '-';
  }
  k += name;
  k += '-';
  k += std::to_string(index);
  return k;
}

void KindSection::row(std::string_view label, const View& control, std::string_view tip) const {
  rows.push_back(inspectorRow(ctx, label, control, tip));
}

void KindSection::hint(std::string_view text, float wrap) const {
  rows.push_back(Inspector_Text(text, theme().fg_muted, theme().font_xs, wrap));
}

void KindSection::warning(std::string_view text, float wrap) const {
  rows.push_back(Inspector_Text(text, theme().warning, theme().font_xs, wrap));
}

void KindSection::heading(std::string_view text) const {
  View_Rect rule;
  rule.size = {0, 1};
  rule.color = theme().border;
  rows.push_back(rule);
  rows.push_back(Inspector_Text(text, theme().fg, theme().font_sm));
}

float KindSection_ControlWidth(const InspectorWidths& w) { return w.text; }

float KindSection_WideWidth(const Theme& th, const InspectorWidths& w) {
  // The floor of 40 keeps a usable field in a narrow inspector. With a spacing of 4, a control
  // width of 200 gives 176, while 50 would give 26 and is raised to 40.
  return std::max(w.control - 20 - th.spacing_xs, 40.0f);
}

std::span<const std::string_view> KindSection_TempOptions(const std::vector<std::string>& texts) {
  // The returned span outlives this call, so the view array sits in the temp arena rather than in
  // a local vector. The result is good for the current frame only and must not be stored.
  std::string_view* out = temp_array<std::string_view>(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) out[i] = temp_string(texts[i]);
  return {out, texts.size()};
}

std::string KindSection_ColorText(ambervane::Color c) { return ambervane::FormatColor(c); }

ambervane::Color KindSection_PickedColor(orvel::Color picked, uint8_t alpha) {
  // The alpha is set from the argument before parsing, and only red, green and blue are taken over
  // below. Text that fails to parse therefore gives black with the caller's alpha.
  ambervane::Color c{0, 0, 0, alpha};
  std::string hex = "#" + color_to_hex(picked);
  ambervane::Color read;
  // Seven characters are "#rrggbb" and nine are "#rrggbbaa". An alpha that arrives in the text is
  // read but ignored.
  if ((hex.size() == 7 || hex.size() == 9) && ambervane::ParseColor(hex, read)) {
    c.r = read.r;
    c.g = read.g;
    c.b = read.b;
  }
  return c;
}

}  // namespace ambervane_editor
