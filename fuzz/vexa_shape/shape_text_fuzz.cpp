// Random text through layout_paragraph and the shaper with real fonts. The
// first bytes choose the fonts, the direction, the width, the switched-off
// features and a script tag for a direct shaping call (so Arabic and Indic
// processing also run over text of other scripts); the rest is the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "ambervane_fonts/fonts.h"
#include "vexa/font.h"
#include "vexa/layout/layout.h"
#include "vexa/shape/cache.h"

namespace {

using ambervane_fonts::Embedded_Font;

vexa::Font* font_of(Embedded_Font which) {
  static std::unique_ptr<vexa::Font> fonts[size_t(Embedded_Font::Count)];
  static bool tried[size_t(Embedded_Font::Count)];
  size_t i = size_t(which);
  if (!tried[i]) {
    tried[i] = true;
    auto f = std::make_unique<vexa::Font>();
    if (vexa::font_load(ambervane_fonts::embedded_font(which), *f) == vexa::Parse_Error::None) fonts[i] = std::move(f);
  }
  return fonts[i].get();
}

const char* const SCRIPTS[] = {"latn", "arab", "deva", "beng", "khmr", "mlym", "hebr", "thai"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static vexa::Cache cache;
  static bool made = false;
  if (!made) {
    vexa::cache_make(cache, 64);
    made = true;
  }
  uint8_t pick = data[0], dir = data[1], width = data[2], misc = data[3];
  std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
  const vexa::Font* stack[3];
  size_t n = 0;
  const Embedded_Font order[] = {Embedded_Font::Inter_Regular, Embedded_Font::Open_Sans, Embedded_Font::Twemoji,
                                 Embedded_Font::Liberation_Mono};
  for (int b = 0; b < 4 && n < 3; b++)
    if (pick & (1 << b))
      if (vexa::Font* f = font_of(order[b])) stack[n++] = f;
  if (n == 0) stack[n++] = font_of(Embedded_Font::Inter_Regular);
  vexa::Layout_Options o;
  o.fonts = std::span<const vexa::Font* const>(stack, n);
  o.size = float(8 + (pick >> 4) * 4);
  o.direction = dir % 3;
  o.max_width = float(width) * 2;
  o.features = misc & 7;
  std::vector<vexa::Layout_Line> lines;
  vexa::layout_paragraph(text, o, cache, lines);
  const char* s = SCRIPTS[(misc >> 3) % 8];
  std::vector<vexa::shape::Shaped_Glyph> glyphs;
  vexa::shape::shape_text(*stack[0], text, vexa::parse::make_tag(s[0], s[1], s[2], s[3]), o.features, o.size, glyphs);
  return 0;
}
