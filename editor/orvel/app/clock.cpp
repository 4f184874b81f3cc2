/*
 * Reads wall-clock nanoseconds from the platform, or from a replacement function while a test has
 * one installed.
 */
#include "orvel/app/clock.h"

#include <atomic>

#include "orvel/platform/platform.h"

namespace orvel {
namespace {
std::atomic<int64_t (*)()> g_clock{nullptr};
}

int64_t clock_realtime_ns() {
  auto fn = g_clock.load(std::memory_order_relaxed);
  return fn ? fn() : platform::realtime_ns();
}

void clock_set_for_testing(int64_t (*now_ns)()) { g_clock.store(now_ns); }

}  // namespace orvel
