// Shaped-run cache with LRU eviction.
#include "vexa/shape/cache.h"

#include <cstring>

#include "vexa/font.h"

namespace vexa {

// Looks up a shaped run by its key, shapes it on a miss and keeps the result in a slot of one
// growing vector. A hash map leads from key to slot number, and the slots are chained by number
// into a recency list, or into a free list that reuses the next link. A hit moves its slot to the
// head; a miss at capacity first frees the tail.
static uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; i++) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

size_t Shape_Key_Hash::operator()(const Shape_Key_View& k) const {
  uint64_t h = 0xcbf29ce484222325ull;
  h = fnv1a(h, k.text.data(), k.text.size());
  uint64_t mix = reinterpret_cast<uintptr_t>(k.font_ptr) ^ (k.axis_hash * 31) ^ (uint64_t(k.features) << 56);
  uint32_t sz;
  // The float's bits are hashed, not its value rounded to an integer, so sizes such as 12.25 and
  // 12.5 differ here.
  std::memcpy(&sz, &k.size, 4);
  mix ^= uint64_t(sz) << 17;
  return size_t(h ^ (mix * 0x9E3779B97F4A7C15ull));
}

uint64_t axis_hash(const Font& font) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (float c : font._axis_values) {
    uint32_t bits;
    std::memcpy(&bits, &c, 4);
    // Bytes are taken by shifting, so the hash is the same whatever the machine's byte order.
    uint8_t b[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    h = fnv1a(h, b, 4);
  }
  return h;
}

void cache_make(Cache& c, int capacity) {
  c = Cache{};
  c.capacity = capacity;
  c.entries.reserve(65);
  // Takes up slot 0, since links and heads use 0 for none.
  c.entries.emplace_back();
  c.index.reserve(64);
}

void cache_destroy(Cache& c) {
  c.index.clear();
  c.entries.clear();
  c.entries.shrink_to_fit();
  c.free_head = c.lru_head = c.lru_tail = 0;
}

// The entry's own links are left stale: the caller must relink or reset it.
void lru_unlink(Cache& c, uint32_t e) {
  Cache_Entry& x = c.entries[e];
  if (x.prev)
    c.entries[x.prev].next = x.next;
  else
    c.lru_head = x.next;
  if (x.next)
    c.entries[x.next].prev = x.prev;
  else
    c.lru_tail = x.prev;
}

static void push_head(Cache& c, uint32_t e) {
  Cache_Entry& x = c.entries[e];
  x.prev = 0;
  x.next = c.lru_head;
  if (c.lru_head) c.entries[c.lru_head].prev = e;
  if (!c.lru_tail) c.lru_tail = e;
  c.lru_head = e;
}

static void evict_lru_tail(Cache& c) {
  uint32_t e = c.lru_tail;
  if (!e) return;
  Cache_Entry& x = c.entries[e];
  // The key must leave the index before the slot is reset, as the reset clears the key; unlinking
  // also needs the old links.
  c.index.erase(x.key);
  lru_unlink(c, e);
  x = Cache_Entry{};
  x.next = c.free_head;
  c.free_head = e;
}

static uint32_t acquire_slot(Cache& c) {
  if (c.free_head) {
    uint32_t e = c.free_head;
    c.free_head = c.entries[e].next;
    c.entries[e] = Cache_Entry{};
    return e;
  }
  if (c.entries.empty()) c.entries.emplace_back();  // a cache that was never made
  c.entries.emplace_back();
  return uint32_t(c.entries.size() - 1);
}

std::span<const shape::Shaped_Glyph> shape_text_cached(const Font& font, std::string_view text, Cache& c,
                                                       parse::Tag script, uint8_t features_off, float size,
                                                       float* width) {
  Shape_Key_View key{&font, size, axis_hash(font), text, features_off};
  auto it = c.index.find(key);
  if (it != c.index.end()) {
    uint32_t e = it->second;
    if (c.lru_head != e) {
      lru_unlink(c, e);
      push_head(c, e);
    }
    c.hits++;
    if (width) *width = c.entries[e].width;
    return c.entries[e].glyphs;
  }
  c.misses++;
  if (c.capacity > 0 && c.index.size() >= size_t(c.capacity)) evict_lru_tail(c);
  // May grow the vector and move the entries, so the reference below is taken only afterwards.
  uint32_t e = acquire_slot(c);
  Cache_Entry& x = c.entries[e];
  x.key = Shape_Key{&font, size, key.axis_hash, std::string(text), features_off};
  x.width = shape::shape_text(font, text, script, features_off, size, x.glyphs);
  x.in_use = true;
  c.index.emplace(x.key, e);
  push_head(c, e);
  if (width) *width = x.width;
  return x.glyphs;
}

}  // namespace vexa
