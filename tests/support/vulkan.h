// Tests that draw on a GPU: on a developer's machine without a Vulkan
// device they skip; under CI=true (where Mesa's software rasteriser is
// installed) they fail, like any other missing oracle.
#pragma once
#include "support/oracle.h"

namespace test_support {

// Whether the Vulkan loader is installed and offers at least one physical
// device. Asked once per process; the loader is opened only for the question.
bool vulkan_present();

}  // namespace test_support

// Used in a test body or a fixture's SetUp, before the test makes its
// device: a test that gets past it has a device, so failing to make one is a
// failure of the test, not a reason to skip.
#define AMBERVANE_NEED_VULKAN() AMBERVANE_NEED_ORACLE(::test_support::vulkan_present(), "a Vulkan device")
