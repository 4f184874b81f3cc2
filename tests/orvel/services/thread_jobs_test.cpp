// Worker-thread jobs: every result delivered exactly once, in completion
// order, never inside the pass that started it; shutdown waits for running
// jobs. Also built with ThreadSanitizer (-DAMBERVANE_TSAN=ON) by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "orvel/services/thread_jobs.h"

using namespace orvel;

namespace {

// Runs small jobs through a Thread_Pool and checks what thread_pool_drain hands over, what the
// pool's counters say and what a failing job writes to stderr. A test makes a pool, wraps a
// function and its payload with cmd_thread, passes the command to start, then collects messages
// with drain_until or shuts the pool down. Global atomics carry signals between job functions and
// test bodies, so a test that uses one resets it before starting jobs.
struct Msg {
  int value = 0;
  std::string text;  // owned data travels with the message
};

Msg square(int v) { return Msg{v * v, std::to_string(v)}; }

// Polls, because a drain hands over only what has finished so far. It can return more than n
// messages, since one drain may append several, or fewer after 20 seconds, so callers check the
// size before indexing. With n equal to 0 it returns at once without draining.
std::vector<Msg> drain_until(Thread_Pool& pool, size_t n) {
  std::vector<Msg> q;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (q.size() < n && std::chrono::steady_clock::now() < until) {
    thread_pool_drain(&pool, &q);
    std::this_thread::yield();
  }
  return q;
}

// ASSERT_EQ returns from this helper only, so on a wrong kind the job is not started but the
// calling test goes on.
void start(Thread_Pool& pool, Command<Msg> c) {
  ASSERT_EQ(c.kind, Command_Kind::Thread);
  thread_job_start(c.thread_op, &pool);
}

TEST(ThreadJobs, ManyJobsInFlightDeliverEveryResultOnce) {
  Thread_Pool pool;
  thread_pool_init(&pool, false);
  const int n = 400;
  std::vector<Msg> got;
  for (int i = 0; i < n; i++) {
    start(pool, cmd_thread<Msg, int>(i, square));
    // Drain while jobs are still being started, as the run loop would.
    if (i % 37 == 0) thread_pool_drain(&pool, &got);
  }
  // Waits only for what the early drains missed: if they already took 30 messages, 370 are asked
  // for here.
  auto rest = drain_until(pool, n - got.size());
  for (auto& m : rest) got.push_back(std::move(m));
  ASSERT_EQ(got.size(), (size_t)n);
  std::set<int> seen;
  for (auto& m : got) {
    // The text carries the input and the value its square, so a value paired with another job's
    // text shows up here.
    int v = std::stoi(m.text);
    EXPECT_EQ(m.value, v * v);
    EXPECT_TRUE(seen.insert(v).second) << "delivered twice: " << v;
  }
  EXPECT_EQ(seen.size(), (size_t)n);
  thread_pool_destroy(&pool);
  EXPECT_EQ(pool.in_flight.load(), 0);
  std::vector<Msg> after;
  thread_pool_drain(&pool, &after);
  EXPECT_TRUE(after.empty());
}

std::atomic<bool> g_second_done{false};

// Holds its worker until the test sets the flag, so this job cannot finish first. The second job
// must be able to run at the same time.
Msg wait_for_second(int v) {
  while (!g_second_done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Msg{v, "first"};
}
Msg finish_second(int v) {
  Msg m{v, "second"};
  return m;
}

TEST(ThreadJobs, ResultsComeInCompletionOrder) {
  Thread_Pool pool;
  thread_pool_init(&pool, false);
  g_second_done = false;
  start(pool, cmd_thread<Msg, int>(1, wait_for_second));
  start(pool, cmd_thread<Msg, int>(2, finish_second));
  auto q = drain_until(pool, 1);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].text, "second");
  // Set only after the second result has been drained, so the flag forces the order, not timing.
  g_second_done = true;
  auto q2 = drain_until(pool, 1);
  ASSERT_EQ(q2.size(), 1u);
  EXPECT_EQ(q2[0].text, "first");
  thread_pool_destroy(&pool);
}

Msg instant(int v) { return Msg{v, ""}; }

TEST(ThreadJobs, ResultNeverArrivesWithoutADrain) {
  Thread_Pool pool;
  thread_pool_init(&pool, false);
  start(pool, cmd_thread<Msg, int>(7, instant));
  while (pool.in_flight.load() != 0) std::this_thread::yield();
  // Needs the worker to store its result before it lowers in_flight; otherwise the count could
  // still be 0 here.
  EXPECT_EQ(pool.results_count.load(), 1u) << "finished, waiting in the pool";
  auto q = drain_until(pool, 1);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].value, 7);
  thread_pool_destroy(&pool);
}

std::atomic<bool> g_slow_finished{false};
Msg slow(int v) {
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  g_slow_finished = true;
  return Msg{v, "late"};
}

TEST(ThreadJobs, ShutdownWaitsForRunningJobsAndDropsTheirMessages) {
  Thread_Pool pool;
  thread_pool_init(&pool, false);
  g_slow_finished = false;
  start(pool, cmd_thread<Msg, int>(3, slow));
  thread_pool_destroy(&pool);
  EXPECT_TRUE(g_slow_finished.load());
  EXPECT_EQ(pool.in_flight.load(), 0);
  EXPECT_TRUE(pool.results.empty());
}

Msg throws(int) { throw std::runtime_error("disk on fire"); }

// An exception whose text is wiped when it is destroyed: a report that read
// what() after the handler ended would print the wiped text.
struct Wiping_Error : std::exception {
  char text[32] = "wiped on destruction";
  const char* what() const noexcept override { return text; }
  ~Wiping_Error() override {
    // Writing through volatile keeps the compiler from dropping stores to an object that is about
    // to die.
    for (char& c : text) static_cast<volatile char&>(c) = 'X';
  }
};
Msg throws_wiping(int) { throw Wiping_Error{}; }

TEST(ThreadJobs, FailureReportKeepsTheExceptionText) {
  Thread_Pool pool;
  thread_pool_init(&pool, false);
  testing::internal::CaptureStderr();
  start(pool, cmd_thread<Msg, int>(1, throws_wiping));
  thread_pool_destroy(&pool);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("orvel: a worker job failed (wiped on destruction)"), std::string::npos) << err;
}

TEST(ThreadJobs, AThrowingJobIsCountedFinishedWithoutAMessage) {
  Thread_Pool pool;
  thread_pool_init(&pool, false);
  testing::internal::CaptureStderr();
  start(pool, cmd_thread<Msg, int>(1, throws));
  while (pool.in_flight.load() != 0) std::this_thread::yield();
  // The wait above ends when in_flight is 0, so the report must be written before the count drops,
  // or this text could be empty.
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("orvel: a worker job failed (disk on fire)"), std::string::npos) << err;
  std::vector<Msg> q;
  thread_pool_drain(&pool, &q);
  EXPECT_TRUE(q.empty());
  thread_pool_destroy(&pool);
}

// Shutdown waits for in_flight to reach 0 and then quits SDL, so a worker
// must have finished pushing its wake event while it is still counted. The
// filter runs inside SDL_PushEvent and sees the count at that moment.
Thread_Pool* g_watched = nullptr;
// Atomic because the filter runs on the thread that pushes the event, here a worker.
std::atomic<int> g_wakes{0}, g_wakes_uncounted{0};
int SDLCALL watch_wake(void*, SDL_Event* e) {
  if (g_watched && e->type == g_watched->wake_event) {
    g_wakes++;
    if (g_watched->in_flight.load() <= 0) g_wakes_uncounted++;
  }
  return 1;
}

TEST(ThreadJobs, WakeEventIsPushedWhileTheJobStillCounts) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  Thread_Pool pool;
  thread_pool_init(&pool, true);
  ASSERT_NE(pool.wake_event, 0u);
  // Set before the filter is installed and the jobs start, so workers read a pointer that does not
  // change under them.
  g_watched = &pool;
  g_wakes = g_wakes_uncounted = 0;
  SDL_SetEventFilter(watch_wake, nullptr);
  testing::internal::CaptureStderr();
  const int n = 40;
  // Every fourth job throws: 10 of the 40 give no message, yet 40 wakes are expected.
  for (int i = 0; i < n; i++) start(pool, cmd_thread<Msg, int>(i, i % 4 == 0 ? throws : instant));
  thread_pool_destroy(&pool);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_wakes.load(), n) << "every job, with or without a message, wakes the loop first";
  EXPECT_EQ(g_wakes_uncounted.load(), 0);
  SDL_SetEventFilter(nullptr, nullptr);
  g_watched = nullptr;
  SDL_Quit();
}

struct Big_Payload {
  std::vector<int> numbers;
  std::string name;
};
Msg sum(Big_Payload p) {
  int s = 0;
  for (int v : p.numbers) s += v;
  return Msg{s, p.name};
}

TEST(ThreadJobs, PayloadIsTheJobsOwnCopy) {
  Thread_Pool pool;
  thread_pool_init(&pool, false);
  Big_Payload p{{1, 2, 3, 4}, "sum"};
  // The payload is copied into the command here, so clearing p before the start still gives 1 + 2
  // + 3 + 4 = 10. A command that only referred to p would give 0.
  Command<Msg> c = cmd_thread<Msg, Big_Payload>(p, sum);
  p.numbers.clear();  // the caller's value changes; the job keeps its copy
  start(pool, c);
  auto q = drain_until(pool, 1);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].value, 10);
  EXPECT_EQ(q[0].text, "sum");
  thread_pool_destroy(&pool);
}

}  // namespace
