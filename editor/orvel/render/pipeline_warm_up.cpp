// The warm-up draws: one triangle of each kind a first frame draws (rounded
// rectangles and glyphs) by its kind's pipeline, or both by the mixed
// pipeline (labels and their backgrounds), into a small image of the
// pipelines' format, with a single-level R8 texture bound as the text atlas
// is. A software rasteriser compiles a pipeline's shaders at its first draw,
// for the attachment and texture formats it meets. The start-up thread
// submits the mixed one, compiled while the UI thread opens the window and
// builds the first frame (drawn by that pipeline alone), which the queue
// runs after it; the kinds' own follow the first frame. Their pixels are
// never read.
#include <span>
#include <utility>

#include "orvel/render/internal.h"

namespace orvel {

namespace {

constexpr uint32_t SIDE = 4;

Vertex warm_vertex(float x, float y, float kind) {
  const float mid = SIDE / 2.0f;
  return Vertex{{x, y}, {1, 1, 1, 1}, {mid, mid}, {mid, mid}, 1, kind, {0, 0}};
}

}  // namespace

// What the submitted draw uses, kept until it has run.
struct Warm_Up {
  VkImage target = VK_NULL_HANDLE;
  VkDeviceMemory target_mem = VK_NULL_HANDLE;
  VkImageView target_view = VK_NULL_HANDLE;
  VkImage texture = VK_NULL_HANDLE;
  VkDeviceMemory texture_mem = VK_NULL_HANDLE;
  VkImageView texture_view = VK_NULL_HANDLE;
  VkDescriptorSet dset = VK_NULL_HANDLE;
  VkBuffer vbuf = VK_NULL_HANDLE;
  VkDeviceMemory vmem = VK_NULL_HANDLE;
  VkBuffer ibuf = VK_NULL_HANDLE;
  VkDeviceMemory imem = VK_NULL_HANDLE;
  VkDescriptorPool dset_pool = VK_NULL_HANDLE;  // the set's: of the pipelines it was made with
  VkCommandBuffer cb = VK_NULL_HANDLE;
  VkFence done = VK_NULL_HANDLE;

  void release(Renderer* r) {
    VkDevice d = r->device;
    if (done) {
      vkWaitForFences(d, 1, &done, VK_TRUE, UINT64_MAX);
      vkDestroyFence(d, done, nullptr);
    }
    if (cb) vkFreeCommandBuffers(d, r->device_cmd_pool, 1, &cb);
    if (dset) vkFreeDescriptorSets(d, dset_pool, 1, &dset);
    if (texture_view) vkDestroyImageView(d, texture_view, nullptr);
    if (texture) vkDestroyImage(d, texture, nullptr);
    if (texture_mem) vkFreeMemory(d, texture_mem, nullptr);
    if (target_view) vkDestroyImageView(d, target_view, nullptr);
    if (target) vkDestroyImage(d, target, nullptr);
    if (target_mem) vkFreeMemory(d, target_mem, nullptr);
    if (vbuf) vkDestroyBuffer(d, vbuf, nullptr);
    if (vmem) vkFreeMemory(d, vmem, nullptr);
    if (ibuf) vkDestroyBuffer(d, ibuf, nullptr);
    if (imem) vkFreeMemory(d, imem, nullptr);
  }
};

namespace {

bool make_objects(Renderer* r, Warm_Up* w, const Vertex* verts, size_t vert_bytes, const uint32_t* indices,
                  size_t index_bytes) {
  const Pipeline& p = r->pipeline;
  Vk_Image_Desc td;
  td.width = td.height = SIDE;
  td.format = p.color_format;
  td.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
  Vk_Image_Desc xd;
  xd.width = xd.height = 1;
  xd.format = VK_FORMAT_R8_UNORM;
  xd.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
  VkClearColorValue black{};
  if (vk_make_image(r, td, &w->target, &w->target_mem, nullptr) != VK_SUCCESS ||
      vk_make_view(r, w->target, td.format, 1, &w->target_view) != VK_SUCCESS ||
      vk_make_image(r, xd, &w->texture, &w->texture_mem, nullptr) != VK_SUCCESS ||
      !vk_clear_image(r, w->texture, black) ||
      vk_make_view(r, w->texture, xd.format, 1, &w->texture_view) != VK_SUCCESS ||
      vk_make_image_set(r, p.dset_pool, w->texture_view, &w->dset) != VK_SUCCESS)
    return false;
  w->dset_pool = p.dset_pool;
  w->vmem = vk_make_buffer(r, vert_bytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, &w->vbuf);
  w->imem = vk_make_buffer(r, index_bytes, VK_BUFFER_USAGE_INDEX_BUFFER_BIT, &w->ibuf);
  return w->vmem && w->imem && vk_write_memory(r, w->vmem, verts, vert_bytes) == VK_SUCCESS &&
         vk_write_memory(r, w->imem, indices, index_bytes) == VK_SUCCESS;
}

}  // namespace

bool pipeline_warm_up_begin(Renderer* r, bool mixed) {
  const Pipeline& p = r->pipeline;
  // Each draw: its pipeline, its first index and its index count.
  const Batch_Draw own[] = {{0, 3, vertex_kind_index(VERTEX_KIND_RECT)}, {3, 3, vertex_kind_index(VERTEX_KIND_GLYPH)}};
  const Batch_Draw both[] = {{0, 6, PIPELINE_MIXED}};
  const std::span<const Batch_Draw> draws = mixed ? std::span<const Batch_Draw>(both) : own;
  if (!r->device || r->warm_up) return false;
  for (const Batch_Draw& d : draws)
    if (!p.pipelines[d.pipeline]) return false;
  const Vertex verts[6] = {warm_vertex(0, 0, VERTEX_KIND_RECT),     warm_vertex(SIDE, 0, VERTEX_KIND_RECT),
                           warm_vertex(0, SIDE, VERTEX_KIND_RECT),  warm_vertex(0, 0, VERTEX_KIND_GLYPH),
                           warm_vertex(SIDE, 0, VERTEX_KIND_GLYPH), warm_vertex(0, SIDE, VERTEX_KIND_GLYPH)};
  const uint32_t indices[6] = {0, 1, 2, 3, 4, 5};
  auto* w = new Warm_Up();
  VkFenceCreateInfo fi{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  // Clearing its texture counts as a change to what a batch may show; the
  // image is its own, so a window's next frame still matches the shown one.
  const uint64_t content_serial = r->content_serial, whole_change_serial = r->whole_change_serial;
  bool made = make_objects(r, w, verts, sizeof verts, indices, sizeof indices);
  r->content_serial = content_serial;
  r->whole_change_serial = whole_change_serial;
  bool ok = made && vkCreateFence(r->device, &fi, nullptr, &w->done) == VK_SUCCESS &&
            (w->cb = vk_begin_one_shot(r)) != VK_NULL_HANDLE;
  if (!ok) {
    if (w->done) vkDestroyFence(r->device, std::exchange(w->done, VK_NULL_HANDLE), nullptr);
    w->release(r);
    delete w;
    return false;
  }
  VkCommandBuffer cb = w->cb;
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vk_image_barrier(cb, w->target, range, 0, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                   VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                   VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
  const float clear[4] = {0, 0, 0, 0};
  vk_begin_ui_pass(cb, w->target_view, SIDE, SIDE, clear);
  float pc[4] = {float(SIDE), float(SIDE), 0, 0};
  vkCmdPushConstants(cb, p.pipe_layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof pc, pc);
  VkDeviceSize zero = 0;
  vkCmdBindVertexBuffers(cb, 0, 1, &w->vbuf, &zero);
  vkCmdBindIndexBuffer(cb, w->ibuf, 0, VK_INDEX_TYPE_UINT32);
  vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p.pipe_layout, 0, 1, &w->dset, 0, nullptr);
  VkRect2D sc{{0, 0}, {SIDE, SIDE}};
  vkCmdSetScissor(cb, 0, 1, &sc);
  for (const Batch_Draw& d : draws) {
    vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p.pipelines[d.pipeline]);
    vkCmdDrawIndexed(cb, d.count, 1, d.first, 0, 0);
  }
  vkCmdEndRendering(cb);
  vkEndCommandBuffer(cb);
  VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  si.commandBufferCount = 1;
  si.pCommandBuffers = &cb;
  VkResult res = vkQueueSubmit(r->queue, 1, &si, w->done);
  if (res != VK_SUCCESS) {
    // Nothing will signal the fence: the draw's objects go now.
    vkDeviceWaitIdle(r->device);
    vkDestroyFence(r->device, std::exchange(w->done, VK_NULL_HANDLE), nullptr);
    w->release(r);
    delete w;
    return false;
  }
  r->warm_up = w;
  return true;
}

void pipeline_warm_up_end(Renderer* r) {
  if (!r->warm_up) return;
  r->warm_up->release(r);
  delete std::exchange(r->warm_up, nullptr);
}

}  // namespace orvel
