// Layout tests' small parts: a box of one colour to lay out, and a
// rectangle compared with the one expected to a hundredth of a unit.
#pragma once
#include <gtest/gtest.h>

#include "orvel/core/view.h"

namespace test_support {

// A plain box of one colour.
inline orvel::View box(float w, float h, orvel::Color c = {1, 1, 1, 1}) {
  orvel::View_Rect r;
  r.size = {w, h};
  r.color = c;
  return r;
}

inline void expect_rect(const orvel::Rect& got, orvel::Rect want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

}  // namespace test_support
