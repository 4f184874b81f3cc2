// Work spread over threads sized to the CPUs the process may actually run
// on: its CPU affinity (taskset, a container's cpuset), not the machine's
// count, so that a process pinned to two cores does not start eight threads
// that take turns on them.
#pragma once
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace ambervane {

// CPUs the process may run on; the machine's hardware threads when the
// affinity can't be read; at least 1.
unsigned Cpu_Available();

// Threads for n items when each thread should have at least minPerWorker of
// them: never more than the CPUs available nor than maxWorkers, at least 1.
unsigned Parallel_Workers(size_t n, size_t minPerWorker, unsigned maxWorkers = 8);

// Runs fn(worker, i) for i = 0 .. n - 1, each exactly once, on `workers`
// threads (the calling thread is worker 0). `worker` is below `workers`, so
// scratch records indexed by it are never shared between threads; items are
// taken one at a time, so a slow one holds up no other thread.
template <class Fn>
void Parallel_For(size_t n, unsigned workers, Fn fn) {
  if (workers <= 1) {
    for (size_t i = 0; i < n; ++i) fn(0u, i);
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&](unsigned worker) {
    for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;) fn(worker, i);
  };
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& t : pool) t.join();
}

}  // namespace ambervane
