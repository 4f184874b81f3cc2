// The renderer's only contact with the windowing system: Vulkan instance
// extensions, surfaces and window sizes, all through the platform layer.
#include <algorithm>

#include "orvel/platform/platform.h"
#include "orvel/render/internal.h"

namespace orvel {

bool platform_vk_loader_loaded() { return platform::vulkan_get_instance_proc_addr() != nullptr; }

bool platform_vk_instance_extensions(SDL_Window* w, std::vector<const char*>* out) {
  return platform::vulkan_instance_extensions(w, out);
}

bool platform_vk_create_surface(SDL_Window* w, VkInstance inst, VkSurfaceKHR* out, const char** error) {
  uint64_t s = 0;
  if (platform::vulkan_create_surface(w, inst, &s)) {
    *out = reinterpret_cast<VkSurfaceKHR>(s);
    return true;
  }
  *out = VK_NULL_HANDLE;
  *error = platform::last_error();
  return false;
}

void platform_vk_destroy_surface(VkInstance inst, VkSurfaceKHR s) {
  if (inst && s) vkDestroySurfaceKHR(inst, s, nullptr);
}

// The framework's size rule: logical size at least 1, pixel size falling
// back to the logical one, scale the mean axis ratio and at least 1.
void platform_window_sizes(SDL_Window* w, uint32_t logical[2], uint32_t px[2], float* scale) {
  int lw = 0, lh = 0, pw = 0, ph = 0;
  platform::window_size(w, &lw, &lh);
  platform::vulkan_drawable_size(w, &pw, &ph);
  logical[0] = (uint32_t)std::max(lw, 1);
  logical[1] = (uint32_t)std::max(lh, 1);
  px[0] = pw >= 1 ? (uint32_t)pw : logical[0];
  px[1] = ph >= 1 ? (uint32_t)ph : logical[1];
  float s = 0.5f * ((float)px[0] / (float)logical[0] + (float)px[1] / (float)logical[1]);
  *scale = std::max(1.0f, s);
}

bool platform_window_has_pixels(SDL_Window* w) {
  int pw = 0, ph = 0;
  platform::vulkan_drawable_size(w, &pw, &ph);
  return pw > 0 && ph > 0;
}

void* platform_pixel_sink_open(SDL_Window* w) { return platform::x11_pixel_sink_open(w); }

void platform_pixel_sink_put(void* sink, const void* pixels, uint32_t stride, const uint32_t rect[4]) {
  platform::x11_pixel_sink_put(static_cast<platform::X11_Pixel_Sink*>(sink), pixels, stride, int32_t(rect[0]),
                               int32_t(rect[1]), rect[2], rect[3]);
}

void platform_pixel_sink_flush(void* sink) {
  platform::x11_pixel_sink_flush(static_cast<platform::X11_Pixel_Sink*>(sink));
}

void platform_pixel_sink_close(void* sink) {
  platform::x11_pixel_sink_close(static_cast<platform::X11_Pixel_Sink*>(sink));
}

}  // namespace orvel
