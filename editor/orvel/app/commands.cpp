// The parts of command handling that do not depend on the message type.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "orvel/core/command.h"
#include "orvel/services/file_io.h"
#include "orvel/services/thread_jobs.h"

namespace orvel {

int64_t delay_deadline_ns(int64_t now_ns, float seconds) {
  // About a century either way: far enough to mean "never", near enough that
  // the sum cannot overflow.
  constexpr double LIMIT_S = 3.0e9;
  double s = double(seconds);
  if (std::isnan(s)) s = 0;
  s = std::clamp(s, -LIMIT_S, LIMIT_S);
  return now_ns + int64_t(s * 1e9);
}

void async_start(Io_State* io, Async_Op* op) {
  if (io && op) process_async(io, op);
}

void thread_op_spawn(void* job, Thread_Pool* pool) {
  if (pool) thread_job_start(job, pool);
}

}  // namespace orvel
