// A virtual X server resets when its last client disconnects, and a
// connection attempted during the reset fails. Loop tests open and close their
// own connections in every run(), so one connection is held for the whole
// test program. Include once per test program.
#pragma once
#include <gtest/gtest.h>

// Declared here rather than through Xlib.h, whose macros (None, Status, ...)
// clash with names in the tests.
struct _XDisplay;
extern "C" _XDisplay* XOpenDisplay(const char*);
extern "C" int XCloseDisplay(_XDisplay*);

class Keep_Display : public ::testing::Environment {
 public:
  void SetUp() override { dpy_ = XOpenDisplay(nullptr); }
  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
  }

 private:
  _XDisplay* dpy_ = nullptr;
};
inline const auto* const g_keep_display = ::testing::AddGlobalTestEnvironment(new Keep_Display);
