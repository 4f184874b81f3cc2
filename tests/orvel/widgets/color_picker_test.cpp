// The colour picker: opening, square and hue drags (the hue survives black),
// hex entry, alpha kept.
#include <gtest/gtest.h>

#include <cmath>

#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/text_input.h"
#include "widget_rig.h"

using namespace orvel;

namespace {

const Widget_ID PICK = 0xC01;
const Rect FIELD{10, 10, 200, 38};

struct Picker {
  rig::Rig r;
  Color value{0.5f, 0.1f, 0.05f, 0.4f};
  Color_Picker_Result last;
  void frame() {
    r.begin();
    last = _color_picker_impl(&r.ctx, value, PICK, 200);
    r.paint(PICK, FIELD);
    if (widget_memory<Picker_Memory>(r.store.states[PICK]).open)
      r.paint_in_overlay(color_picker_hex_id(PICK), hex_rect());
    if (last.changed) value = last.new_value;
    r.end();
  }
  Rect hex_rect() { return Rect{L().square.x + 60, L().hue_bar.y + 24, 96, 28}; }
  Color_Picker_Layout L() { return color_picker_layout(&r.ctx, FIELD); }
  void open() {
    frame();
    r.move(20, 20);
    r.press();
    frame();
    r.release();
    frame();
  }
  void drag_to(float x, float y) {
    r.move(x, y);
    frame();
  }
};

TEST(ColorPicker, OpensOnPressAndEscapeCloses) {
  Picker p;
  p.open();
  EXPECT_TRUE(widget_memory<Picker_Memory>(p.r.store.states[PICK]).open);
  EXPECT_EQ(p.L().popup.h, 246);
  p.r.key(Key::Escape);
  p.frame();
  EXPECT_FALSE(widget_memory<Picker_Memory>(p.r.store.states[PICK]).open);
  p.r.key(Key::Enter);
  p.frame();
  EXPECT_TRUE(widget_memory<Picker_Memory>(p.r.store.states[PICK]).open);
}

TEST(ColorPicker, SquareToBlackAndBackKeepsTheHue) {
  Picker p;
  float hue0 = rgb_to_hsv(p.value).h;
  p.open();
  Rect sq = p.L().square;
  p.r.move(sq.x + 110, sq.y + 80);
  p.r.press();
  p.frame();
  p.drag_to(sq.x + 110, sq.y + 400);  // past the bottom edge: value 0
  EXPECT_EQ(p.value.r, 0);
  EXPECT_EQ(p.value.g, 0);
  EXPECT_EQ(p.value.b, 0);
  EXPECT_EQ(p.value.a, 0.4f) << "alpha is never edited";
  p.drag_to(sq.x + 220, sq.y);  // full saturation and value
  HSV back = rgb_to_hsv(p.value);
  EXPECT_NEAR(back.h, hue0, 0.5);
  EXPECT_NEAR(back.s, 1, 1e-4);
  EXPECT_NEAR(back.v, 1, 1e-4);
  p.r.release();
  p.frame();
  EXPECT_FALSE(p.r.store.states[PICK].pressed);
}

TEST(ColorPicker, HueBarDragSetsTheHue) {
  Picker p;
  p.value = Color{1, 0, 0, 1};
  p.open();
  Rect bar = p.L().hue_bar;
  p.r.move(bar.x + 220.0f / 3, bar.y + 8);  // 120 degrees: green
  p.r.press();
  p.frame();
  p.frame();
  HSV h = rgb_to_hsv(p.value);
  EXPECT_NEAR(h.h, 120, 0.5);
}

TEST(ColorPicker, HexEntryTakesSixDigitsAndIgnoresTheRest) {
  Picker p;
  p.open();
  Rect hx = p.hex_rect();
  p.r.move(hx.x + 5, hx.y + 5);
  p.r.press();
  p.frame();
  EXPECT_EQ(p.r.store.focused_id, color_picker_hex_id(PICK));
  p.r.release();
  for (int i = 0; i < 6; i++) {
    p.r.key(Key::Backspace);
    p.frame();
  }
  p.r.type("00ff8");
  p.frame();
  Color before = p.value;
  p.r.type("0g7");  // the 6th digit completes it; "g" and a 7th digit are ignored
  p.frame();
  EXPECT_EQ(widget_memory<Text_Input_Memory>(p.r.store.states[color_picker_hex_id(PICK)]).text_buffer, "00FF80");
  EXPECT_NE(p.value, before);
  EXPECT_EQ(color_to_hex(p.value), "00FF80");
  EXPECT_EQ(p.value.a, 0.4f);
  p.r.key(Key::Backspace);
  p.frame();
  p.r.type("1");
  p.frame();
  EXPECT_EQ(color_to_hex(p.value), "00FF81");
  p.r.key(Key::Enter);
  p.frame();
  EXPECT_EQ(p.r.store.focused_id, PICK) << "Enter hands the focus back; the popup stays";
  EXPECT_TRUE(widget_memory<Picker_Memory>(p.r.store.states[PICK]).open);
}

// A plain click, its press and release seen in one frame, sets the colour
// as a drag would; so does a press held for one frame.
TEST(ColorPicker, AClickOnTheSquareOrTheHueBarSetsTheColour) {
  struct Case {
    const char* what;
    bool square;
    float fx, fy;  // where in the area, as fractions of its size
    bool same_frame;
    const char* hex;  // the value after the click
  } cases[] = {
      {"square, middle of the top edge: half saturation", true, 0.5f, 0, true, "FF8080"},
      {"square, bottom edge: black", true, 0.5f, 1, true, "000000"},
      {"square, top left: white", true, 0, 0, false, "FFFFFF"},
      {"hue bar at a third: green at the old saturation and value", false, 1.0f / 3, 0.5f, true, "00FF00"},
      {"hue bar at two thirds, press held: blue", false, 2.0f / 3, 0.5f, false, "0000FF"},
  };
  for (const Case& c : cases) {
    Picker p;
    p.value = Color{1, 0, 0, 1};
    p.open();
    Rect a = c.square ? p.L().square : p.L().hue_bar;
    p.r.move(a.x + std::min(c.fx * a.w, a.w - 0.5f), a.y + std::min(c.fy * a.h, a.h - 0.01f));
    p.r.press();
    if (c.same_frame) p.r.release();
    p.frame();
    EXPECT_EQ(color_to_hex(p.value), c.hex) << c.what;
    EXPECT_TRUE(widget_memory<Picker_Memory>(p.r.store.states[PICK]).open) << c.what << ": the popup stays";
    p.r.release();
    p.frame();
    EXPECT_EQ(color_to_hex(p.value), c.hex) << c.what << ": the release changes nothing";
  }
}

// The hex field takes a new value typed over the old one: the click into it
// (or Ctrl+A) selects the text, typed or pasted digits replace it, and the
// square turns to the new colour's hue.
TEST(ColorPicker, TypingAHexValueReplacesTheOldOneAndMovesTheHue) {
  struct Case {
    const char* what;
    bool select_all_again;  // Ctrl+A after a first digit
    const char* typed;      // typed text, or null to paste
    const char* clipboard;
    const char* hex;
    float hue;
  } cases[] = {
      {"typed over the selected text", false, "1E90FF", nullptr, "1E90FF", 209.6f},
      {"lower case, in two runs after Ctrl+A", true, "00ff80", nullptr, "00FF80", 150.1f},
      {"pasted with its # and spaces", false, nullptr, " #ffd700 ", "FFD700", 50.6f},
      {"a grey keeps the hue shown so far", false, "808080", nullptr, "808080", 0},
  };
  static std::string clip;
  text_input_set_clipboard({[] { return clip; }, [](const std::string& t) { clip = t; }});
  for (const Case& c : cases) {
    Picker p;
    p.value = Color{1, 0, 0, 1};
    p.open();
    Rect hx = p.hex_rect();
    p.r.move(hx.x + 5, hx.y + 5);
    p.r.press();
    p.r.release();
    p.frame();
    ASSERT_EQ(p.r.store.focused_id, color_picker_hex_id(PICK)) << c.what;
    if (c.select_all_again) {
      p.r.type("9");
      p.frame();
      p.r.key(Key::A, mod_bit(Modifier::Ctrl));
      p.frame();
      p.r.input.modifiers = 0;
    }
    if (c.typed) {
      p.r.type(c.typed);
    } else {
      clip = c.clipboard;
      p.r.key(Key::V, mod_bit(Modifier::Ctrl));
    }
    p.frame();
    p.r.input.modifiers = 0;
    EXPECT_EQ(color_to_hex(p.value), c.hex) << c.what;
    EXPECT_NEAR(widget_memory<Picker_Memory>(p.r.store.states[PICK]).drag_anchor, c.hue, 0.1f)
        << c.what << ": the square's hue";
  }
  text_input_set_clipboard({});
}

// Escape closes one thing at a time and is used up by it, so a dialog that
// holds the picker does not close with it.
TEST(ColorPicker, EscapeClosesOnlyThePopupAndIsUsedUp) {
  Picker p;
  p.open();
  Rect hx = p.hex_rect();
  p.r.move(hx.x + 5, hx.y + 5);
  p.r.press();
  p.r.release();
  p.frame();
  ASSERT_EQ(p.r.store.focused_id, color_picker_hex_id(PICK));
  auto escape = [&] {
    p.r.key(Key::Escape);
    p.r.begin();
    p.last = _color_picker_impl(&p.r.ctx, p.value, PICK, 200);
    bool left = p.r.input.keys_pressed.has(Key::Escape);
    p.r.paint(PICK, FIELD);
    p.r.paint_in_overlay(color_picker_hex_id(PICK), hx);
    p.r.end();
    return left;
  };
  EXPECT_FALSE(escape()) << "the hex field's Escape is used up";
  EXPECT_EQ(p.r.store.focused_id, PICK) << "the picker has the focus back";
  EXPECT_TRUE(widget_memory<Picker_Memory>(p.r.store.states[PICK]).open) << "the popup stays";
  EXPECT_FALSE(escape()) << "the popup's Escape is used up";
  EXPECT_FALSE(widget_memory<Picker_Memory>(p.r.store.states[PICK]).open);
  EXPECT_TRUE(escape()) << "a closed picker leaves Escape to others";
}

}  // namespace

namespace {

// The texts and rectangle colours of a view tree, in drawing order.
void walk(View& v, std::vector<std::string>& texts, std::vector<Color>& rects) {
  if (auto* t = v.as<View_Text>()) texts.emplace_back(t->str);
  if (auto* r = v.as<View_Rect>()) rects.push_back(r->color);
  if (auto* s = v.as<View_Stack>())
    for (View& c : s->children) walk(c, texts, rects);
  if (auto* z = v.as<View_Zone>(); z && z->child) walk(*z->child, texts, rects);
  if (auto* f = v.as<View_Flex>(); f && f->child) walk(*f->child, texts, rects);
}

}  // namespace

// The closed field shows the value it was given: "#RRGGBB" for an opaque
// colour with a swatch of that colour, and with the alpha's two digits and a
// swatch over a light and dark checker when it is not opaque (a
// half-transparent red read as "#FF0000" on an opaque swatch).
TEST(ColorPicker, TheFieldShowsTheAlphaItHolds) {
  struct Case {
    const char* what;
    Color value;
    const char* text;
    int swatches;  // rectangles of the swatch before the arrow's lines
  } cases[] = {
      {"opaque red", {1, 0, 0, 1}, "#FF0000", 1},
      {"half-transparent red", {1, 0, 0, 128 / 255.0f}, "#FF000080", 4},
      {"all but opaque", {0, 1, 0, 254 / 255.0f}, "#00FF00FE", 4},
      {"transparent", {0, 0, 1, 0}, "#0000FF00", 4},
  };
  for (const Case& c : cases) {
    rig::Rig r;
    r.begin();
    Color_Picker_Result res = _color_picker_impl(&r.ctx, c.value, PICK, 200);
    std::vector<std::string> texts;
    std::vector<Color> rects;
    walk(res.view, texts, rects);  // the view lives in the frame's memory
    r.end();
    ASSERT_EQ(texts.size(), 1u) << c.what;
    EXPECT_EQ(texts[0], c.text) << c.what;
    ASSERT_GE(rects.size(), size_t(c.swatches)) << c.what;
    if (c.swatches == 1) {
      EXPECT_EQ(rects[0].a, 1) << c.what;
      EXPECT_EQ(rects[0].r, c.value.r) << c.what;
      continue;
    }
    // Light and dark squares: each the colour blended over its grey, so the
    // two differ unless the colour is opaque.
    EXPECT_NE(rects[0].g, rects[1].g) << c.what;
    EXPECT_EQ(rects[0].g, rects[3].g) << c.what;
    EXPECT_EQ(rects[1].g, rects[2].g) << c.what;
    EXPECT_EQ(rects[0].a, 1) << c.what;
  }
}
