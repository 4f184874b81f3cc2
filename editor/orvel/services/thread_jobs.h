// Worker-thread jobs: long work (archives, downloads, version control,
// sound conversion) runs on a thread of its own and comes back as one
// message, queued under the pool's lock and picked up by the run loop.
//
// A job sees only its own copy of the payload, never the application state.
// How the run loop uses this module:
//   start-up:       thread_pool_init(pool)
//   Thread command: thread_job_start(cmd.thread_op, pool)
//   every pass:     thread_pool_drain(pool, &queue)  (queue: the std::vector<Msg>)
//   shutdown:       thread_pool_destroy(pool)        (waits for running jobs)
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "orvel/core/command.h"

namespace orvel {

// A finished job's message, type-erased: `msg` points to a heap Msg that
// move_into appends to a std::vector<Msg> (and frees), or destroy frees.
struct Finished_Job {
  void* msg = nullptr;
  void (*move_into)(void* queue, void* msg) = nullptr;
  void (*destroy)(void* msg) = nullptr;
};

struct Thread_Pool {
  std::atomic<uint32_t> mutex{0};        // 0 free, 1 held, 2 held with waiters
  std::vector<Finished_Job> results;     // completion order; guarded by mutex
  std::atomic<size_t> results_count{0};  // lets drain skip the lock when empty
  std::atomic<int64_t> in_flight{0};     // started and not yet finished
  uint32_t wake_event = 0;               // registered user-event type, 0 = none
};

struct Thread_Op {
  void (*runner)(Thread_Op* op) = nullptr;   // the job's thread body
  void (*discard)(Thread_Op* op) = nullptr;  // frees job and op when no thread could start
  void* job = nullptr;
  Thread_Pool* pool = nullptr;  // filled when the job starts
};

template <class Msg, class Payload>
struct Thread_Job {
  Payload payload;
  Msg (*work)(Payload) = nullptr;
  Thread_Op* op = nullptr;
};

// register_wake = false leaves wake_event 0 (tests without a video system).
void thread_pool_init(Thread_Pool* pool, bool register_wake = true);
// Starts op_raw (a Thread_Op from cmd_thread) on a new detached thread.
void thread_job_start(void* op_raw, Thread_Pool* pool);
// Appends every finished job's message, in completion order, to queue.
void thread_pool_drain(Thread_Pool* pool, void* queue);
// Waits until no job runs (checking every millisecond), then drops the
// messages that were never delivered.
void thread_pool_destroy(Thread_Pool* pool);

// Called by a job's thread with its message: append under the lock, count
// the job finished, wake the loop. The pool is not touched afterwards.
void thread_pool_finish(Thread_Pool* pool, Finished_Job result);
// A job whose work threw or could not allocate its message: counted
// finished, an "orvel: " line, no message.
void thread_pool_fail(Thread_Pool* pool, const char* what);

namespace detail {

template <class Msg>
void job_move_into(void* queue, void* msg) {
  Msg* m = static_cast<Msg*>(msg);
  static_cast<std::vector<Msg>*>(queue)->push_back(std::move(*m));
  delete m;
}

template <class Msg>
void job_destroy(void* msg) {
  delete static_cast<Msg*>(msg);
}

template <class Msg, class Payload>
void job_runner(Thread_Op* op) {
  auto* job = static_cast<Thread_Job<Msg, Payload>*>(op->job);
  Thread_Pool* pool = op->pool;
  Msg* out = nullptr;
  // The exception (and the text what() points into) dies with its handler:
  // the text is copied out, into a buffer that needs no allocation.
  char failure[256] = "unknown exception";
  try {
    out = new Msg(job->work(std::move(job->payload)));
  } catch (const std::exception& e) { std::snprintf(failure, sizeof failure, "%s", e.what()); } catch (...) {
  }
  // The job's own records go first: nothing of the job outlives its result.
  delete job;
  delete op;
  if (out)
    thread_pool_finish(pool, Finished_Job{out, &job_move_into<Msg>, &job_destroy<Msg>});
  else
    thread_pool_fail(pool, failure);
}

template <class Msg, class Payload>
void job_discard(Thread_Op* op) {
  delete static_cast<Thread_Job<Msg, Payload>*>(op->job);
  delete op;
}

}  // namespace detail

// A command running work(payload) on its own thread; the payload is moved
// into the job and belongs to the work procedure.
template <class Msg, class Payload>
Command<Msg> cmd_thread(Payload payload, Msg (*work)(Payload)) {
  auto* op = new Thread_Op;
  auto* job = new Thread_Job<Msg, Payload>{std::move(payload), work, op};
  op->runner = &detail::job_runner<Msg, Payload>;
  op->discard = &detail::job_discard<Msg, Payload>;
  op->job = job;
  Command<Msg> c;
  c.kind = Command_Kind::Thread;
  c.thread_op = op;
  return c;
}

}  // namespace orvel
