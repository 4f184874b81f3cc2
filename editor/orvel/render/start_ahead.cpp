// Start-up work that needs no window, done on a thread of its own while the
// window opens: loading the Vulkan drivers and making the instance, the
// device, the placeholder atlas and the pipelines take most of a start on a
// software rasteriser, and none of it waits for the window system.
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "orvel/platform/startup_marks.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/internal.h"

namespace orvel {

namespace {

// Every surface extension a window system of ours may ask for; the instance
// gets those the loader offers, so whichever the window needs is there.
constexpr const char* SURFACE_EXTS[] = {"VK_KHR_surface", "VK_KHR_xlib_surface", "VK_KHR_xcb_surface",
                                        "VK_KHR_wayland_surface"};

// The thread's work. Each step that fails leaves nothing of itself behind,
// so the renderer makes it again (with its messages) on the UI thread.
void run_ahead(Renderer_Start* s) {
  Renderer* r = &s->r;
  uint32_t n = 0;
  vkEnumerateInstanceExtensionProperties(nullptr, &n, nullptr);
  std::vector<VkExtensionProperties> offered(n);
  if (n) vkEnumerateInstanceExtensionProperties(nullptr, &n, offered.data());
  offered.resize(n);
  for (const char* want : SURFACE_EXTS)
    for (const VkExtensionProperties& e : offered)
      if (std::strcmp(e.extensionName, want) == 0) s->instance_exts.push_back(want);
  std::vector<const char*> exts;
  for (const std::string& e : s->instance_exts) exts.push_back(e.c_str());
  if (!vk_create_instance(r, exts, false, false)) return;
  platform::startup_mark("ahead:instance");
  vk_enumerate_devices(r->instance, &s->devs, &s->props);
  // Without a surface yet: the device the window will most likely choose,
  // checked again against the surface before it is used.
  if (!vk_choose_device(r, VK_NULL_HANDLE, s->devs, s->props, false)) return;
  if (!vk_create_device(r, true, false)) {
    if (r->device_cmd_pool) vkDestroyCommandPool(r->device, r->device_cmd_pool, nullptr);
    r->device_cmd_pool = VK_NULL_HANDLE;
    if (r->device) vkDestroyDevice(r->device, nullptr);
    r->device = VK_NULL_HANDLE;
    return;
  }
  platform::startup_mark("ahead:device");
  s->atlas_ok = vk_create_white_atlas(r);
  if (!s->atlas_ok) vk_destroy_white_atlas(r);
  s->pipeline_ok = pipeline_init(&r->pipeline, r, VK_FORMAT_B8G8R8A8_SRGB);
  if (!s->pipeline_ok) pipeline_destroy(&r->pipeline, r);
  s->images_ok = image_cache_init(&r->images, r);
  platform::startup_mark("ahead:pipelines");
  // A driver that compiles shaders at their first draw compiles the mixed
  // pipeline, the first frame's, on its queue while the window is still
  // opening and the first frame is being built; the renderer that takes the
  // device waits for it at its first frame.
  if (s->pipeline_ok && pipeline_warm_up_begin(r, true)) platform::startup_mark("ahead:warm-up");
}

}  // namespace

Renderer_Start* renderer_start_ahead(const Renderer_Options& opts) {
  if (opts.validation) return nullptr;
  const char* e = std::getenv("ORVEL_VALIDATION");
  if (e && *e && std::strcmp(e, "0") != 0) return nullptr;
  auto* s = new Renderer_Start();
  s->r.lazy_present = opts.lazy_present;
  s->r.pipeline_cache_path = opts.pipeline_cache_path;
  try {
    s->thread = std::thread(run_ahead, s);
  } catch (const std::system_error&) {
    delete s;  // no thread to be had: start-up makes everything itself
    return nullptr;
  }
  return s;
}

void start_ahead_join(Renderer_Start* s) {
  if (s && s->thread.joinable()) s->thread.join();
}

void start_ahead_release(Renderer_Start* s) {
  if (!s) return;
  start_ahead_join(s);
  Renderer* r = &s->r;
  if (r->device) {
    vkDeviceWaitIdle(r->device);
    pipeline_warm_up_end(r);
    pipeline_destroy(&r->pipeline, r);
    if (r->images.dset_pool) vkDestroyDescriptorPool(r->device, r->images.dset_pool, nullptr);
    r->images.dset_pool = VK_NULL_HANDLE;
    vk_destroy_white_atlas(r);
    if (r->device_cmd_pool) vkDestroyCommandPool(r->device, r->device_cmd_pool, nullptr);
    r->device_cmd_pool = VK_NULL_HANDLE;
    vkDestroyDevice(r->device, nullptr);
    r->device = VK_NULL_HANDLE;
  }
  if (r->instance) vkDestroyInstance(r->instance, nullptr);
  r->instance = VK_NULL_HANDLE;
  delete s;
}

void renderer_start_discard(Renderer_Start* s) { start_ahead_release(s); }

}  // namespace orvel
