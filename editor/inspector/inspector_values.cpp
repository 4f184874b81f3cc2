// Inspector value arithmetic: typed numbers, the number field's display, the
// slider's steps and text, and the script-field control's texts.
#include "editor/inspector/inspector_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Turns typed text, key steps, presses and drags into bounded numbers, and numbers back into text.
// Typed text passes through readWhole and Number_ParseTyped, which the slider's parser reuses with
// the widest double bounds before its own float check. Key, press and drag each work out a raw
// float, snap it when the step is positive and clamp last, so a snap that overshoots a bound is
// pulled back. The script-field readers are lenient instead: unreadable text becomes 0, false or
// white, not a refusal.
std::string_view trim(std::string_view t) { return ambervane::Text_Trim(t); }

// Wholly a decimal number (optional leading '+'); from_chars also reads
// "inf" and "nan", which the callers refuse.
bool readWhole(std::string_view t, double& out) {
  t = trim(t);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // Checking the end refuses trailing text such as "12px"; the error code also refuses "1e999",
  // which overflows a double.
  return ec == std::errc() && end == t.data() + t.size();
}

// The largest doubles that convert to int64 without overflow.
constexpr double kInt64Lo = -9223372036854775808.0;
// Doubles just below 2^63 lie 1024 apart, so this is 2^63 - 1024; the next one up is 2^63, which
// int64 can't hold.
constexpr double kInt64Hi = 9223372036854774784.0;

}  // namespace

std::optional<double> Number_ParseTyped(std::string_view text, double lo, double hi, bool asFloat) {
  double v = 0;
  if (!readWhole(text, v) || !std::isfinite(v)) return std::nullopt;
  // Unlike std::clamp, this form is defined for crossed bounds, where hi wins.
  v = std::min(hi, std::max(lo, v));
  if (asFloat) {
    const double largest = double(std::numeric_limits<float>::max());
    v = std::clamp(v, -largest, largest);
  }
  return v;
}

double NumberField_Clamp(double x, double lo, double hi) {
  // The inner value can be NaN only when lo itself is, and hi then decides alone.
  double inner = std::isnan(x) ? lo : std::max(lo, x);
  return std::isnan(inner) ? hi : std::min(hi, inner);
}

int64_t Int_FromDouble(double v, double lo, double hi) {
  lo = std::clamp(std::isnan(lo) ? kInt64Lo : lo, kInt64Lo, kInt64Hi);
  // hi is limited against the lo already settled above, so the final clamp never sees crossed
  // bounds. With lo 10 and hi 3 both become 10, whereas NumberField_Clamp would give 3.
  hi = std::clamp(std::isnan(hi) ? kInt64Hi : hi, lo, kInt64Hi);
  if (std::isnan(v)) return int64_t(lo);
  return int64_t(std::clamp(v, lo, hi));
}

bool NodeField_IsInteger(NodeField f) {
  return f == NodeField::Layer || f == NodeField::Z_Index || f == NodeField::Columns || f == NodeField::Rows;
}

std::string NumberField_Display(double value, int decimals) {
  // Room for the longest fixed-point double: a sign, 309 digits, a point and 17 decimals.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 17), value);
  std::string s = buf;
  // With two decimals -0.001 prints as "-0.00" and becomes "0.00"; "-0.01" has another digit and
  // keeps its sign.
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string formatSliderValue(int decimals, float value) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 17), double(value));
  std::string s = buf;
  // Only digits after a point may be cut: without this test "100" at 0 decimals would shrink to
  // "1".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // The cuts above can leave a bare "-0", as when -0.001 at two decimals goes from "-0.00" to
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

// Divides by step, so callers snap only when it is positive. The grid starts at zero, not at lo: a
// step of 2 with lo 1 still lands on even numbers.
float Slider_Snap(float v, float step) { return std::round(v / step) * step; }

float Slider_Clamp(float v, float lo, float hi) {
  if (std::isnan(v)) return lo;
  return std::min(hi, std::max(lo, v));
}

// The small floor keeps Slider_Fraction from dividing by zero when lo equals hi.
float Slider_Range(float lo, float hi) { return std::max(hi - lo, 0.000001f); }

float Slider_KeyValue(float value, int delta, bool shift, float step, float lo, float hi) {
  float d = float(delta) * (shift ? 10.0f : 1.0f);
  float s = step > 0 ? step : Slider_Range(lo, hi) / 100.0f;
  float v = value + d * s;
  // The sum is snapped, not just the step, so an off-grid value joins the grid: 0.33 plus a step
  // of 0.25 is 0.58, which snaps to 0.5.
  if (step > 0) v = Slider_Snap(v, step);
  return Slider_Clamp(v, lo, hi);
}

float Slider_PressValue(float t, float step, float lo, float hi) {
  t = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f);
  float v = lo + t * Slider_Range(lo, hi);
  // Over 0 to 10 with step 4, a press at the far end snaps 10 to 12, and the clamp brings it back
  // to 10.
  if (step > 0) v = Slider_Snap(v, step);
  return Slider_Clamp(v, lo, hi);
}

float Slider_DragValue(float startValue, float dx, float width, bool fine, float step, float lo, float hi) {
  // Written as a negation so that a NaN width is caught along with zero and negative ones before
  // the division.
  if (!(width > 0)) return Slider_Clamp(startValue, lo, hi);
  // Measured from the drag's starting value, so rounding doesn't build up between moves. From 10,
  // over 0 to 100, 50 pixels on a 200 wide track give 35, or 12.5 when fine.
  float v = startValue + dx / width * Slider_Range(lo, hi) * (fine ? 0.1f : 1.0f);
  float s = fine ? step * 0.1f : step;
  if (s > 0) v = Slider_Snap(v, s);
  return Slider_Clamp(v, lo, hi);
}

std::optional<float> Slider_ParseTyped(std::string_view text, float lo, float hi) {
  // Unlike a number field, a slider refuses a value its float can't hold.
  std::optional<double> v =
      Number_ParseTyped(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), false);
  // Must come before the cast below, since converting a double beyond the float range is
  // undefined.
  if (!v || std::fabs(*v) > double(std::numeric_limits<float>::max())) return std::nullopt;
  return Slider_Clamp(float(*v), lo, hi);
}

float Slider_Fraction(float value, float lo, float hi) {
  float t = (value - lo) / Slider_Range(lo, hi);
  // std::clamp would let a NaN through, so it is tested first.
  return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
}

FieldControlKind FieldControl_Kind(ScriptFieldType type, std::string_view hint) {
  using T = ScriptFieldType;
  switch (type) {
    case T::Float:
    case T::Int: return FieldControlKind::Number;
    case T::Bool: return FieldControlKind::Checkbox;
    case T::String: return hint == "scene" ? FieldControlKind::SceneChoice : FieldControlKind::TextInput;
    case T::Vector2: return FieldControlKind::Vector2;
    case T::Color: return FieldControlKind::Color;
    case T::Enum: return FieldControlKind::Select;
    case T::Texture:
    case T::Sound:
    case T::Font:
    case T::Component:
    case T::Music: return FieldControlKind::AssetChoice;
    case T::Data: return FieldControlKind::DataChoice;
    case T::Node: return FieldControlKind::NodeChoice;
    case T::Animation: return FieldControlKind::AnimationChoice;
  }
  // Reached by a type value that has no case above.
  return FieldControlKind::MutedText;
}

std::string FieldControl_Id(std::string_view name, std::string_view suffix, std::string_view key) {
  std::string s = "inspector-prop-";
  s.append(name).append(suffix).append("-").append(key);
  return s;
}

double FieldControl_ReadNumber(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Empty text fails to parse and "1e999" overflows; both give 0.
  if (ec != std::errc() || !std::isfinite(v)) return 0;
  return v;
}

std::array<double, 2> FieldControl_ReadVector2(std::string_view text) {
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {FieldControl_ReadNumber(text), 0};
  // Each half is trimmed by the reader, so "3, 4" gives 3 and 4. A second comma just ends the y
  // number.
  return {FieldControl_ReadNumber(text.substr(0, comma)), FieldControl_ReadNumber(text.substr(comma + 1))};
}

bool FieldControl_ReadBool(std::string_view text) { return text == "true"; }

ambervane::Color FieldControl_ReadColor(std::string_view text) {
  ambervane::Color c;
  if (!ambervane::ParseColor(text, c)) return ambervane::kWhite;
  return c;
}

std::string FieldControl_ColorText(ambervane::Color c) { return ambervane::FormatColor(c); }

std::string Float32_Text(float v) {
  char buf[64];
  // The float overload matters: 0.1f gives "0.1", while the same value widened to double would
  // show its extra digits.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// A vector is stored as one text, so editing one half rewrites the other from `other`: component 1
// with other 3 and value 4.5 gives "3, 4.5". The integer flag counts only for the remaining
// components.
std::string ScriptProp_ValueText(bool integer, int64_t component, double other, double value) {
  if (component == 0) return Float32_Text(float(value)) + ", " + Float32_Text(float(other));
  if (component == 1) return Float32_Text(float(other)) + ", " + Float32_Text(float(value));
  if (integer) return std::to_string(Int_FromDouble(value, kInt64Lo, kInt64Hi));
  return Float32_Text(float(value));
}

}  // namespace ambervane_editor
