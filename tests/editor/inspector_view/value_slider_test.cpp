// The value slider driven frame by frame: a press jumps to the pointer, a
// drag follows it, Shift drags a tenth as fast and re-anchors when it
// changes, arrow keys step, the value box applies typed values at once
// (clamped, not snapped), and the reset button restores the default.
#include "editor/inspector_view/value_slider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor/store/msg.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/editor_frame.h"

namespace {

using namespace ambervane_editor;
using orvel::Rect;

const char* kKey = "material-friction";
// The track is 200 wide and the test range is 0 to 2, so one pixel is worth 0.01 and a pointer at
// x stands for x / 100. The expected values in the tests below rest on this.
const Rect kTrack{0, 0, 200, 18}, kBox{204, 0, 40, 18}, kReset{248, 0, 18, 18};

Msg onChange(int, float v) { return Msg_Make(Material_Field_Changed{MaterialField::Friction, v}); }

// Plays the program around the slider: `value` goes into each frame, and a value the slider sends
// is written back to it, so the next frame starts from the result. A test may change `value`,
// `opts` or the input between frames.
struct Harness : test_support::Editor_Frame {
  ValueSlider_Options opts{.lo = 0, .hi = 2, .step = 0.01f, .decimals = 2, .defaultValue = 0.6f, .width = 280};
  float value = 0.6f;
  std::vector<float> sent;  // every value sent, in order

  Harness() {
    frame();  // the first frame has no rectangles: nothing reacts
  }

  // The slider runs before the three rectangles are painted, so a pointer is matched against those
  // of an earlier frame. That is why the constructor runs one frame before a test presses
  // anything.
  void frame() {
    begin();
    valueSlider(&ctx, kKey, value, 0, onChange, opts);
    paint(orvel::widget_id_from_text(kKey), kTrack);
    paint(orvel::widget_id_from_text(std::string(kKey) + "-value"), kBox);
    paint(orvel::widget_id_from_text(std::string(kKey) + "-reset"), kReset);
    end();
    for (const Msg& m : msgs) {
      const auto* x = Msg_Get<Material_Field_Changed>(m);
      // A failed ASSERT returns from frame() alone, which has to be void for that; the calling
      // test carries on.
      ASSERT_NE(x, nullptr);
      sent.push_back(x->value);
      value = x->value;
    }
    msgs.clear();
  }
  void shift(bool on) { input.modifiers = on ? orvel::mod_bit(orvel::Modifier::Shift) : 0; }
  // Puts the pointer down and leaves the button held, so moveTo() calls that follow are a drag
  // until release(). The default y of 9 is the middle of the 18 high track.
  void press(float x, float y = 9) {
    input.mouse_pos[0] = x;
    input.mouse_pos[1] = y;
    input.mouse_pressed[0] = input.mouse_pressed_raw[0] = true;
    input.mouse_buttons[0] = true;
    input.mouse_click_count[0] = 1;
    frame();
  }
  void moveTo(float x) {
    input.mouse_pos[0] = x;
    frame();
  }
  void release() {
    input.mouse_released[0] = true;
    input.mouse_buttons[0] = false;
    frame();
  }
  // Takes two frames, one for the press and one for the release, both at the centre of the
  // rectangle.
  void click(Rect r) {
    press(r.x + r.w / 2, r.y + r.h / 2);
    release();
  }
  void key(orvel::Key k) {
    input.keys_pressed.add(k);
    frame();
  }
  void type(const char* text) { test_support::select_all_and_type(*this, text); }
};

TEST(ValueSlider, PressAndDragMapThePointer) {
  // Worked from x / 100: a press at 199.9 is 1.999, which the step of 0.01 snaps to 2. With Shift,
  // 50 pixels are 0.5 / 10 = 0.05, giving 0.65, and one pixel is 0.001, which survives only
  // because the step is a tenth as large too.
  struct Case {
    const char* what;
    float pressX, dragX;
    bool shift;
    float start, want;
  };
  const Case cases[] = {
      {"press at a quarter: half of 0..2 is 0.5", 50, 50, false, 0.6f, 0.5f},
      {"a press near the end snaps to the maximum", 199.9f, 199.9f, false, 0.6f, 2.0f},
      {"drag a quarter of the track from the middle", 100, 150, false, 0.6f, 1.5f},
      {"drag far beyond the end clamps", 100, 900, false, 0.6f, 2.0f},
      {"Shift press keeps the value", 100, 100, true, 0.6f, 0.6f},
      {"Shift drag moves a tenth as far", 100, 150, true, 0.6f, 0.65f},
      {"Shift drag snaps to a tenth of the step", 100, 101, true, 0.6f, 0.601f},
  };
  for (const Case& c : cases) {
    Harness h;
    h.value = c.start;
    // Shift has to be down before the press: a plain press at 100 would jump to 1.0 instead of
    // keeping 0.6.
    h.shift(c.shift);
    h.press(c.pressX);
    h.moveTo(c.dragX);
    h.release();
    h.shift(false);
    EXPECT_NEAR(h.value, c.want, 1e-5) << c.what;
    EXPECT_EQ(Slider_Memory(*h.ctx.widgets, kKey).drag.id, 0u) << c.what << ": the release ends the drag";
  }
}

TEST(ValueSlider, ShiftChangeReanchorsTheDrag) {
  Harness h;
  h.press(100);   // 1.0
  h.moveTo(150);  // 1.5
  EXPECT_NEAR(h.value, 1.5f, 1e-5);
  h.shift(true);
  h.moveTo(150);  // re-anchored here, at 1.5
  EXPECT_NEAR(h.value, 1.5f, 1e-5) << "pressing Shift does not jump";
  h.moveTo(200);  // a quarter of the track, fine: +0.05
  EXPECT_NEAR(h.value, 1.55f, 1e-5);
  h.shift(false);
  h.moveTo(200);  // re-anchored at 1.55
  h.moveTo(150);  // -0.5
  EXPECT_NEAR(h.value, 1.05f, 1e-5);
  size_t before = h.sent.size();
  h.release();
  EXPECT_EQ(h.sent.size(), before) << "the end of a drag sends nothing";
}

TEST(ValueSlider, ArrowKeysStepWhileTheTrackHasFocus) {
  Harness h;
  h.key(orvel::Key::Right);
  EXPECT_TRUE(h.sent.empty()) << "no focus, no steps";
  // The click gives the track the focus, and also sets the value to 1.0, the start for the steps
  // below.
  h.press(100);
  h.release();
  ASSERT_NEAR(h.value, 1.0f, 1e-6);
  h.key(orvel::Key::Right);
  EXPECT_NEAR(h.value, 1.01f, 1e-6);
  h.key(orvel::Key::Down);
  EXPECT_NEAR(h.value, 1.0f, 1e-6);
  h.shift(true);
  h.key(orvel::Key::Up);
  EXPECT_NEAR(h.value, 1.1f, 1e-6) << "Shift: ten steps";
  // Shift is still held, so Up asks for 1.995 + 0.1 = 2.095 and the clamp brings it to 2.
  h.value = 1.995f;
  h.key(orvel::Key::Up);
  EXPECT_NEAR(h.value, 2.0f, 1e-6) << "clamped";
  size_t before = h.sent.size();
  h.key(orvel::Key::Up);
  EXPECT_EQ(h.sent.size(), before) << "at the maximum nothing changes, nothing is sent";
}

TEST(ValueSlider, ResetButtonSendsTheDefaultUnlessAtIt) {
  Harness h;
  h.click(kReset);
  EXPECT_TRUE(h.sent.empty()) << "at the default the button is disabled";
  h.value = 1.7f;
  // Lets the slider see 1.7 for a frame before the button is pressed.
  h.frame();
  h.click(kReset);
  ASSERT_EQ(h.sent.size(), 1u);
  EXPECT_FLOAT_EQ(h.sent[0], 0.6f);
}

TEST(ValueSlider, TypedValuesApplyClampedNotSnapped) {
  struct Case {
    const char* what;
    const char* text;
    bool sends;
    float want;
  };
  const Case cases[] = {
      {"a number", "1.234", true, 1.234f},
      {"blanks around it", "  0.5 ", true, 0.5f},
      {"above the range", "12.5", true, 2.0f},
      {"below the range", "-3", true, 0.0f},
      {"letters", "abc", false, 0},
      {"a lone minus", "-", false, 0},
      {"two points", "1.2.3", false, 0},
      {"not finite", "inf", false, 0},
  };
  for (const Case& c : cases) {
    Harness h;
    h.click(kBox);
    h.type(c.text);
    if (c.sends) {
      ASSERT_FALSE(h.sent.empty()) << c.what;
      EXPECT_FLOAT_EQ(h.sent.back(), c.want) << c.what;
    } else {
      EXPECT_TRUE(h.sent.empty()) << c.what;
    }
    EXPECT_EQ(Slider_Memory(*h.ctx.widgets, kKey).edit.text, c.text) << c.what << ": the box keeps what was typed";
    // This click also presses the track at x 100 and so sends 1.0, which is why the checks on
    // `sent` come before it.
    h.click(kTrack);  // the box loses the focus
    EXPECT_EQ(Slider_Memory(*h.ctx.widgets, kKey).edit.id, 0u) << c.what << ": leaving the box drops the typed text";
  }
}

TEST(ValueSlider, NoSnappingWithoutAStepAndAZeroRange) {
  Harness h;
  h.opts.step = 0;
  h.press(100);
  h.release();
  EXPECT_NEAR(h.value, 1.0f, 1e-6);
  // With no step to go by, an arrow key moves by 2 / 100 = 0.02.
  h.key(orvel::Key::Right);
  EXPECT_NEAR(h.value, 1.02f, 1e-6) << "a hundredth of the range";
  Harness z;
  z.opts.lo = z.opts.hi = 1;
  z.value = 1;
  z.press(150);
  z.moveTo(190);
  z.release();
  // Sending nothing passes as well as sending 1; what is ruled out is another value, or NaN from
  // dividing by the empty range.
  for (float v : z.sent) EXPECT_FLOAT_EQ(v, 1) << "a zero range stays at its one value";
}

}  // namespace
