// Start-up marks: kept in the order they were taken, with their times, from
// any thread, and never more than the table holds.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "orvel/platform/startup_marks.h"

using namespace orvel::platform;

namespace {

std::vector<Startup_Mark> all_marks() {
  std::vector<Startup_Mark> m(STARTUP_MARKS_MAX);
  m.resize(size_t(startup_marks(m.data(), STARTUP_MARKS_MAX)));
  return m;
}

// The marks live for the whole process, so one test takes them all, in
// steps that each see what the step before left.
TEST(StartupMarks, OrderTimesThreadsAndTheBound) {
  const int64_t before = startup_now_ns();
  startup_mark("first");
  startup_mark("second");
  std::vector<Startup_Mark> m = all_marks();
  ASSERT_EQ(m.size(), 2u) << "two marks taken";
  EXPECT_STREQ(m[0].what, "first");
  EXPECT_STREQ(m[1].what, "second");
  EXPECT_LE(before, m[0].ns) << "a mark's time is the time it was taken";
  EXPECT_LE(m[0].ns, m[1].ns) << "later marks are not earlier";
  EXPECT_LE(m[1].ns, startup_now_ns());

  // Marks from other threads all arrive, none torn.
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { startup_mark("thread"); });
  for (std::thread& t : threads) t.join();
  m = all_marks();
  ASSERT_EQ(m.size(), 10u) << "eight threads marked once each";
  for (size_t i = 2; i < m.size(); ++i) EXPECT_STREQ(m[i].what, "thread") << "mark " << i;

  // Beyond the table's size marks are dropped, and asking for fewer copies fewer.
  for (int i = 0; i < STARTUP_MARKS_MAX; ++i) startup_mark("more");
  EXPECT_EQ(all_marks().size(), size_t(STARTUP_MARKS_MAX)) << "the table holds at most its size";
  Startup_Mark three[3];
  EXPECT_EQ(startup_marks(three, 3), 3) << "a smaller buffer gets as many as it holds";
  EXPECT_STREQ(three[0].what, "first");
}

TEST(StartupMarks, PrintedRelativeToTheStartGiven) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  ASSERT_NE(f, nullptr);
  std::vector<Startup_Mark> m = all_marks();
  ASSERT_FALSE(m.empty());
  startup_marks_print(f, "prog: ", m[0].ns - 1500000);  // 1.5 ms before the first mark
  std::fclose(f);
  std::string text(buf, len);
  free(buf);
  EXPECT_EQ(text.rfind("prog: start-up: first 1.5 ", 0), 0u) << text;
  EXPECT_NE(text.find(" (ms after start)\n"), std::string::npos) << text;
}

}  // namespace
