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
#include "support/vulkan.h"

namespace ambervane_test {

struct Px {
  int r, g, b, a;
};

// ARGB8888 surfaces: B, G, R, A bytes.
inline Px px_at(const SDL_Surface* s, int x, int y) {
  const uint8_t* q = (const uint8_t*)s->pixels + (size_t)y * s->pitch + (size_t)x * 4;
  return Px{q[2], q[1], q[0], q[3]};
}

inline ::testing::AssertionResult px_near(const SDL_Surface* s, int x, int y, Px want, int tol = 2) {
  Px got = px_at(s, x, y);
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
      std::abs(got.a - want.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << got.r << "," << got.g << "," << got.b
                                       << "," << got.a << " want " << want.r << "," << want.g << "," << want.b << ","
                                       << want.a;
}

// How far two renders are apart: pixels whose largest channel difference
// exceeds `tol`, and the largest difference seen.
struct Diff {
  int over = 0;
  int largest = 0;
};
inline Diff compare(const SDL_Surface* a, const SDL_Surface* b, int tol) {
  Diff d;
  if (!a || !b || a->w != b->w || a->h != b->h) return Diff{1 << 30, 255};
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      Px p = px_at(a, x, y), q = px_at(b, x, y);
      int m = std::max(std::max(std::abs(p.r - q.r), std::abs(p.g - q.g)),
                       std::max(std::abs(p.b - q.b), std::abs(p.a - q.a)));
      d.largest = std::max(d.largest, m);
      if (m > tol) ++d.over;
    }
  return d;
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
    AMBERVANE_NEED_VULKAN();
  SDL_FreeSurface(ref0);
  Diff d = compare(s, ref, tol);
  SDL_FreeSurface(ref);
  if (d.over <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << d.over << " pixels differ by more than " << tol
                                       << " (largest " << d.largest << ")";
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
