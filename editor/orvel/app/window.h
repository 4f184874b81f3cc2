// Windows of the UI framework: the per-window record the run loop and the
// renderer share, opening a window, the size rule and the cursor shapes.
#pragma once
#include <cstdint>
#include <vector>

#include "orvel/core/input.h"
#include "orvel/core/types.h"

struct SDL_Window;

namespace orvel {

struct Window {
  SDL_Window* handle = nullptr;       // null once destroyed
  uint32_t size_px[2] = {0, 0};       // drawable size in physical pixels
  uint32_t size_logical[2] = {0, 0};  // size in logical pixels
  float scale = 1.0f;                 // physical per logical, at least 1
  bool transparent = false;
  bool should_close = false;
  // Per pass (cleared at the start of every collect pass).
  bool close_requested = false;
  bool resized = false;
  bool system_theme_changed = false;
  bool had_events = false;
  bool focus_lost = false;
  bool needs_pixels = false;  // shown, exposed, resized or restored: the next frame is drawn
  Input input;
  // A host that embeds the framework hands in its own Vulkan loader and
  // surface factory here (from the on_window_created hook).
  bool embedded = false;
  std::vector<const char*> emb_instance_exts;
  void* emb_get_proc_addr = nullptr;
  // (VkInstance, user) -> (VkSurfaceKHR written to *out, ok)
  bool (*emb_create_surface)(void* instance, void* user, uint64_t* out) = nullptr;
  void* emb_user = nullptr;
  // SDL2 has one text-input switch; this remembers what this window asked for.
  bool text_input_on = false;
  // The Wayland display and surface of a window on a Wayland desktop (null
  // on every other window system), read once when the window opens so the
  // drag-out checks of every frame cost nothing elsewhere.
  void* wl_display = nullptr;
  void* wl_surface = nullptr;
};

// Opens SDL video and one window. On failure prints the reason on standard
// error, leaves *out zeroed and returns false.
bool window_open(const char* title, const int32_t size[2], const Window_Placement* placement, uint64_t flags,
                 Window* out);

// The SDL flags window_open passes for the given request (0 = the default set).
uint64_t window_flags_for(uint64_t flags);

// Chooses the video back-end from the environment (Wayland when a Wayland
// display is there and no driver was asked for).
void choose_video_driver();

// Size rule: logical size at least 1, pixel size falling back to the logical
// one, scale = max(1, mean of the two axis ratios).
void window_apply_sizes(Window* w, int logical_w, int logical_h, int px_w, int px_h);
// Reads both sizes from the system and applies the size rule.
void window_refresh_size(Window* w);

// Reads the window's placement (position, logical size, maximised).
Window_Placement window_read_placement(const Window& w);

}  // namespace orvel
