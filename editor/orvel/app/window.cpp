// Opening windows: video back-end choice, flags, the transparent visual,
// _NET_WM_NAME, placement, and the size rule.
#include "orvel/app/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orvel/core/temp_arena.h"
#include "orvel/platform/platform.h"
#include "orvel/platform/startup_marks.h"

namespace orvel {

namespace {
bool env_set(const char* name) {
  // A variable that is set but empty counts as not set.
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

// Has to run before platform::init_video, because SDL picks its back-end from the environment at
// that point.
void choose_video_driver() {
  if (env_set("WAYLAND_DISPLAY") && !env_set("SDL_VIDEODRIVER") && !env_set("SDL_VIDEO_DRIVER"))
    setenv("SDL_VIDEODRIVER", "wayland", 0);
}

// Only a request of 0 gets a resizable window by default; a nonzero request must carry
// WINDOW_RESIZABLE itself, while high pixel density and Vulkan are added either way.
uint64_t window_flags_for(uint64_t flags) {
  if (flags == 0) return platform::WINDOW_RESIZABLE | platform::WINDOW_HIGH_PIXEL_DENSITY | platform::WINDOW_VULKAN;
  return flags | platform::WINDOW_HIGH_PIXEL_DENSITY | platform::WINDOW_VULKAN;
}

void window_apply_sizes(Window* w, int lw, int lh, int pw, int ph) {
  w->size_logical[0] = uint32_t(std::max(lw, 1));
  w->size_logical[1] = uint32_t(std::max(lh, 1));
  // Each axis falls back on its own. The logical sizes were raised to at least 1 above, which also
  // keeps the divisions below from dividing by zero.
  w->size_px[0] = pw >= 1 ? uint32_t(pw) : w->size_logical[0];
  w->size_px[1] = ph >= 1 ? uint32_t(ph) : w->size_logical[1];
  // For example, 1280x800 logical with 1920x1200 pixels gives 0.5 * (1.5 + 1.5) = 1.5, while
  // 640x400 pixels gives 0.5, which is raised to 1.
  float s =
      0.5f * (float(w->size_px[0]) / float(w->size_logical[0]) + float(w->size_px[1]) / float(w->size_logical[1]));
  w->scale = std::max(1.0f, s);
}

void window_refresh_size(Window* w) {
  if (!w->handle) return;
  int lw = 0, lh = 0, pw = 0, ph = 0;
  platform::window_size(w->handle, &lw, &lh);
  platform::window_size_in_pixels(w->handle, &pw, &ph);
  window_apply_sizes(w, lw, lh, pw, ph);
}

bool window_open(const char* title, const int32_t size[2], const Window_Placement* placement, uint64_t flags,
                 Window* out) {
  *out = Window{};
  choose_video_driver();
  platform::set_hint("SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR", "0");
  if (!platform::init_video()) {
    std::fprintf(stderr, "orvel: SDL.Init failed: %s\n", platform::last_error());
    return false;
  }
  platform::startup_mark("video");
  Window_Placement pl = placement ? *placement : Window_Placement{};
  // A stored width or height below 1 means none was stored, and that axis takes the requested
  // size.
  int width = pl.w >= 1 ? pl.w : size[0];
  int height = pl.h >= 1 ? pl.h : size[1];
  uint64_t f = window_flags_for(flags);
  bool transparent = (f & platform::WINDOW_TRANSPARENT) != 0;
  // An X11 window's visual is fixed when it is created, so the choice must come before
  // create_window.
  if (transparent && std::strcmp(platform::current_video_driver(), "x11") == 0)
    platform::x11_choose_transparent_visual();
  std::string_view t = temp_string(title ? title : "");
  SDL_Window* h = platform::create_window(t.data(), width, height, f);
  if (!h) {
    std::fprintf(stderr, "orvel: SDL.CreateWindow failed: %s\n", platform::last_error());
    return false;
  }
  platform::Window_Properties props;
  if (platform::window_properties(h, &props)) platform::x11_set_net_wm_name(props, t.data(), t.size());
  // A position of 0, 0 stands for none given and leaves placing to the window system; one nonzero
  // coordinate is enough to move the window.
  if (pl.x != 0 || pl.y != 0) platform::set_window_position(h, pl.x, pl.y);
  if (pl.maximized) platform::maximize_window(h);
  platform::startup_mark("window");
  out->handle = h;
  out->transparent = transparent;
  out->wl_display = props.wl_display;
  out->wl_surface = props.wl_surface;
  // Needs out->handle, set above: without a handle it returns early and the sizes would stay 0.
  window_refresh_size(out);
  return true;
}

Window_Placement window_read_placement(const Window& w) {
  Window_Placement p;
  if (!w.handle) return p;
  platform::window_position(w.handle, &p.x, &p.y);
  int lw = 0, lh = 0;
  platform::window_size(w.handle, &lw, &lh);
  // Logical units, the same that window_open takes as width and height, so a placement read here
  // can be passed back to it.
  p.w = lw;
  p.h = lh;
  p.maximized = platform::window_maximized(w.handle);
  return p;
}

}  // namespace orvel
