// Shared by the renderer tests: a headless renderer with the Khronos
// validation layer on (any message fails the test) and pixel helpers whose
// expected values are computed here, independently of the renderer.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "support/vulkan.h"
#include "support/orvel/offscreen_pixels.h"

namespace orvel_test {

// Linear light to an 8-bit sRGB code, straight from the sRGB definition.
inline int srgb8(double linear) {
  double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return (int)std::lround(c * 255.0);
}

using Px = test_support::Rgba;

inline Px px_at(const orvel::Offscreen_Pixels& p, uint32_t x, uint32_t y) {
  return test_support::pixel_at(test_support::pixels_of(p), int(x), int(y));
}

inline ::testing::AssertionResult px_near(const orvel::Offscreen_Pixels& p, uint32_t x, uint32_t y, Px want,
                                          int tol = 2) {
  return test_support::pixel_near(test_support::pixels_of(p), int(x), int(y), want, tol);
}

class Headless : public ::testing::Test {
 protected:
  orvel::Renderer r;
  void SetUp() override {
    orvel::Renderer_Options o;
    o.validation = true;
    AMBERVANE_NEED_VULKAN();
    ASSERT_TRUE(orvel::renderer_init_headless(&r, o)) << "a Vulkan device is there but none could be made";
  }
  void TearDown() override {
    orvel::renderer_destroy(&r);
    EXPECT_EQ(r.validation_messages, 0u) << "the validation layer reported problems";
  }
  // Paints with `paint` into a w x h canvas and reads it back.
  template <class F>
  orvel::Offscreen_Pixels render(uint32_t w, uint32_t h, F&& paint) {
    orvel::offscreen_begin(&r, w, h);
    paint();
    orvel::Offscreen_Pixels out;
    orvel::offscreen_render(&r, &out);
    return out;
  }
};

}  // namespace orvel_test
