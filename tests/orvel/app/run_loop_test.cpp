// The run loop with real windows (under the test runner's X server): lazy
// frames, delayed messages, batches, secondary windows, close requests, key
// hooks and the benchmark line.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvel/app/app.h"
#include "orvel/platform/platform.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"
#include "support/keep_display.h"

using namespace orvel;

namespace {

enum class K { None, Start, A, B, C, Tick, Quit, Advance, Opened, Closed, Close_Asked, Key, Opened_2, Closed_2 };
struct Msg {
  K k = K::None;
  int v = 0;
  Window_Id id = 0;
  Key_Event key = {};
};
struct State {
  std::vector<Msg> seen;
  Window_Id second = 0;
  Window_Id third = 0;
};

// What the tests observe from outside the application.
struct Observed {
  std::vector<Msg> seen;
  uint64_t cycles = 0;
  std::vector<int> waits;
  bool shutdown_called = false;
  uint32_t second_sdl_id = 0;
} g_obs;

int64_t g_clock = 0;
int64_t test_clock() { return g_clock; }

void on_cycle(uint64_t n, void*) { g_obs.cycles = n; }
void on_wait(int ms, void*) { g_obs.waits.push_back(ms); }

// Every application sends Start from its first view.
View start_view(const State& s, Ctx<Msg>* ctx) {
  if (s.seen.empty()) send(ctx, Msg{K::Start});
  return View{};
}

Command<Msg> (*g_update)(State&, const Msg&) = nullptr;

// Records every message, then lets the test's own update answer it.
Command<Msg> recording(State& s, const Msg& m) {
  s.seen.push_back(m);
  g_obs.seen = s.seen;
  return g_update(s, m);
}

App<State, Msg> make_app(Command<Msg> (*update)(State&, const Msg&)) {
  g_update = update;
  App<State, Msg> app;
  app.title = "orvel test";
  app.size[0] = 320;
  app.size[1] = 200;
  app.init = [] { return State{}; };
  app.update = recording;
  app.view = start_view;
  app.on_shutdown = [] { g_obs.shutdown_called = true; };
  return app;
}

std::vector<K> kinds() {
  std::vector<K> out;
  for (const Msg& m : g_obs.seen) out.push_back(m.k);
  return out;
}

struct Loop_Test : ::testing::Test {
  Loop_Probe probe;
  void SetUp() override {
    g_obs = Observed{};
    probe.on_frame_cycle = on_cycle;
    probe.on_wait = on_wait;
    loop_set_probe(&probe);
    unsetenv("ORVEL_BENCH_FRAMES");
  }
  void TearDown() override {
    loop_set_probe(nullptr);
    clock_set_for_testing(nullptr);
  }
};

}  // namespace

TEST(Loop_Wait, TimeoutTable) {
  const int64_t now = 10'000'000'000;
  const int64_t ms = 1'000'000;
  struct Case {
    bool blink;
    int64_t blink_deadline, delay, widget;
    int expect;
  } cases[] = {
      {false, 0, INT64_MAX, 0, 100},              // idle: 100 ms
      {true, now + 40 * ms, INT64_MAX, 0, 40},    // caret blink sooner
      {true, now + 300 * ms, INT64_MAX, 0, 100},  // blink beyond 99 ms keeps 100
      {true, now, INT64_MAX, 0, 100},             // blink already due: not 1..99
      {false, 0, now + 30 * ms, 0, 30},           // delay due in 30 ms
      {false, 0, now - 5 * ms, 0, 0},             // delay already due: no wait
      {false, 0, now + ms / 3, 0, 1},             // due within a millisecond: wait for it, not spin
      {false, 0, now + 29 * ms + 1, 0, 30},       // part of a millisecond counts as one
      {false, 0, INT64_MAX, now + ms / 2, 1},     // the same for a widget's deadline
      {false, 0, INT64_MAX, now + 12 * ms, 12},   // widget deadline
      {true, now + 40 * ms, now + 70 * ms, now + 20 * ms, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(loop_wait_timeout_ms(now, c.blink, c.blink_deadline, c.delay, c.widget), c.expect);
}

// With nothing happening the loop draws no frame and wakes at most every
// 100 ms; the delayed Quit arrives after its delay.
TEST_F(Loop_Test, IdleLoopDrawsNoFramesUntilADelayIsDue) {
  auto update = [](State&, const Msg& m) -> Command<Msg> {
    if (m.k == K::Start) return cmd_delay(Msg{K::Tick}, 0.45f);
    if (m.k == K::Tick) return cmd_quit<Msg>();
    return {};
  };
  run(make_app(update));
  EXPECT_EQ(kinds(), (std::vector<K>{K::Start, K::Tick}));
  // First frame, the frame after Start was updated, the frame for the due
  // delay; a few more at most for the window manager's map and focus events.
  EXPECT_GE(g_obs.cycles, 3u);
  EXPECT_LE(g_obs.cycles, 7u);
  // It slept in between, never longer than 100 ms at a time.
  EXPECT_GE(g_obs.waits.size(), 3u);
  for (int w : g_obs.waits) EXPECT_LE(w, 100);
  EXPECT_TRUE(g_obs.shutdown_called);
}

TEST_F(Loop_Test, DelaysDueTogetherArriveInIssueOrderAndBatchesRunInOrder) {
  g_clock = 1'000'000'000'000;
  clock_set_for_testing(test_clock);
  auto update = [](State&, const Msg& m) -> Command<Msg> {
    switch (m.k) {
      case K::Start:
        return cmd_batch(cmd_delay(Msg{K::A}, 1.0f), cmd_delay(Msg{K::B}, 0.5f), cmd_msg(Msg{K::C}),
                         cmd_msg(Msg{K::Advance}));
      case K::Advance:
        g_clock += 2'000'000'000;  // both delays are now due
        return {};
      case K::B: return cmd_quit<Msg>();
      default: return {};
    }
  };
  run(make_app(update));
  EXPECT_EQ(kinds(), (std::vector<K>{K::Start, K::C, K::Advance, K::A, K::B}));
}

// A message whose command says it changed nothing shown draws no frame: a
// timer that finds its time not come yet waits again without one.
TEST_F(Loop_Test, UnseenMessagesDrawNoFrame) {
  static std::vector<uint64_t> cycles_at;
  cycles_at.clear();
  auto update = [](State&, const Msg& m) -> Command<Msg> {
    // The first tick waits for the window's map and focus events to pass.
    if (m.k == K::Start) return cmd_delay(Msg{K::Tick, 0}, 0.3f);
    if (m.k != K::Tick) return {};
    cycles_at.push_back(g_obs.cycles);
    if (m.v < 5) return cmd_unseen(cmd_delay(Msg{K::Tick, m.v + 1}, 0.02f));
    return cmd_quit<Msg>();
  };
  run(make_app(update));
  ASSERT_EQ(cycles_at.size(), 6u);
  // A frame for a late event of the window at most; a seen tick draws one each.
  EXPECT_LE(cycles_at.back() - cycles_at.front(), 1u);
}

TEST_F(Loop_Test, CommandMessagesAreUpdatedInTheSameUpdatePhase) {
  static uint64_t cycles_at_start = 0, cycles_at_c = 0;
  auto update = [](State&, const Msg& m) -> Command<Msg> {
    if (m.k == K::Start) {
      cycles_at_start = g_obs.cycles;
      return cmd_batch(cmd_msg(Msg{K::A}), cmd_delay(Msg{K::B}, 0.0f), cmd_msg(Msg{K::C}));
    }
    if (m.k == K::C) cycles_at_c = g_obs.cycles;
    if (m.k == K::B) return cmd_quit<Msg>();
    return {};
  };
  run(make_app(update));
  EXPECT_EQ(kinds(), (std::vector<K>{K::Start, K::A, K::C, K::B}));
  EXPECT_EQ(cycles_at_start, cycles_at_c);  // no frame in between
}

// A second window opens, reports its identity, closes by command and reports
// that too; closing the primary window's identity is ignored.
TEST_F(Loop_Test, SecondWindowOpensAndClosesByCommand) {
  auto update = [](State& s, const Msg& m) -> Command<Msg> {
    switch (m.k) {
      case K::Start:
        return cmd_open_window<Msg>(
            "second", 240, 160,
            [](Window_Id id) {
              return Msg{K::Opened, 0, id};
            },
            [](Window_Id id) {
              return Msg{K::Closed, 0, id};
            });
      case K::Opened: s.second = m.id; return cmd_delay(Msg{K::Tick}, 0.05f);
      case K::Tick: return cmd_close_window<Msg>(s.second);
      case K::Closed: return cmd_batch(cmd_close_window<Msg>(0), cmd_delay(Msg{K::Quit}, 0.05f));
      case K::Quit: return cmd_quit<Msg>();
      default: return {};
    }
  };
  run(make_app(update));
  ASSERT_EQ(kinds(), (std::vector<K>{K::Start, K::Opened, K::Tick, K::Closed, K::Quit}));
  EXPECT_NE(g_obs.seen[1].id, 0u);
  EXPECT_EQ(g_obs.seen[1].id, g_obs.seen[3].id);
}

// A window's id outlives the window: closing by the id of a window already
// closed must not close the window opened after it, though that one takes the
// same place (and maybe the same memory) in the loop's records.
TEST_F(Loop_Test, StaleWindowIdClosesNothing) {
  auto update = [](State& s, const Msg& m) -> Command<Msg> {
    switch (m.k) {
      case K::Start:
        return cmd_open_window<Msg>(
            "second", 240, 160,
            [](Window_Id id) {
              return Msg{K::Opened, 0, id};
            },
            [](Window_Id id) {
              return Msg{K::Closed, 0, id};
            });
      case K::Opened: s.second = m.id; return cmd_close_window<Msg>(s.second);
      case K::Closed:
        return cmd_open_window<Msg>(
            "third", 240, 160,
            [](Window_Id id) {
              return Msg{K::Opened_2, 0, id};
            },
            [](Window_Id id) {
              return Msg{K::Closed_2, 0, id};
            });
      case K::Opened_2:
        s.third = m.id;
        return cmd_batch(cmd_close_window<Msg>(s.second), cmd_delay(Msg{K::Tick}, 0.05f));
      case K::Tick: return cmd_close_window<Msg>(s.third);
      case K::Closed_2: return cmd_quit<Msg>();
      default: return {};
    }
  };
  run(make_app(update));
  ASSERT_EQ(kinds(), (std::vector<K>{K::Start, K::Opened, K::Closed, K::Opened_2, K::Tick, K::Closed_2}))
      << "the stale close reached the third window";
  EXPECT_NE(g_obs.seen[1].id, g_obs.seen[3].id);
  EXPECT_EQ(g_obs.seen[3].id, g_obs.seen[5].id);
}

// The user closing a secondary window closes it (no hook asked) and
// delivers its close registration; the user closing the primary window with
// a hook set only queues the hook's message.
TEST_F(Loop_Test, CloseRequestsFromTheUser) {
  auto update = [](State&, const Msg& m) -> Command<Msg> {
    switch (m.k) {
      case K::Start: {
        Command<Msg> c = cmd_open_window<Msg>(
            "second", 240, 160,
            [](Window_Id id) {
              return Msg{K::Opened, 0, id};
            },
            [](Window_Id id) {
              return Msg{K::Closed, 0, id};
            },
            0, {}, [](Window* w) { g_obs.second_sdl_id = SDL_GetWindowID(w->handle); });
        return c;
      }
      case K::Opened: {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = g_obs.second_sdl_id;
        SDL_PushEvent(&e);
        return {};
      }
      case K::Closed: {
        SDL_Event q{};
        q.type = SDL_QUIT;  // the primary window's close request
        SDL_PushEvent(&q);
        return {};
      }
      case K::Close_Asked: return cmd_delay(Msg{K::Quit}, 0.05f);
      case K::Quit: return cmd_quit<Msg>();
      default: return {};
    }
  };
  App<State, Msg> app = make_app(update);
  app.on_close_request = [] { return Msg{K::Close_Asked}; };
  run(app);
  EXPECT_EQ(kinds(), (std::vector<K>{K::Start, K::Opened, K::Closed, K::Close_Asked, K::Quit}));
}

TEST_F(Loop_Test, PrimaryCloseWithoutHookEndsRun) {
  auto update = [](State&, const Msg& m) -> Command<Msg> {
    if (m.k == K::Start) {
      SDL_Event q{};
      q.type = SDL_QUIT;
      SDL_PushEvent(&q);
    }
    return {};
  };
  run(make_app(update));
  EXPECT_EQ(kinds(), (std::vector<K>{K::Start}));
  EXPECT_TRUE(g_obs.shutdown_called);
}

TEST_F(Loop_Test, KeyHookSeesPressAndRelease) {
  auto update = [](State& s, const Msg& m) -> Command<Msg> {
    if (m.k == K::Start) {
      for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_Z;
        e.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&e);
      }
    }
    if (m.k == K::Key) {
      int n = 0;
      for (const Msg& x : s.seen) n += x.k == K::Key;
      if (n == 2) return cmd_quit<Msg>();
    }
    return {};
  };
  App<State, Msg> app = make_app(update);
  app.on_key = [](Key_Event e) { return Msg{K::Key, 0, 0, e}; };
  run(app);
  ASSERT_EQ(kinds(), (std::vector<K>{K::Start, K::Key, K::Key}));
  // Pressed and released in one pass: the press comes first.
  EXPECT_EQ(g_obs.seen[1].key, (Key_Event{Key::Z, mod_bit(Modifier::Ctrl), true}));
  EXPECT_EQ(g_obs.seen[2].key, (Key_Event{Key::Z, mod_bit(Modifier::Ctrl), false}));
}

TEST_F(Loop_Test, BenchmarkPrintsOneLineAndCloses) {
  setenv("ORVEL_BENCH_FRAMES", "5", 1);
  auto update = [](State&, const Msg&) -> Command<Msg> { return {}; };
  testing::internal::CaptureStdout();
  run(make_app(update));
  std::string out = testing::internal::GetCapturedStdout();
  unsetenv("ORVEL_BENCH_FRAMES");
  size_t lines = 0, pos = 0;
  while ((pos = out.find("ORVEL_BENCH_STATS", pos)) != std::string::npos) ++lines, ++pos;
  EXPECT_EQ(lines, 1u) << out;
  EXPECT_NE(out.find("ORVEL_BENCH_STATS frames=4 avg_ms="), std::string::npos) << out;
  EXPECT_EQ(g_obs.cycles, 5u);
  EXPECT_TRUE(g_obs.waits.empty());  // a benchmark never sleeps
  EXPECT_TRUE(g_obs.shutdown_called);
}

// A resized window gets a new swapchain and later frames use the new size;
// with the validation layer on, resizing and closing a second window report
// nothing.
namespace {
SDL_Window* g_primary = nullptr;
uint32_t g_fb_w = 0, g_fb_h = 0;
uint32_t g_validation = 0;
View size_view(const State& s, Ctx<Msg>* ctx) {
  if (ctx->target == ctx->renderer->targets[0]) {
    g_fb_w = ctx->target->fb_size[0];
    g_fb_h = ctx->target->fb_size[1];
  }
  g_validation = ctx->renderer->validation_messages;
  return start_view(s, ctx);
}
}  // namespace

TEST_F(Loop_Test, ResizeAndSecondWindowUnderValidation) {
  setenv("ORVEL_VALIDATION", "1", 1);
  auto update = [](State& s, const Msg& m) -> Command<Msg> {
    switch (m.k) {
      case K::Start:
        SDL_SetWindowSize(g_primary, 400, 260);
        return cmd_open_window<Msg>("second", 200, 120, [](Window_Id id) { return Msg{K::Opened, 0, id}; });
      case K::Opened: s.second = m.id; return cmd_delay(Msg{K::Tick}, 0.2f);
      case K::Tick: return cmd_batch(cmd_close_window<Msg>(s.second), cmd_delay(Msg{K::Quit}, 0.1f));
      case K::Quit: return cmd_quit<Msg>();
      default: return {};
    }
  };
  App<State, Msg> app = make_app(update);
  app.view = size_view;
  app.window_flags = platform::WINDOW_RESIZABLE;
  app.on_window_created = [](Window* w) { g_primary = w->handle; };
  run(app);
  unsetenv("ORVEL_VALIDATION");
  EXPECT_EQ(kinds(), (std::vector<K>{K::Start, K::Opened, K::Tick, K::Quit}));
  EXPECT_EQ(g_fb_w, 400u);
  EXPECT_EQ(g_fb_h, 260u);
  EXPECT_EQ(g_validation, 0u);
}

// A window opened by command shows the theme's background from its very first
// frame, not black; a transparent window clears to the same colour at alpha 0.
namespace {
float g_first_clear[4] = {-1, -1, -1, -1};
View first_clear_view(const State& s, Ctx<Msg>* ctx) {
  const auto& ts = ctx->renderer->targets;
  // The primary window draws first in a cycle, so the second window is seen
  // here while it still holds only the frame it was opened with.
  if (ctx->target == ts[0] && ts.size() > 1 && ts[1]->frame == 1)
    for (int i = 0; i < 4; ++i) g_first_clear[i] = ts[1]->frame_clear[i];
  return start_view(s, ctx);
}
}  // namespace

TEST_F(Loop_Test, NewWindowFirstFrameShowsTheThemeBackground) {
  auto update = [](State& s, const Msg& m) -> Command<Msg> {
    switch (m.k) {
      case K::Start:
        return cmd_open_window<Msg>("second", 200, 120, [](Window_Id id) { return Msg{K::Opened, 0, id}; });
      case K::Opened: s.second = m.id; return cmd_delay(Msg{K::Quit}, 0.05f);
      case K::Quit: return cmd_quit<Msg>();
      default: return {};
    }
  };
  App<State, Msg> app = make_app(update);
  app.theme.bg = Color{0.25f, 0.5f, 0.75f, 1};
  app.view = first_clear_view;
  run(app);
  EXPECT_EQ(g_first_clear[0], 0.25f);
  EXPECT_EQ(g_first_clear[1], 0.5f);
  EXPECT_EQ(g_first_clear[2], 0.75f);
  EXPECT_EQ(g_first_clear[3], 1.0f);

  Theme th;
  th.bg = Color{0.1f, 0.2f, 0.3f, 0.9f};
  float c[4];
  window_clear_color(th, true, c);
  EXPECT_EQ(c[0], 0.1f);
  EXPECT_EQ(c[2], 0.3f);
  EXPECT_EQ(c[3], 0.0f) << "a transparent window clears to alpha 0";
  window_clear_color(th, false, c);
  EXPECT_EQ(c[3], 0.9f);
}

// A window whose frame cannot begin (here: a swapchain whose re-creation
// failed) is not drawn, yet the upkeep after the frame still runs in that
// cycle: the text-input switch follows the store (which asked for nothing,
// since no view ran) and a pending drag icon request is settled.
namespace {
struct Skip_Obs {
  Window* window = nullptr;
  Widget_Store* store = nullptr;
  Window_Target* target = nullptr;
  bool broken = false;
  int cycles_after_break = 0;
  bool text_input_before = false;
  bool text_input_after = true;
  bool need_icon_after = true;
  bool sdl_text_input_after = true;
} g_skip;

View text_input_view(const State& s, Ctx<Msg>* ctx) {
  g_skip.store = ctx->widgets;
  g_skip.target = ctx->target;
  ctx->widgets->wants_text_input = true;
  ctx->widgets->wants_cursor = Cursor_Shape::Text;
  return start_view(s, ctx);
}

void skip_cycle(uint64_t n, void*) {
  g_obs.cycles = n;
  if (!g_skip.broken) {
    g_skip.text_input_before = g_skip.window->text_input_on;
  } else if (g_skip.cycles_after_break++ == 0) {
    g_skip.text_input_after = g_skip.window->text_input_on;
    g_skip.need_icon_after = g_skip.store->drag.need_icon;
    g_skip.sdl_text_input_after = platform::text_input_active();
  }
}
}  // namespace

TEST_F(Loop_Test, UndrawableWindowStillGetsItsUpkeep) {
  g_skip = Skip_Obs{};
  probe.on_frame_cycle = skip_cycle;
  auto update = [](State&, const Msg& m) -> Command<Msg> {
    switch (m.k) {
      case K::Start: return cmd_msg(Msg{K::Tick});
      case K::Tick:
        // From the next cycle on frame_begin fails for the primary window;
        // a drag that began there still wants its icon settled.
        g_skip.target->swapchain_broken = true;
        g_skip.store->drag.active = true;
        g_skip.store->drag.need_icon = true;
        g_skip.broken = true;
        return cmd_delay(Msg{K::Quit}, 0.05f);
      case K::Quit: return cmd_quit<Msg>();
      default: return {};
    }
  };
  App<State, Msg> app = make_app(update);
  app.view = text_input_view;
  app.on_window_created = [](Window* w) { g_skip.window = w; };
  run(app);
  EXPECT_EQ(kinds(), (std::vector<K>{K::Start, K::Tick, K::Quit}));
  EXPECT_TRUE(g_skip.text_input_before) << "the drawn frame asked for text input";
  EXPECT_GE(g_skip.cycles_after_break, 1);
  EXPECT_FALSE(g_skip.text_input_after) << "the undrawn cycle still updates the text-input switch";
  EXPECT_FALSE(g_skip.need_icon_after) << "the undrawn cycle still settles the drag icon";
  EXPECT_FALSE(g_skip.sdl_text_input_after);
}

// Cycles that follow each other (a message from every frame's view, as a
// test script's driver sends) sleep to the display's refresh when the loop
// is paced and presents in mailbox mode; an unpaced loop never sleeps.
namespace {
int g_pace_sleeps = 0;
VkPresentModeKHR g_present_mode = VK_PRESENT_MODE_FIFO_KHR;
void on_pace(int64_t, void*) { ++g_pace_sleeps; }
View busy_view(const State& s, Ctx<Msg>* ctx) {
  g_present_mode = ctx->renderer->present_mode;
  if (s.seen.size() < 12) send(ctx, Msg{K::Advance});
  return start_view(s, ctx);
}
Command<Msg> quit_after_advances(State& s, const Msg&) {
  if (s.seen.size() >= 12) return cmd_quit<Msg>();
  return {};
}
}  // namespace

TEST_F(Loop_Test, PacedCyclesSleepToTheRefreshUnpacedOnesNever) {
  for (bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced" : "unpaced");
    g_obs = Observed{};
    g_pace_sleeps = 0;
    probe.on_pace = on_pace;
    App<State, Msg> app = make_app(quit_after_advances);
    app.view = busy_view;
    app.paced = paced;
    run(app);
    EXPECT_GE(g_obs.seen.size(), 12u);
    if (!paced) {
      EXPECT_EQ(g_pace_sleeps, 0);
    } else if (g_present_mode == VK_PRESENT_MODE_MAILBOX_KHR) {
      EXPECT_GT(g_pace_sleeps, 0);
    }
  }
}
