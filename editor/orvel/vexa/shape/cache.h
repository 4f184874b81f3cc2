// The shaped-run cache: a least-recently-used map from (font, size, axis
// coordinates, text, switched-off features) to shaped glyphs, so that the
// labels laid out every frame are shaped once. Single-threaded.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vexa/shape/shape.h"

namespace vexa {

struct Font;

struct Shape_Key {
  const Font* font_ptr = nullptr;
  float size = 0;
  uint64_t axis_hash = 0;
  std::string text;  // the entry's own copy
  uint8_t features = 0;
};

// The same key over borrowed text, for lookups that must not allocate.
struct Shape_Key_View {
  const Font* font_ptr = nullptr;
  float size = 0;
  uint64_t axis_hash = 0;
  std::string_view text;
  uint8_t features = 0;
};

struct Shape_Key_Hash {
  using is_transparent = void;
  size_t operator()(const Shape_Key_View& k) const;
  size_t operator()(const Shape_Key& k) const {
    return (*this)(Shape_Key_View{k.font_ptr, k.size, k.axis_hash, k.text, k.features});
  }
};
struct Shape_Key_Equal {
  using is_transparent = void;
  static Shape_Key_View view(const Shape_Key& k) { return {k.font_ptr, k.size, k.axis_hash, k.text, k.features}; }
  static const Shape_Key_View& view(const Shape_Key_View& k) { return k; }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    const Shape_Key_View& x = view(a);
    const Shape_Key_View& y = view(b);
    return x.font_ptr == y.font_ptr && x.size == y.size && x.axis_hash == y.axis_hash && x.features == y.features &&
           x.text == y.text;
  }
};

struct Cache_Entry {
  Shape_Key key;
  std::vector<shape::Shaped_Glyph> glyphs;
  float width = 0;
  uint32_t prev = 0, next = 0;  // LRU links, 0 = none
  bool in_use = false;
};

struct Cache {
  std::vector<Cache_Entry> entries;  // entry 0 is a placeholder: index 0 means none
  std::unordered_map<Shape_Key, uint32_t, Shape_Key_Hash, Shape_Key_Equal> index;
  uint32_t free_head = 0;
  uint32_t lru_head = 0;  // most recently used
  uint32_t lru_tail = 0;  // least recently used
  int capacity = 4096;    // 0 or less: never evict
  // Counters for tests and benchmarks.
  uint64_t hits = 0, misses = 0;
};

void cache_make(Cache& cache, int capacity = 4096);
void cache_destroy(Cache& cache);
// FNV-1a 64 over the font's normalised axis coordinates (little-endian f32).
uint64_t axis_hash(const Font& font);
// Shaped glyphs of the run; valid until the next miss may evict the entry.
std::span<const shape::Shaped_Glyph> shape_text_cached(const Font& font, std::string_view text, Cache& cache,
                                                       parse::Tag script, uint8_t features_off, float size,
                                                       float* width = nullptr);
void lru_unlink(Cache& cache, uint32_t entry);

}  // namespace vexa
