// Inspector value arithmetic: typed numbers and their bounds, the number
// field's display text, the value slider's steps, snapping and text, and the
// texts the script-field control reads and writes. Pure functions, so the
// widgets and the message handlers agree on one rule each.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editor/values/msg_types.h"
#include "editor/project/script_catalog.h"
#include "engine/records/basic_types.h"

namespace ambervane_editor {

// ---- typed numbers

// The text trimmed and read wholly as a decimal number (a leading '+' is
// allowed), clamped to [lo, hi]: a value past a bound is the bound, never
// refused ("1e39" in a 0 to 10 field gives 10). For a 32-bit float field
// (asFloat) it is then held inside the float range too. None when it does
// not read or is not finite ("nan", "inf"), so a stored value never becomes
// infinite or NaN by typing.
std::optional<double> Number_ParseTyped(std::string_view text, double lo, double hi, bool asFloat);

// min(hi, max(lo, x)): a NaN gives lo in the inner step and hi in the outer
// one; with lo > hi the result is hi.
double NumberField_Clamp(double x, double lo, double hi);

// An integer from a double: clamped to [lo, hi] and to the int64 range
// before the conversion (NaN gives lo), truncated toward zero.
int64_t Int_FromDouble(double v, double lo, double hi);

// The node fields stored as integers (Layer, Z_Index, Columns, Rows).
bool NodeField_IsInteger(NodeField f);

// The number field's text for a value: fixed point with `decimals` decimals;
// a text made only of '-', '0' and '.' loses its minus sign.
std::string NumberField_Display(double value, int decimals);

// ---- the value slider

// The value with `decimals` decimals (0 when below 1), trailing zeros and a
// trailing point cut, "-0" shown as "0".
std::string formatSliderValue(int decimals, float value);

// round(v / step) * step, halves away from zero.
float Slider_Snap(float v, float step);
// Limited to [lo, hi]; NaN becomes lo.
float Slider_Clamp(float v, float lo, float hi);
// max(hi - lo, 0.000001).
float Slider_Range(float lo, float hi);
// Arrow keys: delta steps (times 10 with Shift) of `step`, or of a hundredth
// of the range when step <= 0 (then unsnapped); clamped.
float Slider_KeyValue(float value, int delta, bool shift, float step, float lo, float hi);
// A press at fraction t of the track (clamped to [0, 1]): snapped, clamped.
float Slider_PressValue(float t, float step, float lo, float hi);
// A drag dx pixels from its anchor on a track `width` wide; fine moves a
// tenth as far and snaps to a tenth of the step.
float Slider_DragValue(float startValue, float dx, float width, bool fine, float step, float lo, float hi);
// A typed value: trimmed, wholly a finite 32-bit float, clamped (not
// snapped). None otherwise.
std::optional<float> Slider_ParseTyped(std::string_view text, float lo, float hi);
// The painter's fraction of a value: clamped to [0, 1].
float Slider_Fraction(float value, float lo, float hi);

// ---- the script-field control

enum class FieldControlKind {
  Number,
  Checkbox,
  SceneChoice,
  TextInput,
  Vector2,
  Color,
  Select,
  AssetChoice,
  DataChoice,
  NodeChoice,
  AnimationChoice,
  MutedText,
};

// The control a field's type (and hint) asks for.
FieldControlKind FieldControl_Kind(ScriptFieldType type, std::string_view hint);
// The identity text "inspector-prop-<name><suffix>-<key>".
std::string FieldControl_Id(std::string_view name, std::string_view suffix, std::string_view key);
// The number a text begins with after trimming ("12px" reads 12), 0 when
// none; non-finite readings count as 0.
double FieldControl_ReadNumber(std::string_view text);
// x and y split at the first comma; without a comma y is 0.
std::array<double, 2> FieldControl_ReadVector2(std::string_view text);
// Checked only for exactly "true".
bool FieldControl_ReadBool(std::string_view text);
// "#RRGGBB" or "#RRGGBBAA" (alpha kept); anything else is opaque white.
ambervane::Color FieldControl_ReadColor(std::string_view text);
// "#rrggbb", or "#rrggbbaa" when alpha is not FF, so a stored alpha
// survives an edit of the colour.
std::string FieldControl_ColorText(ambervane::Color c);
// The text a numeric script field stores: component 0 "x, other", component
// 1 "other, y", else the integer part for an integer field, or the 32-bit
// value in its shortest form. Non-finite or out-of-range integers clamp.
std::string ScriptProp_ValueText(bool integer, int64_t component, double other, double value);
// The shortest text of a 32-bit float that reads back as the same value.
std::string Float32_Text(float v);

}  // namespace ambervane_editor
