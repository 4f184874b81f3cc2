// Windowed rendering under the test's X server with the validation layer on:
// frames, resizes, a second window opened and closed, and the failure paths
// that must not hang or crash the next frame. Any validation message fails.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/oracle.h"
#include "orvel/app/window.h"
#include "orvel/platform/platform.h"
#include "orvel/render/clip.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"

using namespace orvel;

namespace {

const float CLEAR[4] = {0.1f, 0.1f, 0.1f, 1};
const float WHITE[4] = {1, 1, 1, 1};
const float UV0[2] = {0, 0}, UV1[2] = {1, 1};

// A hang in a frame would otherwise stall the whole suite.
struct Watchdog {
  std::atomic<bool> done{false};
  std::thread th;
  explicit Watchdog(int seconds) {
    th = std::thread([this, seconds] {
      for (int i = 0; i < seconds * 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!done) {
        std::fprintf(stderr, "window_test: a frame hung\n");
        std::_Exit(3);
      }
    });
  }
  ~Watchdog() {
    done = true;
    th.join();
  }
};

void release_parts(Renderer*, Window_Target* t, void*) {
  if (t->platform_owned && t->window) platform::destroy_window(t->window);
}

class Windowed : public ::testing::Test {
 protected:
  Renderer r;
  Window win;
  Watchdog dog{60};

  void SetUp() override {
    AMBERVANE_NEED_DISPLAY();
    ASSERT_TRUE(platform::init_video()) << "a display is named but video does not start";
    win.handle = platform::create_window("render test", 320, 200, platform::WINDOW_VULKAN | platform::WINDOW_RESIZABLE);
    ASSERT_NE(win.handle, nullptr) << platform::last_error();
    Renderer_Options o;
    o.validation = true;
    r.hooks.target_release = release_parts;
    ASSERT_TRUE(renderer_init(&r, &win, win.handle, nullptr, o));
    // These tests count submissions of frames that draw the same shapes:
    // every frame is drawn (the skip of a frame already shown has its own
    // test).
    r.present_every_frame = true;
  }
  void TearDown() override {
    if (!win.handle) return;
    renderer_destroy(&r);
    platform::destroy_window(win.handle);
    EXPECT_EQ(r.validation_messages, 0u) << "the validation layer reported problems";
  }

  // One frame with a few shapes; retries once when the swapchain was rebuilt.
  bool frame(Window* w, void (*paint)(Renderer*) = nullptr) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!frame_begin(&r, w, CLEAR)) continue;
      draw_rect(&r, {10, 10, 100, 50}, WHITE, 8);
      push_clip(&r, {0, 0, 60, 60});
      const float c[2] = {40, 40};
      draw_circle(&r, c, 20, WHITE);
      pop_clip(&r);
      if (paint) paint(&r);
      frame_end(&r);
      return true;
    }
    return false;
  }
  void pump() {
    for (int i = 0; i < 5; ++i) {
      SDL_PumpEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
};

TEST_F(Windowed, FramesResizeAndSecondWindowStayClean) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(frame(&win));
  EXPECT_EQ(r.targets[0]->frame, 4u);
  EXPECT_EQ(r.targets[0]->fb_size[0], 320u);

  SDL_SetWindowSize(win.handle, 400, 260);
  pump();
  renderer_resize_target(&r, r.targets[0]);
  EXPECT_FALSE(r.targets[0]->swapchain_broken);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(frame(&win));
  EXPECT_EQ(r.targets[0]->fb_size[0], 400u);
  EXPECT_EQ(r.targets[0]->swap_extent[0], 400u);

  Window second;
  second.handle = platform::create_window("second", 200, 150, platform::WINDOW_VULKAN);
  ASSERT_NE(second.handle, nullptr);
  const float bg[4] = {0.2f, 0.4f, 0.6f, 1};
  Window_Target* t2 = renderer_open_target(&r, &second, second.handle, true, bg);
  ASSERT_NE(t2, nullptr);
  EXPECT_EQ(r.targets.size(), 2u);
  EXPECT_EQ(t2->frame, 1u) << "a new window shows one empty frame at once";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t2->frame_clear[i], bg[i]) << "the first frame shows the window's background";
  EXPECT_EQ(r.cur, r.targets[0]);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(frame(&win));
    ASSERT_TRUE(frame(&second));
  }
  renderer_close_target(&r, t2);  // destroys the SDL window through the hook
  EXPECT_EQ(r.targets.size(), 1u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(&win));
}

TEST_F(Windowed, FailedSubmitDoesNotHangTheNextFrames) {
  ASSERT_TRUE(frame(&win));
  r.faults.fail_submit = 1;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(frame(&win));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("orvel: QueueSubmit: ERROR_OUT_OF_DEVICE_MEMORY"), std::string::npos);
  // Both slots come round again: neither may wait on a fence nothing signals.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame(&win));
}

TEST_F(Windowed, FailedSwapchainRecreationWaitsForAWorkingResize) {
  ASSERT_TRUE(frame(&win));
  r.faults.fail_swapchain = 1;
  testing::internal::CaptureStderr();
  renderer_resize_target(&r, r.targets[0]);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(r.targets[0]->swapchain_broken);
  EXPECT_EQ(r.targets[0]->swapchain, VK_NULL_HANDLE);
  EXPECT_FALSE(frame_begin(&r, &win, CLEAR)) << "no swapchain to acquire from";
  frame_end(&r);  // no frame was begun: nothing happens
  renderer_resize_target(&r, r.targets[0]);
  EXPECT_FALSE(r.targets[0]->swapchain_broken);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame(&win));
}

TEST_F(Windowed, FailedBufferAllocationDoesNotRecordTheSize) {
  r.faults.fail_buffer_alloc = 1;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(frame(&win));  // slot 0: the frame still clears and presents
  testing::internal::GetCapturedStderr();
  Window_Target* t = r.targets[0];
  EXPECT_EQ(t->vertex_buf_bytes[0], 0u);
  EXPECT_EQ(t->vertex_buf[0], VK_NULL_HANDLE);
  ASSERT_TRUE(frame(&win));  // slot 1
  ASSERT_TRUE(frame(&win));  // slot 0 again: retried and made
  EXPECT_NE(t->vertex_buf[0], VK_NULL_HANDLE);
  size_t need = t->batch.vertices.size() * sizeof(Vertex);
  EXPECT_GE(t->vertex_buf_bytes[0], need);
  EXPECT_EQ(t->vertex_buf_bytes[0] & (t->vertex_buf_bytes[0] - 1), 0u) << "a power of two";
}

TEST_F(Windowed, BuffersGrowToPowersOfTwo) {
  Window_Target* t = r.targets[0];
  float pts[257][2] = {};
  // 18 vertices (1008 bytes) need 1024; 256 indices (1024 bytes) fit 1024
  // exactly and 257 need 2048.
  ASSERT_TRUE(frame_begin(&r, &win, CLEAR));
  draw_triangles(&r, std::span<const float[2]>(pts, 18), WHITE);
  uint32_t slot = t->cur_slot;
  frame_end(&r);
  EXPECT_EQ(t->vertex_buf_bytes[slot], 1024u);
  struct Case {
    size_t indices;
    VkDeviceSize bytes;
  } cases[] = {{256, 1024}, {257, 2048}};
  for (auto c : cases) {
    ASSERT_TRUE(frame_begin(&r, &win, CLEAR));
    slot = t->cur_slot;
    batch_reset(t);
    t->batch.vertices.resize(3);
    t->batch.indices.assign(c.indices, 0);
    frame_end(&r);
    EXPECT_EQ(t->index_buf_bytes[slot], c.bytes) << c.indices << " indices";
  }
  // A frame with nothing drawn still clears and presents.
  uint64_t before = t->frame;
  ASSERT_TRUE(frame_begin(&r, &win, CLEAR));
  frame_end(&r);
  EXPECT_EQ(t->frame, before + 1);
}

TEST_F(Windowed, MemoryTypeSearchThatFindsNothingFails) {
  uint32_t idx = 77;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vk_find_mem_type(&r, 0, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, &idx));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("orvel: no compatible memory type for bits=0"), std::string::npos) << err;
  uint32_t all = (1u << r.mem_props.memoryTypeCount) - 1;
  EXPECT_TRUE(vk_find_mem_type(&r, all, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, &idx));
  EXPECT_TRUE(r.mem_props.memoryTypes[idx].propertyFlags & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
}

TEST_F(Windowed, DroppedImageOutlivesTheFramesThatDrawIt) {
  std::vector<uint8_t> px(8 * 8 * 4, 200);
  ASSERT_TRUE(image_load_pixels(&r, "thumb", 8, 8, px, true));
  ASSERT_TRUE(frame_begin(&r, &win, CLEAR));
  Image_Entry* e = image_cache_get(&r, "thumb");
  ASSERT_NE(e, nullptr);
  batch_push_image(&r, e->dset, {0, 0, 64, 64}, UV0, UV1, WHITE, 0);
  image_cache_drop(&r, "thumb");  // while the frame that uses it records
  EXPECT_EQ(image_cache_find(&r, "thumb"), nullptr);
  EXPECT_EQ(r.deferred.size(), 1u) << "its GPU objects wait for the frame";
  frame_end(&r);
  EXPECT_EQ(r.deferred.size(), 1u) << "the submitted frame may still run";
  vkDeviceWaitIdle(r.device);
  ASSERT_TRUE(frame(&win));
  EXPECT_EQ(r.deferred.size(), 0u) << "released once its frame finished";
}

// A frame that would draw what the window shows is not drawn; a different
// batch, clear colour, content change elsewhere or window event draws; a
// batch dropped that way releases what it held.
TEST_F(Windowed, FrameThatShowsNothingNewIsNotDrawn) {
  r.present_every_frame = false;
  Window_Target* t = r.targets[0];
  ASSERT_TRUE(frame(&win));
  uint64_t shown = t->frame;
  ASSERT_TRUE(frame(&win));
  EXPECT_EQ(t->frame, shown) << "the same shapes again";
  EXPECT_EQ(t->frame_begun, 2u) << "begun all the same";
  ASSERT_TRUE(frame(&win, [](Renderer* rr) { draw_rect(rr, {200, 100, 20, 20}, WHITE, 0); }));
  EXPECT_EQ(t->frame, shown + 1) << "a new shape";
  ASSERT_TRUE(frame(&win));
  EXPECT_EQ(t->frame, shown + 2) << "the shape gone again";

  renderer_note_content_changed(&r);
  ASSERT_TRUE(frame(&win));
  EXPECT_EQ(t->frame, shown + 3) << "an image's pixels changed";
  ASSERT_TRUE(frame(&win));
  EXPECT_EQ(t->frame, shown + 3);

  const float other[4] = {0.5f, 0, 0, 1};
  ASSERT_TRUE(frame_begin(&r, &win, other));
  frame_end(&r);
  EXPECT_EQ(t->frame, shown + 4) << "another clear colour";
  ASSERT_TRUE(frame_begin(&r, &win, other));
  t->must_draw = true;  // the window was exposed
  frame_end(&r);
  EXPECT_EQ(t->frame, shown + 5);
  EXPECT_FALSE(t->must_draw) << "asked for one frame only";

  // An image dropped while a frame that is then not drawn records it: the
  // dropped batch never reaches the GPU, so the image goes at once.
  std::vector<uint8_t> px(8 * 8 * 4, 200);
  ASSERT_TRUE(image_load_pixels(&r, "thumb", 8, 8, px, true));
  ASSERT_TRUE(frame_begin(&r, &win, other));
  frame_end(&r);  // the upload counted as a change
  ASSERT_TRUE(frame_begin(&r, &win, other));
  image_cache_drop(&r, "thumb");
  EXPECT_EQ(r.deferred.size(), 1u);
  frame_end(&r);
  vkDeviceWaitIdle(r.device);
  renderer_collect_deferred(&r);
  EXPECT_EQ(r.deferred.size(), 0u);

  r.present_every_frame = true;
  uint64_t before = t->frame;
  ASSERT_TRUE(frame(&win));
  ASSERT_TRUE(frame(&win));
  EXPECT_EQ(t->frame, before + 2) << "a frame-time benchmark draws every frame";
}

// The shown frame is compared from the buffers that drew it when the CPU
// reads their memory at its own speed (no copy is kept), else from a copy
// of its batch; either way a frame that shows nothing new is not drawn, also
// once the frames skipped have come round to the slot that drew it.
TEST_F(Windowed, ShownFrameIsComparedFromItsSlotOrFromACopy) {
  r.present_every_frame = false;
  Window_Target* t = r.targets[0];
  auto square = [](Renderer* rr) { draw_rect(rr, {200, 100, 20, 20}, WHITE, 0); };
  auto other = [](Renderer* rr) { draw_rect(rr, {210, 100, 20, 20}, WHITE, 0); };
  ASSERT_TRUE(frame(&win, square));
  ASSERT_TRUE(frame(&win, other));  // both slots have their buffers
  for (bool readable : {true, false}) {
    SCOPED_TRACE(readable ? "read from its slot" : "kept as a copy");
    for (uint32_t s = 0; s < FRAMES_IN_FLIGHT; ++s) t->vertex_readable[s] = t->index_readable[s] = readable;
    ASSERT_TRUE(frame(&win, other));
    ASSERT_TRUE(frame(&win, square));  // drawn: the shown frame has `other`
    const uint64_t shown = t->frame;
    EXPECT_EQ(t->shown.slot >= 0, readable);
    EXPECT_EQ(t->shown.batch.vertices.empty(), readable);
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(frame(&win, square));
      EXPECT_EQ(t->frame, shown) << "skipped " << k + 1;
    }
    ASSERT_TRUE(frame(&win, other));
    EXPECT_EQ(t->frame, shown + 1) << "moved by ten";
    ASSERT_TRUE(frame(&win, other));
    EXPECT_EQ(t->frame, shown + 1);
    ASSERT_TRUE(frame(&win, square));
    EXPECT_EQ(t->frame, shown + 2) << "back again";
  }
}

// A frame whose batch is the shown one and whose only change is an image's
// pixels redraws the rectangle the image covers into the kept picture; the
// picture it presents is, byte for byte, the one a whole frame draws, with
// shapes drawn over the image and beside it.
TEST_F(Windowed, DamagedFrameEqualsTheWholeFrame) {
  r.present_every_frame = false;
  Window_Target* t = r.targets[0];
  auto pixels = [](uint8_t red, uint8_t green) {
    std::vector<uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      const size_t n = i / 4;
      px[i] = uint8_t(red + n), px[i + 1] = uint8_t(green + 3 * n), px[i + 2] = 90, px[i + 3] = 255;
    }
    return px;
  };
  ASSERT_TRUE(image_load_pixels(&r, "pic", 16, 16, pixels(10, 20), false));
  ASSERT_TRUE(image_load_pixels(&r, "other", 16, 16, pixels(0, 0), false));
  auto paint = [](Renderer* rr) {
    Image_Entry* e = image_cache_get(rr, "pic");
    batch_push_image(rr, e->dset, {150.5f, 40.25f, 80, 60}, UV0, UV1, WHITE, 6);
    const float half[4] = {0.9f, 0.2f, 0.1f, 0.5f};
    draw_rect(rr, {200, 80, 60, 40}, half, 4);  // over the image's corner and past it
  };
  ASSERT_TRUE(frame(&win, paint));
  ASSERT_TRUE(frame(&win, paint));  // the first frames may be drawn by the start-up pipeline
  t->must_draw = true;
  ASSERT_TRUE(frame(&win, paint));
  Offscreen_Pixels before;
  ASSERT_TRUE(offscreen_read_shown(&r, &before));
  const uint64_t shown = t->frame, partial = t->partial_frames;

  ASSERT_TRUE(image_update_pixels(&r, "pic", 16, 16, pixels(120, 60)));
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->frame, shown + 1) << "the image's pixels changed";
  ASSERT_EQ(t->partial_frames, partial + 1) << "drawn as its rectangle only";
  const uint32_t want[4] = {149, 39, 83, 63};  // the image's quad, a pixel wider on each side
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t->last_damage[i], want[i]) << "damage field " << i;
  Offscreen_Pixels damaged;
  ASSERT_TRUE(offscreen_read_shown(&r, &damaged));

  t->must_draw = true;
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->partial_frames, partial + 1) << "asked for whole";
  Offscreen_Pixels whole;
  ASSERT_TRUE(offscreen_read_shown(&r, &whole));
  ASSERT_EQ(damaged.width, whole.width);
  ASSERT_EQ(damaged.height, whole.height);
  EXPECT_TRUE(damaged.px == whole.px) << "the damaged frame is the whole frame";
  EXPECT_FALSE(before.px == whole.px) << "the image shows its new pixels";
  const uint64_t drawn = t->frame;
  ASSERT_TRUE(image_update_pixels(&r, "other", 16, 16, pixels(1, 1)));
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->frame, drawn) << "an image the frame does not draw changed: nothing to draw";

  // A shape more, drawn under the other shapes, and the image changed: the
  // damage takes in both.
  ASSERT_TRUE(image_update_pixels(&r, "pic", 16, 16, pixels(10, 20)));
  auto more = [](Renderer* rr) {
    draw_rect(rr, {20, 150, 10, 10}, WHITE, 0);
    Image_Entry* e = image_cache_get(rr, "pic");
    batch_push_image(rr, e->dset, {150.5f, 40.25f, 80, 60}, UV0, UV1, WHITE, 6);
    const float half[4] = {0.9f, 0.2f, 0.1f, 0.5f};
    draw_rect(rr, {200, 80, 60, 40}, half, 4);
  };
  ASSERT_TRUE(frame(&win, more));
  EXPECT_EQ(t->frame, drawn + 1);
  ASSERT_EQ(t->partial_frames, partial + 2) << "a shape added: drawn as the damaged rectangles";
  EXPECT_EQ(t->last_damage_count, 2u) << "the shape and the image, far apart, each a rectangle";
  EXPECT_LE(t->last_damage[0], 19u);
  EXPECT_GE(t->last_damage[0] + t->last_damage[2], 232u);
  EXPECT_LE(t->last_damage[1], 39u);
  EXPECT_GE(t->last_damage[1] + t->last_damage[3], 161u);
  ASSERT_TRUE(offscreen_read_shown(&r, &damaged));
  t->must_draw = true;
  ASSERT_TRUE(frame(&win, more));
  ASSERT_TRUE(offscreen_read_shown(&r, &whole));
  EXPECT_TRUE(damaged.px == whole.px) << "a damaged frame with a shape added is the whole frame";
  ASSERT_TRUE(frame(&win, paint));
  ASSERT_EQ(t->partial_frames, partial + 3) << "the shape gone again";
  ASSERT_TRUE(offscreen_read_shown(&r, &damaged));
  t->must_draw = true;
  ASSERT_TRUE(frame(&win, paint));
  ASSERT_TRUE(offscreen_read_shown(&r, &whole));
  EXPECT_TRUE(damaged.px == whole.px) << "a damaged frame with a shape removed is the whole frame";

  const uint64_t partials = t->partial_frames;
  ASSERT_TRUE(image_update_pixels(&r, "pic", 16, 16, pixels(99, 7)));
  renderer_note_content_changed(&r);
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->partial_frames, partials) << "a change that may show anywhere: drawn whole";
}

// A target another renderer draws into says where it changed by its pixels:
// the damage is the changed texels' place on the window, and the picture is
// the whole frame's.
TEST_F(Windowed, DamagedTargetRedrawsWhereItsPixelsChanged) {
  r.present_every_frame = false;
  Window_Target* t = r.targets[0];
  VkImage image = image_create_target(&r, "target", 64, 64);
  ASSERT_NE(image, VK_NULL_HANDLE);
  auto paint = [](Renderer* rr) {
    Image_Entry* e = image_cache_get(rr, "target");
    batch_push_image(rr, e->dset, {100, 20, 128, 128}, UV0, UV1, WHITE, 0);  // two pixels a texel
  };
  for (int i = 0; i < 3; ++i) {
    t->must_draw = true;
    ASSERT_TRUE(frame(&win, paint));
  }
  // What the other renderer would do: its target drawn anew, here cleared
  // to one colour.
  auto fill = [&](float red) {
    VkCommandBuffer cb = vk_begin_one_shot(&r);
    VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vk_image_barrier(cb, image, range, VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_TRANSFER_WRITE_BIT,
                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkClearColorValue c{{red, 0.5f, 0.25f, 1}};
    vkCmdClearColorImage(cb, image, VK_IMAGE_LAYOUT_GENERAL, &c, 1, &range);
    vk_image_barrier(cb, image, range, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_IMAGE_LAYOUT_GENERAL,
                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    const uint64_t serial = r.content_serial, whole = r.whole_change_serial;
    vk_end_one_shot(&r, cb);
    r.content_serial = serial, r.whole_change_serial = whole;
    renderer_note_targets_changed(&r);
  };
  fill(0.75f);
  const uint64_t partial = t->partial_frames;
  ASSERT_TRUE(frame(&win, paint));
  ASSERT_EQ(t->partial_frames, partial + 1);
  Offscreen_Pixels damaged, whole;
  ASSERT_TRUE(offscreen_read_shown(&r, &damaged));
  t->must_draw = true;
  ASSERT_TRUE(frame(&win, paint));
  ASSERT_TRUE(offscreen_read_shown(&r, &whole));
  EXPECT_TRUE(damaged.px == whole.px) << "the damaged frame is the whole frame";

  const uint64_t drawn = t->frame;
  renderer_note_targets_changed(&r);  // drawn again with the same pixels
  ASSERT_TRUE(frame(&win, paint));
  ASSERT_TRUE(frame(&win, paint));
  fill(0.75f);
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->frame, drawn + 1) << "the first look after a whole frame reads the target whole";
  fill(0.75f);
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->frame, drawn + 1) << "its pixels are the ones shown: nothing to draw";
  fill(0.2f);
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->frame, drawn + 2);
  const uint32_t want[4] = {99, 19, 130, 130};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t->last_damage[i], want[i]) << "damage field " << i;
}

// On a software device (lavapipe here) a damaged frame goes onto the X
// window by its rectangles: no swapchain image, no present of the whole
// picture; the kept picture is the whole frame's all the same, and a failed
// submit of such a frame leaves the next frames working, the next one whole.
TEST_F(Windowed, SoftwareDamageGoesOntoTheWindowByItsRectangles) {
  VkPhysicalDeviceProperties props{};
  vkGetPhysicalDeviceProperties(r.phys_device, &props);
  platform::Window_Properties native;
  const bool x11 = platform::window_properties(win.handle, &native) && native.x11_display;
  if (props.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU) GTEST_SKIP() << "the device draws on a GPU: its frames present";
  AMBERVANE_NEED_ORACLE(x11, "an X11 window");
  r.present_every_frame = false;
  Window_Target* t = r.targets[0];
  auto pixels = [](uint8_t red) { return std::vector<uint8_t>(16 * 16 * 4, red); };
  ASSERT_TRUE(image_load_pixels(&r, "pic", 16, 16, pixels(10), false));
  auto paint = [](Renderer* rr) {
    batch_push_image(rr, image_cache_get(rr, "pic")->dset, {150, 40, 80, 60}, UV0, UV1, WHITE, 6);
  };
  for (int i = 0; i < 3; ++i) {
    t->must_draw = true;
    ASSERT_TRUE(frame(&win, paint));
  }
  const uint64_t shown = t->frame, partial = t->partial_frames, direct = t->direct_frames;
  ASSERT_TRUE(image_update_pixels(&r, "pic", 16, 16, pixels(200)));
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->frame, shown + 1);
  EXPECT_EQ(t->partial_frames, partial + 1);
  EXPECT_EQ(t->direct_frames, direct + 1) << "put onto the window, not presented";
  Offscreen_Pixels damaged, whole;
  ASSERT_TRUE(offscreen_read_shown(&r, &damaged));
  t->must_draw = true;
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->direct_frames, direct + 1) << "a whole frame is presented";
  ASSERT_TRUE(offscreen_read_shown(&r, &whole));
  EXPECT_TRUE(damaged.px == whole.px) << "the kept picture is the whole frame's";

  ASSERT_TRUE(image_update_pixels(&r, "pic", 16, 16, pixels(90)));
  r.faults.fail_submit = 1;
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->direct_frames, direct + 1) << "the failed one is not counted";
  const uint64_t partials = t->partial_frames;
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->partial_frames, partials) << "after a failed submit the frame is drawn whole";
  ASSERT_TRUE(image_update_pixels(&r, "pic", 16, 16, pixels(30)));
  ASSERT_TRUE(frame(&win, paint));
  EXPECT_EQ(t->direct_frames, direct + 2) << "and the next damage goes onto the window again";
}

TEST_F(Windowed, ImagesDrawnThisFrameAreNotEvicted) {
  std::vector<uint8_t> px(4, 255);
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(image_load_pixels(&r, "i" + std::to_string(i), 1, 1, px, false));
  ASSERT_TRUE(frame_begin(&r, &win, CLEAR));
  // The frame draws the oldest entry; a miss then needs room.
  Image_Entry* oldest = image_cache_get(&r, "i0");
  ASSERT_NE(oldest, nullptr);
  batch_push_image(&r, oldest->dset, {0, 0, 10, 10}, UV0, UV1, WHITE, 0);
  ASSERT_TRUE(image_load_pixels(&r, "late", 1, 1, px, false));
  EXPECT_NE(image_cache_find(&r, "i0"), nullptr) << "drawn in this frame";
  EXPECT_EQ(image_cache_find(&r, "i1"), nullptr) << "the oldest not drawn goes instead";
  frame_end(&r);
}

}  // namespace

namespace {

TEST(WindowedStartup, WindowWithoutVulkanFlagFailsWithAMessage) {
  AMBERVANE_NEED_DISPLAY();
  ASSERT_TRUE(platform::init_video()) << "a display is named but video does not start";
  Window win;
  win.handle = platform::create_window("plain", 100, 100, 0);
  ASSERT_NE(win.handle, nullptr);
  Renderer r;
  Renderer_Options o;
  o.validation = true;
  testing::internal::CaptureStderr();
  bool ok = renderer_init(&r, &win, win.handle, nullptr, o);
  std::string err = testing::internal::GetCapturedStderr();
  if (ok) {
    // Another window of this process still holds the library loaded.
    renderer_destroy(&r);
    platform::destroy_window(win.handle);
    GTEST_SKIP() << "Vulkan library already loaded";
  }
  EXPECT_NE(err.find("orvel: Vulkan_GetVkGetInstanceProcAddr returned nil"), std::string::npos) << err;
  renderer_destroy(&r);  // a partly made renderer tears down cleanly
  platform::destroy_window(win.handle);
}

}  // namespace
