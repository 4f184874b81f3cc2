// The image cache: decoded files and application pixels as sampled GPU
// images under string keys, with CPU-built mip chains, a persistent staging
// buffer for images that are updated often, and least-recently-used
// eviction bounded at 256 entries.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/internal.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
// The picture formats a project holds; the decoder's others (PNM, PSD,
// HDR, PIC) are never a project's, and its 16-bit PNM path writes past
// the picture it makes.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
// Image headers are outside data: refuse sizes no device can hold before the
// decoder allocates for them.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace orvel {

namespace {

const float* srgb_to_linear_table() {
  static float table[256];
  static bool built = [] {
    for (int v = 0; v < 256; ++v) {
      double c = v / 255.0;
      table[v] = (float)(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return true;
  }();
  (void)built;
  return table;
}

uint8_t linear_to_srgb8(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  float e = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  float v = e * 255.0f + 0.5f;
  return (uint8_t)std::clamp(v, 0.0f, 255.0f);
}

void stream_free(Renderer* r, Image_Stream& s) {
  if (s.pending) {
    vkWaitForFences(r->device, 1, &s.fence, VK_TRUE, UINT64_MAX);
    vkFreeCommandBuffers(r->device, r->device_cmd_pool, 1, &s.cb);
  }
  if (s.buf) {
    if (s.ptr) vkUnmapMemory(r->device, s.mem);
    vkDestroyBuffer(r->device, s.buf, nullptr);
  }
  if (s.mem) vkFreeMemory(r->device, s.mem, nullptr);
  if (s.fence) vkDestroyFence(r->device, s.fence, nullptr);
  s = Image_Stream{};
}

void watch_free(Renderer* r, Image_Watch& w) {
  for (int i = 0; i < 2; ++i) {
    if (w.ptr[i]) vkUnmapMemory(r->device, w.mem[i]);
    if (w.buf[i]) vkDestroyBuffer(r->device, w.buf[i], nullptr);
    if (w.mem[i]) vkFreeMemory(r->device, w.mem[i], nullptr);
  }
  w = Image_Watch{};
}

// The image and its set may still be referenced by the frame being recorded
// and by frames in flight: their release waits for those frames.
void image_entry_free(Renderer* r, Image_Entry* e, bool now) {
  stream_free(r, e->stream);
  watch_free(r, e->watch);
  if (now) {
    if (e->dset) vkFreeDescriptorSets(r->device, r->images.dset_pool, 1, &e->dset);
    if (e->view) vkDestroyImageView(r->device, e->view, nullptr);
    if (e->image) vkDestroyImage(r->device, e->image, nullptr);
    if (e->mem) vkFreeMemory(r->device, e->mem, nullptr);
  } else {
    Deferred_Release d;
    d.image = e->image;
    d.view = e->view;
    d.mem = e->mem;
    d.dset = e->dset;
    d.dset_pool = r->images.dset_pool;
    renderer_defer_release(r, d);
  }
  e->image = VK_NULL_HANDLE;
  e->view = VK_NULL_HANDLE;
  e->mem = VK_NULL_HANDLE;
  e->dset = VK_NULL_HANDLE;
}

// Use counter at the start of the oldest frame now being recorded: entries
// used after it are drawn by that frame and must stay.
uint64_t current_frame_floor(Renderer* r) {
  uint64_t floor = UINT64_MAX;
  for (Window_Target* t : r->targets)
    if (t->frame_valid || t->offscreen_recording) floor = std::min(floor, t->frame_use_start);
  return floor;
}

void image_cache_evict_lru(Renderer* r) {
  auto& m = r->images.entries;
  const uint64_t floor = current_frame_floor(r);
  auto victim = m.end();
  for (auto it = m.begin(); it != m.end(); ++it) {
    Image_Entry* e = it->second;
    if (!e || e->pinned) continue;
    if (floor != UINT64_MAX && e->last_use > floor) continue;  // drawn in this frame
    if (victim == m.end() || e->last_use < victim->second->last_use) victim = it;
  }
  if (victim == m.end()) return;  // everything pinned or in use: the insert goes ahead
  image_entry_free(r, victim->second, false);
  delete victim->second;
  m.erase(victim);
}

bool image_upload_level(Renderer* r, VkCommandBuffer cb, VkImage image, uint32_t level, uint32_t w, uint32_t h,
                        const uint8_t* px, Vk_Staging* st) {
  return vk_stage_region(r, cb, image, level, 0, 0, w, h, 4, px, (size_t)w * 4, st);
}

// Level 0 from `px`, every further level from the one before it.
bool upload_chain(Renderer* r, VkCommandBuffer cb, VkImage image, uint32_t w, uint32_t h, uint32_t mips,
                  const uint8_t* px, Vk_Staging* st) {
  if (!image_upload_level(r, cb, image, 0, w, h, px, st)) return false;
  std::vector<uint8_t> prev(px, px + (size_t)w * h * 4), next;
  uint32_t pw = w, ph = h;
  for (uint32_t lv = 1; lv < mips; ++lv) {
    uint32_t nw = pw < 3 ? 1 : pw / 2, nh = ph < 3 ? 1 : ph / 2;
    next.resize((size_t)nw * nh * 4);
    downsample_mip(prev.data(), pw, ph, next.data(), nw, nh);
    if (!image_upload_level(r, cb, image, lv, nw, nh, next.data(), st)) return false;
    prev.swap(next);
    pw = nw;
    ph = nh;
  }
  return true;
}

// The whole mip chain in one one-shot submission; false when it could not
// be recorded (the image is then still in a valid layout).
bool image_upload_all(Renderer* r, VkImage image, uint32_t w, uint32_t h, uint32_t mips, const uint8_t* px,
                      bool fresh) {
  VkCommandBuffer cb = vk_begin_upload(r, image, mips, fresh);
  if (!cb) return false;
  Vk_Staging st;
  bool ok = upload_chain(r, cb, image, w, h, mips, px, &st);
  vk_end_upload(r, cb, image, mips, &st);
  return ok;
}

Image_Entry* image_cache_insert(Renderer* r, std::string_view key, uint32_t w, uint32_t h, bool mipmaps,
                                std::span<const uint8_t> px) {
  if (px.size() != (size_t)w * h * 4) {
    std::fprintf(stderr, "orvel: image_cache_insert size mismatch (w=%d h=%d, %d bytes given)\n", (int)w, (int)h,
                 (int)px.size());
    return nullptr;
  }
  // Creating an image past the device's limit is not an error the driver
  // has to report; refuse it here instead.
  if (w > r->max_image_dim || h > r->max_image_dim) {
    std::fprintf(stderr, "orvel: CreateImage (image): %s (%ux%u exceeds the device limit %u)\n",
                 vk_result_name(VK_ERROR_FORMAT_NOT_SUPPORTED), w, h, r->max_image_dim);
    return nullptr;
  }
  const uint32_t mips = image_mip_count(w, h, mipmaps);
  Vk_Image_Desc d;
  d.width = w;
  d.height = h;
  d.mips = mips;
  d.format = VK_FORMAT_R8G8B8A8_SRGB;
  d.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  const char* failed = "";
  VkResult res = vk_make_image(r, d, &image, &mem, &failed);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: %s (image): %s\n", failed, vk_result_name(res));
    return nullptr;
  }
  const bool ok = image_upload_all(r, image, w, h, mips, px.data(), true);
  VkImageView view = VK_NULL_HANDLE;
  VkDescriptorSet dset = VK_NULL_HANDLE;
  if (!ok || !image_make_view_dset(r, image, VK_FORMAT_R8G8B8A8_SRGB, mips, &view, &dset)) {
    vkDestroyImage(r->device, image, nullptr);
    vkFreeMemory(r->device, mem, nullptr);
    return nullptr;
  }
  return image_cache_add(r, key, image, mem, view, dset, w, h, mips);
}

bool image_stream_upload(Renderer* r, Image_Entry* e, std::span<const uint8_t> px) {
  Image_Stream& s = e->stream;
  if (s.pending) {
    vkWaitForFences(r->device, 1, &s.fence, VK_TRUE, UINT64_MAX);
    vkFreeCommandBuffers(r->device, r->device_cmd_pool, 1, &s.cb);
    s.cb = VK_NULL_HANDLE;
    s.pending = false;
  }
  const VkDeviceSize n = px.size();
  if (!(s.buf && s.size == n)) {
    if (s.buf) {
      if (s.ptr) vkUnmapMemory(r->device, s.mem);
      vkDestroyBuffer(r->device, s.buf, nullptr);
      vkFreeMemory(r->device, s.mem, nullptr);
      s.buf = VK_NULL_HANDLE;
      s.mem = VK_NULL_HANDLE;
      s.ptr = nullptr;
      s.size = 0;
    }
    VkBuffer buf = VK_NULL_HANDLE;
    VkDeviceMemory mem = vk_make_buffer(r, n, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &buf);
    if (!mem) return false;
    void* ptr = nullptr;
    VkResult res = vkMapMemory(r->device, mem, 0, VK_WHOLE_SIZE, 0, &ptr);
    if (res != VK_SUCCESS) {
      std::fprintf(stderr, "orvel: MapMemory (stream): %s\n", vk_result_name(res));
      vkDestroyBuffer(r->device, buf, nullptr);
      vkFreeMemory(r->device, mem, nullptr);
      return false;
    }
    s.buf = buf;
    s.mem = mem;
    s.ptr = ptr;
    s.size = n;
  }
  if (!s.fence) {
    VkFenceCreateInfo fi{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    VkResult res = vkCreateFence(r->device, &fi, nullptr, &s.fence);
    if (res != VK_SUCCESS) {
      std::fprintf(stderr, "orvel: CreateFence (stream): %s\n", vk_result_name(res));
      s.fence = VK_NULL_HANDLE;
      return false;
    }
  }
  std::memcpy(s.ptr, px.data(), px.size());
  // Submitted with the stream's own fence instead of waiting for the queue:
  // the next update (or the entry's release) waits for it.
  VkCommandBuffer cb = vk_begin_one_shot(r);
  if (!cb) return false;
  vk_barrier_for_upload(cb, e->image, 1, false);
  VkBufferImageCopy c{};
  c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  c.imageExtent = {e->width, e->height, 1};
  vkCmdCopyBufferToImage(cb, s.buf, e->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &c);
  vk_barrier_for_sampling(cb, e->image, 1);
  vkEndCommandBuffer(cb);
  vkResetFences(r->device, 1, &s.fence);
  VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  si.commandBufferCount = 1;
  si.pCommandBuffers = &cb;
  VkResult res = vkQueueSubmit(r->queue, 1, &si, s.fence);
  renderer_note_image_changed(r, e);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: QueueSubmit (stream): %s\n", vk_result_name(res));
    vkFreeCommandBuffers(r->device, r->device_cmd_pool, 1, &cb);
    // The fence was reset and nothing will signal it: a fresh one next time.
    vkDestroyFence(r->device, s.fence, nullptr);
    s.fence = VK_NULL_HANDLE;
    return false;
  }
  s.cb = cb;
  s.pending = true;
  return true;
}

}  // namespace

uint32_t image_mip_count(uint32_t w, uint32_t h, bool mipmaps) {
  uint32_t m = std::max(w, h);
  if (!mipmaps || m < 2) return 1;
  uint32_t n = 0;
  while (m) {
    ++n;
    m >>= 1;
  }
  return n;  // floor(log2(max)) + 1
}

void downsample_mip(const uint8_t* src, uint32_t sw, uint32_t sh, uint8_t* dst, uint32_t dw, uint32_t dh) {
  const float* lin = srgb_to_linear_table();
  for (uint32_t y = 0; y < dh; ++y) {
    uint32_t y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
    for (uint32_t x = 0; x < dw; ++x) {
      uint32_t x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
      const uint8_t* p00 = src + ((size_t)y0 * sw + x0) * 4;
      const uint8_t* p01 = src + ((size_t)y0 * sw + x1) * 4;
      const uint8_t* p10 = src + ((size_t)y1 * sw + x0) * 4;
      const uint8_t* p11 = src + ((size_t)y1 * sw + x1) * 4;
      uint8_t* d = dst + ((size_t)y * dw + x) * 4;
      for (int c = 0; c < 3; ++c)
        d[c] = linear_to_srgb8((lin[p00[c]] + lin[p01[c]] + lin[p10[c]] + lin[p11[c]]) * 0.25f);
      d[3] = (uint8_t)((float)(p00[3] + p01[3] + p10[3] + p11[3]) * 0.25f + 0.5f);
    }
  }
}

bool image_cache_init(Image_Cache* c, Renderer* r) {
  VkResult res = vk_make_image_set_pool(r, &c->dset_pool);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateDescriptorPool (images): %s\n", vk_result_name(res));
    return false;
  }
  return true;
}

void image_cache_destroy(Image_Cache* c, Renderer* r) {
  if (!r->device) return;
  vkDeviceWaitIdle(r->device);
  renderer_collect_deferred(r);
  for (auto& [key, e] : c->entries) {
    if (!e) continue;
    image_entry_free(r, e, true);
    delete e;
  }
  c->entries.clear();
  // Deferred sets of this pool must go before the pool does.
  auto& q = r->deferred;
  for (auto it = q.begin(); it != q.end();) {
    if (it->dset_pool == c->dset_pool) {
      Deferred_Release d = *it;
      it = q.erase(it);
      if (d.dset) vkFreeDescriptorSets(r->device, d.dset_pool, 1, &d.dset);
      if (d.view) vkDestroyImageView(r->device, d.view, nullptr);
      if (d.image) vkDestroyImage(r->device, d.image, nullptr);
      if (d.mem) vkFreeMemory(r->device, d.mem, nullptr);
    } else {
      ++it;
    }
  }
  if (c->dset_pool) vkDestroyDescriptorPool(r->device, c->dset_pool, nullptr);
  c->dset_pool = VK_NULL_HANDLE;
}

Image_Entry* image_cache_find(Renderer* r, std::string_view key) {
  if (!r) return nullptr;
  auto it = r->images.entries.find(std::string(key));
  return it == r->images.entries.end() ? nullptr : it->second;
}

Image_Entry* image_cache_get(Renderer* r, std::string_view key) {
  if (!r || !r->device) return nullptr;
  Image_Cache& c = r->images;
  ++c.use_counter;
  std::string k(key);
  auto it = c.entries.find(k);
  if (it != c.entries.end() && it->second) {
    it->second->last_use = c.use_counter;
    return it->second;
  }
  if (c.entries.size() >= IMAGE_CACHE_MAX_ENTRIES) image_cache_evict_lru(r);
  // The key names a file: only a regular one within the limit is read, so a
  // FIFO or device never blocks the frame.
  std::vector<uint8_t> file;
  ambervane::FileReadResult read = ambervane::File_ReadWhole(k, file, IMAGE_FILE_MAX_BYTES);
  if (!read) {
    std::fprintf(stderr, "orvel: image decode failed: %s (%s)\n", k.c_str(),
                 ambervane::FileRead_Describe(read).c_str());
    return nullptr;
  }
  std::string why;
  Decoded_Image img = image_decode(file, r->max_image_dim ? r->max_image_dim : STBI_MAX_DIMENSIONS, &why);
  if (!img.pixels) {
    std::fprintf(stderr, "orvel: image decode failed: %s (%s)\n", k.c_str(), why.c_str());
    return nullptr;
  }
  return image_cache_insert(r, key, img.width, img.height, true,
                            std::span<const uint8_t>(img.pixels.get(), size_t(img.width) * img.height * 4));
}

namespace {

// The decoder's reason; a GIF without a frame fails without one.
std::string failure_reason() {
  const char* r = stbi_failure_reason();
  return r && *r ? r : "it holds no picture";
}

}  // namespace

// Where a JPEG's data starts, past its start of image and any fill bytes
// before it (which the header reader skips too); 0 for a file that isn't one.
size_t jpeg_start(std::span<const uint8_t> f) {
  size_t at = 1;
  while (at < f.size() && f[at] == 0xFF) ++at;
  return !f.empty() && f[0] == 0xFF && at < f.size() && f[at] == 0xD8 ? at + 1 : 0;
}

// A picture decoded by the system's picture library with the decoder of
// its format (as the game decodes it): the built-in decoder's JPEG Huffman
// decoding reads outside its tables on a damaged scan, and its PNG reader
// copies through a null pointer.
Decoded_Image decode_with_library(std::span<const uint8_t> file, SDL_Surface* (*load)(SDL_RWops*), uint32_t max_side,
                                  std::string* why) {
  Decoded_Image out;
  SDL_RWops* rw = SDL_RWFromConstMem(file.data(), (int)file.size());
  SDL_Surface* decoded = rw ? load(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (decoded) SDL_FreeSurface(decoded);
  if (!rgba) {
    const char* e = IMG_GetError();
    *why = e && *e ? e : "it holds no picture";
    return out;
  }
  if (rgba->w > 0 && rgba->h > 0 && (uint32_t)rgba->w <= max_side && (uint32_t)rgba->h <= max_side) {
    const size_t row = size_t(rgba->w) * 4;
    auto* px = static_cast<uint8_t*>(std::malloc(row * size_t(rgba->h)));
    if (px) {
      for (int y = 0; y < rgba->h; ++y)
        std::memcpy(px + row * size_t(y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    row);
      out.width = (uint32_t)rgba->w;
      out.height = (uint32_t)rgba->h;
      out.pixels = std::unique_ptr<uint8_t, void (*)(void*)>(px, std::free);
    } else {
      *why = "out of memory";
    }
  } else {
    *why = "its size changed while it was read";
  }
  SDL_FreeSurface(rgba);
  return out;
}

// Whether a JPEG's Huffman tables each hold at most 256 codes. The decoder
// builds each table into room for 256 without counting, so a table that
// claims more writes past it. The file is walked as the decoder walks it:
// bytes between segments skipped, every table of a table segment read while
// its length lasts (past the segment's end too), and the tables that stand
// between the scans of a progressive picture looked at.
bool jpeg_tables_fit(std::span<const uint8_t> f) {
  auto at_or_0 = [&](size_t i) -> size_t { return i < f.size() ? f[i] : 0; };
  auto restart = [](size_t m) { return m >= 0xD0 && m <= 0xD7; };
  size_t at = jpeg_start(f);
  if (at == 0) return true;  // not a JPEG
  while (at < f.size()) {
    if (f[at] != 0xFF) {
      ++at;
      continue;
    }
    const size_t marker = at_or_0(at + 1);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD9) return true;  // end of image
    if (marker == 0x00 || marker == 0x01 || restart(marker)) {
      at += 2;
      continue;
    }
    const size_t len = at_or_0(at + 2) << 8 | at_or_0(at + 3);
    if (marker == 0xC4) {
      int64_t left = int64_t(len) - 2;
      size_t t = at + 4;
      while (left > 0) {
        size_t n = 0;
        for (size_t i = 1; i <= 16; ++i) n += at_or_0(t + i);
        if (n > 256) return false;
        t += 17 + n;
        left -= int64_t(17 + n);
      }
      if (left != 0) return true;  // the decoder stops here
      at = t;
      continue;
    }
    at += 2 + len;
    if (marker == 0xDA)  // the scan's data runs to its next marker
      while (at + 1 < f.size() && !(f[at] == 0xFF && f[at + 1] != 0 && !restart(f[at + 1]))) ++at;
  }
  return true;
}

Decoded_Image image_decode(std::span<const uint8_t> file, uint32_t max_side, std::string* why) {
  Decoded_Image out;
  if (!jpeg_tables_fit(file)) {
    *why = "a Huffman table of the JPEG holds more than 256 codes";
    return out;
  }
  int w = 0, h = 0, comp = 0;
  // The header's size decides before the decoder allocates for it: a file
  // of a few bytes may claim a picture of gigabytes.
  if (file.size() > (size_t)INT32_MAX || !stbi_info_from_memory(file.data(), (int)file.size(), &w, &h, &comp)) {
    *why = file.size() > (size_t)INT32_MAX ? "the file is too large" : failure_reason();
    return out;
  }
  if (w <= 0 || h <= 0 || (uint32_t)w > max_side || (uint32_t)h > max_side) {
    *why = "its size " + std::to_string(w) + "x" + std::to_string(h) + " is over " + std::to_string(max_side) +
           " pixels a side";
    return out;
  }
  // The built-in decoder reads only a GIF's first frame; the library the
  // rest, by the format's signature (a TGA has none).
  auto starts = [&](std::string_view magic) {
    return file.size() >= magic.size() && std::memcmp(file.data(), magic.data(), magic.size()) == 0;
  };
  if (!starts("GIF8")) {
    SDL_Surface* (*load)(SDL_RWops*) = jpeg_start(file)    ? IMG_LoadJPG_RW
                                       : starts("\x89PNG") ? IMG_LoadPNG_RW
                                       : starts("BM")      ? IMG_LoadBMP_RW
                                                           : IMG_LoadTGA_RW;
    return decode_with_library(file, load, max_side, why);
  }
  stbi_uc* px = stbi_load_from_memory(file.data(), (int)file.size(), &w, &h, &comp, 4);
  if (!px) {
    *why = failure_reason();
    return out;
  }
  // The decoder's size is the one it allocated for; a header read
  // differently the second time must not let a larger picture through.
  if (w <= 0 || h <= 0 || (uint32_t)w > max_side || (uint32_t)h > max_side) {
    stbi_image_free(px);
    *why = "its size changed while it was read";
    return out;
  }
  out.width = (uint32_t)w;
  out.height = (uint32_t)h;
  out.pixels = std::unique_ptr<uint8_t, void (*)(void*)>(px, [](void* p) { stbi_image_free(p); });
  return out;
}

bool image_load_pixels(Renderer* r, std::string_view key, uint32_t w, uint32_t h, std::span<const uint8_t> px,
                       bool mipmaps) {
  if (!r || !r->device || w == 0 || h == 0) return false;
  std::string k(key);
  if (px.size() != (size_t)w * h * 4) {
    std::fprintf(stderr, "orvel: image_load_pixels(%s): size mismatch (w=%d h=%d, %d bytes given)\n", k.c_str(), (int)w,
                 (int)h, (int)px.size());
    return false;
  }
  Image_Cache& c = r->images;
  if (c.entries.count(k)) {
    vkDeviceWaitIdle(r->device);
    image_cache_drop(r, key);
  } else if (c.entries.size() >= IMAGE_CACHE_MAX_ENTRIES) {
    image_cache_evict_lru(r);
  }
  ++c.use_counter;
  return image_cache_insert(r, key, w, h, mipmaps, px) != nullptr;
}

bool image_update_pixels(Renderer* r, std::string_view key, uint32_t w, uint32_t h, std::span<const uint8_t> px) {
  if (!r || !r->device || w == 0 || h == 0) return false;
  std::string k(key);
  if (px.size() != (size_t)w * h * 4) {
    std::fprintf(stderr, "orvel: image_update_pixels(%s): size mismatch (w=%d h=%d, %d bytes given)\n", k.c_str(),
                 (int)w, (int)h, (int)px.size());
    return false;
  }
  Image_Cache& c = r->images;
  auto it = c.entries.find(k);
  if (it == c.entries.end() || !it->second) return false;
  Image_Entry* e = it->second;
  if (e->external || e->width != w || e->height != h) return false;
  if (e->mip_count == 1) {
    if (!image_stream_upload(r, e, px)) return false;
  } else if (!image_upload_all(r, e->image, w, h, e->mip_count, px.data(), false)) {
    return false;
  }
  ++c.use_counter;
  e->last_use = c.use_counter;
  return true;
}

void image_cache_drop(Renderer* r, std::string_view key) {
  if (!r) return;
  auto it = r->images.entries.find(std::string(key));
  if (it == r->images.entries.end()) return;
  Image_Entry* e = it->second;
  r->images.entries.erase(it);
  if (e) {
    image_entry_free(r, e, false);
    delete e;
  }
}

bool image_cache_pin(Renderer* r, std::string_view key, bool pinned) {
  Image_Entry* e = image_cache_find(r, key);
  if (!e) return false;
  e->pinned = pinned;
  return true;
}

Image_Entry* image_cache_add(Renderer* r, std::string_view key, VkImage image, VkDeviceMemory mem, VkImageView view,
                             VkDescriptorSet dset, uint32_t width, uint32_t height, uint32_t mip_count) {
  auto* e = new Image_Entry();
  e->image = image;
  e->mem = mem;
  e->view = view;
  e->dset = dset;
  e->width = width;
  e->height = height;
  e->mip_count = mip_count;
  e->last_use = r->images.use_counter;
  r->images.entries[std::string(key)] = e;
  return e;
}

bool image_make_view_dset(Renderer* r, VkImage image, VkFormat format, uint32_t mips, VkImageView* out_view,
                          VkDescriptorSet* out_dset) {
  *out_view = VK_NULL_HANDLE;
  *out_dset = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkResult res = vk_make_view(r, image, format, mips, &view);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateImageView (image): %s\n", vk_result_name(res));
    return false;
  }
  VkDescriptorSet set = VK_NULL_HANDLE;
  res = vk_make_image_set(r, r->images.dset_pool, view, &set);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: AllocateDescriptorSets (image): %s\n", vk_result_name(res));
    vkDestroyImageView(r->device, view, nullptr);
    return false;
  }
  *out_view = view;
  *out_dset = set;
  return true;
}

void renderer_note_targets_changed(Renderer* r) {
  if (!r) return;
  for (auto& [key, e] : r->images.entries)
    if (e && e->external) renderer_note_image_changed(r, e);
}

void image_target_forget(Renderer* r, const void* owner) {
  if (!r) return;
  for (auto& [key, e] : r->images.entries)
    if (e && e->watch.owner == owner) e->watch.primed = false;
}

void image_target_changed_rect(Renderer* r, Image_Entry* e, const void* owner, const uint32_t region[4],
                               uint32_t out[4]) {
  std::copy(region, region + 4, out);
  if (!r || !e || !e->image || e->width == 0 || e->height == 0) return;
  const uint32_t x = std::min(region[0], e->width), y = std::min(region[1], e->height);
  const uint32_t w = std::min(region[2], e->width - x), h = std::min(region[3], e->height - y);
  out[0] = x, out[1] = y, out[2] = w, out[3] = h;
  if (w == 0 || h == 0) return;
  Image_Watch& watch = e->watch;
  if (watch.owner != owner || watch.region[0] != x || watch.region[1] != y || watch.region[2] != w ||
      watch.region[3] != h)
    watch.primed = false;
  watch.owner = owner;
  watch.region[0] = x, watch.region[1] = y, watch.region[2] = w, watch.region[3] = h;
  // The copies are as large as the region the window draws, not the image.
  const VkDeviceSize size = VkDeviceSize(w) * h * 4;
  if (watch.size < size) {
    watch_free(r, watch);
    for (int i = 0; i < 2; ++i) {
      watch.mem[i] = vk_make_buffer(r, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT, &watch.buf[i]);
      if (!watch.mem[i] || vkMapMemory(r->device, watch.mem[i], 0, size, 0, &watch.ptr[i]) != VK_SUCCESS)
        watch.ptr[i] = nullptr;
      if (!watch.ptr[i]) {
        watch_free(r, watch);
        return;
      }
    }
    watch.size = size;
    watch.owner = owner;
    watch.region[0] = x, watch.region[1] = y, watch.region[2] = w, watch.region[3] = h;
  }
  const uint32_t next = 1 - watch.cur;
  VkCommandBuffer cb = vk_begin_one_shot(r);
  if (!cb) return;
  // The other renderer leaves its targets ready to be sampled.
  VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vk_image_barrier(cb, e->image, range, VK_ACCESS_MEMORY_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT,
                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                   VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
  VkBufferImageCopy c{};
  c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  c.imageOffset = {int32_t(x), int32_t(y), 0};
  c.imageExtent = {w, h, 1};
  vkCmdCopyImageToBuffer(cb, e->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, watch.buf[next], 1, &c);
  vk_image_barrier(cb, e->image, range, 0, VK_ACCESS_SHADER_READ_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                   VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  // Reading the pixels changes nothing a frame shows.
  const uint64_t content_serial = r->content_serial, whole_change_serial = r->whole_change_serial;
  vk_end_one_shot(r, cb);
  r->content_serial = content_serial;
  r->whole_change_serial = whole_change_serial;
  const bool primed = watch.primed;
  watch.cur = next;
  watch.primed = true;
  if (!primed) return;
  // Row by row, then within the rows that differ, the columns that do.
  const uint32_t* a = static_cast<const uint32_t*>(watch.ptr[next]);
  const uint32_t* b = static_cast<const uint32_t*>(watch.ptr[1 - next]);
  uint32_t y0 = h, y1 = 0, x0 = w, x1 = 0;
  for (uint32_t row = 0; row < h; ++row) {
    const uint32_t* p = a + size_t(row) * w;
    const uint32_t* q = b + size_t(row) * w;
    if (std::memcmp(p, q, size_t(w) * 4) == 0) continue;
    y0 = std::min(y0, row), y1 = row + 1;
    uint32_t l = 0, hi = w;
    while (l < hi && p[l] == q[l]) ++l;
    while (hi > l && p[hi - 1] == q[hi - 1]) --hi;
    x0 = std::min(x0, l), x1 = std::max(x1, hi);
  }
  if (y1 <= y0) {
    out[2] = out[3] = 0;
    return;
  }
  out[0] = x + x0, out[1] = y + y0, out[2] = x1 - x0, out[3] = y1 - y0;
}

}  // namespace orvel
