// The application record and `run`, the framework's single entry point.
//
// An application fills one App<State, Msg> and calls run on the UI thread;
// run returns when the primary window has closed. update changes the state
// in place and returns a Command; view reads the state and builds one
// window's View for one frame; widgets queue messages with send.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvel/core/command.h"
#include "orvel/core/ctx.h"
#include "orvel/core/input.h"
#include "orvel/app/run_loop.h"
#include "orvel/app/window.h"
#include "orvel/core/types.h"
#include "orvel/paint/paint.h"

namespace orvel {

template <class State, class Msg>
struct App {
  std::string title;
  int32_t size[2] = {1280, 800};
  Theme theme;
  Labels labels;
  State (*init)() = nullptr;                             // required
  Command<Msg> (*update)(State&, const Msg&) = nullptr;  // required
  View (*view)(const State&, Ctx<Msg>*) = nullptr;       // required
  Msg (*on_system_theme)(System_Theme) = nullptr;
  Window_Placement placement;
  Msg (*on_placement_change)(const Window_Placement*) = nullptr;
  uint64_t window_flags = 0;  // 0: resizable, high pixel density, Vulkan
  void (*on_window_created)(Window*) = nullptr;
  bool continuous_redraw = false;
  void (*on_shutdown)() = nullptr;
  Msg (*on_focus_lost)(Window_Id) = nullptr;
  Msg (*on_key)(Key_Event) = nullptr;
  Msg (*on_close_request)() = nullptr;
  // Where the renderer keeps the driver's compiled pipelines between runs
  // (a file in the application's per-user folder); empty: not kept.
  std::string pipeline_cache_path;
  // Cycles follow each other no faster than the display refreshes. A driver
  // that plays input a frame at a time (a test script) turns this off: its
  // frames then cost only their own work.
  bool paced = true;
};

namespace detail {

template <class State, class Msg>
class App_Driver final : public Loop_Driver {
 public:
  explicit App_Driver(const App<State, Msg>& app) : app_(app) {}

  void init_state() override { state_.emplace(app_.init()); }

  void view_and_paint(Ctx_Base& base, Rect rect) override {
    Ctx<Msg> ctx;
    static_cast<Ctx_Base&>(ctx) = base;
    ctx.msgs = &msgs_;
    View v = app_.view(*state_, &ctx);
    render_view(base.renderer, &v, rect);
  }

  bool queue_empty() const override { return msgs_.empty(); }

  bool hook_close_request() override {
    if (!app_.on_close_request) return false;
    msgs_.push_back(app_.on_close_request());
    return true;
  }
  bool hook_focus_lost(Window_Id id) override {
    if (!app_.on_focus_lost) return false;
    msgs_.push_back(app_.on_focus_lost(id));
    return true;
  }
  bool has_hook_key() const override { return app_.on_key != nullptr; }
  void hook_key(Key_Event e) override { msgs_.push_back(app_.on_key(e)); }
  bool hook_system_theme(System_Theme t) override {
    if (!app_.on_system_theme) return false;
    msgs_.push_back(app_.on_system_theme(t));
    return true;
  }
  bool has_hook_placement() const override { return app_.on_placement_change != nullptr; }
  void hook_placement(const Window_Placement& p) override { msgs_.push_back(app_.on_placement_change(&p)); }

  void drain_delays(int64_t now_ns) override { drain_due_delays(pending_, msgs_, now_ns); }
  int64_t earliest_delay_ns() const override {
    int64_t e = INT64_MAX;
    for (const auto& d : pending_) e = d.deadline_ns < e ? d.deadline_ns : e;
    return e;
  }

  int update_phase(Loop_Core& core) override {
    int handled = 0;
    while (!msgs_.empty()) {
      round_.clear();
      round_.swap(msgs_);
      for (const Msg& m : round_) {
        Command<Msg> cmd = app_.update(*state_, m);
        const bool seen = !cmd.unseen;
        process_command(cmd, msgs_, pending_, core.io(), windows_pending_, core.thread_pool(), core.theme(),
                        core.quit_requested());
        if (seen) ++handled;
      }
      drain_window_ops(core);
    }
    round_.clear();
    return handled;
  }

  void dispatch_window_close(Window_Id id) override { orvel::dispatch_window_close(close_reg_, msgs_, id); }

  void release_lists() override {
    close_reg_.clear();
    windows_pending_.clear();
    pending_.clear();
    msgs_.clear();
  }

  void* queue_erased() override { return &msgs_; }

  // Applies and empties the pending window operations, in order.
  void drain_window_ops(Loop_Core& core) {
    if (windows_pending_.empty()) return;
    std::vector<Window_Op<Msg>> ops;
    ops.swap(windows_pending_);
    for (const Window_Op<Msg>& op : ops) {
      if (op.kind == Window_Op_Kind::Close) {
        core.close_window(op.id);
        continue;
      }
      Window_Id id = core.open_window(op.title, op.size, op.placement, op.flags, op.on_created);
      if (id == 0) continue;
      if (op.on_open) msgs_.push_back(op.on_open(id));
      if (op.on_close) close_reg_.push_back(Window_Close_Reg<Msg>{id, op.on_close});
    }
  }

  std::vector<Msg>& queue() { return msgs_; }

 private:
  const App<State, Msg>& app_;
  std::optional<State> state_;
  std::vector<Msg> msgs_;
  std::vector<Msg> round_;
  std::vector<Pending_Delay<Msg>> pending_;
  std::vector<Window_Op<Msg>> windows_pending_;
  std::vector<Window_Close_Reg<Msg>> close_reg_;
};

}  // namespace detail

// Runs the application until its primary window closes. Call on the thread
// that owns video (the main thread).
template <class State, class Msg>
void run(App<State, Msg> app) {
  if (!app.init || !app.update || !app.view) return;
  detail::Loop_Config cfg;
  cfg.title = app.title;
  cfg.size[0] = app.size[0];
  cfg.size[1] = app.size[1];
  cfg.theme = app.theme;
  cfg.labels = app.labels;
  cfg.placement = app.placement;
  cfg.window_flags = app.window_flags;
  cfg.on_window_created = app.on_window_created;
  cfg.continuous_redraw = app.continuous_redraw;
  cfg.on_shutdown = app.on_shutdown;
  cfg.pipeline_cache_path = app.pipeline_cache_path;
  cfg.paced = app.paced;
  detail::App_Driver<State, Msg> driver(app);
  detail::Loop_Core core;
  core.run(driver, cfg);
}

}  // namespace orvel
