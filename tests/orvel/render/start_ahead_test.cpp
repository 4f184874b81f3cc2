// Start-up work begun ahead of the window: a start taken over by the
// renderer gives a renderer that draws; one never handed over, or handed to
// a renderer that cannot use it, is released; with validation on there is
// none (its messages would count for no renderer).
#include <gtest/gtest.h>

#include <cstdlib>

#include "orvel/app/window.h"
#include "orvel/platform/platform.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "support/vulkan.h"

using namespace orvel;

namespace {

const float CLEAR[4] = {0.1f, 0.1f, 0.1f, 1};
const float WHITE[4] = {1, 1, 1, 1};

TEST(StartAhead, NoneWithValidation) {
  Renderer_Options o;
  o.validation = true;
  EXPECT_EQ(renderer_start_ahead(o), nullptr) << "validation asked for in the options";
}

TEST(StartAhead, DiscardedUnusedWithoutHarm) {
  AMBERVANE_NEED_VULKAN();
  Renderer_Options o;
  renderer_start_discard(renderer_start_ahead(o));
  renderer_start_discard(nullptr);
}

class AheadWindow : public ::testing::Test {
 protected:
  Window win;
  void SetUp() override {
    AMBERVANE_NEED_DISPLAY();
    ASSERT_TRUE(platform::init_video()) << "a display is named but video does not start";
    win.handle = platform::create_window("ahead test", 320, 200, platform::WINDOW_VULKAN | platform::WINDOW_RESIZABLE);
    ASSERT_NE(win.handle, nullptr) << platform::last_error();
  }
  void TearDown() override {
    if (win.handle) platform::destroy_window(win.handle);
  }
  // A frame with one rectangle; false when it could not begin.
  bool frame(Renderer* r) {
    if (!frame_begin(r, &win, CLEAR)) return false;
    draw_rect(r, Rect{10, 10, 50, 30}, WHITE, 4);
    frame_end(r);
    return true;
  }
};

TEST_F(AheadWindow, TakenOverAndDrawing) {
  Renderer_Options o;
  o.ahead = renderer_start_ahead(o);
  ASSERT_NE(o.ahead, nullptr);
  Renderer r;
  ASSERT_TRUE(renderer_init(&r, &win, win.handle, nullptr, o));
  EXPECT_NE(r.device, nullptr);
  EXPECT_EQ(r.pipeline.color_format, r.targets[0]->swap_format.format) << "pipelines built for the swapchain's format";
  for (VkPipeline p : r.pipeline.pipelines) EXPECT_NE(p, nullptr);
  EXPECT_NE(r.atlas_view, nullptr) << "the placeholder atlas came along";
  EXPECT_NE(r.images.dset_pool, nullptr) << "the image cache's pool came along";
  EXPECT_NE(r.warm_up, nullptr) << "the warm-up draw came along, held until the first frame";
  EXPECT_FALSE(r.kinds_ready) << "the first frame draws by the mixed pipeline alone";
  r.present_every_frame = true;
  Warm_Up* first = r.warm_up;
  EXPECT_TRUE(frame(&r));
  ASSERT_EQ(r.draw_plan.size(), 1u);
  EXPECT_EQ(r.draw_plan[0].pipeline, PIPELINE_MIXED) << "the first frame's rectangle went by the mixed pipeline";
  EXPECT_TRUE(r.kinds_ready);
  EXPECT_NE(r.warm_up, nullptr) << "the kinds' own pipelines' warm-up follows the first frame";
  EXPECT_NE(r.warm_up, first) << "the first frame released the start's warm-up draw";
  EXPECT_TRUE(frame(&r));
  EXPECT_EQ(r.warm_up, nullptr) << "the second frame released the kinds' one";
  ASSERT_EQ(r.draw_plan.size(), 1u);
  EXPECT_EQ(r.draw_plan[0].pipeline, vertex_kind_index(VERTEX_KIND_RECT))
      << "a lone rectangle goes by its kind's pipeline once they are ready";
  EXPECT_TRUE(frame(&r));
  EXPECT_EQ(r.targets[0]->frame, 3u) << "every frame was presented";
  renderer_destroy(&r);
}

// A renderer closed before its first frame releases the warm-up draw it
// took with the device.
TEST_F(AheadWindow, WarmUpReleasedWithoutAFrame) {
  Renderer_Options o;
  o.ahead = renderer_start_ahead(o);
  ASSERT_NE(o.ahead, nullptr);
  Renderer r;
  ASSERT_TRUE(renderer_init(&r, &win, win.handle, nullptr, o));
  EXPECT_NE(r.warm_up, nullptr);
  renderer_destroy(&r);
  EXPECT_EQ(r.warm_up, nullptr);
}

// A renderer that makes its own instance (validation asked for here) lets
// go of the start it was given.
TEST_F(AheadWindow, ReleasedWhenTheRendererCannotUseIt) {
  Renderer_Options plain;
  Renderer_Options o;
  o.validation = true;
  o.ahead = renderer_start_ahead(plain);
  ASSERT_NE(o.ahead, nullptr);
  Renderer r;
  ASSERT_TRUE(renderer_init(&r, &win, win.handle, nullptr, o));
  r.present_every_frame = true;
  EXPECT_TRUE(frame(&r));
  renderer_destroy(&r);
  EXPECT_EQ(r.validation_messages, 0u) << "the validation layer reported problems";
}

}  // namespace
