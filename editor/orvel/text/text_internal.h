// Private helpers shared by the text system's files.
#pragma once
#include <string_view>
#include <unordered_map>

#include "orvel/render/renderer.h"
#include "orvel/text/text.h"

namespace orvel {

// Hands the rasteriser's changed rectangle to the text system and resets it.
void text_report_changes(Text& t);

// A single-channel image to sample glyph coverage from, and its view; false
// (after a message naming `what`) with nothing left behind on failure.
bool text_make_r8_image(Renderer* r, uint32_t w, uint32_t h, const char* what, VkImage* image, VkDeviceMemory* mem,
                        VkImageView* view);
// Copies the w x h rectangle at (x, y) of a single-channel pixel array (rows
// `pitch` bytes apart) into `image` and waits until the copy has finished;
// false when the rectangle lies outside the array or the upload failed.
bool vk_upload_r8(Renderer* r, VkImage image, bool first_upload, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                  std::span<const uint8_t> pixels, uint32_t pitch);

// Pixels per logical unit of the current target (1 when unknown or not > 0).
inline float text_scale(Renderer* r) {
  if (!r || !r->cur || !(r->cur->scale > 0)) return 1.0f;
  return r->cur->scale;
}

struct Wrap_Key {
  const char* text_ptr = nullptr;
  size_t text_len = 0;
  float max_width = 0, size = 0;
  Font font = 0;
  // The offscreen drag icon paints at scale 1 inside a frame of another
  // scale; lines measured at one scale are not reused at the other.
  float scale = 1;
  bool operator==(const Wrap_Key&) const = default;
};

struct Wrap_Key_Hash {
  size_t operator()(const Wrap_Key& k) const {
    size_t h = std::hash<const void*>()(k.text_ptr);
    h = h * 31 + k.text_len;
    h = h * 31 + std::hash<float>()(k.max_width);
    h = h * 31 + std::hash<float>()(k.size);
    h = h * 31 + std::hash<float>()(k.scale);
    return h * 31 + size_t(k.font);
  }
};

// The per-frame cache of wrapped lines. The lines live in the temporary
// arena, so the cache is emptied as soon as another frame (or another
// target) asks: an entry never outlives the lines it points to.
struct Wrap_Cache {
  std::unordered_map<Wrap_Key, std::span<std::string_view>, Wrap_Key_Hash> map;
  const void* target = nullptr;
  uint64_t frame = 0;
};

// The per-frame cache of measured widths: layout asks for the same label's
// size several times a frame (each ancestor measures its subtree). Keyed by
// content, so a reused buffer can never return another text's width.
struct Measure_Key {
  std::string_view text;  // a copy in the arena
  float size = 0, scale = 0;
  Font font = 0;
  bool operator==(const Measure_Key& o) const {
    return size == o.size && scale == o.scale && font == o.font && text == o.text;
  }
};

struct Measure_Key_Hash {
  size_t operator()(const Measure_Key& k) const {
    size_t h = std::hash<std::string_view>()(k.text);
    h = h * 31 + std::hash<float>()(k.size);
    h = h * 31 + std::hash<float>()(k.scale);
    return h * 31 + size_t(k.font);
  }
};

struct Measure_Cache {
  std::unordered_map<Measure_Key, Text_Size, Measure_Key_Hash> map;
  const void* target = nullptr;
  uint64_t frame = 0;
};

}  // namespace orvel
