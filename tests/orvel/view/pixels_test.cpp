// Offscreen renders of view trees on the real pipeline, checked at chosen
// points: layout colours, glyph ink from the fallback atlas, clipping, the
// dialog's scrim, and colour glyph pages that survive image-cache eviction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"
#include "support/vulkan.h"
#include "support/orvel/offscreen_pixels.h"

namespace orvel {
namespace {

// Encodes a linear channel value as an 8-bit sRGB byte, with the straight segment near black and
// the power curve above it. For 0.5 the curve gives about 0.7354, which times 255 rounds to 188,
// not 128.
int srgb8(double linear) {
  double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return int(std::lround(c * 255.0));
}

using Px = test_support::Rgba;

class Pixels : public ::testing::Test {
 protected:
  Renderer r;
  Text text;
  Widget_Store store;
  // The renderer must exist before the text system, which is initialised with it. The ASSERT
  // macros return from this function on failure, so later steps never run on a renderer that was
  // not made.
  void SetUp() override {
    Renderer_Options o;
    AMBERVANE_NEED_VULKAN();
    ASSERT_TRUE(renderer_init_headless(&r, o)) << "a Vulkan device is there but none could be made";
    ASSERT_TRUE(text_system_init(&r, &text));
    widget_store_init(store);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp failed or skipped, so the device may be null here
    // and has to be checked first.
    if (r.device) renderer_destroy(&r);
    text_free_cpu(text);
    temp_reset();
  }
  // Lays the view over the whole w x h target and reads the pixels back. The store is bound to the
  // current target before the view is rendered, because popups queue in it, and unbound
  // afterwards. Queued popups are drawn only when overlays is true, and that has to happen before
  // offscreen_render.
  Offscreen_Pixels paint(uint32_t w, uint32_t h, const View& v, bool overlays = false) {
    offscreen_begin(&r, w, h);
    paint_bind_store(r.cur, &store);
    render_view(&r, &v, {0, 0, float(w), float(h)});
    if (overlays) render_overlays(&r);
    Offscreen_Pixels out;
    offscreen_render(&r, &out);
    paint_bind_store(r.cur, nullptr);
    return out;
  }
  static Px at(const Offscreen_Pixels& p, uint32_t x, uint32_t y) {
    return test_support::pixel_at(test_support::pixels_of(p), int(x), int(y));
  }
};

// A size of 0 is used on an axis where the parent decides the extent, through flex or Stretch.
View solid(float w, float h, Color c) {
  View_Rect v;
  v.size = {w, h};
  v.color = c;
  return v;
}

TEST_F(Pixels, StackColoursWhereLayoutPutsThem) {
  // Row of 120: red 40, then a flex (weight 1) green, blue 20 at the end.
  View v = row({solid(40, 0, {1, 0, 0, 1}), flex(solid(0, 0, {0, 1, 0, 1}), 1), solid(20, 0, {0, 0, 1, 1})}, 0, 0, 0, 0,
               Main_Align::Start, Cross_Align::Stretch);
  // The flex gets 120 - 40 - 20 = 60, so green covers x 40 to 99 and blue starts at 100. The first
  // three samples sit well inside their bands; the checks at 99 and 100 pin the exact border.
  Offscreen_Pixels p = paint(120, 20, v);
  ASSERT_EQ(p.width, 120u);
  Px red = at(p, 20, 10), green = at(p, 70, 10), blue = at(p, 110, 10);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
  EXPECT_EQ(green.g, 255);
  EXPECT_EQ(green.r, 0);
  EXPECT_EQ(blue.b, 255);
  EXPECT_EQ(at(p, 99, 10).g, 255) << "the flex ends where the fixed child starts";
  EXPECT_EQ(at(p, 100, 10).b, 255);
}

TEST_F(Pixels, TextLeavesInkInItsBox) {
  View_Text t;
  t.str = "HH";
  t.size = 40;
  t.color = {1, 1, 1, 1};
  Offscreen_Pixels p = paint(120, 60, View(t));
  // Some pixel of the left stem of the first H is near white; the area right
  // of the text is clear.
  float asc = text_ascent(&r, 40, 0);
  int best = 0;
  // Scans twelve columns because the stem's exact x depends on the font's side bearing. The row at
  // 0.6 of the ascent lies above the baseline, inside the letter.
  for (int x = 0; x < 12; x++) best = std::max(best, at(p, uint32_t(x), uint32_t(asc * 0.6f)).a);
  EXPECT_GT(best, 200) << "glyph coverage reached the screen";
  float w = measure_text(&r, "HH", 40, 0).w;
  // Alpha is the test for ink here: a pixel 8 past the measured width was never drawn on and stays
  // at 0.
  EXPECT_EQ(at(p, uint32_t(w + 8), uint32_t(asc * 0.6f)).a, 0);
}

TEST_F(Pixels, ScrollClipsItsContent) {
  View_Scroll sc;
  sc.size = {60, 30};
  // The content is 200 tall in a 30 tall view, so without clipping it would cover y 45 too. The
  // track and thumb are fully transparent to keep them out of the samples.
  sc.content = view_box(solid(60, 200, {1, 1, 0, 1}));
  sc.track_color = {0, 0, 0, 0};
  sc.thumb_color = {0, 0, 0, 0};
  Offscreen_Pixels p = paint(80, 60, col({View(sc)}));
  EXPECT_EQ(at(p, 10, 10).r, 255);
  EXPECT_EQ(at(p, 10, 45).a, 0) << "content below the scroll view is clipped";
}

TEST_F(Pixels, DialogScrimAndCard) {
  View_Dialog d;
  d.open = true;
  // The child is transparent, so the sample at the window's centre shows the card's own
  // background.
  d.child = view_box(solid(40, 20, {0, 0, 0, 0}));
  d.padding = 10;
  d.color_bg = {0, 0, 1, 1};
  d.color_scrim = {0, 0, 0, 0.5f};
  Offscreen_Pixels p = paint(
      200, 100, col({flex(solid(0, 0, {1, 1, 1, 1}), 1), View(d)}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch),
      true);
  Px dimmed = at(p, 5, 5);
  // Blending happens on linear values: white under half black is 0.5, which is stored as about
  // 188. Blending the encoded bytes would give about 128, far outside the tolerance of 3.
  EXPECT_NEAR(dimmed.r, srgb8(0.5), 3) << "white behind a half-black scrim";
  Px card = at(p, 100, 50);
  EXPECT_EQ(card.b, 255);
  EXPECT_EQ(card.r, 0);
}

TEST_F(Pixels, ColourGlyphPageSurvivesEviction) {
  // Starts empty; the call for page 0 grows it to one flag.
  std::vector<bool> registered;
  std::vector<uint8_t> page(16 * 16 * 4, 200);
  Image_Entry* e = text_color_page_entry(&r, registered, 0, 16, 16, page, false);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_TRUE(e->pinned);
  // Fill the cache well past its bound with other pictures.
  std::vector<uint8_t> px(4, 255);
  // Each key is different, so this adds 20 more entries than the cache may hold and forces
  // evictions.
  for (int i = 0; i < int(IMAGE_CACHE_MAX_ENTRIES) + 20; i++)
    image_load_pixels(&r, "thumb/" + std::to_string(i), 1, 1, px, false);
  EXPECT_NE(image_cache_find(&r, text_color_key(0)), nullptr) << "a pinned page is never evicted";
  // A page whose entry went anyway is registered again instead of vanishing.
  image_cache_drop(&r, text_color_key(0));
  // The flag for page 0 is still set while its entry is gone, so the function cannot rely on the
  // flag alone to decide that nothing needs doing.
  Image_Entry* again = text_color_page_entry(&r, registered, 0, 16, 16, page, false);
  EXPECT_NE(again, nullptr);
  EXPECT_TRUE(registered[0]);
  EXPECT_EQ(text_color_key(3), "orvel://vexa-color-atlas/3");
}

TEST_F(Pixels, CoverFitCropsAboutTheCentre) {
  // 200 x 100: left quarter red, middle half green, right quarter blue.
  std::vector<uint8_t> px(200 * 100 * 4);
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 200; x++) {
      uint8_t* q = &px[(size_t(y) * 200 + x) * 4];
      q[0] = x < 50 ? 255 : 0;
      q[1] = x >= 50 && x < 150 ? 255 : 0;
      q[2] = x >= 150 ? 255 : 0;
      q[3] = 255;
    }
  ASSERT_TRUE(image_load_pixels(&r, "test/wide", 200, 100, px, false));
  View_Image im;
  im.path = "test/wide";
  im.size = {100, 100};
  // Cover scales by the larger of 100/200 and 100/100, which is 1. Only 100 of the 200 columns
  // fit, centred, so u runs from 0.25 to 0.75: exactly the green half.
  im.fit = Image_Fit::Cover;
  im.tint = {1, 1, 1, 1};
  offscreen_begin(&r, 100, 100);
  // The cast lets the address of a temporary be taken. That View lives only until the end of this
  // statement.
  render_view(&r, &static_cast<const View&>(View(im)), {0, 0, 100, 100});
  const Vertex* img = nullptr;
  // The batch is read between recording and offscreen_render, which is why this test does not go
  // through paint().
  for (const Vertex& v : r.cur->batch.vertices)
    if (v.kind == VERTEX_KIND_IMAGE) {
      img = &v;
      break;
    }
  ASSERT_NE(img, nullptr);
  EXPECT_NEAR(img->uv[0], 0.25f, 1e-5) << "u from 0.25";
  Offscreen_Pixels p;
  ASSERT_TRUE(offscreen_render(&r, &p));
  // The outer samples tell a crop from a stretch: squeezed into 100 columns, x 2 would show source
  // column 4 (red) and x 97 column 194 (blue).
  Px left = at(p, 2, 50), mid = at(p, 50, 50), right = at(p, 97, 50);
  EXPECT_GT(left.g, 200) << "the red quarter is cropped away";
  EXPECT_GT(mid.g, 200);
  EXPECT_GT(right.g, 200) << "the blue quarter is cropped away";
}

// Needs no device: a bare Window_Target is set as the current one, and only its CPU-side batch is
// inspected.
TEST(Fault, PolygonWithFewerThanThreePointsDrawsNothing) {
  Renderer r;
  Window_Target t;
  t.fb_size[0] = t.fb_size[1] = 100;
  t.fb_size_px[0] = t.fb_size_px[1] = 100;
  r.cur = &t;
  batch_reset(&t);
  const float pts[2][2] = {{0, 0}, {10, 10}};
  const float c[4] = {1, 1, 1, 1};
  // Both the fringed and the plain path are tried, each with two points and with none.
  for (bool fringe : {false, true}) {
    draw_polygon(&r, std::span<const float[2]>(pts, 2), fringe, c);
    draw_polygon(&r, std::span<const float[2]>(pts, 0), fringe, c);
  }
  EXPECT_TRUE(t.batch.vertices.empty());
  EXPECT_TRUE(t.batch.indices.empty());
}

}  // namespace
}  // namespace orvel
