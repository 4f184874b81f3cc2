// Drawing primitives and pictures through the draw state, on the software
// renderer (pixel rules) with the shared geometry checked directly.
#include "engine/canvas/primitives.h"

#include <gtest/gtest.h>

#include "engine/canvas/texture_draw.h"
#include "support/engine/render_fixture.h"

using namespace ambervane;
using ambervane_test::px_near;

namespace {

// Draws through the shared draw state onto a 64x48 software renderer and checks the pixels read
// back, or calls the geometry helpers and checks their numbers. A typical test sets a transform or
// tint in the draw state, draws, takes a surface from pixels() and frees it. The draw state lives
// outside the renderer, so SetUp resets it for each test. Nothing here clears the target, so an
// untouched pixel is expected to read {0, 0, 0, 0}.
class Prim : public ::testing::Test {
 protected:
  Renderer* r = nullptr;
  FrameArena arena;
  void SetUp() override {
    RendererOptions o;
    o.width = 64;
    o.height = 48;
    r = CreateSoftwareRenderer(o);
    ASSERT_NE(r, nullptr);
    DrawState_Get() = DrawState{};
    SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
  void TearDown() override { DestroyRenderer(r); }
  SDL_Surface* pixels() { return RenderReadPixels(r, nullptr); }
};

// The rows fit half the on-screen radius held to 12..128: 60 / 2 and 30 * 2 / 2 both give 30, 4 /
// 2 is raised to 12 and 1000 / 2 is cut to 128.
TEST_F(Prim, EllipseDetailFollowsScreenSize) {
  struct {
    const char* what;
    float radius, scale;
    int points;
  } rows[] = {{"small ellipse has the minimum", 4, 1, 12},
              {"huge ellipse has the maximum", 1000, 1, 128},
              {"radius 60 gives 30", 60, 1, 30},
              {"scale 2 doubles detail", 30, 2, 30},
              {"NaN radius stays defined", NAN, 1, 12}};
  for (const auto& row : rows) {
    DrawState_Get().transform = Transform2D{{row.scale, 0}, {0, row.scale}, {0, 0}};
    int n = 0;
    ellipsePoints(arena, {0, 0}, row.radius, row.radius, &n);
    EXPECT_EQ(n, row.points) << row.what;
  }
}

TEST_F(Prim, RoundedRectangleRadiusIsClamped) {
  // Half the shorter side limits the radius: 20 / 2 = 10, so the first arc point sits on the left
  // edge at y 10.
  RoundedPoints p = RoundedRectanglePoints({0, 0, 100, 20}, 50);  // stadium: radius 10
  EXPECT_NEAR(p.p[0].x, 0, 1e-4);
  EXPECT_NEAR(p.p[0].y, 10, 1e-4);
  RoundedPoints q = RoundedRectanglePoints({0, 0, 100, 20}, -5);  // square corners
  // With the radius held at 0, the nine points of the first corner fall together on (0, 0), so x +
  // y is 0 for each.
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(q.p[k].x + q.p[k].y, 0, 1e-4);
}

TEST_F(Prim, MirroredRectangleTakesTheFastPathWithPositiveSize) {
  // Maps local x to 40 - x, so 0..10 turns into 40..30 and the width has to be made positive again
  // before filling.
  DrawState_Get().transform = Transform2D{{-1, 0}, {0, 1}, {40, 0}};
  DrawRectangle(r, {0, 0, 10, 10}, {255, 0, 0, 255}, arena);
  SDL_Surface* s = pixels();
  EXPECT_TRUE(px_near(s, 35, 5, {255, 0, 0, 255}, 0)) << "covers x 30..40";
  EXPECT_TRUE(px_near(s, 41, 5, {0, 0, 0, 0}, 0));
  SDL_FreeSurface(s);
}

TEST_F(Prim, RotatedRectangleFillsTheRotatedCorners) {
  // 90 degrees: local (0..10, 0..4) covers screen x 16..20, y 10..20.
  DrawState_Get().transform = Transform2D{{0, 1}, {-1, 0}, {20, 10}};
  // A local point (x, y) lands at (20 - y, 10 + x), so the corner (10, 4) goes to (16, 20).
  DrawRectangle(r, {0, 0, 10, 4}, {0, 255, 0, 255}, arena);
  SDL_Surface* s = pixels();
  EXPECT_TRUE(px_near(s, 18, 15, {0, 255, 0, 255}, 0));
  EXPECT_TRUE(px_near(s, 22, 15, {0, 0, 0, 0}, 0));
  SDL_FreeSurface(s);
}

TEST_F(Prim, TintHalvesAlphaOnBothPaths) {
  DrawState_Get().tint = {255, 255, 255, 128};
  SDL_Color c = TintColor({255, 255, 255, 255}, DrawState_Get().tint);
  EXPECT_EQ(c.a, 128);
  // 1 * 128 / 255 is about 0.502, which rounding would turn into 1.
  EXPECT_EQ(TintColor({1, 1, 1, 1}, {128, 128, 128, 128}).r, 0) << "truncated";
  // Without blending the source is stored as it is, white with alpha 128. Blending onto the empty
  // target would darken the colour too.
  SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  DrawRectangle(r, {0, 0, 8, 8}, {255, 255, 255, 255}, arena);
  SDL_FPoint tri[3] = {{20, 0}, {40, 0}, {20, 20}};
  fillScreenPolygon(r, tri, 3, {255, 255, 255, 255}, arena);
  SDL_Surface* s = pixels();
  EXPECT_TRUE(px_near(s, 4, 4, {255, 255, 255, 128}, 1));
  EXPECT_TRUE(px_near(s, 22, 2, {255, 255, 255, 128}, 1));
  SDL_FreeSurface(s);
}

TEST_F(Prim, ThickLineWidthFollowsScaleAndZeroLengthDrawsNothing) {
  DrawState_Get().transform = Transform2D{{2, 0}, {0, 2}, {0, 0}};
  DrawLineThick(r, {2, 10}, {20, 10}, 4, {255, 255, 255, 255}, arena);  // screen y 20 +- 4
  // Equal ends give no direction to build a width from. The point would show at screen (50, 10),
  // the pixel checked below.
  DrawLineThick(r, {25, 5}, {25, 5}, 4, {255, 0, 0, 255}, arena);
  SDL_Surface* s = pixels();
  EXPECT_TRUE(px_near(s, 20, 17, {255, 255, 255, 255}, 0));
  EXPECT_TRUE(px_near(s, 20, 25, {0, 0, 0, 0}, 0));
  EXPECT_TRUE(px_near(s, 50, 10, {0, 0, 0, 0}, 0));
  SDL_FreeSurface(s);
}

TEST_F(Prim, FewPointsDrawNothing) {
  // The pixel checked, (10, 10), lies on the diagonal between these points, where a stray line
  // would show.
  SDL_FPoint p[2] = {{0, 0}, {30, 30}};
  fillScreenPolygon(r, p, 2, {255, 255, 255, 255}, arena);
  strokeScreenPolygon(r, p, 1, {255, 255, 255, 255});
  SDL_Surface* s = pixels();
  EXPECT_TRUE(px_near(s, 10, 10, {0, 0, 0, 0}, 0));
  SDL_FreeSurface(s);
}

TEST_F(Prim, TransformedCopyReturnsItsInputUnderIdentity) {
  SDL_FPoint p[2] = {{1, 2}, {3, 4}};
  // The very same pointer comes back, so writing to the result can change the caller's own points.
  EXPECT_EQ(transformedCopy(p, 2, arena), p);
  DrawState_Get().transform.origin.x = 1;
  SDL_FPoint* q = transformedCopy(p, 2, arena);
  EXPECT_NE(q, p);
  EXPECT_EQ(q[0].x, 2);
}

TEST_F(Prim, HalfOffscreenSpriteIsCutToTheVisibleHalf) {
  uint32_t px[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  Texture* t = CreateTexture(r, TextureAccess::Static, 2, 2);
  // The pitch of 8 bytes is two pixels of four bytes. The rows are red, green and then blue,
  // white.
  UpdateTexture(t, nullptr, px, 8);
  SetTextureScaleMode(t, TextureScaleMode::Nearest);
  // Each texel covers 8 pixels, so the left column falls on x -8..0 and the right one on 0..8,
  // which leaves x 9 empty.
  DrawTexture(r, t, nullptr, {255, 255, 255, 255}, FLIP_NONE, arena, {-8, 0}, {16, 16}, 0);
  SDL_Surface* s = pixels();
  EXPECT_TRUE(px_near(s, 2, 2, {0, 255, 0, 255}, 0)) << "only the right half (green, white) shows";
  EXPECT_TRUE(px_near(s, 2, 12, {255, 255, 255, 255}, 0));
  EXPECT_TRUE(px_near(s, 9, 2, {0, 0, 0, 0}, 0));
  SDL_FreeSurface(s);
  // Mirrored by the transform: turned 180 degrees plus a vertical flip.
  DrawState_Get().transform = Transform2D{{-1, 0}, {0, 1}, {48, 0}};
  // Screen x is 48 - x, so the red texel at local 0..8 covers 40..48.
  DrawTexture(r, t, nullptr, {255, 255, 255, 255}, FLIP_NONE, arena, {0, 0}, {16, 16}, 0);
  s = pixels();
  EXPECT_TRUE(px_near(s, 44, 2, {255, 0, 0, 255}, 0)) << "red is now on the right";
  SDL_FreeSurface(s);
  DestroyTexture(t);
}

TEST_F(Prim, RenderTargetSizesAndStateRestore) {
  // The logical size and the viewport are set away from their defaults first, so the checks below
  // notice if creating a target fails to put them back.
  SetRenderLogicalPresentation(r, 32, 24, LogicalPresentation::Letterbox);
  SDL_Rect vp{2, 2, 10, 10};
  SetRenderViewport(r, &vp);
  RenderTarget* t = RenderTarget_Create(r, TextureScaleMode::Nearest, {100.7f, 50.2f});
  ASSERT_NE(t, nullptr);
  float w, h;
  GetTextureSize(t->texture, &w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  // The texture has whole pixels, 100 by 50, while the target keeps the size that was asked for.
  EXPECT_FLOAT_EQ(t->size[0], 100.7f);
  int lw, lh;
  LogicalPresentation mode;
  GetRenderLogicalPresentation(r, &lw, &lh, &mode);
  EXPECT_EQ(lw, 32);
  EXPECT_EQ(mode, LogicalPresentation::Letterbox);
  SDL_Rect got;
  GetRenderViewport(r, &got);
  EXPECT_EQ(got.x, 2);
  EXPECT_EQ(got.w, 10);
  EXPECT_EQ(GetRenderTarget(r), nullptr);
  RenderTarget_Destroy(t);
  // Converting NaN or 1e30 to int is undefined in C++, so sizes must be brought into 1..16384
  // while they are still floats.
  struct {
    const char* what;
    SDL_FPoint size;
    int w, h;
  } rows[] = {{"zero is one pixel", {0, 0}, 1, 1},
              {"NaN is one pixel", {NAN, 3}, 1, 3},
              {"huge is clamped before conversion", {1e30f, 2}, 16384, 2}};
  for (const auto& row : rows) {
    RenderTarget* u = RenderTarget_Create(r, TextureScaleMode::Nearest, row.size);
    ASSERT_NE(u, nullptr) << row.what;
    float uw = 0, uh = 0;
    GetTextureSize(u->texture, &uw, &uh);
    EXPECT_EQ(uw, row.w) << row.what;
    EXPECT_EQ(uh, row.h) << row.what;
    RenderTarget_Destroy(u);
  }
}

}  // namespace
