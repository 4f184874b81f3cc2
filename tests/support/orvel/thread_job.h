// A worker-thread command run to its end in a test: its thread started on a
// pool of its own (no video system to wake), and the messages it delivered
// within 30 s.
#pragma once
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "orvel/services/thread_jobs.h"

namespace test_support {

template <class Msg>
std::vector<Msg> run_thread_job(orvel::Command<Msg> c) {
  std::vector<Msg> got;
  if (c.kind != orvel::Command_Kind::Thread) return got;
  orvel::Thread_Pool pool;
  orvel::thread_pool_init(&pool, false);
  orvel::thread_job_start(c.thread_op, &pool);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (got.empty() && std::chrono::steady_clock::now() < until) {
    orvel::thread_pool_drain(&pool, &got);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  orvel::thread_pool_destroy(&pool);
  return got;
}

// Whether `c` is a worker-thread command; one that is gets discarded
// unstarted (its records go).
template <class Msg>
bool discard_thread_job(orvel::Command<Msg>& c) {
  if (c.kind != orvel::Command_Kind::Thread || !c.thread_op) return false;
  auto* op = static_cast<orvel::Thread_Op*>(c.thread_op);
  op->discard(op);
  return true;
}

// Frees the worker jobs a command would have started, batches included,
// for a test that runs the update but not its effects: a dropped command
// would otherwise leave its job records behind. Returns how many it freed.
template <class Msg>
size_t discard_thread_jobs(const orvel::Command<Msg>& c) {
  if (c.kind == orvel::Command_Kind::Batch) {
    size_t n = 0;
    for (size_t i = 0; i < c.batch_len; ++i) n += discard_thread_jobs(c.batch[i]);
    return n;
  }
  orvel::Command<Msg> one = c;
  return discard_thread_job(one) ? 1 : 0;
}

}  // namespace test_support
