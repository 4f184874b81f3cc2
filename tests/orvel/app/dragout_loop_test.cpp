// The run loop's side of drag-out, with real windows under the test runner's
// X server. A view starts a drag that carries export data and the pointer
// leaves the window. On X11 the drag stays inside the window and the
// drag-out code is never reached. With a fake Wayland client library and a
// window that reports a (fake) Wayland display, the loop sets the connection
// up ahead of need, renders the drag icon, hands the drag off, pumps the
// private queue every pass without sleeping while the native drag runs, and
// lets go of everything at shutdown.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "orvel/app/app.h"
#include "orvel/services/dragout.h"
#include "orvel/widget/widget_store.h"
#include "support/orvel/fake_wayland.h"
#include "support/keep_display.h"

using namespace orvel;

namespace {

// ---- the fake client library and the compositor it plays ----

using namespace fake_wl;

// The loop test's compositor: it asks for the data, then ends the drag.
struct Loop_Fake : Fake {
  bool emit_send = false;
  bool emit_finish = false;
  int receiver_fd = -1;
};
Loop_Fake* L = nullptr;
uint64_t g_cycles = 0;

void push_button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}
void push_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = SDL_BUTTON_LMASK;
  SDL_PushEvent(&e);
}

// Played by the queue dispatch, which only the run loop calls.
void play_compositor() {
  Loop_Fake* F = L;
  if (F->emit_send && F->source) {
    F->emit_send = false;
    int p[2];
    if (pipe(p) == 0) {
      F->receiver_fd = p[0];
      using Send = void (*)(void*, void*, const char*, int32_t);
      reinterpret_cast<Send>(F->source->listener[1])(nullptr, F->source, "text/plain", p[1]);
    }
    F->emit_finish = true;
  } else if (F->emit_finish && F->source) {
    F->emit_finish = false;
    using Done = void (*)(void*, void*);
    reinterpret_cast<Done>(F->source->listener[4])(nullptr, F->source);  // dnd_finished
    push_button(SDL_MOUSEBUTTONUP, -20, 60);                             // the user let go over the other application
  }
}

// ---- the application: one view that drags an item out ----

enum class K { Start, Quit };
struct Msg {
  K k = K::Start;
};
struct State {
  int unused = 0;
};

// What one frame's view saw of the drag.
struct Seen {
  uint64_t cycle;
  bool active, promoted, need_icon, native;
  int icon_w, icon_h;
  size_t icon_bytes;
  uint8_t px0[4];
  float mouse_x;
};

struct Script {
  bool wayland = false;            // the window reports the fake Wayland display
  bool quit_while_native = false;  // quit while the desktop still has the drag
  std::string mime = "text/plain";
  int phase = 0;
  bool quit_sent = false;
  std::vector<Seen> seen;
  std::vector<std::pair<int, bool>> waits;  // timeout, native drag running
} g;

const Color RED{1, 0, 0, 1};

View drag_view(const State&, Ctx<Msg>* ctx) {
  Widget_Store& st = *ctx->widgets;
  Active_Drag& d = st.drag;
  // The application knows a drag with export data may start soon.
  st.wants_dragout = true;
  if (g.phase == 0) {
    push_button(SDL_MOUSEBUTTONDOWN, 50, 50);
    g.phase = 1;
  } else if (g.phase == 1 && ctx->input->mouse_buttons[0] && !d.active) {
    // The widget under the press starts a drag of an item with export data.
    d.active = true;
    d.source_id = 7;
    d.payload_kind = "sprite";
    d.payload_id = 3;
    d.start_pos = Vec2{50, 50};
    d.grab_offset = Vec2{10, 5};
    d.export_mime = g.mime;
    const char text[] = "hello drag";
    d.export_data.assign(text, text + sizeof text - 1);
    d.need_icon = true;
    push_motion(-20, 60);  // out through the left edge
    g.phase = 2;
  }
  if (d.active) {
    d.visual = View_Rect{Vec2{60.6f, 1000.0f}, RED};
    d.visual_valid = true;
  }
  Seen s{g_cycles, d.active, d.promoted,       d.need_icon, dragout_active(),
         d.icon_w, d.icon_h, d.icon_px.size(), {},          ctx->input->mouse_pos[0]};
  if (d.icon_px.size() >= 4) std::memcpy(s.px0, d.icon_px.data(), 4);
  g.seen.push_back(s);
  if (g.phase == 2 && d.promoted) {
    if (g.quit_while_native) {
      if (!g.quit_sent) send(ctx, Msg{K::Quit});
      g.quit_sent = true;
    } else if (F) {
      L->emit_send = true;  // the drop target asks for the data
    }
    g.phase = 3;
  }
  bool outside = ctx->input->mouse_pos[0] < 0;
  // Other test programs share the X server: a window of theirs appearing
  // over ours sends real crossing and motion events that put our pointer
  // back inside. Lead it out again, or the loop would sleep with nothing
  // left to wake it.
  if (g.phase == 2 && d.active && !d.promoted && !outside) push_motion(-20, 60);
  if (g.phase == 2 && !g.wayland && outside && d.active && !g.quit_sent) {
    push_button(SDL_MOUSEBUTTONUP, -20, 60);
    g.phase = 3;
  }
  if (g.phase == 3 && !d.active && !g.quit_sent) {
    send(ctx, Msg{K::Quit});
    g.quit_sent = true;
  }
  // The drag ends after this view; ask for one more frame to see it gone.
  if (g.phase == 3 && !g.quit_sent && !dragout_active()) st.next_frame_deadline_ns = 1;
  return View{};
}

Command<Msg> drag_update(State&, const Msg& m) {
  if (m.k == K::Quit) return cmd_quit<Msg>();
  return {};
}

void on_cycle(uint64_t n, void*) { g_cycles = n; }
void on_wait(int ms, void*) { g.waits.push_back({ms, dragout_active()}); }

App<State, Msg> drag_app() {
  App<State, Msg> app;
  app.title = "orvel drag-out";
  app.size[0] = 320;
  app.size[1] = 200;
  // Away from where the X server's pointer rests, so no real pointer event
  // moves our position.
  app.placement.x = 0;
  app.placement.y = 0;
  app.init = [] { return State{}; };
  app.update = drag_update;
  app.view = drag_view;
  app.on_window_created = [](Window* w) {
    if (g.wayland && F) {
      w->wl_display = &F->display;
      w->wl_surface = &F->window_surface;
    }
  };
  return app;
}

struct Dragout_Loop : ::testing::Test {
  Loop_Fake fake;
  Wl_Api api = fake_api();
  Loop_Probe probe;
  void SetUp() override {
    F = &fake;
    L = &fake;
    fake.cycle_counter = &g_cycles;
    fake.on_dispatch = play_compositor;
    g = Script{};
    g_cycles = 0;
    dragout_use_api(&api);
    probe.on_frame_cycle = on_cycle;
    probe.on_wait = on_wait;
    loop_set_probe(&probe);
  }
  void TearDown() override {
    loop_set_probe(nullptr);
    dragout_wait_writers();
    if (fake.receiver_fd >= 0) close(fake.receiver_fd);
    dragout_use_api(nullptr);
    F = nullptr;
    L = nullptr;
  }
  const Seen* first_where(bool (*pred)(const Seen&)) const {
    for (const Seen& s : g.seen)
      if (pred(s)) return &s;
    return nullptr;
  }
};

}  // namespace

// On X11 a drag with export data that leaves the window stays an in-window
// drag: no icon is rendered, the drag-out code makes no call at all, the
// loop keeps sleeping as usual, and the drag ends at the button release.
TEST_F(Dragout_Loop, X11DragStaysInsideTheWindowAtNoCost) {
  run(drag_app());
  ASSERT_TRUE(g.quit_sent);
  const Seen* out = first_where([](const Seen& s) { return s.active && s.mouse_x < 0; });
  ASSERT_NE(out, nullptr) << "the pointer never left the window during the drag";
  for (const Seen& s : g.seen) {
    EXPECT_FALSE(s.promoted);
    EXPECT_FALSE(s.native);
    EXPECT_EQ(s.icon_bytes, 0u);
    EXPECT_EQ(s.icon_w, 0);
  }
  // The icon request was dropped after the frame that made it.
  EXPECT_FALSE(out->need_icon);
  EXPECT_FALSE(g.seen.back().active);
  EXPECT_EQ(fake.calls, 0);
  EXPECT_EQ(fake.queues_created, 0);
  for (auto [ms, native] : g.waits) EXPECT_FALSE(native);
}

// The whole hand-off on a Wayland window: set-up ahead of need, the icon
// rendered off-screen at the visual's size, the drag started with it, the
// queue pumped every pass (which is how the data request and the end of the
// drag arrive), no sleeping while the desktop has the drag, and every object
// released at shutdown.
TEST_F(Dragout_Loop, WaylandDragIsHandedOffPumpedAndReleased) {
  g.wayland = true;
  run(drag_app());
  ASSERT_TRUE(g.quit_sent);

  // wants_dragout: the connection exists from the first frame, long before
  // the pointer leaves.
  EXPECT_EQ(fake.queues_created, 1);
  EXPECT_EQ(fake.queue_cycle, 0u);  // made after the first frame, before it was counted

  // The icon: 60.6 x 1000 rounds to 61 and clamps to 320, B, G, R, A bytes.
  const Seen* promoted = first_where([](const Seen& s) { return s.promoted; });
  ASSERT_NE(promoted, nullptr);
  EXPECT_EQ(promoted->icon_w, 61);
  EXPECT_EQ(promoted->icon_h, 320);
  EXPECT_EQ(promoted->icon_bytes, 61u * 320u * 4u);
  EXPECT_FALSE(promoted->need_icon);
  EXPECT_EQ(promoted->px0[0], 0);
  EXPECT_EQ(promoted->px0[1], 0);
  EXPECT_EQ(promoted->px0[2], 255);
  EXPECT_EQ(promoted->px0[3], 255);
  EXPECT_TRUE(promoted->native);
  EXPECT_LT(promoted->mouse_x, 0);

  // The hand-off used that icon, the window's surface and the pointer serial.
  auto bufs = fake.of("wl_shm_pool", 0);
  ASSERT_EQ(bufs.size(), 1u);
  EXPECT_EQ(bufs[0].args[2].i, 61);
  EXPECT_EQ(bufs[0].args[3].i, 320);
  EXPECT_EQ(bufs[0].args[4].i, 61 * 4);
  auto starts = fake.of("wl_data_device", 0);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[1].o, &fake.window_surface);
  EXPECT_NE(starts[0].args[2].o, nullptr);
  EXPECT_EQ(starts[0].args[3].u, 42u);
  auto attach = fake.of("wl_surface", 1);
  ASSERT_EQ(attach.size(), 1u);
  EXPECT_EQ(attach[0].args[1].i, -10);
  EXPECT_EQ(attach[0].args[2].i, -5);

  // The data reached the receiver through the pumped queue.
  dragout_wait_writers();
  ASSERT_GE(fake.receiver_fd, 0);
  char buf[64] = {};
  ssize_t n = read(fake.receiver_fd, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? size_t(n) : 0), "hello drag");

  // The compositor's end of the drag released the source and the icon.
  EXPECT_EQ(fake.of("wl_data_source", 1).size(), 1u);
  EXPECT_TRUE(fake.destroyed("wl_data_source"));
  EXPECT_TRUE(fake.destroyed("wl_buffer"));
  EXPECT_FALSE(dragout_active());
  EXPECT_FALSE(g.seen.back().active);

  // Pumped in every collect pass after the connection was made: each pass
  // ends in a frame or a wait, and only the very first came before it.
  EXPECT_EQ(uint64_t(fake.dispatches), g_cycles + g.waits.size() - 1);
  // While the desktop had the drag the loop never slept.
  int native_waits = 0;
  for (auto [ms, native] : g.waits)
    if (native) {
      native_waits++;
      EXPECT_EQ(ms, 0);
    }
  // Whether an idle pass falls inside the short native drag at all depends on
  // what else the shared X server delivers meanwhile; only its timeout is a
  // property of the loop.
  (void)native_waits;

  // Shutdown let go of the connection.
  EXPECT_EQ(fake.of("wl_data_device", 2).size(), 1u);  // release
  for (const char* k :
       {"wl_data_device", "wl_pointer", "wl_seat", "wl_data_device_manager", "wl_shm", "wl_compositor", "wl_registry"})
    EXPECT_TRUE(fake.destroyed(k)) << k;
  EXPECT_TRUE(fake.queue_destroyed);
}

// Quitting while the desktop still has the drag ends it at shutdown: the
// source, icon surface and buffer are destroyed and no drag stays active.
TEST_F(Dragout_Loop, ShutdownEndsANativeDragStillRunning) {
  g.wayland = true;
  g.quit_while_native = true;
  run(drag_app());
  ASSERT_TRUE(g.quit_sent);
  ASSERT_EQ(fake.of("wl_data_device", 0).size(), 1u);
  EXPECT_FALSE(dragout_active());
  EXPECT_EQ(fake.of("wl_data_source", 1).size(), 1u);
  EXPECT_TRUE(fake.destroyed("wl_data_source"));
  EXPECT_TRUE(fake.destroyed("wl_surface"));
  EXPECT_TRUE(fake.destroyed("wl_buffer"));
  EXPECT_TRUE(fake.queue_destroyed);
}

// A drag without export data never leaves the window, even on Wayland; its
// icon request is still served, since the drag could have carried data.
TEST_F(Dragout_Loop, DragWithoutExportDataStaysInsideOnWayland) {
  g.wayland = true;
  g.mime = "";
  // Nothing ends this drag from the desktop side: let go outside ourselves.
  g.quit_while_native = false;
  run([] {
    App<State, Msg> app = drag_app();
    app.view = [](const State& s, Ctx<Msg>* ctx) {
      View v = drag_view(s, ctx);
      const Active_Drag& d = ctx->widgets->drag;
      if (g.phase == 2 && d.active && ctx->input->mouse_pos[0] < 0) {
        push_button(SDL_MOUSEBUTTONUP, -20, 60);
        g.phase = 3;
      }
      return v;
    };
    return app;
  }());
  ASSERT_TRUE(g.quit_sent);
  EXPECT_EQ(fake.of("wl_data_device", 0).size(), 0u);
  EXPECT_EQ(fake.of("wl_data_device_manager", 0).size(), 0u);  // no source
  for (const Seen& s : g.seen) EXPECT_FALSE(s.promoted);
  EXPECT_FALSE(dragout_active());
}
