// Standard Base64: one validating decoder and the encoder.
#include "engine/records/base64.h"

namespace ambervane {

// Padding '=' also yields -1, which the decoder relies on to reject it anywhere but at the end.
static int b64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool Base64_Decode(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad++;
  if (text.size() >= 2 && text[text.size() - 2] == '=') pad++;
  // Validate first so that bad text yields nothing.
  for (size_t i = 0; i < text.size() - pad; i++)
    if (b64Value(static_cast<unsigned char>(text[i])) < 0) return false;
  // Padding is only counted in non-empty text, which has at least 4 characters here, so this can't
  // go below zero. "TWE=" gives 3 - 1 = 2 bytes.
  size_t byteCount = text.size() / 4 * 3 - pad;
  out.reserve(byteCount);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    // Four 6-bit values fill 24 bits, with padding as zeros: "TWE=" becomes 0x4D6100.
    for (int k = 0; k < 4; k++) {
      int d = b64Value(static_cast<unsigned char>(text[i + k]));
      v = (v << 6) | static_cast<uint32_t>(d < 0 ? 0 : d);
    }
    // The byte count ends the last group early, so 0x4D and 0x61 are stored and the padding's zero
    // byte is not.
    for (int k = 0; k < 3 && out.size() < byteCount; k++) out.push_back(static_cast<uint8_t>(v >> (16 - 8 * k)));
  }
  return true;
}

std::string Base64_Encode(const uint8_t* data, size_t n) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = uint32_t{data[i]} << 16;
    if (i + 1 < n) v |= uint32_t{data[i + 1]} << 8;
    if (i + 2 < n) v |= data[i + 2];
    out.push_back(alphabet[v >> 18 & 63]);
    out.push_back(alphabet[v >> 12 & 63]);
    // One leftover byte ends in two characters and "==", two leftover bytes in three and "=".
    out.push_back(i + 1 < n ? alphabet[v >> 6 & 63] : '=');
    out.push_back(i + 2 < n ? alphabet[v & 63] : '=');
  }
  return out;
}

}  // namespace ambervane
