// Tests that compare with an outside program or installed data (an oracle),
// or that need a display or a program of this build: on a developer's
// machine a missing one skips the test; under CI=true it fails it, so a
// build machine without it never passes by skipping.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace test_support {

inline bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

// Whether an X display is named for the test's windows (xvfb-run names one).
inline bool display_present() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

// Whether path names an executable file.
inline bool tool_present(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// For a helper that answers whether something is there rather than ending
// the test: returns `present`, and under CI=true a missing one is also a
// failure of the test.
inline bool have_oracle(bool present, std::string_view what) {
  if (!present && under_ci()) ADD_FAILURE() << what << " is missing (needed under CI=true)";
  return present;
}

}  // namespace test_support

// Used in a test body (or a void helper it calls): when `present` is false,
// skips with "<what> is missing", or fails with the same text under CI=true.
#define AMBERVANE_NEED_ORACLE(present, what)                                                  \
  do {                                                                                        \
    if (!(present)) {                                                                         \
      if (::test_support::under_ci()) FAIL() << what << " is missing (needed under CI=true)"; \
      GTEST_SKIP() << what << " is missing";                                                  \
    }                                                                                         \
  } while (0)

// The same for an X display: the test opens windows or sends input through X.
#define AMBERVANE_NEED_DISPLAY() \
  AMBERVANE_NEED_ORACLE(::test_support::display_present(), "an X display (run under xvfb-run)")

// The same for a program the test runs (one of this build, or an outside
// tool), named by its path.
#define AMBERVANE_NEED_TOOL(path)                                                          \
  do {                                                                                     \
    const std::string need_tool_path_ = (path);                                            \
    AMBERVANE_NEED_ORACLE(::test_support::tool_present(need_tool_path_), need_tool_path_); \
  } while (0)
