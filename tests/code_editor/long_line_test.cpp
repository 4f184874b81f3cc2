// Lines of many kilobytes: their visual columns, byte columns and width
// through the column index agree with a walk from the line's start, before
// and after edits anywhere in them, and painting one costs what the columns
// shown cost, not what the line holds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "code_editor/editor_paint.h"
#include "support/code_editor/painted_editor.h"

namespace code_editor {
namespace {

// The columns as a walk from the line's start gives them, one character at
// a time (what every column question did before lines had an index), for
// byte columns in increasing order.
std::vector<int64_t> walkedCols(std::string_view s, const std::vector<int64_t>& cols, int64_t tw) {
  std::vector<int64_t> out;
  size_t i = 0;
  int64_t v = 0;
  for (int64_t col : cols) {
    size_t end = size_t(std::clamp<int64_t>(col, 0, int64_t(s.size())));
    while (i < end) {
      size_t len = 1;
      v = column_step(s, i, v, tw, &len);
      i += len;
    }
    out.push_back(v);
  }
  return out;
}

// The byte column nearest each visual column (in increasing order), as the
// walk from the line's start found it.
std::vector<int64_t> walkedBytesAt(std::string_view s, const std::vector<int64_t>& visuals, int64_t tw) {
  std::vector<int64_t> out;
  size_t i = 0;
  int64_t v = 0;
  for (int64_t visual : visuals) {
    int64_t found = int64_t(s.size());
    while (i < s.size()) {
      size_t len = 1;
      int64_t next = column_step(s, i, v, tw, &len);
      if (next > visual) {
        found = (visual - v) * 2 >= (next - v) && next - v > 1 ? int64_t(i + len) : int64_t(i);
        break;
      }
      v = next;
      i += len;
    }
    out.push_back(found);
  }
  return out;
}

std::string repeated(std::string_view unit, size_t bytes) {
  std::string s;
  while (s.size() < bytes) s += unit;
  return s;
}

// Checks every column question on line 1 against the walk: byte columns
// around each piece's edge (every 4096 bytes) and a sample of the others,
// visual columns likewise, in order through a walk and one by one.
void expectColumnsLikeAWalk(Editor& e, const std::string& what, std::mt19937& rng) {
  std::string_view s = buffer_line(e.buffer, 1);
  int64_t n = int64_t(s.size()), tw = e.tab_width;
  std::vector<int64_t> cols;
  for (int64_t edge = 0; edge <= n + 4096; edge += 4096)
    for (int64_t d = -4; d <= 4; d += 2) cols.push_back(edge + d);
  for (int k = 0; k < 60; ++k) cols.push_back(int64_t(rng() % uint32_t(n + 2)));
  cols.push_back(n);
  std::sort(cols.begin(), cols.end());
  std::vector<int64_t> want = walkedCols(s, cols, tw);
  Visual_Col_Walk w = editor_visual_col_walk(e, 1);
  ASSERT_NE(w.index, nullptr) << what << ": the line has an index";
  for (size_t k = 0; k < cols.size(); ++k) {
    ASSERT_EQ(editor_visual_col(e, 1, cols[k]), want[k]) << what << ", byte column " << cols[k];
    ASSERT_EQ(editor_visual_col_next(w, cols[k]), want[k]) << what << ", byte column " << cols[k] << " in order";
  }
  int64_t width = walkedCols(s, {n}, tw)[0];
  ASSERT_EQ(editor_max_visual_width(e), std::max<int64_t>(width, 5)) << what << ": the widest line";
  std::vector<int64_t> visuals;
  for (int64_t v : want) visuals.push_back(std::max<int64_t>(v + int64_t(rng() % 3) - 1, 0));
  visuals.push_back(width + 3);
  std::sort(visuals.begin(), visuals.end());
  std::vector<int64_t> bytes = walkedBytesAt(s, visuals, tw);
  w = editor_visual_col_walk(e, 1);
  for (size_t k = 0; k < visuals.size(); ++k) {
    ASSERT_EQ(byte_col_at_visual(e, 1, visuals[k]), bytes[k]) << what << ", visual column " << visuals[k];
    ASSERT_EQ(editor_byte_col_next(w, visuals[k]), bytes[k]) << what << ", visual column " << visuals[k] << " in order";
  }
}

TEST(LongLine, ColumnsThroughTheIndexMatchAWalkFromTheStartThroughEdits) {
  struct Case {
    const char* what;
    std::string unit;  // repeated to about 100 KB
    int64_t tab_width;
  } cases[] = {
      {"plain ASCII", "abcdefghij", 4},
      {"tabs between letters", "a\tbc\t\td", 4},
      {"tabs, tab width 3", "\txy\tz", 3},
      {"tabs with a tab width of 0", "\ta", 0},
      {"wide characters and marks", "x\xE4\xB8\xAD\xE4\xB8\xADy\xCC\x81\xE2\x80\x8Bz", 4},
      {"emoji", "\xF0\x9F\x98\x80q", 4},
      {"invalid bytes",
       "a\xFF\xFE\x80"
       "b\xC3",
       4},
      {"a run of continuation bytes", "\x80\x80\x80\x80\x80\x80\x80", 4},
      {"cut sequences", "\xE4\xB8\t\xF0\x9F\x98q\xE4", 3},
      {"all of it", "\t\xE4\xB8\xAD,\xFF\ta\xCC\x81\xE4\xB8,\tz\xC3\xA9", 8},
  };
  // Edits that join or split sequences and move tab stops.
  const char* inserts[] = {"q", "\t", "\xE4\xB8\xAD", "\xB8", "\xE4", "\x80\x80", "\xCC\x81", "ab\tcd", ""};
  std::mt19937 rng(23);
  for (const Case& c : cases) {
    Editor e;
    editor_init(e);
    e.tab_width = c.tab_width;
    buffer_set_text(e.buffer, "first\n" + repeated(c.unit, 100000) + "\nlast");
    expectColumnsLikeAWalk(e, c.what, rng);
    for (int step = 0; step < 60; ++step) {
      int64_t n = int64_t(buffer_line(e.buffer, 1).size());
      // Near a piece's edge half of the time, anywhere else otherwise.
      int64_t at = rng() % 2 ? int64_t(rng() % uint32_t(n / 4096 + 1)) * 4096 + int64_t(rng() % 9) - 4
                             : int64_t(rng() % uint32_t(n + 1));
      at = std::clamp<int64_t>(at, 0, n);
      if (rng() % 2)
        buffer_insert_text(e.buffer, 1, at, inserts[rng() % std::size(inserts)], buffer_new_group(e.buffer));
      else
        buffer_delete_range(e.buffer, {1, at}, {1, std::min<int64_t>(at + int64_t(rng() % 6), n)},
                            buffer_new_group(e.buffer));
      // Several edits between two questions now and then: the index follows
      // them all at once.
      if (step % 3 != 2) continue;
      int64_t before = e.columns.indexed_bytes;
      expectColumnsLikeAWalk(e, std::string(c.what) + ", after edit " + std::to_string(step), rng);
      EXPECT_LE(e.columns.indexed_bytes - before, 3 * 3 * 4200)
          << c.what << ": three edits measure the pieces around them again, not the line";
    }
    // An edit that splits the line and one that joins it again.
    int64_t mid = int64_t(buffer_line(e.buffer, 1).size()) / 2;
    buffer_insert_text(e.buffer, 1, mid, "\n", buffer_new_group(e.buffer));
    buffer_delete_range(e.buffer, {1, mid}, {2, 0}, buffer_new_group(e.buffer));
    expectColumnsLikeAWalk(e, std::string(c.what) + ", split and joined", rng);
    // Another tab width measures every piece again.
    e.tab_width = c.tab_width + 1;
    expectColumnsLikeAWalk(e, std::string(c.what) + ", another tab width", rng);
  }
}

std::string tokensText(const std::vector<Token>& toks) {
  std::string out;
  for (const Token& t : toks)
    out += std::to_string(t.start) + "-" + std::to_string(t.end) + ":" + TokenKind_Name(t.kind) + " ";
  return out;
}

TEST(LongLine, AnEditInALongLineColoursItAsTokenizingItWholeDoes) {
  // Pieces of Odin whose colours depend on what is around them: attribute
  // lists, calls, declarations, fields, strings, comments.
  const char* pieces[] = {"@(",
                          ")",
                          "(",
                          "\"",
                          "*/",
                          "`",
                          "'",
                          "\\",
                          " ",
                          "\t",
                          ".",
                          "::",
                          ":=",
                          "proc",
                          "struct",
                          "x",
                          "Foo",
                          "MAX",
                          "len",
                          "p.x",
                          "42",
                          "0x1F",
                          "#force_inline",
                          "@attr",
                          "é",
                          "\xE4\xB8\xAD"};
  // Comments run to the line's end (or a "*/"): one is opened now and then
  // and closed again on the next step.
  const char* openers[] = {"//", "/*"};
  struct Case {
    const char* what;
    int state;       // the line starts in code (0) or inside a block comment (1)
    int edits_each;  // edits made before the tokens are asked for again
  } cases[] = {
      {"one edit at a time", 0, 1}, {"three edits between two frames", 0, 3}, {"inside a block comment", 1, 2}};
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    std::string line;
    while (line.size() < 20000) {
      line += pieces[rng() % std::size(pieces)];
      line += rng() % 3 ? " " : "";
    }
    Buffer b = buffer_init();
    buffer_set_text(b, line);
    Language lang;
    Token_Cache cache;
    std::vector<Token> scratch;
    int next = 0;
    line_tokens(cache, b, lang, 0, c.state, &next, scratch);
    int64_t opened = -1;
    for (int step = 0; step < 400; ++step) {
      if (opened >= 0) {
        buffer_delete_range(b, {0, opened}, {0, opened + 2}, -1);
        opened = -1;
      } else if (step % 10 == 9) {
        opened = int64_t(rng() % uint32_t(buffer_line(b, 0).size() + 1));
        buffer_insert_text(b, 0, opened, openers[rng() % 2], -1);
      }
      for (int k = 0; k < c.edits_each; ++k) {
        if (opened >= 0) break;
        int64_t n = int64_t(buffer_line(b, 0).size());
        int64_t at = int64_t(rng() % uint32_t(n + 1));
        if (rng() % 2)
          buffer_insert_text(b, 0, at, pieces[rng() % std::size(pieces)], -1);
        else
          buffer_delete_range(b, {0, at}, {0, std::min<int64_t>(at + int64_t(rng() % 5), n)}, -1);
      }
      int64_t whole = cache.tokenized_bytes;
      const std::vector<Token>& kept = line_tokens(cache, b, lang, 0, c.state, &next, scratch);
      std::vector<Token> want;
      int wantNext = tokenize_odin_line(buffer_line(b, 0), c.state, want);
      ASSERT_EQ(tokensText(kept), tokensText(want)) << c.what << ", step " << step;
      ASSERT_EQ(next, wantNext) << c.what << ", step " << step << ": the state for the next line";
      EXPECT_EQ(cache.tokenized_bytes, whole) << c.what << ", step " << step << ": the line is not tokenized whole";
    }
  }
}

// An editor showing `text` in a surface of 800 x 240 pixels, without a title bar.
struct Shown : test_support::Painted_Editor {
  using Painted_Editor::Painted_Editor;
  int64_t frameGlyphs() {
    s.glyphs_asked = 0;
    paint();
    return s.glyphs_asked;
  }
  // The text area's pixels, scrollbars left out.
  std::vector<uint8_t> textPixels() const {
    int left = int(editor_gutter_width(e)), right = left + int(float(e.visible_cols) * e.char_width);
    int bottom = int(float(editor_text_rows(e)) * e.line_height);
    std::vector<uint8_t> out;
    for (int y = 0; y < bottom; ++y)
      out.insert(out.end(), s.pixels.begin() + (size_t(y) * size_t(s.width) + size_t(left)) * 4,
                 s.pixels.begin() + (size_t(y) * size_t(s.width) + size_t(right)) * 4);
    return out;
  }
};

TEST(LongLine, AFrameAsksForTheGlyphsOfTheColumnsShownOnly) {
  ASSERT_TRUE(Shown("x").font.face) << "the embedded code font opens";
  // A 1 MB line of one string, and the same row as it shows held by a
  // short line: a frame asks for about as many glyphs for either, at the
  // line's start and in its middle, and keeping on painting tokenizes and
  // indexes nothing again.
  std::string big = "x := \"" + std::string(1 << 20, 'a') + "\"";
  Shown longLine(big + "\nnext");
  Shown shortLine(big.substr(0, size_t(longLine.e.visible_cols) + 10) + "\nnext");
  int64_t shortGlyphs = shortLine.frameGlyphs();
  int64_t longGlyphs = longLine.frameGlyphs();
  EXPECT_LE(longGlyphs, shortGlyphs + 8) << "the row's start: " << longGlyphs << " glyphs for " << shortGlyphs;
  longLine.e.scroll_col = 1 << 19;
  longGlyphs = longLine.frameGlyphs();
  EXPECT_LE(longGlyphs, shortGlyphs + 8) << "the row's middle: " << longGlyphs << " glyphs for " << shortGlyphs;
  int64_t tokenized = longLine.e.tokens_kept.tokenized_bytes, indexed = longLine.e.columns.indexed_bytes;
  for (int k = 0; k < 3; ++k) longLine.frameGlyphs();
  EXPECT_EQ(longLine.e.tokens_kept.tokenized_bytes, tokenized) << "frames after the first tokenize nothing";
  EXPECT_EQ(longLine.e.columns.indexed_bytes, indexed) << "frames after the first index nothing";
  // A key typed at the line's end: the index measures the pieces at the end.
  longLine.e.buffer.cursors[0].caret = longLine.e.buffer.cursors[0].anchor = {0, int64_t(big.size())};
  editor_type(longLine.e, "k");
  longLine.frameGlyphs();
  EXPECT_LE(longLine.e.columns.indexed_bytes - indexed, 3 * 4200) << "a key mends the index where it was typed";
  EXPECT_EQ(buffer_line(longLine.e.buffer, 0).substr(big.size() - 3), "aa\"k");
}

TEST(LongLine, AScrolledLongRowPaintsWhatAShortLineOfItsShownPartPaints) {
  // A unit eight cells wide with a tab width of 4 (tabs, a wide character,
  // a mark, an emoji), so that the row shown from unit k on lines up with a
  // short line made of the same units.
  struct Case {
    const char* what;
    std::string unit;
  } cases[] = {
      {"tabs, a wide character and a mark", "ab\t\xE4\xB8\xADx\xCC\x81\t"},
      {"plain letters", "abcdefgh"},
      {"an emoji and tabs", "\xF0\x9F\x98\x80q\tyz\t"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (int k = 0; k < 20000; ++k) line += c.unit;
    std::string shown;
    for (int k = 0; k < 40; ++k) shown += c.unit;
    Shown longLine(line);
    Shown shortLine(shown);
    ASSERT_GE(line.size(), size_t(kIndexedLineBytes)) << c.what;
    ASSERT_EQ(editor_visual_col(longLine.e, 0, int64_t(line.size())), 20000 * 8) << c.what << ": eight cells a unit";
    for (int64_t unit : {int64_t(0), int64_t(5000), int64_t(12345)}) {
      longLine.e.scroll_col = unit * 8 + 3;
      shortLine.e.scroll_col = 3;
      // The caret stays off the row, so that it is painted alike.
      longLine.e.buffer.cursors[0].caret = longLine.e.buffer.cursors[0].anchor = {0, 0};
      shortLine.e.buffer.cursors[0].caret = shortLine.e.buffer.cursors[0].anchor = {0, 0};
      longLine.frameGlyphs();
      shortLine.frameGlyphs();
      EXPECT_TRUE(longLine.textPixels() == shortLine.textPixels()) << c.what << ", from unit " << unit;
    }
  }
}

}  // namespace
}  // namespace code_editor
