// The full mix of a busy game: 8 buses, each with a chain of 4 effects, and
// 32 playing tracks, rendered in 1,024-frame stereo blocks at 48 kHz. Prints
// the time per block against the block's real time (the mixing thread's own
// CPU time, so that other programs on a shared machine don't count in it; the
// wall time beside it), and a checksum of the
// samples, the same before and after a change that only makes the mix faster.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <cstdint>
#include <cstring>

#include "../bench_busy_mix.h"
#include "../bench_report.h"
#include "../bench_thread_time.h"
#include "engine/mixer/audio_bus.h"

using namespace ambervane;

int main() {
  const int rate = bench::BusyMix::kRate, block = 1024, blocks = 2000;
  bench::BusyMix mix;
  std::vector<float> out(static_cast<size_t>(block) * 2);
  std::vector<double> times;
  uint64_t checksum = 1469598103934665603ull;  // FNV-1a over the samples' bits
  std::vector<double> wall;
  for (int i = 0; i < blocks; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = bench_support::ThreadMs();
    MIX_Generate(mix.mixer, out.data(), block);
    times.push_back(1e3 * (bench_support::ThreadMs() - c0));
    wall.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    for (float v : out) {
      uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      checksum = (checksum ^ bits) * 1099511628211ull;
    }
  }
  std::sort(times.begin(), times.end());
  std::sort(wall.begin(), wall.end());
  const double realUs = 1e6 * block / rate;
  const double median = times[times.size() / 2], p95 = times[times.size() * 95 / 100];
  std::printf("full mix, 8 buses x 4 effects, 32 tracks, %d-frame stereo block at %d Hz\n", block, rate);
  std::printf(
      "  median %.1f us, p95 %.1f us per block of the mixing thread's own time (wall: median %.1f us, p95 "
      "%.1f us); block real time %.1f us\n",
      median, p95, wall[wall.size() / 2], wall[wall.size() * 95 / 100], realUs);
  std::printf("  ratio: median %.2f %%, p95 %.2f %% of real time (goal < 5 %%)\n", 100 * median / realUs,
              100 * p95 / realUs);
  std::printf("  samples' checksum %016llx\n", static_cast<unsigned long long>(checksum));
  bench_support::Result("full mix, median of a block", bench_support::Num(100 * median / realUs, 2, " %"),
                        "< 5 % of real time", "", 100 * median / realUs < 5);
  bench_support::Result("full mix, p95 of a block", bench_support::Num(100 * p95 / realUs, 2, " %"),
                        "< 5 % of real time", "", 100 * p95 / realUs < 5);
  return 0;
}
