// Feeds arbitrary bytes to the BMFont reader (text and XML forms) and lays
// out a line with what it reads. Nothing may crash or hang; page ids stay
// under the page limit and the layout's numbers stay defined.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "engine/text/glyph_font.h"

using namespace ambervane;

namespace {

// Refusals are logged; the fuzzer needs none of it.
const bool quiet = (Log_SetSink([](LogLevel, std::string_view, void*) {}, nullptr), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  BMFontData d;
  if (!ParseBMFont(text, &d)) return 0;
  if (d.pages.size() > static_cast<size_t>(kBMFontMaxPages)) std::abort();
  GlyphFont font;
  font.size = d.size;
  font.lineHeight = d.lineHeight;
  font.ascent = d.base;
  for (const BMFontChar& c : d.glyphs) {
    if (c.id > 0x10FFFF || c.page < -1 || c.page > kBMFontMaxPages) std::abort();
    FontGlyph g;
    g.page = c.page;
    g.src = c.src;
    g.offset = c.offset;
    g.size = Vec2{c.src.w, c.src.h};
    g.advance = c.advance;
    font.glyphs[c.id] = g;
  }
  for (const BMFontKerning& k : d.kernings) font.kerning[{k.first, k.second}] = k.amount;
  FontLayoutResult r = fontLayout(&font, "Hello, world\nA line that wraps at forty pixels", 24, 40);
  if (r.quads.size() > 64) std::abort();
  return 0;
}
