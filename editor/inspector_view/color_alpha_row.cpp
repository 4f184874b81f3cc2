// The colour-with-alpha row of the particle and theme inspectors.
#include "editor/inspector_view/color_alpha_row.h"

#include <algorithm>
#include <cmath>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/inspector_view/value_slider.h"
#include "engine/formats/text_forms.h"
#include "orvel/widgets/color_picker.h"

namespace ambervane_editor {

using namespace orvel;

// Draws a colour picker over an alpha slider and collects the colour texts that either one sends
// this frame. Both start from r.color: the picker's text keeps the old alpha, and the slider's
// texts keep the old red, green and blue. The caller turns `sent` into messages in order, the
// picker's text first.
ColorAlphaRow_Step ColorAlphaRow_Core(Ctx<Msg>* ctx, const ColorAlphaRow& r) {
  const Theme& th = *ctx->theme;
  ColorAlphaRow_Step out;
  Color_Picker_Result pick =
      _color_picker_impl(ctx, Color_ToLinear(r.color), widget_id_from_text(r.pickerKey), r.width);
  if (pick.changed) out.sent.push_back(ambervane::FormatColor(KindSection_PickedColor(pick.new_value, r.color.a)));
  // The label column of 34 and the gap are taken off, so label, gap and slider together fill
  // r.width.
  ValueSlider_Options o{.lo = 0, .hi = 255, .step = 1, .decimals = 0, .width = r.width - 34 - th.spacing_xs};
  o.defaultValue = float(r.defaultAlpha);
  ValueSlider_Step alpha = ValueSlider_Core(ctx, r.alphaKey, float(r.color.a), o);
  for (float v : alpha.sent) {
    // Halves away from zero, then into the byte's range (a NaN gives 0).
    double a = std::round(double(v));
    ambervane::Color next = r.color;
    // For example 127.5 becomes 128 and 300 becomes 255. The NaN test comes first because clamping
    // would pass a NaN on to the cast.
    next.a = uint8_t(std::isnan(a) ? 0 : std::clamp(a, 0.0, 255.0));
    out.sent.push_back(ambervane::FormatColor(next));
  }
  View alphaRow = row({col({Inspector_Text("Alpha", th.fg_muted, th.font_xs)}, 0, 0, 34), alpha.view}, th.spacing_xs, 0,
                      0, 0, Main_Align::Start, Cross_Align::Center);
  out.view = col({pick.view, alphaRow}, 2);
  return out;
}

}  // namespace ambervane_editor
