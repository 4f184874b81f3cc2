// The clip stack on a bare target: scissors, intersections and the range
// bookkeeping that keeps bursts of pushes from leaving empty ranges.
#include <gtest/gtest.h>

#include "orvel/render/clip.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"

using namespace orvel;

namespace {

// Records clips, shapes and images into a Window_Target filled in by hand, then reads the batch's
// ranges, clip stack and vertices directly; nothing is rendered. The pixel size is the logical
// size times the scale, cut to whole pixels, and must be in place before batch_reset, which opens
// the frame's first range over the whole window. The renderer's current target points into the
// same Bare, so a copy of a Bare would still paint into the original. Each push or pop then either
// changes the clip of an empty last range or appends a new range.
struct Bare {
  Renderer r;
  Window_Target t;
  Bare(uint32_t w, uint32_t h, float scale) {
    t.fb_size[0] = w;
    t.fb_size[1] = h;
    t.fb_size_px[0] = (uint32_t)(w * scale);
    t.fb_size_px[1] = (uint32_t)(h * scale);
    t.scale = scale;
    r.cur = &t;
    batch_reset(&t);
  }
  const Batch_Range& last() const { return t.batch.ranges.back(); }
};

// The expected values are framebuffer pixels, while push_clip takes logical units.
void expect_clip(const Batch_Range& rg, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  EXPECT_EQ(rg.clip[0], x);
  EXPECT_EQ(rg.clip[1], y);
  EXPECT_EQ(rg.clip[2], w);
  EXPECT_EQ(rg.clip[3], h);
}

const float WHITE[4] = {1, 1, 1, 1};

TEST(ClipStack, FrameStartsWithOneWholeWindowRange) {
  Bare b(400, 300, 2);
  ASSERT_EQ(b.t.batch.ranges.size(), 1u);
  expect_clip(b.last(), 0, 0, 800, 600);
}

TEST(ClipStack, PushIntersectsAndScales) {
  Bare b(400, 300, 2);
  push_clip(&b.r, {10, 10, 100, 100});
  expect_clip(b.last(), 20, 20, 200, 200);
  push_clip(&b.r, {50, 50, 200, 200});
  // The stack keeps the intersection in logical units and the range holds it scaled: 50 to
  // min(110, 250) is 60 wide, and at scale 2 that is a scissor at 100 of size 120.
  Rect top = b.t.batch.clip_stack.back();
  EXPECT_EQ(top, (Rect{50, 50, 60, 60}));
  expect_clip(b.last(), 100, 100, 120, 120);
}

struct Scissor_Case {
  const char* fault;
  float scale;
  Rect rect;
  uint32_t want[4];
};

TEST(ClipStack, ScissorClampsAndTruncates) {
  const Scissor_Case cases[] = {
      {"negative x must clamp to 0", 1, {-20, 10, 50, 20}, {0, 10, 30, 20}},
      {"past the window must cut at the pixel size", 1, {380, 280, 50, 50}, {380, 280, 20, 20}},
      {"0.9 at scale 1.5 truncates to pixel 1", 1.5f, {0.9f, 0, 10, 10}, {1, 0, 15, 15}},
      {"0.5 at scale 1.5 truncates to pixel 0", 1.5f, {0.5f, 0, 10, 10}, {0, 0, 15, 15}},
      {"wholly outside gives the zero scissor", 1, {500, 500, 10, 10}, {0, 0, 0, 0}},
      {"no area gives the zero scissor", 1, {10, 10, 0, 10}, {0, 0, 0, 0}},
  };
  // A negative origin must cost width as well: -20 to 30 becomes 0 to 30, so 30 wide and not 50.
  // The fractional rows tell truncation from rounding, since 0.5 * 1.5 = 0.75 would round to pixel
  // 1. A fresh Bare per row keeps one row's clip from narrowing the next.
  for (const auto& c : cases) {
    Bare b(400, 300, c.scale);
    push_clip(&b.r, c.rect);
    SCOPED_TRACE(c.fault);
    expect_clip(b.last(), c.want[0], c.want[1], c.want[2], c.want[3]);
  }
}

TEST(ClipStack, DisjointPushStoresZeroRect) {
  Bare b(400, 300, 1);
  push_clip(&b.r, {0, 0, 10, 10});
  push_clip(&b.r, {20, 20, 10, 10});
  // Plain subtraction of the edges would give a size of 10 - 20 = -10; the stack must hold an
  // empty rectangle instead.
  EXPECT_EQ(b.t.batch.clip_stack.back(), (Rect{0, 0, 0, 0}));
  expect_clip(b.last(), 0, 0, 0, 0);
}

TEST(ClipStack, PushesWithNothingPaintedShareOneRange) {
  Bare b(400, 300, 1);
  push_clip(&b.r, {10, 10, 100, 100});
  push_clip(&b.r, {20, 20, 50, 50});
  ASSERT_EQ(b.t.batch.ranges.size(), 1u) << "the frame's range is retargeted, not appended";
  expect_clip(b.last(), 20, 20, 50, 50);
  // The rectangle's six indices fill the range, so the pop cannot retarget it and has to append
  // one that starts at index 6.
  draw_rect(&b.r, {0, 0, 10, 10}, WHITE, 0);
  pop_clip(&b.r);
  ASSERT_EQ(b.t.batch.ranges.size(), 2u);
  expect_clip(b.last(), 10, 10, 100, 100);
  EXPECT_EQ(b.last().index_start, 6u);
}

TEST(ClipStack, PopRestoresWholeWindowAndEmptyPopIsNoop) {
  Bare b(400, 300, 1);
  push_clip(&b.r, {10, 10, 100, 100});
  draw_rect(&b.r, {0, 0, 10, 10}, WHITE, 0);
  pop_clip(&b.r);
  expect_clip(b.last(), 0, 0, 400, 300);
  size_t n = b.t.batch.ranges.size();
  pop_clip(&b.r);
  EXPECT_EQ(b.t.batch.ranges.size(), n);
  EXPECT_TRUE(b.t.batch.clip_stack.empty());
}

TEST(Batch, ImagesBackToBackRetargetTheEmptyRange) {
  Bare b(400, 300, 1);
  const float uv0[2] = {0, 0}, uv1[2] = {1, 1};
  auto set1 = reinterpret_cast<VkDescriptorSet>(uintptr_t(0x1000));
  auto set2 = reinterpret_cast<VkDescriptorSet>(uintptr_t(0x2000));
  // Each of the three quads adds six indices: the rectangle takes 0 to 5, the images 6 to 11 and
  // 12 to 17. An image is followed by an empty range without a bind group, so that shapes painted
  // next stay out of the image's range.
  draw_rect(&b.r, {0, 0, 5, 5}, WHITE, 0);
  batch_push_image(&b.r, set1, {0, 0, 10, 10}, uv0, uv1, WHITE, 0);
  batch_push_image(&b.r, set2, {10, 0, 10, 10}, uv0, uv1, WHITE, 0);
  const auto& rg = b.t.batch.ranges;
  ASSERT_EQ(rg.size(), 4u);
  EXPECT_EQ(rg[1].bind_group, set1);
  EXPECT_EQ(rg[1].index_start, 6u);
  EXPECT_EQ(rg[2].bind_group, set2) << "image 2 retargets the empty range after image 1";
  EXPECT_EQ(rg[2].index_start, 12u);
  EXPECT_EQ(rg[3].bind_group, VK_NULL_HANDLE);
  EXPECT_EQ(rg[3].index_start, 18u);
}

TEST(Batch, ImageAfterPushReusesThePushRange) {
  Bare b(400, 300, 1);
  draw_rect(&b.r, {0, 0, 5, 5}, WHITE, 0);
  push_clip(&b.r, {10, 10, 50, 50});
  size_t n = b.t.batch.ranges.size();
  const float uv0[2] = {0, 0}, uv1[2] = {1, 1};
  auto set1 = reinterpret_cast<VkDescriptorSet>(uintptr_t(0x1000));
  batch_push_image(&b.r, set1, {10, 10, 10, 10}, uv0, uv1, WHITE, 4);
  // The empty range left by the push at n - 1 becomes the image's and keeps the pushed clip; the
  // one range added is the empty one behind the image.
  EXPECT_EQ(b.t.batch.ranges.size(), n + 1);
  EXPECT_EQ(b.t.batch.ranges[n - 1].bind_group, set1);
  expect_clip(b.t.batch.ranges[n - 1], 10, 10, 50, 50);
  const Vertex& v = b.t.batch.vertices.back();
  EXPECT_EQ(v.kind, VERTEX_KIND_IMAGE);
  EXPECT_EQ(v.radius, 4.0f);
  EXPECT_EQ(v.uv[0], 0.0f);
  EXPECT_EQ(v.uv[1], 1.0f) << "bottom-left corner carries (u0, v1)";
}

}  // namespace
