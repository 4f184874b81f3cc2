// Small Vulkan helpers shared by the renderer, the image cache, the offscreen
// path and the text atlas: result names, memory types, host-visible buffers,
// device-local images and their views, image descriptor sets, one-shot
// command buffers, image barriers, staged uploads and the deferred-release
// queue.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "orvel/render/internal.h"

namespace orvel {

// Wraps Vulkan calls that the renderer needs in several places; handles passed out through
// parameters are null after a failure. An upload runs from vk_begin_upload through vk_stage_region
// to vk_end_upload, which waits for the queue before it frees the staging buffers. Objects that
// frames may still use go to r->deferred instead: renderer_defer_release records what to wait for,
// renderer_deferred_submitted updates that when a target submits, and renderer_collect_deferred
// destroys what has become free. The functions share the renderer's device, queue and command pool
// without locking.
const char* vk_result_name(VkResult res) {
  switch (res) {
// Case and text come from one token: ERROR_DEVICE_LOST matches VK_ERROR_DEVICE_LOST and returns
// the name without its VK_ prefix.
#define ORVEL_VK_RESULT(x) \
  case VK_##x: return #x;
    ORVEL_VK_RESULT(SUCCESS)
    ORVEL_VK_RESULT(NOT_READY)
    ORVEL_VK_RESULT(TIMEOUT)
    ORVEL_VK_RESULT(EVENT_SET)
    ORVEL_VK_RESULT(EVENT_RESET)
    ORVEL_VK_RESULT(INCOMPLETE)
    ORVEL_VK_RESULT(ERROR_OUT_OF_HOST_MEMORY)
    ORVEL_VK_RESULT(ERROR_OUT_OF_DEVICE_MEMORY)
    ORVEL_VK_RESULT(ERROR_INITIALIZATION_FAILED)
    ORVEL_VK_RESULT(ERROR_DEVICE_LOST)
    ORVEL_VK_RESULT(ERROR_MEMORY_MAP_FAILED)
    ORVEL_VK_RESULT(ERROR_LAYER_NOT_PRESENT)
    ORVEL_VK_RESULT(ERROR_EXTENSION_NOT_PRESENT)
    ORVEL_VK_RESULT(ERROR_FEATURE_NOT_PRESENT)
    ORVEL_VK_RESULT(ERROR_INCOMPATIBLE_DRIVER)
    ORVEL_VK_RESULT(ERROR_TOO_MANY_OBJECTS)
    ORVEL_VK_RESULT(ERROR_FORMAT_NOT_SUPPORTED)
    ORVEL_VK_RESULT(ERROR_FRAGMENTED_POOL)
    ORVEL_VK_RESULT(ERROR_UNKNOWN)
    ORVEL_VK_RESULT(ERROR_OUT_OF_POOL_MEMORY)
    ORVEL_VK_RESULT(ERROR_INVALID_EXTERNAL_HANDLE)
    ORVEL_VK_RESULT(ERROR_FRAGMENTATION)
    ORVEL_VK_RESULT(ERROR_SURFACE_LOST_KHR)
    ORVEL_VK_RESULT(ERROR_NATIVE_WINDOW_IN_USE_KHR)
    ORVEL_VK_RESULT(SUBOPTIMAL_KHR)
    ORVEL_VK_RESULT(ERROR_OUT_OF_DATE_KHR)
    ORVEL_VK_RESULT(ERROR_INCOMPATIBLE_DISPLAY_KHR)
#undef ORVEL_VK_RESULT
    default: return "VK_RESULT_UNKNOWN";
  }
}

// Asks the driver afresh on each call, first for the count and then for the list, and caches
// nothing.
bool vk_has_device_ext(Renderer* r, const char* name) {
  uint32_t n = 0;
  vkEnumerateDeviceExtensionProperties(r->phys_device, nullptr, &n, nullptr);
  std::vector<VkExtensionProperties> props(n);
  vkEnumerateDeviceExtensionProperties(r->phys_device, nullptr, &n, props.data());
  for (const auto& p : props)
    if (std::strcmp(p.extensionName, name) == 0) return true;
  return false;
}

// Writes bits in binary without leading zeros, so 5 becomes 101 and 0 becomes a single 0. out
// needs room for 33 characters, 32 digits and the terminator.
static void print_bits(uint32_t bits, char* out) {
  int n = 0;
  for (int i = 31; i >= 0; --i) {
    if (n == 0 && !(bits >> i & 1) && i > 0) continue;
    out[n++] = (bits >> i & 1) ? '1' : '0';
  }
  out[n] = 0;
}

// Picks the first type that the resource accepts (bit i of type_bits) and that has at least the
// flags in props. With type_bits = 6, type 0 is passed over whatever its flags.
bool vk_find_mem_type(Renderer* r, uint32_t type_bits, VkMemoryPropertyFlags props, uint32_t* out_index) {
  for (uint32_t i = 0; i < r->mem_props.memoryTypeCount; ++i) {
    if ((type_bits & (1u << i)) && (r->mem_props.memoryTypes[i].propertyFlags & props) == props) {
      *out_index = i;
      return true;
    }
  }
  // Falling back to type 0 would allocate memory of the wrong kind (a map of
  // device-local memory fails or crashes later); the caller must give up.
  char bits[40];
  print_bits(type_bits, bits);
  std::fprintf(stderr, "orvel: no compatible memory type for bits=%s props=0x%x\n", bits, (unsigned)props);
  *out_index = 0;
  return false;
}

// Creates a buffer with its own host-visible memory and returns the memory; the caller must free
// both. A null return leaves nothing allocated. out_flags may be null and is written only on
// success.
VkDeviceMemory vk_make_buffer(Renderer* r, VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer* out_buffer,
                              VkMemoryPropertyFlags* out_flags) {
  *out_buffer = VK_NULL_HANDLE;
  // Each simulated failure uses up one count and returns before anything is created: at 2, the
  // next two calls fail and the third goes ahead.
  if (r->faults.fail_buffer_alloc > 0) {
    --r->faults.fail_buffer_alloc;
    std::fprintf(stderr, "orvel: AllocateMemory: %s\n", vk_result_name(VK_ERROR_OUT_OF_DEVICE_MEMORY));
    return VK_NULL_HANDLE;
  }
  VkBufferCreateInfo bi{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  bi.size = size;
  bi.usage = usage;
  bi.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  VkBuffer buf = VK_NULL_HANDLE;
  VkResult res = vkCreateBuffer(r->device, &bi, nullptr, &buf);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateBuffer: %s\n", vk_result_name(res));
    return VK_NULL_HANDLE;
  }
  VkMemoryRequirements req;
  vkGetBufferMemoryRequirements(r->device, buf, &req);
  uint32_t type = 0;
  // Coherent memory lets writers map, copy and unmap without flushing, as vk_write_memory and
  // vk_stage_region do.
  if (!vk_find_mem_type(r, req.memoryTypeBits,
                        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, &type)) {
    vkDestroyBuffer(r->device, buf, nullptr);
    return VK_NULL_HANDLE;
  }
  VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  ai.allocationSize = req.size;
  ai.memoryTypeIndex = type;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  res = vkAllocateMemory(r->device, &ai, nullptr, &mem);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: AllocateMemory: %s\n", vk_result_name(res));
    vkDestroyBuffer(r->device, buf, nullptr);
    return VK_NULL_HANDLE;
  }
  vkBindBufferMemory(r->device, buf, mem, 0);
  *out_buffer = buf;
  if (out_flags) *out_flags = r->mem_props.memoryTypes[type].propertyFlags;
  return mem;
}

// Returns a command buffer that is already recording, or null on failure. It comes from the shared
// device_cmd_pool, and vk_end_one_shot must end it to give it back.
VkCommandBuffer vk_begin_one_shot(Renderer* r) {
  VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  ai.commandPool = r->device_cmd_pool;
  ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  ai.commandBufferCount = 1;
  VkCommandBuffer cb = VK_NULL_HANDLE;
  if (vkAllocateCommandBuffers(r->device, &ai, &cb) != VK_SUCCESS) return VK_NULL_HANDLE;
  VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vkBeginCommandBuffer(cb, &bi);
  return cb;
}

// Submits and blocks until the queue is idle, so whatever the commands used can be freed on
// return. A null cb does nothing.
void vk_end_one_shot(Renderer* r, VkCommandBuffer cb) {
  if (!cb) return;
  vkEndCommandBuffer(cb);
  VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  si.commandBufferCount = 1;
  si.pCommandBuffers = &cb;
  VkResult res = vkQueueSubmit(r->queue, 1, &si, VK_NULL_HANDLE);
  if (res != VK_SUCCESS) std::fprintf(stderr, "orvel: QueueSubmit (one-shot): %s\n", vk_result_name(res));
  renderer_note_content_changed(r);  // an upload or a render into an image
  vkQueueWaitIdle(r->queue);
  vkFreeCommandBuffers(r->device, r->device_cmd_pool, 1, &cb);
}

void vk_image_barrier(VkCommandBuffer cb, VkImage image, const VkImageSubresourceRange& range, VkAccessFlags src_access,
                      VkAccessFlags dst_access, VkImageLayout old_layout, VkImageLayout new_layout,
                      VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
  VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  b.srcAccessMask = src_access;
  b.dstAccessMask = dst_access;
  b.oldLayout = old_layout;
  b.newLayout = new_layout;
  b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = range;
  vkCmdPipelineBarrier(cb, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

// Copies n bytes to the start of mem, which must be host-visible, coherent and not mapped already.
VkResult vk_write_memory(Renderer* r, VkDeviceMemory mem, const void* src, VkDeviceSize n) {
  void* dst = nullptr;
  VkResult res = vkMapMemory(r->device, mem, 0, n, 0, &dst);
  if (res != VK_SUCCESS) return res;
  if (!dst) return VK_ERROR_MEMORY_MAP_FAILED;
  std::memcpy(dst, src, (size_t)n);
  vkUnmapMemory(r->device, mem);
  return VK_SUCCESS;
}

// Makes an image with its own device-local memory, both owned by the caller. It starts in the
// undefined layout, so it needs a barrier before its first use.
VkResult vk_make_image(Renderer* r, const Vk_Image_Desc& d, VkImage* out_image, VkDeviceMemory* out_mem,
                       const char** failed_call) {
  *out_image = VK_NULL_HANDLE;
  *out_mem = VK_NULL_HANDLE;
  VkImageCreateInfo ii{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  ii.flags = d.flags;
  ii.imageType = VK_IMAGE_TYPE_2D;
  ii.format = d.format;
  ii.extent = {d.width, d.height, 1};
  ii.mipLevels = d.mips;
  ii.arrayLayers = 1;
  ii.samples = VK_SAMPLE_COUNT_1_BIT;
  ii.tiling = VK_IMAGE_TILING_OPTIMAL;
  ii.usage = d.usage;
  ii.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  ii.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkImage image = VK_NULL_HANDLE;
  VkResult res = vkCreateImage(r->device, &ii, nullptr, &image);
  if (res != VK_SUCCESS) {
    if (failed_call) *failed_call = "CreateImage";
    return res;
  }
  VkMemoryRequirements req;
  vkGetImageMemoryRequirements(r->device, image, &req);
  uint32_t type = 0;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  if (!vk_find_mem_type(r, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, &type)) {
    // No allocation is tried here, but the failure takes the same path as a refused one: the image
    // is destroyed and failed_call reads AllocateMemory.
    res = VK_ERROR_OUT_OF_DEVICE_MEMORY;
  } else {
    VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    ai.allocationSize = req.size;
    ai.memoryTypeIndex = type;
    res = vkAllocateMemory(r->device, &ai, nullptr, &mem);
  }
  if (res != VK_SUCCESS) {
    if (failed_call) *failed_call = "AllocateMemory";
    vkDestroyImage(r->device, image, nullptr);
    return res;
  }
  vkBindImageMemory(r->device, image, mem, 0);
  *out_image = image;
  *out_mem = mem;
  return VK_SUCCESS;
}

VkResult vk_make_view(Renderer* r, VkImage image, VkFormat format, uint32_t mips, VkImageView* out) {
  VkImageViewCreateInfo vi{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  vi.image = image;
  vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
  vi.format = format;
  vi.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, mips, 0, 1};
  VkResult res = vkCreateImageView(r->device, &vi, nullptr, out);
  if (res != VK_SUCCESS) *out = VK_NULL_HANDLE;
  return res;
}

// The set promises the shader-read layout, so the image must be in it when sampled. The GPU must
// not be using the set while it is rewritten.
void vk_write_image_set(Renderer* r, VkDescriptorSet set, VkSampler sampler, VkImageView view) {
  VkDescriptorImageInfo ii{sampler, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
  w.dstSet = set;
  w.dstBinding = 0;
  w.descriptorCount = 1;
  w.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
  w.pImageInfo = &ii;
  vkUpdateDescriptorSets(r->device, 1, &w, 0, nullptr);
  renderer_note_content_changed(r);
}

// The pipeline's set layout and sampler must exist already, since the new set is built from both.
VkResult vk_make_image_set(Renderer* r, VkDescriptorPool pool, VkImageView view, VkDescriptorSet* out) {
  VkDescriptorSetAllocateInfo ai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
  ai.descriptorPool = pool;
  ai.descriptorSetCount = 1;
  ai.pSetLayouts = &r->pipeline.dset_layout;
  VkResult res = vkAllocateDescriptorSets(r->device, &ai, out);
  if (res != VK_SUCCESS) {
    *out = VK_NULL_HANDLE;
    return res;
  }
  vk_write_image_set(r, *out, r->pipeline.sampler, view);
  return VK_SUCCESS;
}

VkResult vk_make_image_set_pool(Renderer* r, VkDescriptorPool* out) {
  VkDescriptorPoolSize ps{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 256};
  VkDescriptorPoolCreateInfo pi{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
  // Required for release_now to give back single sets; without it only the whole pool could be
  // reset or destroyed.
  pi.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
  pi.maxSets = 256;
  pi.poolSizeCount = 1;
  pi.pPoolSizes = &ps;
  VkResult res = vkCreateDescriptorPool(r->device, &pi, nullptr, out);
  if (res != VK_SUCCESS) *out = VK_NULL_HANDLE;
  return res;
}

// ---- uploads into sampled images ------------------------------------------

void Vk_Staging::release(Renderer* r) {
  // The copies that read these buffers must have finished; vk_end_upload calls this after its
  // wait. The lists are emptied so that a second call frees nothing twice.
  for (VkBuffer b : bufs)
    if (b) vkDestroyBuffer(r->device, b, nullptr);
  for (VkDeviceMemory m : mems)
    if (m) vkFreeMemory(r->device, m, nullptr);
  bufs.clear();
  mems.clear();
}

// With fresh false the image must be in the shader-read layout; its pixels are kept, which lets an
// upload replace just a region, and the barrier waits for earlier fragment shader reads.
void vk_barrier_for_upload(VkCommandBuffer cb, VkImage image, uint32_t mips, bool fresh) {
  // A fresh image has no contents to keep and no reader to wait for.
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, mips, 0, 1};
  vk_image_barrier(cb, image, range, fresh ? 0 : VK_ACCESS_SHADER_READ_BIT, VK_ACCESS_TRANSFER_WRITE_BIT,
                   fresh ? VK_IMAGE_LAYOUT_UNDEFINED : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                   fresh ? VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT : VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                   VK_PIPELINE_STAGE_TRANSFER_BIT);
}

// Counterpart of vk_barrier_for_upload: makes the transfer's writes visible to fragment shaders.
// mips must match the earlier call, or some levels stay in the transfer layout.
void vk_barrier_for_sampling(VkCommandBuffer cb, VkImage image, uint32_t mips) {
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, mips, 0, 1};
  vk_image_barrier(cb, image, range, VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                   VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
}

VkCommandBuffer vk_begin_upload(Renderer* r, VkImage image, uint32_t mips, bool fresh) {
  VkCommandBuffer cb = vk_begin_one_shot(r);
  if (cb) vk_barrier_for_upload(cb, image, mips, fresh);
  return cb;
}

void vk_end_upload(Renderer* r, VkCommandBuffer cb, VkImage image, uint32_t mips, Vk_Staging* staging) {
  if (cb) {
    vk_barrier_for_sampling(cb, image, mips);
    vk_end_one_shot(r, cb);
  }
  if (staging) staging->release(r);
}

// Copies a rectangle of pixels into a new staging buffer and records its transfer to (x, y) of the
// level. staging must live until vk_end_upload. False means no copy was recorded.
bool vk_stage_region(Renderer* r, VkCommandBuffer cb, VkImage image, uint32_t level, uint32_t x, uint32_t y, uint32_t w,
                     uint32_t h, uint32_t px_bytes, const uint8_t* src, size_t src_pitch, Vk_Staging* staging) {
  // Rows are packed in the buffer: w = 3 at 4 bytes gives row = 12, so with src_pitch = 16 the
  // last 4 bytes of each source row are skipped.
  const size_t row = (size_t)w * px_bytes;
  const VkDeviceSize n = (VkDeviceSize)row * h;
  VkBuffer buf = VK_NULL_HANDLE;
  VkDeviceMemory mem = vk_make_buffer(r, n, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &buf);
  if (!mem) return false;
  // Handed over before the map, so a failed map leaves the buffer to staging->release.
  staging->bufs.push_back(buf);
  staging->mems.push_back(mem);
  void* dst = nullptr;
  if (vkMapMemory(r->device, mem, 0, n, 0, &dst) != VK_SUCCESS || !dst) return false;
  if (src_pitch == row) {
    std::memcpy(dst, src, (size_t)n);
  } else {
    for (uint32_t i = 0; i < h; ++i) std::memcpy(static_cast<uint8_t*>(dst) + row * i, src + src_pitch * i, row);
  }
  vkUnmapMemory(r->device, mem);
  VkBufferImageCopy c{};
  c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
  c.imageOffset = {(int32_t)x, (int32_t)y, 0};
  c.imageExtent = {w, h, 1};
  vkCmdCopyBufferToImage(cb, buf, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &c);
  return true;
}

// Treats the image as fresh, so earlier contents are lost, and touches level 0 only. The image
// ends in the shader-read layout, ready to sample.
bool vk_clear_image(Renderer* r, VkImage image, const VkClearColorValue& color) {
  VkCommandBuffer cb = vk_begin_upload(r, image, 1, true);
  if (!cb) return false;
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdClearColorImage(cb, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &color, 1, &range);
  vk_end_upload(r, cb, image, 1, nullptr);
  return true;
}

// ---- deferred release ----------------------------------------------------
// Batches recorded this frame and frames still on the GPU may refer to an
// image's descriptor set; destroying it at once would make them sample freed
// memory. So releases wait until every submission that may use the object has
// signalled its fence.

void renderer_defer_release(Renderer* r, const Deferred_Release& d) {
  Deferred_Release e = d;
  // The latest submission may use the object, so it has to finish first.
  e.after_serial = r->submit_serial;
  e.recording.clear();
  // Frames still being recorded may refer to the object but are not submitted yet; the entry waits
  // until these targets submit or go away.
  for (Window_Target* t : r->targets)
    if (t->frame_valid || t->offscreen_recording) e.recording.push_back(t);
  if (!r->device) return;
  r->deferred.push_back(std::move(e));
  renderer_collect_deferred(r);
}

// Goes from user to used: set, view, image, then memory. Null handles are skipped, so an entry may
// hold just some of them.
static void release_now(Renderer* r, const Deferred_Release& d) {
  if (d.dset && d.dset_pool) vkFreeDescriptorSets(r->device, d.dset_pool, 1, &d.dset);
  if (d.view) vkDestroyImageView(r->device, d.view, nullptr);
  if (d.image) vkDestroyImage(r->device, d.image, nullptr);
  if (d.mem) vkFreeMemory(r->device, d.mem, nullptr);
  if (d.buffer) vkDestroyBuffer(r->device, d.buffer, nullptr);
  if (d.buffer_mem) vkFreeMemory(r->device, d.buffer_mem, nullptr);
}

void renderer_collect_deferred(Renderer* r) {
  if (r->deferred.empty() || !r->device) return;
  // The oldest submission that may still run; everything before it is done.
  uint64_t oldest_pending = UINT64_MAX;
  // A slot is pending while it has a serial and an unsignalled fence. The slot of a frame being
  // recorded is left out, since such a frame holds its objects through recording instead.
  for (Window_Target* t : r->targets)
    for (uint32_t s = 0; s < FRAMES_IN_FLIGHT; ++s)
      if (t->slot_serial[s] && t->in_flight[s] && vkGetFenceStatus(r->device, t->in_flight[s]) != VK_SUCCESS &&
          !(t->frame_valid && t->cur_slot == s))
        oldest_pending = std::min(oldest_pending, t->slot_serial[s]);
  size_t keep = 0;
  for (size_t i = 0; i < r->deferred.size(); ++i) {
    Deferred_Release& d = r->deferred[i];
    // Submission after_serial itself must be done, hence the strict comparison: with after_serial
    // = 7 the entry stays while 7 is the oldest pending and goes once that is 8.
    bool done = d.recording.empty() && (oldest_pending == UINT64_MAX || d.after_serial < oldest_pending);
    if (done) {
      release_now(r, d);
    } else {
      // Survivors move down in order over the freed entries. Moving an entry onto itself could
      // empty its recording list.
      if (keep != i) r->deferred[keep] = std::move(d);
      ++keep;
    }
  }
  r->deferred.resize(keep);
}

// Called by frame_end after target `t` submitted as serial `serial`, and when
// a target goes away (serial 0: it no longer records anything).
void renderer_deferred_submitted(Renderer* r, Window_Target* t, uint64_t serial) {
  for (Deferred_Release& d : r->deferred) {
    for (size_t i = 0; i < d.recording.size(); ++i) {
      if (d.recording[i] == t) {
        d.recording.erase(d.recording.begin() + (long)i);
        // An entry deferred at serial 5 while t was recording must wait for t's submission 6 as
        // well. Serial 0 raises nothing and just drops the target.
        if (serial > d.after_serial) d.after_serial = serial;
        break;
      }
    }
  }
}

// Checks no fence and no recording target, so the GPU must be idle and the device still alive.
void renderer_release_all_deferred(Renderer* r) {
  for (const Deferred_Release& d : r->deferred) release_now(r, d);
  r->deferred.clear();
}

}  // namespace orvel
