// The pipeline cache file: the driver's compiled pipelines kept between runs,
// so a start on a driver that compiles at pipeline creation skips the
// compiler. The file is the driver's own cache data; it is trusted only when
// its header names this driver and device, and is replaced atomically.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "orvel/render/internal.h"

namespace orvel {

namespace {

uint32_t read_u32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);  // the header is in the host's byte order
  return v;
}

// The whole file if it is no larger than the bound; empty otherwise.
std::vector<uint8_t> read_bounded(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > PIPELINE_CACHE_MAX_BYTES) {
      out.clear();
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  std::fclose(f);
  return out;
}

}  // namespace

bool pipeline_cache_fits(const uint8_t* data, size_t n, const VkPhysicalDeviceProperties& props) {
  // Header: length, version, vendor id, device id, pipeline cache UUID.
  constexpr size_t HEADER = 16 + VK_UUID_SIZE;
  if (!data || n < HEADER || n > PIPELINE_CACHE_MAX_BYTES) return false;
  uint32_t length = read_u32(data);
  if (length < HEADER || length > n) return false;
  if (read_u32(data + 4) != VK_PIPELINE_CACHE_HEADER_VERSION_ONE) return false;
  if (read_u32(data + 8) != props.vendorID || read_u32(data + 12) != props.deviceID) return false;
  return std::memcmp(data + 16, props.pipelineCacheUUID, VK_UUID_SIZE) == 0;
}

VkPipelineCache pipeline_cache_open(Renderer* r, std::vector<uint8_t>* loaded) {
  loaded->clear();
  if (!r->pipeline_cache_path.empty()) {
    *loaded = read_bounded(r->pipeline_cache_path);
    VkPhysicalDeviceProperties props;
    vkGetPhysicalDeviceProperties(r->phys_device, &props);
    if (!pipeline_cache_fits(loaded->data(), loaded->size(), props)) loaded->clear();
  }
  VkPipelineCacheCreateInfo ci{VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO};
  ci.initialDataSize = loaded->size();
  ci.pInitialData = loaded->empty() ? nullptr : loaded->data();
  VkPipelineCache cache = VK_NULL_HANDLE;
  if (vkCreatePipelineCache(r->device, &ci, nullptr, &cache) == VK_SUCCESS) return cache;
  // A driver may still refuse data its header accepted: start empty.
  loaded->clear();
  ci.initialDataSize = 0;
  ci.pInitialData = nullptr;
  if (vkCreatePipelineCache(r->device, &ci, nullptr, &cache) != VK_SUCCESS) cache = VK_NULL_HANDLE;
  return cache;
}

void pipeline_cache_save(Renderer* r, VkPipelineCache cache, const std::vector<uint8_t>& loaded) {
  if (!cache || r->pipeline_cache_path.empty()) return;
  size_t n = 0;
  if (vkGetPipelineCacheData(r->device, cache, &n, nullptr) != VK_SUCCESS || n == 0 || n > PIPELINE_CACHE_MAX_BYTES)
    return;
  std::vector<uint8_t> data(n);
  if (vkGetPipelineCacheData(r->device, cache, &n, data.data()) != VK_SUCCESS) return;
  data.resize(n);
  if (data == loaded) return;
  // Beside the target, then renamed over it: a reader never sees half a file.
  const std::string& path = r->pipeline_cache_path;
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) std::remove(tmp.c_str());
}

}  // namespace orvel
