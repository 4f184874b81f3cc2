// Renderer start-up and teardown, window targets, swapchains and the frame
// cycle (acquire, upload, record with dynamic rendering, submit, present).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "orvel/render/image_cache.h"
#include "orvel/render/internal.h"
#include "orvel/platform/startup_marks.h"

namespace orvel {

namespace {

VKAPI_ATTR VkBool32 VKAPI_CALL debug_callback(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                              VkDebugUtilsMessageTypeFlagsEXT,
                                              const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
  auto* r = static_cast<Renderer*>(user);
  if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
    ++r->validation_messages;
    std::fprintf(stderr, "orvel: validation: %s\n", data && data->pMessage ? data->pMessage : "?");
  }
  return VK_FALSE;
}

bool validation_wanted(const Renderer_Options& opts) {
  if (opts.validation) return true;
  const char* e = std::getenv("ORVEL_VALIDATION");
  return e && *e && std::strcmp(e, "0") != 0;
}

}  // namespace

bool vk_create_instance(Renderer* r, std::vector<const char*> exts, bool validation, bool report) {
  VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.pApplicationName = "orvel";
  app.applicationVersion = 4096;
  app.pEngineName = "orvel";
  app.engineVersion = 4096;
  app.apiVersion = VK_API_VERSION_1_3;
  const char* layer = "VK_LAYER_KHRONOS_validation";
  if (validation) exts.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
  VkInstanceCreateInfo ci{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  ci.pApplicationInfo = &app;
  ci.enabledExtensionCount = (uint32_t)exts.size();
  ci.ppEnabledExtensionNames = exts.data();
  ci.enabledLayerCount = validation ? 1 : 0;
  ci.ppEnabledLayerNames = validation ? &layer : nullptr;
  VkDebugUtilsMessengerCreateInfoEXT mi{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
  mi.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  mi.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                   VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  mi.pfnUserCallback = debug_callback;
  mi.pUserData = r;
  if (validation) ci.pNext = &mi;  // also covers instance creation and teardown
  VkResult res = vkCreateInstance(&ci, nullptr, &r->instance);
  if (res != VK_SUCCESS) {
    if (report) std::fprintf(stderr, "orvel: CreateInstance: %s\n", vk_result_name(res));
    r->instance = VK_NULL_HANDLE;
    return false;
  }
  if (validation) {
    auto create =
        (PFN_vkCreateDebugUtilsMessengerEXT)vkGetInstanceProcAddr(r->instance, "vkCreateDebugUtilsMessengerEXT");
    if (create) create(r->instance, &mi, nullptr, &r->messenger);
  }
  return true;
}

bool vk_find_graphics_present_family(VkPhysicalDevice pd, VkSurfaceKHR surface, uint32_t* out) {
  uint32_t n = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(pd, &n, nullptr);
  std::vector<VkQueueFamilyProperties> fams(n);
  vkGetPhysicalDeviceQueueFamilyProperties(pd, &n, fams.data());
  for (uint32_t i = 0; i < n; ++i) {
    if (!(fams[i].queueFlags & VK_QUEUE_GRAPHICS_BIT)) continue;
    VkBool32 ok = VK_TRUE;
    if (surface) vkGetPhysicalDeviceSurfaceSupportKHR(pd, i, surface, &ok);
    if (ok) {
      *out = i;
      return true;
    }
  }
  return false;
}

void vk_enumerate_devices(VkInstance instance, std::vector<VkPhysicalDevice>* devs,
                          std::vector<VkPhysicalDeviceProperties>* props) {
  uint32_t n = 0;
  vkEnumeratePhysicalDevices(instance, &n, nullptr);
  devs->assign(n, VK_NULL_HANDLE);
  if (n) vkEnumeratePhysicalDevices(instance, &n, devs->data());
  devs->resize(n);
  props->assign(n, VkPhysicalDeviceProperties{});
  for (uint32_t i = 0; i < n; ++i) vkGetPhysicalDeviceProperties((*devs)[i], &(*props)[i]);
}

bool vk_choose_device(Renderer* r, VkSurfaceKHR surface, const std::vector<VkPhysicalDevice>& devs,
                      const std::vector<VkPhysicalDeviceProperties>& props, bool announce) {
  const uint32_t n = (uint32_t)devs.size();
  if (n == 0) {
    if (announce) std::fprintf(stderr, "orvel: no Vulkan-capable GPUs\n");
    return false;
  }
  std::vector<VkPhysicalDeviceType> types(n);
  std::unique_ptr<bool[]> usable(new bool[n]);
  std::vector<uint32_t> fams(n, 0);
  for (uint32_t i = 0; i < n; ++i) {
    types[i] = props[i].deviceType;
    // Dynamic rendering is core in 1.3.
    usable[i] =
        props[i].apiVersion >= VK_API_VERSION_1_3 && vk_find_graphics_present_family(devs[i], surface, &fams[i]);
  }
  std::vector<uint32_t> announced;
  int choice = choose_physical_device(types.data(), usable.get(), n, &announced);
  if (announce) {
    for (uint32_t i : announced) std::printf("orvel: gpu %s\n", props[i].deviceName);
    std::fflush(stdout);
  }
  if (choice >= 0) {
    r->phys_device = devs[(size_t)choice];
    r->queue_family_idx = fams[(size_t)choice];
  }
  if (!r->phys_device) {
    if (announce) std::fprintf(stderr, "orvel: no Vulkan GPU with graphics + present support\n");
    return false;
  }
  vkGetPhysicalDeviceMemoryProperties(r->phys_device, &r->mem_props);
  r->max_image_dim = props[(size_t)choice].limits.maxImageDimension2D;
  return true;
}

namespace {

bool pick_physical_device(Renderer* r, VkSurfaceKHR surface) {
  std::vector<VkPhysicalDevice> devs;
  std::vector<VkPhysicalDeviceProperties> props;
  vk_enumerate_devices(r->instance, &devs, &props);
  return vk_choose_device(r, surface, devs, props, true);
}

}  // namespace

bool vk_create_device(Renderer* r, bool want_swapchain, bool report) {
  float prio = 1.0f;
  VkDeviceQueueCreateInfo qi{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  qi.queueFamilyIndex = r->queue_family_idx;
  qi.queueCount = 1;
  qi.pQueuePriorities = &prio;
  VkPhysicalDeviceDynamicRenderingFeatures dyn{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DYNAMIC_RENDERING_FEATURES};
  dyn.dynamicRendering = VK_TRUE;
  std::vector<const char*> exts;
  if (want_swapchain) exts.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
  // Sharing images with other processes needs all three; without them the
  // dma-buf path simply stays off.
  if (vk_has_device_ext(r, "VK_KHR_external_memory_fd") && vk_has_device_ext(r, "VK_EXT_external_memory_dma_buf") &&
      vk_has_device_ext(r, "VK_EXT_image_drm_format_modifier")) {
    exts.push_back("VK_KHR_external_memory_fd");
    exts.push_back("VK_EXT_external_memory_dma_buf");
    exts.push_back("VK_EXT_image_drm_format_modifier");
    r->dmabuf_ok = true;
    if (vk_has_device_ext(r, "VK_EXT_queue_family_foreign")) {
      exts.push_back("VK_EXT_queue_family_foreign");
      r->dmabuf_foreign = true;
    }
  }
  VkDeviceCreateInfo ci{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
  ci.pNext = &dyn;
  ci.queueCreateInfoCount = 1;
  ci.pQueueCreateInfos = &qi;
  ci.enabledExtensionCount = (uint32_t)exts.size();
  ci.ppEnabledExtensionNames = exts.data();
  VkResult res = vkCreateDevice(r->phys_device, &ci, nullptr, &r->device);
  if (res != VK_SUCCESS) {
    if (report) std::fprintf(stderr, "orvel: CreateDevice: %s\n", vk_result_name(res));
    r->device = VK_NULL_HANDLE;
    r->dmabuf_ok = r->dmabuf_foreign = false;
    return false;
  }
  vkGetDeviceQueue(r->device, r->queue_family_idx, 0, &r->queue);
  VkCommandPoolCreateInfo pi{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  pi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pi.queueFamilyIndex = r->queue_family_idx;
  res = vkCreateCommandPool(r->device, &pi, nullptr, &r->device_cmd_pool);
  if (res != VK_SUCCESS) {
    if (report) std::fprintf(stderr, "orvel: CreateCommandPool (device): %s\n", vk_result_name(res));
    r->device_cmd_pool = VK_NULL_HANDLE;
    return false;
  }
  return true;
}

// A 1x1 white image stands in for the text atlas until the text system
// hands in its own, so every default set is valid to draw with.
bool vk_create_white_atlas(Renderer* r) {
  Vk_Image_Desc d;
  d.width = d.height = 1;
  d.format = VK_FORMAT_R8G8B8A8_UNORM;
  d.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
  if (vk_make_image(r, d, &r->white_image, &r->white_mem, nullptr) != VK_SUCCESS) return false;
  VkClearColorValue white{};
  white.float32[0] = white.float32[1] = white.float32[2] = white.float32[3] = 1.0f;
  if (!vk_clear_image(r, r->white_image, white)) return false;
  if (vk_make_view(r, r->white_image, d.format, 1, &r->white_view) != VK_SUCCESS) return false;
  r->atlas_view = r->white_view;
  return true;
}

void vk_destroy_white_atlas(Renderer* r) {
  if (r->white_view) vkDestroyImageView(r->device, r->white_view, nullptr);
  if (r->white_image) vkDestroyImage(r->device, r->white_image, nullptr);
  if (r->white_mem) vkFreeMemory(r->device, r->white_mem, nullptr);
  if (r->atlas_view == r->white_view) r->atlas_view = VK_NULL_HANDLE;
  r->white_view = VK_NULL_HANDLE;
  r->white_image = VK_NULL_HANDLE;
  r->white_mem = VK_NULL_HANDLE;
}

namespace {

void release_target(Renderer* r, Window_Target* t) {
  r->cur = t;
  target_vk_destroy(r, t, &r->pipeline);
  t->batch = Batch{};
  vk_destroy_commands_and_sync(r);
  vk_destroy_swapchain(r);
  if (t->surface) platform_vk_destroy_surface(r->instance, t->surface);
  t->surface = VK_NULL_HANDLE;
  renderer_deferred_submitted(r, t, 0);
  if (r->hooks.target_release) r->hooks.target_release(r, t, r->hooks.user);
  delete t;
}

// Device idle, swapchain rebuilt for the window. A failure leaves the target
// without a swapchain until a later resize succeeds.
void recreate_swapchain(Renderer* r, Window_Target* t) {
  r->cur = t;
  t->shown.valid = false;
  vkDeviceWaitIdle(r->device);
  vk_destroy_swapchain(r);
  if (!vk_create_swapchain(r, t->platform) || !vk_create_render_finished_semaphores(r)) {
    vk_destroy_swapchain(r);
    t->swapchain_broken = true;
    return;
  }
  t->swapchain_broken = false;
}

// The placeholder atlas, the pipelines and the image cache's pool; `ahead`
// (may be null) offers those it made on the same device, and what does not
// fit (pipelines for another format) is released here.
bool init_common_tail(Renderer* r, VkFormat format, Renderer_Start* ahead) {
  Renderer* a = ahead ? &ahead->r : nullptr;
  if (a && ahead->atlas_ok) {
    r->white_image = std::exchange(a->white_image, VK_NULL_HANDLE);
    r->white_mem = std::exchange(a->white_mem, VK_NULL_HANDLE);
    r->white_view = std::exchange(a->white_view, VK_NULL_HANDLE);
    r->atlas_view = r->white_view;
  } else if (!vk_create_white_atlas(r)) {
    std::fprintf(stderr, "orvel: text atlas placeholder failed\n");
    return false;
  }
  if (a && ahead->pipeline_ok && a->pipeline.color_format == format) {
    r->pipeline = std::exchange(a->pipeline, Pipeline{});
  } else {
    pipeline_warm_up_end(r);  // drawn with the pipelines that go here
    if (a) pipeline_destroy(&a->pipeline, r);
    if (!pipeline_init(&r->pipeline, r, format)) {
      std::fprintf(stderr, "orvel: pipeline init failed\n");
      return false;
    }
  }
  platform::startup_mark("pipelines");
  if (a && ahead->images_ok) {
    r->images.dset_pool = std::exchange(a->images.dset_pool, VK_NULL_HANDLE);
  } else if (!image_cache_init(&r->images, r)) {
    std::fprintf(stderr, "orvel: image cache init failed\n");
    return false;
  }
  return true;
}

bool has_every(const std::vector<std::string>& have, const std::vector<const char*>& need) {
  for (const char* n : need)
    if (std::find(have.begin(), have.end(), n) == have.end()) return false;
  return true;
}

// The start's device becomes the renderer's when the renderer chose the same
// device and queue family for its surface.
bool take_device(Renderer* r, Renderer_Start* ahead) {
  Renderer* a = &ahead->r;
  if (!a->device || a->phys_device != r->phys_device || a->queue_family_idx != r->queue_family_idx) return false;
  r->device = std::exchange(a->device, VK_NULL_HANDLE);
  r->queue = std::exchange(a->queue, VK_NULL_HANDLE);
  r->device_cmd_pool = std::exchange(a->device_cmd_pool, VK_NULL_HANDLE);
  r->warm_up = std::exchange(a->warm_up, nullptr);
  r->dmabuf_ok = a->dmabuf_ok;
  r->dmabuf_foreign = a->dmabuf_foreign;
  return true;
}

// Releases the start at the end of renderer_init, whatever it returns.
struct Start_Holder {
  Renderer_Start* s;
  ~Start_Holder() {
    if (s) start_ahead_release(s);
  }
  void drop() {
    if (s) start_ahead_release(s);
    s = nullptr;
  }
};

}  // namespace

bool renderer_init(Renderer* r, Window* platform, SDL_Window* handle, const Vk_Embed* embed,
                   const Renderer_Options& opts) {
  r->lazy_present = opts.lazy_present;
  r->kinds_ready = false;
  r->pipeline_cache_path = opts.pipeline_cache_path;
  Start_Holder ahead{opts.ahead};
  if (ahead.s) start_ahead_join(ahead.s);
  auto* t = new Window_Target();
  t->platform = platform;
  t->window = handle;
  r->targets.push_back(t);
  r->cur = t;
  if (!embed && !platform_vk_loader_loaded()) {
    std::fprintf(stderr,
                 "orvel: Vulkan_GetVkGetInstanceProcAddr returned nil (window missing VULKAN "
                 "flag?)\n");
    return false;
  }
  std::vector<const char*> exts;
  if (embed) {
    exts.assign(embed->instance_exts, embed->instance_exts + embed->instance_ext_count);
  } else if (!platform_vk_instance_extensions(handle, &exts)) {
    std::fprintf(stderr, "orvel: Vulkan_GetInstanceExtensions failed\n");
    return false;
  }
  // The instance made ahead serves when it has every extension the window
  // system asks for (it has every surface extension the loader offered) and
  // no validation layer is wanted (it has none).
  if (ahead.s && !embed && !validation_wanted(opts) && ahead.s->r.instance && has_every(ahead.s->instance_exts, exts)) {
    r->instance = std::exchange(ahead.s->r.instance, VK_NULL_HANDLE);
  } else {
    ahead.drop();
    if (!vk_create_instance(r, exts, validation_wanted(opts))) return false;
  }
  platform::startup_mark("instance");
  if (embed) {
    if (!embed->create_surface || !embed->create_surface(r->instance, embed->user, &t->surface)) {
      std::fprintf(stderr, "orvel: embedded create_surface failed\n");
      t->surface = VK_NULL_HANDLE;
      return false;
    }
  } else {
    const char* err = "";
    if (!platform_vk_create_surface(handle, r->instance, &t->surface, &err)) {
      std::fprintf(stderr, "orvel: Vulkan_CreateSurface: %s\n", err);
      return false;
    }
  }
  platform::startup_mark("surface");
  if (ahead.s) {
    if (!vk_choose_device(r, t->surface, ahead.s->devs, ahead.s->props, true)) return false;
  } else if (!pick_physical_device(r, t->surface)) {
    return false;
  }
  platform::startup_mark("gpu");
  bool took_device = ahead.s && take_device(r, ahead.s);
  if (!took_device) ahead.drop();
  if (!took_device && !vk_create_device(r, true)) return false;
  platform::startup_mark("device");
  if (!vk_create_swapchain(r, platform)) return false;
  if (!vk_create_commands_and_sync(r)) return false;
  if (!vk_create_render_finished_semaphores(r)) return false;
  platform::startup_mark("swapchain");
  if (!init_common_tail(r, t->swap_format.format, ahead.s)) return false;
  if (!target_vk_init(r, t, &r->pipeline)) {
    std::fprintf(stderr, "orvel: target_vk_init (primary) failed\n");
    return false;
  }
  return true;
}

bool renderer_init_headless(Renderer* r, const Renderer_Options& opts) {
  r->lazy_present = opts.lazy_present;
  r->pipeline_cache_path = opts.pipeline_cache_path;
  r->headless = true;
  auto* t = new Window_Target();
  t->swap_format = {VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
  t->fb_size[0] = t->fb_size[1] = t->fb_size_px[0] = t->fb_size_px[1] = 1;
  r->targets.push_back(t);
  r->cur = t;
  if (!vk_create_instance(r, {}, validation_wanted(opts))) return false;
  if (!pick_physical_device(r, VK_NULL_HANDLE)) return false;
  if (!vk_create_device(r, false)) return false;
  if (!vk_create_commands_and_sync(r)) return false;
  if (!init_common_tail(r, t->swap_format.format, nullptr)) return false;
  if (!target_vk_init(r, t, &r->pipeline)) {
    std::fprintf(stderr, "orvel: target_vk_init (primary) failed\n");
    return false;
  }
  return true;
}

void renderer_destroy(Renderer* r) {
  if (r->device) {
    vkDeviceWaitIdle(r->device);
    pipeline_warm_up_end(r);
    image_cache_destroy(&r->images, r);
  }
  for (Window_Target* t : r->targets) release_target(r, t);
  r->targets.clear();
  r->cur = nullptr;
  if (r->device) {
    renderer_release_all_deferred(r);
    // The text system frees its page sets into the pipeline's pool, so it
    // goes before the pool does.
    if (r->hooks.text_release) r->hooks.text_release(r, r->hooks.user);
    renderer_release_all_deferred(r);
    pipeline_destroy(&r->pipeline, r);
    vk_destroy_white_atlas(r);
    if (r->device_cmd_pool) vkDestroyCommandPool(r->device, r->device_cmd_pool, nullptr);
    r->device_cmd_pool = VK_NULL_HANDLE;
    vkDestroyDevice(r->device, nullptr);
    r->device = VK_NULL_HANDLE;
  }
  if (r->instance) {
    if (r->messenger) {
      auto destroy =
          (PFN_vkDestroyDebugUtilsMessengerEXT)vkGetInstanceProcAddr(r->instance, "vkDestroyDebugUtilsMessengerEXT");
      if (destroy) destroy(r->instance, r->messenger, nullptr);
      r->messenger = VK_NULL_HANDLE;
    }
    vkDestroyInstance(r->instance, nullptr);
    r->instance = VK_NULL_HANDLE;
  }
}

Window_Target* renderer_find_target(Renderer* r, const Window* platform) {
  for (Window_Target* t : r->targets)
    if (t->platform == platform) return t;
  return nullptr;
}

Window_Target* renderer_open_target(Renderer* r, Window* platform, SDL_Window* handle, bool platform_owned,
                                    const float clear[4]) {
  if (!r->device || r->headless) return nullptr;
  Window_Target* primary = r->targets.empty() ? nullptr : r->targets[0];
  auto* t = new Window_Target();
  t->platform = platform;
  t->platform_owned = platform_owned;
  t->window = handle;
  r->cur = t;
  const char* err = "";
  if (!platform_vk_create_surface(handle, r->instance, &t->surface, &err)) {
    std::fprintf(stderr, "orvel: Vulkan_CreateSurface (secondary): %s\n", err);
    if (r->hooks.target_release) r->hooks.target_release(r, t, r->hooks.user);
    delete t;
    r->cur = primary;
    return nullptr;
  }
  VkBool32 present_ok = VK_FALSE;
  vkGetPhysicalDeviceSurfaceSupportKHR(r->phys_device, r->queue_family_idx, t->surface, &present_ok);
  if (!present_ok || !vk_create_swapchain(r, platform) || !vk_create_commands_and_sync(r) ||
      !vk_create_render_finished_semaphores(r) || !target_vk_init(r, t, &r->pipeline)) {
    release_target(r, t);
    r->cur = primary;
    return nullptr;
  }
  r->targets.push_back(t);
  if (frame_begin(r, platform, clear)) frame_end(r);
  r->cur = primary;
  return t;
}

void renderer_close_target(Renderer* r, Window_Target* t) {
  auto it = std::find(r->targets.begin(), r->targets.end(), t);
  if (it == r->targets.end()) return;
  vkDeviceWaitIdle(r->device);
  r->targets.erase(it);
  release_target(r, t);
  renderer_collect_deferred(r);
  r->cur = r->targets.empty() ? nullptr : r->targets[0];
}

void renderer_resize_target(Renderer* r, Window_Target* t) {
  if (!t || !t->window || !platform_window_has_pixels(t->window)) return;
  recreate_swapchain(r, t);
  r->cur = r->targets.empty() ? nullptr : r->targets[0];
}

// A submitted frame may still be reading the default set it bound, and
// rewriting a set in use by a pending submission is undefined. So each
// target gets a fresh set for the new view, and the old one is freed only
// once every frame that may have bound it has finished.
void renderer_set_atlas_view(Renderer* r, VkImageView view) {
  if (!view) view = r->white_view;
  r->atlas_view = view;
  for (Window_Target* t : r->targets) {
    if (!t->dset) continue;
    VkDescriptorSet fresh = VK_NULL_HANDLE;
    if (vk_make_image_set(r, r->pipeline.dset_pool, view, &fresh) != VK_SUCCESS) {
      // No room for a second set: rewrite the old one once nothing uses it.
      vkDeviceWaitIdle(r->device);
      vk_write_image_set(r, t->dset, r->pipeline.sampler, view);
      continue;
    }
    Deferred_Release d;
    d.dset = t->dset;
    d.dset_pool = r->pipeline.dset_pool;
    t->dset = fresh;
    renderer_defer_release(r, d);
  }
}

// ---- swapchain -------------------------------------------------------------

VkSurfaceFormatKHR swapchain_choose_format(const VkSurfaceFormatKHR* formats, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (formats[i].format == VK_FORMAT_B8G8R8A8_SRGB && formats[i].colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR)
      return formats[i];
  return n ? formats[0] : VkSurfaceFormatKHR{};
}

uint32_t swapchain_image_count(uint32_t min_count, uint32_t max_count) {
  uint32_t count = min_count + 1;
  if (max_count != 0 && count >= max_count) count = max_count;
  return count;
}

VkPresentModeKHR swapchain_choose_present_mode(const VkPresentModeKHR* modes, uint32_t n, bool lazy_present,
                                               bool uncap) {
  auto has = [&](VkPresentModeKHR m) { return std::find(modes, modes + n, m) != modes + n; };
  if (uncap && has(VK_PRESENT_MODE_IMMEDIATE_KHR)) return VK_PRESENT_MODE_IMMEDIATE_KHR;
  if (lazy_present && has(VK_PRESENT_MODE_MAILBOX_KHR)) return VK_PRESENT_MODE_MAILBOX_KHR;
  return VK_PRESENT_MODE_FIFO_KHR;
}

int choose_physical_device(const VkPhysicalDeviceType* types, const bool* usable, uint32_t n,
                           std::vector<uint32_t>* announced) {
  int best = 0, choice = -1;
  announced->clear();
  for (uint32_t i = 0; i < n; ++i) {
    if (!usable[i]) continue;
    int score = types[i] == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU ? 1001 : 1;
    if (score > best) {  // ties keep the earlier device
      best = score;
      choice = (int)i;
      announced->push_back(i);
    }
  }
  return choice;
}

bool vk_create_swapchain(Renderer* r, Window* window) {
  Window_Target* t = r->cur;
  (void)window;
  if (r->faults.fail_swapchain > 0) {
    --r->faults.fail_swapchain;
    std::fprintf(stderr, "orvel: CreateSwapchainKHR: %s\n", vk_result_name(VK_ERROR_INITIALIZATION_FAILED));
    return false;
  }
  VkSurfaceCapabilitiesKHR caps;
  vkGetPhysicalDeviceSurfaceCapabilitiesKHR(r->phys_device, t->surface, &caps);
  uint32_t n = 0;
  vkGetPhysicalDeviceSurfaceFormatsKHR(r->phys_device, t->surface, &n, nullptr);
  std::vector<VkSurfaceFormatKHR> formats(n);
  vkGetPhysicalDeviceSurfaceFormatsKHR(r->phys_device, t->surface, &n, formats.data());
  if (formats.empty()) {
    std::fprintf(stderr, "orvel: CreateSwapchainKHR: surface reports no formats\n");
    return false;
  }
  VkSurfaceFormatKHR fmt = swapchain_choose_format(formats.data(), (uint32_t)formats.size());
  // The pipelines were built for the primary target's format.
  if (r->pipeline.pipelines[0] && fmt.format != r->pipeline.color_format) {
    for (const auto& f : formats)
      if (f.format == r->pipeline.color_format) fmt = f;
  }
  VkExtent2D extent = caps.currentExtent;
  if (extent.width == 0xFFFFFFFFu) {
    uint32_t lg[2], px[2];
    float s;
    platform_window_sizes(t->window, lg, px, &s);
    extent.width = std::clamp(px[0], caps.minImageExtent.width, caps.maxImageExtent.width);
    extent.height = std::clamp(px[1], caps.minImageExtent.height, caps.maxImageExtent.height);
  }
  if (extent.width == 0 || extent.height == 0) {
    std::fprintf(stderr, "orvel: CreateSwapchainKHR: window has no pixels\n");
    return false;
  }
  uint32_t count = swapchain_image_count(caps.minImageCount, caps.maxImageCount);
  vkGetPhysicalDeviceSurfacePresentModesKHR(r->phys_device, t->surface, &n, nullptr);
  std::vector<VkPresentModeKHR> modes(n);
  vkGetPhysicalDeviceSurfacePresentModesKHR(r->phys_device, t->surface, &n, modes.data());
  const char* uncap = std::getenv("ORVEL_BENCH_UNCAP");
  VkPresentModeKHR mode =
      swapchain_choose_present_mode(modes.data(), (uint32_t)modes.size(), r->lazy_present, uncap && *uncap);
  VkCompositeAlphaFlagBitsKHR alpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
  for (VkCompositeAlphaFlagBitsKHR a : {VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
                                        VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR, VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR})
    if (caps.supportedCompositeAlpha & a) {
      alpha = a;
      break;
    }
  VkSwapchainCreateInfoKHR ci{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
  ci.surface = t->surface;
  ci.minImageCount = count;
  ci.imageFormat = fmt.format;
  ci.imageColorSpace = fmt.colorSpace;
  ci.imageExtent = extent;
  ci.imageArrayLayers = 1;
  ci.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  ci.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
  ci.preTransform = caps.currentTransform;
  ci.compositeAlpha = alpha;
  ci.presentMode = mode;
  ci.clipped = VK_TRUE;
  VkResult res = vkCreateSwapchainKHR(r->device, &ci, nullptr, &t->swapchain);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateSwapchainKHR: %s\n", vk_result_name(res));
    t->swapchain = VK_NULL_HANDLE;
    return false;
  }
  r->present_mode = mode;
  t->swap_format = fmt;
  t->swap_extent[0] = extent.width;
  t->swap_extent[1] = extent.height;
  vkGetSwapchainImagesKHR(r->device, t->swapchain, &n, nullptr);
  t->swap_images.resize(n);
  vkGetSwapchainImagesKHR(r->device, t->swapchain, &n, t->swap_images.data());
  t->swap_views.assign(n, VK_NULL_HANDLE);
  for (uint32_t i = 0; i < n; ++i) {
    res = vk_make_view(r, t->swap_images[i], fmt.format, 1, &t->swap_views[i]);
    if (res != VK_SUCCESS) {
      std::fprintf(stderr, "orvel: CreateImageView (swap): %s\n", vk_result_name(res));
      return false;
    }
  }
  return true;
}

void vk_destroy_swapchain(Renderer* r) {
  Window_Target* t = r->cur;
  Window_Target::Kept& k = t->kept;
  platform_pixel_sink_close(k.sink);
  if (k.rbuf) vkDestroyBuffer(r->device, k.rbuf, nullptr);
  if (k.rmem) vkFreeMemory(r->device, k.rmem, nullptr);
  if (k.view) vkDestroyImageView(r->device, k.view, nullptr);
  if (k.image) vkDestroyImage(r->device, k.image, nullptr);
  if (k.mem) vkFreeMemory(r->device, k.mem, nullptr);
  k = Window_Target::Kept{};
  for (VkImageView v : t->swap_views)
    if (v) vkDestroyImageView(r->device, v, nullptr);
  t->swap_views.clear();
  t->swap_images.clear();
  if (t->swapchain) vkDestroySwapchainKHR(r->device, t->swapchain, nullptr);
  t->swapchain = VK_NULL_HANDLE;
}

static VkResult make_semaphore(Renderer* r, VkSemaphore* out) {
  VkSemaphoreCreateInfo si{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
  VkResult res = vkCreateSemaphore(r->device, &si, nullptr, out);
  if (res != VK_SUCCESS) *out = VK_NULL_HANDLE;
  return res;
}

static bool make_fence(Renderer* r, bool signalled, VkFence* out) {
  VkFenceCreateInfo fi{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  if (signalled) fi.flags = VK_FENCE_CREATE_SIGNALED_BIT;
  return vkCreateFence(r->device, &fi, nullptr, out) == VK_SUCCESS;
}

bool vk_create_commands_and_sync(Renderer* r) {
  Window_Target* t = r->cur;
  VkCommandPoolCreateInfo pi{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  pi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pi.queueFamilyIndex = r->queue_family_idx;
  VkResult res = vkCreateCommandPool(r->device, &pi, nullptr, &t->cmd_pool);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateCommandPool (target): %s\n", vk_result_name(res));
    t->cmd_pool = VK_NULL_HANDLE;
    return false;
  }
  VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  ai.commandPool = t->cmd_pool;
  ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  ai.commandBufferCount = FRAMES_IN_FLIGHT;
  res = vkAllocateCommandBuffers(r->device, &ai, t->cmd_buffers);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: AllocateCommandBuffers: %s\n", vk_result_name(res));
    return false;
  }
  for (uint32_t s = 0; s < FRAMES_IN_FLIGHT; ++s) {
    make_semaphore(r, &t->image_available[s]);
    make_fence(r, true, &t->in_flight[s]);
  }
  return true;
}

void vk_destroy_commands_and_sync(Renderer* r) {
  Window_Target* t = r->cur;
  if (!r->device) return;
  for (uint32_t s = 0; s < FRAMES_IN_FLIGHT; ++s) {
    if (t->image_available[s]) vkDestroySemaphore(r->device, t->image_available[s], nullptr);
    if (t->in_flight[s]) vkDestroyFence(r->device, t->in_flight[s], nullptr);
    t->image_available[s] = VK_NULL_HANDLE;
    t->in_flight[s] = VK_NULL_HANDLE;
  }
  vk_destroy_render_finished_semaphores(r);
  if (t->cmd_pool) vkDestroyCommandPool(r->device, t->cmd_pool, nullptr);
  t->cmd_pool = VK_NULL_HANDLE;
  for (auto& cb : t->cmd_buffers) cb = VK_NULL_HANDLE;
}

bool vk_create_render_finished_semaphores(Renderer* r) {
  Window_Target* t = r->cur;
  vk_destroy_render_finished_semaphores(r);
  t->render_finished.assign(t->swap_images.size(), VK_NULL_HANDLE);
  for (size_t i = 0; i < t->render_finished.size(); ++i) {
    VkResult res = make_semaphore(r, &t->render_finished[i]);
    if (res != VK_SUCCESS) {
      std::fprintf(stderr, "orvel: CreateSemaphore (render_finished %d): %s\n", (int)i, vk_result_name(res));
      return false;
    }
  }
  return true;
}

void vk_destroy_render_finished_semaphores(Renderer* r) {
  Window_Target* t = r->cur;
  for (VkSemaphore s : t->render_finished)
    if (s) vkDestroySemaphore(r->device, s, nullptr);
  t->render_finished.clear();
}

bool target_vk_init(Renderer* r, Window_Target* t, Pipeline* p) {
  VkResult res = vk_make_image_set(r, p->dset_pool, r->atlas_view, &t->dset);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: AllocateDescriptorSets (target): %s\n", vk_result_name(res));
    return false;
  }
  return true;
}

void target_vk_destroy(Renderer* r, Window_Target* t, Pipeline* p) {
  if (!r->device) return;
  for (uint32_t s = 0; s < FRAMES_IN_FLIGHT; ++s) {
    if (t->vertex_buf[s]) vkDestroyBuffer(r->device, t->vertex_buf[s], nullptr);
    if (t->vertex_mem[s]) vkFreeMemory(r->device, t->vertex_mem[s], nullptr);
    t->vertex_buf[s] = VK_NULL_HANDLE;
    t->vertex_mem[s] = VK_NULL_HANDLE;
    t->vertex_buf_bytes[s] = 0;
    if (t->index_buf[s]) vkDestroyBuffer(r->device, t->index_buf[s], nullptr);
    if (t->index_mem[s]) vkFreeMemory(r->device, t->index_mem[s], nullptr);
    t->index_buf[s] = VK_NULL_HANDLE;
    t->index_mem[s] = VK_NULL_HANDLE;
    t->index_buf_bytes[s] = 0;
    t->vertex_readable[s] = t->index_readable[s] = false;
  }
  if (t->shown.slot >= 0) t->shown.valid = false;  // its buffers are gone
  if (t->dset && p->dset_pool) vkFreeDescriptorSets(r->device, p->dset_pool, 1, &t->dset);
  t->dset = VK_NULL_HANDLE;
}

// ---- frames ----------------------------------------------------------------

bool frame_begin(Renderer* r, Window* window, const float clear[4]) {
  if (Window_Target* found = renderer_find_target(r, window)) r->cur = found;
  Window_Target* t = r->cur;
  if (!t || !r->device || !t->window) return false;
  if (!t->swapchain || t->swapchain_broken) return false;  // waits for a resize that works
  uint32_t slot = (uint32_t)(t->frame % FRAMES_IN_FLIGHT);
  vkWaitForFences(r->device, 1, &t->in_flight[slot], VK_TRUE, UINT64_MAX);
  renderer_collect_deferred(r);
  t->cur_slot = slot;
  t->frame_begun += 1;
  std::memcpy(t->frame_clear, clear, sizeof t->frame_clear);
  platform_window_sizes(t->window, t->fb_size, t->fb_size_px, &t->scale);
  t->frame_valid = true;
  t->offscreen_recording = false;
  t->alpha_multiplier = 1;
  t->frame_use_start = r->images.use_counter;
  batch_reset(t);
  if (r->hooks.frame_reset) r->hooks.frame_reset(r, t, r->hooks.user);
  return true;
}

// Whether the first `n` bytes of mapped memory `mem` are those of `data`;
// false when it cannot be mapped.
static bool same_as_memory(const Renderer* r, VkDeviceMemory mem, const void* data, size_t n) {
  if (n == 0) return true;
  void* at = nullptr;
  if (!mem || vkMapMemory(r->device, mem, 0, VkDeviceSize(n), 0, &at) != VK_SUCCESS || !at) return false;
  const bool same = std::memcmp(at, data, n) == 0;
  vkUnmapMemory(r->device, mem);
  return same;
}

// Whether the frame just recorded has the clear colour, sizes and default
// set of what the window shows, and nothing asks for it whole.
static bool frame_state_matches_shown(const Renderer* r, const Window_Target* t) {
  const Window_Target::Shown& sh = t->shown;
  if (!sh.valid || r->present_every_frame || !r->lazy_present) return false;
  if (t->must_draw) return false;
  if (sh.dset != t->dset) return false;
  if (std::memcmp(sh.clear, t->frame_clear, sizeof sh.clear) != 0) return false;
  return sh.fb_size[0] == t->fb_size[0] && sh.fb_size[1] == t->fb_size[1] && sh.extent[0] == t->swap_extent[0] &&
         sh.extent[1] == t->swap_extent[1];
}

// Whether the batch just recorded is the shown one, byte for byte.
static bool frame_batch_matches_shown(const Renderer* r, const Window_Target* t) {
  const Window_Target::Shown& sh = t->shown;
  const Batch& a = sh.batch;
  const Batch& b = t->batch;
  if (sh.vertex_count != b.vertices.size() || sh.index_count != b.indices.size() || a.ranges.size() != b.ranges.size())
    return false;
  for (size_t i = 0; i < a.ranges.size(); ++i) {
    const Batch_Range& x = a.ranges[i];
    const Batch_Range& y = b.ranges[i];
    if (x.index_start != y.index_start || x.bind_group != y.bind_group ||
        std::memcmp(x.clip, y.clip, sizeof x.clip) != 0)
      return false;
  }
  const size_t ib = b.indices.size() * sizeof(uint32_t), vb = b.vertices.size() * sizeof(Vertex);
  // An empty list may have no storage: no bytes to compare, and no pointer
  // to hand to memcmp.
  auto same = [](const void* x, const void* y, size_t n) { return n == 0 || std::memcmp(x, y, n) == 0; };
  if (sh.slot < 0)
    return same(a.indices.data(), b.indices.data(), ib) && same(a.vertices.data(), b.vertices.data(), vb);
  return same_as_memory(r, t->index_mem[sh.slot], b.indices.data(), ib) &&
         same_as_memory(r, t->vertex_mem[sh.slot], b.vertices.data(), vb);
}

// Grows `acc` (pixels x, y, w, h; w 0 for none) to take in `add`.
static void rect_union(uint32_t acc[4], const uint32_t add[4]) {
  if (add[2] == 0 || add[3] == 0) return;
  if (acc[2] == 0 || acc[3] == 0) {
    std::copy(add, add + 4, acc);
    return;
  }
  const uint32_t x0 = std::min(acc[0], add[0]), y0 = std::min(acc[1], add[1]);
  const uint32_t x1 = std::max(acc[0] + acc[2], add[0] + add[2]), y1 = std::max(acc[1] + acc[3], add[1] + add[3]);
  acc[0] = x0, acc[1] = y0, acc[2] = x1 - x0, acc[3] = y1 - y0;
}

static uint64_t rect_area(const uint32_t r[4]) { return uint64_t(r[2]) * r[3]; }

// The pixels a frame redraws: a few rectangles, so that changes far apart
// (sprites animating on both sides of a scene) are not one rectangle over
// everything between them. A rectangle that overlaps or touches another is
// joined with it; past the limit, the new one joins the one it grows least.
struct Damage {
  static constexpr int MAX = 8;
  uint32_t rects[MAX][4] = {};
  int count = 0;

  void add(const uint32_t add[4]) {
    if (add[2] == 0 || add[3] == 0) return;
    uint32_t r[4] = {add[0], add[1], add[2], add[3]};
    for (bool joined = true; joined;) {
      joined = false;
      for (int i = 0; i < count; ++i) {
        const uint32_t* q = rects[i];
        if (r[0] > q[0] + q[2] || q[0] > r[0] + r[2] || r[1] > q[1] + q[3] || q[1] > r[1] + r[3]) continue;
        rect_union(r, q);
        std::copy(rects[count - 1], rects[count - 1] + 4, rects[i]);
        --count;
        joined = true;
        break;
      }
    }
    if (count < MAX) {
      std::copy(r, r + 4, rects[count++]);
      return;
    }
    int best = 0;
    uint64_t growth = UINT64_MAX;
    for (int i = 0; i < count; ++i) {
      uint32_t u[4] = {rects[i][0], rects[i][1], rects[i][2], rects[i][3]};
      rect_union(u, r);
      const uint64_t g = rect_area(u) - rect_area(rects[i]);
      if (g < growth) growth = g, best = i;
    }
    // The grown rectangle may now reach others: it is added anew.
    uint32_t u[4] = {rects[best][0], rects[best][1], rects[best][2], rects[best][3]};
    rect_union(u, r);
    std::copy(rects[count - 1], rects[count - 1] + 4, rects[best]);
    --count;
    this->add(u);
  }
  // Every rectangle cut to the w x h extent; the empty ones go.
  void clamp(uint32_t w, uint32_t h) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
      uint32_t* q = rects[i];
      const uint32_t x1 = std::min(q[0] + q[2], w), y1 = std::min(q[1] + q[3], h);
      if (x1 <= q[0] || y1 <= q[1]) continue;
      const uint32_t c[4] = {q[0], q[1], x1 - q[0], y1 - q[1]};
      std::copy(c, c + 4, rects[n++]);
    }
    count = n;
  }
  void bounds(uint32_t out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
    for (int i = 0; i < count; ++i) rect_union(out, rects[i]);
  }
};

// Grows `acc` by the pixels a shape with the logical bounding box lo..hi
// may touch (a pixel wider on every side) within the scissor `clip`.
static void damage_add_box(const Window_Target* t, const float lo[2], const float hi[2], const uint32_t clip[4],
                           Damage& acc) {
  const float s = t->scale;
  auto px = [](double v, uint32_t limit) { return uint32_t(std::clamp(v, 0.0, double(limit))); };
  const uint32_t x0 = std::max(px(std::floor(double(lo[0]) * s) - 1, t->fb_size_px[0]), clip[0]);
  const uint32_t y0 = std::max(px(std::floor(double(lo[1]) * s) - 1, t->fb_size_px[1]), clip[1]);
  const uint32_t x1 = std::min(px(std::ceil(double(hi[0]) * s) + 1, t->fb_size_px[0]), clip[0] + clip[2]);
  const uint32_t y1 = std::min(px(std::ceil(double(hi[1]) * s) + 1, t->fb_size_px[1]), clip[1] + clip[3]);
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t rect[4] = {x0, y0, x1 - x0, y1 - y0};
  acc.add(rect);
}

// A batch as its vertices, indices and ranges, wherever they are kept.
struct Drawn_Batch {
  const Vertex* v = nullptr;
  uint32_t nv = 0;
  const uint32_t* idx = nullptr;
  uint32_t ni = 0;
  const std::vector<Batch_Range>* ranges = nullptr;
};

static Drawn_Batch drawn_of(const Batch& b) {
  return {b.vertices.data(), uint32_t(b.vertices.size()), b.indices.data(), uint32_t(b.indices.size()), &b.ranges};
}

// The index range [start, end) of range `i`, as batch_draw takes it.
static void range_bounds(const Drawn_Batch& b, size_t i, uint32_t* start, uint32_t* end) {
  const std::vector<Batch_Range>& rs = *b.ranges;
  *start = std::min(rs[i].index_start, b.ni);
  *end = i + 1 < rs.size() ? std::min(rs[i + 1].index_start, b.ni) : b.ni;
}

// Grows `acc` by the pixels the triangles of `b` in [first, last) may
// touch.
static void damage_add_triangles(const Window_Target* t, const Drawn_Batch& b, const std::vector<uint32_t>& range_of,
                                 uint32_t first, uint32_t last, Damage& acc) {
  for (uint32_t k = first; k < last; ++k) {
    float lo[2] = {0, 0}, hi[2] = {0, 0};
    bool any = false;
    for (uint32_t c = 0; c < 3; ++c) {
      const uint32_t v = b.idx[3 * k + c];
      if (v >= b.nv) continue;
      const float* p = b.v[v].pos;
      if (!any) lo[0] = hi[0] = p[0], lo[1] = hi[1] = p[1];
      lo[0] = std::min(lo[0], p[0]), lo[1] = std::min(lo[1], p[1]);
      hi[0] = std::max(hi[0], p[0]), hi[1] = std::max(hi[1], p[1]);
      any = true;
    }
    if (any) damage_add_box(t, lo, hi, (*b.ranges)[range_of[k]].clip, acc);
  }
}

// Each whole triangle's range and the pipeline batch_draw draws it with;
// false when a range starts inside a triangle.
static bool triangles_of(const Drawn_Batch& b, Kind_Draws how, std::vector<Batch_Draw>* scratch,
                         std::vector<uint32_t>* range_of, std::vector<uint8_t>* pipeline_of) {
  if (b.ni % 3 != 0) return false;
  range_of->assign(b.ni / 3, 0);
  pipeline_of->assign(b.ni / 3, 0);
  for (size_t i = 0; i < b.ranges->size(); ++i) {
    uint32_t start = 0, end = 0;
    range_bounds(b, i, &start, &end);
    if (end <= start) continue;
    if (start % 3 != 0) return false;
    for (uint32_t k = start / 3; k < end / 3; ++k) (*range_of)[k] = uint32_t(i);
    scratch->clear();
    batch_plan_draws(b.v, b.nv, b.idx, b.ni, start, end, how, scratch);
    for (const Batch_Draw& d : *scratch)
      for (uint32_t k = d.first / 3; k < (d.first + d.count) / 3; ++k) (*pipeline_of)[k] = uint8_t(d.pipeline);
  }
  return true;
}

// The pixels where the shown batch `a` and the new batch `b` may draw
// differently: both are taken as lists of triangles in drawing order, each
// with its vertices, scissor, set and pipeline; the triangles they begin
// and end with in common draw the same pixels in both, so what differs lies
// in the boxes of the triangles between, the old ones and the new. False
// when the batches can't be taken so.
static bool batch_damage(const Renderer* r, const Window_Target* t, const Drawn_Batch& a, const Drawn_Batch& b,
                         Damage& out) {
  std::vector<Batch_Draw> scratch;
  std::vector<uint32_t> ra, rb;
  std::vector<uint8_t> pa, pb;
  const Kind_Draws now = r->kinds_ready ? r->kind_draws : Kind_Draws::all_mixed;
  if (!triangles_of(a, t->shown.kinds, &scratch, &ra, &pa) || !triangles_of(b, now, &scratch, &rb, &pb)) return false;
  auto same = [&](uint32_t i, uint32_t j) {
    if (pa[i] != pb[j]) return false;
    const Batch_Range& x = (*a.ranges)[ra[i]];
    const Batch_Range& y = (*b.ranges)[rb[j]];
    if (x.bind_group != y.bind_group || std::memcmp(x.clip, y.clip, sizeof x.clip) != 0) return false;
    for (uint32_t c = 0; c < 3; ++c) {
      const uint32_t u = a.idx[3 * i + c], v = b.idx[3 * j + c];
      if (u >= a.nv || v >= b.nv || std::memcmp(&a.v[u], &b.v[v], sizeof(Vertex)) != 0) return false;
    }
    return true;
  };
  const uint32_t na = uint32_t(ra.size()), nb = uint32_t(rb.size());
  uint32_t head = 0;
  while (head < na && head < nb && same(head, head)) ++head;
  uint32_t tail = 0;
  while (tail < na - head && tail < nb - head && same(na - 1 - tail, nb - 1 - tail)) ++tail;
  damage_add_triangles(t, a, ra, head, na - tail, out);
  damage_add_triangles(t, b, rb, head, nb - tail, out);
  return true;
}

// An image whose pixels changed, and where: its texel rectangle (x, y, w,
// h), or all of it.
struct Changed_Image {
  VkDescriptorSet set = VK_NULL_HANDLE;
  uint32_t size[2] = {0, 0};
  uint32_t rect[4] = {0, 0, 0, 0};
};

// Grows `acc` by the pixels the ranges bound to a changed image cover
// where its changed texels show: a quad's position follows its texture
// coordinates linearly, and a texel reaches the pixels its filter takes it
// to, a texel beyond the rectangle on every side.
static void damage_of_images(const Window_Target* t, const std::vector<Changed_Image>& images, Damage& acc) {
  const Batch& b = t->batch;
  const Drawn_Batch d = drawn_of(b);
  for (size_t i = 0; i < b.ranges.size(); ++i) {
    const Batch_Range& rg = b.ranges[i];
    if (!rg.bind_group) continue;
    const Changed_Image* im = nullptr;
    for (const Changed_Image& c : images)
      if (c.set == rg.bind_group) im = &c;
    if (!im || im->rect[2] == 0 || im->rect[3] == 0) continue;
    uint32_t start = 0, end = 0;
    range_bounds(d, i, &start, &end);
    float lo[2] = {0, 0}, hi[2] = {0, 0}, ulo[2] = {0, 0}, uhi[2] = {0, 0};
    bool any = false;
    for (uint32_t k = start; k < end; ++k) {
      const uint32_t v = b.indices[k];
      if (v >= d.nv) continue;
      const Vertex& x = b.vertices[v];
      if (!any)
        lo[0] = hi[0] = x.pos[0], lo[1] = hi[1] = x.pos[1], ulo[0] = uhi[0] = x.uv[0], ulo[1] = uhi[1] = x.uv[1];
      for (int c = 0; c < 2; ++c) {
        lo[c] = std::min(lo[c], x.pos[c]), hi[c] = std::max(hi[c], x.pos[c]);
        ulo[c] = std::min(ulo[c], x.uv[c]), uhi[c] = std::max(uhi[c], x.uv[c]);
      }
      any = true;
    }
    if (!any) continue;
    float clo[2] = {lo[0], lo[1]}, chi[2] = {hi[0], hi[1]};
    for (int c = 0; c < 2; ++c) {
      const double span = double(uhi[c]) - ulo[c];
      if (!(span > 0) || im->size[c] == 0) continue;
      // The quad's texture coordinates may run either way along it.
      const Vertex* first = nullptr;
      for (uint32_t k = start; k < end && !first; ++k)
        if (b.indices[k] < d.nv) first = &b.vertices[b.indices[k]];
      const bool flipped = first && ((first->pos[c] == lo[c]) != (first->uv[c] == ulo[c]));
      const double t0 = (double(im->rect[c]) - 1) / im->size[c],
                   t1 = (double(im->rect[c]) + im->rect[c + 2] + 1) / im->size[c];
      double f0 = (t0 - ulo[c]) / span, f1 = (t1 - ulo[c]) / span;
      if (flipped) f0 = 1 - f0, f1 = 1 - f1;
      const double p0 = lo[c] + std::min(f0, f1) * (double(hi[c]) - lo[c]);
      const double p1 = lo[c] + std::max(f0, f1) * (double(hi[c]) - lo[c]);
      clo[c] = float(std::max(double(lo[c]), p0));
      chi[c] = float(std::min(double(hi[c]), p1));
    }
    if (chi[0] < clo[0] || chi[1] < clo[1]) continue;
    damage_add_box(t, clo, chi, rg.clip, acc);
  }
}

// The texels of `e` the batch's ranges bound to it sample (x, y, w, h), a
// texel wider on every side for the filter; false when none does.
static bool sampled_region(const Window_Target* t, const Image_Entry* e, uint32_t out[4]) {
  const Batch& b = t->batch;
  const Drawn_Batch d = drawn_of(b);
  float lo[2] = {0, 0}, hi[2] = {0, 0};
  bool any = false;
  for (size_t i = 0; i < b.ranges.size(); ++i) {
    if (b.ranges[i].bind_group != e->dset) continue;
    uint32_t start = 0, end = 0;
    range_bounds(d, i, &start, &end);
    for (uint32_t k = start; k < end; ++k) {
      if (b.indices[k] >= d.nv) continue;
      const float* uv = b.vertices[b.indices[k]].uv;
      if (!any) lo[0] = hi[0] = uv[0], lo[1] = hi[1] = uv[1];
      lo[0] = std::min(lo[0], uv[0]), lo[1] = std::min(lo[1], uv[1]);
      hi[0] = std::max(hi[0], uv[0]), hi[1] = std::max(hi[1], uv[1]);
      any = true;
    }
  }
  if (!any) return false;
  const uint32_t size[2] = {e->width, e->height};
  uint32_t r0[2], r1[2];
  for (int c = 0; c < 2; ++c) {
    const double s = size[c];
    r0[c] = uint32_t(std::clamp(std::floor(double(lo[c]) * s) - 1, 0.0, s));
    r1[c] = uint32_t(std::clamp(std::ceil(double(hi[c]) * s) + 1, 0.0, s));
  }
  out[0] = r0[0], out[1] = r0[1], out[2] = r1[0] - r0[0], out[3] = r1[1] - r0[1];
  return out[2] > 0 && out[3] > 0;
}

// The shown batch's damage against the new one, reading its vertices and
// indices from the slot that drew it or from its copy.
static bool shown_batch_damage(const Renderer* r, const Window_Target* t, Damage& out) {
  const Window_Target::Shown& sh = t->shown;
  Drawn_Batch a;
  a.ranges = &sh.batch.ranges;
  a.nv = uint32_t(sh.vertex_count);
  a.ni = uint32_t(sh.index_count);
  if (sh.slot < 0) {
    a.v = sh.batch.vertices.data();
    a.idx = sh.batch.indices.data();
    return batch_damage(r, t, a, drawn_of(t->batch), out);
  }
  void* v = nullptr;
  void* i = nullptr;
  const VkDeviceMemory vm = t->vertex_mem[sh.slot], im = t->index_mem[sh.slot];
  if (a.nv == 0 || a.ni == 0 || !vm || !im) return false;
  if (vkMapMemory(r->device, vm, 0, VkDeviceSize(a.nv) * sizeof(Vertex), 0, &v) != VK_SUCCESS || !v) return false;
  bool ok = false;
  if (vkMapMemory(r->device, im, 0, VkDeviceSize(a.ni) * sizeof(uint32_t), 0, &i) == VK_SUCCESS && i) {
    a.v = static_cast<const Vertex*>(v);
    a.idx = static_cast<const uint32_t*>(i);
    ok = batch_damage(r, t, a, drawn_of(t->batch), out);
    vkUnmapMemory(r->device, im);
  }
  vkUnmapMemory(r->device, vm);
  return ok;
}

enum class Frame_Draw {
  none,     // the window shows this frame already
  damaged,  // only the damaged rectangle differs
  whole,
};

// What the frame just recorded needs drawn; for `damaged`, the rectangles
// in `damage` (inside the swapchain's extent).
static Frame_Draw frame_classify(Renderer* r, const Window_Target* t, Damage& damage) {
  damage = Damage{};
  if (!frame_state_matches_shown(r, t)) return Frame_Draw::whole;
  const Window_Target::Shown& sh = t->shown;
  const bool same_batch = frame_batch_matches_shown(r, t);
  if (same_batch && sh.content_serial == r->content_serial) return Frame_Draw::none;
  if (!t->kept.valid || r->whole_change_serial > sh.content_serial) return Frame_Draw::whole;
  if (!same_batch && !shown_batch_damage(r, t, damage)) return Frame_Draw::whole;
  if (sh.content_serial != r->content_serial) {
    // Another renderer's targets say where they changed by their pixels,
    // read back only when the frame draws them.
    std::vector<Changed_Image> changed;
    for (const auto& [key, e] : r->images.entries) {
      if (!e || e->changed_serial <= sh.content_serial || !e->dset) continue;
      Changed_Image c{e->dset, {e->width, e->height}, {0, 0, e->width, e->height}};
      uint32_t region[4];
      if (e->external && sampled_region(t, e, region)) image_target_changed_rect(r, e, t, region, c.rect);
      changed.push_back(c);
    }
    if (!changed.empty()) damage_of_images(t, changed, damage);
  }
  damage.clamp(t->swap_extent[0], t->swap_extent[1]);
  // What changed is not drawn anywhere: the window shows this frame.
  if (damage.count == 0) return Frame_Draw::none;
  return Frame_Draw::damaged;
}

// `slot` drew the frame; its buffers hold the batch when the CPU reads
// them at its own speed, and no copy is kept (a frame of tens of thousands
// of quads is megabytes).
static void remember_shown(const Renderer* r, Window_Target* t, uint32_t slot) {
  Window_Target::Shown& sh = t->shown;
  sh.valid = true;
  sh.vertex_count = t->batch.vertices.size();
  sh.index_count = t->batch.indices.size();
  if (t->vertex_readable[slot] && t->index_readable[slot]) {
    sh.slot = int32_t(slot);
    sh.batch.vertices = decltype(sh.batch.vertices)();  // its storage goes
    sh.batch.indices = decltype(sh.batch.indices)();
  } else {
    sh.slot = -1;
    sh.batch.vertices.assign(t->batch.vertices.begin(), t->batch.vertices.end());
    sh.batch.indices.assign(t->batch.indices.begin(), t->batch.indices.end());
  }
  sh.batch.ranges = t->batch.ranges;
  std::memcpy(sh.clear, t->frame_clear, sizeof sh.clear);
  sh.fb_size[0] = t->fb_size[0];
  sh.fb_size[1] = t->fb_size[1];
  sh.extent[0] = t->swap_extent[0];
  sh.extent[1] = t->swap_extent[1];
  sh.dset = t->dset;
  sh.content_serial = r->content_serial;
  sh.kinds = r->kinds_ready ? r->kind_draws : Kind_Draws::all_mixed;
}

// Takes the next swapchain image for the frame; false when there is none
// (the swapchain is re-created when it went out of date).
static bool acquire_image(Renderer* r, Window_Target* t) {
  uint32_t slot = t->cur_slot;
  uint32_t image = 0;
  VkResult res =
      vkAcquireNextImageKHR(r->device, t->swapchain, UINT64_MAX, t->image_available[slot], VK_NULL_HANDLE, &image);
  if (res == VK_ERROR_OUT_OF_DATE_KHR) {
    if (platform_window_has_pixels(t->window)) recreate_swapchain(r, t);
    r->cur = t;
    return false;
  }
  if (res != VK_SUCCESS && res != VK_SUBOPTIMAL_KHR) {
    std::fprintf(stderr, "orvel: AcquireNextImageKHR: %s\n", vk_result_name(res));
    return false;
  }
  vkResetFences(r->device, 1, &t->in_flight[slot]);
  t->cur_image = image;
  return true;
}

// Grows a slot's buffer to the next power of two. The size is recorded only
// once the buffer exists, so a failed allocation is retried next frame
// instead of leaving a null buffer that later frames would map.
static bool ensure_buffer(Renderer* r, VkBuffer* buf, VkDeviceMemory* mem, VkDeviceSize* bytes, VkDeviceSize need,
                          VkBufferUsageFlags usage, bool* readable) {
  if (need <= *bytes && *buf) return true;
  *readable = false;
  if (*buf) vkDestroyBuffer(r->device, *buf, nullptr);
  if (*mem) vkFreeMemory(r->device, *mem, nullptr);
  *buf = VK_NULL_HANDLE;
  *mem = VK_NULL_HANDLE;
  *bytes = 0;
  VkDeviceSize size = 1;
  while (size < need) size <<= 1;
  VkBuffer nb = VK_NULL_HANDLE;
  VkMemoryPropertyFlags flags = 0;
  VkDeviceMemory nm = vk_make_buffer(r, size, usage, &nb, &flags);
  if (!nm || !nb) return false;
  *readable = (flags & VK_MEMORY_PROPERTY_HOST_CACHED_BIT) != 0;
  *buf = nb;
  *mem = nm;
  *bytes = size;
  return true;
}

static bool upload(Renderer* r, VkDeviceMemory mem, const void* src, VkDeviceSize n) {
  VkResult res = vk_write_memory(r, mem, src, n);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: MapMemory: %s\n", vk_result_name(res));
    return false;
  }
  return true;
}

static bool frame_upload_batch(Renderer* r, Window_Target* t, uint32_t slot) {
  const Batch& b = t->batch;
  if (b.vertices.empty() || b.indices.empty()) return false;
  VkDeviceSize vb = sizeof(Vertex) * b.vertices.size();
  VkDeviceSize ib = sizeof(uint32_t) * b.indices.size();
  // The slot is about to hold another batch than the one the window shows.
  if (t->shown.slot == int32_t(slot)) t->shown.valid = false;
  if (!ensure_buffer(r, &t->vertex_buf[slot], &t->vertex_mem[slot], &t->vertex_buf_bytes[slot], vb,
                     VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, &t->vertex_readable[slot]))
    return false;
  if (!ensure_buffer(r, &t->index_buf[slot], &t->index_mem[slot], &t->index_buf_bytes[slot], ib,
                     VK_BUFFER_USAGE_INDEX_BUFFER_BIT, &t->index_readable[slot]))
    return false;
  return upload(r, t->vertex_mem[slot], b.vertices.data(), vb) && upload(r, t->index_mem[slot], b.indices.data(), ib);
}

// Each damaged rectangle cleared and drawn as a whole frame would draw it.
static void draw_damage(Renderer* r, Window_Target* t, VkCommandBuffer cb, uint32_t slot, const Damage& damage) {
  float fb[2] = {(float)t->fb_size[0], (float)t->fb_size[1]};
  VkClearAttachment clear{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
  std::memcpy(clear.clearValue.color.float32, t->frame_clear, sizeof clear.clearValue.color.float32);
  for (int i = 0; i < damage.count; ++i) {
    const uint32_t* q = damage.rects[i];
    VkClearRect cr{{{int32_t(q[0]), int32_t(q[1])}, {q[2], q[3]}}, 0, 1};
    vkCmdClearAttachments(cb, 1, &clear, 1, &cr);
    batch_draw(r, cb, t->batch, t->dset, fb, t->vertex_buf[slot], t->index_buf[slot], t->swap_extent, q);
  }
}

// The target's kept picture for its swapchain; false when it cannot be
// made (then frames draw whole into the swapchain's image, as before it).
static bool ensure_kept(Renderer* r, Window_Target* t) {
  Window_Target::Kept& k = t->kept;
  if (k.image) return true;
  if (k.failed) return false;
  Vk_Image_Desc d;
  d.width = t->swap_extent[0];
  d.height = t->swap_extent[1];
  d.format = t->swap_format.format;
  d.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
  if (d.width == 0 || d.height == 0 || vk_make_image(r, d, &k.image, &k.mem, nullptr) != VK_SUCCESS ||
      vk_make_view(r, k.image, d.format, 1, &k.view) != VK_SUCCESS) {
    if (k.image) vkDestroyImage(r->device, k.image, nullptr);
    if (k.mem) vkFreeMemory(r->device, k.mem, nullptr);
    k = Window_Target::Kept{};
    k.failed = true;
    return false;
  }
  k.valid = false;
  return true;
}

// Whether `r` draws on the CPU (lavapipe, llvmpipe), whose present sends
// the whole picture to the window system at every frame.
static bool software_device(const Renderer* r) {
  VkPhysicalDeviceProperties p{};
  vkGetPhysicalDeviceProperties(r->phys_device, &p);
  return p.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
}

// Submits a frame's commands with the slot's fence (or fails as a test
// asked). On a failure, said, nothing will signal the fence: it is made
// anew, signalled, or the next frame of the slot would wait for ever.
static bool submit_frame(Renderer* r, Window_Target* t, uint32_t slot, const VkSubmitInfo& si) {
  VkResult res = VK_ERROR_OUT_OF_DEVICE_MEMORY;
  if (r->faults.fail_submit > 0)
    --r->faults.fail_submit;
  else
    res = vkQueueSubmit(r->queue, 1, &si, t->in_flight[slot]);
  if (res == VK_SUCCESS) return true;
  std::fprintf(stderr, "orvel: QueueSubmit: %s\n", vk_result_name(res));
  vkDeviceWaitIdle(r->device);
  vkDestroyFence(r->device, t->in_flight[slot], nullptr);
  t->in_flight[slot] = VK_NULL_HANDLE;
  make_fence(r, true, &t->in_flight[slot]);
  return false;
}

// The host buffer the damaged rectangles are copied out into, at least
// `bytes` large; false when it can't be made.
static bool ensure_kept_readback(Renderer* r, Window_Target::Kept& k, VkDeviceSize bytes) {
  if (k.rptr && bytes <= k.rbytes) return true;
  if (k.rbuf) vkDestroyBuffer(r->device, k.rbuf, nullptr);
  if (k.rmem) vkFreeMemory(r->device, k.rmem, nullptr);
  k.rbuf = VK_NULL_HANDLE, k.rmem = VK_NULL_HANDLE, k.rptr = nullptr, k.rbytes = 0;
  VkDeviceSize size = 4096;
  while (size < bytes) size <<= 1;
  k.rmem = vk_make_buffer(r, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT, &k.rbuf);
  if (!k.rmem || vkMapMemory(r->device, k.rmem, 0, size, 0, &k.rptr) != VK_SUCCESS) k.rptr = nullptr;
  if (k.rptr) k.rbytes = size;
  return k.rptr != nullptr;
}

// A damaged frame on a software device, put onto the window by its
// rectangles: drawn into the kept picture as any damaged frame, the
// rectangles copied out of it and handed to the window, with no swapchain
// image acquired, no copy of the whole picture into one and no present,
// which would send every pixel of the window to the window system again.
// False, with nothing submitted, where it can't be (no such window, the
// frame's buffers could not be made): the frame is then presented.
static bool put_damage_onto_window(Renderer* r, Window_Target* t, uint32_t slot, const Damage& damage,
                                   const uint32_t bounds[4]) {
  Window_Target::Kept& k = t->kept;
  if (!k.image || !k.valid || damage.count == 0 || !r->kinds_ready || !t->window) return false;
  if (!k.sink_tried) {
    k.sink_tried = true;
    const VkFormat f = t->swap_format.format;
    if ((f == VK_FORMAT_B8G8R8A8_UNORM || f == VK_FORMAT_B8G8R8A8_SRGB) && software_device(r))
      k.sink = platform_pixel_sink_open(t->window);
  }
  if (!k.sink) return false;
  VkDeviceSize bytes = 0;
  for (int i = 0; i < damage.count; ++i) bytes += VkDeviceSize(damage.rects[i][2]) * damage.rects[i][3] * 4;
  if (!ensure_kept_readback(r, k, bytes) || !frame_upload_batch(r, t, slot)) return false;
  vkResetFences(r->device, 1, &t->in_flight[slot]);

  VkCommandBuffer cb = t->cmd_buffers[slot];
  vkResetCommandBuffer(cb, 0);
  VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(cb, &bi);
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vk_image_barrier(cb, k.image, range, VK_ACCESS_TRANSFER_READ_BIT,
                   VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                   VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
  vk_begin_ui_pass(cb, k.view, t->swap_extent[0], t->swap_extent[1], t->frame_clear, bounds);
  draw_damage(r, t, cb, slot, damage);
  vkCmdEndRendering(cb);
  vk_image_barrier(cb, k.image, range, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                   VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                   VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
  VkBufferImageCopy copies[Damage::MAX];
  VkDeviceSize offset = 0;
  for (int i = 0; i < damage.count; ++i) {
    const uint32_t* q = damage.rects[i];
    VkBufferImageCopy& c = copies[i];
    c = VkBufferImageCopy{};
    c.bufferOffset = offset;
    c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    c.imageOffset = {int32_t(q[0]), int32_t(q[1]), 0};
    c.imageExtent = {q[2], q[3], 1};
    offset += VkDeviceSize(q[2]) * q[3] * 4;
  }
  vkCmdCopyImageToBuffer(cb, k.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, k.rbuf, uint32_t(damage.count), copies);
  VkBufferMemoryBarrier host{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
  host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  host.srcQueueFamilyIndex = host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  host.buffer = k.rbuf;
  host.size = VK_WHOLE_SIZE;
  vkCmdPipelineBarrier(cb, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr, 1, &host, 0,
                       nullptr);
  vkEndCommandBuffer(cb);
  VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  si.commandBufferCount = 1;
  si.pCommandBuffers = &cb;
  if (!submit_frame(r, t, slot, si)) {
    renderer_deferred_submitted(r, t, r->submit_serial);
    t->frame += 1;
    t->frame_valid = false;
    k.valid = false;
    t->shown.valid = false;
    image_target_forget(r, t);
    return true;
  }
  uint64_t serial = ++r->submit_serial;
  t->slot_serial[slot] = serial;
  renderer_deferred_submitted(r, t, serial);
  vkWaitForFences(r->device, 1, &t->in_flight[slot], VK_TRUE, UINT64_MAX);
  offset = 0;
  for (int i = 0; i < damage.count; ++i) {
    const uint32_t* q = damage.rects[i];
    platform_pixel_sink_put(k.sink, static_cast<const uint8_t*>(k.rptr) + offset, q[2] * 4, q);
    offset += VkDeviceSize(q[2]) * q[3] * 4;
  }
  platform_pixel_sink_flush(k.sink);
  ++t->partial_frames;
  ++t->direct_frames;
  std::copy(bounds, bounds + 4, t->last_damage);
  t->last_damage_count = uint32_t(damage.count);
  remember_shown(r, t, slot);
  t->frame += 1;
  t->frame_valid = false;
  return true;
}

void frame_end(Renderer* r) {
  Window_Target* t = r->cur;
  if (!t || !t->frame_valid) return;
  // The start-up warm-up has run by now, or runs before this frame does.
  pipeline_warm_up_end(r);
  uint32_t slot = t->cur_slot;
  if (r->hooks.text_upload && r->hooks.text_upload(r, r->hooks.user)) renderer_set_atlas_view(r, r->atlas_view);
  // Nothing to draw that the window does not show: the batch is dropped
  // unsubmitted, and what it held may be released.
  Damage damage;
  const Frame_Draw need = frame_classify(r, t, damage);
  uint32_t bounds[4];
  damage.bounds(bounds);
  t->must_draw = false;
  if (need == Frame_Draw::damaged && put_damage_onto_window(r, t, slot, damage, bounds)) return;
  if (need == Frame_Draw::none || !acquire_image(r, t)) {
    // The window keeps its picture; the targets' pixels were read for a
    // frame it does not show.
    if (need != Frame_Draw::none) image_target_forget(r, t);
    t->frame_valid = false;
    renderer_deferred_submitted(r, t, 0);
    return;
  }
  // A frame whose buffers could not be made still clears and presents.
  bool can_draw = frame_upload_batch(r, t, slot);
  const bool kept = ensure_kept(r, t);
  const bool damaged = kept && can_draw && need == Frame_Draw::damaged;
  // A whole frame shows the targets as they are now, which the last pixels
  // read may not be.
  if (!damaged) image_target_forget(r, t);

  VkCommandBuffer cb = t->cmd_buffers[slot];
  vkResetCommandBuffer(cb, 0);
  VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(cb, &bi);
  VkImage img = t->swap_images[t->cur_image];
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  constexpr VkAccessFlags attachment_access =
      VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  if (kept) {
    // The last frame's copy out of the kept picture has run before it is
    // drawn into; its pixels stay for a damaged frame.
    vk_image_barrier(cb, t->kept.image, range, 0, attachment_access,
                     damaged ? VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED,
                     VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    vk_begin_ui_pass(cb, t->kept.view, t->swap_extent[0], t->swap_extent[1], t->frame_clear,
                     damaged ? bounds : nullptr);
  } else {
    vk_image_barrier(cb, img, range, 0, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                     VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                     VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    vk_begin_ui_pass(cb, t->swap_views[t->cur_image], t->swap_extent[0], t->swap_extent[1], t->frame_clear);
  }
  if (can_draw && damaged) {
    draw_damage(r, t, cb, slot, damage);
  } else if (can_draw) {
    float fb[2] = {(float)t->fb_size[0], (float)t->fb_size[1]};
    batch_draw(r, cb, t->batch, t->dset, fb, t->vertex_buf[slot], t->index_buf[slot], t->swap_extent);
  }
  vkCmdEndRendering(cb);
  if (kept) {
    vk_image_barrier(cb, t->kept.image, range, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                     VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                     VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    vk_image_barrier(cb, img, range, 0, VK_ACCESS_TRANSFER_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                     VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkImageCopy copy{};
    copy.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    copy.dstSubresource = copy.srcSubresource;
    copy.extent = {t->swap_extent[0], t->swap_extent[1], 1};
    vkCmdCopyImage(cb, t->kept.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, img, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                   1, &copy);
    vk_image_barrier(cb, img, range, VK_ACCESS_TRANSFER_WRITE_BIT, 0, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                     VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_PIPELINE_STAGE_TRANSFER_BIT,
                     VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
  } else {
    vk_image_barrier(cb, img, range, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, 0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                     VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                     VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
  }
  vkEndCommandBuffer(cb);

  // The acquired image is first written by the copy out of the kept picture.
  VkPipelineStageFlags wait_stage =
      kept ? VK_PIPELINE_STAGE_TRANSFER_BIT : VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
  VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  si.waitSemaphoreCount = 1;
  si.pWaitSemaphores = &t->image_available[slot];
  si.pWaitDstStageMask = &wait_stage;
  si.commandBufferCount = 1;
  si.pCommandBuffers = &cb;
  si.signalSemaphoreCount = 1;
  si.pSignalSemaphores = &t->render_finished[t->cur_image];
  if (!submit_frame(r, t, slot, si)) {
    // The acquire semaphore stays signalled with no waiter: it is replaced
    // too, or the next frame of this slot waits forever. The present is
    // skipped (it would wait on a semaphore nothing signals); re-creating
    // the swapchain returns the acquired image.
    vkDestroySemaphore(r->device, t->image_available[slot], nullptr);
    t->image_available[slot] = VK_NULL_HANDLE;
    make_semaphore(r, &t->image_available[slot]);
    renderer_deferred_submitted(r, t, r->submit_serial);
    t->frame += 1;
    t->frame_valid = false;
    t->kept.valid = false;
    image_target_forget(r, t);
    if (platform_window_has_pixels(t->window)) recreate_swapchain(r, t);
    return;
  }
  t->kept.valid = kept;
  if (damaged) {
    ++t->partial_frames;
    std::copy(bounds, bounds + 4, t->last_damage);
    t->last_damage_count = uint32_t(damage.count);
  }
  uint64_t serial = ++r->submit_serial;
  t->slot_serial[slot] = serial;
  renderer_deferred_submitted(r, t, serial);

  VkPresentInfoKHR pi{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
  pi.waitSemaphoreCount = 1;
  pi.pWaitSemaphores = &t->render_finished[t->cur_image];
  pi.swapchainCount = 1;
  pi.pSwapchains = &t->swapchain;
  pi.pImageIndices = &t->cur_image;
  VkResult res = vkQueuePresentKHR(r->queue, &pi);
  if (res != VK_SUCCESS && res != VK_SUBOPTIMAL_KHR && res != VK_ERROR_OUT_OF_DATE_KHR)
    std::fprintf(stderr, "orvel: QueuePresentKHR: %s\n", vk_result_name(res));
  if (res == VK_SUCCESS || res == VK_SUBOPTIMAL_KHR)
    remember_shown(r, t, slot);
  else
    t->shown.valid = false;
  t->frame += 1;
  t->frame_valid = false;
  if (!r->kinds_ready) {
    // The first frame was drawn by the mixed pipeline alone: the kinds' own
    // pipelines, which later frames draw long runs with, are compiled now,
    // behind that frame and its present.
    pipeline_warm_up_begin(r, false);
    r->kinds_ready = true;
  }
}

}  // namespace orvel
