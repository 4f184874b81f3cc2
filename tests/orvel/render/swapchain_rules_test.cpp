// The swapchain and device choices as pure rules: format preference, image
// count, present mode and the GPU pick order.
#include <gtest/gtest.h>

#include "orvel/render/internal.h"

using namespace orvel;

namespace {

TEST(SwapchainRules, PrefersBgraSrgbAnywhereInTheList) {
  VkSurfaceFormatKHR f[] = {{VK_FORMAT_R8G8B8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                            {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                            {VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
  // The wanted format sits last, so a choice that stops at the first entry fails here.
  EXPECT_EQ(swapchain_choose_format(f, 3).format, VK_FORMAT_B8G8R8A8_SRGB);
  // A count of 2 hides the sRGB entry. The BGRA UNORM at index 1 earns no preference, so index 0
  // is returned.
  EXPECT_EQ(swapchain_choose_format(f, 2).format, VK_FORMAT_R8G8B8A8_UNORM) << "else the first";
}

TEST(SwapchainRules, ImageCount) {
  // Arguments are the surface's minimum and maximum. The rule is one more than the minimum, capped
  // by the maximum: 2 + 1 = 3 is cut back to 2 here, while 3 + 1 = 4 just fits a maximum of 4
  // below.
  EXPECT_EQ(swapchain_image_count(2, 2), 2u);
  EXPECT_EQ(swapchain_image_count(2, 0), 3u) << "0 means no maximum";
  EXPECT_EQ(swapchain_image_count(3, 8), 4u);
  EXPECT_EQ(swapchain_image_count(3, 4), 4u);
}

TEST(SwapchainRules, PresentMode) {
  const VkPresentModeKHR all[] = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR};
  const VkPresentModeKHR no_immediate[] = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR};
  struct Case {
    const VkPresentModeKHR* modes;
    // How many entries of `modes` are offered. The last case passes 1 of `no_immediate`, which
    // leaves FIFO alone in the list.
    uint32_t n;
    bool lazy, uncap;
    VkPresentModeKHR want;
    const char* fault;
  } cases[] = {
      {all, 3, true, false, VK_PRESENT_MODE_MAILBOX_KHR, "without uncap never IMMEDIATE"},
      {all, 3, false, false, VK_PRESENT_MODE_FIFO_KHR, "continuous redraw uses FIFO"},
      {all, 3, true, true, VK_PRESENT_MODE_IMMEDIATE_KHR, "uncap with IMMEDIATE offered"},
      {no_immediate, 2, true, true, VK_PRESENT_MODE_MAILBOX_KHR, "uncap falls back to MAILBOX"},
      {no_immediate, 1, true, true, VK_PRESENT_MODE_FIFO_KHR, "FIFO is always there"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(swapchain_choose_present_mode(c.modes, c.n, c.lazy, c.uncap), c.want) << c.fault;
}

TEST(DevicePick, FirstIntegratedWinsAndALaterDiscreteReplacesIt) {
  const VkPhysicalDeviceType types[] = {VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU,
                                        VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU};
  const bool usable[] = {true, true, true};
  std::vector<uint32_t> announced;
  EXPECT_EQ(choose_physical_device(types, usable, 2, &announced), 0);
  EXPECT_EQ(announced, (std::vector<uint32_t>{0}));
  // The list still holds {0} from the call above, so expecting {0, 2} and not {0, 0, 2} also
  // checks that each call starts it afresh. Index 1 is not announced, since a second integrated
  // GPU does not displace the first.
  EXPECT_EQ(choose_physical_device(types, usable, 3, &announced), 2);
  EXPECT_EQ(announced, (std::vector<uint32_t>{0, 2})) << "printed twice";
  const bool none[] = {false, false, false};
  // With nothing usable the result is -1, so a caller must test it before using it as an index.
  // The {0, 2} left from before has to be cleared too.
  EXPECT_EQ(choose_physical_device(types, none, 3, &announced), -1);
  EXPECT_TRUE(announced.empty());
}

}  // namespace
