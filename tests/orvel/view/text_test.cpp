// The text helpers and the fallback text path: line splitting, tab
// expansion, wrapping, byte offsets, eliding, styled widths, and widths
// checked against an independent shaper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "orvel/text/glyph_stash.h"
#include "support/orvel/cpu_window.h"
#include "support/oracle.h"
#include "support/run.h"

using test_support::Cpu_Window;

namespace orvel {
namespace {

// Copies the views into owned strings so that a whole list can be compared with the expected one.
std::vector<std::string> strs(std::span<std::string_view> lines) { return {lines.begin(), lines.end()}; }

// A line break ends a line and does not open another, so "a\n" is one line and "\n\n" is two, yet
// empty input still gives one empty line. "\r\n" counts as a single break and a lone "\r" as a
// break of its own.
TEST(TextLines, SplitLinesTable) {
  struct {
    std::string_view in;
    std::vector<std::string> want;
  } cases[] = {
      {"", {""}},         {"\n", {""}},           {"a", {"a"}},         {"a\n", {"a"}},
      {"\n\n", {"", ""}}, {"a\r\nb", {"a", "b"}}, {"a\rb", {"a", "b"}}, {"a\n\nb", {"a", "", "b"}},
  };
  for (auto& c : cases) EXPECT_EQ(strs(split_lines(c.in)), c.want) << "input: " << c.in;
  temp_reset();
}

TEST(TextLines, ExpandTabs) {
  std::string_view plain = "no tabs here";
  // Comparing pointers shows that the result is the caller's own text, so it is valid only as long
  // as that text is.
  EXPECT_EQ(expand_tabs(plain).data(), plain.data()) << "no copy without a tab";
  // A tab is four spaces wherever it stands, not a jump to the next tab stop: the one after "a"
  // would give only three spaces if columns were counted.
  EXPECT_EQ(expand_tabs("\ta\tb\t"), "    a    b    ");
  EXPECT_EQ(expand_tabs("\xC3\xA9\t"), "\xC3\xA9    ");
  temp_reset();
}

TEST(TextLines, WrapTable) {
  Cpu_Window w;
  const float size = 14;
  // The limits below are built from measured widths, so the table doesn't depend on the font's
  // exact numbers. Halfway between "ab" and "ab c" the first word fits but the space and next
  // letter don't. A limit of 0 means no wrapping, not a line without room.
  float ab = measure_text(&w.r, "ab", size, 0).w;
  float ab_c = measure_text(&w.r, "ab c", size, 0).w;
  struct {
    const char* fault;
    std::string text;
    float max_w;
    std::vector<std::string> want;
  } cases[] = {
      {"width 0 keeps hard lines", "a b\nc", 0, {"a b", "c"}},
      {"spaces only wrap to one empty line", "     ", 50, {""}},
      {"two words, room for the first and one letter more", "ab cd", (ab + ab_c) / 2, {"ab", "cd"}},
      {"continuation lines never start with a space", "ab    cd", ab + 1, {"ab", "cd"}},
      {"everything fits", "ab cd", 1000, {"ab cd"}},
      {"an empty hard line stays", "ab\n\ncd", 1000, {"ab", "", "cd"}},
  };
  for (auto& c : cases) EXPECT_EQ(strs(wrap_text(&w.r, c.text, c.max_w, size, 0)), c.want) << c.fault;

  // A word wider than the line breaks between characters, never inside a
  // multi-byte character, at least one character per line.
  std::string word = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  // One pixel is narrower than any of these characters. Each line still takes one, which is what
  // keeps the wrapping moving forward: 12 bytes become six lines of two bytes.
  auto lines = wrap_text(&w.r, word, 1, size, 0);
  ASSERT_EQ(lines.size(), 6u);
  for (auto l : lines) EXPECT_EQ(l, "\xC3\xA9");
  float e2 = measure_text(&w.r, "\xC3\xA9\xC3\xA9", size, 0).w;
  // The half pixel of slack keeps rounding from pushing the second character to the next line.
  lines = wrap_text(&w.r, word, e2 + 0.5f, size, 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\xC3\xA9\xC3\xA9");
}

TEST(TextLines, WrapCachePerFrame) {
  Cpu_Window w;
  std::string text = "one two three four five";
  // Set by hand, since no frame is painted here: the wrap cache is used only while the target says
  // a frame is running.
  w.t.frame_valid = true;
  auto a = wrap_text(&w.r, text, 40, 14, 0);
  auto b = wrap_text(&w.r, text, 40, 14, 0);
  EXPECT_EQ(a.data(), b.data()) << "same frame, same arguments: the cached list";
  // The frame counter is part of what makes a cached list valid, so raising it forces a new
  // layout. The first list is still read below, which works because temp memory has not been reset
  // in between.
  w.t.frame_begun++;  // the next frame
  auto c = wrap_text(&w.r, text, 40, 14, 0);
  EXPECT_NE(c.data(), a.data());
  EXPECT_EQ(strs(c), strs(a));
  w.t.frame_valid = false;
}

TEST(Text, MeasureAndAdvances) {
  Cpu_Window w;
  Text_Size empty = measure_text(&w.r, "", 14, 0);
  EXPECT_EQ(empty.w, 0);
  EXPECT_FLOAT_EQ(empty.h, 14) << "the face has no line gap: the line height is the size";
  // By the face's 1984 / -494 the ascent is 14 * 1984 / 2478, about 11.2, well inside these
  // bounds.
  EXPECT_GT(text_ascent(&w.r, 14, 0), 9);
  EXPECT_LT(text_ascent(&w.r, 14, 0), 14);

  // "a", tab, "b": four entries; the tab stands for four spaces.
  auto adv = text_line_advances(&w.r, "a\tb", 14, 0);
  // There is one entry per byte plus one for the end, and entry i is the x offset in front of byte
  // i. Entry 2 is thus the position after the tab, and the last entry is the width of the whole
  // line.
  ASSERT_EQ(adv.size(), 4u);
  float a = measure_text(&w.r, "a", 14, 0).w;
  float a4 = measure_text(&w.r, "a    ", 14, 0).w;
  EXPECT_FLOAT_EQ(adv[0], 0);
  EXPECT_NEAR(adv[1], a, 0.01f);
  EXPECT_NEAR(adv[2], a4, 0.01f);
  EXPECT_NEAR(adv[3], measure_text(&w.r, "a    b", 14, 0).w, 0.01f);

  // Bytes inside a character: the shaping path gives them the offset of the
  // cluster's end, the fallback path the character's start.
  auto adv2 = text_line_advances(&w.r, "x\xC3\xA9y", 14, 0);
  // Four bytes give five entries. The two-byte character starts at byte 1 and ends before byte 3,
  // so entry 2 is the one that falls inside it.
  ASSERT_EQ(adv2.size(), 5u);
  ASSERT_TRUE(w.text.vexa_state);
  EXPECT_FLOAT_EQ(adv2[2], adv2[3]);
  EXPECT_GT(adv2[2], adv2[1]);
  // The last argument turns the shaping engine off, so this window measures through the fallback
  // path.
  Cpu_Window fb(800, 600, 1, false);
  auto adv3 = text_line_advances(&fb.r, "x\xC3\xA9y", 14, 0);
  EXPECT_FLOAT_EQ(adv3[2], adv3[1]);
  EXPECT_GT(adv3[3], adv3[2]);

  // Invalid fonts measure as nothing.
  EXPECT_EQ(measure_text(&w.r, "abc", 14, 999).w, 0);
  // A null renderer is accepted too and gives width 0.
  EXPECT_EQ(measure_text(nullptr, "abc", 14, 0).w, 0);
}

TEST(Text, ElideToWidth) {
  Cpu_Window w;
  std::string_view t = "The quick brown fox";
  float full = measure_text(&w.r, t, 14, 0).w;
  EXPECT_EQ(elide_to_width(&w.r, t, 0, full + 1, 14).data(), t.data()) << "fits: unchanged";
  // The ellipsis is returned whole even when it doesn't fit, so in this one case the result can be
  // wider than the limit.
  EXPECT_EQ(elide_to_width(&w.r, t, 0, 2, 14), "\xE2\x80\xA6") << "narrower than the ellipsis";
  std::string_view e = elide_to_width(&w.r, t, 0, full / 2, 14);
  // The ellipsis takes three bytes in UTF-8, so a size above 3 means that some of the text was
  // kept in front of it.
  EXPECT_TRUE(e.size() > 3 && e.substr(e.size() - 3) == "\xE2\x80\xA6");
  EXPECT_LE(measure_text(&w.r, e, 14, 0).w, full / 2 + 0.01f);
  // Never cut inside a multi-byte character.
  std::string_view u = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  float uw = measure_text(&w.r, u, 14, 0).w;
  for (float f = 0.2f; f < 1; f += 0.1f) {
    std::string_view r = elide_to_width(&w.r, u, 0, uw * f, 14);
    // What is left without the ellipsis is the kept text. Its characters are two bytes each, so an
    // odd count would mean one was cut in half.
    EXPECT_EQ((r.size() - 3) % 2, 0u) << f;
  }
}

// The middle cut keeps the start and the (larger) end: two paths alike for
// their first half stay apart by their ends; it never cuts a character.
TEST(Text, ElideMiddleToWidth) {
  Cpu_Window w;
  const std::string_view ell = "\xE2\x80\xA6";
  auto width = [&](std::string_view t) { return measure_text(&w.r, t, 14, 0).w; };
  // The two paths share their first 29 bytes and the last 13, ".dialogue.xml". They stay apart
  // only when the kept end is longer than that common tail, which is not asked for at a third of
  // the width.
  std::string_view a = "dialogues/inference-functionsandvarsinherittype.dialogue.xml";
  std::string_view b = "dialogues/inference-functionscalledwithconvertibleparameters.dialogue.xml";
  EXPECT_EQ(elide_middle_to_width(&w.r, a, 0, width(a) + 1, 14).data(), a.data()) << "fits: unchanged";
  EXPECT_EQ(elide_middle_to_width(&w.r, a, 0, 2, 14), ell) << "narrower than the ellipsis";
  struct Case {
    const char* what;
    float share;  // of the width of a
    bool apart;   // room enough for the ends that differ
  } cases[] = {{"a little short", 0.9f, true}, {"half", 0.5f, true}, {"a third", 0.34f, false}};
  for (const Case& c : cases) {
    const float max_w = width(a) * c.share;
    std::string_view ca = elide_middle_to_width(&w.r, a, 0, max_w, 14);
    // The first result is a view that is read again after this second call, so a later elision
    // must not overwrite an earlier one.
    std::string cb(elide_middle_to_width(&w.r, b, 0, max_w, 14));
    EXPECT_LE(width(ca), max_w + 0.01f) << c.what;
    EXPECT_LE(width(cb), max_w + 0.01f) << c.what;
    size_t at = ca.find(ell);
    ASSERT_NE(at, std::string_view::npos) << c.what << ": " << ca;
    EXPECT_GT(at, 0u) << c.what << ": the start stays";
    // Together with the check on the end, this shows that the result is a true prefix of the path,
    // the ellipsis and a true suffix, with nothing altered or moved.
    EXPECT_EQ(a.substr(0, at), ca.substr(0, at)) << c.what;
    std::string_view end = ca.substr(at + ell.size());
    EXPECT_TRUE(a.ends_with(end)) << c.what << ": " << ca;
    EXPECT_GT(width(end), width(ca.substr(0, at))) << c.what << ": the end is the larger part";
    if (c.apart) { EXPECT_NE(std::string(ca), cb) << c.what << ": the two paths stay apart"; }
  }
  std::string_view u = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  for (float f = 0.2f; f < 1; f += 0.1f) {
    std::string_view r = elide_middle_to_width(&w.r, u, 0, width(u) * f, 14);
    EXPECT_EQ((r.size() - 3) % 2, 0u) << f;
    EXPECT_NE(r.find(ell), std::string_view::npos) << f;
  }
}

TEST(Text, StyledWidthRuns) {
  Cpu_Window w;
  std::string_view t = "aaabbbccc";
  Text_Style bold;
  // Style ranges are byte offsets with the end excluded: 3 to 6 covers exactly "bbb". The expected
  // width is the sum of three runs, each measured on its own with its own font.
  bold.start = 3;
  bold.end = 6;
  bold.weight = Text_Weight::Bold;
  float want = measure_text(&w.r, "aaa", 14, 0).w + measure_text(&w.r, "bbb", 14, FONT_BOLD).w +
               measure_text(&w.r, "ccc", 14, 0).w;
  EXPECT_NEAR(styled_width(&w.r, t, 0, 9, {&bold, 1}, 0, 14), want, 0.01f);
  EXPECT_GT(measure_text(&w.r, "bbb", 14, FONT_BOLD).w, measure_text(&w.r, "bbb", 14, 0).w);
  // Overlapping styles: the first listed wins for each run.
  Text_Style big;
  big.start = 0;
  big.end = 9;
  big.size = 28;
  // Order decides here. The bold style comes first and sets no size, so "bbb" keeps the base size
  // of 14. Styles are not merged, and the 28 of the second one applies only to the runs that bold
  // doesn't cover.
  Text_Style both[2] = {bold, big};
  float w2 = measure_text(&w.r, "aaa", 28, 0).w + measure_text(&w.r, "bbb", 14, FONT_BOLD).w +
             measure_text(&w.r, "ccc", 28, 0).w;
  EXPECT_NEAR(styled_width(&w.r, t, 0, 9, both, 0, 14), w2, 0.01f);
  // A range whose end lies before its start has no width, rather than a negative one.
  EXPECT_EQ(styled_width(&w.r, t, 5, 2, {}, 0, 14), 0);
}

TEST(Text, ScaleTwoPutsGlyphsOnHalfPixels) {
  // At scale 2 a position of 0.5 is one whole device pixel. The start x of 10.3 would land on
  // device pixel 20.6, so the corners pass only if they are snapped to the device grid and not to
  // whole units.
  Cpu_Window w(400, 300, 2);
  draw_text(&w.r, "Hello", 10.3f, 20.1f, {1, 1, 1, 1}, 14, 0);
  // Without this the loop would pass on an empty batch.
  ASSERT_FALSE(w.t.batch.vertices.empty());
  for (const Vertex& v : w.t.batch.vertices) {
    EXPECT_FLOAT_EQ(v.pos[0] * 2, std::round(v.pos[0] * 2));
    EXPECT_FLOAT_EQ(v.pos[1] * 2, std::round(v.pos[1] * 2));
    EXPECT_EQ(v.kind, VERTEX_KIND_GLYPH);
  }
}

// Every glyph quad, from a whole text or pushed alone: its corners go
// clockwise from the top left with their texture coordinates, all four carry
// the quad's centre and half size, the colour times the alpha multiplier,
// radius 0 and the glyph kind, and its six indices make two triangles.
TEST(Text, GlyphQuadsCarryTheirCornersAndShape) {
  Cpu_Window w(400, 300);
  w.t.alpha_multiplier = 0.5f;
  const Color c{0.25f, 0.5f, 0.75f, 0.8f};
  draw_text(&w.r, "Hello", 10.3f, 20.1f, c, 14, 0);
  const size_t from_text = w.t.batch.vertices.size();
  ASSERT_EQ(from_text % 4, 0u);
  ASSERT_GE(from_text, 16u);
  const size_t base_alone = w.t.batch.vertices.size();
  // A quad from (1, 2) to (5, 9) with four different texture coordinates, so any swapped corner or
  // axis shows in the literal checks below. Its centre is (3, 5.5) and its half size (2, 3.5).
  batch_push_glyph(&w.r, 1, 2, 5, 9, 0.125f, 0.25f, 0.5f, 0.75f, c);
  const auto& vs = w.t.batch.vertices;
  const auto& is = w.t.batch.indices;
  ASSERT_EQ(vs.size(), base_alone + 4);
  ASSERT_EQ(is.size(), vs.size() / 4 * 6);
  // Taken after the last push, because a growing vertex vector may move its storage and leave an
  // earlier pointer dangling.
  const Vertex* alone = &vs[base_alone];
  EXPECT_EQ(alone[0].pos[0], 1);
  EXPECT_EQ(alone[0].pos[1], 2);
  EXPECT_EQ(alone[2].pos[0], 5);
  EXPECT_EQ(alone[2].pos[1], 9);
  EXPECT_EQ(alone[1].uv[0], 0.5f);
  EXPECT_EQ(alone[1].uv[1], 0.25f);
  EXPECT_EQ(alone[3].uv[0], 0.125f);
  EXPECT_EQ(alone[3].uv[1], 0.75f);
  for (size_t q = 0; q < vs.size() / 4; q++) {
    SCOPED_TRACE(q);
    const Vertex* v = &vs[4 * q];
    // Corners 0 and 2 of each quad define the rectangle, and the other values are derived from
    // them. This way quads from the text, whose positions aren't known beforehand, can be checked
    // as strictly as the one pushed by hand.
    const float x0 = v[0].pos[0], y0 = v[0].pos[1], x1 = v[2].pos[0], y1 = v[2].pos[1];
    const float u0 = v[0].uv[0], t0 = v[0].uv[1], u1 = v[2].uv[0], t1 = v[2].uv[1];
    const float want_pos[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const float want_uv[4][2] = {{u0, t0}, {u1, t0}, {u1, t1}, {u0, t1}};
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(v[k].pos[0], want_pos[k][0]);
      EXPECT_EQ(v[k].pos[1], want_pos[k][1]);
      EXPECT_EQ(v[k].uv[0], want_uv[k][0]);
      EXPECT_EQ(v[k].uv[1], want_uv[k][1]);
      EXPECT_EQ(v[k].center[0], (x0 + x1) * 0.5f);
      EXPECT_EQ(v[k].center[1], (y0 + y1) * 0.5f);
      EXPECT_EQ(v[k].half_size[0], (x1 - x0) * 0.5f);
      EXPECT_EQ(v[k].half_size[1], (y1 - y0) * 0.5f);
      EXPECT_EQ(v[k].color[0], c.r);
      EXPECT_EQ(v[k].color[1], c.g);
      EXPECT_EQ(v[k].color[2], c.b);
      EXPECT_EQ(v[k].color[3], c.a * 0.5f);
      EXPECT_EQ(v[k].radius, 0);
      EXPECT_EQ(v[k].kind, VERTEX_KIND_GLYPH);
    }
    // Indices count from the start of the batch, not of the quad: quad 1 has 4, 5, 6 and 4, 6, 7.
    const uint32_t b = uint32_t(4 * q), want_ix[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    for (int k = 0; k < 6; k++) EXPECT_EQ(is[6 * q + size_t(k)], want_ix[k]);
  }
}

TEST(Text, AtlasReportsChangesAndGrows) {
  // Runs without the shaping engine, since the atlas inspected below is the fallback path's glyph
  // stash.
  Cpu_Window w(800, 600, 1, false);
  // Cleared by hand before each draw, so that a set flag can come only from the draw that follows.
  w.text.has_dirty = false;
  draw_text(&w.r, "Q", 0, 20, {1, 1, 1, 1}, 40, 0);
  EXPECT_TRUE(w.text.has_dirty) << "a new glyph marks its atlas rectangle";
  w.text.has_dirty = false;
  draw_text(&w.r, "Q", 0, 20, {1, 1, 1, 1}, 40, 0);
  EXPECT_FALSE(w.text.has_dirty) << "a cached glyph changes nothing";
  // Enough large glyphs to overflow 1024x1024: the atlas grows, not fails.
  std::string many;
  for (int c = 0x21; c < 0x7f; c++) many += char(c);
  // Glyphs are cached per size, so each round adds 94 new ones, from '!' to '~'. The loop stops at
  // the first growth, or after twelve sizes from 60 to 137 if none happens, and then the check
  // below fails.
  for (int s = 60; s < 140 && !w.text.needs_rebuild; s += 7) draw_text(&w.r, many, 0, 100, {1, 1, 1, 1}, float(s), 0);
  EXPECT_TRUE(w.text.needs_rebuild);
  // Compares areas, so it doesn't matter which side of the atlas grew.
  EXPECT_GT(w.text.fs->height * w.text.fs->width, 1024 * 1024);
  // The first "Q" drawn before the growth still points at its texels: its
  // texture coordinates were rescaled to the larger atlas.
  const Stash_Glyph* q = nullptr;
  // The low 32 bits of the key hold the character and the next 16 the size in tenths, so size 40
  // is 400. The size has to be checked because the loop above drew "Q" at larger sizes too.
  for (auto& [key, g] : w.text.fs->glyphs)
    if ((key & 0xFFFFFFFF) == 'Q' && ((key >> 32) & 0xFFFF) == 400) q = &g;
  ASSERT_NE(q, nullptr);
  // The batch has not been reset since the first draw, so vertex 0 is still the top left corner of
  // that "Q".
  const Vertex& v0 = w.t.batch.vertices[0];
  // The glyph keeps its place in texels while the divisor changes. A glyph at texel 512 has u 0.5
  // in an atlas 1024 wide and 0.25 in one 2048 wide, so vertices already in the batch must be
  // rescaled when it grows.
  EXPECT_NEAR(v0.uv[0], float(q->x0) / w.text.fs->width, 1e-6);
  EXPECT_NEAR(v0.uv[1], float(q->y0) / w.text.fs->height, 1e-6);
}

TEST(Text, FallbackChainLimits) {
  Cpu_Window w(800, 600, 1, false);
  Glyph_Stash& s = *w.text.fs;
  size_t before = s.fonts[FONT_BOLD].fallbacks.size();
  font_add_fallback(&w.r, FONT_BOLD, -1);
  // The number of fonts is the first index past the end, so this tests the upper bound exactly.
  font_add_fallback(&w.r, FONT_BOLD, int(s.fonts.size()));
  EXPECT_EQ(s.fonts[FONT_BOLD].fallbacks.size(), before) << "invalid fallbacks are ignored";
  // Repeats are not filtered out: each call takes a place until the list is full, and the calls
  // after that change nothing. The count of 25 has to be enough to fill the list.
  for (int i = 0; i < 25; i++) font_add_fallback(&w.r, FONT_BOLD, FONT_ITALIC);
  EXPECT_EQ(s.fonts[FONT_BOLD].fallbacks.size(), size_t(STASH_MAX_FALLBACKS));
}

// Sum of the shaper's advances for the same face, scaled by our size rule
// (size = ascent-to-descent height).
TEST(Text, WidthsMatchAnIndependentShaper) {
  const std::string font = std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/Inter-Regular.ttf";
  AMBERVANE_NEED_ORACLE(test_support::on_path("hb-shape"), "hb-shape");
  // Both text paths are held to the same expected widths, so text keeps its size, within the
  // tolerance, whichever of them is in use.
  for (bool shaping : {true, false}) {
    Cpu_Window w(800, 600, 1, shaping);
    ASSERT_EQ(w.text.vexa_state != nullptr, shaping);
    // hhea of the embedded regular face: ascent 1984, descent -494.
    const float units = 1984 + 494;
    for (const char* text : {"Hello world 123", "Scene Inspector", "Orvel gallery: stacks"}) {
      std::string out;
      ASSERT_GE(test_support::run_program({"hb-shape", "--no-glyph-names", font, text}, &out), 0);
      long sum = 0;
      // In the shaper's output each glyph's advance follows a plus sign, and strtol stops at the
      // first character that isn't part of the number. For "[5=0+1500|7=1+1200]" the sum is 2700.
      for (size_t i = out.find('+'); i != std::string::npos; i = out.find('+', i + 1))
        sum += std::strtol(out.c_str() + i + 1, nullptr, 10);
      // A sum of 0 would mean the output was not understood, and the comparison below would then
      // say nothing about the widths.
      ASSERT_GT(sum, 0) << out;
      for (float size : {11.0f, 14.0f, 24.0f}) {
        // The font size spans the full 2478 units from ascent to descent, not the em. An advance
        // sum of 4956 units at size 14 is therefore 28 pixels.
        float want = sum * size / units;
        EXPECT_NEAR(measure_text(&w.r, text, size, 0).w, want, 1.0f)
            << text << " at " << size << (shaping ? " (shaping)" : " (fallback)");
      }
    }
  }
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

TEST(Text, FrameMeasureCacheIsKeyedByContent) {
  Cpu_Window w;
  w.t.frame_valid = true;
  char buf[8] = "iiii";
  float narrow = measure_text(&w.r, {buf, 4}, 14, 0).w;
  // Address, length, size and font all stay the same and only the bytes differ. A cache keyed by
  // pointer would return the narrow width here.
  std::memcpy(buf, "WWWW", 4);  // the same buffer reused within the frame
  float wide = measure_text(&w.r, {buf, 4}, 14, 0).w;
  EXPECT_GT(wide, narrow * 2);
  // The same letters at another address must give the same width, as only the content counts.
  EXPECT_EQ(measure_text(&w.r, "WWWW", 14, 0).w, wide);
  w.t.frame_valid = false;
  EXPECT_EQ(measure_text(&w.r, "WWWW", 14, 0).w, wide) << "same result without the cache";
}

}  // namespace
}  // namespace orvel
