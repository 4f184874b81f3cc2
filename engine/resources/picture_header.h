// The size a picture file declares, read from its header before anything is
// decoded: the formats the engine draws (PNG, JPEG, WebP, BMP, GIF, TGA, QOI).
#pragma once
#include <cstdint>
#include <span>

namespace ambervane {

struct PictureHeader {
  const char* format = nullptr;  // "PNG", ...; null when no format was recognised
  uint32_t width = 0, height = 0;
};

// The format and the pixel size the decoder will allocate for. False when the
// bytes start no picture of a known format or its header is cut short; a
// size of 0 in either side is returned as read (the decoder refuses it).
bool Picture_ReadHeader(std::span<const uint8_t> bytes, PictureHeader* out);

}  // namespace ambervane
