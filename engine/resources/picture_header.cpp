// Picture headers: each format's signature and where it keeps its size: for
// GIF the logical screen, for WebP the canvas of the extended form.
#include "engine/resources/picture_header.h"

#include <cstring>

namespace ambervane {

namespace {

struct Bytes {
  std::span<const uint8_t> b;
  bool has(size_t at, size_t n) const { return at <= b.size() && n <= b.size() - at; }
  uint32_t be16(size_t at) const { return uint32_t(b[at]) << 8 | b[at + 1]; }
  uint32_t le16(size_t at) const { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
  uint32_t be32(size_t at) const { return be16(at) << 16 | be16(at + 2); }
  uint32_t le32(size_t at) const { return le16(at) | le16(at + 2) << 16; }
  uint32_t le24(size_t at) const { return le16(at) | uint32_t(b[at + 2]) << 16; }
  bool starts(size_t at, const char* sig, size_t n) const { return has(at, n) && std::memcmp(&b[at], sig, n) == 0; }
};

bool set(PictureHeader* out, const char* format, uint32_t w, uint32_t h) {
  *out = PictureHeader{format, w, h};
  return true;
}

bool png(const Bytes& d, PictureHeader* out) {
  if (!d.starts(0, "\x89PNG\r\n\x1a\n", 8) || !d.has(8, 16) || !d.starts(12, "IHDR", 4)) return false;
  return set(out, "PNG", d.be32(16), d.be32(20));
}

// JPEG: markers up to the first start-of-frame, whose size the decoder uses.
bool jpeg(const Bytes& d, PictureHeader* out) {
  if (!d.has(0, 3) || d.b[0] != 0xFF || d.b[1] != 0xD8 || d.b[2] != 0xFF) return false;
  size_t at = 2;
  while (d.has(at, 4)) {
    if (d.b[at] != 0xFF) return false;
    uint8_t marker = d.b[at + 1];
    if (marker == 0xFF) {  // fill bytes before a marker
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers with no length
      at += 2;
      continue;
    }
    uint32_t length = d.be16(at + 2);
    if (length < 2) return false;
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (!d.has(at + 4, 5)) return false;
      return set(out, "JPEG", d.be16(at + 7), d.be16(at + 5));
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // the end or the scan with no frame before it
    at += 2 + length;
  }
  return false;
}

// The logical screen: every frame is drawn on it, and one outside it is
// refused by the decoder.
bool gif(const Bytes& d, PictureHeader* out) {
  if (!(d.starts(0, "GIF87a", 6) || d.starts(0, "GIF89a", 6)) || !d.has(6, 4)) return false;
  return set(out, "GIF", d.le16(6), d.le16(8));
}

bool bmp(const Bytes& d, PictureHeader* out) {
  if (!d.starts(0, "BM", 2) || !d.has(14, 4)) return false;
  uint32_t headerSize = d.le32(14);
  if (headerSize == 12) {  // the old core header: 16-bit sides
    if (!d.has(18, 4)) return false;
    return set(out, "BMP", d.le16(18), d.le16(20));
  }
  if (!d.has(18, 8)) return false;
  int32_t w = int32_t(d.le32(18)), h = int32_t(d.le32(22));
  // A negative height is a picture stored top row first.
  auto side = [](int32_t v) { return v < 0 ? uint32_t(0) - uint32_t(v) : uint32_t(v); };
  return set(out, "BMP", side(w), side(h));
}

bool qoi(const Bytes& d, PictureHeader* out) {
  if (!d.starts(0, "qoif", 4) || !d.has(4, 8)) return false;
  return set(out, "QOI", d.be32(4), d.be32(8));
}

bool webp(const Bytes& d, PictureHeader* out) {
  if (!d.starts(0, "RIFF", 4) || !d.starts(8, "WEBP", 4) || !d.has(12, 8)) return false;
  if (d.starts(12, "VP8X", 4)) {
    if (!d.has(24, 6)) return false;
    return set(out, "WebP", d.le24(24) + 1, d.le24(27) + 1);
  }
  if (d.starts(12, "VP8L", 4)) {
    if (!d.has(21, 4) || d.b[20] != 0x2F) return false;
    uint32_t bits = d.le32(21);
    return set(out, "WebP", (bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1);
  }
  if (d.starts(12, "VP8 ", 4)) {
    if (!d.has(26, 4) || !d.starts(23, "\x9d\x01\x2a", 3)) return false;
    return set(out, "WebP", d.le16(26) & 0x3FFF, d.le16(28) & 0x3FFF);
  }
  return false;
}

// TGA has no signature: its header's fields must hold values a TGA can have.
bool tga(const Bytes& d, PictureHeader* out) {
  if (!d.has(0, 18)) return false;
  uint8_t mapType = d.b[1], type = d.b[2], depth = d.b[16];
  bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  if (mapType > 1 || !knownType || !knownDepth) return false;
  return set(out, "TGA", d.le16(12), d.le16(14));
}

}  // namespace

bool Picture_ReadHeader(std::span<const uint8_t> bytes, PictureHeader* out) {
  *out = PictureHeader{};
  Bytes d{bytes};
  return png(d, out) || jpeg(d, out) || gif(d, out) || bmp(d, out) || qoi(d, out) || webp(d, out) || tga(d, out);
}

}  // namespace ambervane
