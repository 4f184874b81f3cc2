// The shortest of several timed runs of one piece of work, in seconds: the
// figure least disturbed by whatever else the machine is doing; and the
// median of them, in milliseconds, for work whose typical cost is the figure.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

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

template <class Fn>
double MedianMs(int runs, Fn&& fn) {
  std::vector<double> r;
  for (int i = 0; i < runs; i++) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    r.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(r.begin(), r.end());
  return r[r.size() / 2];
}

}  // namespace bench_support
