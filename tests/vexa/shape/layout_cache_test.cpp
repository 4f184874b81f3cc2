// The shaped-run cache, the shaping driver's bookkeeping and paragraph
// layout: wrapping, bidi reordering and line widths, the latter checked
// against the sum of hb-shape's advances for the same runs.
#include <gtest/gtest.h>

#include <set>

#include "ambervane_fonts/fonts.h"
#include "shape_test_util.h"
#include "vexa/layout/layout.h"
#include "vexa/shape/cache.h"
#include "support/oracle.h"

using namespace vexa;
using namespace shape_test;

namespace {

const std::string NOTO = "/usr/share/fonts/truetype/noto/";

// Loads each embedded font on first use and keeps it in a static slot, so repeated calls return
// the same Font object at the same address. The cache tests depend on that, because the font's
// address is part of the cache key. A failed load is reported on each call but does not stop the
// test, since the function must still return a reference.
Font& embedded(ambervane_fonts::Embedded_Font which) {
  static std::unique_ptr<Loaded_Font> fonts[size_t(ambervane_fonts::Embedded_Font::Count)];
  auto& f = fonts[size_t(which)];
  if (!f) {
    f = std::make_unique<Loaded_Font>();
    auto bytes = ambervane_fonts::embedded_font(which);
    f->bytes.assign(bytes.begin(), bytes.end());
    f->ok = font_load(f->bytes, f->font) == Parse_Error::None;
  }
  EXPECT_TRUE(f->ok);
  return f->font;
}

Font& mono() { return embedded(ambervane_fonts::Embedded_Font::Liberation_Mono); }

const parse::Tag LATN = parse::make_tag('l', 'a', 't', 'n');

// Sum of hb-shape's x advances for `text`, scaled to `size` pixels.
bool hb_width(const std::string& font, const std::string& text, float size, float upem, float& out) {
  // Without names and clusters the output looks like "[68+1229|69+1229]", so each '+' starts one
  // advance and strtol stops at the next separator. Those two advances sum to 2458, which at size
  // 20 and 2048 units per em gives about 24 pixels. When the tool fails, `out` keeps its old
  // value.
  std::string s;
  if (!run_capture({"hb-shape", "--no-glyph-names", "--no-clusters", font, text}, s)) return false;
  out = 0;
  for (size_t i = 0; i < s.size(); i++)
    if (s[i] == '+') out += float(std::strtol(s.c_str() + i + 1, nullptr, 10));
  out *= size / upem;
  return true;
}

// Rebuilds a line's text in logical order from its glyphs: the set sorts the clusters and drops
// repeats, so visual order does not matter. It takes one byte per cluster, which gives the full
// text only when every character is ASCII and has a cluster of its own.
std::string line_text(const std::string& text, const Layout_Line& line) {
  std::set<uint32_t> clusters;
  for (const Layout_Glyph& g : line.glyphs) clusters.insert(g.cluster);
  if (clusters.empty()) return "";
  uint32_t lo = *clusters.begin(), hi = uint32_t(text.size());
  (void)hi;
  std::string out;
  for (uint32_t c : clusters) out += text[c];
  (void)lo;
  return out;
}

}  // namespace

TEST(Cache, HitsMissesEvictionAndKeys) {
  Cache cache;
  // Two entries are the smallest capacity at which the order of use decides which one goes.
  cache_make(cache, 2);
  Font& f = mono();
  auto a1 = shape_text_cached(f, "a", cache, LATN, 0, 16);
  auto a2 = shape_text_cached(f, "a", cache, parse::make_tag('c', 'y', 'r', 'l'), 0, 16);
  // Equal data pointers show that the second call returned the stored glyphs and did not shape
  // again.
  EXPECT_EQ(a1.data(), a2.data()) << "same text in another script shares the entry";
  EXPECT_EQ(cache.misses, 1u);
  shape_text_cached(f, "b", cache, LATN, 0, 16);
  // This hit makes "a" newer than "b". Without it "a" would be the oldest entry, and the next
  // insertion would drop it instead.
  shape_text_cached(f, "a", cache, LATN, 0, 16);
  shape_text_cached(f, "c", cache, LATN, 0, 16);  // evicts b, the least recently used
  EXPECT_EQ(cache.index.size(), 2u);
  // Looks the key up in the index directly, because asking through shape_text_cached would insert
  // the missing entry and change what is being checked.
  EXPECT_EQ(cache.index.count(Shape_Key_View{&f, 16, axis_hash(f), "b", 0}), 0u);
  EXPECT_EQ(cache.index.count(Shape_Key_View{&f, 16, axis_hash(f), "a", 0}), 1u);
  // Size and feature set are part of the key.
  uint64_t misses = cache.misses;
  shape_text_cached(f, "a", cache, LATN, 0, 17);
  // Differs from the call before it only in the feature mask, so the second of the two expected
  // misses can come from the mask alone.
  shape_text_cached(f, "a", cache, LATN, shape::feature_bit(shape::Feature::Ligatures), 17);
  EXPECT_EQ(cache.misses, misses + 2);
  // Starts at -1 so that a width of 0 proves the call wrote it even though there were no glyphs.
  float w = -1;
  auto empty = shape_text_cached(f, "", cache, LATN, 0, 16, &w);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(w, 0);
  cache_destroy(cache);
}

TEST(Shape, DefaultIgnorablesAndLigatureSwitch) {
  // A file that cannot be opened still yields an object, with `ok` false, so the pointer can be
  // dereferenced before the check.
  auto noto = load_font_file(NOTO + "NotoSans-Regular.ttf");
  AMBERVANE_NEED_ORACLE(noto->ok, "fonts-noto-core");
  std::vector<shape::Shaped_Glyph> g;
  shape::shape_text(noto->font, "fi", LATN, 0, 1000, g);
  ASSERT_EQ(g.size(), 1u) << "fi ligature";
  EXPECT_EQ(g[0].cluster, 0u);
  // A bit set in the mask turns that feature off: with Ligatures set, "fi" stays two glyphs. The
  // vector is reused, and the exact counts also show that each call replaces its contents.
  shape::shape_text(noto->font, "fi", LATN, shape::feature_bit(shape::Feature::Ligatures), 1000, g);
  EXPECT_EQ(g.size(), 2u);
  shape::shape_text(noto->font, "a\u200Bb", LATN, 0, 1000, g);
  ASSERT_EQ(g.size(), 3u);
  // The zero width space stays in the output as the font's space glyph with no advance, so it
  // keeps a cluster (byte 1) without taking up room.
  EXPECT_EQ(g[1].glyph_id, parse::cmap_lookup(noto->font._cmap, 0x20));
  EXPECT_EQ(g[1].x_advance, 0);
  EXPECT_EQ(g[1].cluster, 1u);
}

// Fault: removals (and insertions) by substitution must keep the cluster
// and ignorable arrays aligned with the glyphs.
TEST(Shape, ClustersAndIgnorablesFollowRemovedGlyphs) {
  std::vector<uint32_t> clusters = {0, 1, 2, 3};
  std::vector<uint8_t> ign = {0, 0, 1, 0};
  // Removing index 1 from four glyphs drops cluster 1 and moves the ignorable flag from index 2 to
  // index 1. Trimming the tail instead would leave clusters 0, 1, 2 and the flag on the wrong
  // glyph.
  shape::align_after_edits(clusters, ign, {1}, 3);
  EXPECT_EQ(clusters, (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(ign, (std::vector<uint8_t>{0, 1, 0}));
  // Growth the edit list does not explain keeps the last cluster, never 0.
  shape::align_after_edits(clusters, ign, {}, 5);
  EXPECT_EQ(clusters, (std::vector<uint32_t>{0, 2, 3, 3, 3}));
  EXPECT_EQ(ign.size(), 5u);
}

TEST(Shape, IndicConjunctBeforeJoinerKeepsTheJoinerHidden) {
  auto deva = load_font_file(NOTO + "NotoSansDevanagari-Regular.ttf");
  AMBERVANE_NEED_ORACLE(deva->ok, "fonts-noto-core");
  // Hidden characters are drawn with this glyph, so its id tells the hidden joiner from a visible
  // letter.
  uint16_t space = uint16_t(parse::cmap_lookup(deva->font._cmap, 0x20));
  // KA VIRAMA SSA forms one glyph (three become one), then ZWJ, then KA.
  // Cutting the per-glyph arrays at the end would hand the ZWJ's hidden
  // flag and cluster to the wrong glyph.
  std::string text = "\u0915\u094D\u0937\u200D\u0915";
  std::vector<shape::Shaped_Glyph> g;
  shape::shape_text(deva->font, text, parse::make_tag('d', 'e', 'v', 'a'), 0, 1000, g);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].cluster, 0u);
  // Each of these characters takes three bytes in UTF-8, so KA, VIRAMA and SSA fill bytes 0 to 8,
  // the joiner starts at 9 and the last KA at 12.
  EXPECT_EQ(g[1].cluster, 9u);
  EXPECT_EQ(g[1].glyph_id, space);
  EXPECT_EQ(g[1].x_advance, 0);
  EXPECT_EQ(g[2].cluster, 12u);
  EXPECT_NE(g[2].glyph_id, space);
  // Devanagari KI: the vowel sign's glyph first with its own cluster.
  shape::shape_text(deva->font, "\u0915\u093F", parse::make_tag('d', 'e', 'v', 'a'), 0, 1000, g);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].cluster, 3u);
  EXPECT_EQ(g[1].cluster, 0u);
}

// Fault: wrapping decided per glyph from its cluster split clusters whose
// glyphs are out of order and put required breaks in the wrong place.
TEST(Layout, WrapBreaksOnlyBetweenClusterGroups) {
  auto glyph = [](uint32_t cluster, float adv) {
    Layout_Glyph g;
    g.cluster = cluster;
    g.x_advance = adv;
    return g;
  };
  // Text "ab\ncd": offsets 0..4, a required break before 'c' (3). The
  // glyphs of each pair come reordered, as a pre-base vowel sign does.
  std::vector<int> offsets = {0, 1, 2, 3, 4};
  // Both arrays are indexed by position in the text, not by glyph: entry 3 stands for a break
  // before 'c'.
  std::vector<uint8_t> allowed = {0, 0, 0, 1, 0}, required = {0, 0, 0, 1, 0};
  std::vector<Layout_Glyph> g = {glyph(1, 10), glyph(0, 10), glyph(2, 0), glyph(4, 10), glyph(3, 10)};
  std::vector<Line_Range> lines;
  wrap_glyphs(g, offsets, allowed, required, 0, lines);
  ASSERT_EQ(lines.size(), 2u);
  // The end is an exclusive glyph index, so the first line holds the glyphs of clusters 1, 0 and
  // 2. Cluster 4 comes before cluster 3 in the glyph order, so waiting for the glyph whose cluster
  // is 3 would leave the glyph of 'd' on the first line.
  EXPECT_EQ(lines[0].end, 3u) << "the required break lands before c's group";
  // Too narrow for a two-glyph cluster: the cluster stays whole.
  std::vector<Layout_Glyph> one = {glyph(1, 10), glyph(0, 10), glyph(3, 10), glyph(2, 10)};
  std::vector<int> off4 = {0, 1, 2, 3};
  std::vector<uint8_t> al4 = {0, 0, 1, 0}, rq4 = {0, 0, 0, 0};
  lines.clear();
  // Each reordered pair is 20 wide against a limit of 15. The only allowed break lies between the
  // pairs, so both lines overflow rather than split a pair.
  wrap_glyphs(one, off4, al4, rq4, 15, lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].start, 0u);
  EXPECT_EQ(lines[0].end, 2u);
  EXPECT_EQ(lines[1].end, 4u);
}

TEST(Layout, OptionsAndEmptyText) {
  Cache cache;
  cache_make(cache);
  std::vector<Layout_Line> lines;
  Layout_Options o;
  // No fonts have been set yet, which is refused before any line is produced; a size of 0 is
  // refused in the same way below.
  EXPECT_EQ(layout_paragraph("abc", o, cache, lines), Layout_Bad_Options);
  EXPECT_TRUE(lines.empty());
  const Font* stack[] = {&mono()};
  o.fonts = stack;
  o.size = 0;
  EXPECT_EQ(layout_paragraph("abc", o, cache, lines), Layout_Bad_Options);
  o.size = 20;
  ASSERT_EQ(layout_paragraph("", o, cache, lines), Layout_Ok);
  // Empty text still gives one line, without glyphs but with a height, so a caller can give an
  // empty paragraph its vertical space.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].glyphs.empty());
  EXPECT_GT(lines[0].height, 0);
  ASSERT_EQ(layout_paragraph("abc", o, cache, lines), Layout_Ok);
  ASSERT_EQ(lines.size(), 1u);
  for (auto& g : lines[0].glyphs) EXPECT_EQ(g.level, 0);
  ASSERT_EQ(layout_paragraph("a\nb", o, cache, lines), Layout_Ok);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].glyphs.back().cluster, 1u) << "the line feed's glyph ends the first line";
  // Narrower than one glyph: one glyph per line.
  o.max_width = 1;
  // "abcd" offers no break between words, so the lines must fall back to breaking between
  // clusters, and each takes at least one glyph even though that glyph is wider than the limit.
  ASSERT_EQ(layout_paragraph("abcd", o, cache, lines), Layout_Ok);
  EXPECT_EQ(lines.size(), 4u);
  cache_destroy(cache);
}

TEST(Layout, WrapsAtWidthsMatchingHarfBuzzAdvances) {
  std::string probe;
  AMBERVANE_NEED_ORACLE(run_capture({"hb-shape", "--version"}, probe), "hb-shape");
  // HarfBuzz reads the font from this file while the layout uses the embedded copy, so the widths
  // agree only while both are the same font.
  std::string font = std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/LiberationMono-Regular.ttf";
  Cache cache;
  cache_make(cache);
  const Font* stack[] = {&mono()};
  Layout_Options o;
  o.fonts = stack;
  o.size = 20;
  float upem = float(mono().units_per_em);
  float em = 1229.f * 20 / upem;  // Liberation Mono's advance
  o.max_width = em * 10;          // ten characters
  std::string text = "aaa bbb ccc dddddddddddddd e";
  std::vector<Layout_Line> lines;
  ASSERT_EQ(layout_paragraph(text, o, cache, lines), Layout_Ok);
  // With ten characters to a line, "ccc" would end at the eleventh and moves down. The 14 letter
  // word does not fit after "ccc " either, starts its own line and is cut after ten, and the
  // remaining four leave room for " e". The line of ten d's is exactly as wide as the limit, so an
  // exact fit must be accepted.
  std::vector<std::string> want = {"aaa bbb ", "ccc ", "dddddddddd", "dddd e"};
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < lines.size(); i++) {
    std::string got = line_text(text, lines[i]);
    EXPECT_EQ(got, want[i]) << "line " << i;
    float w;
    // The expected text includes the trailing space, so the line's width must count it too.
    ASSERT_TRUE(hb_width(font, want[i], 20, upem, w));
    EXPECT_NEAR(lines[i].width, w, 0.01f) << "line " << i;
  }
  cache_destroy(cache);
}

TEST(Layout, RightToLeftAndMixedLinesInVisualOrder) {
  std::string probe;
  AMBERVANE_NEED_ORACLE(run_capture({"hb-shape", "--version"}, probe), "hb-shape");
  std::string path = NOTO + "NotoSansHebrew-Regular.ttf";
  auto heb = load_font_file(path);
  AMBERVANE_NEED_ORACLE(heb->ok, "fonts-noto-core");
  Cache cache;
  cache_make(cache);
  const Font* stack[] = {&mono(), &heb->font};
  Layout_Options o;
  o.fonts = stack;
  // With the size equal to the units per em the scale is 1, and widths can be compared directly in
  // font units.
  o.size = float(heb->font.units_per_em);
  // Mixed: the Hebrew word is reversed inside the English line.
  std::string text = "ab \u05E9\u05DC\u05D5\u05DD cd";
  std::vector<Layout_Line> lines;
  ASSERT_EQ(layout_paragraph(text, o, cache, lines), Layout_Ok);
  ASSERT_EQ(lines.size(), 1u);
  std::vector<uint32_t> clusters;
  for (auto& g : lines[0].glyphs) clusters.push_back(g.cluster);
  // Clusters are byte offsets and each Hebrew letter takes two bytes, so the word covers bytes 3
  // to 10 and its letters appear as 9, 7, 5, 3. The spaces at 2 and 11 stay with the English text.
  EXPECT_EQ(clusters, (std::vector<uint32_t>{0, 1, 2, 9, 7, 5, 3, 11, 12, 13}));
  // An odd level means right to left, so the lowest bit must be set for the Hebrew letters and for
  // nothing else.
  for (auto& g : lines[0].glyphs) EXPECT_EQ(g.level & 1, (g.cluster >= 3 && g.cluster < 11) ? 1 : 0);
  // A right-to-left paragraph: hb-shape's visual glyph order and width.
  std::string heb_text = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
  const Font* hstack[] = {&heb->font};
  o.fonts = hstack;
  ASSERT_EQ(layout_paragraph(heb_text, o, cache, lines), Layout_Ok);
  ASSERT_EQ(lines.size(), 1u);
  std::string hb;
  // The flag --utf8-clusters makes hb-shape number clusters by byte, as the layout does; otherwise
  // it counts characters and the two strings would differ after the first letter.
  ASSERT_TRUE(run_capture({"hb-shape", "--no-glyph-names", "--utf8-clusters", "--no-positions", path, heb_text}, hb));
  std::string ours = "[";
  for (size_t i = 0; i < lines[0].glyphs.size(); i++) {
    if (i) ours += '|';
    ours += std::to_string(lines[0].glyphs[i].glyph_id);
    ours += '=';
    ours += std::to_string(lines[0].glyphs[i].cluster);
  }
  EXPECT_EQ(ours + "]", hb);
  float w;
  ASSERT_TRUE(hb_width(path, heb_text, o.size, float(heb->font.units_per_em), w));
  EXPECT_NEAR(lines[0].width, w, 0.5f);
  // Wrapped: each line holds whole words, reads right to left, and is as
  // wide as HarfBuzz's advances for the same text.
  std::string words = heb_text + " " + heb_text;
  // The limit holds one copy of the two words with the space after it, but not a third word, hence
  // two lines.
  o.max_width = w * 1.2f;
  ASSERT_EQ(layout_paragraph(words, o, cache, lines), Layout_Ok);
  ASSERT_EQ(lines.size(), 2u);
  size_t start = 0;
  for (const Layout_Line& line : lines) {
    uint32_t lo = UINT32_MAX, hi = 0;
    for (auto& g : line.glyphs) {
      lo = std::min(lo, g.cluster);
      hi = std::max(hi, g.cluster);
    }
    // The lowest cluster of each line must be where the previous line ended, so no text is lost or
    // repeated at the break.
    EXPECT_EQ(lo, start);
    EXPECT_GT(line.glyphs.front().cluster, line.glyphs.back().cluster) << "visual order is right to left";
    // The first line ends in a one-byte space, so its highest cluster plus one is its end: 17 + 1
    // = 18 here. The last line ends in a two-byte letter, for which adding one would cut the
    // letter in half, so it uses the text's size.
    size_t end = &line == &lines.back() ? words.size() : size_t(hi) + 1;
    float lw;
    ASSERT_TRUE(hb_width(path, words.substr(start, end - start), o.size, float(heb->font.units_per_em), lw));
    EXPECT_NEAR(line.width, lw, 0.5f);
    start = end;
  }
  cache_destroy(cache);
}

TEST(Shape, VariableFontAdvancesFollowTheAxesAndTheCacheKey) {
  std::string probe;
  AMBERVANE_NEED_ORACLE(run_capture({"hb-shape", "--version"}, probe), "hb-shape");
  std::string path = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
  auto f = load_font_file(path);
  AMBERVANE_NEED_ORACLE(f->ok, "fonts-inter-variable");
  Cache cache;
  cache_make(cache);
  float upem = float(f->font.units_per_em);
  auto advance = [&](const char* text) {
    float w = 0;
    shape_text_cached(f->font, text, cache, LATN, 0, upem, &w);
    return w;
  };
  auto hb_advance = [&](const char* text, const char* variations) {
    std::vector<std::string> args = {"hb-shape", "--no-glyph-names", "--no-clusters"};
    if (variations) args.push_back(std::string("--variations=") + variations);
    args.push_back(path);
    args.push_back(text);
    std::string s;
    EXPECT_TRUE(run_capture(args, s));
    // Reads only the first advance, so it suits texts that shape to a single glyph. The -1
    // returned when there is no advance cannot pass for a real width.
    size_t plus = s.find('+');
    return plus == std::string::npos ? -1.f : float(std::strtol(s.c_str() + plus + 1, nullptr, 10));
  };
  for (const char* text : {"H", "m"}) {
    // Normalized coordinates of 0 select the font's default instance. The reset is needed on the
    // second pass, because the first leaves the weight axis at 900.
    f->font._axis_values.assign(f->font._axis_values.size(), 0.f);
    EXPECT_NEAR(advance(text), hb_advance(text, nullptr), 0.01f) << text;
    // Writes the coordinate straight into the font without telling the cache, so only the hash of
    // the axes in the key can keep the default width from being returned again.
    f->font._axis_values[0] = font_normalize_axis(f->font, 0, 900);
    uint64_t misses = cache.misses;
    // The advance hb-shape prints is a whole number while a varied advance can have a fraction, so
    // one unit of difference is allowed.
    EXPECT_NEAR(advance(text), hb_advance(text, "wght=900"), 1.0f) << text << " at weight 900";
    EXPECT_EQ(cache.misses, misses + 1) << "other coordinates are another key";
  }
  cache_destroy(cache);
}
