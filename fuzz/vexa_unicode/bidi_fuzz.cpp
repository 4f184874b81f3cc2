// Bidi levels over arbitrary bytes: one level and one offset per decoded
// code point, offsets strictly increasing inside the text, levels at most 125.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "vexa/bidi/bidi_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t para = data[0] & 1;
  const size_t len = size - 1;
  char* buf = static_cast<char*>(std::malloc(len ? len : 1));
  for (size_t i = 0; i < len; i++) buf[i] = static_cast<char>(data[i + 1]);
  std::vector<uint8_t> levels;
  std::vector<int> offsets;
  vexa::resolve_levels(std::string_view(buf, len), para, levels, offsets);
  if (levels.size() != offsets.size()) std::abort();
  for (size_t i = 0; i < levels.size(); i++) {
    if (levels[i] > 125) std::abort();
    if (offsets[i] < 0 || static_cast<size_t>(offsets[i]) >= len) std::abort();
    if (i && offsets[i] <= offsets[i - 1]) std::abort();
  }
  if (len && (levels.empty() || offsets[0] != 0)) std::abort();
  std::free(buf);
  return 0;
}
