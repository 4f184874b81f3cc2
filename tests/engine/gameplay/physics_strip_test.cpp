// Physics, the character mover and navigation run through ambervane-render:
// boxes fall and rest on a floor and on a one-way platform that a rising box
// passes from below; a mover falls, lands, walks and stops at a wall; an
// agent walks around an obstacle to its target. Positions are read from the
// strip's cells by colour.
#include "support/oracle.h"
#include "gameplay_project.h"

using namespace gameplay_test;

namespace {

// A colour found nowhere leaves n at 0 and the centre at (0, 0), which is also a place in the
// cell, so a position means something only once n is known to be above 0.
struct Spot {
  int n = 0;
  float x = 0, y = 0;
};

// The centre of the pixels of one colour in cell k.
Spot Find(const Project& p, SDL_Surface* s, int k, uint8_t r, uint8_t g, uint8_t b) {
  Spot m;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      test_support::Rgba c = p.at(s, k, x, y);
      // Each channel may be off by up to 40. That still keeps the colours apart: orange and red
      // differ by 160 in green, and grey is at least 127 from red, green and blue in every
      // channel.
      if (std::abs(c.r - r) > 40 || std::abs(c.g - g) > 40 || std::abs(c.b - b) > 40) continue;
      // Half a pixel is added to average pixel centres: a box on columns 16 to 23 gives 20, not
      // 19.5.
      m.x += float(x) + 0.5f, m.y += float(y) + 0.5f, ++m.n;
    }
  if (m.n) m.x /= float(m.n), m.y /= float(m.n);
  return m;
}

// A picture drawn on a body is as large as that body's collision shape, so the pixels found show
// where the shape is. Change a size here together with the shape's in the scenes below, or the
// expected positions no longer hold.
void Pictures(const Project& p) {
  auto plain = [&](const char* name, int w, int h, SDL_Color c) {
    p.png(std::string("images/") + name + ".png", w, h, [c](int, int) { return c; });
  };
  plain("grey_wide", 96, 8, {128, 128, 128, 255});
  plain("grey_tall", 8, 48, {128, 128, 128, 255});
  plain("grey_ledge", 40, 4, {128, 128, 128, 255});
  plain("grey_block", 16, 48, {128, 128, 128, 255});
  plain("red", 8, 8, {255, 0, 0, 255});
  plain("green", 8, 8, {0, 255, 0, 255});
  plain("blue", 8, 8, {0, 0, 255, 255});
  plain("orange", 8, 16, {255, 160, 0, 255});
}

// The shape and the picture are children without an offset, so both are centred on the body's x
// and y. Attributes of the collision shape, such as oneWay, go into shape; those of the body, such
// as gravityScale, go into attrs.
std::string Body(const char* kind, const char* name, int x, int y, const std::string& shape, const char* picture,
                 const std::string& attrs = "") {
  return "<node kind=\"" + std::string(kind) + "\" name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" +
         std::to_string(y) + "\" " + attrs + ">\n <node kind=\"CollisionShape\" name=\"Shape\" " + shape +
         "/>\n <node kind=\"Sprite\" name=\"Look\" texture=\"images/" + picture + ".png\"/>\n</node>\n";
}

}  // namespace

TEST(PhysicsStrip, BoxesRestOnAFloorAndAOneWayPlatformPassesFromBelow) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(96, 64);
  Pictures(p);
  // Falls has only the floor below it, Lands is above the ledge (x 56 to 96), and Rises starts
  // under the ledge with its gravity reversed. Lands covers x 66 to 74 and Rises 80 to 88, so they
  // pass each other without touching.
  p.scene("Boxes",
          Body("StaticBody", "Floor", 48, 60, "shape=\"Rectangle\" width=\"96\" height=\"8\"", "grey_wide") +
              Body("StaticBody", "Ceiling", 76, 4, "shape=\"Rectangle\" width=\"40\" height=\"4\"", "grey_ledge") +
              Body("StaticBody", "Ledge", 76, 32, "shape=\"Rectangle\" width=\"40\" height=\"4\" oneWay=\"true\"",
                   "grey_ledge") +
              Body("DynamicBody", "Falls", 20, 10, "shape=\"Rectangle\" width=\"8\" height=\"8\"", "red") +
              Body("DynamicBody", "Lands", 70, 10, "shape=\"Rectangle\" width=\"8\" height=\"8\"", "green") +
              Body("DynamicBody", "Rises", 84, 48, "shape=\"Rectangle\" width=\"8\" height=\"8\"", "blue",
                   "gravityScale=\"-1\""),
          "background=\"#000000\"");
  std::string log;
  // 90 frames with every 15th drawn make cells 0 to 6; cell 6 is the end state.
  SDL_Surface* s = p.strip("Boxes", 90, 15, &log);
  ASSERT_NE(s, nullptr) << log;
  Spot falls = Find(p, s, 6, 255, 0, 0), lands = Find(p, s, 6, 0, 255, 0), rises = Find(p, s, 6, 0, 0, 255);
  // All 8 by 8 pixels must be found, since a partly covered box would have its centre shifted.
  ASSERT_EQ(falls.n, 64);
  ASSERT_EQ(lands.n, 64);
  ASSERT_EQ(rises.n, 64);
  // Box2D 2.4 keeps a 1 px skin round every polygon at 100 px per metre:
  // two boxes rest 2 px apart.
  EXPECT_NEAR(falls.y, 52 - 2, 1) << "rests on the floor (top at 56)";
  // The ledge's top is 32 - 2 = 30; half the box's height puts its centre at 26, and the skin at
  // 24.
  EXPECT_NEAR(lands.y, 26 - 2, 1) << "rests on the one-way ledge (top at 30)";
  EXPECT_NEAR(rises.y, 10 + 2, 1) << "rose through the ledge to the ceiling (bottom at 6)";
  // y grows downwards, so rising means a smaller y in each cell. 99 lies below the 64 px picture,
  // which lets the first cell pass.
  float last = 99;
  for (int k = 0; k <= 6; ++k) {
    Spot r = Find(p, s, k, 0, 0, 255);
    EXPECT_LE(r.y, last + 0.5f) << "keeps rising, cell " << k;
    last = r.y;
  }
  // The ledge's bottom is at 34; without this check the end position alone would not show that the
  // box went through.
  EXPECT_GT(Find(p, s, 0, 0, 0, 255).y, 34) << "starts below the ledge";
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_physics.png", 2, 0));
  SDL_FreeSurface(s);
}

TEST(PhysicsStrip, AMoverFallsLandsWalksAndStopsAtAWall) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(96, 48);
  Pictures(p);
  p.scene("Walk",
          Body("StaticBody", "Floor", 48, 44, "shape=\"Rectangle\" width=\"96\" height=\"8\"", "grey_wide") +
              Body("StaticBody", "Wall", 84, 24, "shape=\"Rectangle\" width=\"8\" height=\"48\"", "grey_tall") +
              Body("CharacterMover", "Hero", 16, 8, "shape=\"Capsule\" radius=\"4\" height=\"16\"", "orange"),
          "background=\"#000000\"");
  std::string log;
  SDL_Surface* s = p.strip("Walk", 120, 20, &log, {"--walk", "Hero=40,980"});
  ASSERT_NE(s, nullptr) << log;
  Spot start = Find(p, s, 0, 255, 160, 0), landed = Find(p, s, 1, 255, 160, 0), end = Find(p, s, 6, 255, 160, 0);
  // The picture is a full 8 by 16 rectangle, though the shape is a capsule.
  ASSERT_EQ(start.n, 128);
  EXPECT_NEAR(start.y, 8, 0.5);
  // The floor's top at 40 less half the capsule's height of 16 gives 32. The mover's expected
  // places have no 2 px gap, unlike the boxes'.
  EXPECT_NEAR(landed.y, 32, 1) << "stands on the floor (top at 40) after a third of a second";
  // The wall's left side at 80 less the capsule's radius of 4 gives 76.
  EXPECT_NEAR(end.x, 76, 1) << "stopped at the wall (left side at 80)";
  EXPECT_NEAR(end.y, 32, 1);
  for (int k = 2; k <= 6; ++k) EXPECT_NEAR(Find(p, s, k, 255, 160, 0).y, 32, 1) << "walks on the floor, cell " << k;
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_mover.png", 2, 0));
  SDL_FreeSurface(s);
}

TEST(PhysicsStrip, AnAgentWalksAroundAnObstacle) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(96, 64);
  Pictures(p);
  // Walker and target are both at y 32, so the straight way leads through the middle of the block
  // (x 40 to 56, y 8 to 56). The walker has no body or collision shape: only its path keeps it
  // out.
  p.scene("Nav",
          "<node kind=\"NavRegion\" name=\"Region\" width=\"96\" height=\"64\" cellSize=\"4\" agentRadius=\"4\"/>\n" +
              Body("StaticBody", "Block", 48, 32, "shape=\"Rectangle\" width=\"16\" height=\"48\"", "grey_block") +
              "<node kind=\"Node2D\" name=\"Walker\" x=\"12\" y=\"32\">\n"
              " <node kind=\"Sprite\" name=\"Look\" texture=\"images/red.png\"/>\n"
              " <node kind=\"NavAgent\" name=\"Agent\" speed=\"60\" avoidRadius=\"0\"/>\n"
              "</node>\n",
          "background=\"#000000\"");
  std::string log;
  SDL_Surface* s = p.strip("Nav", 150, 15, &log, {"--nav-target", "Agent=84,32"});
  ASSERT_NE(s, nullptr) << log;
  for (int k = 0; k <= 10; ++k) {
    Spot w = Find(p, s, k, 255, 0, 0);
    // Without this, a lost walker would read as (0, 0) and pass the check below as being beside
    // the block.
    ASSERT_GT(w.n, 0) << "cell " << k;
    // The block is widened by the agent's radius of 4 on both sides. Within that range the centre
    // must be in one of the 8 px gaps above and below the block, just wide enough for the agent.
    if (w.x > 40 - 4 && w.x < 56 + 4) {
      EXPECT_TRUE(w.y < 8 || w.y > 56) << "goes round the block, cell " << k << " at " << w.x << "," << w.y;
    }
  }
  Spot end = Find(p, s, 10, 255, 0, 0);
  EXPECT_LE(std::hypot(end.x - 84, end.y - 32), 4.5f) << "arrived: within its arrive distance of 4";
  // The two cells are 15 frames apart, so an equal x means the walker is standing still.
  EXPECT_EQ(Find(p, s, 9, 255, 0, 0).x, end.x) << "and stopped";
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_navigation.png", 2, 0));
  SDL_FreeSurface(s);
}
