// Base64 form of painted tile layers.
#include "engine/records/tile_layer.h"

#include <algorithm>

namespace ambervane {

static int b64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::vector<uint32_t> TileLayer_Decode(std::string_view text, size_t cellCount) {
  std::vector<uint32_t> cells(cellCount, 0);
  if (text.size() % 4 != 0 || cellCount == 0) return cells;
  // Validate first so that bad text leaves every cell 0.
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad++;
  if (text.size() >= 2 && text[text.size() - 2] == '=') pad++;
  for (size_t i = 0; i < text.size() - pad; i++)
    if (b64Value(static_cast<unsigned char>(text[i])) < 0) return cells;
  size_t byteCount = text.size() / 4 * 3 - pad;
  size_t usable = std::min(cellCount, byteCount / 4);
  size_t cell = 0, shift = 0;
  uint32_t acc = 0;
  size_t bytesOut = 0;
  auto put = [&](uint8_t b) {
    if (cell >= usable) return;
    acc |= uint32_t{b} << shift;
    shift += 8;
    if (shift == 32) {
      cells[cell++] = acc;
      acc = 0;
      shift = 0;
    }
  };
  for (size_t i = 0; i < text.size() && cell < usable; i += 4) {
    uint32_t v = 0;
    for (int k = 0; k < 4; k++) {
      int d = b64Value(static_cast<unsigned char>(text[i + k]));
      v = (v << 6) | static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    for (int k = 0; k < 3 && bytesOut < byteCount; k++, bytesOut++) put(static_cast<uint8_t>(v >> (16 - 8 * k)));
  }
  return cells;
}

std::string TileLayer_Encode(const std::vector<uint32_t>& tiles) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t n = tiles.size() * 4;
  out.reserve((n + 2) / 3 * 4);
  auto byteAt = [&](size_t i) -> uint32_t { return (tiles[i / 4] >> (8 * (i % 4))) & 0xFF; };
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = byteAt(i) << 16;
    if (i + 1 < n) v |= byteAt(i + 1) << 8;
    if (i + 2 < n) v |= byteAt(i + 2);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += i + 1 < n ? alphabet[(v >> 6) & 63] : '=';
    out += i + 2 < n ? alphabet[v & 63] : '=';
  }
  return out;
}

}  // namespace ambervane
