// Offscreen renders read back and compared with values computed from the
// sRGB definition and the blending equation, not from the renderer.
#include "orvel/render/clip.h"
#include "orvel/render/shapes.h"
#include "render_fixture.h"

using namespace orvel;
using namespace orvel_test;

namespace {

const float WHITE[4] = {1, 1, 1, 1};

TEST_F(Headless, LinearHalfGreyEncodesTo188) {
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
  auto p = render(16, 16, [&] { draw_rect(&r, {0, 0, 16, 16}, grey, 0); });
  ASSERT_EQ(p.width, 16u);
  ASSERT_EQ(p.height, 16u);
  EXPECT_EQ(srgb8(0.5), 188);
  EXPECT_TRUE(px_near(p, 8, 8, {188, 188, 188, 255}, 1));
}

TEST_F(Headless, BlendsStraightAlphaOverTransparentBlack) {
  // rgb = 1 * 0.5 + 0 (linear), alpha = 0.5 + 0 * 0.5.
  const float half_white[4] = {1, 1, 1, 0.5f};
  auto p = render(8, 8, [&] { draw_rect(&r, {0, 0, 4, 8}, half_white, 0); });
  EXPECT_TRUE(px_near(p, 1, 4, {srgb8(0.5), srgb8(0.5), srgb8(0.5), 128}, 1));
  EXPECT_TRUE(px_near(p, 6, 4, {0, 0, 0, 0}, 0)) << "the background stays transparent black";
}

TEST_F(Headless, ChannelsLandInTheirPlaces) {
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
  auto p = render(30, 10, [&] {
    draw_rect(&r, {0, 0, 10, 10}, red, 0);
    draw_rect(&r, {10, 0, 10, 10}, green, 0);
    draw_rect(&r, {20, 0, 10, 10}, blue, 0);
  });
  EXPECT_TRUE(px_near(p, 5, 5, {255, 0, 0, 255}, 0));
  EXPECT_TRUE(px_near(p, 15, 5, {0, 255, 0, 255}, 0));
  EXPECT_TRUE(px_near(p, 25, 5, {0, 0, 255, 255}, 0));
  // y grows downwards: a rectangle at the top stays at the top.
  auto q = render(10, 10, [&] { draw_rect(&r, {0, 0, 10, 3}, WHITE, 0); });
  EXPECT_TRUE(px_near(q, 5, 1, {255, 255, 255, 255}, 0));
  EXPECT_TRUE(px_near(q, 5, 8, {0, 0, 0, 0}, 0));
}

TEST_F(Headless, RoundedCornersAndCapsuleClamp) {
  auto p = render(100, 40, [&] { draw_rect(&r, {0, 0, 100, 40}, WHITE, 30); });
  // Radius 30 on a 40-high rect is a capsule of radius 20: the corner pixel
  // (distance ~27 from the arc centre (20,20)) is empty, the centre full.
  EXPECT_TRUE(px_near(p, 0, 0, {0, 0, 0, 0}, 0));
  EXPECT_TRUE(px_near(p, 50, 20, {255, 255, 255, 255}, 0));
  // On the straight top edge, away from the caps, coverage is full.
  EXPECT_TRUE(px_near(p, 50, 1, {255, 255, 255, 255}, 0));
  // (3, 8) is ~19.6 from (20,20) with radius 20: inside only because the
  // radius was clamped to 20 (with 30 it would be outside the arc).
  EXPECT_GT(px_at(p, 4, 9).a, 200);
}

TEST_F(Headless, ShadowFallsOffQuadraticallyOverTheBlur) {
  const float black[4] = {0, 0, 0, 1};
  const float no_offset[2] = {0, 0};
  auto p = render(100, 60, [&] { draw_shadow(&r, {30, 20, 40, 20}, 0, 20, black, no_offset); });
  EXPECT_EQ(px_at(p, 50, 30).a, 255) << "full strength inside";
  // Pixel centre x = 80.5 is 10.5 outside the right edge: (1 - 10.5/20)^2.
  double t = 10.5 / 20;
  EXPECT_NEAR(px_at(p, 80, 30).a, 255 * (1 - t) * (1 - t), 3);
  EXPECT_EQ(px_at(p, 95, 30).a, 0) << "beyond the blur distance";
  // Offset moves the whole shadow.
  const float off[2] = {10, 0};
  auto q = render(100, 60, [&] { draw_shadow(&r, {30, 20, 40, 20}, 0, 4, black, off); });
  EXPECT_EQ(px_at(q, 78, 30).a, 255) << "moved right by 10";
  EXPECT_EQ(px_at(q, 34, 30).a, 0) << "left edge moved to 40, blur 4";
}

TEST_F(Headless, GradientInterpolatesInLinearLight) {
  const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
  auto p = render(101, 10, [&] { draw_gradient_rect(&r, {0, 0, 101, 10}, red, blue, blue, red, 0); });
  // Pixel centre 50.5 of 101: weight 0.5 each, linear, then encoded.
  EXPECT_TRUE(px_near(p, 50, 5, {srgb8(0.5), 0, srgb8(0.5), 255}, 2));
  EXPECT_TRUE(px_near(p, 0, 5, {srgb8(1 - 0.5 / 101), 0, srgb8(0.5 / 101), 255}, 2));
}

TEST_F(Headless, NestedClipsIntersect) {
  auto p = render(100, 100, [&] {
    push_clip(&r, {10, 10, 60, 60});
    push_clip(&r, {40, 40, 60, 60});
    draw_rect(&r, {0, 0, 100, 100}, WHITE, 0);
    pop_clip(&r);
    const float red[4] = {1, 0, 0, 1};
    draw_rect(&r, {0, 0, 20, 20}, red, 0);  // outer clip again: only 10..20
    pop_clip(&r);
  });
  EXPECT_TRUE(px_near(p, 50, 50, {255, 255, 255, 255}, 0));
  EXPECT_TRUE(px_near(p, 30, 30, {0, 0, 0, 0}, 0)) << "outside the inner clip";
  EXPECT_TRUE(px_near(p, 80, 80, {0, 0, 0, 0}, 0)) << "outside the outer clip";
  EXPECT_TRUE(px_near(p, 15, 15, {255, 0, 0, 255}, 0));
  EXPECT_TRUE(px_near(p, 5, 5, {0, 0, 0, 0}, 0));
}

TEST_F(Headless, CirclesRingsOutlinesAndLines) {
  auto p = render(200, 100, [&] {
    const float c1[2] = {30, 30};
    draw_circle(&r, c1, 20, WHITE);
    const float c2[2] = {100, 30};
    draw_ring(&r, c2, 20, 4, WHITE);
    draw_rect_outline(&r, {140, 10, 50, 40}, 2, WHITE, 9);
    const float line[][2] = {{10, 80}, {190, 80}};
    draw_polyline(&r, line, 4, WHITE);
  });
  EXPECT_EQ(px_at(p, 30, 30).a, 255) << "circle centre";
  EXPECT_EQ(px_at(p, 30, 14).a, 255) << "inside the rim";
  EXPECT_EQ(px_at(p, 30, 6).a, 0) << "outside rim + fringe";
  EXPECT_EQ(px_at(p, 100, 30).a, 0) << "ring centre is empty";
  EXPECT_EQ(px_at(p, 120, 30).a, 255) << "ring at its radius";
  EXPECT_EQ(px_at(p, 126, 30).a, 0) << "outside the ring";
  EXPECT_EQ(px_at(p, 165, 10).a, 255) << "outline on its edge";
  EXPECT_EQ(px_at(p, 165, 30).a, 0) << "outline interior";
  EXPECT_EQ(px_at(p, 100, 80).a, 255) << "polyline body";
  EXPECT_EQ(px_at(p, 100, 85).a, 0) << "beyond half width + fringe";
}

TEST_F(Headless, ConcavePolygonLeavesItsNotchEmpty) {
  // An L: the square (50..100, 0..50) is cut away.
  const float ccw[][2] = {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}};
  float cw[6][2];
  for (int i = 0; i < 6; ++i) {
    cw[i][0] = ccw[5 - i][0];
    cw[i][1] = ccw[5 - i][1];
  }
  using Pts = const float(*)[2];
  for (Pts pts : {(Pts)ccw, (Pts)cw}) {
    auto p = render(100, 100, [&] { draw_polygon(&r, std::span<const float[2]>(pts, 6), false, WHITE); });
    EXPECT_EQ(px_at(p, 25, 25).a, 255);
    EXPECT_EQ(px_at(p, 75, 75).a, 255);
    EXPECT_EQ(px_at(p, 25, 75).a, 255);
    EXPECT_EQ(px_at(p, 75, 25).a, 0) << "the notch";
  }
}

TEST_F(Headless, EmptyBatchGivesNoPixels) {
  offscreen_begin(&r, 10, 10);
  Offscreen_Pixels out;
  EXPECT_FALSE(offscreen_render(&r, &out));
  EXPECT_TRUE(out.px.empty());
}

TEST_F(Headless, CanvasSizeIsClampedTo320) {
  offscreen_begin(&r, 0, 1000);
  EXPECT_EQ(r.cur->fb_size_px[0], 1u);
  EXPECT_EQ(r.cur->fb_size_px[1], 320u);
}

}  // namespace
