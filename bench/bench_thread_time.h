// The calling thread's own CPU time, so that other programs on the machine
// do not count in a benchmark's figures.
#pragma once

#include <ctime>

namespace bench_support {

inline double ThreadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

}  // namespace bench_support
