// Benchmark mode: frame-time statistics and memory growth.
#include "orvel/app/bench.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "orvel/core/temp_arena.h"

namespace orvel {

// Strips the sign, then the prefix, and reads the rest as an unsigned magnitude, so "-0x10" gives
// -16. On failure *out is 0.
bool parse_i64_prefixed(std::string_view s, int64_t* out) {
  *out = 0;
  bool neg = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // A prefix counts only with at least one character after it: "0x" alone stays decimal and fails
  // at the x, while "010" is decimal 10.
  if (s.size() > 2 && s[0] == '0') {
    switch (s[1]) {
      case 'x':
      case 'X': base = 16; break;
      case 'o':
      case 'O': base = 8; break;
      case 'b':
      case 'B': base = 2; break;
      case 'd':
      case 'D': base = 10; break;
      default: break;
    }
    // Plain leading zeros also leave base at 10, so the letter has to tell 0d from them.
    if (base != 10 || s[1] == 'd' || s[1] == 'D') s.remove_prefix(2);
  }
  if (s.empty()) return false;
  uint64_t mag = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), mag, base);
  // from_chars stops at the first foreign character, so the end check rejects text such as "12ms";
  // its unsigned form takes no minus, which rejects "+-5".
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  constexpr uint64_t MAX_POS = uint64_t(std::numeric_limits<int64_t>::max());
  if (neg) {
    // The negative side reaches one further, to 2^63; that magnitude does not fit an int64_t to be
    // negated, so it maps to the minimum directly.
    if (mag > MAX_POS + 1) return false;
    *out = mag == MAX_POS + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(mag);
  } else {
    if (mag > MAX_POS) return false;
    *out = int64_t(mag);
  }
  return true;
}

int64_t bench_frames_from_env(const char* value) {
  if (!value) return 0;
  int64_t n = 0;
  if (!parse_i64_prefixed(value, &n) || n < 1) return 0;
  if (n > BENCH_MAX_FRAMES) {
    std::fprintf(stderr, "orvel: ORVEL_BENCH_FRAMES=%s is more than %lld; using %lld\n", value,
                 (long long)BENCH_MAX_FRAMES, (long long)BENCH_MAX_FRAMES);
    n = BENCH_MAX_FRAMES;
  }
  return n;
}

int64_t bench_rss_from_statm(std::string_view s) {
  size_t sp1 = s.find(' ');
  if (sp1 == std::string_view::npos || sp1 + 1 >= s.size()) return -1;
  size_t sp2 = s.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) return -1;
  // The second space-separated field is the resident page count, taken as 4 KiB pages: "1000 250
  // 90" gives 1000.
  std::string_view field = s.substr(sp1 + 1, sp2 - sp1 - 1);
  int64_t pages = 0;
  if (!parse_i64_prefixed(field, &pages)) return -1;
  // Checked before the multiplication, since signed overflow is undefined.
  if (pages > std::numeric_limits<int64_t>::max() / 4 || pages < std::numeric_limits<int64_t>::min() / 4) return -1;
  return pages * 4;
}

int64_t bench_rss_kb() {
  FILE* f = std::fopen("/proc/self/statm", "rb");
  if (!f) return -1;
  char buf[256];
  size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  return bench_rss_from_statm(std::string_view(buf, n));
}

std::string bench_summary(const std::vector<double>& times, int64_t rss_start, int64_t rss_end) {
  size_t n = times.size();
  if (n == 0) return "ORVEL_BENCH_STATS frames=0\n";
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double t : sorted) sum += t;
  double avg = sum / double(n);
  auto pick = [&](double q) {
    size_t i = size_t(double(n) * q);
    // No interpolation: the rank is cut to an index, so with 10 times p95 takes index 9 (from
    // 9.5), the largest.
    return sorted[std::min(i, n - 1)];
  };
  // The C locale is the program's (nothing calls setlocale), so %f writes '.'.
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "ORVEL_BENCH_STATS frames=%zu avg_ms=%.3f p50_ms=%.3f p95_ms=%.3f p99_ms=%.3f "
                "min_ms=%.3f max_ms=%.3f fps=%.1f rss_start_kb=%lld rss_end_kb=%lld "
                "rss_growth_kb=%lld\n",
                n, avg, pick(0.5), pick(0.95), pick(0.99), sorted[0], sorted[n - 1], 1000.0 / avg, (long long)rss_start,
                (long long)rss_end, (long long)(rss_end - rss_start));
  return buf;
}

void Bench::start(const char* env_value) {
  frames_wanted = bench_frames_from_env(env_value);
  frame_times.clear();
  cycles = 0;
  if (frames_wanted > 0) frame_times.reserve(size_t(frames_wanted));
  rss_start_kb = bench_rss_kb();
}

bool Bench::after_cycle(double elapsed_ms, bool first_cycle, FILE* out) {
  if (frames_wanted <= 0) return false;
  // The first cycle counts toward the total but its time is left out, so 100 wanted frames give 99
  // times.
  if (!first_cycle) frame_times.push_back(elapsed_ms);
  cycles += 1;
  // Equality rather than >=, so later calls neither print again nor return true.
  if (cycles != frames_wanted) return false;
  std::string line = bench_summary(frame_times, rss_start_kb, bench_rss_kb());
  std::fputs(line.c_str(), out);
  std::fflush(out);
  return true;
}

}  // namespace orvel
