// How a batch range's runs of one vertex kind become draws: the rule that
// joins short alternating runs into one draw of the mixed pipeline, and the
// pixels of batches of alternating kinds drawn by each kind's own pipeline,
// by the rule and by the mixed pipeline alone, which must be the same.
#include <cmath>
#include <string>
#include <vector>

#include "orvel/render/clip.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/shapes.h"
#include "render_fixture.h"

using namespace orvel;
using namespace orvel_test;

namespace {

const int RECT = vertex_kind_index(VERTEX_KIND_RECT);
const int GLYPH = vertex_kind_index(VERTEX_KIND_GLYPH);
const int IMAGE = vertex_kind_index(VERTEX_KIND_IMAGE);
const int FLAT = vertex_kind_index(VERTEX_KIND_FLAT);
const int SHADOW = vertex_kind_index(VERTEX_KIND_SHADOW);
const int MIXED = PIPELINE_MIXED;

// A right triangle of `kind` covering `area` logical pixels (exactly, for
// the areas here).
void push_triangle(Batch& b, int kind, float area) {
  const float width = area / 8;
  const uint32_t base = (uint32_t)b.vertices.size();
  const float xs[3] = {0, width, 0}, ys[3] = {0, 0, 16};
  for (int k = 0; k < 3; ++k)
    b.vertices.push_back(Vertex{{xs[k], ys[k]}, {1, 1, 1, 1}, {0, 0}, {0, 0}, 0, float(kind), {0, 0}});
  for (uint32_t k = 0; k < 3; ++k) b.indices.push_back(base + k);
}

struct Tris {
  int kind;
  int count;
  float area;  // of each
};

// Draws in triangles: first triangle, triangle count, pipeline.
struct Want {
  int first, count;
  int pipeline;
};

const float SMALL = 100;
const float LIMIT = MIXED_RUN_MAX_AREA;
// Runs of small triangles just over and just under the limit in all.
const int OVER = int(LIMIT / SMALL) + 1;
const int UNDER = int(std::ceil(LIMIT / SMALL)) - 1;
static_assert(MIXED_RUN_MAX_AREA > 2 * 100, "a short run holds two small triangles");

TEST(KindDraws, RunsJoinWhenShortAndKeepTheirKindWhenLong) {
  struct Case {
    const char* what;
    std::vector<Tris> tris;
    Kind_Draws how;
    std::vector<Want> want;
  } cases[] = {
      {"one run is its kind's draw", {{GLYPH, 8, SMALL}}, Kind_Draws::by_rule, {{0, 8, GLYPH}}},
      {"alternating short runs are one mixed draw",
       {{RECT, 2, SMALL}, {GLYPH, 6, SMALL}, {RECT, 2, SMALL}, {GLYPH, 4, SMALL}, {IMAGE, 2, SMALL}},
       Kind_Draws::by_rule,
       {{0, 16, MIXED}}},
      {"a lone short run between long ones keeps its kind",
       {{RECT, 2, LIMIT}, {GLYPH, 2, SMALL}, {RECT, 2, LIMIT}},
       Kind_Draws::by_rule,
       {{0, 2, RECT}, {2, 2, GLYPH}, {4, 2, RECT}}},
      {"a long run splits the short ones into two stretches",
       {{RECT, 1, SMALL}, {GLYPH, 1, SMALL}, {IMAGE, 2, 2 * LIMIT}, {SHADOW, 1, SMALL}, {FLAT, 3, SMALL}},
       Kind_Draws::by_rule,
       {{0, 2, MIXED}, {2, 2, IMAGE}, {4, 4, MIXED}}},
      {"a run is long by its triangles' summed area",
       {{RECT, 1, SMALL}, {GLYPH, OVER, SMALL}, {RECT, 1, SMALL}, {GLYPH, UNDER, SMALL}},
       Kind_Draws::by_rule,
       {{0, 1, RECT}, {1, OVER, GLYPH}, {OVER + 1, UNDER + 1, MIXED}}},
      {"a run covering just the limit is long",
       {{RECT, 1, SMALL}, {SHADOW, 2, LIMIT / 2}, {RECT, 1, SMALL}},
       Kind_Draws::by_rule,
       {{0, 1, RECT}, {1, 2, SHADOW}, {3, 1, RECT}}},
      {"per kind: every run its kind's draw, as before the mixed pipeline",
       {{RECT, 1, SMALL}, {GLYPH, 3, SMALL}, {RECT, 1, SMALL}, {GLYPH, 3, SMALL}},
       Kind_Draws::per_kind,
       {{0, 1, RECT}, {1, 3, GLYPH}, {4, 1, RECT}, {5, 3, GLYPH}}},
      {"all mixed: long runs too", {{RECT, 2, 4 * LIMIT}, {GLYPH, 3, SMALL}}, Kind_Draws::all_mixed, {{0, 5, MIXED}}},
  };
  for (const Case& c : cases) {
    Batch b;
    for (const Tris& t : c.tris)
      for (int i = 0; i < t.count; ++i) push_triangle(b, t.kind, t.area);
    std::vector<Batch_Draw> got;
    batch_plan_draws(b, 0, (uint32_t)b.indices.size(), c.how, &got);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, uint32_t(3 * c.want[i].first)) << c.what << ", draw " << i;
      EXPECT_EQ(got[i].count, uint32_t(3 * c.want[i].count)) << c.what << ", draw " << i;
      EXPECT_EQ(got[i].pipeline, c.want[i].pipeline) << c.what << ", draw " << i;
    }
  }
}

TEST(KindDraws, PlansAPartOfTheBatchInItsOwnIndices) {
  Batch b;
  for (int kind : {RECT, GLYPH, RECT, GLYPH, IMAGE}) push_triangle(b, kind, SMALL);
  std::vector<Batch_Draw> got;
  // A range of the three middle triangles; the last one cut short by the
  // range's end stays with its run.
  batch_plan_draws(b, 3, 11, Kind_Draws::per_kind, &got);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].first, 3u);
  EXPECT_EQ(got[2].first, 9u);
  EXPECT_EQ(got[2].count, 2u) << "the partial triangle";
  got.clear();
  batch_plan_draws(b, 3, 11, Kind_Draws::by_rule, &got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 3u);
  EXPECT_EQ(got[0].count, 8u);
  EXPECT_EQ(got[0].pipeline, MIXED);
  got.clear();
  batch_plan_draws(b, 9, 9, Kind_Draws::by_rule, &got);
  batch_plan_draws(b, 12, 40, Kind_Draws::by_rule, &got);
  EXPECT_EQ(got.size(), 1u) << "an empty range draws nothing; the end is kept inside the batch";
  EXPECT_EQ(got.back().count, 3u);
  // An index past the vertices reads as a rectangle covering nothing.
  b.indices[12] = 1000;
  got.clear();
  batch_plan_draws(b, 9, 15, Kind_Draws::by_rule, &got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].pipeline, MIXED);
}

// A textured quad of `kind` over `rc` with texture coordinates uv0..uv1.
void push_quad(Batch& b, Rect rc, float kind, const float color[4], float radius, const float uv0[2],
               const float uv1[2]) {
  const uint32_t base = (uint32_t)b.vertices.size();
  const float hx = rc.w / 2, hy = rc.h / 2;
  const float xs[4] = {rc.x, rc.x + rc.w, rc.x + rc.w, rc.x};
  const float ys[4] = {rc.y, rc.y, rc.y + rc.h, rc.y + rc.h};
  const float us[4] = {uv0[0], uv1[0], uv1[0], uv0[0]};
  const float vs[4] = {uv0[1], uv0[1], uv1[1], uv1[1]};
  for (int k = 0; k < 4; ++k)
    b.vertices.push_back(Vertex{{xs[k], ys[k]},
                                {color[0], color[1], color[2], color[3]},
                                {rc.x + hx, rc.y + hy},
                                {hx, hy},
                                radius,
                                kind,
                                {us[k], vs[k]}});
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) b.indices.push_back(base + k);
}

class KindDrawsPixels : public Headless {
 protected:
  // A 32 x 32 picture with mipmaps whose every channel varies, so glyph and
  // image draws sample different texels at each place and level.
  Image_Entry* pattern() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        uint8_t* p = &px[(y * 32 + x) * 4];
        p[0] = uint8_t(x * 8);
        p[1] = uint8_t(y * 8);
        p[2] = uint8_t(((x / 4 + y / 4) % 2) * 200 + 30);
        p[3] = uint8_t(255 - x * 3 - y * 2);
      }
    if (!image_load_pixels(&r, "pattern", 32, 32, px, true)) return nullptr;
    return image_cache_find(&r, "pattern");
  }
};

// Node labels and their kin: every kind in short runs, one after another,
// among long runs (a panel, a large picture, a wide shadow), in the text
// atlas's range and in a picture's, some of them under a clip.
void paint_alternating(Renderer* r, VkDescriptorSet picture) {
  const float uv0[2] = {0, 0}, uv1[2] = {1, 1}, part0[2] = {0.25f, 0.1f}, part1[2] = {0.5f, 0.3f};
  const float panel[4] = {0.12f, 0.13f, 0.15f, 1};
  draw_rect(r, {0, 0, 240, 200}, panel, 6);
  const float shade[4] = {0, 0, 0, 0.6f}, no_offset[2] = {0, 0};
  draw_shadow(r, {20, 150, 200, 30}, 8, 12, shade, no_offset);
  // The picture's own range holds every kind after it: glyphs read its red.
  batch_push_image(r, picture, {120, 10, 110, 70}, uv0, uv1, panel, 0);
  r->cur->batch.ranges.back().bind_group = picture;
  Batch& b = r->cur->batch;
  for (int i = 0; i < 24; ++i) {
    const float x = 6 + (i % 6) * 38.5f, y = 84 + (i / 6) * 15.25f;
    if (i == 12) push_clip(r, {30, 110, 150, 40});
    const float back[4] = {0, 0, 0, 0.5f}, ink[4] = {0.9f, 0.8f - i * 0.02f, 0.3f, 1};
    draw_rect(r, {x - 2, y - 1, 34, 13}, back, 3);
    for (int g = 0; g < 4; ++g) push_quad(b, {x + g * 7.5f, y + 1, 6, 10}, VERTEX_KIND_GLYPH, ink, 0, part0, part1);
    const float tint[4] = {1, 1, 1, 0.9f};
    push_quad(b, {x + 27, y, 9, 9}, VERTEX_KIND_IMAGE, tint, i % 2 ? 3 : 0, uv0, uv1);
    const float tri[3][2] = {{x, y + 12}, {x + 6, y + 14}, {x + 2, y + 9}};
    draw_triangles(r, tri, ink);
    draw_shadow(r, {x + 30, y + 9, 6, 3}, 1, 3, shade, no_offset);
  }
  pop_clip(r);
  // Back in the text atlas's range: short runs again, then a long glyph run.
  for (int i = 0; i < 10; ++i) {
    const float c[4] = {0.2f, 0.5f, 0.9f, 0.7f};
    draw_rect(r, {4.0f + i * 23, 6, 20, 9}, c, 2);
    push_quad(b, {6.0f + i * 23, 8, 5, 5}, VERTEX_KIND_GLYPH, c, 0, uv0, uv1);
  }
  const float ink[4] = {1, 1, 1, 1};
  for (int g = 0; g < 40; ++g) push_quad(b, {4.0f + g * 5.5f, 20, 5, 50}, VERTEX_KIND_GLYPH, ink, 0, uv0, uv1);
}

TEST_F(KindDrawsPixels, MixedDrawsShowWhatEachKindsPipelineShows) {
  Image_Entry* picture = pattern();
  ASSERT_NE(picture, nullptr);
  offscreen_begin(&r, 240, 200);
  paint_alternating(&r, picture->dset);
  // The rule meets both: stretches of short runs and long runs on their own.
  const Batch& b = r.cur->batch;
  std::vector<Batch_Draw> plan;
  for (size_t i = 0; i < b.ranges.size(); ++i) {
    uint32_t end = i + 1 < b.ranges.size() ? b.ranges[i + 1].index_start : (uint32_t)b.indices.size();
    batch_plan_draws(b, b.ranges[i].index_start, end, Kind_Draws::by_rule, &plan);
  }
  size_t mixed = 0, own = 0;
  for (const Batch_Draw& d : plan) (d.pipeline == MIXED ? mixed : own) += 1;
  EXPECT_GE(mixed, 3u);
  EXPECT_GE(own, 4u);

  Offscreen_Pixels by_kind, by_rule, all_mixed;
  r.kind_draws = Kind_Draws::per_kind;
  ASSERT_TRUE(offscreen_capture(&r, &by_kind));
  r.kind_draws = Kind_Draws::by_rule;
  ASSERT_TRUE(offscreen_capture(&r, &by_rule));
  r.kind_draws = Kind_Draws::all_mixed;
  ASSERT_TRUE(offscreen_capture(&r, &all_mixed));
  ASSERT_EQ(by_kind.px.size(), 240u * 200u * 4u);
  // The picture is not a blank one: most of it is painted, in many colours.
  size_t painted = 0, colours = 0;
  std::vector<bool> seen(1 << 15);
  for (size_t i = 0; i < by_kind.px.size(); i += 4) {
    painted += by_kind.px[i + 3] != 0;
    uint32_t key = (by_kind.px[i] >> 3) | (by_kind.px[i + 1] >> 3) << 5 | (by_kind.px[i + 2] >> 3) << 10;
    colours += !seen[key];
    seen[key] = true;
  }
  EXPECT_GT(painted, by_kind.px.size() / 4 * 9 / 10);
  EXPECT_GT(colours, 200u);
  for (const Offscreen_Pixels* other : {&by_rule, &all_mixed}) {
    const char* what = other == &by_rule ? "by the rule" : "all by the mixed pipeline";
    ASSERT_EQ(other->px.size(), by_kind.px.size()) << what;
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < by_kind.px.size(); ++i)
      if (other->px[i] != by_kind.px[i] && differ++ == 0) first = i / 4;
    EXPECT_EQ(differ, 0u) << what << ": first different pixel at (" << first % 240 << ", " << first / 240 << ")";
  }
}

}  // namespace
