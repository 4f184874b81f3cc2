// Engine identities: random version-4 UUIDs for nodes, scenes and listener
// handles.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ambervane {

struct Uuid {
  std::array<uint8_t, 16> bytes{};
  bool operator==(const Uuid&) const = default;
  bool IsZero() const {
    for (uint8_t b : bytes)
      if (b) return false;
    return true;
  }
};

// A new random UUID with the version nibble 4 and the variant bits 10, drawn
// from the calling thread's generator.
Uuid Uuid_New();
// Lower-case 8-4-4-4-12 text.
std::string Uuid_Format(const Uuid& id);

struct UuidHash {
  size_t operator()(const Uuid& id) const noexcept {
    uint64_t a, b;
    __builtin_memcpy(&a, id.bytes.data(), 8);
    __builtin_memcpy(&b, id.bytes.data() + 8, 8);
    return static_cast<size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
  }
};

}  // namespace ambervane
