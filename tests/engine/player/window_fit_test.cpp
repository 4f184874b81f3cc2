// The game's frame in a window of another size, for every scale mode: where
// it goes, and pointer positions in the window mapped back into the game.
#include "engine/player/window_fit.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "support/engine/core_test_util.h"

namespace {

using namespace ambervane;

// Each side is judged on its own, so a bad width leaves a good height alone: {640, -100} gives 640
// x 720. Two kinds of bad value end differently. A side above 16384 is cut to 16384, while zero, a
// negative or a NaN is replaced by 1280 for the width or 720 for the height.
TEST(WindowFit, TheGamesResolutionIsTheProjectsOrSaysWhatIsUsed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec2 project;
    int width, height;
    // Holds the start of the expected message, or nullptr when the size must be accepted in
    // silence, as 9000 x 720 is.
    const char* warning;  // nullptr: none
  } cases[] = {
      {"an ordinary size", {640, 360}, 640, 360, nullptr},
      {"wider than 8192, as Project Settings allows", {9000, 720}, 9000, 720, nullptr},
      {"the largest side Project Settings allows", {16384, 16384}, 16384, 16384, nullptr},
      {"the smallest", {16, 16}, 16, 16, nullptr},
      {"a fraction rounds to whole pixels", {33.7f, 20.2f}, 34, 20, nullptr},
      {"above the largest", {20000, 720}, 16384, 720, "width 20000 is above the largest the renderers draw"},
      {"zero", {0, 720}, 1280, 720, "width 0 can't be used; the game uses 1280"},
      {"negative", {640, -100}, 640, 720, "height -100 can't be used; the game uses 720"},
      {"not a number", {nan, 360}, 1280, 360, "width nan can't be used"},
  };
  for (const Case& c : cases) {
    // Made anew for each case and before the call, so that one case's warnings can't count towards
    // the next.
    ambervane_test::LogCapture log;
    GameFrameSize got = WindowFit_GameSize(c.project);
    EXPECT_EQ(got.width, c.width) << c.what;
    EXPECT_EQ(got.height, c.height) << c.what;
    if (c.warning)
      EXPECT_EQ(log.count(c.warning), 1) << c.what;
    else
      EXPECT_TRUE(log.lines.empty()) << c.what;
  }
}

// The expected numbers fix the rounding as well as the scale. Letterbox takes the smaller ratio:
// 1100 / 640 = 1.72 and 500 / 360 = 1.39, so the width is 640 * 1.389 = 889. Overscan takes the
// larger, so the height is 360 * 1.719 = 619. Half-pixel offsets go down, not towards zero: (1100
// - 889) / 2 = 105.5 becomes 105, and (500 - 619) / 2 = -59.5 becomes -60.
TEST(WindowFit, EachScaleModePlacesTheFrame) {
  struct Case {
    const char* what;
    ScaleMode mode;
    Vec2 game, window;
    // In window pixels. A negative x or y means the frame starts outside the window and is cropped
    // there. Integer scale below one can't use a factor of 0, so 1280 x 720 in 640 x 480 falls
    // back to 0.5.
    SDL_Rect want;
  } cases[] = {
      {"letterbox, bars left and right", ScaleMode::Letterbox, {640, 360}, {1100, 500}, {105, 0, 889, 500}},
      {"letterbox, bars above and below", ScaleMode::Letterbox, {640, 360}, {1280, 1000}, {0, 140, 1280, 720}},
      {"letterbox in a window of the game's size", ScaleMode::Letterbox, {640, 360}, {640, 360}, {0, 0, 640, 360}},
      {"letterbox, smaller than the game", ScaleMode::Letterbox, {1280, 720}, {640, 480}, {0, 60, 640, 360}},
      {"stretch fills the window", ScaleMode::Stretch, {640, 360}, {1100, 500}, {0, 0, 1100, 500}},
      {"integer scale: two whole times", ScaleMode::IntegerScale, {640, 360}, {1400, 800}, {60, 40, 1280, 720}},
      {"integer scale: under twice stays once", ScaleMode::IntegerScale, {640, 360}, {1100, 500}, {230, 70, 640, 360}},
      {"integer scale, smaller than the game: the letterbox scale",
       ScaleMode::IntegerScale,
       {1280, 720},
       {640, 480},
       {0, 60, 640, 360}},
      {"overscan fills, cropping the sides", ScaleMode::Overscan, {640, 360}, {1280, 1000}, {-249, 0, 1778, 1000}},
      {"overscan fills, cropping top and bottom", ScaleMode::Overscan, {640, 360}, {1100, 500}, {0, -60, 1100, 619}},
      {"none: one to one, centred", ScaleMode::None, {640, 360}, {1100, 500}, {230, 70, 640, 360}},
      {"none, the window smaller: centred and cropped", ScaleMode::None, {640, 360}, {320, 200}, {-160, -80, 640, 360}},
      {"a window of no size", ScaleMode::Letterbox, {640, 360}, {0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SDL_Rect got = WindowFit_Place(c.mode, c.game, c.window);
    EXPECT_EQ(got.x, c.want.x) << c.what;
    EXPECT_EQ(got.y, c.want.y) << c.what;
    EXPECT_EQ(got.w, c.want.w) << c.what;
    EXPECT_EQ(got.h, c.want.h) << c.what;
  }
}

// Mapping takes off the frame's offset, then scales by game size over frame size. Nothing is
// clamped: x 50 in the left bar gives (50 - 105) * 640 / 889 = -39.6, which is how a caller can
// tell that the pointer is off the game.
TEST(WindowFit, WindowPointsMapBackIntoTheGame) {
  struct Case {
    const char* what;
    ScaleMode mode;
    // The point is in window pixels and the wanted result in game pixels, for a game of 640 x 360.
    Vec2 window, point, want;
  } cases[] = {
      {"letterbox: the frame's corner", ScaleMode::Letterbox, {1100, 500}, {105, 0}, {0, 0}},
      {"letterbox: its middle", ScaleMode::Letterbox, {1100, 500}, {549.5f, 250}, {320, 180}},
      {"letterbox: in the left bar, outside the game", ScaleMode::Letterbox, {1100, 500}, {50, 250}, {-39.6f, 180}},
      {"stretch: each axis on its own", ScaleMode::Stretch, {1100, 500}, {550, 250}, {320, 180}},
      {"integer scale twice", ScaleMode::IntegerScale, {1400, 800}, {60 + 200, 40 + 100}, {100, 50}},
      {"overscan: the window's corner is inside the game", ScaleMode::Overscan, {1280, 1000}, {0, 0}, {89.64f, 0}},
      {"none: shifted by the centring only", ScaleMode::None, {1100, 500}, {230 + 10, 70 + 20}, {10, 20}},
  };
  for (const Case& c : cases) {
    SDL_Rect place = WindowFit_Place(c.mode, {640, 360}, c.window);
    Vec2 got = WindowFit_ToGame(place, {640, 360}, c.point);
    // The tolerance is needed because the frame has whole-pixel sides: 889 stands for 888.9, so
    // results are slightly off the ideal ratio.
    EXPECT_NEAR(got.x, c.want.x, 0.05) << c.what;
    EXPECT_NEAR(got.y, c.want.y, 0.05) << c.what;
    // And forth again: the game point lands where the pointer was.
    EXPECT_NEAR(place.x + got.x * place.w / 640.0f, c.point.x, 0.05) << c.what;
  }
}

// One batch mixes event kinds that carry positions differently: whole pixels for the mouse,
// fractions of the window for a finger, none for a key. The events are rewritten in place and keep
// their order, so the checks read them back by the same index.
TEST(WindowFit, EventsCarryGameCoordinates) {
  const Vec2 game{640, 360}, window{1100, 500};
  const SDL_Rect place = WindowFit_Place(ScaleMode::Letterbox, game, window);  // 105, 0, 889 x 500
  std::vector<SDL_Event> events(5);
  events[0].type = SDL_MOUSEMOTION;
  // Integer division makes this 105 + 444 = 549. It maps to 444 * 640 / 889 = 319.6, stored as 319
  // because the field is an integer, hence not 320 below.
  events[0].motion.x = 105 + 889 / 2;
  events[0].motion.y = 250;
  // A movement is only scaled, never shifted by the frame's offset: 139 * 640 / 889 = 100.
  events[0].motion.xrel = 139;
  events[1].type = SDL_MOUSEBUTTONDOWN;
  events[1].button.x = 105;
  events[1].button.y = 0;
  events[2].type = SDL_FINGERDOWN;
  // A quarter of the way across the frame, written as a fraction of the window's 1100 pixels.
  // Mapping must turn it into a fraction of the frame, 0.25.
  events[2].tfinger.x = (105 + 889.0f / 4) / 1100;
  events[2].tfinger.y = 0.5f;
  events[3].type = SDL_KEYDOWN;
  events[3].key.keysym.scancode = SDL_SCANCODE_DOWN;
  events[4].type = SDL_MOUSEBUTTONUP;
  events[4].button.x = 20;  // in the bar
  events[4].button.y = 10;
  // The last argument is the number of window pixels to one mouse point on each axis; here they
  // are the same.
  WindowFit_MapEvents(events, place, game, window, {1, 1});
  EXPECT_EQ(events[0].motion.x, 319) << "the middle of the frame";
  EXPECT_EQ(events[0].motion.y, 180);
  EXPECT_EQ(events[0].motion.xrel, 100) << "motion scaled to game pixels";
  EXPECT_EQ(events[1].button.x, 0) << "the frame's corner";
  EXPECT_EQ(events[1].button.y, 0);
  EXPECT_NEAR(events[2].tfinger.x, 0.25f, 1e-3) << "a finger as a fraction of the game's frame";
  EXPECT_NEAR(events[2].tfinger.y, 0.5f, 1e-3);
  EXPECT_EQ(events[3].key.keysym.scancode, SDL_SCANCODE_DOWN) << "keys pass unchanged";
  // The release stays in the list with a negative x, about (20 - 105) * 640 / 889 = -61, instead
  // of being dropped or moved to the frame's edge.
  EXPECT_LT(events[4].button.x, 0) << "a click in the bar is outside the game";

  // A high-DPI window: points of the mouse are two pixels each.
  std::vector<SDL_Event> dpi(1);
  dpi[0].type = SDL_MOUSEBUTTONDOWN;
  // 549 / 2 is cut to 274, and doubling gives 548, one pixel short of the frame's middle. That
  // maps to about 318.9, so x is checked to within 1, while y, 125 * 2 = 250, maps to exactly 180.
  dpi[0].button.x = (105 + 889 / 2) / 2;
  dpi[0].button.y = 125;
  WindowFit_MapEvents(dpi, place, game, window, {2, 2});
  EXPECT_NEAR(dpi[0].button.x, 319, 1);
  EXPECT_EQ(dpi[0].button.y, 180);
}

// A paused game draws again only for the window events that ask for its
// pixels; input and the window moving leave its picture as it is.
TEST(WindowFit, OnlyWindowEventsThatNeedPixelsAskForThem) {
  // Builds a window event of the given subtype. The type alone can't decide the answer, since
  // moved and entered are window events too and must not ask.
  auto window = [](uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  struct Case {
    const char* what;
    // Stands for a whole batch: one asking event is enough wherever it comes, as in the last case,
    // where a key precedes the expose. An empty batch asks for nothing.
    std::vector<SDL_Event> events;
    bool asks;
  } cases[] = {
      {"no events", {}, false},
      {"a key and the mouse", {key, motion}, false},
      {"the window moved", {window(SDL_WINDOWEVENT_MOVED)}, false},
      {"the pointer entered", {window(SDL_WINDOWEVENT_ENTER)}, false},
      {"shown", {window(SDL_WINDOWEVENT_SHOWN)}, true},
      {"exposed", {window(SDL_WINDOWEVENT_EXPOSED)}, true},
      {"resized", {window(SDL_WINDOWEVENT_RESIZED)}, true},
      {"size changed", {window(SDL_WINDOWEVENT_SIZE_CHANGED)}, true},
      {"restored", {window(SDL_WINDOWEVENT_RESTORED)}, true},
      {"maximised", {window(SDL_WINDOWEVENT_MAXIMIZED)}, true},
      {"focus gained", {window(SDL_WINDOWEVENT_FOCUS_GAINED)}, true},
      {"focus lost", {window(SDL_WINDOWEVENT_FOCUS_LOST)}, true},
      {"an expose after input", {key, window(SDL_WINDOWEVENT_EXPOSED)}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowFit_AsksForPixels(c.events), c.asks) << c.what;
}

}  // namespace
