// Worker threads sized to the CPUs the process may run on, and every item
// run exactly once by a worker whose number stays below the count.
#include "base/parallel_for.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <vector>

using namespace ambervane;

namespace {

// Pins the calling thread (the process's affinity as the code reads it) to
// its first `count` CPUs for the life of the object.
struct Pinned {
  cpu_set_t before;
  bool ok = false;
  explicit Pinned(int count) {
    CPU_ZERO(&before);
    if (sched_getaffinity(0, sizeof before, &before) != 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < count; ++c)
      if (CPU_ISSET(c, &before)) CPU_SET(c, &set), ++taken;
    ok = taken == count && sched_setaffinity(0, sizeof set, &set) == 0;
  }
  ~Pinned() {
    if (ok) sched_setaffinity(0, sizeof before, &before);
  }
};

TEST(ParallelFor, WorkersFollowTheAffinityNotTheMachine) {
  struct Case {
    const char* what;
    int pinned;
    size_t items, perWorker;
    unsigned maxWorkers, want;
  };
  const Case cases[] = {
      {"pinned to one CPU: one worker, however many items", 1, 100000, 16, 8, 1},
      {"pinned to two CPUs: two workers, not the machine's count", 2, 100000, 16, 8, 2},
      {"few items: no more workers than items allow", 2, 20, 16, 8, 1},
      {"no items: still one worker", 2, 0, 16, 8, 1},
      {"the cap wins over the CPUs", 2, 100000, 16, 1, 1},
  };
  for (const Case& c : cases) {
    Pinned pin(c.pinned);
    if (!pin.ok) GTEST_SKIP() << "fewer than " << c.pinned << " CPUs to pin to";
    EXPECT_EQ(Cpu_Available(), static_cast<unsigned>(c.pinned)) << c.what;
    EXPECT_EQ(Parallel_Workers(c.items, c.perWorker, c.maxWorkers), c.want) << c.what;
  }
}

TEST(ParallelFor, EachItemOnceOnAWorkerBelowTheCount) {
  for (unsigned workers : {1u, 2u, 5u}) {
    std::vector<std::atomic<int>> runs(1000);
    std::atomic<bool> workerInRange{true};
    Parallel_For(runs.size(), workers, [&](unsigned w, size_t i) {
      if (w >= workers) workerInRange = false;
      runs[i].fetch_add(1);
    });
    for (size_t i = 0; i < runs.size(); ++i)
      ASSERT_EQ(runs[i].load(), 1) << "item " << i << ", " << workers << " workers";
    EXPECT_TRUE(workerInRange) << workers << " workers";
  }
}

}  // namespace
