// Window opening rules that do not need a window: the video back-end choice
// and the flag set; and the cursor cache, which needs a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/oracle.h"
#include "orvel/app/cursor.h"
#include "orvel/app/window.h"
#include "orvel/platform/platform.h"

using namespace orvel;

namespace {
struct Env_Case {
  const char* wayland;  // nullptr = unset
  const char* driver;   // SDL_VIDEODRIVER before, nullptr = unset
  const char* expect;   // SDL_VIDEODRIVER after, nullptr = unset
};

void set_or_unset(const char* name, const char* v) {
  if (v)
    setenv(name, v, 1);
  else
    unsetenv(name);
}
}  // namespace

TEST(Window, VideoDriverChoiceFromEnvironment) {
  const char* saved_w = std::getenv("WAYLAND_DISPLAY");
  const char* saved_d = std::getenv("SDL_VIDEODRIVER");
  std::string sw = saved_w ? saved_w : "", sd = saved_d ? saved_d : "";
  Env_Case cases[] = {
      {"wayland-0", nullptr, "wayland"},
      {"wayland-0", "x11", "x11"},  // an explicit choice wins
      {"wayland-0", "", ""},        // set without overwriting, even an empty value
      {"", nullptr, nullptr},       // empty Wayland display: nothing changes
      {nullptr, nullptr, nullptr},
  };
  for (const Env_Case& c : cases) {
    set_or_unset("WAYLAND_DISPLAY", c.wayland);
    set_or_unset("SDL_VIDEODRIVER", c.driver);
    unsetenv("SDL_VIDEO_DRIVER");
    choose_video_driver();
    const char* got = std::getenv("SDL_VIDEODRIVER");
    if (c.expect)
      EXPECT_STREQ(got, c.expect);
    else
      EXPECT_EQ(got, nullptr);
  }
  set_or_unset("WAYLAND_DISPLAY", saved_w ? sw.c_str() : nullptr);
  set_or_unset("SDL_VIDEODRIVER", saved_d ? sd.c_str() : nullptr);
}

TEST(Window, DefaultAndGivenFlags) {
  EXPECT_EQ(window_flags_for(0), 0x20u | 0x2000u | 0x10000000u);
  EXPECT_EQ(window_flags_for(platform::WINDOW_BORDERLESS),
            platform::WINDOW_BORDERLESS | 0x2000u | 0x10000000u);  // not resizable
}

TEST(Cursor, SameShapeReachesTheSystemOnce) {
  AMBERVANE_NEED_DISPLAY();
  ASSERT_TRUE(platform::init_video());
  int before = cursor_apply_count();
  for (int i = 0; i < 5; ++i) cursor_apply_shape(Cursor_Shape::Pointer);
  EXPECT_EQ(cursor_apply_count() - before, 1);
  cursor_apply_shape(Cursor_Shape::Text);
  cursor_apply_shape(Cursor_Shape::Text);
  EXPECT_EQ(cursor_apply_count() - before, 2);
  cursor_cache_reset();
  platform::quit_video();
}
