// Tests that compare with an outside program or installed data (an oracle):
// on a developer's machine a missing oracle skips the test; under CI=true it
// fails it, so a build machine without the oracle never passes by skipping.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace test_support {

inline bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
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
