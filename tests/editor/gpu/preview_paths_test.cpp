// The scene preview's render paths on a real device: the engine's Vulkan
// renderer on the UI framework's device drawing into the shared target
// "viewport-render", the Vulkan renderer on its own device with sharing off,
// and software; each named in the log, and all three drawing the same
// picture. The refresh through the framework's image cache renders an idle
// viewport once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/gpu/preview_link.h"
#include "editor/gpu/shared_gpu.h"
#include "editor/viewport/last_render.h"
#include "editor/viewport/preview_refresh.h"
#include "engine/render/renderer.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "support/editor/preview_fixture.h"
#include "support/vulkan.h"
#include "support/pixels.h"

using namespace preview_test;

namespace {

class PreviewPaths : public PreviewTest {
 protected:
  orvel::Renderer ui;
  void SetUp() override {
    PreviewTest::SetUp();
    unsetenv("EDITOR_PREVIEW_SOFTWARE");
    unsetenv("EDITOR_GPU_SHARE");
    orvel::Renderer_Options o;
    o.validation = true;
    AMBERVANE_NEED_VULKAN();
    ASSERT_TRUE(orvel::renderer_init_headless(&ui, o)) << "a Vulkan device is there but none could be made";
    gpu = SharedGPU{};
    gpu.frameworkRenderer = &ui;
    SharedGPU_LinkPreview();
    writePicture(dir / "red.png", 8, 8, 0xFFE02020u, 0xFF2020E0u);
    add(sprite("s", "red.png", {10, 10}));
  }
  void TearDown() override {
    Preview_Destroy();
    SharedGPU_Shutdown();
    Preview_SetGPU({});
    unsetenv("EDITOR_GPU_SHARE");
    if (ui.device) {
      orvel::renderer_destroy(&ui);
      EXPECT_EQ(ui.validation_messages, 0u) << "the validation layer reported problems";
    }
    PreviewTest::TearDown();
  }
  // The software picture of the same state, the reference of the GPU paths.
  std::vector<uint8_t> softwareReference() {
    Preview_Destroy();
    setenv("EDITOR_PREVIEW_SOFTWARE", "1", 1);
    PreviewResult r = render();
    unsetenv("EDITOR_PREVIEW_SOFTWARE");
    std::vector<uint8_t> out(r.image.begin(), r.image.end());
    Preview_Destroy();
    return out;
  }
  // The preview's own texture read back (shared path).
  std::vector<uint8_t> readTarget(int w, int h) {
    ambervane::SetRenderTarget(preview.renderer, preview.texture);
    SDL_Rect rect{0, 0, w, h};
    SDL_Surface* s = ambervane::RenderReadPixels(preview.renderer, &rect);
    ambervane::SetRenderTarget(preview.renderer, nullptr);
    std::vector<uint8_t> out;
    if (!s) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    for (int y = 0; y < rgba->h; ++y) {
      const uint8_t* row = (const uint8_t*)rgba->pixels + (size_t)y * rgba->pitch;
      out.insert(out.end(), row, row + (size_t)rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
  }
};

// The largest channel difference of two 64 x 48 RGBA pictures.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  return test_support::compare_pixels(test_support::pixels_view(a, 64, 48), test_support::pixels_view(b, 64, 48), 0)
      .largest;
}

TEST_F(PreviewPaths, SharedTargetOnTheFrameworksDevice) {
  std::vector<uint8_t> reference = softwareReference();
  PreviewResult r = render();
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.image.empty()) << "the panel shows the shared target; nothing is read back";
  EXPECT_TRUE(preview.shared);
  EXPECT_TRUE(logged("Viewport preview: drawing with the engine's Vulkan renderer on the editor's device"));
  EXPECT_NE(orvel::image_cache_find(&ui, "viewport-render"), nullptr) << "the UI draws it from its cache";
  EXPECT_LE(largestDifference(readTarget(64, 48), reference), 2) << "the same picture as in software";
}

TEST_F(PreviewPaths, TestScriptsSeeTheSharedTargetsPixels) {
  std::vector<uint8_t> reference = softwareReference();
  Viewport_ResetUploaded();
  Viewport_KeepLastRender(true);
  std::vector<Msg> msgs;
  orvel::Ctx<Msg> ctx;
  ctx.renderer = &ui;
  ctx.msgs = &msgs;
  ViewportPreviewFrame f = Viewport_RefreshPreview(&ctx, state, ViewportPreviewArea{{64, 48}, 1, true});
  EXPECT_TRUE(f.sharedGPU);
  EXPECT_EQ(f.imageSize[0], 256) << "the target's allocated size";
  ASSERT_EQ(Viewport_LastRender().w, 64);
  EXPECT_LE(largestDifference(Viewport_LastRender().pixels, reference), 2);
  Viewport_KeepLastRender(false);
  Viewport_ResetUploaded();
}

TEST_F(PreviewPaths, SharingOffDrawsOnItsOwnDevice) {
  std::vector<uint8_t> reference = softwareReference();
  setenv("EDITOR_GPU_SHARE", "0", 1);
  gpu = SharedGPU{};
  gpu.frameworkRenderer = &ui;
  PreviewResult r = render();
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(preview.shared);
  EXPECT_EQ(preview.path, PreviewPath::Vulkan);
  EXPECT_TRUE(logged("Viewport preview: drawing with the engine's Vulkan renderer on its own device"));
  std::vector<uint8_t> got(r.image.begin(), r.image.end());
  EXPECT_LE(largestDifference(got, reference), 2);
  // Growing past the 256-pixel step makes a bigger target; shrinking keeps it.
  ASSERT_TRUE(render(300, 40).ok);
  EXPECT_EQ(preview.textureSize[0], 512);
  ASSERT_TRUE(render(100, 40).ok);
  EXPECT_EQ(preview.textureSize[0], 512);
}

TEST_F(PreviewPaths, IdleViewportRendersOnceThroughTheImageCache) {
  setenv("EDITOR_GPU_SHARE", "0", 1);  // the pixel path: read back and uploaded
  gpu = SharedGPU{};
  gpu.frameworkRenderer = &ui;
  Viewport_ResetUploaded();
  std::vector<Msg> msgs;
  orvel::Ctx<Msg> ctx;
  ctx.renderer = &ui;
  ctx.msgs = &msgs;
  ViewportPreviewArea area{{64, 48}, 1, true};
  for (int frame = 0; frame < 5; ++frame) {
    ViewportPreviewFrame f = Viewport_RefreshPreview(&ctx, state, area);
    EXPECT_TRUE(f.hasRender) << "frame " << frame;
    EXPECT_EQ(f.renderSize[0], 64);
  }
  EXPECT_EQ(preview.renders, 1) << "an idle viewport renders once";
  EXPECT_NE(orvel::image_cache_find(&ui, "viewport-render"), nullptr);
  scene().nodes[0].position = {30, 20};
  Viewport_RefreshPreview(&ctx, state, area);
  EXPECT_EQ(preview.renders, 2) << "a move renders again";
  EXPECT_EQ(preview.rebuilds, 1) << "without a rebuild";
  Viewport_ResetUploaded();
}

}  // namespace
