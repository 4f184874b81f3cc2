// Glyph atlas: shelf-packed alpha and colour pages with dirty rectangles, so
// the owner uploads only what changed.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "vexa/status.h"

namespace vexa::raster {

enum class Atlas_Format : uint8_t { Alpha8 = 0, RGBA8 = 1 };

struct Shelf {
  uint16_t y = 0;
  uint16_t height = 0;
  uint16_t x_cursor = 0;
};

struct Atlas_Page {
  uint16_t width = 0, height = 0;
  Atlas_Format format = Atlas_Format::Alpha8;
  std::vector<uint8_t> pixels;  // rows top-down; RGBA8 pages are R, G, B, A, not premultiplied
  std::vector<Shelf> shelves;
  uint16_t dirty_min[2] = {0, 0};
  uint16_t dirty_max[2] = {0, 0};  // exclusive
  bool is_dirty = false;
};

struct Atlas {
  uint16_t page_w = 1024, page_h = 1024;
  std::vector<Atlas_Page> pages_alpha;
  std::vector<Atlas_Page> pages_color;
};

// All zero means "draw nothing".
struct Atlas_Slot {
  uint16_t page_index = 0;
  float uv_rect[4] = {0, 0, 0, 0};
  uint16_t px_size[2] = {0, 0};
  float bearing[2] = {0, 0};  // bitmap top-left from the pen position, y down
  bool is_color = false;
};

Pack_Status atlas_pack(Atlas& atlas, Atlas_Format format, std::span<const uint8_t> pixels, uint16_t width,
                       uint16_t height, const float bearing[2], Atlas_Slot& slot);
Pack_Status atlas_pack_alpha(Atlas& atlas, std::span<const uint8_t> pixels, uint16_t width, uint16_t height,
                             const float bearing[2], Atlas_Slot& slot);
Pack_Status atlas_pack_rgba(Atlas& atlas, std::span<const uint8_t> pixels, uint16_t width, uint16_t height,
                            const float bearing[2], Atlas_Slot& slot);
bool page_try_pack(Atlas_Page& page, uint16_t width, uint16_t height, uint16_t& x, uint16_t& y);
void page_copy_into(Atlas_Page& page, std::span<const uint8_t> src, uint16_t width, uint16_t height, uint16_t x,
                    uint16_t y);
void atlas_destroy(Atlas& atlas);

}  // namespace vexa::raster
