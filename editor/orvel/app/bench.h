// Benchmark mode: with ORVEL_BENCH_FRAMES set to a positive number the run
// loop draws that many frame cycles without sleeping, prints one
// "ORVEL_BENCH_STATS ..." line on standard output and closes the window.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// More frames than this are not a benchmark but a typo; the count is clamped
// before anything is sized from it.
inline constexpr int64_t BENCH_MAX_FRAMES = 1000000;

// Parses a signed 64-bit integer with an optional sign and base prefix
// (0x, 0o, 0b, 0d); false when the text is not wholly such a number.
bool parse_i64_prefixed(std::string_view text, int64_t* out);

// Frames wanted from the variable's value: 0 when missing, not a number or
// below 1; clamped to BENCH_MAX_FRAMES.
int64_t bench_frames_from_env(const char* value);

// Resident set size in KiB from the text of /proc/self/statm; -1 when malformed.
int64_t bench_rss_from_statm(std::string_view statm);
// The process's resident set size in KiB, or -1.
int64_t bench_rss_kb();

// The summary line (with its newline) for the recorded frame times.
std::string bench_summary(const std::vector<double>& times_ms, int64_t rss_start_kb, int64_t rss_end_kb);

struct Bench {
  int64_t frames_wanted = 0;
  std::vector<double> frame_times;
  int64_t cycles = 0;
  int64_t rss_start_kb = 0;

  // Reads ORVEL_BENCH_FRAMES and the starting memory figure.
  void start(const char* env_value);
  bool running() const { return frames_wanted > 0; }
  // After each cycle's frames: records elapsed (unless first), counts the
  // cycle and, when the count is reached, prints the summary to out and
  // returns true (the caller then closes the primary window).
  bool after_cycle(double elapsed_ms, bool first_cycle, FILE* out);
};

}  // namespace orvel
