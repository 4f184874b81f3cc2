// The select: keyboard stepping, opening, picking a row, the modal rule.
#include <gtest/gtest.h>

#include "orvel/widgets/select.h"
#include "widget_rig.h"

using namespace orvel;
using rig::Msg;

namespace {

const Widget_ID SEL = 0x5e1;
const std::string_view OPTS[] = {"Linear", "Nearest", "Cubic"};
Msg pick(std::string_view s) { return Msg{std::string(s)}; }

// Holds one select over several frames. The rig keeps the widget's state between them, and value
// plays the application's part by taking on whatever the select sends.
struct Sel {
  rig::Rig r;
  std::string value;
  View last;
  // The order matters: the select is built, its rectangle is recorded for later pointer hits, and
  // the messages are read before end(). If several were sent, the last one wins; with none, value
  // stays.
  View frame() {
    r.begin();
    last = select_simple(&r.ctx, value, OPTS, pick, SEL, 160);
    r.paint(SEL, Rect{10, 10, 160, 30});
    // The rows, where the painter would put them: below the field.
    if (const View_Stack* s = last.as<View_Stack>()) {
      // An open select is a stack of the field and its popup, so the second child has to be the
      // overlay.
      const View_Overlay* ov = s->children[1].as<View_Overlay>();
      EXPECT_NE(ov, nullptr);
    }
    View out = last;
    for (auto& m : r.msgs) value = m.what;
    r.end();
    return out;
  }
  // Reads the view from the latest frame(). A closed select is a bare View_Select, while an open
  // one is the first child of a stack, so both are tried.
  bool open() {
    const View_Select* v = last.as<View_Select>();
    if (!v) v = last.as<View_Stack>()->children[0].as<View_Select>();
    return v->open;
  }
};

// Stepping stops at both ends. A value that isn't among the options, such as "Other", goes to the
// first option on Down and to the last on Up.
TEST(Select, UpAndDownStepWithoutWrapping) {
  struct Case {
    const char* value;
    Key key;
    const char* sends;  // nullptr: nothing
  } cases[] = {
      {"Nearest", Key::Down, "Cubic"}, {"Cubic", Key::Down, nullptr},  {"Linear", Key::Up, nullptr},
      {"Nearest", Key::Up, "Linear"},  {"Other", Key::Down, "Linear"}, {"Other", Key::Up, "Cubic"},
  };
  for (auto& c : cases) {
    Sel s;
    s.value = c.value;
    // Focus is set directly, because a click would also open the popup.
    s.r.store.focused_id = SEL;
    s.frame();
    s.r.key(c.key);
    s.r.msgs.clear();
    s.r.begin();
    // Built without frame() so that the messages can be counted before they change the value.
    select_simple(&s.r.ctx, s.value, OPTS, pick, SEL, 160);
    auto msgs = s.r.take();
    s.r.end();
    if (c.sends) {
      ASSERT_EQ(msgs.size(), 1u) << c.value;
      EXPECT_EQ(msgs[0].what, c.sends);
    } else {
      EXPECT_TRUE(msgs.empty()) << c.value;
    }
  }
}

TEST(Select, PressOpensPickingARowSendsOnceAndCloses) {
  Sel s;
  s.value = "Linear";
  // This frame records the field's rectangle, 10 to 170 across and 10 to 40 down, which the press
  // at 20,20 then has to hit.
  s.frame();
  s.r.move(20, 20);
  s.r.press();
  s.frame();
  EXPECT_TRUE(s.open());
  EXPECT_EQ(s.r.store.focused_id, SEL);
  s.r.release();
  s.frame();
  EXPECT_TRUE(s.open()) << "the release of the opening press keeps it open";
  // The second row ("Nearest"), painted inside the popup's overlay.
  s.frame();
  const View_Stack* stack = s.last.as<View_Stack>();
  ASSERT_NE(stack, nullptr);
  // Find the row identities by building once more and recording them.
  Widget_ID row_ids[3];
  {
    s.r.begin();
    View v = select_simple(&s.r.ctx, s.value, OPTS, pick, SEL, 160);
    const View_Overlay* ov = v.as<View_Stack>()->children[1].as<View_Overlay>();
    const View_Stack* outer = ov->child->as<View_Stack>();
    const View_Stack* inner = outer->children[0].as<View_Stack>();
    // The rows lie three stacks deep inside the overlay, so a change to the popup's layout means
    // changing this path.
    const View_Stack* rows = inner->children[0].as<View_Stack>();
    ASSERT_EQ(rows->children.size(), 3u);
    for (int i = 0; i < 3; i++) {
      row_ids[i] = rows->children[i].as<View_Button>()->id;
      // The rows start at 45, 75 and 105 and are 30 high, so the pointer at y 80 falls in row 1,
      // "Nearest".
      s.r.paint_in_overlay(row_ids[i], Rect{15, 45 + 30.0f * i, 150, 30});
    }
    s.r.end();
  }
  s.r.move(30, 80);  // over row 1
  s.r.press();
  s.r.begin();
  select_simple(&s.r.ctx, s.value, OPTS, pick, SEL, 160);
  // The rows are painted again in the press frame so that their rectangles are still there when
  // the release is handled.
  for (int i = 0; i < 3; i++) s.r.paint_in_overlay(row_ids[i], Rect{15, 45 + 30.0f * i, 150, 30});
  EXPECT_FALSE(s.r.input.mouse_pressed[0]) << "the press inside the popup is used up";
  s.r.end();
  s.r.release();
  s.r.begin();
  View v = select_simple(&s.r.ctx, s.value, OPTS, pick, SEL, 160);
  auto msgs = s.r.take();
  s.r.end();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].what, "Nearest");
  // A bare select, with no stack around it, means that the popup is gone from the very frame that
  // sent the pick.
  ASSERT_NE(v.as<View_Select>(), nullptr) << "closed in the same frame";
  EXPECT_FALSE(v.as<View_Select>()->open);
}

TEST(Select, EnterTogglesEscapeClosesAndTheFadeRuns) {
  Sel s;
  s.r.store.focused_id = SEL;
  s.frame();
  s.r.key(Key::Enter);
  s.frame();
  EXPECT_TRUE(s.open());
  EXPECT_GT(s.r.store.next_frame_deadline_ns, 0) << "a frame is requested while fading in";
  EXPECT_EQ(s.r.store.overlay_rects.size(), 0u);  // stamped rectangles moved to _prev
  s.r.key(Key::Escape);
  s.frame();
  EXPECT_FALSE(s.open());
  // Closing puts the fade back to 0 at once instead of running it backwards.
  EXPECT_EQ(widget_memory<Popup_Memory>(s.r.store.states[SEL]).anim_t, 0);
}

TEST(Select, BehindAModalDialogItNeverOpens) {
  Sel s;
  s.r.store.focused_id = SEL;
  s.frame();
  // The modal rectangle doesn't touch the select, which also keeps the focus, so the refusal to
  // open comes from the dialog's presence and not from an overlap.
  s.r.store.modal_rect = Rect{300, 300, 100, 100};  // painted this frame, seen next
  s.r.key(Key::Enter);
  s.frame();
  EXPECT_FALSE(s.open());
}

TEST(Select, PlaceholderDefaultsToTheLabel) {
  rig::Rig r;
  // Built once with no begin or end around it, as only the view's defaults are checked and no
  // input is handled.
  View v = select_simple(&r.ctx, "", OPTS, pick, SEL);
  EXPECT_EQ(v.as<View_Select>()->placeholder, "Select\xE2\x80\xA6");
  EXPECT_EQ(v.as<View_Select>()->padding, (Vec2{12, 8}));
  orvel::temp_reset();
}

}  // namespace
