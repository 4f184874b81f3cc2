// Short texts (names of nodes and attributes, mostly) read and compared a
// word at a time: most are a few bytes long, and a call to compare them
// costs more than the comparison does.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ambervane {

// Words read from text hold its first byte in their low byte.
static_assert(std::endian::native == std::endian::little);

[[gnu::always_inline]] inline uint64_t Text_Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Two bytes, the first in the low byte.
[[gnu::always_inline]] inline uint16_t Text_Load2(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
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

// Sets `s` to the n bytes at p, which lie outside it. A text reused from an
// earlier read mostly has the room already: then the bytes are appended to
// the emptied text, without the general assign's handling of a text that
// overlaps its own storage or must grow (a call of its own for every text).
[[gnu::always_inline]] inline void Text_AssignInPlace(std::string& s, const char* p, size_t n) {
  if (n > s.capacity()) [[unlikely]] {
    s.assign(p, n);
    return;
  }
  s.clear();
  s.append(p, n);
}
inline void Text_AssignInPlace(std::string& s, std::string_view v) { Text_AssignInPlace(s, v.data(), v.size()); }

// How many bytes of `s` are `c`: a word at a time, with no byte read
// outside `s` and no call per match (separators of a list are dense).
inline size_t Text_CountByte(std::string_view s, char c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  const uint64_t pattern = 0x0101010101010101u * static_cast<unsigned char>(c);
  // A 1 in each byte of the word that is `c`, exactly; the bytes' sum (at
  // most 8) is gathered into the top byte by one multiplication.
  auto ones = [&](uint64_t w) {
    const uint64_t x = w ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
  };
  auto sum = [](uint64_t bytes) { return static_cast<size_t>((bytes * 0x0101010101010101u) >> 56); };
  const char* p = s.data();
  const size_t n = s.size();
  if (n < 8) {
    size_t count = 0;
    for (size_t k = 0; k < n; k++) count += p[k] == c;
    return count;
  }
  size_t count = 0, k = 0;
  for (; k + 8 <= n; k += 8) count += sum(ones(Text_Load8(p + k)));
  if (k < n) {
    // The last word read again from its end, the bytes already counted
    // shifted out (the low bytes of a word are the first in memory).
    const size_t seen = 8 - (n - k);
    count += sum(ones(Text_Load8(p + n - 8)) >> (8 * seen));
  }
  return count;
}

}  // namespace ambervane
