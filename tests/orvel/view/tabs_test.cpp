// The tab strip: identities, the selected tab's tint and underline, and a
// click on a tab sending its message in the frame after it was painted.
#include <gtest/gtest.h>

#include "orvel/widgets/tabs.h"
#include "support/orvel/cpu_window.h"

using test_support::Cpu_Window;

namespace orvel {
namespace {

TEST(Tabs, StripLayoutAndClick) {
  Cpu_Window w;
  Theme th;
  th.surface = {0.2f, 0.2f, 0.2f, 1};
  th.primary = {1, 0, 0, 1};
  th.border = {0.5f, 0.5f, 0.5f, 1};
  th.fg = {1, 1, 1, 1};
  th.fg_muted = {0.6f, 0.6f, 0.6f, 1};
  Input in;
  std::vector<int> msgs;
  Ctx<int> ctx;
  ctx.theme = &th;
  ctx.input = &in;
  ctx.widgets = &w.store;
  ctx.renderer = &w.r;
  ctx.target = &w.t;
  ctx.msgs = &msgs;
  std::string_view labels[3] = {"Output", "Debugger", "Audio"};
  int ids[3] = {10, 11, 12};
  const Widget_ID base = 0x1234;
  EXPECT_EQ(tab_id(base, 0), base | (1ull << 63));
  auto frame = [&](Vec2 mouse, bool press, bool release) {
    Frame_Input fi;
    fi.mouse_pos = mouse;
    widget_store_begin_frame(w.store, fi);
    in.mouse_pos[0] = mouse.x;
    in.mouse_pos[1] = mouse.y;
    in.mouse_pressed[0] = press;
    in.mouse_released[0] = release;
    in.mouse_buttons[0] = press;
    View v = _tabs<int>(&ctx, base, labels, ids, 1);
    w.paint_root(v);
  };
  frame({-1, -1}, false, false);
  // The selected tab: surface mixed with 6 % primary, a 2-high underline.
  auto rects = w.ops(Paint_Op::Rect);
  bool tinted = false, thick = false;
  for (auto& r : rects) {
    if (std::abs(r.color.r - (0.94f * 0.2f + 0.06f)) < 1e-4f) tinted = true;
    if (r.color == th.primary && r.rect.h == 2) thick = true;
  }
  EXPECT_TRUE(tinted);
  EXPECT_TRUE(thick);
  // Click the third tab where it was painted.
  Rect r2 = w.store.states[tab_id(base, 2)].last_rect;
  ASSERT_GT(r2.w, 0);
  Vec2 c = {r2.x + r2.w / 2, r2.y + r2.h / 2};
  frame(c, true, false);
  frame(c, false, true);
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back(), 12);
}

}  // namespace
}  // namespace orvel
