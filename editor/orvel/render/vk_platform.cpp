// The renderer's only contact with the windowing library: Vulkan instance
// extensions, surfaces and window sizes. Kept in one place so the platform
// layer can take it over without touching the renderer.
#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include <algorithm>

#include "orvel/render/internal.h"

namespace orvel {

bool platform_vk_instance_extensions(SDL_Window* w, std::vector<const char*>* out) {
  unsigned n = 0;
  if (!SDL_Vulkan_GetInstanceExtensions(w, &n, nullptr)) return false;
  size_t base = out->size();
  out->resize(base + n);
  if (!SDL_Vulkan_GetInstanceExtensions(w, &n, out->data() + base)) return false;
  out->resize(base + n);
  return true;
}

bool platform_vk_create_surface(SDL_Window* w, VkInstance inst, VkSurfaceKHR* out,
                                const char** error) {
  if (SDL_Vulkan_CreateSurface(w, inst, out)) return true;
  *out = VK_NULL_HANDLE;
  *error = SDL_GetError();
  return false;
}

void platform_vk_destroy_surface(VkInstance inst, VkSurfaceKHR s) {
  if (inst && s) vkDestroySurfaceKHR(inst, s, nullptr);
}

void platform_window_sizes(SDL_Window* w, uint32_t logical[2], uint32_t px[2], float* scale) {
  int lw = 0, lh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(w, &lw, &lh);
  SDL_Vulkan_GetDrawableSize(w, &pw, &ph);
  logical[0] = (uint32_t)std::max(lw, 1);
  logical[1] = (uint32_t)std::max(lh, 1);
  px[0] = pw >= 1 ? (uint32_t)pw : logical[0];
  px[1] = ph >= 1 ? (uint32_t)ph : logical[1];
  float s = 0.5f * ((float)px[0] / (float)logical[0] + (float)px[1] / (float)logical[1]);
  *scale = std::max(1.0f, s);
}

}  // namespace orvel

namespace orvel {
bool platform_window_has_pixels(SDL_Window* w) {
  int pw = 0, ph = 0;
  SDL_Vulkan_GetDrawableSize(w, &pw, &ph);
  return pw > 0 && ph > 0 && !(SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED);
}
}  // namespace orvel
