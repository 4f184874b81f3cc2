// Version-4 UUIDs from a per-thread generator seeded by the system.
#include "engine/core/uuid.h"

#include <random>

namespace ambervane {

// Fills sixteen bytes from two 64-bit draws, stamps the version and variant bits over them, and
// prints them as lowercase hex.
Uuid Uuid_New() {
  thread_local std::mt19937_64 rng = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }();
  Uuid id;
  uint64_t a = rng(), b = rng();
  for (int i = 0; i < 8; ++i) {
    // Shifting takes the low byte first, whatever the machine's byte order.
    id.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
    id.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
  }
  id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x40);  // version 4
  id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // variant 10
  return id;
}

std::string Uuid_Format(const Uuid& id) {
  static const char* hex = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Dashes before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    s.push_back(hex[id.bytes[i] >> 4]);
    s.push_back(hex[id.bytes[i] & 15]);
  }
  return s;
}

}  // namespace ambervane
