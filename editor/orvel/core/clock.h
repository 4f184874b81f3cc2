// The realtime clock the run loop and the delayed messages read, with a seam
// so tests can drive time by hand.
#pragma once
#include <cstdint>

namespace orvel {

// Nanoseconds of the realtime clock (or of the clock installed for tests).
int64_t clock_realtime_ns();

// Replaces the realtime clock; nullptr restores the system clock. Only for tests.
void clock_set_for_testing(int64_t (*now_ns)());

}  // namespace orvel
