// Feeds arbitrary bytes to the MSDF atlas description reader, then lays out
// a text with what it read. Nothing may throw or crash; a layout's quads
// come one per drawn character at most.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/text/glyph_font.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  GlyphFont f;
  if (!MsdfAtlas_Read(text, &f)) return 0;
  if (!f.msdf || !(f.size > 0)) std::abort();
  constexpr std::string_view kSample = "AV To\tWA\nfi \xC3\xA9 \xF0\x9F\x98\x80";
  FontLayoutResult r = fontLayout(&f, kSample, 17, 120);
  if (r.quads.size() > kSample.size()) std::abort();
  fontLayout(&f, kSample, 0, 0);
  return 0;
}
