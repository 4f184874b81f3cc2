// Views painted offscreen and read back: PNG images in every fit mode, a
// missing image, gradients, and the drag-icon size rule.
#include <string>

#include "orvel/paint/paint.h"
#include "render_fixture.h"

using namespace orvel;
using namespace orvel_test;

namespace {

const std::string WIDE = std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/orvel_render/wide_red_blue.png";
const Px RED{255, 0, 0, 255}, BLUE{0, 0, 255, 255}, NONE{0, 0, 0, 0};

// Paints one view over a whole w by h target and returns the pixels. The order matters: the target
// is begun first, the view is recorded into it, and only offscreen_render fills `out`.
Offscreen_Pixels paint(Renderer& r, const View& v, uint32_t w, uint32_t h) {
  offscreen_begin(&r, w, h);
  render_view(&r, &v, Rect{0, 0, (float)w, (float)h});
  Offscreen_Pixels out;
  offscreen_render(&r, &out);
  return out;
}

View image_view(std::string_view path, Image_Fit fit) {
  View_Image im;
  im.path = path;
  im.fit = fit;
  // A white tint, so the probes can expect the file's own red and blue.
  im.tint = {1, 1, 1, 1};
  return View(im);
}

struct Fit_Case {
  Image_Fit fit;
  const char* name;
  struct Probe {
    uint32_t x, y;
    Px want;
  } probes[4];
};

// Probes sit on both sides of each edge. Contain scales by 2, so the image covers y 10 to 30 and y
// 5 and 35 are bars. None leaves it at x 10 to 30, y 15 to 25, so (5, 20) and (20, 12) stay empty.
// Cover scales by 4 to 80x40 and shows the middle 40 columns, which keeps the colour seam at x 20.
TEST_F(Headless, ImageFitModes) {
  // A 20x10 image (left half red, right half blue) in a 40x40 box.
  const Fit_Case cases[] = {
      {Image_Fit::Fill, "fill stretches to the box", {{5, 2, RED}, {35, 37, BLUE}, {5, 37, RED}, {35, 2, BLUE}}},
      {Image_Fit::Contain,
       "contain: 40x20 centred, bars above and below",
       {{5, 5, NONE}, {5, 20, RED}, {35, 20, BLUE}, {35, 35, NONE}}},
      {Image_Fit::Cover,
       "cover: u from 0.25 to 0.75, fills the box",
       {{2, 2, RED}, {37, 37, BLUE}, {10, 20, RED}, {30, 20, BLUE}}},
      {Image_Fit::None,
       "none: 20x10 at its pixel size, centred",
       {{5, 20, NONE}, {12, 20, RED}, {28, 20, BLUE}, {20, 12, NONE}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = paint(r, image_view(WIDE, c.fit), 40, 40);
    // Stops before the probes if the width is wrong, as their coordinates assume a box 40 wide.
    ASSERT_EQ(p.width, 40u);
    for (const auto& pr : c.probes) EXPECT_TRUE(px_near(p, pr.x, pr.y, pr.want, 2));
  }
}

TEST_F(Headless, MissingImageIsMagenta) {
  testing::internal::CaptureStderr();
  auto p = paint(r, image_view("no/such/image.png", Image_Fit::Contain), 20, 20);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(px_near(p, 10, 10, {255, 0, 255, 255}, 0));
  // The corner is checked as well as the centre because Contain could leave bars there, and a
  // missing file has no proportions to fit.
  EXPECT_TRUE(px_near(p, 0, 0, {255, 0, 255, 255}, 0)) << "fills the whole box";
}

TEST_F(Headless, GradientViewCorners) {
  View_Gradient_Rect g;
  g.size = {64, 64};
  g.c_tl = {1, 0, 0, 1};
  g.c_tr = {0, 1, 0, 1};
  g.c_br = {0, 0, 1, 1};
  g.c_bl = {1, 1, 1, 1};
  auto p = paint(r, View(g), 64, 64);
  // Near each corner its own colour dominates.
  Px tl = px_at(p, 0, 0), tr = px_at(p, 63, 0), br = px_at(p, 63, 63), bl = px_at(p, 0, 63);
  // A pixel's centre lies half a pixel inside the corner, so a little of the neighbouring colours
  // mixes in. That is why these are bounds and not exact values.
  EXPECT_GT(tl.r, 240);
  EXPECT_LT(tl.g, 60);
  EXPECT_GT(tr.g, 240);
  EXPECT_LT(tr.r, 60);
  EXPECT_GT(br.b, 240);
  EXPECT_LT(br.g, 60);
  // The white corner is told from the other three by red and green both being high.
  EXPECT_GT(bl.r, 240);
  EXPECT_GT(bl.g, 240);
}

TEST_F(Headless, DragIconSizeRule) {
  View_Rect thin;
  thin.size = {0.4f, 1000};
  thin.color = {1, 1, 1, 1};
  Offscreen_Pixels out;
  const View tv(thin);
  ASSERT_TRUE(render_view_to_pixels(&r, &tv, &out));
  // A width of 0.4 still gives one whole pixel, and the height of 1000 is cut to 320.
  EXPECT_EQ(out.width, 1u);
  EXPECT_EQ(out.height, 320u);
  EXPECT_EQ(out.px.size(), 320u * 4);
  // A view that paints nothing gives no pixels.
  const View ev;  // paints nothing
  EXPECT_FALSE(render_view_to_pixels(&r, &ev, &out));
  // `out` still held the thin view's 1280 bytes, so this shows that a failed call empties it.
  EXPECT_TRUE(out.px.empty());
}

}  // namespace
