// Random bytes as a font collection: every member the header names (up to a
// few) is copied out or refused, never grown past what the file can hold,
// and a member copied out loads or fails as a font like any other file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vexa/font.h"
#include "vexa/parse/collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexa;
  parse::Bytes file(data, size);
  uint32_t count = parse::collection_font_count(file);
  for (uint32_t m = 0; m < 4 && m <= count; m++) {
    std::vector<uint8_t> one;
    if (!parse::collection_extract_font(file, m, one)) {
      if (!one.empty()) __builtin_trap();
      continue;
    }
    if (m >= count) __builtin_trap();
    // The directory plus disjoint tables inside the file, each padded to 4.
    uint64_t n = one.size() >= 6 ? (uint64_t(one[4]) << 8 | one[5]) : 0;
    if (one.size() > 12 + 16 * n + size + 3 * n) __builtin_trap();
    Font font;
    if (font_load(one, font) == Parse_Error::None) {
      Outline o;
      font_glyph_outline(font, 0, o);
      font_destroy(font);
    }
  }
  return 0;
}
