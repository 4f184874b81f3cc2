// The editor on the UI framework's real loop (under the test runner's X
// server): it opens on the fixture project, draws, stays idle without
// drawing, and the window's close button goes through the Quit action.
// The project's scene has nothing that moves by itself: the viewport keeps
// ticking at 30 Hz while its scene has animated sprites, particles or
// component instances.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/shell/init.h"
#include "editor/shell/startup.h"
#include "editor/store/update.h"
#include "editor/main_view/workspace_view.h"
#include "editor/settings/settings.h"
#include "orvel/app/app.h"
#include "support/keep_display.h"
#include "support/files.h"

using namespace ambervane_editor;

namespace {

struct Observed {
  uint64_t cycles = 0;
  int waits = 0;
  uint64_t lastCycles = UINT64_MAX;
  int quietWaits = 0;  // full waits in a row with no frame between them
  int settledAt = -1;  // the wait after which three full waits passed without a frame
  uint64_t cyclesSettled = 0;
  uint64_t cyclesBeforeClose = 0;
  std::vector<int> idleTimeouts;
  uint64_t outsideEvents = 0;  // window, pointer and key events while idle is watched
  int quitsSeen = 0;
  bool shutdown = false;
} g;

LaunchEnv g_env;

void onCycle(uint64_t n, void*) { g.cycles = n; }

bool watchingIdle() { return g.settledAt >= 0 && g.waits <= g.settledAt + 5; }

// The events other windows on the shared X server cause (focus moving,
// the pointer crossing): each may draw a frame, which is no fault of
// an idle editor.
int countOutsideEvent(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_WINDOWEVENT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (watchingIdle()) ++g.outsideEvents;
      break;
    default: break;
  }
  return 1;
}

void pushQuit() {
  SDL_Event q{};
  q.type = SDL_QUIT;  // the window's close button
  SDL_PushEvent(&q);
}

// Waits for the window to settle (start-up, map and focus events on a busy
// shared X server, the preview's first picture, deadlines start-up set),
// then watches five idle waits and closes the window. An editor that never
// rests is closed after 300 waits and fails as never settled.
void onWait(int timeoutMs, void*) {
  ++g.waits;
  if (g.settledAt < 0) {
    const bool quiet = g.cycles == g.lastCycles && g.cycles > 0 && timeoutMs == 100;
    g.quietWaits = quiet ? g.quietWaits + 1 : 0;
    if (g.quietWaits == 3) {
      g.settledAt = g.waits;
      g.cyclesSettled = g.cycles;
    }
    g.lastCycles = g.cycles;
    if (g.waits == 300) pushQuit();
  } else if (g.waits <= g.settledAt + 5) {
    g.idleTimeouts.push_back(timeoutMs);
    if (g.waits == g.settledAt + 5) {
      g.cyclesBeforeClose = g.cycles;
      pushQuit();
    }
  }
  if (g.waits > 400) std::abort();  // the loop did not end: fail loudly instead of hanging
}

Command countingUpdate(State& s, const Msg& m) {
  if (const auto* a = Msg_Get<Action_Msg>(m); a && a->value == Action::Quit) g.quitsSeen++;
  return update(s, m);
}

}  // namespace

// A small project whose one scene holds nothing that moves by itself,
// written into dir.
std::filesystem::path stillProject(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "project.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<project formatVersion=\"13\" name=\"Still\" width=\"640\" height=\"360\" startScene=\"Main\">\n"
         "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
         "</project>\n";
  std::ofstream(dir / "scenes/Main.scene.xml") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                  "<scene formatVersion=\"13\" name=\"Main\">\n"
                                                  "\t<node kind=\"Node2D\" name=\"Root\"/>\n"
                                                  "\t<node kind=\"Label\" name=\"Text\" text=\"Still\"/>\n"
                                                  "</scene>\n";
  return dir;
}

TEST(EditorLoop, OpensDrawsIdlesAndQuitsThroughTheQuitAction) {
  test_support::Temp_Dir tmp("editor_loop");
  const std::filesystem::path project = stillProject(tmp.path);
  g_env.args = {"ambervane-editor", project.string()};
  unsetenv("ORVEL_BENCH_FRAMES");
  orvel::Loop_Probe probe;
  probe.on_frame_cycle = onCycle;
  probe.on_wait = onWait;
  orvel::loop_set_probe(&probe);
  SDL_AddEventWatch(countOutsideEvent, nullptr);

  orvel::App<State, Msg> app;
  app.title = "Ambervane Editor";
  app.size[0] = 1440;
  app.size[1] = 900;
  app.theme = Settings_Theme(Settings{});
  app.init = [] { return initFor(g_env); };
  app.update = countingUpdate;
  app.view = view;
  app.on_shutdown = [] { g.shutdown = true; };
  app.on_close_request = onCloseRequest;
  orvel::run(app);
  SDL_DelEventWatch(countOutsideEvent, nullptr);
  orvel::loop_set_probe(nullptr);

  EXPECT_GE(g.cycles, 1u) << "the workspace was drawn";
  ASSERT_GT(g.settledAt, 0) << "the window never settled";
  EXPECT_EQ(g.idleTimeouts.size(), 5u);
  // Idle: it sleeps the full 100 ms each time and draws nothing (a loop that
  // redrew would draw a dozen frames here), bar one per window event another
  // window on the X server caused.
  EXPECT_LE(g.cyclesBeforeClose - g.cyclesSettled, std::max<uint64_t>(1, g.outsideEvents))
      << "an idle editor draws no frame (" << g.outsideEvents << " outside events)";
  for (int t : g.idleTimeouts) EXPECT_EQ(t, 100) << "nothing left to do while idle";
  EXPECT_EQ(g.quitsSeen, 1) << "the close button arrives as the Quit action";
  EXPECT_TRUE(g.shutdown);
}
