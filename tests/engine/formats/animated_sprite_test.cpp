// The animated sprite's update: every row of the play-mode table (forward,
// reverse, ping-pong both ways; looping, repeats, single frames), several
// frames in one update, a negative speed, and the frame events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gameplay/sprite_nodes.h"

using namespace ambervane;

namespace {

// Steps an AnimationPlayer by hand and compares what its events report with an expected log. For
// each table row a new player gets one animation, listeners append short marks to a string, and
// the row's time steps are fed in before the log and the final state are checked. Further tests
// cover named frame events with frame durations, and the clamping of frame ranges. Whether
// listeners are attached before or after play starts decides if the first frame appears in the
// log.
struct Case {
  const char* what;
  AnimationPlayMode mode;
  int frames;
  bool loop;
  // Number of passes when loop is false: 2 gives one L between the passes and an E after the
  // second. The looping rows use 0.
  int repeat;
  std::vector<double> steps;  // frame times, one second per frame
  float speed;
  const char* log;  // fN frame changed, L looped, E ended, e<name> frame event
  bool finished;
  int lastFrame;
};

// Puts one space between entries and none at the ends, since the logs are compared as exact
// strings.
void Append(std::string* log, const std::string& entry) {
  if (!log->empty()) *log += ' ';
  *log += entry;
}

// Rows that end ask for more steps than they need, which shows that nothing is reported after E.
// The first row is done after 6 of its 10.
std::vector<double> Seconds(int n) { return std::vector<double>(static_cast<size_t>(n), 1.0); }

}  // namespace

TEST(AnimatedSpriteUpdate, PlayModeTable) {
  using M = AnimationPlayMode;
  // A looping ping-pong does not show its end frames twice: three frames cycle as 0 1 2 1, and L
  // comes just before the return to f0. Without looping, the last pass also plays the closing f0
  // before E. Reverse modes start on the last frame, so with three frames the first change is f1.
  // A single frame logs L without an f entry, because the index stays the same.
  const Case cases[] = {
      {"forward, repeat 2, no loop", M::Forward, 3, false, 2, Seconds(10), 1, "f1 f2 L f0 f1 f2 E", true, 2},
      {"forward, looping", M::Forward, 3, true, 0, Seconds(7), 1, "f1 f2 L f0 f1 f2 L f0 f1", false, 1},
      {"reverse, once", M::Reverse, 3, false, 1, Seconds(5), 1, "f1 f0 E", true, 0},
      {"reverse, looping", M::Reverse, 3, true, 0, Seconds(4), 1, "f1 f0 L f2 f1", false, 1},
      {"ping-pong, looping", M::PingPong, 3, true, 0, Seconds(6), 1, "f1 f2 f1 L f0 f1 f2", false, 2},
      {"ping-pong, once", M::PingPong, 3, false, 1, Seconds(8), 1, "f1 f2 f1 f0 E", true, 0},
      {"ping-pong, repeat 2", M::PingPong, 3, false, 2, Seconds(12), 1, "f1 f2 f1 L f0 f1 f2 f1 f0 E", true, 0},
      {"ping-pong, two frames, looping", M::PingPong, 2, true, 0, Seconds(4), 1, "f1 L f0 f1 L f0", false, 0},
      {"ping-pong, two frames, once", M::PingPong, 2, false, 1, Seconds(5), 1, "f1 f0 E", true, 0},
      {"ping-pong reverse, looping", M::PingPongReverse, 3, true, 0, Seconds(5), 1, "f1 f0 f1 L f2 f1", false, 1},
      {"ping-pong reverse, once", M::PingPongReverse, 3, false, 1, Seconds(8), 1, "f1 f0 f1 f2 E", true, 2},
      {"ping-pong reverse, two frames", M::PingPongReverse, 2, true, 0, Seconds(3), 1, "f0 L f1 f0", false, 0},
      {"single frame, looping", M::Forward, 1, true, 0, Seconds(3), 1, "L L L", false, 0},
      {"single frame, repeat 2", M::Forward, 1, false, 2, Seconds(4), 1, "L E", true, 0},
      {"several frames in one update", M::Forward, 3, true, 0, {4.0}, 1, "f1 f2 L f0 f1", false, 1},
      {"negative speed never advances", M::Forward, 3, true, 0, Seconds(5), -1, "", false, 0},
      {"a frame time that is not finite is ignored", M::Forward, 3, true, 0, {NAN, INFINITY, 1.0}, 1, "f1", false, 1},
  };
  for (const Case& c : cases) {
    AnimationPlayer p;
    std::pmr::monotonic_buffer_resource arena;
    AnimationPlayer_Init(&p, &arena);
    // One row of c.frames pictures at 1 frame per second, so a step of 1.0 is exactly one frame.
    // The range 0 to -1 means the whole sheet.
    Animation a = CreateSpriteSheetAnimation("a", nullptr, c.frames, 1, c.loop, 1, 0, 0, 0, -1, c.mode);
    a.repeat = c.repeat;
    AnimationPlayer_Add(&p, a);
    // Play starts before the listeners are attached, so the starting frame is missing from the
    // expected logs.
    ASSERT_TRUE(AnimationPlayer_PlayByIndex(&p, 0, false)) << c.what;
    p.speed = c.speed;
    std::string log;
    Event_Subscribe(
        &p.onFrameChanged,
        [](EventSubject*, void*, const EventData& d, void* u) {
          Append(static_cast<std::string*>(u), "f" + std::to_string(std::get<int64_t>(d)));
        },
        &log);
    Event_Subscribe(
        &p.onAnimationLooped,
        [](EventSubject*, void*, const EventData&, void* u) { Append(static_cast<std::string*>(u), "L"); }, &log);
    Event_Subscribe(
        &p.onAnimationEnded,
        [](EventSubject*, void*, const EventData&, void* u) { Append(static_cast<std::string*>(u), "E"); }, &log);
    for (double dt : c.steps) AnimationPlayer_Advance(&p, dt);
    EXPECT_EQ(log, c.log) << c.what;
    EXPECT_EQ(p.finished, c.finished) << c.what;
    // A player held still by a negative speed or an ignored frame time still counts as playing.
    // Only reaching the end stops it.
    EXPECT_EQ(p.playing, !c.finished) << c.what;
    EXPECT_EQ(p.frame, c.lastFrame) << c.what;
  }
}

TEST(AnimatedSpriteUpdate, FrameEventsAndDurations) {
  AnimationPlayer p;
  std::pmr::monotonic_buffer_resource arena;
  AnimationPlayer_Init(&p, &arena);
  Animation a = CreateSpriteSheetAnimation("a", nullptr, 2, 1, true, 1, 0, 0, 0, -1, AnimationPlayMode::Forward);
  // The names for a frame are separated by commas, with blanks trimmed and empty entries dropped,
  // so frame 0 has just "step" and "hit".
  Animation_SetEvents(&a, {" step , ,hit", ""});
  Animation_SetDurations(&a, {0.5f, 0});  // frame 1 falls back to 1/fps
  AnimationPlayer_Add(&p, a);
  std::string log;
  Event_Subscribe(
      &p.onFrameEvent,
      [](EventSubject*, void*, const EventData& d, void* u) {
        Append(static_cast<std::string*>(u), "e" + std::string(std::get<std::string_view>(d)));
      },
      &log);
  Event_Subscribe(
      &p.onFrameChanged,
      [](EventSubject*, void*, const EventData& d, void* u) {
        Append(static_cast<std::string*>(u), "f" + std::to_string(std::get<int64_t>(d)));
      },
      &log);
  ASSERT_TRUE(AnimationPlayer_PlayByIndex(&p, 0, false));
  // The listeners were attached before play, so the start itself reports frame 0, followed by its
  // events in their written order.
  EXPECT_EQ(log, "f0 estep ehit");
  log.clear();
  AnimationPlayer_Advance(&p, 0.5);  // frame 0 lasts half a second
  AnimationPlayer_Advance(&p, 0.9);  // frame 1 lasts a whole one
  EXPECT_EQ(log, "f1");
  // 0.9 + 0.1 completes frame 1's second, and the return to frame 0 fires its events again. The
  // loop itself leaves no mark, as nothing here listens for it.
  AnimationPlayer_Advance(&p, 0.1);
  EXPECT_EQ(log, "f1 f0 estep ehit");
}

TEST(AnimatedSpriteUpdate, FrameRangesAreClampedToTheSheet) {
  struct Case {
    const char* what;
    int64_t first, last, start, end;
  };
  const Case cases[] = {{"whole sheet", 0, -1, 0, 5},
                        {"inside", 2, 4, 2, 4},
                        {"past the end", 4, 9, 4, 5},
                        {"negative start", -3, 2, 0, 2},
                        {"reversed", 4, 1, 4, 4}};
  // The sheet is 3 by 2, so valid frames are 0 to 5. A last frame of -1 becomes 5, a negative
  // first becomes 0, and a last before the first is raised to it: 4..1 gives 4..4.
  for (const Case& c : cases) {
    Animation a =
        CreateSpriteSheetAnimation("a", nullptr, 3, 2, false, 8, 0, 0, c.first, c.last, AnimationPlayMode::Forward);
    EXPECT_EQ(a.startFrame, c.start) << c.what;
    EXPECT_EQ(a.endFrame, c.end) << c.what;
  }
}
