// The Vulkan presence probe: an instance made through the loader, asked for
// its physical devices, then destroyed.
#include "support/vulkan.h"

#include <dlfcn.h>

#define VK_NO_PROTOTYPES
#include <vulkan/vulkan_core.h>

// Vulkan create-info records are filled field by field after {sType}.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test_support {

namespace {

bool probe() {
  void* lib = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  auto get = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(lib, "vkGetInstanceProcAddr"));
  bool found = false;
  if (get) {
    auto create = reinterpret_cast<PFN_vkCreateInstance>(get(nullptr, "vkCreateInstance"));
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.apiVersion = VK_API_VERSION_1_0;
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    VkInstance instance = VK_NULL_HANDLE;
    if (create && create(&info, nullptr, &instance) == VK_SUCCESS) {
      auto enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(get(instance, "vkEnumeratePhysicalDevices"));
      auto destroy = reinterpret_cast<PFN_vkDestroyInstance>(get(instance, "vkDestroyInstance"));
      uint32_t count = 0;
      found = enumerate && enumerate(instance, &count, nullptr) == VK_SUCCESS && count > 0;
      if (destroy) destroy(instance, nullptr);
    }
  }
  dlclose(lib);
  return found;
}

}  // namespace

bool vulkan_present() {
  static const bool present = probe();
  return present;
}

}  // namespace test_support
