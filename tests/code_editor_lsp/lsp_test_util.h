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

// Polls the client every 2 ms until done() or the time runs out.
inline bool pump_until(code_editor::lsp::Client& c, const std::function<bool()>& done, int timeout_ms = 10000) {
  int64_t until = code_editor::lsp::Lsp_NowNanos() + int64_t(timeout_ms) * 1000000;
  while (!done()) {
    if (code_editor::lsp::Lsp_NowNanos() > until) return false;
    code_editor::lsp::client_poll(c, code_editor::lsp::Lsp_NowNanos());
    timespec ts{0, 2 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  return true;
}

}  // namespace lsp_test
