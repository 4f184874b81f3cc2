// Spans over the fonts embedded by CMakeLists.txt.
#include "ambervane_fonts/fonts.h"

#include "ambervane_data/embed.h"

// Maps each Embedded_Font value to the bytes linked into the program and to the name of its source
// file. The declarations bring in the start and end symbols of each font, and embedded_font turns
// a pair into a span without copying. A new font needs a declaration here, an enumerator, and a
// case in both switches.
AMBERVANE_EMBED_DECLARE(ambervane_font_inter_regular)
AMBERVANE_EMBED_DECLARE(ambervane_font_inter_bold)
AMBERVANE_EMBED_DECLARE(ambervane_font_inter_italic)
AMBERVANE_EMBED_DECLARE(ambervane_font_inter_bold_italic)
AMBERVANE_EMBED_DECLARE(ambervane_font_twemoji)
AMBERVANE_EMBED_DECLARE(ambervane_font_liberation_mono)
AMBERVANE_EMBED_DECLARE(ambervane_font_open_sans)
AMBERVANE_EMBED_DECLARE(ambervane_font_fa_solid)

namespace ambervane_fonts {

// Count is not a font: it leaves the switch and gives an empty span, as does a value outside the
// enum.
std::span<const uint8_t> embedded_font(Embedded_Font font) {
  switch (font) {
    case Embedded_Font::Inter_Regular: return AMBERVANE_EMBED_SPAN(ambervane_font_inter_regular);
    case Embedded_Font::Inter_Bold: return AMBERVANE_EMBED_SPAN(ambervane_font_inter_bold);
    case Embedded_Font::Inter_Italic: return AMBERVANE_EMBED_SPAN(ambervane_font_inter_italic);
    case Embedded_Font::Inter_Bold_Italic: return AMBERVANE_EMBED_SPAN(ambervane_font_inter_bold_italic);
    case Embedded_Font::Twemoji: return AMBERVANE_EMBED_SPAN(ambervane_font_twemoji);
    case Embedded_Font::Liberation_Mono: return AMBERVANE_EMBED_SPAN(ambervane_font_liberation_mono);
    case Embedded_Font::Open_Sans: return AMBERVANE_EMBED_SPAN(ambervane_font_open_sans);
    case Embedded_Font::Font_Awesome_Solid: return AMBERVANE_EMBED_SPAN(ambervane_font_fa_solid);
    case Embedded_Font::Count: break;
  }
  return {};
}

// The views point at string literals, so they stay valid for the whole run. Count gives an empty
// view.
std::string_view embedded_font_file(Embedded_Font font) {
  switch (font) {
    case Embedded_Font::Inter_Regular: return "Inter-Regular.ttf";
    case Embedded_Font::Inter_Bold: return "Inter-Bold.ttf";
    case Embedded_Font::Inter_Italic: return "Inter-Italic.ttf";
    case Embedded_Font::Inter_Bold_Italic: return "Inter-BoldItalic.ttf";
    case Embedded_Font::Twemoji: return "TwemojiMozilla.ttf";
    case Embedded_Font::Liberation_Mono: return "LiberationMono-Regular.ttf";
    case Embedded_Font::Open_Sans: return "OpenSans-Regular.ttf";
    case Embedded_Font::Font_Awesome_Solid: return "fa-solid-900.ttf";
    case Embedded_Font::Count: break;
  }
  return {};
}

}  // namespace ambervane_fonts
