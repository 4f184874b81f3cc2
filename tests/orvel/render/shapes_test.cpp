// Tessellation counts and vertex contents of the shape procedures, checked
// on a bare target without a GPU.
#include <gtest/gtest.h>

#include <cmath>

#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"

using namespace orvel;

namespace {

// The shape procedures append to the current target's batch, so a renderer that was never
// initialised will do, and tests read t.batch directly. r.cur points into the same object: a
// copied Bare would still draw into the original's target.
struct Bare {
  Renderer r;
  Window_Target t;
  Bare() {
    // Both sizes are equal, so one unit is one pixel and the expected fringe widths need no
    // scaling.
    t.fb_size[0] = t.fb_size_px[0] = 400;
    t.fb_size[1] = t.fb_size_px[1] = 300;
    r.cur = &t;
    batch_reset(&t);
  }
  size_t verts() const { return t.batch.vertices.size(); }
  size_t tris() const { return t.batch.indices.size() / 3; }
};

const float WHITE[4] = {1, 1, 1, 1};

TEST(Shapes, RectClampsRadiusAndAppliesAlphaMultiplier) {
  Bare b;
  b.t.alpha_multiplier = 0.5f;
  // Half the shorter side is 40 / 2 = 20, below the 30 asked for. The centre is (10 + 100/2, 20 +
  // 40/2) = (60, 40).
  draw_rect(&b.r, {10, 20, 100, 40}, WHITE, 30);
  ASSERT_EQ(b.verts(), 4u);
  const Vertex& v = b.t.batch.vertices[0];
  EXPECT_EQ(v.radius, 20.0f) << "capsule: radius clamped to half the shorter side";
  EXPECT_EQ(v.center[0], 60.0f);
  EXPECT_EQ(v.center[1], 40.0f);
  EXPECT_EQ(v.color[3], 0.5f);
  EXPECT_EQ(v.kind, VERTEX_KIND_RECT);
  // Two triangles sharing the diagonal from vertex 0 to vertex 2.
  const uint32_t want[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.t.batch.indices[i], want[i]);
  // An outline ignores the multiplier.
  draw_rect_outline(&b.r, {0, 0, 50, 50}, 2, WHITE, 0);
  EXPECT_EQ(b.t.batch.vertices.back().color[3], 1.0f);
}

TEST(Shapes, ShadowQuadGrowsByBlurAndSkipsNonPositiveBlur) {
  Bare b;
  const float off[2] = {3, 4};
  // A blur of 0 must add nothing at all, which also leaves the batch empty for the count of 4
  // below.
  draw_shadow(&b.r, {10, 10, 20, 20}, 4, 0, WHITE, off);
  EXPECT_EQ(b.verts(), 0u);
  draw_shadow(&b.r, {10, 10, 20, 20}, 4, 5, WHITE, off);
  ASSERT_EQ(b.verts(), 4u);
  const Vertex& tl = b.t.batch.vertices[0];
  // Rect origin plus offset minus blur: 10 + 3 - 5 = 8 across and 10 + 4 - 5 = 9 down. The centre
  // moves by the offset only, 10 + 10 + 3 = 23, and uv[0] carries the blur.
  EXPECT_EQ(tl.pos[0], 8.0f);
  EXPECT_EQ(tl.pos[1], 9.0f);
  EXPECT_EQ(tl.center[0], 23.0f);
  EXPECT_EQ(tl.uv[0], 5.0f);
  EXPECT_EQ(tl.kind, VERTEX_KIND_SHADOW);
}

TEST(Shapes, CircleSegmentCounts) {
  // The counts are held between 2 and 512. NAN must land on the lower bound, since converting it
  // to an integer is undefined.
  struct Case {
    float radius;
    size_t segments;
  } cases[] = {{10, 11}, {0.2f, 2}, {1000, 512}, {1e30f, 512}, {NAN, 2}};
  for (auto c : cases) {
    Bare b;
    const float ctr[2] = {100, 100};
    draw_circle(&b.r, ctr, c.radius, WHITE);
    // Three triangles per segment, so radius 10 with 11 segments gives 33.
    EXPECT_EQ(b.tris(), 3 * c.segments) << "radius " << c.radius;
  }
  Bare b;
  const float ctr[2] = {0, 0};
  draw_circle(&b.r, ctr, 0, WHITE);
  EXPECT_EQ(b.verts(), 0u);
}

TEST(Shapes, OutlineCornerPointCounts) {
  // Each loop point makes one edge of 2 triangles (no fringe).
  struct Case {
    float radius;
    // Points over all four corners: 16 is 4 per corner, 12 is 3, and a square corner needs just 1.
    size_t points;
  } cases[] = {{9, 16}, {2, 12}, {0, 4}, {1e30f, 4 * 18}};  // huge: bounded by the box (rr 50)
  for (auto c : cases) {
    Bare b;
    draw_rect_outline(&b.r, {0, 0, 100, 100}, 2, WHITE, c.radius);
    EXPECT_EQ(b.tris(), 2 * c.points) << "radius " << c.radius;
  }
}

TEST(Shapes, RibbonMiterLimit) {
  // A 90-degree turn lengthens the offset to ~1.414 half widths.
  Bare b;
  // Half of width 2 is 1, so the first corner's vertices lie one unit off in both x and y, sqrt(2)
  // from (0, 0).
  draw_rect_outline(&b.r, {0, 0, 100, 100}, 2, WHITE, 0);
  const Vertex& a0 = b.t.batch.vertices[0];  // A of point 0 at edge 0->... first triangle
  float d = std::hypot(a0.pos[0] - 0, a0.pos[1] - 0);
  EXPECT_NEAR(d, std::sqrt(2.0f), 1e-4);
}

TEST(Shapes, RingCoversItsBandWithFringe) {
  Bare b;
  const float ctr[2] = {50, 50};
  // Radius 20 and width 4 put the band at 18 to 22; one unit of fringe on either side widens it to
  // 17 to 23.
  draw_ring(&b.r, ctr, 20, 4, WHITE);
  float lo = 1e9f, hi = 0;
  for (const Vertex& v : b.t.batch.vertices) {
    float d = std::hypot(v.pos[0] - 50, v.pos[1] - 50);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  EXPECT_NEAR(lo, 17, 0.3);  // 18 minus the fringe
  EXPECT_NEAR(hi, 23, 0.3);
}

TEST(Shapes, StrokeEdgeCases) {
  {
    Bare b;  // a repeated point keeps the band continuous: no zero normal
    // The middle segment has no length. A zero normal there would put vertices at y = 0 instead of
    // half the width, 2, from the line.
    Stroke_Point pts[] = {{0, 0, 1}, {10, 0, 1}, {10, 0, 1}, {20, 0, 1}};
    draw_stroke(&b.r, pts, false, 4, WHITE);
    for (const Vertex& v : b.t.batch.vertices) EXPECT_NEAR(std::fabs(v.pos[1]), 2.0f, 1e-5);
  }
  {
    Bare b;  // all points equal: default normal (0, -1)
    Stroke_Point pts[] = {{5, 5, 1}, {5, 5, 1}};
    draw_stroke(&b.r, pts, false, 4, WHITE);
    ASSERT_EQ(b.verts(), 4u);
    // Half of width 4 along the default normal: 5 - 2 = 3 on one side, 5 + 2 = 7 on the other.
    EXPECT_EQ(b.t.batch.vertices[0].pos[1], 3.0f);
    EXPECT_EQ(b.t.batch.vertices[1].pos[1], 7.0f);
  }
  {
    Bare b;  // width factor 0 draws 1 unit wide
    Stroke_Point pts[] = {{0, 0, 0}, {10, 0, 0}};
    // 8 * 0 would be no width at all; the floor of 1 leaves half a unit on each side.
    draw_stroke(&b.r, pts, false, 8, WHITE);
    EXPECT_NEAR(std::fabs(b.t.batch.vertices[0].pos[1]), 0.5f, 1e-6);
  }
  {
    Bare b;  // with fringe: 18 points per segment
    Stroke_Point pts[] = {{0, 0, 1}, {10, 0, 1}, {20, 5, 1}};
    b.t.alpha_multiplier = 0.5f;
    draw_stroke(&b.r, pts, true, 2, WHITE);
    // Three points make two segments, 2 * 18 = 36. Strokes take the alpha multiplier, unlike
    // outlines.
    EXPECT_EQ(b.verts(), 36u);
    EXPECT_EQ(b.t.batch.vertices[0].color[3], 0.5f);
  }
}

TEST(Shapes, PolygonEarsAndDegenerateInput) {
  const float l_shape[][2] = {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}};
  {
    Bare b;
    draw_polygon(&b.r, l_shape, false, WHITE);
    // Cutting ears off a polygon of n points leaves n - 2 triangles, 4 for these six.
    EXPECT_EQ(b.tris(), 4u);
  }
  {
    Bare b;
    draw_polygon(&b.r, l_shape, true, WHITE);
    // The fringe adds two triangles for each of the six edges, 16 in all.
    EXPECT_EQ(b.tris(), 4u + 2 * 6);
  }
  // The fringe is on, so this also shows that a lone edge of two points gets none.
  for (size_t n : {0u, 1u, 2u}) {
    Bare b;
    draw_polygon(&b.r, std::span<const float[2]>(l_shape, n), true, WHITE);
    EXPECT_EQ(b.verts(), 0u) << n << " points enclose nothing";
  }
}

TEST(Shapes, TriangleListsIndexWholeTriplesOnly) {
  const float pts[7][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {3, 0}, {2, 1}, {9, 9}};
  const float cols[7][4] = {};
  Bare b;
  b.t.alpha_multiplier = 0.25f;
  draw_triangles(&b.r, std::span<const float[2]>(pts, 2), WHITE);
  EXPECT_EQ(b.verts(), 0u);
  draw_triangles(&b.r, pts, WHITE);
  // All seven points are stored, but only two whole triples are indexed; the seventh vertex
  // belongs to no triangle.
  EXPECT_EQ(b.verts(), 7u);
  EXPECT_EQ(b.tris(), 2u);
  EXPECT_EQ(b.t.batch.vertices[0].color[3], 1.0f) << "draw_triangles ignores the multiplier";
  const float c[3][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  draw_tris_vc(&b.r, std::span<const float[2]>(pts, 3), c);
  EXPECT_EQ(b.t.batch.vertices.back().color[3], 0.25f);
  // The seven vertices already stored, the unindexed one included, push the new ones to 7, 8 and
  // 9.
  EXPECT_EQ(b.t.batch.indices.back(), 9u) << "indices are absolute";
  (void)cols;
}

}  // namespace
