// Game text over SDL2_ttf by runs: each run is shaped with its script and
// direction (Arabic joins, Hebrew reads right to left, Devanagari
// reorders, brackets mirror), runs sit in visual order, the font is put back
// as it was, and line breaks, tabs and control characters are one form.
#include "engine/render/ttf_runs.h"

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/text_breaks.h"
#include "engine/render/ttf_text.h"
#include "support/oracle.h"

using namespace ambervane;

namespace {

const char* kArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char* kDevanagari = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TtfRuns : public ::testing::Test {
 protected:
  std::vector<TTF_Font*> opened;
  void SetUp() override { ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0); }
  void TearDown() override {
    for (TTF_Font* f : opened) TTF_CloseFont(f);
  }
  // The font at `path` (from the set-up's font packages), or none: the
  // caller skips (fails under CI=true).
  TTF_Font* font(const char* path, int size = 32) {
    if (access(path, R_OK) != 0) return nullptr;
    TTF_Font* f = TTF_OpenFont(path, size);
    if (f) opened.push_back(f);
    return f;
  }
};

// Pixels of a picture, row by row, as alpha values.
std::vector<uint8_t> coverage(SDL_Surface* s) {
  std::vector<uint8_t> out;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, static_cast<uint8_t*>(argb->pixels) + y * argb->pitch + x * 4, 4);
      out.push_back(uint8_t(v >> 24));
    }
  SDL_FreeSurface(argb);
  return out;
}

// The picture SDL2_ttf draws for one line with the font as it is.
std::vector<uint8_t> plainPicture(TTF_Font* f, const char* text, int* w) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text, SDL_Color{255, 255, 255, 255});
  *w = s ? s->w : 0;
  std::vector<uint8_t> c = s ? coverage(s) : std::vector<uint8_t>{};
  if (s) SDL_FreeSurface(s);
  return c;
}

std::vector<uint8_t> runsPicture(TTF_Font* f, const char* text, int* w) {
  SDL_Surface* s = TtfText_Render(f, text, 0, SDL_Color{255, 255, 255, 255});
  *w = s ? s->w : 0;
  std::vector<uint8_t> c = s ? coverage(s) : std::vector<uint8_t>{};
  if (s) SDL_FreeSurface(s);
  return c;
}

int plainWidth(TTF_Font* f, const char* text) {
  int w = 0, h = 0;
  TTF_SizeUTF8(f, text, &w, &h);
  return w;
}

TEST_F(TtfRuns, ArabicLettersJoinAndTheFontIsPutBack) {
  TTF_Font* f = font(kArabic);
  AMBERVANE_NEED_ORACLE(f, kArabic);
  const char* word = "\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645";  // salaam alaykum
  // As SDL2_ttf shapes it with no script and left to right: every letter
  // in its isolated form.
  int isolatedW = 0;
  std::vector<uint8_t> isolated = plainPicture(f, word, &isolatedW);
  int w = 0, h = 0;
  ASSERT_TRUE(TtfText_Size(f, word, 0, &w, &h));
  EXPECT_NE(w, isolatedW) << "joined letters take other widths than isolated ones";
  int gw = 0, gh = 0;
  ASSERT_TRUE(TTF_GetStringSizeWrapped(f, word, 0, 0, &gw, &gh));
  EXPECT_EQ(gw, w) << "the text engine measures game text by its runs";
  int drawnW = 0;
  std::vector<uint8_t> drawn = runsPicture(f, word, &drawnW);
  EXPECT_EQ(drawnW, w) << "the picture is as wide as the text measures";
  EXPECT_NE(drawn, isolated);
  // Shaped as Arabic, right to left, by hand: what the runs must draw.
  TTF_SetFontScriptName(f, "Arab");
  TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
  int byHandW = 0;
  std::vector<uint8_t> byHand = plainPicture(f, word, &byHandW);
  TTF_SetFontScriptName(f, "Zzzz");
  TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
  EXPECT_EQ(drawnW, byHandW);
  EXPECT_EQ(drawn, byHand) << "one right-to-left Arabic line is one run shaped as Arabic";
  EXPECT_EQ(plainWidth(f, word), isolatedW) << "after the runs the font shapes as it did before";
}

TEST_F(TtfRuns, HebrewReadsRightToLeft) {
  TTF_Font* f = font(kDejaVu);
  AMBERVANE_NEED_ORACLE(f, kDejaVu);
  struct Case {
    const char* what;
    const char* text;
    const char* seen;  // the same picture drawn left to right with no script
  } cases[] = {
      {"letters come right to left", "\u05e9\u05dc", "\u05dc\u05e9"},
      {"brackets in a right-to-left line are mirrored", "(\u05e9\u05dc)", "(\u05dc\u05e9)"},
  };
  for (const Case& c : cases) {
    int w = 0, seenW = 0;
    std::vector<uint8_t> drawn = runsPicture(f, c.text, &w);
    std::vector<uint8_t> seen = plainPicture(f, c.seen, &seenW);
    EXPECT_EQ(w, seenW) << c.what;
    EXPECT_EQ(drawn, seen) << c.what;
  }
}

TEST_F(TtfRuns, MixedLineRunsInVisualOrder) {
  TTF_Font* f = font(kDejaVu);
  AMBERVANE_NEED_ORACLE(f, kDejaVu);
  struct Want {
    std::string text;
    bool rtl;
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<Want> runs;  // left to right
  } cases[] = {
      {"numbers after Hebrew in a left-to-right line stand left of it",
       "abc \u05e9\u05dc\u05d5\u05dd 123",
       {{"abc ", false}, {"123", false}, {"\u05e9\u05dc\u05d5\u05dd ", true}}},
      {"a right-to-left paragraph puts its first word at the right",
       "\u05e9\u05dc\u05d5\u05dd abc",
       {{"abc", false}, {"\u05e9\u05dc\u05d5\u05dd ", true}}},
      {"brackets belong to the right-to-left run around them", "\u05e9 (\u05dc)", {{"\u05e9 (\u05dc)", true}}},
  };
  for (const Case& c : cases) {
    TtfLayout lay;
    ASSERT_TRUE(TtfText_Layout(f, c.text, 0, lay)) << c.what;
    ASSERT_FALSE(lay.whole) << c.what;
    ASSERT_EQ(lay.lines.size(), 1u) << c.what;
    const TtfLine& line = lay.lines[0];
    ASSERT_EQ(line.runs.size(), c.runs.size()) << c.what;
    int x = 0;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      const TtfRun& r = line.runs[i];
      EXPECT_EQ(c.text.substr(r.start, r.end - r.start), c.runs[i].text) << c.what << ", run " << i;
      EXPECT_EQ(r.rtl, c.runs[i].rtl) << c.what << ", run " << i;
      EXPECT_EQ(r.x, x) << c.what << ", run " << i;
      x += r.w;
    }
    EXPECT_EQ(line.width, x) << c.what;
    int w = 0, h = 0;
    ASSERT_TRUE(TtfText_Size(f, c.text, 0, &w, &h)) << c.what;
    EXPECT_EQ(w, x) << c.what << ": measuring uses the same runs";
    EXPECT_EQ(h, TTF_FontLineSkip(f)) << c.what;
  }
}

TEST_F(TtfRuns, DevanagariIsShapedAsDevanagari) {
  TTF_Font* f = font(kDevanagari);
  AMBERVANE_NEED_ORACLE(f, kDevanagari);
  // The i-matra goes before the consonant; a conjunct forms.
  for (const char* text : {"\u0915\u093f", "\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f"}) {
    int plainW = 0, w = 0;
    std::vector<uint8_t> plain = plainPicture(f, text, &plainW);
    std::vector<uint8_t> drawn = runsPicture(f, text, &w);
    TTF_SetFontScriptName(f, "Deva");
    int byHandW = 0;
    std::vector<uint8_t> byHand = plainPicture(f, text, &byHandW);
    TTF_SetFontScriptName(f, "Zzzz");
    EXPECT_NE(drawn, plain) << text << ": not the default shaper's picture";
    EXPECT_EQ(drawn, byHand) << text;
    TtfLayout lay;
    ASSERT_TRUE(TtfText_Layout(f, text, 0, lay));
    EXPECT_TRUE(lay.whole) << text << ": one script, no right-to-left: drawn in one piece";
    EXPECT_EQ(lay.script, ('D' << 24 | 'e' << 16 | 'v' << 8 | 'a')) << text;
  }
}

TEST_F(TtfRuns, LatinIsDrawnInOnePieceAsBefore) {
  TTF_Font* f = font(kDejaVu);
  AMBERVANE_NEED_ORACLE(f, kDejaVu);
  for (const char* text : {"Office AVAWAY", "(Hello), 123!", "na\u00efve caf\u00e9"}) {
    TtfLayout lay;
    ASSERT_TRUE(TtfText_Layout(f, text, 0, lay));
    EXPECT_TRUE(lay.whole) << text;
    EXPECT_EQ(lay.script, 0u) << text << ": no script named, as SDL2_ttf shaped it before";
    int w = 0, h = 0;
    ASSERT_TRUE(TtfText_Size(f, text, 0, &w, &h));
    EXPECT_EQ(w, plainWidth(f, text)) << text;
  }
}

// Wrapping: lines break between words, each line's runs measure within the
// wrap width, and a right-to-left paragraph's lines end at the block's right.
TEST_F(TtfRuns, WrappedRightToLeftLinesFitAndSitRight) {
  TTF_Font* f = font(kDejaVu, 20);
  AMBERVANE_NEED_ORACLE(f, kDejaVu);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "\u05e9\u05dc\u05d5\u05dd ";
  text += "abc";
  const int wrap = 160;
  TtfLayout lay;
  ASSERT_TRUE(TtfText_Layout(f, text, wrap, lay));
  ASSERT_GT(lay.lines.size(), 2u);
  EXPECT_EQ(lay.width, wrap);
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    const TtfLine& line = lay.lines[i];
    EXPECT_LE(line.width, wrap) << "line " << i;
    EXPECT_EQ(line.x + line.width, wrap) << "line " << i << " ends at the right";
  }
  int w = 0, h = 0;
  ASSERT_TRUE(TtfText_Size(f, text, wrap, &w, &h));
  EXPECT_EQ(h, int(lay.lines.size()) * TTF_FontLineSkip(f));
  SDL_Surface* s = TtfText_Render(f, text, wrap, SDL_Color{255, 255, 255, 255});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, wrap);
  EXPECT_EQ(s->h, (int(lay.lines.size()) - 1) * TTF_FontLineSkip(f) + TTF_FontHeight(f));
  SDL_FreeSurface(s);
}

// A word wider than the line is cut between grapheme clusters: every line
// fits, no line starts with a combining mark, and no character is lost.
TEST_F(TtfRuns, AWordWiderThanTheLineIsCutBetweenClusters) {
  TTF_Font* f = font(kDejaVu, 20);
  AMBERVANE_NEED_ORACLE(f, kDejaVu);
  std::string text = "\u05e9 ";
  for (int i = 0; i < 300; ++i) text += "e\u0301";
  const int wrap = 120;
  TtfLayout lay;
  ASSERT_TRUE(TtfText_Layout(f, text, wrap, lay));
  ASSERT_GT(lay.lines.size(), 5u);
  size_t bytes = 0;
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    const TtfLine& line = lay.lines[i];
    EXPECT_LE(line.width, wrap) << "line " << i;
    uint32_t first = UINT32_MAX;
    for (const TtfRun& r : line.runs) {
      first = std::min(first, r.start);
      bytes += r.end - r.start;
    }
    ASSERT_NE(first, UINT32_MAX) << "line " << i;
    EXPECT_NE(text.substr(first, 2), "\u0301") << "line " << i << " starts inside a cluster";
  }
  EXPECT_EQ(bytes, text.size() - 1) << "every character but the space the first line ends with";
}

TEST(GameTextClean, LineBreaksTabsAndControls) {
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"plain text is kept", "Hello, world", "Hello, world"},
      {"a line feed stays one", "a\nb", "a\nb"},
      {"CR LF is one break", "a\r\nb", "a\nb"},
      {"a lone CR is a break", "a\rb", "a\nb"},
      {"CR CR LF is two breaks", "a\r\r\nb", "a\n\nb"},
      {"U+2028 is a break", "a\u2028b", "a\nb"},
      {"U+2029 is a break", "a\u2029b", "a\nb"},
      {"NEL is a break", "a\u0085b", "a\nb"},
      {"a tab is four spaces", "Name:\tValue", "Name:    Value"},
      {"other C0 controls go", std::string("a\x01\x1b\x7f") + "b", "ab"},
      {"a NUL goes", std::string("a\0b", 3), "ab"},
      {"C1 controls go", "a\u0080\u009fb", "ab"},
      {"other characters on the same lead bytes stay", "\u00e9\u2026\u201c\u20ac", "\u00e9\u2026\u201c\u20ac"},
  };
  for (const Case& c : cases) {
    std::string scratch;
    EXPECT_EQ(std::string(GameText_Clean(c.in, scratch)), c.out) << c.what;
  }
}

// The measuring and drawing paths see the same text: a tab measures as four
// spaces, CR LF and U+2028 as one break (wrapped or not), no box is drawn.
TEST_F(TtfRuns, ControlsMeasureAsTheirCleanForm) {
  TTF_Font* f = font(kDejaVu, 20);
  AMBERVANE_NEED_ORACLE(f, kDejaVu);
  struct Case {
    const char* what;
    const char* text;
    const char* same;
    int wrap;
  } cases[] = {
      {"tab", "Name:\tValue", "Name:    Value", 0},
      {"CR LF, not wrapped", "line one\r\nline two", "line one\nline two", 0},
      {"CR LF, wrapped", "line one\r\nline two", "line one\nline two", 400},
      {"lone CR, wrapped", "line one\rline two", "line one\nline two", 400},
      {"U+2028", "line one\u2028line two", "line one\nline two", 400},
      {"a control character draws nothing", "ab\x01", "ab", 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0, sw = 0, sh = 0;
    ASSERT_TRUE(TTF_GetStringSizeWrapped(f, c.text, 0, c.wrap, &w, &h)) << c.what;
    ASSERT_TRUE(TTF_GetStringSizeWrapped(f, c.same, 0, c.wrap, &sw, &sh)) << c.what;
    EXPECT_EQ(w, sw) << c.what;
    EXPECT_EQ(h, sh) << c.what;
  }
}

}  // namespace
