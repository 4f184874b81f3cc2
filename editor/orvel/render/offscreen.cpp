// Offscreen rendering with the UI pipeline (drag icons, tests) and image
// targets that a second renderer on the same device draws into.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "orvel/render/image_cache.h"
#include "orvel/render/internal.h"
#include "orvel/render/offscreen.h"

namespace orvel {

// Reuses the current target rather than making a second one: its sizes, scale and alpha are
// overwritten in place, so whatever the target had recorded is lost. Without a renderer or a
// current target it does nothing.
void offscreen_begin(Renderer* r, uint32_t width, uint32_t height, uint32_t max_side) {
  Window_Target* t = r ? r->cur : nullptr;
  if (!t) return;
  // std::clamp is undefined when its lower bound exceeds the upper one, so a max_side of 0 is
  // raised to 1 first. With a max_side of 320, a width of 0 becomes 1 and a width of 500 becomes
  // 320.
  max_side = std::max<uint32_t>(max_side, 1);
  width = std::clamp<uint32_t>(width, 1, max_side);
  height = std::clamp<uint32_t>(height, 1, max_side);
  t->fb_size[0] = t->fb_size_px[0] = width;
  t->fb_size[1] = t->fb_size_px[1] = height;
  t->scale = 1;
  t->alpha_multiplier = 1;
  // Stays set while the canvas is painted; offscreen_render clears it once its draw has been
  // tried, whether or not that succeeded.
  t->offscreen_recording = true;
  t->frame_use_start = r->images.use_counter;
  // Must follow the size assignments: the reset builds the first range's clip from fb_size.
  batch_reset(t);
  if (r->hooks.frame_reset) r->hooks.frame_reset(r, t, r->hooks.user);
}

namespace {

// The Vulkan objects of one readback. There is no destructor, so each way out has to reach
// release, directly or through take_pixels.
struct Off_Objects {
  VkBuffer vbuf = VK_NULL_HANDLE, ibuf = VK_NULL_HANDLE, rbuf = VK_NULL_HANDLE;
  VkDeviceMemory vmem = VK_NULL_HANDLE, imem = VK_NULL_HANDLE, rmem = VK_NULL_HANDLE;
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory image_mem = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  // Null handles are skipped, so a half-built set can be released. Handles are not nulled
  // afterwards, so call it once per set, and only when the GPU no longer uses the objects.
  void release(Renderer* r) {
    VkDevice d = r->device;
    if (view) vkDestroyImageView(d, view, nullptr);
    if (image) vkDestroyImage(d, image, nullptr);
    if (image_mem) vkFreeMemory(d, image_mem, nullptr);
    for (VkBuffer b : {vbuf, ibuf, rbuf})
      if (b) vkDestroyBuffer(d, b, nullptr);
    for (VkDeviceMemory m : {vmem, imem, rmem})
      if (m) vkFreeMemory(d, m, nullptr);
  }
};

bool fill(Renderer* r, VkDeviceMemory mem, const void* src, size_t n) {
  return vk_write_memory(r, mem, src, n) == VK_SUCCESS;
}

// Copies the w x h pixels read back into `o.rmem` out, then releases `o`.
bool take_pixels(Renderer* r, Off_Objects& o, uint32_t w, uint32_t h, Offscreen_Pixels* out) {
  // Widened to size_t before multiplying so that large sizes do not wrap at 32 bits; a 320 x 320
  // canvas takes 409,600 bytes.
  const size_t bytes = size_t(w) * h * 4;
  void* src = nullptr;
  bool ok = vkMapMemory(r->device, o.rmem, 0, bytes, 0, &src) == VK_SUCCESS && src;
  if (ok) {
    // The pixels are copied out before the unmap, which ends the life of `src`.
    out->px.assign((const uint8_t*)src, (const uint8_t*)src + bytes);
    out->width = w;
    out->height = h;
    vkUnmapMemory(r->device, o.rmem);
  }
  // Runs when the mapping failed too, so callers return this function's result directly and must
  // not release `o` again.
  o.release(r);
  return ok;
}

}  // namespace

static bool offscreen_draw(Renderer* r, Window_Target* t, Offscreen_Pixels* out);

// Images dropped while the canvas was painted were kept for this render.
bool offscreen_render(Renderer* r, Offscreen_Pixels* out) {
  *out = Offscreen_Pixels{};
  Window_Target* t = r ? r->cur : nullptr;
  if (!t || !r->device) return false;
  bool ok = offscreen_draw(r, t, out);
  t->offscreen_recording = false;
  // Done after the draw, even a failed one: until offscreen_draw returns, the batch may still
  // refer to images dropped during painting.
  renderer_deferred_submitted(r, t, r->submit_serial);
  renderer_collect_deferred(r);
  return ok;
}

// Unlike offscreen_render, this leaves offscreen_recording and the deferred images alone, because
// the frame still has to draw the same batch.
bool offscreen_capture(Renderer* r, Offscreen_Pixels* out) {
  *out = Offscreen_Pixels{};
  Window_Target* t = r ? r->cur : nullptr;
  if (!t || !r->device) return false;
  return offscreen_draw(r, t, out);
}

// Uploads the batch, draws it into a new image, copies that into a buffer and hands the buffer to
// take_pixels. Failures before recording release whatever exists so far and leave `out` as the
// caller emptied it.
static bool offscreen_draw(Renderer* r, Window_Target* t, Offscreen_Pixels* out) {
  const Batch& b = t->batch;
  // Indices are tested rather than ranges, since a freshly reset batch already holds one range.
  if (b.indices.empty()) return false;
  // Runs before anything is recorded, so a changed atlas view is in place by the time batch_draw
  // receives t->dset.
  if (r->hooks.text_upload && r->hooks.text_upload(r, r->hooks.user)) renderer_set_atlas_view(r, r->atlas_view);
  const uint32_t w = t->fb_size_px[0], h = t->fb_size_px[1];
  // Dynamic rendering needs the attachment's format to match the one the pipelines were created
  // for, so the image takes the target's format instead of a fixed one.
  const VkFormat format = t->swap_format.format;
  Off_Objects o;
  const size_t vbytes = sizeof(Vertex) * b.vertices.size();
  const size_t ibytes = sizeof(uint32_t) * b.indices.size();
  o.vmem = vk_make_buffer(r, vbytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, &o.vbuf);
  o.imem = vk_make_buffer(r, ibytes, VK_BUFFER_USAGE_INDEX_BUFFER_BIT, &o.ibuf);
  if (!o.vmem || !o.imem || !fill(r, o.vmem, b.vertices.data(), vbytes) || !fill(r, o.imem, b.indices.data(), ibytes)) {
    o.release(r);
    return false;
  }
  Vk_Image_Desc d;
  d.width = w;
  d.height = h;
  d.format = format;
  d.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  if (vk_make_image(r, d, &o.image, &o.image_mem, nullptr) != VK_SUCCESS ||
      vk_make_view(r, o.image, format, 1, &o.view) != VK_SUCCESS) {
    o.release(r);
    return false;
  }
  const size_t rbytes = (size_t)w * h * 4;
  o.rmem = vk_make_buffer(r, rbytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, &o.rbuf);
  if (!o.rmem) {
    o.release(r);
    return false;
  }
  VkCommandBuffer cb = vk_begin_one_shot(r);
  if (!cb) {
    o.release(r);
    return false;
  }
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  // Starting from UNDEFINED discards the image's contents, which costs nothing here because the
  // pass begins with a clear.
  vk_image_barrier(cb, o.image, range, 0, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                   VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                   VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
  const float transparent[4] = {0, 0, 0, 0};
  vk_begin_ui_pass(cb, o.view, w, h, transparent);
  // Vertices are in logical units and scissors in pixels, so both sizes are passed. They are equal
  // after offscreen_begin, but a capture of a scaled window can have them differ.
  const float fb[2] = {(float)t->fb_size[0], (float)t->fb_size[1]};
  const uint32_t ext[2] = {w, h};
  batch_draw(r, cb, b, t->dset, fb, o.vbuf, o.ibuf, ext);
  vkCmdEndRendering(cb);
  // The copy must wait for the colour writes and needs the image in the layout it names.
  vk_image_barrier(cb, o.image, range, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                   VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                   VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
  // The row length and image height left at zero mean tightly packed rows, which is what the w * h
  // * 4 bytes in take_pixels rely on.
  VkBufferImageCopy c{};
  c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  c.imageExtent = {w, h, 1};
  vkCmdCopyImageToBuffer(cb, o.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, o.rbuf, 1, &c);
  // take_pixels maps and then frees these objects straight away, so the GPU work has to be
  // finished when this returns.
  vk_end_one_shot(r, cb);
  return take_pixels(r, o, w, h, out);
}

bool offscreen_read_shown(Renderer* r, Offscreen_Pixels* out) {
  *out = Offscreen_Pixels{};
  Window_Target* t = r ? r->cur : nullptr;
  if (!t || !r->device || !t->kept.image || !t->kept.valid) return false;
  // Taken from swap_extent, not fb_size_px, which offscreen_begin may have replaced with a canvas
  // size.
  const uint32_t w = t->swap_extent[0], h = t->swap_extent[1];
  const size_t bytes = size_t(w) * h * 4;
  Off_Objects o;
  o.rmem = vk_make_buffer(r, bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, &o.rbuf);
  // Skipping the command buffer when the readback buffer failed lets the one test below cover both
  // failures.
  VkCommandBuffer cb = o.rmem ? vk_begin_one_shot(r) : VK_NULL_HANDLE;
  if (!cb) {
    o.release(r);
    return false;
  }
  // The frame left the picture ready to be copied from.
  VkBufferImageCopy c{};
  c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  c.imageExtent = {w, h, 1};
  vkCmdCopyImageToBuffer(cb, t->kept.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, o.rbuf, 1, &c);
  // Reading the picture changes nothing a frame shows.
  const uint64_t content_serial = r->content_serial, whole_change_serial = r->whole_change_serial;
  vk_end_one_shot(r, cb);
  // Puts back the values saved before the submission, so a bump made during it leaves no trace.
  r->content_serial = content_serial;
  r->whole_change_serial = whole_change_serial;
  return take_pixels(r, o, w, h, out);
}

// The new image, view and set are complete before an older entry under the same key is dropped, so
// a failure leaves that entry usable. On success the cache entry holds the handles and the caller
// gets only the image handle to draw into.
VkImage image_create_target(Renderer* r, std::string_view key, uint32_t width, uint32_t height) {
  if (!r || !r->device || width == 0 || height == 0) return VK_NULL_HANDLE;
  // A string_view need not end in a null character, which the %s messages below require.
  std::string k(key);
  // Rejected before Vulkan is called, but reported in the same form as a failed creation.
  if (width > r->max_image_dim || height > r->max_image_dim) {
    std::fprintf(stderr, "orvel: image_create_target(%s): CreateImage %s\n", k.c_str(),
                 vk_result_name(VK_ERROR_FORMAT_NOT_SUPPORTED));
    return VK_NULL_HANDLE;
  }
  Vk_Image_Desc d;
  d.width = width;
  d.height = height;
  d.format = VK_FORMAT_B8G8R8A8_UNORM;
  // The other renderer draws into it as UNORM; here it is sampled as sRGB.
  d.flags = VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
  d.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
            VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  const char* failed = "";
  VkResult res = vk_make_image(r, d, &image, &mem, &failed);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: image_create_target(%s): %s %s\n", k.c_str(), failed, vk_result_name(res));
    return VK_NULL_HANDLE;
  }
  const bool cleared = vk_clear_image(r, image, VkClearColorValue{});
  VkImageView view = VK_NULL_HANDLE;
  VkDescriptorSet dset = VK_NULL_HANDLE;
  // This sRGB view of a UNORM image is what the mutable-format flag above permits.
  if (!cleared || !image_make_view_dset(r, image, VK_FORMAT_B8G8R8A8_SRGB, 1, &view, &dset)) {
    vkDestroyImage(r->device, image, nullptr);
    vkFreeMemory(r->device, mem, nullptr);
    return VK_NULL_HANDLE;
  }
  if (image_cache_find(r, k)) {
    // The other renderer may still draw into the old image.
    vkDeviceWaitIdle(r->device);
    image_cache_drop(r, k);
  }
  ++r->images.use_counter;
  Image_Entry* e = image_cache_add(r, k, image, mem, view, dset, width, height, 1);
  e->external = true;
  e->pinned = true;
  return image;
}

}  // namespace orvel
