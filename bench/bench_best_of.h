// The shortest of several timed runs of one piece of work, in seconds: the
// figure least disturbed by whatever else the machine is doing.
#pragma once

#include <algorithm>
#include <chrono>

namespace bench_support {

template <class Fn>
double BestOf(int runs, Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace bench_support
