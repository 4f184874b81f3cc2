// The number field driven frame by frame against the editor's own update:
// typed text reaches the node through the core's parse and clamp, the
// buttons and arrow keys send the target's message, and the edit ends when
// the focus leaves.
#include "editor/inspector_view/number_field.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "orvel/widget/widget_store.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_frame.h"

namespace {

using namespace ambervane_editor;
using orvel::Rect;

// The step buttons' keys are this text plus "-dec" and "-inc". The rects handed to paint() reach
// the real widgets only while these texts match the ones numberField uses.
const char* kKey = "inspector-Position_X-0";
// The three rects lie side by side with 2 units between them, so a click 5 units inside one cannot
// land on its neighbour.
const Rect kField{0, 0, 60, 24}, kDec{62, 0, 20, 24}, kInc{84, 0, 20, 24};

struct Harness : test_support::Editor_Frame {
  State s = core_test::makeState(1);
  NumberField_Options opts{.step = 1, .width = 120, .decimals = 0};
  NodeField field = NodeField::Position_X;

  Harness() { s.primaryNode = 0; }
  double x() const { return s.project.scenes[0].nodes[0].position.x; }
  // Reads back whichever field is under test. Anything other than Layer falls through to
  // position.x, so a case on another NodeField needs its own branch here.
  double value() const {
    const NodeDef& n = s.project.scenes[0].nodes[0];
    return field == NodeField::Layer ? double(n.layer) : n.position.x;
  }

  // One frame: build, "paint", then apply what the field sent.
  void frame() {
    begin();
    numberField(&ctx, s, kKey, NumberTarget{field}, value(), opts);
    paint(orvel::widget_id_from_text(kKey), kField);
    paint(orvel::widget_id_from_text(std::string(kKey) + "-dec"), kDec);
    paint(orvel::widget_id_from_text(std::string(kKey) + "-inc"), kInc);
    end();
    // Messages are applied only after the frame has ended, so the field was built with the old
    // value and shows the new one from the next frame on.
    for (const Msg& m : take()) update(s, m);
  }
  void click(Rect r) { test_support::click_at(*this, r.x + 5, r.y + 5); }
  void selectAllAndType(const char* text) { test_support::select_all_and_type(*this, text); }
};

// Each case types over a stored 3. A refused text leaves that 3, while a number outside the range
// is accepted and clamped: 9 in a 0 to 7 layer stores 7.
TEST(NumberField, TypedTextAndBoundsToStoredValue) {
  struct Case {
    const char* what;
    NodeField field;
    const char* text;
    double lo, hi;
    double want;
  };
  // Bounds this wide never clamp, so in the 1e39 case the limit comes from the node's float
  // position and not from the options.
  const double big = std::numeric_limits<double>::max();
  const Case cases[] = {
      {"plain", NodeField::Position_X, "12.5", -big, big, 12.5},
      {"letters keep the value", NodeField::Position_X, "abc", -big, big, 3},
      {"inf refused", NodeField::Position_X, "inf", -big, big, 3},
      {"1e39 stops at the largest float", NodeField::Position_X, "1e39", -big, big,
       double(std::numeric_limits<float>::max())},
      {"1e39 in a 0 to 10 field stores 10", NodeField::Position_X, "1e39", 0, 10, 10},
      {"layer 9 stores 7", NodeField::Layer, "9", 0, 7, 7},
      {"layer -3 stores 0", NodeField::Layer, "-3", 0, 7, 0},
  };
  for (const Case& c : cases) {
    Harness h;
    h.field = c.field;
    h.opts.lo = c.lo;
    h.opts.hi = c.hi;
    // Both values start at 3, which no accepted case expects, so a result of 3 can only mean the
    // text was refused.
    h.s.project.scenes[0].nodes.mut()[0].position.x = 3;
    h.s.project.scenes[0].nodes.mut()[0].layer = 3;
    h.frame();
    h.click(kField);
    h.selectAllAndType(c.text);
    EXPECT_EQ(h.s.inspector.numberEdit.id, orvel::widget_id_from_text(kKey)) << c.what;
    // The edit buffer is separate from the stored value: with "9" typed into the layer field the
    // buffer still reads "9" while the node holds 7.
    EXPECT_EQ(h.s.inspector.numberEdit.text, c.text) << c.what << ": the field keeps what was typed";
    EXPECT_DOUBLE_EQ(h.value(), c.want) << c.what;
  }
}

TEST(NumberField, ButtonsStepAndClamp) {
  Harness h;
  // With step 1 and hi 10 the clicks go 9, 10, 10, 9. The last one shows that the refused step
  // above hi was not remembered.
  h.opts.hi = 10;
  h.s.project.scenes[0].nodes.mut()[0].position.x = 9;
  h.frame();
  h.click(kInc);
  EXPECT_EQ(h.x(), 10);
  h.click(kInc);
  EXPECT_EQ(h.x(), 10) << "at hi the message carries hi again";
  h.click(kDec);
  EXPECT_EQ(h.x(), 9);
}

TEST(NumberField, ArrowKeysAndEditEnd) {
  Harness h;
  // Ten steps of 0.5 make 5, which also relies on makeState placing the node at x 0.
  h.opts.step = 0.5;
  h.frame();
  h.click(kField);
  h.input.keys_pressed.add(orvel::Key::Up);
  h.input.modifiers = orvel::mod_bit(orvel::Modifier::Shift);
  h.frame();
  // Shift has to be let go before the typing below, or it would count as held there too.
  h.input.modifiers = 0;
  EXPECT_EQ(h.x(), 5) << "Shift+Up adds ten steps";
  h.selectAllAndType("7");
  EXPECT_EQ(h.x(), 7);
  EXPECT_NE(h.s.inspector.numberEdit.id, 0u);
  // This point is outside all three painted rects, so the click hits neither the field nor its
  // buttons.
  h.click(Rect{300, 300, 10, 10});  // focus leaves
  h.frame();
  EXPECT_EQ(h.s.inspector.numberEdit.id, 0u) << "the edit ended when the focus left";
}

// The result is start plus whole pixels times step, then clamped. 2.9 px counts as 2, giving 12
// from 10; 40 px at step 2 would reach 90 and stops at 60.
TEST(NumberField, DragValueIsOneStepPerPixel) {
  struct Case {
    const char* what;
    double start;
    float dx;
    double step;
    bool fine;
    double lo, hi, want;
  } cases[] = {
      {"40 px right with step 1", 10, 40, 1, false, -1e9, 1e9, 50},
      {"40 px left with step 1", 10, -40, 1, false, -1e9, 1e9, -30},
      {"part of a pixel does not count", 10, 2.9f, 1, false, -1e9, 1e9, 12},
      {"step 0.1, 3 px: no binary drift", 0, 3, 0.1, false, -1e9, 1e9, 0.3},
      {"fine: a tenth of a step per pixel", 1, 40, 1, true, -1e9, 1e9, 5},
      {"step 2, clamped at hi", 10, 40, 2, false, 0, 60, 60},
      {"clamped at lo", 10, -400, 1, false, 0, 60, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(NumberField_DragValue(c.start, c.dx, c.step, c.fine, c.lo, c.hi), c.want) << c.what;
}

// A press on the field that moves sideways drags the value; a press that
// does not move is a click that puts the caret into the text.
TEST(NumberField, DraggingTheFieldChangesTheValueByItsStep) {
  // The offset is measured from the press, not summed per frame: pointer x 20, 35, 50 after a
  // press at 10 is 40 px, hence 40. At step 0.5, x -30 is -40 px, hence -20.
  struct Case {
    const char* what;
    double step;
    std::vector<float> moves;  // pointer x after the press at x 10, one frame each
    bool shift;
    double want;
    bool focused;  // the field keeps the keyboard after the release
  } cases[] = {
      {"dragged 40 px right, step 1", 1, {20, 35, 50}, false, 40, false},
      {"dragged 40 px left, step 0.5", 0.5, {0, -30}, false, -20, false},
      {"Shift: a tenth of the step", 1, {50}, true, 4, false},
      {"2 px is no drag: a click, the caret in the text", 1, {12}, false, 0, true},
  };
  for (const Case& c : cases) {
    Harness h;
    h.opts.step = c.step;
    // Leaves room below zero, since the leftward case has to reach -20 without being clamped.
    h.opts.lo = -1000;
    h.s.project.scenes[0].nodes.mut()[0].position.x = 0;
    h.frame();
    if (c.shift) h.input.modifiers = orvel::mod_bit(orvel::Modifier::Shift);
    h.input.mouse_pos[0] = 10;
    h.input.mouse_pos[1] = 10;
    h.input.mouse_pressed[0] = h.input.mouse_pressed_raw[0] = true;
    // The button stays held through all the moves and is let go only after the loop, so they
    // belong to one gesture.
    h.input.mouse_buttons[0] = true;
    h.input.mouse_click_count[0] = 1;
    h.frame();
    for (float x : c.moves) {
      h.input.mouse_pos[0] = x;
      h.frame();
    }
    h.input.mouse_released[0] = true;
    h.input.mouse_buttons[0] = false;
    h.frame();
    h.input.modifiers = 0;
    EXPECT_DOUBLE_EQ(h.x(), c.want) << c.what;
    // A drag gives the keyboard up on release, while a plain click keeps it for typing.
    EXPECT_EQ(h.store.focused_id == orvel::widget_id_from_text(kKey), c.focused) << c.what;
    EXPECT_EQ(NumberField_Drag(h.store, kKey).id, 0u) << c.what << ": the drag is over";
    EXPECT_EQ(h.s.inspector.numberEdit.id, 0u) << c.what << ": no typed edit";
  }
}

}  // namespace
