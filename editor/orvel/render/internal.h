// Shared between the renderer's own files; not part of the public interface.
#pragma once
// Vulkan create-info records are filled field by field after {sType}.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <string>
#include <thread>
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
// Rectangles of a picture put straight onto the window where the platform
// can (X11; null elsewhere), for a software device's damaged frames.
void* platform_pixel_sink_open(SDL_Window* w);
void platform_pixel_sink_put(void* sink, const void* pixels, uint32_t stride, const uint32_t rect[4]);
void platform_pixel_sink_flush(void* sink);
void platform_pixel_sink_close(void* sink);

// Swapchain and device choices, kept pure so their rules can be tested.
VkSurfaceFormatKHR swapchain_choose_format(const VkSurfaceFormatKHR* formats, uint32_t n);
uint32_t swapchain_image_count(uint32_t min_count, uint32_t max_count);
VkPresentModeKHR swapchain_choose_present_mode(const VkPresentModeKHR* modes, uint32_t n, bool lazy_present,
                                               bool uncap);
// Index of the chosen device or -1; `announced` lists every device that
// became the choice on the way (each prints "orvel: gpu").
int choose_physical_device(const VkPhysicalDeviceType* types, const bool* usable, uint32_t n,
                           std::vector<uint32_t>* announced);

// The pipeline cache file (pipeline_cache.cpp). Larger files are not read.
inline constexpr size_t PIPELINE_CACHE_MAX_BYTES = size_t{64} << 20;
// Whether cache data may be handed to this device: a whole header of
// version one naming the device's vendor, device and pipeline cache UUID,
// its length inside the data, the data within the bound.
bool pipeline_cache_fits(const uint8_t* data, size_t n, const VkPhysicalDeviceProperties& props);
// A pipeline cache seeded from `r->pipeline_cache_path` when the file fits
// the device (its bytes are left in `loaded`), else empty; null when the
// driver makes none.
VkPipelineCache pipeline_cache_open(Renderer* r, std::vector<uint8_t>* loaded);
// Writes the cache's data to the file when it differs from `loaded`.
void pipeline_cache_save(Renderer* r, VkPipelineCache cache, const std::vector<uint8_t>& loaded);

// Submits one triangle of each kind a first frame draws (rectangles,
// glyphs) by its kind's pipeline, or with `mixed` both by the mixed
// pipeline, into an image of its own with an R8 texture bound like the text
// atlas (pipeline_warm_up.cpp): a driver that compiles shaders at their
// first draw compiles them while the queue runs it. What it uses is held in
// `r->warm_up` until pipeline_warm_up_end, which waits for the draw and
// releases it; whoever takes the device takes it too, and it ends before
// the pipelines it was made with go. False when one is held already.
bool pipeline_warm_up_begin(Renderer* r, bool mixed);
void pipeline_warm_up_end(Renderer* r);

// Device start-up steps (renderer.cpp), shared with the start ahead.
// `report`: failures print their messages.
bool vk_create_instance(Renderer* r, std::vector<const char*> exts, bool validation, bool report = true);
// Every physical device of the instance with its properties.
void vk_enumerate_devices(VkInstance instance, std::vector<VkPhysicalDevice>* devs,
                          std::vector<VkPhysicalDeviceProperties>* props);
// The first graphics family of `pd` that can present to `surface` (any
// graphics family when there is no surface).
bool vk_find_graphics_present_family(VkPhysicalDevice pd, VkSurfaceKHR surface, uint32_t* out);
// Chooses among `devs` for `surface` and fills phys_device, queue family,
// memory properties and the largest image side. With `announce`, prints
// "orvel: gpu" for each device that became the choice and the failure
// messages.
bool vk_choose_device(Renderer* r, VkSurfaceKHR surface, const std::vector<VkPhysicalDevice>& devs,
                      const std::vector<VkPhysicalDeviceProperties>& props, bool announce);
bool vk_create_device(Renderer* r, bool want_swapchain, bool report = true);
bool vk_create_white_atlas(Renderer* r);
// Releases the white image (and the atlas view when it is the white one).
void vk_destroy_white_atlas(Renderer* r);

// Start-up work done ahead of the window (start_ahead.cpp). Everything in
// `r` was made on the start's thread; after `thread` is joined it belongs to
// whoever takes it, and what nobody took is released with the start.
struct Renderer_Start {
  std::thread thread;
  Renderer r;
  std::vector<std::string> instance_exts;  // what the instance was made with
  std::vector<VkPhysicalDevice> devs;      // the instance's devices, in order
  std::vector<VkPhysicalDeviceProperties> props;
  bool atlas_ok = false;   // the placeholder atlas is there
  bool images_ok = false;  // the image cache's pool is there
  bool pipeline_ok = false;
};
// Joins the start's thread (once).
void start_ahead_join(Renderer_Start* s);
// Releases what is left in the start (the instance last) and the start.
void start_ahead_release(Renderer_Start* s);

// Converts a logical rectangle into a pixel scissor of the target.
void clip_to_scissor(const Window_Target* t, Rect rc, uint32_t out[4]);

}  // namespace orvel
