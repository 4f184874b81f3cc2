// The run loop, compiled once. `run<State, Msg>` (app.h) wraps the
// application's hooks and message lists in a Loop_Driver; the loop itself
// (windows, events, sleeping, frames, pacing, the benchmark) only talks to
// that interface, so it is not re-instantiated in every program that includes
// app.h.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/core/input.h"
#include "orvel/app/window.h"
#include "orvel/core/types.h"

namespace orvel {

enum class System_Theme : uint8_t { Unknown = 0, Light = 1, Dark = 2 };

struct Renderer;
struct Window_Target;
struct Widget_Store;
struct Io_State;
struct Thread_Pool;

namespace detail {

class Loop_Core;

// The application side of the loop; implemented per application by App_Driver.
struct Loop_Driver {
  virtual ~Loop_Driver() = default;
  virtual void init_state() = 0;
  // Builds the window's view with ctx and paints it into rect.
  virtual void view_and_paint(Ctx_Base& ctx, Rect rect) = 0;
  virtual bool queue_empty() const = 0;
  // Hooks that return a message queue it; each returns false when not set.
  virtual bool hook_close_request() = 0;
  virtual bool hook_focus_lost(Window_Id id) = 0;
  virtual bool has_hook_key() const = 0;
  virtual void hook_key(Key_Event e) = 0;
  virtual bool hook_system_theme(System_Theme t) = 0;
  virtual bool has_hook_placement() const = 0;
  virtual void hook_placement(const Window_Placement& p) = 0;
  virtual void drain_delays(int64_t now_ns) = 0;
  // Earliest delayed deadline, INT64_MAX when none.
  virtual int64_t earliest_delay_ns() const = 0;
  // Updates every queued message (repeating until the queue stays empty) and
  // runs the returned commands; returns how many messages were handled,
  // leaving out those whose command says they changed nothing shown.
  virtual int update_phase(Loop_Core& core) = 0;
  virtual void dispatch_window_close(Window_Id id) = 0;
  // Drops the close registrations, window operations, delays and queue.
  virtual void release_lists() = 0;
  // The message queue (a std::vector<Msg>) for modules that append results.
  virtual void* queue_erased() = 0;
};

// What the loop needs of the App record besides the hooks.
struct Loop_Config {
  std::string title;
  int32_t size[2] = {1280, 800};
  Theme theme;
  Labels labels;
  Window_Placement placement;
  uint64_t window_flags = 0;
  void (*on_window_created)(Window*) = nullptr;
  bool continuous_redraw = false;
  void (*on_shutdown)() = nullptr;
  std::string pipeline_cache_path;
  bool paced = true;  // see App::paced
};

struct Core_State;

class Loop_Core {
 public:
  Loop_Core();
  ~Loop_Core();
  Loop_Core(const Loop_Core&) = delete;
  Loop_Core& operator=(const Loop_Core&) = delete;

  // The whole run: start-up, loop, shutdown.
  void run(Loop_Driver& driver, const Loop_Config& cfg);

  // Used by the driver's update phase.
  Theme& theme();
  bool& quit_requested();
  Io_State* io();
  Thread_Pool* thread_pool();
  // Opens a secondary window; 0 on failure.
  Window_Id open_window(const std::string& title, const int32_t size[2], const Window_Placement& placement,
                        uint64_t flags, void (*on_created)(Window*));
  // Closes a secondary window (dispatching its close registration); the
  // primary window and unknown identities are ignored.
  void close_window(Window_Id id);

 private:
  Core_State* s_;
};

}  // namespace detail

// Observation points for tests and tools (all default to off).
struct Loop_Probe {
  // Called after every drawn frame cycle with the number of cycles so far.
  void (*on_frame_cycle)(uint64_t cycles, void* user) = nullptr;
  // Called before every idle wait with the timeout chosen, in milliseconds.
  void (*on_wait)(int timeout_ms, void* user) = nullptr;
  // Called once a window's frame is painted, just before it is shown.
  void (*on_frame_painted)(Renderer* r, void* user) = nullptr;
  // Called when a paced cycle is about to sleep until the display's next
  // refresh, with the time it will sleep in nanoseconds.
  void (*on_pace)(int64_t sleep_ns, void* user) = nullptr;
  void* user = nullptr;
};
void loop_set_probe(const Loop_Probe* probe);  // nullptr removes it

// The idle-wait timeout of the run loop, from the blink state, the delayed
// deadlines and a widget deadline (0 = none), all on the realtime clock.
int loop_wait_timeout_ms(int64_t now_ns, bool blink_active, int64_t blink_deadline_ns, int64_t earliest_delay_ns,
                         int64_t widget_deadline_ns);

// The colour a window's frames are cleared to: the theme's background, fully
// transparent for a transparent window. A new window's first frame uses it
// too, so the window never shows another colour before its first view.
void window_clear_color(const Theme& theme, bool transparent, float out[4]);

}  // namespace orvel
