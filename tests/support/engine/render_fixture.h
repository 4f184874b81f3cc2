// Shared by the engine renderer tests: both back-ends at once (Vulkan with
// the validation layer on; any message fails the test), pixel access, the
// comparison of two renders and the committed reference pictures.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/render/renderer.h"
#include "support/pixels.h"
#include "support/vulkan.h"

namespace ambervane_test {

using Px = test_support::Rgba;

// ARGB8888 surfaces: B, G, R, A bytes.
inline test_support::Pixels_View pixels_of(const SDL_Surface* s) {
  if (!s) return {};
  return {static_cast<const uint8_t*>(s->pixels), s->w, s->h, size_t(s->pitch), test_support::Pixel_Order::BGRA};
}

// A picture file read into an ARGB8888 surface (null when it doesn't read);
// the caller frees it.
inline SDL_Surface* load_argb(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

inline Px px_at(const SDL_Surface* s, int x, int y) { return test_support::pixel_at(pixels_of(s), x, y); }

inline ::testing::AssertionResult px_near(const SDL_Surface* s, int x, int y, Px want, int tol = 2) {
  return test_support::pixel_near(pixels_of(s), x, y, want, tol);
}

// How far two renders are apart.
inline test_support::Pixel_Diff compare(const SDL_Surface* a, const SDL_Surface* b, int tol) {
  return test_support::compare_pixels(pixels_of(a), pixels_of(b), tol);
}

inline std::string fixture_path(const std::string& name) {
  return std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/engine/render/" + name;
}

// Compares with the committed reference; AMBERVANE_UPDATE_REFERENCES=1
// writes the render as the new reference instead (look at it before
// committing it).
inline ::testing::AssertionResult matches_reference(SDL_Surface* s, const std::string& name, int tol, int allowed) {
  std::string path = fixture_path(name);
  const char* upd = std::getenv("AMBERVANE_UPDATE_REFERENCES");
  if (upd && *upd == '1') {  // NOLINT
    if (IMG_SavePNG(s, path.c_str()) != 0) return ::testing::AssertionFailure() << "can't write " << path;
    return ::testing::AssertionSuccess();
  }
  SDL_Surface* ref0 = IMG_Load(path.c_str());
  if (!ref0) return ::testing::AssertionFailure() << "no reference " << path << ": " << IMG_GetError();
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(ref0, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(ref0);
  ::testing::AssertionResult same = test_support::pixels_match(pixels_of(s), pixels_of(ref), tol, allowed);
  SDL_FreeSurface(ref);
  if (same) return same;
  return ::testing::AssertionFailure() << name << ": " << same.message();
}

class TwoBackends : public ::testing::Test {
 protected:
  ambervane::Renderer* soft = nullptr;
  ambervane::Renderer* vk = nullptr;
  int w = 64, h = 48;

  void make(int width, int height) {
    w = width, h = height;
    ambervane::RendererOptions o;
    o.width = w;
    o.height = h;
    o.validation = true;
    soft = ambervane::CreateSoftwareRenderer(o);
    ASSERT_NE(soft, nullptr);
    AMBERVANE_NEED_VULKAN();
    vk = ambervane::CreateVulkanRenderer(o);
    ASSERT_NE(vk, nullptr) << "a Vulkan device is there but no renderer could be made on it";
  }
  void SetUp() override { make(64, 48); }
  void TearDown() override {
    if (vk) { EXPECT_EQ(ambervane::RendererValidationMessages(vk), 0u) << "the validation layer reported problems"; }
    ambervane::DestroyRenderer(vk);
    ambervane::DestroyRenderer(soft);
  }
  // Runs `paint` on both back-ends and reads both outputs back.
  void both(const std::function<void(ambervane::Renderer*)>& paint, SDL_Surface** s_soft, SDL_Surface** s_vk) {
    paint(soft);
    ambervane::SetRenderTarget(soft, nullptr);
    *s_soft = ambervane::RenderReadPixels(soft, nullptr);
    paint(vk);
    ambervane::SetRenderTarget(vk, nullptr);
    *s_vk = ambervane::RenderReadPixels(vk, nullptr);
  }
};

}  // namespace ambervane_test
