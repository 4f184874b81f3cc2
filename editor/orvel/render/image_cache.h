// The image cache: every picture the UI draws is one GPU image under a
// string key (a file path decoded on first use, or application pixels).
// At most 256 entries; the least recently used unpinned entry that the
// current frame does not use is evicted first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "orvel/render/renderer.h"

namespace orvel {

bool image_cache_init(Image_Cache* c, Renderer* r);
// Frees every entry (after the device is idle) and the pool.
void image_cache_destroy(Image_Cache* c, Renderer* r);

Image_Entry* image_cache_get(Renderer* r, std::string_view key);
// RGBA8, sRGB-encoded colour, straight alpha, rows top to bottom.
bool image_load_pixels(Renderer* r, std::string_view key, uint32_t width, uint32_t height,
                       std::span<const uint8_t> pixels, bool mipmaps);
bool image_update_pixels(Renderer* r, std::string_view key, uint32_t width, uint32_t height,
                         std::span<const uint8_t> pixels);
void image_cache_drop(Renderer* r, std::string_view key);
// Pinned entries are never evicted. False when the key has no entry.
bool image_cache_pin(Renderer* r, std::string_view key, bool pinned);
// The rectangle of a target's texels within `region` (x, y, w, h, the part
// a window draws) that differ from what they were at the last call, read
// back from the GPU (w 0 for none); all of the region at the first call,
// for another region, or when it can't be read. For a target another
// renderer draws into, whose changes come with no rectangle. `owner` names
// the window whose frames the calls are for: another one's call, or
// image_target_forget, makes the next call's answer the whole region.
void image_target_changed_rect(Renderer* r, Image_Entry* e, const void* owner, const uint32_t region[4],
                               uint32_t out[4]);
// The window `owner` no longer shows the pixels the last call read.
void image_target_forget(Renderer* r, const void* owner);
// Looks the key up without decoding and without touching its use time.
Image_Entry* image_cache_find(Renderer* r, std::string_view key);

// Files a made image (and its view and set) under `key`, used as of now.
// The key must have no entry.
Image_Entry* image_cache_add(Renderer* r, std::string_view key, VkImage image, VkDeviceMemory mem, VkImageView view,
                             VkDescriptorSet dset, uint32_t width, uint32_t height, uint32_t mip_count);
bool image_make_view_dset(Renderer* r, VkImage image, VkFormat view_format, uint32_t mip_count, VkImageView* out_view,
                          VkDescriptorSet* out_dset);

// A picture file decoded to RGBA8 rows (PNG, JPEG, BMP, TGA, GIF's first
// frame and the other formats the decoder reads). A header over max_side
// pixels a side is refused before anything is decoded; null pixels with the
// reason in `why` when the file doesn't decode.
struct Decoded_Image {
  uint32_t width = 0, height = 0;
  std::unique_ptr<uint8_t, void (*)(void*)> pixels{nullptr, nullptr};
};
Decoded_Image image_decode(std::span<const uint8_t> file, uint32_t max_side, std::string* why);

// 2x2 box filter in linear light (exposed for tests).
void downsample_mip(const uint8_t* src, uint32_t sw, uint32_t sh, uint8_t* dst, uint32_t dw, uint32_t dh);
uint32_t image_mip_count(uint32_t width, uint32_t height, bool mipmaps);

}  // namespace orvel
