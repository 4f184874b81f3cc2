// The glyphs a frame of the code editor holds: non-ASCII text outside
// strings and comments is drawn as inside them (one glyph per character, at
// its own cell), on short lines and on a long line scrolled into its middle;
// and reading a frame's glyphs back against the text names what is drawn
// wrongly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "code_editor/editor_paint.h"
#include "support/code_editor/painted_editor.h"

namespace code_editor {
namespace {

// Glyph placement is what is read here: a character no font of this
// machine has (an emoji without an emoji font) is a hollow box at its own
// cell, so the boxes count as drawn.
struct Painted : test_support::Painted_Editor {
  explicit Painted(const std::string& text) : Painted_Editor(text, 900, 240) {}
  void paint() {
    Painted_Editor::paint();
    for (Drawn_Glyph& g : drawn) g.missing = false;
  }
  // The characters drawn in the text area of row 0, left to right.
  std::string row0() const {
    float left = float(editor_gutter_width(e));
    std::string out;
    for (const Drawn_Glyph& g : drawn)
      if (g.x >= left - 0.5f && g.y_top < e.line_height) ambervane::utf8_append(out, char32_t(g.cp));
    return out;
  }
};

// The text's characters as a frame shows them: spaces and tabs draw
// nothing, a malformed byte is one replacement character.
std::string shownChars(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    ambervane::Utf8_Decoded d = ambervane::utf8_decode(text, i);
    i += size_t(d.width);
    if (d.cp != ' ' && d.cp != '\t') ambervane::utf8_append(out, char32_t(d.cp));
  }
  return out;
}

TEST(PaintGlyphs, NonAsciiOutsideStringsAndCommentsIsDrawnAsInsideThem) {
  struct Case {
    const char* what;
    std::string code;
  };
  const Case cases[] = {
      {"an accented identifier", "caf\u00e9 := 1"},
      {"a CJK identifier", "\u65e5\u672c\u8a9e := 2"},
      {"an emoji", "x := \U0001F44D + y"},
      {"a Hebrew identifier", "\u05e9\u05dc\u05d5\u05dd := 3"},
      {"an invalid byte",
       "a\xff"
       "b := 4"},
      {"a sequence cut short",
       "a\xe2\x82"
       "b := 5"},
      {"a lone continuation byte",
       "a\x80"
       "b := 6"},
      {"mixed after a tab", "\tcaf\u00e9\u65e5\U0001F600\u05d0x := 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string want = shownChars(c.code);
    for (const std::string& line : {c.code, "\"" + c.code + "\"", "// " + c.code}) {
      Painted p(line);
      ASSERT_TRUE(p.font.face) << "the embedded code font opens";
      p.paint();
      EXPECT_EQ(p.row0(), shownChars(line)) << line;
      EXPECT_EQ(editor_misdrawn_text(p.e, p.drawn), "") << line;
    }
    Painted code(c.code);
    code.paint();
    EXPECT_EQ(code.row0(), want) << "code draws the characters a string of the same text draws";
  }
}

TEST(PaintGlyphs, ALongLineOfNonAsciiIdentifiersScrolledIntoItsMiddle) {
  std::string line;
  while (line.size() < (1u << 20)) line += "caf\u00e9 \u65e5\u672c \U0001F44D \u05e9\u05dc \xff ";
  Painted p(line);
  ASSERT_TRUE(p.font.face);
  p.paint();
  EXPECT_EQ(editor_misdrawn_text(p.e, p.drawn), "") << "at the line's start";
  p.e.scroll_col = editor_visual_col(p.e, 0, int64_t(line.size() / 2)) + 1;
  p.s.glyphs_asked = 0;
  p.paint();
  EXPECT_GT(p.drawn.size(), 20u);
  EXPECT_EQ(editor_misdrawn_text(p.e, p.drawn), "") << "in the line's middle";
  EXPECT_LT(p.s.glyphs_asked, 4000) << "a frame still asks for the columns shown only";
}

TEST(PaintGlyphs, ReadingAFrameBackNamesWhatIsDrawnWrongly) {
  // A frame painted right, then changed the way a faulty painter would.
  struct Case {
    const char* what;
    void (*spoil)(std::vector<Drawn_Glyph>&, float cw);
    std::string named;
  };
  const Case cases[] = {
      {"as painted", [](std::vector<Drawn_Glyph>&, float) {}, ""},
      {"a replacement glyph over the character after a non-ASCII one",
       [](std::vector<Drawn_Glyph>& d, float cw) {
         d.push_back({0xFFFD, d[3].x + cw, d[3].y_top, false});
       },
       "\uFFFD"},
      {"a hollow box for a character", [](std::vector<Drawn_Glyph>& d, float) { d[3].missing = true; }, "\u00e9"},
      {"a glyph in the second cell of a wide character",
       [](std::vector<Drawn_Glyph>& d, float cw) {
         d.push_back({'x', d[4].x + cw, d[4].y_top, false});
       },
       "x"},
      {"another character than the text's", [](std::vector<Drawn_Glyph>& d, float) { d[0].cp = 'k'; }, "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painted p("caf\u00e9 \u65e5 := 1\nnext line");
    ASSERT_TRUE(p.font.face);
    p.paint();
    // Gutter numbers come first; the text's glyphs are the rest.
    std::vector<Drawn_Glyph> text;
    for (const Drawn_Glyph& g : p.drawn)
      if (g.x >= float(editor_gutter_width(p.e))) text.push_back(g);
    ASSERT_GE(text.size(), 6u);
    ASSERT_EQ(text[3].cp, 0xE9u);
    ASSERT_EQ(text[4].cp, 0x65E5u);
    c.spoil(text, p.e.char_width);
    EXPECT_EQ(editor_misdrawn_text(p.e, text), c.named);
  }
}

}  // namespace
}  // namespace code_editor
