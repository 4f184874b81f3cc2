// Start-up marks: a fixed table behind a mutex (a few dozen marks, once).
#include "orvel/platform/startup_marks.h"

#include <time.h>

#include <mutex>

namespace orvel::platform {

namespace {

// Threads append marks under one lock, and printing works from a copy taken under it, so slow
// output never holds up a thread noting a mark.
std::mutex g_lock;
Startup_Mark g_marks[STARTUP_MARKS_MAX];
int g_count = 0;

}  // namespace

int64_t startup_now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void startup_mark(const char* what) {
  // Read before the lock is taken, so time spent waiting for it isn't counted; marks from racing
  // threads may therefore sit slightly out of time order.
  int64_t now = startup_now_ns();
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_count < STARTUP_MARKS_MAX) g_marks[g_count++] = Startup_Mark{what, now};
}

int startup_marks(Startup_Mark* out, int max) {
  std::lock_guard<std::mutex> hold(g_lock);
  int n = g_count < max ? g_count : max;
  for (int i = 0; i < n; ++i) out[i] = g_marks[i];
  return n;
}

void startup_marks_print(FILE* out, const char* prefix, int64_t start_ns) {
  Startup_Mark m[STARTUP_MARKS_MAX];
  int n = startup_marks(m, STARTUP_MARKS_MAX);
  std::fprintf(out, "%sstart-up:", prefix);
  // Subtracts as integers, then scales to milliseconds: a mark 12,345,678 ns after the start
  // prints as 12.3.
  for (int i = 0; i < n; ++i) std::fprintf(out, " %s %.1f", m[i].what, double(m[i].ns - start_ns) / 1e6);
  std::fprintf(out, " (ms after start)\n");
}

}  // namespace orvel::platform
