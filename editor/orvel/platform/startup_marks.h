// Start-up marks: named moments on the way to the first frame, kept in a
// small fixed table so that any layer can note one without allocating, and
// printed once the first frame is out (for the start-up benchmark). Times
// are CLOCK_MONOTONIC nanoseconds; the reader subtracts the start it knows.
#pragma once
#include <cstdint>
#include <cstdio>

namespace orvel::platform {

// Marks beyond this many are dropped: start-up notes a few dozen.
inline constexpr int STARTUP_MARKS_MAX = 64;

struct Startup_Mark {
  const char* what;  // a string literal
  int64_t ns;
};

// Notes `what` (a string literal) at the current time; thread-safe.
void startup_mark(const char* what);
// Copies up to `max` marks, in the order they were taken; returns the count.
int startup_marks(Startup_Mark* out, int max);
// One line: "start-up: what1 +a.b what2 +c.d ... ms" relative to `start_ns`.
void startup_marks_print(FILE* out, const char* prefix, int64_t start_ns);
int64_t startup_now_ns();

}  // namespace orvel::platform
