// Every place that steps through UTF-8 text (graphemes, bidi, shaping,
// paragraph layout, the framework's glyph walk and the text input's caret
// stepping) against one table of well-formed and malformed inputs: each must
// find the code points where the strict decoder does, one U+FFFD per
// malformed byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ambervane_fonts/fonts.h"
#include "orvel/text/glyph_stash.h"
#include "orvel/widgets/text_input.h"
#include "vexa/bidi/bidi_levels.h"
#include "vexa/font.h"
#include "vexa/itemize/grapheme.h"
#include "vexa/layout/layout.h"
#include "vexa/shape/cache.h"
#include "vexa/shape/shape.h"
#include "vexa/unicode/utf8.h"
#include "support/orvel/cpu_window.h"

using test_support::Cpu_Window;

namespace orvel {
namespace {

// The value the table expects for a malformed byte. The row for U+FFFD itself expects it as well,
// from three valid bytes, so there the offsets tell the two apart: one entry at 0, where three bad
// bytes would give entries at 0, 1 and 2.
constexpr int32_t R = 0xFFFD;

// One input with the code points it must decode to. The entries of want stand in ascending order
// and begin at offset 0, and bytes is not empty; the binary search in DecoderTable and the width
// check in EveryCallerAgrees rely on this.
struct Decoded_Case {
  const char* what;
  std::string bytes;
  std::vector<std::pair<size_t, int32_t>> want;  // (byte offset, code point)
};

// Built on the first call and shared by both tests. The strings come from plain literals, so a NUL
// byte in a new row would end it early, and a hex escape swallows any hex digit written right
// after it. In the first row the widths 1, 2, 3 and 4 put the starts at 0, 1, 3 and 6.
const std::vector<Decoded_Case>& cases() {
  static const std::vector<Decoded_Case> c = {
      {"well-formed, one to four bytes",
       "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       {{0, 'a'}, {1, 0xE9}, {3, 0x20AC}, {6, 0x1F600}}},
      {"smallest and largest of each width",
       "\xC2\x80\xDF\xBF\xE0\xA0\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       {{0, 0x80}, {2, 0x7FF}, {4, 0x800}, {7, 0x10000}, {11, 0x10FFFF}}},
      {"U+FFFD itself", "\xEF\xBF\xBD", {{0, R}}},
      {"overlong NUL C0 80", "\xC0\x80", {{0, R}, {1, R}}},
      {"overlong C1 BF", "x\xC1\xBFy", {{0, 'x'}, {1, R}, {2, R}, {3, 'y'}}},
      {"lone continuation byte", "\x80", {{0, R}}},
      {"continuation run", "a\x80\xBF\x80", {{0, 'a'}, {1, R}, {2, R}, {3, R}}},
      {"surrogate ED A0 80", "\xED\xA0\x80", {{0, R}, {1, R}, {2, R}}},
      {"last code point before the surrogates", "\xED\x9F\xBF", {{0, 0xD7FF}}},
      {"overlong three bytes E0 80 AF", "\xE0\x80\xAF", {{0, R}, {1, R}, {2, R}}},
      {"overlong four bytes F0 8F BF BF", "\xF0\x8F\xBF\xBF", {{0, R}, {1, R}, {2, R}, {3, R}}},
      {"above U+10FFFF F4 90 80 80", "\xF4\x90\x80\x80", {{0, R}, {1, R}, {2, R}, {3, R}}},
      {"F5 lead byte", "\xF5\x80\x80\x80", {{0, R}, {1, R}, {2, R}, {3, R}}},
      {"five-byte form F8", "\xF8\x88\x80\x80\x80", {{0, R}, {1, R}, {2, R}, {3, R}, {4, R}}},
      {"FF byte", "a\xFF", {{0, 'a'}, {1, R}}},
      {"truncated tail, two of three bytes", "a\xE2\x82", {{0, 'a'}, {1, R}, {2, R}}},
      {"truncated tail, three of four bytes", "\xF0\x9F\x98", {{0, R}, {1, R}, {2, R}}},
      {"lead byte then ASCII", "\xC3(", {{0, R}, {1, '('}}},
      {"bad third byte", "\xE2\x82(", {{0, R}, {1, R}, {2, '('}}},
      {"bad fourth byte, then a good one", "\xF0\x9F\x98(\xC3\xA9", {{0, R}, {1, R}, {2, R}, {3, '('}, {4, 0xE9}}},
      {"lead byte then lead byte", "\xE2\xE2\x82\xAC", {{0, R}, {1, 0x20AC}}},
  };
  return c;
}

// Drops the code points, since the callers under test report positions and not the values they
// decoded.
std::vector<size_t> want_starts(const Decoded_Case& c) {
  std::vector<size_t> out;
  for (auto& [off, cp] : c.want) out.push_back(off);
  return out;
}

// For callers that report a position per glyph, where one position may come up more than once or
// out of order. The sort has to come first because std::unique removes neighbouring duplicates and
// no others.
std::vector<size_t> sorted_unique(std::vector<size_t> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

TEST(Utf8Decoders, DecoderTable) {
  for (const Decoded_Case& c : cases()) {
    std::vector<std::pair<size_t, int32_t>> got;
    for (size_t i = 0; i < c.bytes.size();) {
      vexa::Utf8_Decoded d = vexa::utf8_decode(c.bytes, i);
      // The loop advances by this width, so a width of 0 would never end it; the assertion leaves
      // the test instead.
      ASSERT_GE(d.width, 1) << c.what;
      got.push_back({i, d.cp});
      EXPECT_EQ(vexa::utf8_next(c.bytes, i), i + size_t(d.width)) << c.what;
      i += size_t(d.width);
    }
    EXPECT_EQ(got, c.want) << c.what;
    // Every byte floors to the start of the code point holding it.
    const std::vector<size_t> starts = want_starts(c);
    for (size_t k = 0; k <= c.bytes.size(); k++) {
      size_t want = k;
      // The last start at or before k. With starts 0, 1, 3 and 6, byte 5 finds 6 as the first
      // start beyond it and steps back to 3. The step back always has an element to land on
      // because each row starts at 0. The end of the text floors to itself.
      if (k < c.bytes.size()) want = *(std::upper_bound(starts.begin(), starts.end(), k) - 1);
      EXPECT_EQ(vexa::utf8_floor(c.bytes, k), want) << c.what << ", byte " << k;
    }
  }
  EXPECT_EQ(vexa::utf8_decode(std::string_view(), 0).width, 0) << "no bytes: width 0";
}

// Owns a font parsed from the embedded data. The destructor releases it even when a failed ASSERT
// returns from the test early, and skips a font that did not load.
struct Embedded_Vexa_Font {
  vexa::Font font;
  bool ok = false;
  Embedded_Vexa_Font() {
    ok = vexa::font_load(ambervane_fonts::embedded_font(ambervane_fonts::Embedded_Font::Inter_Regular), font) ==
         vexa::Parse_Error::None;
  }
  ~Embedded_Vexa_Font() {
    if (ok) vexa::font_destroy(font);
  }
};

// Each caller's idea of where the code points start, as it can be observed.
TEST(Utf8Decoders, EveryCallerAgrees) {
  Embedded_Vexa_Font inter;
  ASSERT_TRUE(inter.ok);
  vexa::Cache cache;
  vexa::cache_make(cache, 64);
  Glyph_Stash stash;
  stash_init(stash, 256, 256);
  const int stash_font =
      stash_add_font(stash, "Inter", ambervane_fonts::embedded_font(ambervane_fonts::Embedded_Font::Inter_Regular));
  ASSERT_GE(stash_font, 0);
  Cpu_Window w;

  for (const Decoded_Case& c : cases()) {
    const std::vector<size_t> want = want_starts(c);

    // Graphemes: none of the inputs joins code points into one cluster.
    std::vector<size_t> graphemes;
    // The starts are compared as they come, without sorting, so a repeated or misplaced cluster
    // fails too.
    vexa::Grapheme_Iterator it{c.bytes, 0};
    size_t s = 0, e = 0;
    while (vexa::grapheme_iter_next(it, s, e)) graphemes.push_back(s);
    EXPECT_EQ(graphemes, want) << "graphemes: " << c.what;

    std::vector<uint8_t> levels;
    std::vector<int> offsets;
    vexa::resolve_levels(c.bytes, 0, levels, offsets);
    // One offset is expected for each code point, in text order; the levels themselves are not
    // checked here.
    EXPECT_EQ(std::vector<size_t>(offsets.begin(), offsets.end()), want) << "bidi: " << c.what;

    std::vector<vexa::shape::Shaped_Glyph> shaped;
    vexa::shape::shape_text(inter.font, c.bytes, vexa::parse::make_tag('l', 'a', 't', 'n'), 0, 16, shaped);
    std::vector<size_t> clusters;
    // A glyph's cluster is the byte offset of the text it came from, so a code point that shaping
    // skipped or merged shows up as a missing offset.
    for (auto& g : shaped) clusters.push_back(g.cluster);
    EXPECT_EQ(sorted_unique(clusters), want) << "shaping: " << c.what;

    const vexa::Font* fonts[] = {&inter.font};
    vexa::Layout_Options opt{.fonts = fonts, .size = 16};
    std::vector<vexa::Layout_Line> lines;
    ASSERT_EQ(vexa::layout_paragraph(c.bytes, opt, cache, lines), vexa::Layout_Ok) << c.what;
    clusters.clear();
    // Gathered over all lines, so the check does not depend on where the paragraph breaks.
    for (auto& l : lines)
      for (auto& g : l.glyphs) clusters.push_back(g.cluster);
    EXPECT_EQ(sorted_unique(clusters), want) << "layout: " << c.what;

    std::vector<size_t> walked;
    Stash_Iter si;
    stash_iter_init(si, stash, stash_font, 16, 0, 0, c.bytes);
    while (stash_iter_next(si)) walked.push_back(si.byte);
    EXPECT_EQ(walked, want) << "framework glyph walk: " << c.what;

    // The text input places the caret only on code point starts: clicking
    // anywhere along the text finds every start and nothing else.
    float width = 0;
    // A click far beyond the text, made for the measured width it writes back; the index it
    // returns is not used.
    resolve_click_idx(&w.r, c.bytes, 16, 1e6f, {}, &width);
    ASSERT_GT(width, 0) << c.what;
    std::set<size_t> carets;
    // Steps of a quarter unit, going 2 past the end so that the position after the last character
    // is hit as well. The set leaves each index once, in ascending order.
    for (float x = 0.25f; x < width + 2; x += 0.25f) carets.insert(size_t(resolve_click_idx(&w.r, c.bytes, 16, x)));
    std::vector<size_t> want_carets = want;
    // The end of the text is a caret position although no code point starts there: "a" followed by
    // FF gives 0, 1 and 2.
    want_carets.push_back(c.bytes.size());
    EXPECT_EQ(std::vector<size_t>(carets.begin(), carets.end()), want_carets) << "text input caret: " << c.what;
  }
  vexa::cache_destroy(cache);
  temp_reset();
}

}  // namespace
}  // namespace orvel
