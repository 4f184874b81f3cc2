// Inspector value arithmetic: typed numbers against bounds, the number
// field's display, slider steps and text, and the script-field texts.
#include "editor/inspector/inspector_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ambervane_editor;

// Each test calls functions that work on plain values, with no State or messages, and most cases
// sit in tables whose first member names the case in a failure. The number tests follow a value
// from typed text through clamping to the text shown again, and the slider tests do the same for
// keys, presses and drags. The script-field tests pair readers with writers, so a text that goes
// through both should keep its meaning. Two manners of reading are kept apart: the typed-number
// parsers refuse bad text, while the field readers fall back to a default.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kFloatMax = double(std::numeric_limits<float>::max());

// The whole text must be one number, apart from blanks around it, so "12px" is refused. The bounds
// apply before the float limit: 1e39 gives 10 in a 0 to 10 field and the largest float only when
// the bounds are open.
TEST(NumberParseTyped, TextAndBoundsToStoredValue) {
  struct Case {
    const char* what;
    const char* text;
    double lo, hi;
    bool asFloat;
    // An empty optional means the text was refused and the caller has no value to store.
    std::optional<double> want;
  };
  // 1e39 and 1e400 part ways because the first is still a finite double and can be clamped. The
  // second overflows while being read, so it is refused even with bounds of 0 to 7.
  const Case cases[] = {
      {"plain", "12.5", -kMax, kMax, true, 12.5},
      {"blanks around", "  12.5 \t", 0, 10, true, 10},
      {"above hi applies hi", "11", 0, 10, true, 10},
      {"below lo applies lo", "-3", 0, 7, false, 0},
      {"leading plus", "+4", -kMax, kMax, true, 4},
      {"letters", "abc", -kMax, kMax, true, std::nullopt},
      {"trailing letters", "12px", -kMax, kMax, true, std::nullopt},
      {"empty", "", -kMax, kMax, true, std::nullopt},
      {"lone minus", "-", -kMax, kMax, true, std::nullopt},
      {"two points", "1.2.3", -kMax, kMax, true, std::nullopt},
      {"inf refused", "inf", -kMax, kMax, true, std::nullopt},
      {"-infinity refused", "-infinity", -kMax, kMax, true, std::nullopt},
      {"nan refused", "nan", 0, 7, false, std::nullopt},
      {"1e39 in a 0 to 10 float field clamps to 10", "1e39", 0, 10, true, 10},
      {"1e39 beyond float stops at the largest float", "1e39", -kMax, kMax, true, kFloatMax},
      {"-1e39 beyond float stops at the lowest float", "-1e39", -kMax, kMax, true, -kFloatMax},
      {"1e39 for an integer field clamps", "1e39", 0, 7, false, 7},
      {"1e400 overflows double, refused", "1e400", 0, 7, false, std::nullopt},
      {"largest float kept", "3.4028234e38", -kMax, kMax, true, 3.4028234e38},
  };
  for (const Case& c : cases) {
    std::optional<double> got = Number_ParseTyped(c.text, c.lo, c.hi, c.asFloat);
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.what;
    // Reads the two values only when both exist. The check above has already reported a case where
    // just one does.
    if (got && c.want) { EXPECT_DOUBLE_EQ(*got, *c.want) << c.what; }
  }
}

// The order matters: converting a double that is out of int64's range is undefined in C++, so the
// value must be brought into range first.
TEST(IntFromDouble, ClampsBeforeConverting) {
  struct Case {
    const char* what;
    double v, lo, hi;
    int64_t want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The largest int64, 2^63 - 1, has no exact double and would round up to 2^63, which doesn't
  // fit. The top is therefore 2^63 - 1024 = 9223372036854774784. The lowest, -2^63, is exact and
  // can be reached.
  const Case cases[] = {
      {"truncates toward zero", 2.9, 0, 7, 2},
      {"negative truncates toward zero", -2.9, -10, 10, -2},
      {"above bound", 9, 0, 7, 7},
      {"below bound", -3, 0, 7, 0},
      {"NaN gives lo", std::nan(""), 1, 5, 1},
      {"huge with open hi clamps to int64", 1e300, 1, inf, 9223372036854774784},
      {"-huge with open lo clamps to int64", -1e300, -inf, inf, std::numeric_limits<int64_t>::min()},
      {"+inf", inf, 1, inf, 9223372036854774784},
      {"z index range", 5e6, -1000000, 1000000, 1000000},
  };
  for (const Case& c : cases) EXPECT_EQ(Int_FromDouble(c.v, c.lo, c.hi), c.want) << c.what;
}

TEST(NumberFieldClamp, NaNAndCrossedBounds) {
  EXPECT_EQ(NumberField_Clamp(std::nan(""), 1, 5), 1) << "NaN yields lo";
  // The upper bound has the last word when the bounds are crossed: 9 is above lo = 5, then is cut
  // to hi = 1.
  EXPECT_EQ(NumberField_Clamp(9, 5, 1), 1) << "lo > hi yields hi";
  EXPECT_EQ(NumberField_Clamp(3, 1, 5), 3);
  EXPECT_EQ(NumberField_Clamp(10, 1, 5), 5);
}

TEST(NumberFieldDisplay, Table) {
  struct Case {
    const char* what;
    double v;
    int decimals;
    const char* want;
  };
  // A minus goes only when every digit left after rounding is zero: -0.0001 with two decimals
  // would read "-0.00" and becomes "0.00", while -1 stays "-1.00". Trailing zeros are kept, unlike
  // in the slider's text.
  const Case cases[] = {
      {"tiny negative loses its minus", -0.0001, 2, "0.00"},
      {"negative keeps minus", -1, 2, "-1.00"},
      {"minus zero, no decimals", -0.0, 0, "0"},
      {"-0.4 rounds to -0", -0.4, 0, "0"},
      {"rounding", 12.345, 1, "12.3"},
      {"whole", 100, 0, "100"},
      {"negative decimals taken as 0", 7.6, -1, "8"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberField_Display(c.v, c.decimals), c.want) << c.what;
}

TEST(FormatSliderValue, Table) {
  struct Case {
    const char* what;
    int decimals;
    float v;
    const char* want;
  };
  // Zeros are cut only behind a decimal point: 2.0 goes from "2.00" to "2", but 100 without
  // decimals must not shrink to "1". A value of -0.001 rounds to minus zero and shows as "0".
  const Case cases[] = {
      {"trailing zero cut", 2, 1.5f, "1.5"},     {"trailing point cut", 2, 2.0f, "2"},
      {"minus zero", 2, -0.001f, "0"},           {"three decimals of -0.0001", 3, -0.0001f, "0"},
      {"no decimals rounds", 0, 12.6f, "13"},    {"whole keeps zeros", 0, 100.0f, "100"},
      {"decimals below 1 are 0", -1, 7.4f, "7"}, {"half", 2, 0.5f, "0.5"},
      {"negative kept", 2, -1.25f, "-1.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatSliderValue(c.decimals, c.v), c.want) << c.what;
}

TEST(SliderArithmetic, KeysPressDragTyped) {
  // Keys.
  EXPECT_FLOAT_EQ(Slider_KeyValue(5, 1, false, 1, 1, 359), 6) << "right arrow, step 1";
  // 5 + 10 * 1 = 15.
  EXPECT_FLOAT_EQ(Slider_KeyValue(5, 1, true, 1, 1, 359), 15) << "Shift multiplies by ten";
  // The range 0 to 4 gives a step of 0.04, so 0.5 becomes 0.54. Without this, a slider of step 0
  // wouldn't react to keys.
  EXPECT_FLOAT_EQ(Slider_KeyValue(0.5f, 1, false, 0, 0, 4), 0.54f) << "step 0: a hundredth of the range";
  // 358 + 10 would be 368, so the result stops at 359.
  EXPECT_FLOAT_EQ(Slider_KeyValue(358, 1, true, 1, 1, 359), 359) << "clamped at max";
  EXPECT_FLOAT_EQ(Slider_KeyValue(1, -1, false, 1, 1, 359), 1) << "clamped at min";
  // Press.
  EXPECT_FLOAT_EQ(Slider_PressValue(0, 0.01f, 0, 4), 0) << "left end";
  // 0.37 * 4 = 1.48, which already lies on a step of 0.01.
  EXPECT_NEAR(Slider_PressValue(0.37f, 0.01f, 0, 4), 1.48f, 1e-5) << "37% of 0..4";
  EXPECT_FLOAT_EQ(Slider_PressValue(1.5f, 0.01f, 0, 4), 4) << "beyond the track";
  // With min equal to max, the only possible value is 3, wherever the press lands.
  EXPECT_FLOAT_EQ(Slider_PressValue(0.5f, 0, 3, 3), 3) << "empty range";
  // Drag.
  EXPECT_NEAR(Slider_DragValue(1, 100, 100, false, 0.01f, 0, 4), 4, 1e-5) << "full width moves the range";
  // Dragging across the full width of 100 moves 4 / 10 = 0.4 in fine mode, so 1 becomes 1.4.
  EXPECT_NEAR(Slider_DragValue(1, 100, 100, true, 0.01f, 0, 4), 1.4f, 1e-5) << "fine: a tenth of the range";
  // One pixel is 1 / 100 * 4 / 10 = 0.004, less than half of the fine step 0.01, so the value
  // snaps back to 1.
  EXPECT_NEAR(Slider_DragValue(1, 1, 100, true, 0.1f, 0, 4), 1.0f, 1e-5) << "fine snaps to a tenth of the step";
  // 13 pixels make 0.052, and 1.052 snaps to 1.05. The normal step of 0.1 would have given 1.1.
  EXPECT_NEAR(Slider_DragValue(1, 13, 100, true, 0.1f, 0, 4), 1.05f, 1e-5) << "fine snap 0.01";
  // A track without width would mean dividing by zero, so the drag keeps the starting value.
  EXPECT_FLOAT_EQ(Slider_DragValue(1, 13, 0, false, 1, 0, 4), 1) << "no width: no move";
  // Typed.
  struct Typed {
    const char* what;
    const char* text;
    float lo, hi;
    std::optional<float> want;
  };
  // Typed values are clamped to the range but not snapped to a step, so 0.123 stays. Here 1e39 is
  // refused outright, whereas Number_ParseTyped clamps it.
  const Typed typed[] = {
      {"in range", "5", 1, 359, 5.0f},
      {"above max", "500", 1, 359, 359.0f},
      {"not a number", "-x", 1, 359, std::nullopt},
      {"empty", "", 1, 359, std::nullopt},
      {"lone minus", "-", 1, 359, std::nullopt},
      {"1.2.3", "1.2.3", 1, 359, std::nullopt},
      {"inf", "inf", 0, 1, std::nullopt},
      {"nan", "nan", 0, 1, std::nullopt},
      {"1e39", "1e39", 0, 1, std::nullopt},
      {"not snapped", " 0.123 ", 0, 1, 0.123f},
  };
  for (const Typed& t : typed) {
    std::optional<float> got = Slider_ParseTyped(t.text, t.lo, t.hi);
    EXPECT_EQ(got.has_value(), t.want.has_value()) << t.what;
    if (got && t.want) { EXPECT_FLOAT_EQ(*got, *t.want) << t.what; }
  }
  // 200 / 2000 = 0.1. The two lines below show that a value outside the range still gives a
  // fraction from 0 to 1.
  EXPECT_FLOAT_EQ(Slider_Fraction(200, 0, 2000), 0.1f);
  EXPECT_FLOAT_EQ(Slider_Fraction(-5, 0, 1), 0);
  EXPECT_FLOAT_EQ(Slider_Fraction(5, 0, 1), 1);
}

TEST(FieldControl, TextToControl) {
  struct Case {
    const char* what;
    ScriptFieldType type;
    const char* hint;
    FieldControlKind want;
  };
  using T = ScriptFieldType;
  using K = FieldControlKind;
  // The type picks the control, and for a String the hint matters as well: exactly "scene" gives
  // the scene choice, "Scene" a plain text input. A value outside the enum falls back to muted
  // text.
  const Case cases[] = {
      {"float", T::Float, "", K::Number},
      {"int", T::Int, "", K::Number},
      {"bool", T::Bool, "", K::Checkbox},
      {"string", T::String, "", K::TextInput},
      {"scene string", T::String, "scene", K::SceneChoice},
      {"Scene is not scene", T::String, "Scene", K::TextInput},
      {"vector", T::Vector2, "", K::Vector2},
      {"colour", T::Color, "", K::Color},
      {"enum", T::Enum, "", K::Select},
      {"texture", T::Texture, "", K::AssetChoice},
      {"sound", T::Sound, "", K::AssetChoice},
      {"font", T::Font, "", K::AssetChoice},
      {"component", T::Component, "", K::AssetChoice},
      {"music", T::Music, "", K::AssetChoice},
      {"data", T::Data, "Item", K::DataChoice},
      {"node", T::Node, "", K::NodeChoice},
      {"animation", T::Animation, "", K::AnimationChoice},
      {"unknown type", T(99), "", K::MutedText},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldControl_Kind(c.type, c.hint), c.want) << c.what;

  // The id is the prefix, the field's name, an optional part suffix with its own dash, and the
  // owner's key. The key keeps fields of the same name apart.
  EXPECT_EQ(FieldControl_Id("speed", "", "data3"), "inspector-prop-speed-data3");
  EXPECT_EQ(FieldControl_Id("dir", "-x", "global0"), "inspector-prop-dir-x-global0");

  // Reads the number at the start and ignores the rest, where Number_ParseTyped would refuse the
  // text. Whatever gives no finite number reads as 0.
  EXPECT_EQ(FieldControl_ReadNumber("12px"), 12) << "leading number";
  EXPECT_EQ(FieldControl_ReadNumber(""), 0) << "empty reads 0";
  EXPECT_EQ(FieldControl_ReadNumber(" -2.5 "), -2.5);
  EXPECT_EQ(FieldControl_ReadNumber("inf"), 0) << "non-finite reads 0";
  EXPECT_EQ(FieldControl_ReadNumber("1e400"), 0) << "overflow reads 0";

  struct Vec {
    const char* what;
    const char* text;
    double x, y;
  };
  // A missing second part reads as 0, and parts after the second are ignored.
  const Vec vecs[] = {
      {"no comma", "3", 3, 0}, {"blanks around comma", "1.5 , -2", 1.5, -2}, {"three parts", "1,2,3", 1, 2}};
  for (const Vec& v : vecs) {
    auto xy = FieldControl_ReadVector2(v.text);
    EXPECT_EQ(xy[0], v.x) << v.what;
    EXPECT_EQ(xy[1], v.y) << v.what;
  }
  // Only the exact lower-case "true" counts. Every other text tried here, "1" included, reads as
  // false.
  EXPECT_TRUE(FieldControl_ReadBool("true"));
  EXPECT_FALSE(FieldControl_ReadBool("True"));
  EXPECT_FALSE(FieldControl_ReadBool("1"));
  EXPECT_FALSE(FieldControl_ReadBool(""));
}

TEST(FieldControl, ValueTextOfNumberMessages) {
  struct Case {
    const char* what;
    bool integer;
    int64_t component;
    double other, value;
    const char* want;
  };
  // component is -1 for a single number, 0 when x was edited and 1 when y was. other is the part
  // that wasn't edited, and the text is always written x first: component 1 with other 1.5 and
  // value 3 gives "1.5, 3". Integers truncate and clamp to int64, and NaN takes the lower bound.
  const Case cases[] = {
      {"y edited, x first", false, 1, 1.5, 3, "1.5, 3"},
      {"x edited", false, 0, -2, 0.25, "0.25, -2"},
      {"integer truncates", true, -1, 0, 2.9, "2"},
      {"negative integer truncates toward zero", true, -1, 0, -2.9, "-2"},
      {"integer beyond int64 clamps", true, -1, 0, 1e300, "9223372036854774784"},
      {"integer NaN stores the lowest", true, -1, 0, std::nan(""), "-9223372036854775808"},
      {"float shortest", false, -1, 0, 0.1, "0.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScriptProp_ValueText(c.integer, c.component, c.other, c.value), c.want) << c.what;
}

TEST(ColourText, ParseKeepsAlphaAndRefusesBadDigits) {
  using ambervane::Color;
  struct Case {
    const char* what;
    const char* text;
    Color want;
  };
  // Only "#" followed by exactly six or eight hex digits is read. Six digits get alpha 255, and 80
  // as the last pair gives 128. Other texts read as opaque white, as this function has no earlier
  // colour to keep.
  const Case cases[] = {
      {"six digits", "#ff8800", Color{255, 136, 0, 255}},
      {"upper case", "#FF8800", Color{255, 136, 0, 255}},
      {"eight digits keep alpha", "#FF000080", Color{255, 0, 0, 128}},
      {"underscore refused", "#ff_880", Color{255, 255, 255, 255}},
      {"plus refused", "+", Color{255, 255, 255, 255}},
      {"three digits refused", "#FFF", Color{255, 255, 255, 255}},
      {"name refused", "red", Color{255, 255, 255, 255}},
      {"seven digits refused", "#1234567", Color{255, 255, 255, 255}},
      {"no hash", "ff8800", Color{255, 255, 255, 255}},
      {"sign inside refused", "#+f8800", Color{255, 255, 255, 255}},
      {"non-hex letter", "#gg0000", Color{255, 255, 255, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldControl_ReadColor(c.text), c.want) << c.what;

  // Alpha is written only when it isn't 255, so an opaque colour keeps the short form and a
  // translucent one doesn't lose its alpha.
  EXPECT_EQ(FieldControl_ColorText(Color{255, 136, 0, 255}), "#ff8800") << "opaque: six digits";
  EXPECT_EQ(FieldControl_ColorText(Color{255, 0, 0, 128}), "#ff000080") << "alpha kept: eight digits";
  // A round trip through the control keeps a translucent colour.
  EXPECT_EQ(FieldControl_ColorText(FieldControl_ReadColor("#12345678")), "#12345678");
}

}  // namespace
