// A quick click on the scene view, pressed and released within one frame (a
// slow frame, a touchpad tap), ends its gesture in that frame: afterwards
// the pointer moves freely and nothing follows it.
#include <gtest/gtest.h>

#include <functional>

#include "editor/main_view/viewport_view.h"
#include "editor/viewport/viewport_math.h"
#include "main_view_fixture.h"

namespace {

using namespace main_view_test;
using orvel::Mouse_Button;

// The window's point of a world point of the canvas.
Vec2 screenOf(Window& w, Vec2 world) {
  orvel::Rect r = w.rect_of("viewport-canvas");
  Vec2 local = Viewport_WorldToLocal(w.s.viewport, world);
  return {r.x + kRulerSize + local.x, r.y + kRulerSize + local.y};
}

// Press and release `b` at `at` within one frame, then move the pointer
// away over the canvas for a few frames.
void quickClickThenMove(Window& w, Vec2 at, Mouse_Button b) {
  unsigned i = unsigned(b);
  w.input.mouse_pos[0] = at.x, w.input.mouse_pos[1] = at.y;
  w.frame();
  w.input.mouse_pressed[i] = w.input.mouse_pressed_raw[i] = true;
  w.input.mouse_click_count[i] = 1;
  w.input.mouse_released[i] = true;
  w.input.mouse_buttons[i] = false;
  w.frame();
  for (int k = 1; k <= 3; ++k) {
    w.input.mouse_pos[0] = at.x + 60 * k, w.input.mouse_pos[1] = at.y + 40 * k;
    w.input.mouse_delta[0] = 60, w.input.mouse_delta[1] = 40;
    w.frame();
  }
}

TEST(ViewportClicks, AClickWithinOneFrameEndsItsGesture) {
  struct Case {
    const char* what;
    Tool tool;
    Mouse_Button button;
    bool onNode;  // else 100 units right of the node, on empty canvas
    bool onRuler;
    std::function<void(const Window&)> check;
  } cases[] = {
      {"a left click on a node picks it and leaves it where it was", Tool::Select, Mouse_Button::Left, true, false,
       [](const Window& w) {
         EXPECT_GE(w.s.primaryNode, 0);
         for (const NodeDef& n : w.s.project.scenes[0].nodes) {
           EXPECT_FLOAT_EQ(n.position.x, 0) << n.name;
           EXPECT_FLOAT_EQ(n.position.y, 0) << n.name;
         }
       }},
      {"a rotate click leaves the node's rotation", Tool::Rotate, Mouse_Button::Left, true, false,
       [](const Window& w) {
         EXPECT_GE(w.s.primaryNode, 0);
         for (const NodeDef& n : w.s.project.scenes[0].nodes) EXPECT_FLOAT_EQ(n.rotation, 0) << n.name;
       }},
      {"a left click on empty canvas selects nothing and boxes nothing", Tool::Select, Mouse_Button::Left, false, false,
       [](const Window& w) { EXPECT_TRUE(w.s.selection.empty()); }},
      {"a middle click does not pan after the release", Tool::Select, Mouse_Button::Middle, false, false,
       [](const Window&) {}},
      {"a right click on a node asks for the node's context menu", Tool::Select, Mouse_Button::Right, true, false,
       [](const Window& w) {
         ASSERT_EQ(w.count<Context_Menu_Opened>(), 1);
         for (const Msg& m : w.sent)
           if (const auto* o = Msg_Get<Context_Menu_Opened>(m)) {
             EXPECT_TRUE(std::holds_alternative<Ctx_Node>(o->target));
           }
       }},
      {"a click on the ruler pulls no guide that follows the pointer", Tool::Select, Mouse_Button::Left, false, true,
       [](const Window& w) { EXPECT_TRUE(w.s.project.scenes[0].guides.empty()); }},
  };
  for (const Case& c : cases) {
    Window w;
    w.s.viewport.tool = c.tool;
    for (int k = 0; k < 4; ++k) w.frame();
    ASSERT_GT(w.rect_of("viewport-canvas").w, 0) << c.what;
    Vec2 at = screenOf(w, {c.onNode ? 0.0f : 100.0f, 0});
    if (c.onRuler) at.y = w.rect_of("viewport-canvas").y + kRulerSize / 2;
    const Vec2 pan = w.s.viewport.pan;
    w.sent.clear();
    quickClickThenMove(w, at, c.button);
    if (c.button == Mouse_Button::Middle) {
      EXPECT_FLOAT_EQ(w.s.viewport.pan.x, pan.x) << c.what;
      EXPECT_FLOAT_EQ(w.s.viewport.pan.y, pan.y) << c.what;
    }
    EXPECT_EQ(w.s.viewport.drag.mode, DragMode::None) << c.what << ": the gesture ended with its click";
    SCOPED_TRACE(c.what);
    c.check(w);
    // A later click elsewhere on the canvas finds nothing left over.
    Vec2 later = screenOf(w, {300, 200});
    w.click({later.x - 1, later.y - 1, 2, 2});
    EXPECT_TRUE(w.s.project.scenes[0].guides.empty()) << c.what << ": no guide lands on the next click";
    EXPECT_FLOAT_EQ(w.s.project.scenes[0].nodes[0].position.x, 0) << c.what;
  }
}

}  // namespace
