// The fonts embedded into the program (see data/fonts and their licences).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace ambervane_fonts {

enum class Embedded_Font : uint8_t {
  Inter_Regular,
  Inter_Bold,
  Inter_Italic,
  Inter_Bold_Italic,
  Twemoji,          // colour emoji (COLR + CPAL)
  Liberation_Mono,  // monospaced
  Open_Sans,
  Font_Awesome_Solid,  // icons
  Count
};

// The font file's bytes; valid for the whole run.
std::span<const uint8_t> embedded_font(Embedded_Font font);
// The file name it was embedded from, e.g. "Inter-Regular.ttf".
std::string_view embedded_font_file(Embedded_Font font);

}  // namespace ambervane_fonts
