// Game text over SDL2_ttf as lines of runs. Each paragraph's code points get
// their bidi levels and scripts from the text engine's itemizer; every run of
// one level and one script is shaped with that script and direction set on
// the font (and the font put back as it was), and the runs of a line are
// placed in visual order. Wrapping, measuring and drawing use the same
// lines. Text in one script with no right-to-left character is shaped and
// wrapped by SDL2_ttf in one piece, with its script set (Latin names none,
// so Latin text draws as it always did).
#pragma once
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace ambervane {

struct TtfRun {
  uint32_t start = 0, end = 0;  // bytes of the text
  uint32_t script = 0;          // ISO 15924 tag, first letter in the high byte; 0: none named (Latin, common)
  bool rtl = false;
  int x = 0, w = 0;  // place in its line
};

struct TtfLine {
  std::vector<TtfRun> runs;  // visual order
  int x = 0;                 // in the block: lines of a right-to-left paragraph sit at its right
  int width = 0;
};

struct TtfLayout {
  // The text goes to SDL2_ttf in one piece, shaped with `script`.
  bool whole = false;
  uint32_t script = 0;
  std::vector<TtfLine> lines;  // by runs only
  int width = 0, height = 0;   // height: lines times the font's line skip
};

// Lays out text whose line breaks are line feeds and which holds no other
// control character (GameText_Clean); `wrap` > 0 wraps lines to that width.
// False when the font fails to measure it.
bool TtfText_Layout(TTF_Font* font, std::string_view text, int wrap, TtfLayout& out);

// Width and height of the text as TtfText_Layout lays it out (a whole text
// as SDL2_ttf sizes it). False when it can't be measured.
bool TtfText_Size(TTF_Font* font, std::string_view text, int wrap, int* w, int* h);

// The text's picture in `color` (ARGB8888, straight alpha), or none for
// text that draws nothing or can't be drawn.
SDL_Surface* TtfText_Render(TTF_Font* font, std::string_view text, int wrap, SDL_Color color);

// The visual order of pieces of one line of text that are placed one by one
// (the words of a rich text): `pieces` are byte ranges of `line` in logical
// order, and each takes the bidi level of its first character in the whole
// line (its direction from the first strong character). `order` receives
// the piece indices from left to right. True when the line reads right to
// left.
bool TextLine_VisualOrder(std::string_view line, std::span<const std::pair<uint32_t, uint32_t>> pieces,
                          std::vector<uint32_t>& order);

// The shaping script and direction a font has for one run; the font's own
// state (no script named, left to right) comes back when it goes.
class TtfShaping {
 public:
  TtfShaping(TTF_Font* font, uint32_t script, bool rtl);
  ~TtfShaping();
  TtfShaping(const TtfShaping&) = delete;
  TtfShaping& operator=(const TtfShaping&) = delete;

 private:
  TTF_Font* font_ = nullptr;
};

}  // namespace ambervane
