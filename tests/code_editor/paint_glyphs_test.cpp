// The glyphs a frame of the code editor holds: non-ASCII text outside
// strings and comments is drawn as inside them (one glyph per character, at
// its own cell), on short lines and on a long line scrolled into its middle;
// and reading a frame's glyphs back against the text names what is drawn
// wrongly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "code_editor/editor_language.h"
#include "code_editor/editor_paint.h"
#include "code_editor/lsp/popups.h"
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

// The selected completion row is read from the glyphs the frame painted,
// not from the popup's items: a row the popup holds passes only once it is
// drawn, a scrolled list not yet drawn again reads as the frame still shows
// it, a detail the painter cut reads cut, and hollow boxes read as U+FFFD.
TEST(PaintGlyphs, TheSelectedCompletionRowIsReadFromTheFrame) {
  const std::string longDetail = "void go(int alpha, int beta, int gamma, int delta)";
  struct Case {
    const char* what;
    int selected, top;  // set after the first painting
    bool paintAgain;    // painted again after the change
    bool boxes;         // the label's glyphs were hollow boxes
    bool longDetail;    // the second item's detail is longer than the list is wide
    const char* shown;  // what the frame shows (its start when `lacks` is given)
    const char* lacks;  // what the popup holds but the frame does not show, or null
    bool asHeld;        // the frame shows the row as the popup holds it
  };
  const Case cases[] = {
      {"drawn", 0, 0, false, false, false, "field|count|int", nullptr, true},
      {"another row selected and drawn", 1, 0, true, false, false, "fn|go|void go()", nullptr, true},
      {"scrolled, not yet drawn again", 1, 1, false, false, false, "field|count|int", nullptr, false},
      {"scrolled and drawn", 1, 1, true, false, false, "fn|go|void go()", nullptr, true},
      {"the label drawn as hollow boxes", 0, 0, false, true, false, "field|\uFFFD", "count", false},
      {"the detail cut by the painter", 1, 0, true, false, true, "fn|go|void go(int alpha", "delta)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painted p("int q = p.\nnext line");
    ASSERT_TRUE(p.font.face);
    lsp::Completion_Item field{.label = "count", .kind = 5, .detail = "int"};
    lsp::Completion_Item fn{.label = "go", .kind = 3, .detail = c.longDetail ? longDetail : "void go()"};
    p.e.lsp.server.client.completion_items = {field, fn};
    p.e.lsp.completion.active = true;
    p.e.lsp.completion.filtered = {0, 1};
    p.e.buffer.cursors[0].caret = p.e.buffer.cursors[0].anchor = {0, 10};
    EXPECT_EQ(editor_completion_row_drawn(p.e, p.drawn), "||") << "held, but no frame drew it";
    p.paint();
    ASSERT_EQ(editor_completion_row_drawn(p.e, p.drawn), "field|count|int");
    p.e.lsp.completion.selected = c.selected;
    p.e.lsp.completion.top = c.top;
    if (c.paintAgain) p.paint();
    if (c.boxes)
      for (Drawn_Glyph& g : p.drawn)
        if (g.cp == 'c' || g.cp == 'o' || g.cp == 'u' || g.cp == 'n' || g.cp == 't') g.missing = true;
    std::string row = editor_completion_row_drawn(p.e, p.drawn);
    // What the popup holds for the selected row, which reading the items
    // instead of the frame would have answered.
    const lsp::Completion_Item& item = p.e.lsp.server.client.completion_items[size_t(c.selected)];
    lsp::Row_Parts parts = lsp::completion_row_parts(item);
    const std::string held = parts.tag + "|" + item.label + parts.suffix + "|" + parts.detail;
    EXPECT_EQ(row == held, c.asHeld) << row << " against " << held;
    if (c.lacks)
      EXPECT_TRUE(row.starts_with(c.shown) && row.find(c.lacks) == std::string::npos) << row;
    else
      EXPECT_EQ(row, c.shown);
  }
  Painted closed("x");
  EXPECT_EQ(editor_completion_row_drawn(closed.e, closed.drawn), "closed");
}

// The hover and diagnostic popups are read from the glyphs the frame
// painted on their rows, not from what the server sent: a popup held but
// not drawn yet reads empty, lines past the box's last row are not there,
// hollow boxes read as U+FFFD, and the text under the box is not read.
TEST(PaintGlyphs, APopupIsReadFromTheGlyphsItPainted) {
  std::string longText;
  for (int i = 1; i <= 30; ++i) longText += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* what;
    const char* popup;  // "hover" or "tooltip"
    std::string text;   // the hover text or the diagnostic's message
    bool paint;         // painted after the popup opened
    bool boxes;         // the glyphs 'D' and 'm' were hollow boxes
    const char* shows;  // a part the frame shows
    const char* lacks;  // a part the popup holds but the frame does not show, or null
  };
  const Case cases[] = {
      {"hover drawn", "hover", "Documented returns its argument.", true, false, "Documented returns its argument.",
       nullptr},
      {"hover held, not drawn yet", "hover", "Documented returns its argument.", false, false, "", "Documented"},
      {"hover longer than its box", "hover", longText, true, false, "line 1 line 2", "line 30"},
      {"hover drawn as hollow boxes", "hover", "Documented returns its argument.", true, true, "\uFFFDocu\uFFFDente",
       "Documented"},
      {"tooltip drawn", "tooltip", "missing_two", true, false, "error: missing_two", nullptr},
      {"tooltip held, not drawn yet", "tooltip", "missing_two", false, false, "", "missing_two"},
      {"tooltip drawn as hollow boxes", "tooltip", "missing_two", true, true, "error: \uFFFDissing_two", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painted p("int a;\nint b;\nint c;\nint d;\nint value = documented(1);\nint f;\nint g;\nint h;\n");
    ASSERT_TRUE(p.font.face);
    lsp::Editor_Lsp& L = p.e.lsp;
    L.server.lsp_enabled = true;
    const std::string_view popup = c.popup;
    if (popup == "hover") {
      L.server.client.hover_text = c.text;
      L.hover.anchor = {4, 12};
      L.hover.visible = true;
    } else {
      L.overlay.entries = {lsp::Diag{.start = {4, 4}, .end = {4, 9}, .severity = 1, .message = c.text}};
      L.tip_source = lsp::Tip_Source::Mouse;
      L.tip_pos = {4, 6};
    }
    if (c.paint) p.paint();
    if (c.boxes)
      for (Drawn_Glyph& g : p.drawn)
        if (g.cp == 'D' || g.cp == 'm') g.missing = true;
    const std::string got = editor_popup_drawn(p.e, p.drawn, popup);
    EXPECT_NE(got.find(c.shows), std::string::npos) << got;
    // What reading the server's text instead of the frame would have found.
    const std::string held = popup == "hover" ? c.text : "error: " + c.text;
    if (c.lacks) {
      EXPECT_EQ(got.find(c.lacks), std::string::npos) << got;
      EXPECT_NE(held.find(c.lacks), std::string::npos) << "the popup holds it";
    }
    EXPECT_EQ(got.find("int"), std::string::npos) << "the text under the box: " << got;
  }
  Painted closed("x");
  EXPECT_EQ(editor_popup_drawn(closed.e, closed.drawn, "hover"), "closed");
  EXPECT_EQ(editor_popup_drawn(closed.e, closed.drawn, "tooltip"), "closed");
}

// The signature popup is read from the glyphs the frame painted: the
// active parameter is the text painted in its colour, so a choice held but
// not painted yet, a popup not drawn at all and a parameter drawn as hollow
// boxes read as the frame shows them, not as the popup holds them.
TEST(PaintGlyphs, TheSignatureIsReadFromTheGlyphsAndTheirColour) {
  struct Case {
    const char* what;
    bool paint;         // painted after the popup opened
    int chosen;         // the signature chosen after that painting (-1 none)
    bool paintAgain;    // painted again after the choice
    bool boxes;         // the glyph 'b' was a hollow box
    const char* shown;  // what the frame shows
  };
  const Case cases[] = {
      {"drawn", true, -1, false, false, "1/2 int a"},
      {"held, not drawn yet", false, -1, false, false, "1/1 "},
      {"the other signature chosen, not drawn again", true, 1, false, false, "1/2 int a"},
      {"the other signature chosen and drawn", true, 1, true, false, "2/2 int b"},
      {"the parameter drawn as a hollow box", true, 1, true, true, "2/2 int \uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Painted p("int a;\nint v = add(\nint c;\n");
    ASSERT_TRUE(p.font.face);
    lsp::Editor_Lsp& L = p.e.lsp;
    L.server.lsp_enabled = true;
    L.server.client.signatures = {
        lsp::Signature{.label = "int add(int a, int b)", .parameters = {"int a", "int b"}},
        lsp::Signature{
            .label = "int add(int a, int b, int c)", .parameters = {"int a", "int b", "int c"}, .active_parameter = 1}};
    L.signature.active = true;
    p.e.buffer.cursors[0].caret = p.e.buffer.cursors[0].anchor = {1, 12};
    if (c.paint) p.paint();
    if (c.chosen >= 0) L.signature.chosen = c.chosen;
    if (c.paintAgain) p.paint();
    if (c.boxes)
      for (Drawn_Glyph& g : p.drawn)
        if (g.cp == 'b') g.missing = true;
    const std::string got = editor_signature_drawn(p.e, p.drawn);
    EXPECT_EQ(got, c.shown);
    // What reading the popup instead of the frame would have answered.
    lsp::Signature_Parts parts;
    ASSERT_TRUE(lsp::Editor_Lsp_SignatureParts(L, &parts));
    const std::string held = std::to_string(parts.index + 1) + "/" + std::to_string(parts.count) + " " + parts.active;
    EXPECT_EQ(got == held, c.paint && (c.chosen < 0 || c.paintAgain) && !c.boxes) << got << " against " << held;
  }
  Painted closed("x");
  EXPECT_EQ(editor_signature_drawn(closed.e, closed.drawn), "closed");
}

// The peek view and the references panel are read from the glyphs the
// frame painted: held but not painted reads empty, and only the lines the
// box or the panel showed are there.
TEST(PaintGlyphs, ThePeekViewAndTheReferencesAreReadFromTheFrame) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  {
    Painted p(text);
    ASSERT_TRUE(p.font.face);
    lsp::Peek_View& v = p.e.lsp.nav.peek;
    v.open = true;
    v.path = "/project/scripts/other.h";
    v.line = 11;
    v.first_line = 9;
    for (int i = 0; i < 40; ++i) v.lines.push_back("int other" + std::to_string(i) + "();");
    EXPECT_EQ(editor_peek_drawn(p.e, p.drawn), "") << "held, but no frame drew it";
    p.paint();
    const std::string got = editor_peek_drawn(p.e, p.drawn);
    EXPECT_TRUE(got.starts_with("other.h:12 (")) << got;
    EXPECT_TRUE(got.ends_with(" lines from 10)")) << got;
    // The box shows fewer lines than the view holds (the old answer said 40).
    EXPECT_EQ(got.find("(40 lines"), std::string::npos) << got;
    EXPECT_NE(got.find(" lines from"), std::string::npos) << got;
    p.e.lsp.nav.peek.open = false;
    EXPECT_EQ(editor_peek_drawn(p.e, p.drawn), "closed");
  }
  {
    Painted p(text);
    lsp::Nav_State& n = p.e.lsp.nav;
    n.refs_open = true;
    n.refs_name = "twice";
    for (int i = 0; i < 30; ++i)
      n.refs.push_back(
          lsp::Ref_Item{.path = "/project/a.cpp", .line = i, .preview = "twice(" + std::to_string(i) + ")"});
    std::vector<std::string> rows = editor_references_drawn(p.e, p.drawn);
    for (const std::string& r : rows) EXPECT_EQ(r, "") << "held, but no frame drew it";
    p.paint();
    rows = editor_references_drawn(p.e, p.drawn);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_TRUE(rows[0].starts_with("REFERENCES")) << rows[0];
    EXPECT_NE(rows[1].find("twice(0)"), std::string::npos) << rows[1];
    std::string all;
    for (const std::string& r : rows) all += r + "|";
    // The list holds thirty rows; the panel shows a few.
    EXPECT_EQ(all.find("twice(29)"), std::string::npos) << all;
    EXPECT_LT(rows.size(), 30u);
    n.refs_open = false;
    EXPECT_TRUE(editor_references_drawn(p.e, p.drawn).empty());
  }
}

}  // namespace
}  // namespace code_editor
