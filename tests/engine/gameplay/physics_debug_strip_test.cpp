// The physics debug overlay through ambervane-render: switched on by the
// project's physicsDebug switch or by --physics-debug, off otherwise. The
// scene has no pictures, so everything drawn is the overlay; its colours are
// read back at known places.
#include "support/oracle.h"
#include "gameplay_project.h"

using namespace gameplay_test;

namespace {

const char* kNodes =
    "<node kind=\"StaticBody\" name=\"Floor\" x=\"64\" y=\"74\">\n"
    " <node kind=\"CollisionShape\" name=\"Shape\" shape=\"Rectangle\" width=\"128\" height=\"8\"/>\n"
    "</node>\n"
    "<node kind=\"DynamicBody\" name=\"Crate\" x=\"20\" y=\"30\">\n"
    " <node kind=\"CollisionShape\" name=\"Shape\" shape=\"Rectangle\" width=\"12\" height=\"12\"/>\n"
    "</node>\n"
    "<node kind=\"Area\" name=\"Zone\" x=\"100\" y=\"24\">\n"
    " <node kind=\"CollisionShape\" name=\"Shape\" shape=\"Rectangle\" width=\"20\" height=\"20\"/>\n"
    "</node>\n"
    "<node kind=\"CharacterMover\" name=\"Hero\" x=\"64\" y=\"40\">\n"
    " <node kind=\"CollisionShape\" name=\"Shape\" shape=\"Capsule\" radius=\"5\" height=\"24\"/>\n"
    "</node>\n"
    "<node kind=\"StaticBody\" name=\"Pivot\" x=\"40\" y=\"8\">\n"
    " <node kind=\"CollisionShape\" name=\"Shape\" shape=\"Circle\" radius=\"3\"/>\n"
    "</node>\n"
    "<node kind=\"DynamicBody\" name=\"Bob\" x=\"40\" y=\"30\">\n"
    " <node kind=\"CollisionShape\" name=\"Shape\" shape=\"Circle\" radius=\"4\"/>\n"
    "</node>\n"
    "<node kind=\"Joint\" name=\"Hinge\" x=\"40\" y=\"8\" joint=\"Revolute\" bodyA=\"Pivot\" bodyB=\"Bob\"/>\n"
    "<node kind=\"RayCast\" name=\"Down\" x=\"112\" y=\"50\" targetX=\"0\" targetY=\"40\"/>\n"
    "<node kind=\"RayCast\" name=\"Short\" x=\"122\" y=\"4\" targetX=\"0\" targetY=\"16\"/>\n";

bool Near(test_support::Rgba c, int r, int g, int b, int tol = 3) {
  return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

// How many pixels of cell k have the colour, and their mean position.
struct Spot {
  int n = 0;
  float x = 0, y = 0;
};
Spot Find(const Project& p, SDL_Surface* s, int k, int r, int g, int b, int x0 = 0, int x1 = 1 << 20) {
  Spot m;
  for (int y = 0; y < p.height; ++y)
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x)
      if (Near(p.at(s, k, x, y), r, g, b)) m.x += float(x) + 0.5f, m.y += float(y) + 0.5f, ++m.n;
  if (m.n) m.x /= float(m.n), m.y /= float(m.n);
  return m;
}

}  // namespace

TEST(PhysicsDebugStrip, TheOverlayShowsBodiesJointsAndRaysInTheirColours) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(128, 80, "physicsDebug=\"true\"");
  p.scene("Debug", kNodes, "background=\"#000000\"");
  std::string log;
  SDL_Surface* s = p.strip("Debug", 60, 30, &log);
  ASSERT_NE(s, nullptr) << log;
  const int last = 2;
  // Fills are the outline colour at alpha 60 (30 for the area's sensor) over black.
  EXPECT_TRUE(Near(p.at(s, last, 64, 75), 28, 47, 28)) << "the floor's fill";
  EXPECT_TRUE(Near(p.at(s, last, 64, 70), 120, 200, 120)) << "the floor's top edge";
  EXPECT_TRUE(Near(p.at(s, last, 100, 24), 24, 14, 30)) << "the area's sensor fill";
  EXPECT_TRUE(Near(p.at(s, last, 64, 40), 60, 40, 16)) << "the character's capsule fill";
  Spot zone = Find(p, s, last, 200, 120, 255, 80, 128);
  EXPECT_NEAR(zone.x, 100, 1) << "the area's outline";
  EXPECT_NEAR(zone.y, 24, 1);
  Spot hero = Find(p, s, last, 255, 170, 70);
  EXPECT_NEAR(hero.x, 64, 1) << "the capsule's outline";
  EXPECT_NEAR(hero.y, 40, 1);
  // The crate falls and rests on the floor (top at 70; Box2D's 1 px skin on
  // each polygon leaves 2 px between them): outlined awake blue or asleep grey-blue.
  // Before the first step the world has made no Box2D bodies: nothing to draw.
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) ASSERT_TRUE(Near(p.at(s, 0, x, y), 0, 0, 0)) << "cell 0 at " << x << "," << y;
  Spot awake = Find(p, s, last, 110, 170, 255, 0, 32), asleep = Find(p, s, last, 90, 110, 150, 0, 32);
  Spot crate = awake.n ? awake : asleep;
  ASSERT_GT(crate.n, 0);
  EXPECT_NEAR(crate.y, 70 - 6 - 2, 1.5) << "resting on the floor";
  // The ray that reaches the floor is red to its hit point with a dot there;
  // the short one is yellow to its end.
  Spot hit = Find(p, s, last, 255, 90, 90);
  ASSERT_GT(hit.n, 0);
  EXPECT_NEAR(hit.x, 112.5, 1.5);
  Spot dot = Find(p, s, last, 255, 90, 90, 109, 116);
  EXPECT_GT(Near(p.at(s, last, 112, 69), 255, 90, 90) || Near(p.at(s, last, 112, 68), 255, 90, 90), 0)
      << "the dot at the hit (68..70)";
  EXPECT_GE(dot.n, 20) << "line and dot";
  Spot miss = Find(p, s, last, 255, 220, 80);
  EXPECT_NEAR(miss.x, 122.5, 1) << "the short ray";
  EXPECT_NEAR(miss.y, 12, 1.5) << "from 4 to 20";
  // The hinge: the anchors joined in yellow with a ring and a dot at the pivot.
  Spot hinge = Find(p, s, last, 255, 220, 120, 30, 50);
  EXPECT_GT(hinge.n, 8) << "ring and dot at the pivot";
  EXPECT_NEAR(hinge.x, 40.5, 1.5);
  EXPECT_NEAR(hinge.y, 8.5, 1.5);
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_physics_debug.png", 2, 0));
  SDL_FreeSurface(s);
}

TEST(PhysicsDebugStrip, TheSwitchComesFromTheProjectOrTheCommandLine) {
  AMBERVANE_NEED_TOOL(RenderTool());
  struct Case {
    const char* what;
    const char* projectAttrs;
    std::vector<std::string> options;
    bool drawn;
  };
  const Case cases[] = {
      {"neither: no overlay", "", {}, false},
      {"the project's switch", "physicsDebug=\"true\"", {}, true},
      {"the option, the project's switch off", "", {"--physics-debug"}, true},
  };
  for (const Case& c : cases) {
    Project p(128, 80, c.projectAttrs);
    p.scene("Debug", kNodes, "background=\"#000000\"");
    std::string log;
    SDL_Surface* s = p.strip("Debug", 1, 0, &log, c.options);  // one step makes the bodies
    ASSERT_NE(s, nullptr) << c.what << ": " << log;
    EXPECT_EQ(Near(p.at(s, 0, 64, 75), 28, 47, 28), c.drawn) << c.what;
    EXPECT_EQ(Near(p.at(s, 0, 64, 75), 0, 0, 0), !c.drawn) << c.what;
    SDL_FreeSurface(s);
  }
}
