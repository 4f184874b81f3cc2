// The line breaker over arbitrary code point sequences: decoded UTF-8, or raw
// 32-bit values (negative and above U+10FFFF too). Required breaks are also
// allowed ones, and the first position is never marked.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vexa/itemize/grapheme.h"
#include "vexa/linebreak/line_break.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    vexa::find_line_breaks(nullptr, 0, nullptr, nullptr);
    return 0;
  }
  std::vector<int32_t> cps;
  if (data[0] & 1) {
    for (size_t i = 1; i + 4 <= size; i += 4) {
      int32_t v;
      std::memcpy(&v, data + i, 4);
      // Mostly real code points, sometimes anything at all.
      cps.push_back((data[0] & 2) ? v : static_cast<int32_t>(static_cast<uint32_t>(v) % 0x110000));
    }
  } else {
    for (size_t i = 1; i < size;) {
      vexa::Utf8_Decoded d = vexa::utf8_decode(data + i, size - i);
      cps.push_back(d.cp);
      i += static_cast<size_t>(d.width);
    }
  }
  const size_t n = cps.size();
  uint8_t* allowed = static_cast<uint8_t*>(std::malloc(n ? n : 1));
  uint8_t* required = static_cast<uint8_t*>(std::malloc(n ? n : 1));
  vexa::find_line_breaks(cps.data(), n, allowed, required);
  for (size_t i = 0; i < n; i++) {
    if (allowed[i] > 1 || required[i] > 1) std::abort();
    if (required[i] && !allowed[i]) std::abort();
  }
  if (n && (allowed[0] || required[0])) std::abort();
  std::free(allowed);
  std::free(required);
  return 0;
}
