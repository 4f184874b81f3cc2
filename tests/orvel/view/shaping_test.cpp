// The shaping path: widths of Latin, Arabic and Devanagari text against an
// independent shaper (fonts added as fallbacks the way the editor adds its
// own), emoji advances widened by 15 %, and colour and alpha glyphs reaching
// the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "orvel/render/offscreen.h"
#include "orvel/text/text_vexa.h"
#include "support/orvel/cpu_window.h"
#include "support/oracle.h"
#include "support/run.h"
#include "support/vulkan.h"
#include "support/orvel/offscreen_pixels.h"

using test_support::Cpu_Window;

namespace orvel {
namespace {

const char* kArabicFont = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char* kDevanagariFont = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

// Font bytes must outlive the text system: kept for the whole test program.
std::span<const uint8_t> file_bytes(const char* path) {
  static std::vector<std::unique_ptr<std::vector<uint8_t>>> kept;
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  kept.push_back(
      std::make_unique<std::vector<uint8_t>>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
  return *kept.back();
}

// Sum of the shaper's x advances at em size `em`, in pixels.
double hb_width(const std::string& font, const std::string& text, double em) {
  const int scale = 10000;
  std::string out;
  if (test_support::run_program({"hb-shape", "--no-glyph-names", "--font-size=" + std::to_string(scale), font, text},
                                &out) < 0)
    return -1;
  long sum = 0;
  for (size_t i = out.find('+'); i != std::string::npos; i = out.find('+', i + 1))
    sum += std::strtol(out.c_str() + i + 1, nullptr, 10);
  return double(sum) * em / scale;
}

// The em size our size rule gives for the regular face (hhea 1984 / -494,
// 2048 units per em).
double em_for(float size) { return size * 2048.0 / (1984 + 494); }

TEST(Shaping, ScriptsMeasureLikeAnIndependentShaper) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("hb-shape"), "hb-shape");
  Cpu_Window w;
  ASSERT_TRUE(w.text.vexa_state) << "the embedded faces load into the text engine";
  auto ar = file_bytes(kArabicFont), dv = file_bytes(kDevanagariFont);
  AMBERVANE_NEED_ORACLE(!ar.empty() && !dv.empty(), "fonts-noto-core");
  Font far = text_add_font(w.text, "arabic", ar), fdv = text_add_font(w.text, "devanagari", dv);
  ASSERT_GE(far, 5);
  font_add_fallback(&w.r, 0, far);
  font_add_fallback(&w.r, 0, fdv);
  struct {
    std::string text, font;
  } cases[] = {
      {"Hello world", std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/Inter-Regular.ttf"},
      {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", kArabicFont},                                      // marhaba
      {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", kDevanagariFont},  // namaste
  };
  for (auto& c : cases)
    for (float size : {14.0f, 24.0f}) {
      double want = hb_width(c.font, c.text, em_for(size));
      EXPECT_NEAR(measure_text(&w.r, c.text, size, 0).w, want, 1.0) << c.text << " at " << size;
    }
}

TEST(Shaping, EmojiAdvanceIsWidened) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("hb-shape"), "hb-shape");
  Cpu_Window w;
  ASSERT_TRUE(w.text.vexa_state);
  ASSERT_EQ(w.text.default_emoji_font, FONT_EMOJI);
  std::string face = "\xF0\x9F\x98\x80";
  std::string font = std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/TwemojiMozilla.ttf";
  double want = hb_width(font, face, em_for(20)) * 1.15;
  float got = measure_text(&w.r, face, 20, 0).w;
  EXPECT_NEAR(got, want, 0.5);
  auto adv = text_line_advances(&w.r, face, 20, 0);
  EXPECT_NEAR(adv[face.size()], got, 0.01f);
}

class Shaping_Pixels : public ::testing::Test {
 protected:
  Renderer r;
  Text text;
  void SetUp() override {
    Renderer_Options o;
    AMBERVANE_NEED_VULKAN();
    ASSERT_TRUE(renderer_init_headless(&r, o)) << "a Vulkan device is there but none could be made";
    ASSERT_TRUE(text_system_init(&r, &text));
    ASSERT_TRUE(text.vexa_state);
  }
  void TearDown() override {
    if (r.device) renderer_destroy(&r);
    text_free_cpu(text);
    temp_reset();
  }
  Offscreen_Pixels paint(uint32_t w, uint32_t h, std::string_view s, float size) {
    offscreen_begin(&r, w, h);
    draw_text(&r, s, 4, text_ascent(&r, size, 0) + 4, {1, 1, 1, 1}, size, 0);
    Offscreen_Pixels out;
    offscreen_render(&r, &out);
    return out;
  }
};

TEST_F(Shaping_Pixels, EmojiPaintsInColour) {
  Offscreen_Pixels p = paint(80, 60, "\xF0\x9F\x98\x80", 40);
  ASSERT_GT(p.width, 0u);
  int colourful = test_support::count_pixels(test_support::pixels_of(p), [](test_support::Rgba c) {
    return c.a > 200 && c.r > 180 && c.g > 120 && c.b < 100;  // the yellow face
  });
  EXPECT_GT(colourful, 50) << "the colour glyph page was drawn untinted";
}

TEST_F(Shaping_Pixels, ScriptsLeaveInk) {
  auto ar = file_bytes(kArabicFont), dv = file_bytes(kDevanagariFont);
  AMBERVANE_NEED_ORACLE(!ar.empty() && !dv.empty(), "fonts-noto-core");
  font_add_fallback(&r, 0, text_add_font(text, "arabic", ar));
  font_add_fallback(&r, 0, text_add_font(text, "devanagari", dv));
  for (std::string s : {std::string("Latin"), std::string("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"),
                        std::string("\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87")}) {
    Offscreen_Pixels p = paint(160, 60, s, 30);
    int ink = test_support::count_pixels(test_support::pixels_of(p), [](test_support::Rgba c) { return c.a > 128; });
    EXPECT_GT(ink, 80) << s;
  }
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// What a draw put into the batch: each glyph quad's corners and texture
// coordinates.
std::vector<float> drawn(Cpu_Window& w, std::string_view text, float size = 14, float x = 10.25f) {
  batch_reset(&w.t);
  draw_text(&w.r, text, x, 20, Color{1, 1, 1, 1}, size, 0);
  std::vector<float> out;
  for (const Vertex& v : w.t.batch.vertices) out.insert(out.end(), {v.pos[0], v.pos[1], v.uv[0], v.uv[1]});
  return out;
}
// The quads' corners only: texture coordinates depend on where the atlas of
// that text system put the glyphs.
std::vector<float> corners(const std::vector<float>& quads) {
  std::vector<float> out;
  for (size_t i = 0; i + 4 <= quads.size(); i += 4) out.insert(out.end(), {quads[i], quads[i + 1]});
  return out;
}

// A text drawn again is not laid out again: its layout is kept across frames.
// The kept layout draws what a fresh one draws, is forgotten when a fallback
// font changes what the text is made of, and the cache stays bounded.
TEST(Shaping, KeptLayoutsDrawLikeFreshOnes) {
  Cpu_Window w;
  ASSERT_TRUE(w.text.vexa_state);
  Layout_Cache& cache = w.text.vexa_state->layouts;
  struct Row {
    const char* what;
    std::string text;
    float size;
  } rows[] = {
      {"plain", "Spaceship", 14},
      {"the same text at another size", "Spaceship", 11},
      {"a prefix of the first", "Space", 14},
      {"two lines", "one\ntwo", 14},
      {"a text with a NUL byte", std::string("a\0b", 3), 14},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    text_vexa_forget_layouts(*w.text.vexa_state);
    std::vector<float> fresh = drawn(w, r.text, r.size);
    EXPECT_FALSE(fresh.empty());
    EXPECT_EQ(drawn(w, r.text, r.size), fresh) << "the kept layout draws the same quads";
  }
  EXPECT_NE(drawn(w, "Spaceship", 14), drawn(w, "Spaceship", 11)) << "the size is part of the key";

  // A kept layout remembers each glyph's atlas slot per quarter-pixel phase:
  // drawn again at every phase, in turn and then in another order, it draws
  // what a text system drawing it once at that phase draws.
  const float phases[] = {10.0f, 10.25f, 10.5f, 10.75f, 10.5f, 10.0f, 10.8f, -3.6f};
  text_vexa_forget_layouts(*w.text.vexa_state);
  for (float x : phases) {
    SCOPED_TRACE(x);
    Cpu_Window once;
    EXPECT_EQ(corners(drawn(w, "Spaceship", 14, x)), corners(drawn(once, "Spaceship", 14, x)));
  }
  // Measuring goes through the same kept layout and gives what a fresh
  // layout gives, before and after the text was drawn.
  text_vexa_forget_layouts(*w.text.vexa_state);
  const float fresh_width = measure_text(&w.r, "Spaceship ahoy", 14, 0).w;
  EXPECT_GT(fresh_width, 0);
  drawn(w, "Spaceship ahoy");
  EXPECT_EQ(measure_text(&w.r, "Spaceship ahoy", 14, 0).w, fresh_width);
  EXPECT_EQ(measure_text(&w.r, "one\nlonger line", 14, 0).w, measure_text(&w.r, "longer line", 14, 0).w)
      << "the widest line is the width";

  // Past two generations of distinct texts the oldest go; a text drawn all
  // along stays.
  const size_t gen = Layout_Cache::kLayoutGeneration;
  for (size_t i = 0; i < 2 * gen + 10; ++i) {
    drawn(w, "label " + std::to_string(i));
    if (i % 1000 == 0) drawn(w, "kept");
  }
  EXPECT_LE(cache.current.size() + cache.previous.size(), 2 * gen);
  Cpu_Window other;
  EXPECT_EQ(corners(drawn(w, "kept")), corners(drawn(other, "kept")));
}

// A text only measured keeps its width and no glyphs (a crowd of labels is
// measured to be placed, most of it where the clip hides it); drawn later,
// from the current or the previous generation, it gets its glyphs and draws
// what a text never measured draws, at the width measuring gave.
TEST(Shaping, MeasuredTextsKeepNoGlyphsUntilDrawn) {
  Cpu_Window w;
  ASSERT_TRUE(w.text.vexa_state);
  Layout_Cache& cache = w.text.vexa_state->layouts;
  // The entry of a text: its key is the text, then its font and em size.
  auto kept = [&](const std::string& text) -> const Kept_Layout* {
    for (auto* m : {&cache.current, &cache.previous})
      for (const auto& [k, v] : *m)
        if (k.compare(0, text.size(), text) == 0 && k.size() == text.size() + 8) return &v;
    return nullptr;
  };
  for (bool through_previous : {false, true}) {
    SCOPED_TRACE(through_previous ? "drawn from the previous generation" : "drawn from the current generation");
    text_vexa_forget_layouts(*w.text.vexa_state);
    const float width = measure_text(&w.r, "Sprite1234", 14, 0).w;
    EXPECT_GT(width, 0);
    ASSERT_TRUE(kept("Sprite1234"));
    EXPECT_FALSE(kept("Sprite1234")->has_glyphs);
    EXPECT_TRUE(kept("Sprite1234")->glyphs.empty());
    EXPECT_EQ(kept("Sprite1234")->glyphs.capacity(), 0u) << "no block for glyphs";
    if (through_previous) {
      cache.previous = std::move(cache.current);
      cache.current.clear();
    }
    Cpu_Window fresh;
    EXPECT_EQ(corners(drawn(w, "Sprite1234", 14)), corners(drawn(fresh, "Sprite1234", 14)));
    ASSERT_TRUE(kept("Sprite1234"));
    EXPECT_TRUE(kept("Sprite1234")->has_glyphs);
    EXPECT_FALSE(kept("Sprite1234")->glyphs.empty());
    EXPECT_EQ(measure_text(&w.r, "Sprite1234", 14, 0).w, width);
    EXPECT_TRUE(kept("Sprite1234")->has_glyphs) << "measuring again keeps the glyphs";
  }
}

TEST(Shaping, AddingAFallbackForgetsKeptLayouts) {
  auto ar = file_bytes(kArabicFont);
  AMBERVANE_NEED_ORACLE(!ar.empty(), "fonts-noto-core");
  const std::string marhaba = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
  Cpu_Window w;
  ASSERT_TRUE(w.text.vexa_state);
  Font far = text_add_font(w.text, "arabic", ar);
  std::vector<float> without = drawn(w, marhaba);  // the face is there, not yet a fallback
  font_add_fallback(&w.r, 0, far);
  std::vector<float> with = drawn(w, marhaba);
  Cpu_Window fresh;
  font_add_fallback(&fresh.r, 0, text_add_font(fresh.text, "arabic", ar));
  EXPECT_EQ(corners(with), corners(drawn(fresh, marhaba)))
      << "drawn as a text system that had the fallback from the start";
  EXPECT_NE(corners(with), corners(without)) << "the fallback's glyphs, not the kept layout's";
}

TEST(Shaping, FallbackChainRules) {
  Cpu_Window w;
  ASSERT_TRUE(w.text.vexa_state);
  auto& chain = w.text.vexa_state->fallback_chain;
  size_t before = chain.size();
  EXPECT_EQ(before, 1u) << "the emoji face follows the default face";
  font_add_fallback(&w.r, 0, -1);
  font_add_fallback(&w.r, 0, int(w.text.vexa_state->fonts.size()));
  EXPECT_EQ(chain.size(), before) << "invalid fallbacks change nothing";
  font_add_fallback(&w.r, 0, FONT_BOLD);
  font_add_fallback(&w.r, 0, FONT_BOLD);
  EXPECT_EQ(chain.size(), before + 2) << "the same fallback may be added twice";
  // An invalid font draws and measures nothing.
  EXPECT_EQ(measure_text(&w.r, "abc", 14, 99).w, 0);
  EXPECT_FLOAT_EQ(measure_text(&w.r, "", 14, 0).h, 14);
}

}  // namespace
}  // namespace orvel
