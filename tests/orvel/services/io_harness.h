// Runs file and dialog commands the way the run loop does and collects the
// messages they send back, for the services tests.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "orvel/core/temp_arena.h"
#include "orvel/services/file_commands.h"
#include "orvel/services/file_io.h"

namespace io_test {

template <class Msg>
struct Io_Harness {
  orvel::Io_State io;
  std::vector<Msg> queue;
  explicit Io_Harness(orvel::Io_Mode mode = orvel::Io_Mode::Threads) {
    EXPECT_TRUE(orvel::io_state_init(&io, nullptr, mode));
  }
  ~Io_Harness() { orvel::io_state_destroy(&io); }
  Io_Harness(const Io_Harness&) = delete;
  Io_Harness& operator=(const Io_Harness&) = delete;

  // The builder's copies live in the temporary arena until the pass ends.
  void run(const orvel::Command<Msg>& c) {
    orvel::process_async(&io, c.async_op);
    orvel::temp_reset();
  }
  // Drains until n messages arrived (or a generous timeout).
  std::vector<Msg> wait(size_t n) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.size() < n && std::chrono::steady_clock::now() < until) {
      orvel::drain_io(&io, &queue);
      if (queue.size() < n) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::vector<Msg> out = std::move(queue);
    queue.clear();
    return out;
  }
};

}  // namespace io_test
