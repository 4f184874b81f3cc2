// Benchmark mode: the frame-count switch, the memory figure and the summary.
#include <gtest/gtest.h>

#include "orvel/app/bench.h"

using namespace orvel;

TEST(Bench, FramesFromEnvironment) {
  struct Case {
    const char* value;
    int64_t frames;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"0", 0},
      {"-5", 0},
      {"abc", 0},
      {"300", 300},
      {"+7", 7},
      {"0x10", 16},
      {"0b101", 5},
      {"0o17", 15},
      {"0d12", 12},
      {"12abc", 0},
      {" 5", 0},
      {"1", 1},
      // Huge counts are clamped before anything is sized from them; numbers
      // outside 64 bits are not numbers.
      {"9223372036854775807", BENCH_MAX_FRAMES},
      {"0x7fffffffffffffff", BENCH_MAX_FRAMES},
      {"99999999999999999999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(bench_frames_from_env(c.value), c.frames) << (c.value ? c.value : "(unset)");
}

TEST(Bench, HugeFrameCountDoesNotReserveIt) {
  Bench b;
  b.start("9223372036854775807");
  EXPECT_EQ(b.frames_wanted, BENCH_MAX_FRAMES);
  EXPECT_LE(b.frame_times.capacity(), size_t(BENCH_MAX_FRAMES));
}

TEST(Bench, ResidentSetFromStatm) {
  EXPECT_EQ(bench_rss_from_statm("1000 567 300 1 0 200 0\n"), 2268);
  EXPECT_EQ(bench_rss_from_statm("1000"), -1);       // no first space
  EXPECT_EQ(bench_rss_from_statm("1000 "), -1);      // nothing after it
  EXPECT_EQ(bench_rss_from_statm("1000 567"), -1);   // no second space
  EXPECT_EQ(bench_rss_from_statm("1000 x7 3"), -1);  // not a number
  EXPECT_GT(bench_rss_kb(), 0);
}

TEST(Bench, SummaryPercentiles) {
  EXPECT_EQ(bench_summary({}, 1, 2), "ORVEL_BENCH_STATS frames=0\n");
  std::vector<double> t;
  for (int i = 99; i >= 1; --i) t.push_back(double(i));  // 99 times, reverse order
  std::string s = bench_summary(t, 1000, 1500);
  EXPECT_EQ(s,
            "ORVEL_BENCH_STATS frames=99 avg_ms=50.000 p50_ms=50.000 p95_ms=95.000 "
            "p99_ms=99.000 min_ms=1.000 max_ms=99.000 fps=20.0 rss_start_kb=1000 "
            "rss_end_kb=1500 rss_growth_kb=500\n");
}

TEST(Bench, OneFrameRecordsNothing) {
  Bench b;
  b.start("1");
  char buf[256] = {};
  FILE* f = fmemopen(buf, sizeof buf, "w");
  EXPECT_TRUE(b.after_cycle(5.0, true, f));
  std::fclose(f);
  EXPECT_STREQ(buf, "ORVEL_BENCH_STATS frames=0\n");
}
