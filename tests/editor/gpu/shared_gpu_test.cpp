// The shared GPU renderer: the engine renderer on the UI framework's device
// draws into images of the framework's image cache; sizes round up to 256;
// sharing can be switched off. The validation layer watches both.
#include "editor/gpu/shared_gpu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "support/vulkan.h"

using namespace ambervane_editor;

namespace {

// Takes render targets through their life (ensure, draw, read back, destroy) and tries the
// switches that decide whether a shared renderer exists. A target is an engine texture and also an
// entry in the UI's image cache under its key, so the tests look at both sides. The target
// functions find the UI renderer through the global gpu, which SetUp resets and points at ui
// before anything is ensured. TearDown shuts the shared renderer down before destroying ui, whose
// device it uses, and then checks the validation count.
class SharedGpu : public ::testing::Test {
 protected:
  orvel::Renderer ui;
  void SetUp() override {
    unsetenv("EDITOR_GPU_SHARE");
    unsetenv("EDITOR_PREVIEW_SOFTWARE");
    orvel::Renderer_Options o;
    o.validation = true;
    AMBERVANE_NEED_VULKAN();
    ASSERT_TRUE(orvel::renderer_init_headless(&ui, o)) << "a Vulkan device is there but none could be made";
    gpu = SharedGPU{};
    gpu.frameworkRenderer = &ui;
  }
  void TearDown() override {
    SharedGPU_Shutdown();
    unsetenv("EDITOR_GPU_SHARE");
    if (ui.device) {
      orvel::renderer_destroy(&ui);
      EXPECT_EQ(ui.validation_messages, 0u) << "the validation layer reported problems";
    }
  }
};

TEST_F(SharedGpu, TargetsRoundUpAndAreReusedByKey) {
  GPUTarget t;
  std::string key = "viewport/scene", other = "viewport/other";
  // Each side goes up to the next multiple of 256: 300 becomes 512 and 200 becomes 256.
  ASSERT_TRUE(GPUTarget_Ensure(t, key, 300, 200));
  EXPECT_EQ(t.width, 512);
  EXPECT_EQ(t.height, 256);
  ambervane::Texture* first = t.texture;
  EXPECT_NE(orvel::image_cache_find(&ui, key), nullptr) << "the UI can draw it from its cache";
  // 500x250 still fits in 512x256, so the texture stays; 513 below is one pixel too wide and leads
  // to 768.
  ASSERT_TRUE(GPUTarget_Ensure(t, key, 500, 250));
  EXPECT_EQ(t.texture, first) << "reused";
  ASSERT_TRUE(GPUTarget_Ensure(t, key, 513, 250));
  EXPECT_EQ(t.width, 768);
  EXPECT_EQ(t.height, 256);
  // The size is unchanged here, so only the new key can cause the reallocation.
  ASSERT_TRUE(GPUTarget_Ensure(t, other, 513, 250));
  EXPECT_EQ(orvel::image_cache_find(&ui, key), nullptr) << "a new key reallocates and drops the old image";
  GPUTarget empty;
  EXPECT_FALSE(GPUTarget_Ensure(empty, other, 0, 10)) << "no size, no target";
  GPUTarget_Destroy(t);
  EXPECT_EQ(orvel::image_cache_find(&ui, other), nullptr);
  EXPECT_TRUE(GPUTarget_ReadPixels(t, 4, 4).empty()) << "no texture, no pixels";
}

TEST_F(SharedGpu, ATargetPastTheLargestTextureIsLimitedOnceAndSaysSo) {
  std::vector<std::string> warnings;
  void* oldUser = nullptr;
  // The sink is a plain function without captures, so the list reaches it through the user
  // pointer.
  ambervane::LogSink old = ambervane::Log_SetSink(
      [](ambervane::LogLevel level, std::string_view text, void* user) {
        if (level == ambervane::LogLevel::Warning) static_cast<std::vector<std::string>*>(user)->emplace_back(text);
      },
      &warnings, &oldUser);
  GPUTarget t;
  std::string key = "viewport/wide";
  // Rounding alone would give 20224, which is past the limit of 16384.
  ASSERT_TRUE(GPUTarget_Ensure(t, key, 20000, 10));
  EXPECT_EQ(t.width, 16384);
  EXPECT_EQ(t.height, 256);
  ambervane::Texture* first = t.texture;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("20000x10"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("16384x256"), std::string::npos) << warnings[0];
  // The request is still wider than the target, so reuse cannot depend on 20000 fitting into
  // 16384.
  ASSERT_TRUE(GPUTarget_Ensure(t, key, 20000, 10));
  EXPECT_EQ(t.texture, first) << "the limited target is reused, not made again";
  EXPECT_EQ(warnings.size(), 1u) << "said once, when it was made";
  // The old sink goes back before the warnings list leaves scope, as the test's sink holds a
  // pointer to it.
  ambervane::Log_SetSink(old, oldUser);
  GPUTarget_Destroy(t);
}

TEST_F(SharedGpu, EngineDrawingLandsInTheFrameworksImage) {
  GPUTarget t;
  std::string key = "viewport/draw";
  ASSERT_TRUE(GPUTarget_Ensure(t, key, 64, 32));
  ambervane::Renderer* r = SharedGPU_Renderer();
  ASSERT_TRUE(ambervane::SetRenderTarget(r, t.texture));
  ambervane::SetRenderDrawColor(r, 255, 0, 0, 255);
  ambervane::RenderClear(r);
  ambervane::SetRenderDrawColor(r, 0, 0, 255, 255);
  SDL_FRect f{8, 8, 8, 8};
  ambervane::RenderFillRect(r, &f);
  // Drawing is directed away from the texture before its pixels are read.
  ambervane::SetRenderTarget(r, nullptr);
  std::vector<uint8_t> px = GPUTarget_ReadPixels(t, 64, 32);
  ASSERT_EQ(px.size(), 64u * 32 * 4);
  EXPECT_EQ(px[0], 255);  // R, G, B, A
  EXPECT_EQ(px[2], 0);
  // Pixel (10, 10) lies inside the square covering 8 to 15. Rows are 64 pixels long as read, so
  // its offset is (10 * 64 + 10) * 4 = 2600.
  size_t at = ((size_t)10 * 64 + 10) * 4;
  EXPECT_EQ(px[at + 2], 255) << "the blue square";
  EXPECT_EQ(px[at + 0], 0);
  GPUTarget_Destroy(t);
}

TEST_F(SharedGpu, SharingSwitches) {
  struct {
    const char* share;
    bool on;
  } rows[] = {{"0", false}, {"00", true}, {"1", true}};
  for (const auto& row : rows) {
    // The shutdown lets the next row try again after a refusal, and the UI renderer is then set
    // anew.
    SharedGPU_Shutdown();
    gpu.frameworkRenderer = &ui;
    setenv("EDITOR_GPU_SHARE", row.share, 1);
    EXPECT_EQ(SharedGPU_Renderer() != nullptr, row.on) << "EDITOR_GPU_SHARE=" << row.share;
    GPUTarget t;
    std::string key = "k";
    EXPECT_EQ(GPUTarget_Ensure(t, key, 10, 10), row.on);
    // Also runs for the row where no target was made.
    GPUTarget_Destroy(t);
  }
  SharedGPU_Shutdown();
  gpu.frameworkRenderer = &ui;
  unsetenv("EDITOR_GPU_SHARE");
  setenv("EDITOR_PREVIEW_SOFTWARE", "1", 1);
  EXPECT_EQ(SharedGPU_Renderer(), nullptr);
  unsetenv("EDITOR_PREVIEW_SOFTWARE");
  // The refusal outlasts the variable: sharing is allowed again here, but no shutdown came between
  // the two calls.
  EXPECT_EQ(SharedGPU_Renderer(), nullptr) << "no second attempt in a run";
}

}  // namespace
