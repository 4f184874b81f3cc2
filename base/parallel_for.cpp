// The CPU count behind the worker threads (see parallel_for.h).
#include "base/parallel_for.h"

#include <sched.h>

#include <algorithm>

namespace ambervane {

unsigned Cpu_Available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

unsigned Parallel_Workers(size_t n, size_t minPerWorker, unsigned maxWorkers) {
  // With 1000 items, at least 300 each and 8 CPUs, 1000 / 300 gives 3 workers; 200 items give 0,
  // raised to 1 below.
  size_t byItems = minPerWorker ? n / minPerWorker : n;
  size_t workers = std::min<size_t>({Cpu_Available(), maxWorkers, byItems});
  return static_cast<unsigned>(std::max<size_t>(workers, 1));
}

}  // namespace ambervane
