// The text system's GPU side on the fallback path: the single-channel atlas
// image behind every target's default descriptor set, and the upload of the
// rectangle of it that changed since the last frame.
#include <cstdio>

#include "orvel/render/renderer.h"
#include "orvel/text/glyph_stash.h"
#include "orvel/text/text.h"
#include "orvel/text/text_internal.h"
#include "orvel/text/text_vexa.h"

namespace orvel {

namespace {

// Hands the old image, view and memory to the renderer for a later release, then clears the
// handles and the uploaded flag. The next image therefore starts with a whole first upload.
void destroy_image(Text& t, Renderer* r) {
  if (!r || !r->device) return;
  if (t.atlas_view || t.atlas_image || t.atlas_mem) {
    // A frame in flight may still sample the old atlas.
    Deferred_Release d;
    d.image = reinterpret_cast<VkImage>(t.atlas_image);
    d.view = reinterpret_cast<VkImageView>(t.atlas_view);
    d.mem = reinterpret_cast<VkDeviceMemory>(t.atlas_mem);
    renderer_defer_release(r, d);
  }
  t.atlas_view = nullptr;
  t.atlas_image = nullptr;
  t.atlas_mem = nullptr;
  t.atlas_uploaded = false;
}

}  // namespace

// On failure all three outputs end up null or untouched by a live object, so a caller has nothing
// to release. The caller owns all three on success.
bool text_make_r8_image(Renderer* r, uint32_t w, uint32_t h, const char* what, VkImage* image, VkDeviceMemory* mem,
                        VkImageView* view) {
  *view = VK_NULL_HANDLE;
  Vk_Image_Desc d;
  d.width = w;
  d.height = h;
  d.format = VK_FORMAT_R8_UNORM;
  d.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
  // Passed by address so that the message can name the step that failed, not just the whole
  // helper.
  const char* failed = "CreateImage";
  VkResult res = vk_make_image(r, d, image, mem, &failed);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: %s (%s): %s\n", failed, what, vk_result_name(res));
    return false;
  }
  res = vk_make_view(r, *image, VK_FORMAT_R8_UNORM, 1, view);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateImageView (%s): %s\n", what, vk_result_name(res));
    // The view is the last step, so its failure has to undo the image and then the memory bound to
    // it.
    vkDestroyImage(r->device, *image, nullptr);
    vkFreeMemory(r->device, *mem, nullptr);
    *image = VK_NULL_HANDLE;
    *mem = VK_NULL_HANDLE;
    return false;
  }
  return true;
}

// Copies a rectangle of a single-channel pixel array into the image and
// waits until the copy has finished.
bool vk_upload_r8(Renderer* r, VkImage image, bool first_upload, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                  std::span<const uint8_t> pixels, uint32_t pitch) {
  // An empty rectangle counts as success. Leaving here also keeps h - 1 below from wrapping
  // around.
  if (w == 0 || h == 0) return true;
  // The first test keeps each row inside its pitch, the second keeps the end of the last row
  // inside the array. With pitch 1024 and a 20 x 3 rectangle at (10, 5), the last row is 7 and 7 *
  // 1024 + 30 = 7198 bytes are needed. The size_t casts keep the sums from wrapping at 32 bits.
  if (size_t(x) + w > pitch || (size_t(y) + h - 1) * pitch + x + w > pixels.size()) return false;
  VkCommandBuffer cb = vk_begin_upload(r, image, 1, first_upload);
  if (!cb) return false;
  Vk_Staging st;
  bool ok = vk_stage_region(r, cb, image, 0, x, y, w, h, 1, pixels.data() + size_t(y) * pitch + x, pitch, &st);
  // Runs even when staging failed, because the upload begun above has to be ended either way; `ok`
  // still carries the failure out.
  vk_end_upload(r, cb, image, 1, &st);
  return ok;
}

namespace {

bool upload_all(Text& t, Renderer* r) {
  Glyph_Stash& s = *t.fs;
  // The image must have the stash's current size. The flag is set only on success, so after a
  // failure the next attempt is again treated as a first upload.
  bool ok = vk_upload_r8(r, reinterpret_cast<VkImage>(t.atlas_image), !t.atlas_uploaded, 0, 0, uint32_t(s.width),
                         uint32_t(s.height), s.pixels, uint32_t(s.width));
  if (ok) t.atlas_uploaded = true;
  return ok;
}

}  // namespace

// Takes the size from atlas_w and atlas_h, which the caller sets beforehand. The old image goes
// first, so after a failure the atlas handles are null and text_upload_dirty sees that an image is
// needed.
bool text_create_gpu_image(Text& t, Renderer* r) {
  if (!r || !r->device) return false;
  destroy_image(t, r);
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  if (!text_make_r8_image(r, t.atlas_w, t.atlas_h, "atlas", &image, &mem, &view)) return false;
  t.atlas_image = reinterpret_cast<VkImage_T*>(image);
  t.atlas_mem = reinterpret_cast<VkDeviceMemory_T*>(mem);
  t.atlas_view = reinterpret_cast<VkImageView_T*>(view);
  t.atlas_uploaded = false;
  return true;
}

// Returns true only when the fallback path has made and filled a new image. The old view is then
// on its way out, and descriptor sets that name it must be rewritten.
bool text_upload_dirty(Text& t, Renderer* r) {
  if (!t.fs || !r || !r->device) return false;
  Glyph_Stash& s = *t.fs;
  if (t.vexa_state) {
    // The shaping path: the fallback atlas image holds alpha page 0. Its
    // first upload defines every texel (the targets' sets bind it).
    if (t.atlas_image && !t.atlas_uploaded) upload_all(t, r);
    // The engine's pages keep dirty rectangles of their own, so the stash's rectangle plays no
    // part here. The atlas view stays the same, hence false.
    vexa_upload_dirty(t, r);
    return false;
  }
  if (t.needs_rebuild || !t.atlas_image) {
    t.atlas_w = uint32_t(s.width);
    t.atlas_h = uint32_t(s.height);
    if (!text_create_gpu_image(t, r)) return false;  // tried again next call
    // needs_rebuild is cleared only after this succeeds. When a resize set it, a failed upload
    // leads to a fresh image on the next call.
    if (!upload_all(t, r)) return false;
    t.needs_rebuild = false;
    t.has_dirty = false;
    // The targets' default sets are rewritten to this view by the caller.
    r->atlas_view = reinterpret_cast<VkImageView>(t.atlas_view);
    // Minimum at the atlas size and maximum at 0 make an inverted, empty rectangle: the upload
    // above already covered everything the stash had changed.
    s.dirty[0] = float(s.width);
    s.dirty[1] = float(s.height);
    s.dirty[2] = s.dirty[3] = 0;
    return true;
  }
  // Has to come before the test of has_dirty, since it brings in the changes the rasteriser has
  // gathered so far.
  text_report_changes(t);
  if (t.has_dirty) {
    int x0 = int(t.dirty_rect[0]), y0 = int(t.dirty_rect[1]);
    int x1 = int(t.dirty_rect[2]), y1 = int(t.dirty_rect[3]);
    // Clamped while still signed, as a negative edge would turn huge when cast to uint32_t. In a
    // 1024 x 1024 atlas, (-2, 5, 30, 1040) becomes (0, 5, 30, 1024), a copy of 30 x 1019 texels.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s.width);
    y1 = std::min(y1, s.height);
    if (x1 > x0 && y1 > y0) {
      // A first upload has to cover the whole image, or the texels outside the rectangle would
      // stay undefined.
      if (!t.atlas_uploaded)
        upload_all(t, r);
      else
        vk_upload_r8(r, reinterpret_cast<VkImage>(t.atlas_image), false, uint32_t(x0), uint32_t(y0), uint32_t(x1 - x0),
                     uint32_t(y1 - y0), s.pixels, uint32_t(s.width));
    }
    t.has_dirty = false;
  }
  return false;
}

// Destroys at once, unlike destroy_image, so the GPU must have finished with these objects. The
// CPU side stays as it is and is freed by text_free_cpu.
void text_destroy_gpu(Text& t, Renderer* r) {
  if (!r || !r->device) return;
  if (t.vexa_state) text_vexa_release_gpu(*t.vexa_state, r);
  VkImageView view = reinterpret_cast<VkImageView>(t.atlas_view);
  VkImage image = reinterpret_cast<VkImage>(t.atlas_image);
  VkDeviceMemory mem = reinterpret_cast<VkDeviceMemory>(t.atlas_mem);
  // The view goes before its image, and the image before the memory it is bound to.
  if (view) vkDestroyImageView(r->device, view, nullptr);
  if (image) vkDestroyImage(r->device, image, nullptr);
  if (mem) vkFreeMemory(r->device, mem, nullptr);
  t.atlas_view = nullptr;
  t.atlas_image = nullptr;
  t.atlas_mem = nullptr;
  t.atlas_uploaded = false;
}

}  // namespace orvel

namespace orvel {

namespace {

bool hook_upload(Renderer* r, void*) {
  if (!r->text) return false;
  bool rebuilt = text_upload_dirty(*r->text, r);
  if (rebuilt) r->atlas_view = reinterpret_cast<VkImageView>(r->text->atlas_view);
  return rebuilt;
}

void hook_release(Renderer* r, void*) {
  if (!r->text) return;
  text_destroy_gpu(*r->text, r);
}

}  // namespace

// The renderer may be null, which leaves a text system that can measure but is attached to
// nothing. Otherwise the renderer keeps a plain pointer, so `t` must outlive its use there.
bool text_system_init_cpu(Renderer* r, Text* t, bool shaping) {
  if (!t) return false;
  if (!text_init_cpu(*t, ui_font_files(), shaping)) return false;
  if (r) r->text = t;
  return true;
}

bool text_system_init(Renderer* r, Text* t, bool shaping) {
  if (!r || !t) return false;
  if (!text_system_init_cpu(r, t, shaping)) return false;
  t->atlas_w = uint32_t(t->fs->width);
  t->atlas_h = uint32_t(t->fs->height);
  if (!text_create_gpu_image(*t, r)) {
    std::fprintf(stderr, "orvel: text init failed\n");
    return false;
  }
  // Cleared before the upload call, because a set flag would make the fallback path build the
  // image a second time.
  t->needs_rebuild = false;
  text_upload_dirty(*t, r);  // the whole atlas on its first upload
  r->hooks.text_upload = hook_upload;
  r->hooks.text_release = hook_release;
  // Comes after the image exists, so that the default sets get a view that is really there.
  renderer_set_atlas_view(r, reinterpret_cast<VkImageView>(t->atlas_view));
  r->atlas_view = reinterpret_cast<VkImageView>(t->atlas_view);
  return true;
}

}  // namespace orvel
