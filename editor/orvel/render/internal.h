// Shared between the renderer's own files; not part of the public interface.
#pragma once
// Vulkan create-info records are filled field by field after {sType}.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <vector>

#include "orvel/render/renderer.h"

namespace orvel {

void renderer_deferred_submitted(Renderer* r, Window_Target* t, uint64_t serial);
void renderer_release_all_deferred(Renderer* r);

// The thin platform seam (SDL2 today): Vulkan instance extensions, surface
// creation and the window's sizes by the framework's size rule.
// SDL loads the Vulkan library only for windows made with the Vulkan flag.
bool platform_vk_loader_loaded();
bool platform_vk_instance_extensions(SDL_Window* w, std::vector<const char*>* out);
bool platform_vk_create_surface(SDL_Window* w, VkInstance inst, VkSurfaceKHR* out, const char** error);
void platform_vk_destroy_surface(VkInstance inst, VkSurfaceKHR s);
void platform_window_sizes(SDL_Window* w, uint32_t logical[2], uint32_t px[2], float* scale);
bool platform_window_has_pixels(SDL_Window* w);

// Swapchain and device choices, kept pure so their rules can be tested.
VkSurfaceFormatKHR swapchain_choose_format(const VkSurfaceFormatKHR* formats, uint32_t n);
uint32_t swapchain_image_count(uint32_t min_count, uint32_t max_count);
VkPresentModeKHR swapchain_choose_present_mode(const VkPresentModeKHR* modes, uint32_t n, bool lazy_present,
                                               bool uncap);
// Index of the chosen device or -1; `announced` lists every device that
// became the choice on the way (each prints "orvel: gpu").
int choose_physical_device(const VkPhysicalDeviceType* types, const bool* usable, uint32_t n,
                           std::vector<uint32_t>* announced);

// Converts a logical rectangle into a pixel scissor of the target.
void clip_to_scissor(const Window_Target* t, Rect rc, uint32_t out[4]);

}  // namespace orvel
