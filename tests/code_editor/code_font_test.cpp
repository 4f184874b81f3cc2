// The code font: characters it lacks are drawn from the system's fallback
// fonts when one of them has the glyph, and a hollow box marks what none has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "code_editor/paint_surface.h"
#include "support/oracle.h"

namespace code_editor {
namespace {

// Whether a fallback font with CJK and one with Arabic are on this machine
// (the set-up installs both).
bool fallbacksInstalled() {
  return access("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", R_OK) == 0 &&
         access("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", R_OK) == 0;
}

TEST(CodeFont, CharactersTheCodeFontLacksComeFromTheFallbackFonts) {
  AMBERVANE_NEED_ORACLE(fallbacksInstalled(), "the fallback fonts (fonts-noto-cjk, fonts-dejavu-core)");
  Code_Font font;
  ASSERT_TRUE(code_font_open(font, 15));
  // Latin from the code font itself; 日 from the CJK font, ب (Arabic beh)
  // from DejaVu Sans: each with coverage, none a box.
  for (uint32_t cp : {uint32_t('A'), uint32_t(0x65E5), uint32_t(0x0628)}) {
    const Glyph& g = code_font_glyph(font, cp);
    EXPECT_FALSE(g.missing) << std::hex << cp;
    EXPECT_GT(g.w, 0) << std::hex << cp;
    EXPECT_GT(g.h, 0) << std::hex << cp;
  }
  // A fallback glyph follows the font's size.
  const int small = code_font_glyph(font, 0x65E5).h;
  code_font_resize(font, 30);
  EXPECT_GT(code_font_glyph(font, 0x65E5).h, small * 3 / 2);
}

TEST(CodeFont, ACharacterNoFontHasIsAHollowBox) {
  Code_Font font;
  ASSERT_TRUE(code_font_open(font, 15));
  // A code point of the private use area: no font here draws it.
  const Glyph& g = code_font_glyph(font, 0x10FFFD);
  EXPECT_TRUE(g.missing);
  Paint_Surface s;
  surface_resize(s, 40, 30);
  surface_clear(s, {0, 0, 0, 255});
  draw_glyph(s, font, 0x10FFFD, 4, 4, {255, 255, 255, 255});
  int lit = 0;
  for (size_t i = 0; i < s.pixels.size(); i += 4) lit += s.pixels[i] > 0;
  EXPECT_GT(lit, 10) << "the box's edges are drawn";
}

}  // namespace
}  // namespace code_editor
