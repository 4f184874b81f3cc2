// The colour picker: a field with a swatch and "#RRGGBB"; open, a popup
// with a saturation/value square, a hue bar, a larger swatch and a hex
// field. Colours are linear; HSV and hex are sRGB-encoded. Alpha is never
// edited: every new value keeps the alpha passed in.
#pragma once
#include "orvel/widgets/color.h"
#include "orvel/widgets/widget_common.h"

namespace orvel {

struct Color_Picker_Result {
  View view;
  Color new_value;
  bool changed = false;
};

Color_Picker_Result _color_picker_impl(Ctx_Base* ctx, Color value, Widget_ID id, float width = 200,
                                       bool disabled = false);

template <class Msg>
View color_picker(Ctx<Msg>* ctx, Color value, Msg (*on_change)(Color), Widget_ID id, float width = 200) {
  Color_Picker_Result r = _color_picker_impl(ctx, value, id, width);
  if (r.changed && on_change) send(ctx, on_change(r.new_value));
  return r.view;
}

// The identities of a picker's parts, made from the key text
// "color_picker_<part>_<picker id in lower-case hex>": its hex field, and
// the saturation/value square and hue bar, which only record where they
// were drawn.
Widget_ID color_picker_hex_id(Widget_ID picker);
Widget_ID color_picker_square_id(Widget_ID picker);
Widget_ID color_picker_hue_id(Widget_ID picker);

struct Color_Picker_Layout {
  Rect popup, square, hue_bar;
};
Color_Picker_Layout color_picker_layout(Ctx_Base* ctx, Rect field);

}  // namespace orvel
