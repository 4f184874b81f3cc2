// A two-bone arm run through ambervane-render: an animator moves a red
// target, an IK chain turns the arm so that the green marker at its tip's
// end covers the target wherever it can be reached, and a skinned mesh
// follows the bones; every sixth frame of the first second goes into a strip.
#include <cmath>

#include "support/oracle.h"
#include "engine/records/basic_types.h"
#include "gameplay_project.h"

using namespace gameplay_test;
using ambervane::Vec2;

namespace {

struct Centre {
  float x = -1, y = -1;
  int n = 0;
};
template <class Test>
Centre Find(const Project& p, SDL_Surface* s, int k, Test&& test) {
  Centre c{0, 0, 0};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (test(p.at(s, k, x, y))) c.x += x + 0.5f, c.y += y + 0.5f, ++c.n;
  if (c.n) c.x /= c.n, c.y /= c.n;
  return c;
}

}  // namespace

TEST(SkeletonStrip, IKReachesTheTargetAndTheMeshFollows) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(80, 64);
  p.png("images/red.png", 4, 4, [](int, int) { return SDL_Color{255, 0, 0, 255}; });
  p.png("images/green.png", 4, 4, [](int, int) { return SDL_Color{0, 255, 0, 255}; });
  p.png("images/skin.png", 40, 6, [](int x, int) { return SDL_Color{40, 60, uint8_t(100 + 3 * x), 255}; });
  p.scene("Arm",
          "<node kind=\"Skeleton2D\" name=\"Rig\" x=\"20\" y=\"40\">\n"
          " <node kind=\"Bone2D\" name=\"A\" boneLength=\"20\">\n"
          "  <node kind=\"Bone2D\" name=\"B\" x=\"20\" boneLength=\"20\">\n"
          "   <node kind=\"Sprite\" name=\"Tip\" x=\"20\" zIndex=\"2\" texture=\"images/green.png\"/>\n"
          "  </node>\n"
          " </node>\n"
          " <node kind=\"SkinnedMesh\" name=\"Skin\" texture=\"images/skin.png\">\n"
          "  <mesh vertices=\"0,-3 20,-3 40,-3 0,3 20,3 40,3\" uvs=\"0,0 20,0 40,0 0,6 20,6 40,6\" "
          "triangles=\"0,1,4 0,4,3 1,2,5 1,5,4\" bones=\"../A, ../A/B\" weights=\"0:1;0:0.5 1:0.5;1:1;0:1;0:0.5 "
          "1:0.5;1:1\"/>\n"
          " </node>\n"
          " <node kind=\"IKChain\" name=\"Reach\" ikTip=\"../A/B\" ikTarget=\"/T\" ikLength=\"2\"/>\n"
          "</node>\n"
          "<node kind=\"Node2D\" name=\"T\" x=\"60\" y=\"20\">\n"
          " <node kind=\"Sprite\" name=\"Dot\" zIndex=\"1\" texture=\"images/red.png\"/>\n"
          "</node>\n"
          "<node kind=\"Animator\" name=\"Mover\" autoplay=\"go\">\n"
          " <clip name=\"go\" length=\"1\">\n"
          "  <track node=\"/T\" property=\"position\"><key time=\"0\" value=\"60, 20\"/><key time=\"0.5\" "
          "value=\"35, 10\"/><key time=\"1\" value=\"50, 55\"/></track>\n"
          " </clip>\n</node>\n",
          "background=\"#000000\"");
  std::string log;
  SDL_Surface* s = p.strip("Arm", 60, 6, &log);
  ASSERT_NE(s, nullptr) << log;
  int reached = 0;
  for (int k = 1; k <= 10; ++k) {
    const float t = (6 * k - 1) / 60.0f;
    Vec2 T = t < 0.5f ? Vec2{60 - 50 * t, 20 - 20 * t} : Vec2{35 + 30 * (t - 0.5f), 10 + 90 * (t - 0.5f)};
    Centre tip = Find(p, s, k, [](test_support::Rgba c) { return c.g > 200 && c.r < 80; });
    ASSERT_GT(tip.n, 0) << "cell " << k;
    const float reach = std::hypot(T.x - 20, T.y - 40);
    if (reach < 39.5f) {
      // The marker turns with the bone; its drawn pixels move its centre a little.
      EXPECT_NEAR(tip.x, T.x, 1.5f) << "cell " << k;
      EXPECT_NEAR(tip.y, T.y, 1.5f) << "cell " << k;
      ++reached;
    } else {
      // Out of reach: the arm points at the target, stretched.
      EXPECT_NEAR(std::atan2(tip.y - 40, tip.x - 20), std::atan2(T.y - 40, T.x - 20), 0.06f) << "cell " << k;
    }
    Centre skin = Find(p, s, k, [](test_support::Rgba c) { return c.r == 40 && c.g == 60; });
    EXPECT_GT(skin.n, 80) << "the mesh is drawn along the arm, cell " << k;
  }
  EXPECT_GE(reached, 6);
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_skeleton.png", 2, 0));
  SDL_FreeSurface(s);
}
