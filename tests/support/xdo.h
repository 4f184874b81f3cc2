// What the tests that drive the editor with the X server's own input share:
// running an xdotool command, a pause for the window to take it in, and the
// window of a title found and given the keyboard.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"

namespace test_support {

inline void xdo(const std::vector<std::string>& args) { run_program(args); }

inline void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The first window whose name matches, focused (xdotool waits for both);
// empty when no such window shows.
inline std::string focus_window(const std::string& name) {
  std::string wid;
  run_program({"xdotool", "search", "--sync", "--name", name}, &wid);
  if (size_t nl = wid.find('\n'); nl != std::string::npos) wid.resize(nl);
  if (!wid.empty()) run_program({"xdotool", "windowfocus", "--sync", wid});
  return wid;
}

}  // namespace test_support
