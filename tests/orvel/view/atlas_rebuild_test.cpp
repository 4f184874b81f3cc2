// The text atlas re-created (grown or cleared) while earlier frames still run
// on the GPU: the descriptor sets those frames bound must not be rewritten
// under them. Windowed, with the validation layer on: any message fails.
// Afterwards the glyphs must still draw from the new atlas.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "orvel/app/window.h"
#include "orvel/platform/platform.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"
#include "orvel/text/text_vexa.h"
#include "support/vulkan.h"
#include "support/orvel/offscreen_pixels.h"

using namespace orvel;

namespace {

const float CLEAR[4] = {0.1f, 0.1f, 0.1f, 1};

void release_parts(Renderer*, Window_Target* t, void*) {
  if (t->platform_owned && t->window) platform::destroy_window(t->window);
}

class AtlasRebuild : public ::testing::Test {
 protected:
  Renderer r;
  Text text;
  Window win;

  void SetUp() override {
    AMBERVANE_NEED_DISPLAY();
    ASSERT_TRUE(platform::init_video()) << "a display is named but video does not start";
    win.handle = platform::create_window("atlas test", 960, 640, platform::WINDOW_VULKAN);
    ASSERT_NE(win.handle, nullptr) << platform::last_error();
    Renderer_Options o;
    o.validation = true;
    r.hooks.target_release = release_parts;
    ASSERT_TRUE(renderer_init(&r, &win, win.handle, nullptr, o));
    // The fallback path: its atlas is the image behind the default sets.
    ASSERT_TRUE(text_system_init(&r, &text, false));
  }
  void TearDown() override {
    if (!win.handle) return;
    renderer_destroy(&r);
    text_free_cpu(text);
    platform::destroy_window(win.handle);
    EXPECT_EQ(r.validation_messages, 0u) << "the validation layer reported problems";
  }

  // A frame heavy enough (blurred shadows over the whole window) that it is
  // still running on a software GPU when the next one is recorded.
  bool heavy_frame(bool rebuild_inside) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!frame_begin(&r, &win, CLEAR)) continue;
      const float shade[4] = {0, 0, 0, 0.05f}, off[2] = {2, 2};
      for (int i = 0; i < 40; ++i) draw_shadow(&r, {0, 0, 960, 640}, 12, 40, shade, off);
      draw_text(&r, "Atlas rebuilt under load", 20, 40, {1, 1, 1, 1}, 24, 0);
      if (rebuild_inside) text.needs_rebuild = true;  // re-created in frame_end
      frame_end(&r);
      return true;
    }
    return false;
  }

  Offscreen_Pixels glyphs() {
    offscreen_begin(&r, 200, 60, 200);
    draw_text(&r, "Hg", 10, 8, {1, 1, 1, 1}, 40, 0);
    Offscreen_Pixels out;
    EXPECT_TRUE(offscreen_render(&r, &out));
    return out;
  }
};

int lit_pixels(const Offscreen_Pixels& p) {
  return test_support::count_pixels(test_support::pixels_of(p), [](test_support::Rgba c) { return c.a > 200; });
}

}  // namespace

TEST_F(AtlasRebuild, RebuildWhileTwoFramesAreInFlight) {
  const Offscreen_Pixels before = glyphs();
  ASSERT_GT(lit_pixels(before), 100) << "the glyphs draw at all";

  for (int round = 0; round < 3; ++round) {
    // Two frames submitted and not waited for, then the atlas re-created the
    // way frame_end does it.
    ASSERT_TRUE(heavy_frame(false));
    ASSERT_TRUE(heavy_frame(false));
    void* old_view = text.atlas_view;
    text.needs_rebuild = true;
    ASSERT_TRUE(text_upload_dirty(text, &r));
    renderer_set_atlas_view(&r, r.atlas_view);
    EXPECT_NE(static_cast<void*>(text.atlas_view), old_view) << "a new image";
    // And from inside a frame, with the previous frame still running.
    ASSERT_TRUE(heavy_frame(true));
    EXPECT_FALSE(text.needs_rebuild);
  }
  ASSERT_TRUE(heavy_frame(false));

  const Offscreen_Pixels after = glyphs();
  ASSERT_EQ(after.px.size(), before.px.size());
  EXPECT_TRUE(after.px == before.px) << "the same glyphs from the re-created atlas";
  vkDeviceWaitIdle(r.device);
  EXPECT_EQ(r.validation_messages, 0u);
}

// A software GPU finishes each frame before presenting it, so the frames
// above never overlap the rebuild. Here a submission that draws text through
// the default set is held on the GPU (it waits for an event the host sets
// only later) while the atlas view changes: rewriting the set it uses is what
// the validation layer reports (an update of a set in use by a command
// buffer). The set must stay as it was and be freed only once that
// submission has finished.
TEST_F(AtlasRebuild, SetBoundByAPendingSubmissionIsNotRewritten) {
  Window_Target* t = r.targets[0];
  const VkDescriptorSet bound = t->dset;
  VkEventCreateInfo ei{};
  ei.sType = VK_STRUCTURE_TYPE_EVENT_CREATE_INFO;
  VkEvent ev = VK_NULL_HANDLE;
  ASSERT_EQ(vkCreateEvent(r.device, &ei, nullptr, &ev), VK_SUCCESS);
  VkFenceCreateInfo fi{};
  fi.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  VkFence fence = VK_NULL_HANDLE;
  ASSERT_EQ(vkCreateFence(r.device, &fi, nullptr, &fence), VK_SUCCESS);
  VkCommandBufferAllocateInfo ai{};
  ai.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  ai.commandPool = r.device_cmd_pool;
  ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  ai.commandBufferCount = 1;
  VkCommandBuffer cb = VK_NULL_HANDLE;
  ASSERT_EQ(vkAllocateCommandBuffers(r.device, &ai, &cb), VK_SUCCESS);
  // What it draws: a line of text through the default set, into an image
  // of its own.
  offscreen_begin(&r, 200, 60, 200);
  draw_text(&r, "Hg", 10, 8, {1, 1, 1, 1}, 40, 0);
  const Batch batch = t->batch;
  t->offscreen_recording = false;  // recorded below instead of by offscreen_render
  ASSERT_FALSE(batch.indices.empty());
  VkBuffer vbuf = VK_NULL_HANDLE, ibuf = VK_NULL_HANDLE;
  VkDeviceMemory vmem =
      vk_make_buffer(&r, sizeof(Vertex) * batch.vertices.size(), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, &vbuf);
  VkDeviceMemory imem =
      vk_make_buffer(&r, sizeof(uint32_t) * batch.indices.size(), VK_BUFFER_USAGE_INDEX_BUFFER_BIT, &ibuf);
  ASSERT_TRUE(vmem && imem);
  ASSERT_EQ(vk_write_memory(&r, vmem, batch.vertices.data(), sizeof(Vertex) * batch.vertices.size()), VK_SUCCESS);
  ASSERT_EQ(vk_write_memory(&r, imem, batch.indices.data(), sizeof(uint32_t) * batch.indices.size()), VK_SUCCESS);
  Vk_Image_Desc d;
  d.width = 200;
  d.height = 60;
  d.format = t->swap_format.format;
  d.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  VkImage target = VK_NULL_HANDLE;
  VkDeviceMemory target_mem = VK_NULL_HANDLE;
  VkImageView target_view = VK_NULL_HANDLE;
  ASSERT_EQ(vk_make_image(&r, d, &target, &target_mem, nullptr), VK_SUCCESS);
  ASSERT_EQ(vk_make_view(&r, target, d.format, 1, &target_view), VK_SUCCESS);

  VkCommandBufferBeginInfo bi{};

  bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  vkBeginCommandBuffer(cb, &bi);
  vkCmdWaitEvents(cb, 1, &ev, VK_PIPELINE_STAGE_HOST_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0, nullptr, 0, nullptr, 0,
                  nullptr);
  const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vk_image_barrier(cb, target, range, 0, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                   VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                   VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
  const float clear[4] = {0, 0, 0, 0};
  vk_begin_ui_pass(cb, target_view, 200, 60, clear);
  const float fb[2] = {200, 60};
  const uint32_t ext[2] = {200, 60};
  batch_draw(&r, cb, batch, bound, fb, vbuf, ibuf, ext);
  vkCmdEndRendering(cb);
  vkEndCommandBuffer(cb);
  VkSubmitInfo si{};
  si.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  si.commandBufferCount = 1;
  si.pCommandBuffers = &cb;
  ASSERT_EQ(vkQueueSubmit(r.queue, 1, &si, fence), VK_SUCCESS);
  // Stands in for a frame of slot 0 that is still running.
  const VkFence slot_fence = t->in_flight[0];
  t->in_flight[0] = fence;
  t->slot_serial[0] = ++r.submit_serial;

  renderer_set_atlas_view(&r, r.white_view);
  EXPECT_NE(t->dset, bound) << "the new view goes into a set of its own";
  EXPECT_EQ(r.validation_messages, 0u) << "no update of a set in use";
  EXPECT_FALSE(r.deferred.empty()) << "the old set waits for the submission";

  vkSetEvent(r.device, ev);
  ASSERT_EQ(vkWaitForFences(r.device, 1, &fence, VK_TRUE, 5'000'000'000ull), VK_SUCCESS);
  renderer_collect_deferred(&r);
  EXPECT_TRUE(r.deferred.empty()) << "released once the submission finished";
  t->in_flight[0] = slot_fence;
  renderer_set_atlas_view(&r, reinterpret_cast<VkImageView>(text.atlas_view));
  ASSERT_TRUE(heavy_frame(false));
  ASSERT_TRUE(heavy_frame(false));
  vkDeviceWaitIdle(r.device);
  const Offscreen_Pixels px = glyphs();
  EXPECT_GT(lit_pixels(px), 100) << "glyphs draw through the replacement set";
  vkFreeCommandBuffers(r.device, r.device_cmd_pool, 1, &cb);
  vkDestroyImageView(r.device, target_view, nullptr);
  vkDestroyImage(r.device, target, nullptr);
  vkFreeMemory(r.device, target_mem, nullptr);
  vkDestroyBuffer(r.device, vbuf, nullptr);
  vkFreeMemory(r.device, vmem, nullptr);
  vkDestroyBuffer(r.device, ibuf, nullptr);
  vkFreeMemory(r.device, imem, nullptr);
  vkDestroyFence(r.device, fence, nullptr);
  vkDestroyEvent(r.device, ev, nullptr);
}

// The shaping path keeps glyphs that overflow its first alpha page in pages
// of their own (image, view and set made on first use): enough large glyphs
// to need a second page still draw, with the validation layer quiet.
TEST(ShapingAlphaPages, GlyphsBeyondTheFirstPageDraw) {
  Renderer r;
  Renderer_Options o;
  o.validation = true;
  AMBERVANE_NEED_VULKAN();
  ASSERT_TRUE(renderer_init_headless(&r, o)) << "a Vulkan device is there but none could be made";
  Text text;
  ASSERT_TRUE(text_system_init(&r, &text, true));
  if (!text.vexa_state) {
    renderer_destroy(&r);
    text_free_cpu(text);
    AMBERVANE_NEED_ORACLE(false, "the text shaper");
  }
  std::string ascii;
  for (int c = 0x21; c < 0x7f; c++) ascii += char(c);
  int lit = 0;
  for (int round = 0; round < 12 && text.vexa_state->alpha_pages.empty(); ++round) {
    offscreen_begin(&r, 320, 320);
    for (int s = 0; s < 4; ++s) draw_text(&r, ascii, 0, 10 + 70 * s, {1, 1, 1, 1}, float(60 + 24 * round + 6 * s), 0);
    draw_text(&r, "W", 10, 250, {1, 1, 1, 1}, 60, 0);
    Offscreen_Pixels px;
    ASSERT_TRUE(offscreen_render(&r, &px));
    lit = lit_pixels(px);
  }
  EXPECT_FALSE(text.vexa_state->alpha_pages.empty()) << "a second alpha page was needed";
  EXPECT_GT(lit, 100);
  renderer_destroy(&r);
  text_free_cpu(text);
  EXPECT_EQ(r.validation_messages, 0u);
}
