// Short texts (names of nodes and attributes, mostly) read and compared a
// word at a time: most are a few bytes long, and a call to compare them
// costs more than the comparison does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ambervane {

[[gnu::always_inline]] inline uint64_t Text_Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Four bytes, in the low half of the word.
[[gnu::always_inline]] inline uint64_t Text_Load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The n bytes at a and at b are the same: a word at a time, the first and
// last words overlapping: two words for texts of eight to sixteen bytes.
[[gnu::always_inline]] inline bool Text_SameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    for (size_t k = 0; k + 8 < n; k += 8)
      if (Text_Load8(a + k) != Text_Load8(b + k)) return false;
    return Text_Load8(a + n - 8) == Text_Load8(b + n - 8);
  }
  if (n >= 4) return Text_Load4(a) == Text_Load4(b) && Text_Load4(a + n - 4) == Text_Load4(b + n - 4);
  for (size_t k = 0; k < n; k++)
    if (a[k] != b[k]) return false;
  return true;
}

// Two texts are equal; those of up to sixteen bytes are compared in line.
[[gnu::always_inline]] inline bool Text_Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.size() <= 16 ? Text_SameBytes(a.data(), b.data(), a.size()) : a == b;
}

}  // namespace ambervane
