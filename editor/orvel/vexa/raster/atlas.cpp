// Shelf packing of glyph bitmaps into alpha and colour pages.
#include "vexa/raster/atlas.h"

#include <cstring>
#include <new>

namespace vexa::raster {

// Places glyph bitmaps on fixed-size pages and reports where each one landed. atlas_pack picks the
// page list by format, asks page_try_pack for a place on each page in turn, adds a page if none
// has room, then copies the pixels with page_copy_into and fills the slot. Space is only ever
// handed out, never returned one bitmap at a time; atlas_destroy drops all pages together. Each
// copy also widens its page's dirty rectangle.
static size_t bytes_per_pixel(Atlas_Format f) { return f == Atlas_Format::RGBA8 ? 4 : 1; }

// Takes the first shelf that is tall enough, not the tightest. The width is tested only against
// existing shelves, so the caller must make sure that w fits the page.
bool page_try_pack(Atlas_Page& page, uint16_t w, uint16_t h, uint16_t& x, uint16_t& y) {
  for (Shelf& s : page.shelves) {
    if (s.height >= h && uint32_t(s.x_cursor) + w <= page.width) {
      x = s.x_cursor;
      y = s.y;
      s.x_cursor = uint16_t(s.x_cursor + w);
      return true;
    }
  }
  // Shelves are stacked downwards, so the last one marks the free edge. With shelves of height 20
  // and 16 on a page 64 high, the next starts at 36: a height of 24 fits, 30 does not.
  uint32_t ny = page.shelves.empty() ? 0 : uint32_t(page.shelves.back().y) + page.shelves.back().height;
  if (ny + h > page.height) {
    x = y = 0;
    return false;
  }
  // The new shelf is exactly as tall as this bitmap, and its cursor starts at w because the bitmap
  // takes the left end.
  page.shelves.push_back(Shelf{uint16_t(ny), h, w});
  x = 0;
  y = uint16_t(ny);
  return true;
}

void page_copy_into(Atlas_Page& page, std::span<const uint8_t> src, uint16_t w, uint16_t h, uint16_t x, uint16_t y) {
  size_t b = bytes_per_pixel(page.format);
  size_t row = size_t(w) * b;
  // Rows that would leave the page or the source are not copied: the
  // packer never asks for that, but a direct caller might.
  if (uint32_t(x) + w > page.width || uint32_t(y) + h > page.height || src.size() < row * h) return;
  for (size_t i = 0; i < h; i++)
    std::memcpy(page.pixels.data() + ((size_t(y) + i) * page.width + x) * b, src.data() + i * row, row);
  uint16_t x1 = uint16_t(x + w), y1 = uint16_t(y + h);
  // The first copy sets the rectangle, as old bounds mean nothing while the page is not dirty;
  // later copies extend it. The maximum is exclusive.
  if (!page.is_dirty) {
    page.dirty_min[0] = x;
    page.dirty_min[1] = y;
    page.dirty_max[0] = x1;
    page.dirty_max[1] = y1;
  } else {
    if (x < page.dirty_min[0]) page.dirty_min[0] = x;
    if (y < page.dirty_min[1]) page.dirty_min[1] = y;
    if (x1 > page.dirty_max[0]) page.dirty_max[0] = x1;
    if (y1 > page.dirty_max[1]) page.dirty_max[1] = y1;
  }
  page.is_dirty = true;
}

Pack_Status atlas_pack(Atlas& atlas, Atlas_Format format, std::span<const uint8_t> pixels, uint16_t w, uint16_t h,
                       const float bearing[2], Atlas_Slot& slot) {
  slot = Atlas_Slot{};
  if (w > atlas.page_w || h > atlas.page_h) return Pack_Too_Large;
  // A source too short for w by h pixels is refused with the same status as an oversized bitmap.
  if (pixels.size() < size_t(w) * h * bytes_per_pixel(format)) return Pack_Too_Large;
  std::vector<Atlas_Page>& pages = format == Atlas_Format::RGBA8 ? atlas.pages_color : atlas.pages_alpha;
  uint16_t x = 0, y = 0;
  size_t index = pages.size();
  for (size_t i = 0; i < pages.size(); i++) {
    if (page_try_pack(pages[i], w, h, x, y)) {
      index = i;
      break;
    }
  }
  if (index == pages.size()) {
    // page_index has 16 bits, so 0xFFFF is the last usable index.
    if (index > 0xFFFF) return Pack_No_Page;
    try {
      Atlas_Page page;
      page.width = atlas.page_w;
      page.height = atlas.page_h;
      page.format = format;
      page.pixels.assign(size_t(atlas.page_w) * atlas.page_h * bytes_per_pixel(format), 0);
      page.shelves.reserve(8);
      pages.push_back(std::move(page));
    } catch (const std::bad_alloc&) { return Pack_No_Page; }
    if (!page_try_pack(pages.back(), w, h, x, y)) return Pack_No_Page;
  }
  // Looked up by index only now, since push_back may have moved the pages.
  Atlas_Page& page = pages[index];
  page_copy_into(page, pixels, w, h, x, y);
  slot.page_index = uint16_t(index);
  // Fractions of the page: x = 64 and w = 32 on a page 256 wide give 0.25 to 0.375.
  slot.uv_rect[0] = float(x) / page.width;
  slot.uv_rect[1] = float(y) / page.height;
  slot.uv_rect[2] = float(x + w) / page.width;
  slot.uv_rect[3] = float(y + h) / page.height;
  slot.px_size[0] = w;
  slot.px_size[1] = h;
  slot.bearing[0] = bearing[0];
  slot.bearing[1] = bearing[1];
  slot.is_color = format == Atlas_Format::RGBA8;
  return Pack_Ok;
}

Pack_Status atlas_pack_alpha(Atlas& atlas, std::span<const uint8_t> pixels, uint16_t w, uint16_t h,
                             const float bearing[2], Atlas_Slot& slot) {
  return atlas_pack(atlas, Atlas_Format::Alpha8, pixels, w, h, bearing, slot);
}

Pack_Status atlas_pack_rgba(Atlas& atlas, std::span<const uint8_t> pixels, uint16_t w, uint16_t h,
                            const float bearing[2], Atlas_Slot& slot) {
  return atlas_pack(atlas, Atlas_Format::RGBA8, pixels, w, h, bearing, slot);
}

void atlas_destroy(Atlas& atlas) {
  atlas.pages_alpha.clear();
  // clear alone would keep the vector's capacity.
  atlas.pages_alpha.shrink_to_fit();
  atlas.pages_color.clear();
  atlas.pages_color.shrink_to_fit();
}

}  // namespace vexa::raster
