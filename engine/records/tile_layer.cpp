// Base64 form of painted tile layers.
#include "engine/records/tile_layer.h"

#include <algorithm>

#include "engine/records/base64.h"

namespace ambervane {

// Turns painted cells into base64 text and back, four bytes per cell, so a layer decoded with its
// own cell count comes back unchanged.
std::vector<uint32_t> TileLayer_Decode(std::string_view text, size_t cellCount, size_t* stored) {
  std::vector<uint32_t> cells(cellCount, 0);
  std::vector<uint8_t> bytes;
  if (stored) *stored = 0;
  if (text.empty() || !Base64_Decode(text, bytes)) return cells;
  if (stored) *stored = bytes.size() / 4;
  // Bytes short of a whole cell are dropped: 10 bytes with five cells wanted fill two cells, and
  // the other three stay 0.
  size_t usable = std::min(cellCount, bytes.size() / 4);
  for (size_t i = 0; i < usable; ++i)
    cells[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 | uint32_t{bytes[4 * i + 2]} << 16 |
               uint32_t{bytes[4 * i + 3]} << 24;
  return cells;
}

std::string TileLayer_Encode(const std::vector<uint32_t>& tiles) {
  std::vector<uint8_t> bytes(tiles.size() * 4);
  for (size_t i = 0; i < tiles.size(); ++i)
    for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<uint8_t>(tiles[i] >> (8 * k));
  return Base64_Encode(bytes.data(), bytes.size());
}

}  // namespace ambervane
