// Lines and trails (triangulation rules) and 2D lighting (light map pixels
// on both back-ends).
#include <gtest/gtest.h>

#include <map>

#include "engine/canvas/draw_state.h"
#include "engine/draw/lighting.h"
#include "engine/draw/lines.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"

using namespace ambervane;
using ambervane_test::px_near;

namespace {

// Checks line triangulation by counting vertices and fans without a renderer, trails by stepping
// their update by hand, and lighting by reading pixels from both back-ends. The line tests pass
// settings through geometry, which calls Line_Geometry, and fans then counts the round parts of
// the result. The lighting tests fill the scene and let lit draw it once per renderer. Both groups
// reset the shared draw state first, so no test depends on what ran before it.
LineSettings settings(LineJoint joint, bool caps) {
  LineSettings s;
  s.width = 10;
  s.joint = joint;
  s.roundCaps = caps;
  return s;
}

// Gives every point the same width and colour, with an identity transform, so the resulting
// positions can be worked out directly from the points.
LineGeometry geometry(std::vector<Vec2> pts, const LineSettings& s, bool closed) {
  DrawState_Get() = DrawState{};
  std::vector<float> w(pts.size(), s.width);
  std::vector<Color> c(pts.size(), kWhite);
  LineGeometry g;
  Line_Geometry(pts, w, s, c, closed, Transform2D{}, &g);
  return g;
}

// Fans: triangles (centre, j, j+1) whose centre carries texture v 0.5; the
// rim of a fan has one vertex more than its triangles.
std::map<int, int> fan_triangles(const LineGeometry& g) {
  // Groups triangles by their first index, which is the centre in a fan. The exact comparison
  // works because 0.5 has an exact float value; a fan of 8 triangles adds 8 to one key and has 9
  // rim vertices.
  std::map<int, int> tris;
  for (size_t k = 0; k < g.indices.size(); k += 3)
    if (g.vertices[(size_t)g.indices[k]].tex_coord.y == 0.5f) ++tris[g.indices[k]];
  return tris;
}
int fans(const LineGeometry& g) { return (int)fan_triangles(g).size(); }

TEST(Lines, JointsQuadsAndCaps) {
  std::vector<Vec2> tri{{0, 0}, {100, 0}, {50, 80}};
  LineGeometry closed = geometry(tri, settings(LineJoint::Round, false), true);
  LineGeometry open = geometry(tri, settings(LineJoint::Round, false), false);
  LineGeometry capped = geometry(tri, settings(LineJoint::Round, true), false);
  EXPECT_EQ(fans(closed), 3) << "a joint fan at every point of a closed line";
  // An open line has a joint just at its inner point, here (100, 0); its two ends get fans when
  // round caps are on.
  EXPECT_EQ(fans(open), 1);
  EXPECT_EQ(fans(capped), 3) << "one joint and two caps";
  size_t quad_vertices = 12;
  // Three segments of four vertices make 12, and each of the three fans needs at least a centre
  // and three rim vertices, so the least total is 24.
  EXPECT_GE(closed.vertices.size(), quad_vertices + 3 * 4);
  // Every fan has between 3 and 25 rim vertices.
  for (const LineGeometry* g : {&closed, &open, &capped})
    for (auto [centre, tris] : fan_triangles(*g)) {
      EXPECT_GE(tris + 1, 3);
      EXPECT_LE(tris + 1, 25);
    }
}

TEST(Lines, DegenerateAndSharpCases) {
  // Two equal points give no direction, so the line falls back to (1, 0). Half the width of 10
  // puts the first side at y 5 + 5 = 10, and the four vertices are a single quad.
  LineGeometry same = geometry({{5, 5}, {5, 5}}, settings(LineJoint::Sharp, false), false);
  ASSERT_EQ(same.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(same.vertices[0].position.x, 5);
  EXPECT_FLOAT_EQ(same.vertices[0].position.y, 10) << "direction (1, 0): sides along (0, +-1)";
  LineGeometry disc = geometry({{5, 5}, {5, 5}}, settings(LineJoint::Sharp, true), false);
  EXPECT_EQ(fans(disc), 2) << "two caps make the full disc";
  // A spike of almost 180 degrees: the mitre stays within the full width.
  LineGeometry spike = geometry({{0, 0}, {100, 0}, {0, 1}}, settings(LineJoint::Sharp, false), false);
  // The two segments meet at about 0.01 radians, where an unlimited mitre would reach roughly 5 /
  // sin(0.005) = 1000 units. The bound is the segment length of 100 plus the width, with a little
  // room for rounding.
  for (const Vertex& v : spike.vertices) { EXPECT_LE(std::hypot(v.position.x - 100, v.position.y), 100 + 10.001f); }
  // A segment's vertices come as a start pair and then an end pair, so index 2 is the first
  // segment's end at the corner.
  const Vertex& tip = spike.vertices[2];
  EXPECT_LE(std::hypot(tip.position.x - 100, tip.position.y - 0), 10.001f) << "mitre limited to the width";
  // Tile with width 0 repeats once per unit of length.
  LineSettings tile = settings(LineJoint::Sharp, false);
  tile.textureMode = LineTextureMode::Tile;
  tile.width = 0;
  LineGeometry t = geometry({{0, 0}, {7, 0}}, tile, false);
  EXPECT_FLOAT_EQ(t.vertices[2].tex_coord.x, 7);
}

TEST(Trail, RecordsMovesAndExpires) {
  ambervane_test::TestScene scene;
  Node* parent = ambervane_test::MakeNode(scene.get(), "ship");
  LineSettings s;
  s.lifetime = 0.5f;
  s.minDistance = 4;
  Trail2D* t = CreateTrail2D(scene.get(), s);
  Node_AddChild(parent, &t->node);
  // The first update records the starting point; the second adds none because the parent has moved
  // less than minDistance. The later move of 10 passes the 4 needed.
  trail2DUpdate(&t->node, {}, 0.1);
  trail2DUpdate(&t->node, {}, 0.1);
  EXPECT_EQ(t->points.size(), 1u) << "a parent that does not move records once";
  parent->position = Vec2{10, 0};
  trail2DUpdate(&t->node, {}, 0.1);
  EXPECT_EQ(t->points.size(), 2u);
  // The first point is now about 0.1 + 0.1 + 0.45 = 0.65 old, past the lifetime of 0.5, while the
  // second is 0.45 old and stays.
  trail2DUpdate(&t->node, {}, 0.45);
  EXPECT_EQ(t->points.size(), 1u) << "the first point expired";
}

class Lighting : public ambervane_test::TwoBackends {
 protected:
  Game game;
  Scene* scene = nullptr;
  Scene scene_record;
  FrameArena arena;
  void SetUp() override {
    make(64, 64);
    if (IsSkipped() || HasFatalFailure()) return;
    Scene_Init(&scene_record);
    scene = &scene_record;
    scene->game = &game;
    scene->lighting.enabled = true;
    DrawState_Get() = DrawState{};
  }
  void TearDown() override {
    if (scene) {
      // Runs while the scene and renderers still exist. After lit this is a second call for the
      // same scene, so Lighting_Destroy has to accept one whose targets are already gone.
      Lighting_Destroy(scene);
      Scene_Destroy(scene);
    }
    DrawState_Get() = DrawState{};
    TwoBackends::TearDown();
  }
  // The white background makes each pixel show the light map's own colour, as multiplying by white
  // leaves it unchanged.
  void lit(Renderer* r) {
    SetRenderDrawColor(r, 255, 255, 255, 255);
    RenderClear(r);
    Lighting_Apply(scene, r, Transform2D{}, arena);
    // Lighting keeps its targets per renderer; each back-end gets its own.
    Lighting_Destroy(scene);
  }
};

TEST_F(Lighting, AmbientAloneMultipliesTheScene) {
  // The alpha of 0 must not reach the picture: the expected pixels are still opaque.
  scene->lighting.ambient = Color{128, 64, 255, 0};
  SDL_Surface *a, *b;
  both([&](Renderer* r) { lit(r); }, &a, &b);
  EXPECT_TRUE(px_near(a, 10, 10, {128, 64, 255, 255}, 2));
  EXPECT_TRUE(px_near(b, 10, 10, {128, 64, 255, 255}, 2));
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

TEST_F(Lighting, PointLightFadesAndOccludersCastShadows) {
  scene->lighting.ambient = Color{0, 0, 0, 255};
  Light2D* l = CreateLight2D(scene);
  l->settings.kind = LightKind::Point;
  l->settings.color = Color{255, 255, 255, 255};
  l->settings.energy = 1;
  l->settings.radius = 30;
  l->settings.shadows = true;
  l->node.position = Vec2{32, 32};
  LightOccluder* o = CreateLightOccluder(scene, Vec2{4, 20});
  o->node.position = Vec2{45, 32};
  Scene_ProcessQueues(scene);
  SDL_Surface *a, *b;
  both([&](Renderer* r) { lit(r); }, &a, &b);
  for (SDL_Surface* s : {a, b}) {
    EXPECT_GT(ambervane_test::px_at(s, 32, 32).r, 240) << "full strength at the light";
    int mid = ambervane_test::px_at(s, 32, 47).r;  // 15 of 30 units away: about half
    EXPECT_NEAR(mid, 128, 20);
    EXPECT_LT(ambervane_test::px_at(s, 32, 63).r, 10) << "nothing past the radius";
    // This pixel is 20 units from the light, inside the radius of 30, so its darkness comes from
    // the occluder at x 45 and not from distance.
    EXPECT_LT(ambervane_test::px_at(s, 52, 32).r, 10) << "behind the occluder";
    EXPECT_GT(ambervane_test::px_at(s, 20, 32).r, 60) << "the other side is lit";
  }
  test_support::Pixel_Diff d = ambervane_test::compare(a, b, 12);
  // The back-ends need not match exactly: 40 of the 64 x 64 = 4096 pixels, about 1%, may differ by
  // more than 12.
  EXPECT_LE(d.over, 40) << d;
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

TEST_F(Lighting, ZeroRadiusOrEnergyAddsNothing) {
  scene->lighting.ambient = Color{0, 0, 0, 255};
  Light2D* l = CreateLight2D(scene);
  // Each light has one setting at zero and both sit on the pixel checked below, where any light
  // they added to the black ambient would show.
  l->settings.radius = 0;
  l->node.position = Vec2{32, 32};
  Light2D* m = CreateLight2D(scene);
  m->settings.energy = 0;
  m->node.position = Vec2{32, 32};
  Scene_ProcessQueues(scene);
  SDL_Surface *a, *b;
  both([&](Renderer* r) { lit(r); }, &a, &b);
  EXPECT_TRUE(px_near(b, 32, 32, {0, 0, 0, 255}, 0));
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

}  // namespace
