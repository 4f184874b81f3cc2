// Helpers of the language-server client's tests: pumping a client until a
// condition holds, and the test server's path.
#pragma once
#include <time.h>

#include <functional>
#include <string>

#include "code_editor/lsp/client.h"
#include "support/files.h"

namespace lsp_test {

inline std::string fake_server() { return test_support::built_program("fake-lsp-server"); }

// Runs step() every `pause_ms` until done() or the time runs out.
inline bool step_until(const std::function<void()>& step, const std::function<bool()>& done, int timeout_ms,
                       int pause_ms) {
  int64_t until = code_editor::lsp::Lsp_NowNanos() + int64_t(timeout_ms) * 1000000;
  while (!done()) {
    if (code_editor::lsp::Lsp_NowNanos() > until) return false;
    step();
    timespec ts{0, long(pause_ms) * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

// Polls the client every 2 ms until done() or the time runs out.
inline bool pump_until(code_editor::lsp::Client& c, const std::function<bool()>& done, int timeout_ms = 10000) {
  return step_until([&] { code_editor::lsp::client_poll(c, code_editor::lsp::Lsp_NowNanos()); }, done, timeout_ms, 2);
}

}  // namespace lsp_test
