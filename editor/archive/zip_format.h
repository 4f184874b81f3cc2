// The zip records both the writer and the reader use: signatures, fixed
// sizes and little-endian field access.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace ambervane_editor {

inline constexpr uint32_t kZipLocalSig = 0x04034B50;
inline constexpr uint32_t kZipCentralSig = 0x02014B50;
inline constexpr uint32_t kZipEndSig = 0x06054B50;
inline constexpr uint32_t kZip64LocatorSig = 0x07064B50;
inline constexpr size_t kZipLocalSize = 30;
inline constexpr size_t kZipCentralSize = 46;
inline constexpr size_t kZipEndSize = 22;
inline constexpr size_t kZip64LocatorSize = 20;
inline constexpr size_t kZipMaxComment = 65535;
inline constexpr size_t kZipMaxEntries = 65535;
// Largest entry or archive size the 32-bit fields hold; 0xFFFFFFFF itself
// means "see the zip64 record" to readers, so it is never written.
inline constexpr uint64_t kZipMaxSize = 0xFFFFFFFEull;

inline uint16_t zipGet16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t zipGet32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void zipPut16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void zipPut32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// CRC-32 of the zip polynomial, continued from crc (0 to start).
uint32_t Zip_Crc32(uint32_t crc, const void* data, size_t size);

// The operating system's text for an errno value.
std::string Zip_ErrorText(int err);

}  // namespace ambervane_editor
