// Worker-thread jobs: one detached thread per job, results queued under a
// small futex-style lock, the run loop woken with a user event.
#include "orvel/services/thread_jobs.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

namespace orvel {

namespace {

// The classic three-state lock (free / held / held with waiters) over
// C++20 atomic waits.
void pool_lock(std::atomic<uint32_t>& m) {
  uint32_t c = 0;
  if (m.compare_exchange_strong(c, 1, std::memory_order_acquire)) return;
  if (c != 2) c = m.exchange(2, std::memory_order_acquire);
  while (c != 0) {
    m.wait(2, std::memory_order_relaxed);
    c = m.exchange(2, std::memory_order_acquire);
  }
}

void pool_unlock(std::atomic<uint32_t>& m) {
  if (m.exchange(0, std::memory_order_release) == 2) m.notify_one();
}

}  // namespace

void thread_pool_init(Thread_Pool* pool, bool register_wake) {
  pool->results.clear();
  pool->results_count.store(0);
  pool->mutex.store(0);
  pool->in_flight.store(0);
  pool->wake_event = 0;
  if (!register_wake) return;
  uint32_t ev = SDL_RegisterEvents(1);
  if (ev == 0 || ev == 0xFFFFFFFFu) {
    std::fprintf(stderr,
                 "orvel: SDL_RegisterEvents failed (cmd_thread wakes will be missed; "
                 "lazy-redraw apps may stutter on async results)\n");
    return;
  }
  pool->wake_event = ev;
}

void thread_job_start(void* op_raw, Thread_Pool* pool) {
  if (!op_raw || !pool) return;
  auto* op = static_cast<Thread_Op*>(op_raw);
  op->pool = pool;
  // Counted before the thread exists, so shutdown waits for it.
  pool->in_flight.fetch_add(1, std::memory_order_acq_rel);
  try {
    std::thread(op->runner, op).detach();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "orvel: thread.create_and_start failed; cmd_thread work will not run\n");
    pool->in_flight.fetch_sub(1, std::memory_order_acq_rel);
    op->discard(op);
  }
}

static void wake(uint32_t ev) {
  if (ev == 0 || ev == 0xFFFFFFFFu) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = ev;
  SDL_PushEvent(&e);
}

void thread_pool_finish(Thread_Pool* pool, Finished_Job result) {
  pool_lock(pool->mutex);
  pool->results.push_back(result);
  pool->results_count.store(pool->results.size(), std::memory_order_release);
  pool_unlock(pool->mutex);
  // Wake first, count down last. Shutdown waits only for in_flight to reach 0
  // and then destroys the pool and quits SDL: a push after the decrement could
  // still be inside SDL_PushEvent while SDL shuts down. The result is already
  // queued, so waking early loses nothing.
  wake(pool->wake_event);
  pool->in_flight.fetch_sub(1, std::memory_order_acq_rel);
}

void thread_pool_fail(Thread_Pool* pool, const char* what) {
  std::fprintf(stderr, "orvel: a worker job failed (%s); it sends no message\n", what ? what : "out of memory");
  // Wake before the count drops, for the same reason as above.
  wake(pool->wake_event);
  pool->in_flight.fetch_sub(1, std::memory_order_acq_rel);
}

void thread_pool_drain(Thread_Pool* pool, void* queue) {
  if (!pool || pool->results_count.load(std::memory_order_acquire) == 0) return;
  std::vector<Finished_Job> done;
  pool_lock(pool->mutex);
  done.swap(pool->results);
  pool->results_count.store(0, std::memory_order_release);
  pool_unlock(pool->mutex);
  for (const Finished_Job& j : done) {
    if (queue)
      j.move_into(queue, j.msg);
    else
      j.destroy(j.msg);
  }
}

void thread_pool_destroy(Thread_Pool* pool) {
  if (!pool) return;
  while (pool->in_flight.load(std::memory_order_acquire) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  pool_lock(pool->mutex);
  for (const Finished_Job& j : pool->results) j.destroy(j.msg);
  pool->results.clear();
  pool->results.shrink_to_fit();
  pool->results_count.store(0);
  pool_unlock(pool->mutex);
}

}  // namespace orvel
