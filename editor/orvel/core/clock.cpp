/*
 * Reads the system's realtime clock in nanoseconds, unless a replacement function is installed in
 * the shared atomic pointer, which each read checks first.
 */
#include "orvel/core/clock.h"

#include <time.h>

#include <atomic>

namespace orvel {
namespace {
std::atomic<int64_t (*)()> g_clock{nullptr};
}

int64_t clock_realtime_ns() {
  auto fn = g_clock.load(std::memory_order_relaxed);
  if (fn) return fn();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void clock_set_for_testing(int64_t (*now_ns)()) { g_clock.store(now_ns); }

}  // namespace orvel
