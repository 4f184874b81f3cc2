// The run loop: start-up, the collect / frames / update / pacing cycle with
// its wake and sleep rules, secondary windows, and shutdown. Compiled once;
// the application's types stay behind Loop_Driver.
#include "orvel/app/run_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "orvel/app/bench.h"
#include "orvel/core/clock.h"
#include "orvel/app/cursor.h"
#include "orvel/app/events.h"
#include "orvel/app/window_table.h"
#include "orvel/core/temp_arena.h"
#include "orvel/platform/platform.h"
#include "orvel/platform/startup_marks.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "orvel/services/dragout.h"
#include "orvel/services/file_io.h"
#include "orvel/services/thread_jobs.h"
#include "orvel/text/text.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"

namespace orvel {

namespace {

constexpr int64_t MS = 1000000;
constexpr int64_t BLINK_NS = 500 * MS;

const Loop_Probe* g_probe = nullptr;

System_Theme map_system_theme(int t) {
  return t == 1 ? System_Theme::Light : t == 2 ? System_Theme::Dark : System_Theme::Unknown;
}

bool upload_text(Renderer* r, void*) { return r->text ? text_upload_dirty(*r->text, r) : false; }

void release_text(Renderer* r, void*) {
  if (!r->text) return;
  text_destroy_gpu(*r->text, r);
  text_free_cpu(*r->text);
  delete r->text;
  r->text = nullptr;
}

bool embedded_surface_thunk(VkInstance instance, void* user, VkSurfaceKHR* out) {
  Window* w = static_cast<Window*>(user);
  uint64_t s = 0;
  bool ok = w->emb_create_surface && w->emb_create_surface(instance, w->emb_user, &s);
  *out = reinterpret_cast<VkSurfaceKHR>(s);
  return ok;
}

}  // namespace

void loop_set_probe(const Loop_Probe* probe) { g_probe = probe; }

int loop_wait_timeout_ms(int64_t now, bool blink_active, int64_t blink_deadline, int64_t earliest_delay,
                         int64_t widget_deadline) {
  // Deadlines round up to the next millisecond: a wait of 0 for one due
  // in a fraction of a millisecond would spin the loop until it is due.
  auto msUntil = [&](int64_t deadline) { return (deadline - now + MS - 1) / MS; };
  int64_t timeout = 100;
  if (blink_active) {
    int64_t t = msUntil(blink_deadline);
    if (t >= 1 && t <= 99) timeout = t;
  }
  auto lower = [&](int64_t deadline) {
    if (deadline <= now) {
      timeout = 0;
      return;
    }
    timeout = std::min(timeout, msUntil(deadline));
  };
  if (earliest_delay != INT64_MAX) lower(earliest_delay);
  if (widget_deadline != 0) lower(widget_deadline);
  return int(std::max<int64_t>(0, timeout));
}

void window_clear_color(const Theme& theme, bool transparent, float out[4]) {
  out[0] = theme.bg.r;
  out[1] = theme.bg.g;
  out[2] = theme.bg.b;
  out[3] = transparent ? 0.0f : theme.bg.a;
}

// The drag icon of a drag that may leave the window, made once per drag
// from the visual supplied this frame, and the early set-up of the drag-out
// connection. Only a Wayland window can hand a drag to the desktop, so only
// there is the icon worth a GPU round trip; elsewhere the request is simply
// dropped.
static void dragout_upkeep_after_frame(Renderer& r, const Window& w, Widget_Store& st) {
  Active_Drag& drag = st.drag;
  if (drag.active && drag.need_icon) {
    if (w.wl_display && drag.visual_valid && !drag.promoted) {
      Offscreen_Pixels px;
      if (render_view_to_pixels(&r, &drag.visual, &px)) {
        drag.icon_px = std::move(px.px);
        drag.icon_w = int(px.width);
        drag.icon_h = int(px.height);
      }
    }
    drag.need_icon = false;
  }
  if (st.wants_dragout && w.wl_display) dragout_ensure(w.wl_display);
}

namespace detail {

struct Core_State {
  Loop_Driver* driver = nullptr;
  Loop_Config cfg;
  Window primary;
  Renderer renderer;
  Theme theme;
  Labels labels;
  bool quit_requested = false;
  Window_Placement last_placement;
  int64_t frame_interval = 16666667;
  int64_t last_frame_time = 0;
  int64_t blink_deadline = 0;
  int64_t last_present = 0;
  bool blink_active = false;
  bool first_frame = true;
  bool updated = false;
  uint64_t cycles = 0;
  Bench bench;
  Thread_Pool pool;
  bool pool_ready = false;
  Io_State io;
  bool io_ready = false;
  std::vector<Key_Event> key_scratch;
  std::vector<Window*> windows;  // snapshot of the current pass
  Window_Table table;            // every open window by id, with its widget store

  void snapshot_windows() {
    windows.clear();
    for (Window_Target* t : renderer.targets)
      if (t->platform) windows.push_back(t->platform);
  }
  Window_Id id_of(const Window_Target* t) const { return window_table_id_of(table, t); }
  Widget_Store* store_of(const Window_Target* t) {
    Window_Record* rec = window_table_get(table, id_of(t));
    return rec ? rec->store.get() : nullptr;
  }
  // Gives the window opened into target its id and widget store.
  Window_Id add_window(Window* w, Window_Target* t) {
    Window_Id id = window_table_add(table, w, t);
    paint_bind_store(t, window_table_get(table, id)->store.get());
    return id;
  }
};

namespace {

// Renderer hook: the renderer tells us when a target goes; its window's
// record (and widget store) goes with it, and a secondary window's record
// and SDL window too.
void release_target_parts(Renderer*, Window_Target* t, void* user) {
  Core_State& s = *static_cast<Core_State*>(user);
  paint_bind_store(t, nullptr);
  window_table_remove(s.table, s.id_of(t));
  if (t->platform_owned && t->platform) {
    Window* w = t->platform;
    if (w->text_input_on) platform::stop_text_input(w->handle);
    platform::destroy_window(w->handle);
    w->handle = nullptr;
    delete w;
    t->platform = nullptr;
    t->window = nullptr;
  }
}

}  // namespace

Loop_Core::Loop_Core() : s_(new Core_State) {}
Loop_Core::~Loop_Core() { delete s_; }

Theme& Loop_Core::theme() { return s_->theme; }
bool& Loop_Core::quit_requested() { return s_->quit_requested; }
Io_State* Loop_Core::io() { return s_->io_ready ? &s_->io : nullptr; }
Thread_Pool* Loop_Core::thread_pool() { return s_->pool_ready ? &s_->pool : nullptr; }

Window_Id Loop_Core::open_window(const std::string& title, const int32_t size[2], const Window_Placement& placement,
                                 uint64_t flags, void (*on_created)(Window*)) {
  Core_State& s = *s_;
  if (s.renderer.targets.empty()) return 0;
  auto* w = new Window();
  if (!window_open(title.c_str(), size, &placement, flags, w)) {
    delete w;
    return 0;
  }
  if (on_created) on_created(w);
  // On failure the renderer has already handed the window back through
  // release_target_parts, which destroyed it.
  float clear[4];
  window_clear_color(s.theme, w->transparent, clear);
  Window_Target* t = renderer_open_target(&s.renderer, w, w->handle, true, clear);
  if (!t) return 0;
  return s.add_window(w, t);
}

void Loop_Core::close_window(Window_Id id) {
  Core_State& s = *s_;
  if (s.renderer.targets.empty()) return;
  Window_Record* rec = window_table_get(s.table, id);
  if (!rec || rec->target == s.renderer.targets[0]) return;
  s.driver->dispatch_window_close(id);
  renderer_close_target(&s.renderer, rec->target);
}

void Loop_Core::run(Loop_Driver& driver, const Loop_Config& cfg) {
  Core_State& s = *s_;
  s.driver = &driver;
  s.cfg = cfg;
  Renderer& r = s.renderer;

  // ---- start-up ----
  Renderer_Options opts;
  opts.lazy_present = !cfg.continuous_redraw;
  opts.pipeline_cache_path = cfg.pipeline_cache_path;
  // The drivers load and the device is made while the window opens.
  opts.ahead = renderer_start_ahead(opts);
  if (!window_open(cfg.title.c_str(), cfg.size, &cfg.placement, cfg.window_flags, &s.primary)) {
    renderer_start_discard(opts.ahead);
    return;
  }
  if (cfg.on_window_created) cfg.on_window_created(&s.primary);
  s.last_placement = cfg.placement;

  r.hooks.user = &s;
  r.hooks.target_release = release_target_parts;
  Vk_Embed embed;
  if (s.primary.embedded) {
    embed.instance_exts = s.primary.emb_instance_exts.data();
    embed.instance_ext_count = uint32_t(s.primary.emb_instance_exts.size());
    embed.create_surface = embedded_surface_thunk;
    embed.user = &s.primary;
  }
  auto fail_startup = [&] {
    renderer_destroy(&r);
    platform::destroy_window(s.primary.handle);
    s.primary.handle = nullptr;
    platform::quit_video();
  };
  if (!renderer_init(&r, &s.primary, s.primary.handle, s.primary.embedded ? &embed : nullptr, opts)) {
    fail_startup();
    return;
  }
  s.add_window(&s.primary, r.targets[0]);
  platform::startup_mark("renderer");

  r.text = new Text();
  r.hooks.text_upload = upload_text;
  r.hooks.text_release = release_text;
  if (!text_init_cpu(*r.text, ui_font_files()) || !text_create_gpu_image(*r.text, &r)) {
    fail_startup();
    return;
  }
  renderer_set_atlas_view(&r, reinterpret_cast<VkImageView>(r.text->atlas_view));
  platform::startup_mark("text");

  s.theme = cfg.theme;
  s.labels = cfg.labels;
  apply_label_defaults(s.labels);
  driver.init_state();
  platform::startup_mark("init");
  thread_pool_init(&s.pool);
  s.pool_ready = true;
  // Without the I/O state nothing can run: shut down as after the loop.
  s.io_ready = io_state_init(&s.io, s.primary.handle);
  bool leave = !s.io_ready;
  s.last_frame_time = clock_realtime_ns();
  float hz = platform::window_refresh_rate(s.primary.handle);
  s.frame_interval = hz > 1.0f ? int64_t(1e9 / double(hz)) : 16666667;
  s.bench.start(std::getenv("ORVEL_BENCH_FRAMES"));

  // ---- the loop ----
  while (!s.primary.should_close && !leave) {
    s.blink_deadline = s.last_frame_time + BLINK_NS;

    // B. Collect until something needs a frame.
    for (;;) {
      s.snapshot_windows();
      for (Window* w : s.windows) window_reset_pass(*w);
      platform::Event e;
      while (platform::poll_event(&e)) {
        if (Window* w = route_event(s.windows, e)) window_apply_event(*w, e);
      }
      // Returns at once unless a Wayland drag-out connection exists.
      dragout_pump();
      for (Window* w : s.windows) {
        if (!w->close_requested) continue;
        if (w == &s.primary && driver.hook_close_request()) continue;
        w->should_close = true;
      }
      for (Window_Target* t : r.targets)
        if (t->platform && t->platform->focus_lost) driver.hook_focus_lost(s.id_of(t));
      if (driver.has_hook_key()) {
        for (Window* w : s.windows) {
          s.key_scratch.clear();
          key_events_for(w->input, s.key_scratch);
          for (const Key_Event& k : s.key_scratch) driver.hook_key(k);
        }
      }
      // Secondary windows the user closed.
      for (size_t i = 1; i < r.targets.size();) {
        Window_Target* t = r.targets[i];
        if (t->platform && t->platform->should_close) {
          close_window(s.id_of(t));
          continue;  // the list shrank
        }
        ++i;
      }
      s.snapshot_windows();
      bool any_resized = false;
      for (Window_Target* t : r.targets) {
        Window* w = t->platform;
        if (!w || !w->resized) continue;
        any_resized = true;
        if (w->size_px[0] != 0 && w->size_px[1] != 0) renderer_resize_target(&r, t);
      }
      r.cur = r.targets.empty() ? nullptr : r.targets[0];
      if (s.primary.system_theme_changed) driver.hook_system_theme(map_system_theme(platform::system_theme()));
      if (driver.has_hook_placement()) {
        Window_Placement p = window_read_placement(s.primary);
        if (!(p == s.last_placement)) {
          driver.hook_placement(p);
          s.last_placement = p;
        }
      }
      int64_t now = clock_realtime_ns();
      driver.drain_delays(now);
      if (s.io_ready) drain_io(&s.io, driver.queue_erased());
      thread_pool_drain(&s.pool, driver.queue_erased());

      Widget_Store* primary_store = r.targets.empty() ? nullptr : s.store_of(r.targets[0]);
      bool need = s.first_frame || s.primary.system_theme_changed || any_resized || s.updated ||
                  cfg.continuous_redraw || s.bench.running();
      for (Window* w : s.windows) need = need || w->had_events;
      if (s.blink_active && now - s.last_frame_time >= BLINK_NS) need = true;
      for (Window_Target* t : r.targets) {
        Widget_Store* st = s.store_of(t);
        if (st && st->next_frame_deadline_ns != 0 && st->next_frame_deadline_ns <= now) need = true;
      }
      if (!need && !driver.queue_empty()) {
        // Messages that came by themselves (a delay due, finished file
        // operations or jobs) and nothing else: they are handled before the
        // frame, which then shows what they changed, instead of first
        // drawing again the state the window shows already. Messages that
        // changed nothing shown draw no frame.
        if (driver.update_phase(*this) > 0) s.updated = need = true;
        if (s.quit_requested) s.primary.should_close = need = true;
      }
      if (need) break;

      int timeout = loop_wait_timeout_ms(now, s.blink_active, s.blink_deadline, driver.earliest_delay_ns(),
                                         primary_store ? primary_store->next_frame_deadline_ns : 0);
      // File operations finish without waking the event wait: look often.
      if (s.io_ready && io_state_busy(&s.io)) timeout = std::min(timeout, 10);
      // The compositor's drag events arrive on our private queue, which the
      // SDL wait does not watch.
      if (dragout_active()) timeout = 0;
      if (g_probe && g_probe->on_wait) g_probe->on_wait(timeout, g_probe->user);
      if (timeout >= 1) platform::wait_event_timeout(timeout);
      temp_reset();
      if (s.primary.should_close) {
        leave = true;
        break;
      }
    }
    if (leave) break;

    // C. Frames, primary first. A frame-time benchmark draws every frame,
    // even one that shows nothing new.
    r.present_every_frame = s.bench.running();
    s.blink_active = false;
    Cursor_Shape cursor = Cursor_Shape::Default;
    bool any_text_input = false;
    std::vector<Window_Target*> targets = r.targets;
    for (Window_Target* t : targets) {
      Window* w = t->platform;
      Widget_Store* st = s.store_of(t);
      if (!w || !st) continue;
      Input& in = w->input;
      Frame_Input fi;
      fi.mouse_pos = Vec2{in.mouse_pos[0], in.mouse_pos[1]};
      fi.tab_pressed = in.keys_pressed.has(Key::Tab);
      fi.shift_held = has_mod(in.modifiers, Modifier::Shift);
      fi.escape_pressed = in.keys_pressed.has(Key::Escape);
      fi.left_pressed = in.mouse_pressed[0];
      fi.left_released = in.mouse_released[0];
      fi.left_down = in.mouse_buttons[0];
      st->mouse_pos = fi.mouse_pos;
      widget_store_begin_frame(*st, fi);
      // Escape has already ended the drag above; a drag still active may
      // continue outside the window. Only Wayland windows have a display
      // here, so elsewhere this is one pointer test.
      if (st->drag.active && w->wl_display && !st->drag.promoted && !st->drag.export_mime.empty())
        dragout_start_native(st->drag, fi.mouse_pos, float(w->size_logical[0]), float(w->size_logical[1]),
                             w->wl_display, w->wl_surface);
      if (!fi.escape_pressed) in.keys_pressed.remove(Key::Escape);
      in.mouse_pressed[0] = fi.left_pressed;
      in.mouse_released[0] = fi.left_released;

      float clear[4];
      window_clear_color(s.theme, w->transparent, clear);
      // A window whose frame cannot begin (its swapchain is being re-created)
      // is not drawn, but the upkeep after it still runs: the text-input
      // switch, the blink and the cursor follow the store every cycle.
      if (frame_begin(&r, w, clear)) {
        t->must_draw = t->must_draw || w->needs_pixels;
        Ctx_Base ctx;
        ctx.theme = &s.theme;
        ctx.labels = &s.labels;
        ctx.input = &in;
        ctx.widgets = st;
        ctx.renderer = &r;
        ctx.target = t;
        ctx.width_class = width_class_for(float(w->size_logical[0]));
        driver.view_and_paint(ctx, Rect{0, 0, float(w->size_logical[0]), float(w->size_logical[1])});
        if (s.first_frame) platform::startup_mark("view");
        render_overlays(&r);
        Active_Drag& drag = st->drag;
        if (drag.active && drag.visual_valid && !drag.promoted) {
          Vec2 sz = view_size(&r, &drag.visual);
          float gx = std::clamp(drag.grab_offset.x, 0.0f, std::max(0.0f, sz.x));
          float gy = std::clamp(drag.grab_offset.y, 0.0f, std::max(0.0f, sz.y));
          render_view(&r, &drag.visual, Rect{in.mouse_pos[0] - gx, in.mouse_pos[1] - gy, sz.x, sz.y});
        }
        if (drag.active && !in.mouse_buttons[0]) drag_end(*st);
        if (g_probe && g_probe->on_frame_painted) g_probe->on_frame_painted(&r, g_probe->user);
        frame_end(&r);
        if (s.first_frame) platform::startup_mark("frame_end");
      }
      dragout_upkeep_after_frame(r, *w, *st);

      w->text_input_on = st->wants_text_input;
      any_text_input = any_text_input || st->wants_text_input;
      if (st->wants_text_input) s.blink_active = true;
      if (st->wants_cursor != Cursor_Shape::Default) cursor = st->wants_cursor;
    }
    // SDL2 has one text-input switch for every window.
    if (any_text_input && !platform::text_input_active())
      platform::start_text_input(s.primary.handle);
    else if (!any_text_input && platform::text_input_active())
      platform::stop_text_input(s.primary.handle);
    cursor_apply_shape(cursor);

    int64_t now = clock_realtime_ns();
    if (s.bench.after_cycle(double(now - s.last_frame_time) / 1e6, s.first_frame, stdout))
      s.primary.should_close = true;
    s.last_frame_time = now;
    s.cycles += 1;
    s.updated = false;
    s.quit_requested = false;
    if (g_probe && g_probe->on_frame_cycle) g_probe->on_frame_cycle(s.cycles, g_probe->user);

    // D. Update phase.
    int handled = driver.update_phase(*this);
    if (handled > 0) s.updated = true;
    if (s.quit_requested) s.primary.should_close = true;

    // E. Pacing (FIFO blocks in presentation; IMMEDIATE is uncapped).
    if (cfg.paced && r.present_mode == VK_PRESENT_MODE_MAILBOX_KHR) {
      if (s.last_present != 0) {
        int64_t wake_at = s.last_present + s.frame_interval;
        int64_t mono = platform::monotonic_raw_ns();
        if (wake_at > mono) {
          if (g_probe && g_probe->on_pace) g_probe->on_pace(wake_at - mono, g_probe->user);
          platform::sleep_ns(wake_at - mono);
        }
      }
      s.last_present = platform::monotonic_raw_ns();
    }

    // F.
    temp_reset();
    s.first_frame = false;
  }

  // ---- shutdown ----
  s.bench.frame_times = {};
  // Jobs may still be running; they only touch the pool, which must outlive them.
  thread_pool_destroy(&s.pool);
  s.pool_ready = false;
  if (s.io_ready) io_state_destroy(&s.io);
  s.io_ready = false;
  driver.release_lists();
  // The drag-out objects live on SDL's Wayland display: let go of them
  // while it is still connected.
  dragout_shutdown();
  if (cfg.on_shutdown) {
    if (r.device) vkDeviceWaitIdle(r.device);
    cfg.on_shutdown();
  }
  renderer_destroy(&r);
  platform::destroy_window(s.primary.handle);
  s.primary.handle = nullptr;
  cursor_cache_reset();
  platform::quit_video();
  temp_reset();
}

}  // namespace detail
}  // namespace orvel
