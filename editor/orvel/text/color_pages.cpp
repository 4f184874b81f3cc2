// Colour glyph pages as image-cache entries. A colour page lives in the
// image cache under "orvel://vexa-color-atlas/N". Those entries are pinned:
// an evicted page would make every emoji on it vanish for good while the
// registration still said "uploaded", and a plain lookup of the key would try
// to decode it as a file on every draw. Lookups therefore go through
// image_cache_find, and a page whose entry has gone anyway (dropped by hand)
// loses its registration and is uploaded again.
#include <cstdio>

#include "orvel/render/image_cache.h"
#include "orvel/text/text.h"

namespace orvel {

std::string text_color_key(int page) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "orvel://vexa-color-atlas/%d", page);
  return buf;
}

Image_Entry* text_color_page_entry(Renderer* r, std::vector<bool>& registered, int page, uint32_t w, uint32_t h,
                                   std::span<const uint8_t> rgba, bool dirty) {
  if (!r || page < 0) return nullptr;
  std::string key = text_color_key(page);
  if (size_t(page) < registered.size() && registered[size_t(page)]) {
    Image_Entry* e = image_cache_find(r, key);
    if (e) {
      if (dirty) image_update_pixels(r, key, w, h, rgba);
      return e;
    }
    registered[size_t(page)] = false;  // gone from the cache: register again
  }
  if (rgba.size() < size_t(w) * h * 4 || w == 0 || h == 0) return nullptr;
  if (!image_load_pixels(r, key, w, h, rgba, true)) return nullptr;
  image_cache_pin(r, key, true);
  if (registered.size() <= size_t(page)) registered.resize(size_t(page) + 1, false);
  registered[size_t(page)] = true;
  return image_cache_find(r, key);
}

}  // namespace orvel
