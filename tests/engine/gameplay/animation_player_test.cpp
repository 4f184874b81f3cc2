// The animation player beyond its play-mode table: which animation counts as
// the previous one, what a restart sends, frames passed in one long update,
// and the warnings of sheets whose frame range does not fit.
#include <gtest/gtest.h>

#include <string>

#include "engine/gameplay/animation_player.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using ambervane_test::LogCapture;

namespace {

// Records what an animation player sends as one string of tags, so a test can compare the order of
// events across four subjects at once. The constructor's listeners keep the address of log, so a
// Player must stay where it was built. The arena is declared before p and is therefore destroyed
// after it.
struct Player {
  std::pmr::monotonic_buffer_resource arena;
  AnimationPlayer p;
  std::string log;
  Player() {
    AnimationPlayer_Init(&p, &arena);
    auto add = [this](EventSubject* s, const char* tag) {
      struct Tag {
        std::string* log;
        const char* tag;
      };
      // The listener is a plain function pointer without captures, so its tag and the log's
      // address travel through the void pointer. The arena frees the memory without running
      // destructors, which Tag doesn't need.
      auto* t = new (arena.allocate(sizeof(Tag), alignof(Tag))) Tag{&log, tag};
      Event_Subscribe(
          s,
          [](EventSubject*, void*, const EventData& d, void* u) {
            auto* t = static_cast<Tag*>(u);
            if (!t->log->empty()) *t->log += ' ';
            *t->log += t->tag;
            // The number follows its tag directly: starting animation 0 reads "C0 S0 f0".
            if (auto* i = std::get_if<int64_t>(&d)) *t->log += std::to_string(*i);
          },
          t);
    };
    add(&p.onAnimationChanged, "C");
    add(&p.onAnimationStarted, "S");
    add(&p.onFrameChanged, "f");
    add(&p.onAnimationLooped, "L");
  }
  void Add(const char* name, int frames, AnimationPlayMode mode, bool loop, float fps = 10) {
    // One row of frames columns; the range 0 to -1 means the whole sheet. At the default 10 fps a
    // frame lasts 0.1 s.
    AnimationPlayer_Add(&p, CreateSpriteSheetAnimation(name, nullptr, frames, 1, loop, fps, 0, 0, 0, -1, mode));
  }
};

}  // namespace

TEST(AnimationPlayer, PreviousIsTheAnimationBeforeTheLastChange) {
  Player pl;
  pl.Add("idle", 2, AnimationPlayMode::Forward, true);
  pl.Add("run", 2, AnimationPlayMode::Forward, true);
  ASSERT_TRUE(AnimationPlayer_PlayByName(&pl.p, "idle", false));
  ASSERT_TRUE(AnimationPlayer_PlayByName(&pl.p, "run", false));
  EXPECT_EQ(pl.p.previous, 0);
  // Restarting "run" must leave previous at 0, "idle", and not make "run" its own predecessor.
  ASSERT_TRUE(AnimationPlayer_PlayByName(&pl.p, "run", true));
  EXPECT_EQ(pl.p.previous, 0) << "replaying the current index keeps the previous one";
  AnimationPlayer_Clear(&pl.p);
  EXPECT_EQ(pl.p.previous, -1);
  EXPECT_EQ(pl.p.current, -1);
}

TEST(AnimationPlayer, RestartSendsStartAndFrameButNoChange) {
  Player pl;
  pl.Add("a", 3, AnimationPlayMode::Forward, true);
  ASSERT_TRUE(AnimationPlayer_PlayByIndex(&pl.p, 0, false));
  EXPECT_EQ(pl.log, "C0 S0 f0");
  pl.log.clear();
  // One frame's time at 10 fps. The f1 it logs stays in the string, so the next check also shows
  // that the play call added nothing.
  AnimationPlayer_Advance(&pl.p, 0.1);
  EXPECT_TRUE(AnimationPlayer_PlayByIndex(&pl.p, 0, false));
  EXPECT_EQ(pl.log, "f1") << "playing the current index while it plays sends nothing";
  pl.log.clear();
  EXPECT_TRUE(AnimationPlayer_PlayByIndex(&pl.p, 0, true));
  EXPECT_EQ(pl.log, "S0 f0");
  EXPECT_EQ(pl.p.frame, 0);
}

TEST(AnimationPlayer, LongUpdatesAndPingPong) {
  struct Case {
    const char* what;
    AnimationPlayMode mode;
    int frames;
    double step;
    int updates;
    // Expected events of the updates alone. The number after L is not the frame: the reverse case
    // logs "L0 f2".
    const char* log;
    // Time left over in the current frame: 0.35 s less three frames of 0.1 s is 0.05.
    float elapsed;
  } cases[] = {
      {"0.35 s at 10 fps passes three frames", AnimationPlayMode::Forward, 8, 0.35, 1, "f1 f2 f3", 0.05f},
      {"ping-pong of four loops on each arrival at 0", AnimationPlayMode::PingPong, 4, 0.1, 8,
       "f1 f2 f3 f2 f1 L0 f0 f1 f2", 0},
      {"ping-pong reverse starts at the last frame", AnimationPlayMode::PingPongReverse, 3, 0.1, 5, "f1 f0 f1 L0 f2 f1",
       0},
  };
  for (const Case& c : cases) {
    Player pl;
    pl.Add("a", c.frames, c.mode, true);
    AnimationPlayer_PlayByIndex(&pl.p, 0, false);
    // Drops the events of the start itself.
    pl.log.clear();
    for (int i = 0; i < c.updates; ++i) AnimationPlayer_Advance(&pl.p, c.step);
    EXPECT_EQ(pl.log, c.log) << c.what;
    EXPECT_NEAR(pl.p.elapsed, c.elapsed, 1e-5) << c.what;
  }
}

TEST(AnimationPlayer, FrameRangeWarnings) {
  struct Case {
    const char* what;
    int64_t start, end;
    // The inclusive range after fitting into the 4 by 2 sheet, frames 0 to 7. For 6..2 the start
    // is kept and the end raised to it.
    int64_t first, last;
    const char* warning;  // empty: none
  } cases[] = {
      {"the rest of the sheet", 2, -1, 2, 7, ""},
      {"past the end", 5, 12, 5, 7, "Animation 'walk': frames 5..12 don't fit the 8 available, using 5..7"},
      {"negative start", -3, 4, 0, 4, "Animation 'walk': frames -3..4 don't fit the 8 available, using 0..4"},
      {"start after end", 6, 2, 6, 6, "Animation 'walk': frames 6..2 don't fit the 8 available, using 6..6"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a warning from an earlier one can't be counted here.
    LogCapture log;
    Animation a =
        CreateSpriteSheetAnimation("walk", nullptr, 4, 2, false, 8, 0, 0, c.start, c.end, AnimationPlayMode::Forward);
    EXPECT_EQ(a.startFrame, c.first) << c.what;
    EXPECT_EQ(a.endFrame, c.last) << c.what;
    if (*c.warning)
      EXPECT_EQ(log.count(c.warning), 1) << c.what;
    else
      EXPECT_TRUE(log.lines.empty()) << c.what;
  }
}
