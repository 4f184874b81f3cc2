// Particles run through ambervane-render: bursts of discs fall, bounce off
// the bottom edge of the screen and off each other, and turn from red to
// blue over their lifetime along their ramp; a new cycle starts red again.
// Every tenth frame goes into a strip.
#include "support/oracle.h"
#include "gameplay_project.h"

using namespace gameplay_test;

namespace {

struct Mean {
  int n = 0;
  float r = 0, b = 0, lowestY = -1;
};

Mean Particles(const Project& p, SDL_Surface* s, int k) {
  Mean m;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      test_support::Rgba c = p.at(s, k, x, y);
      if (c.r + c.b < 60) continue;
      m.r += c.r, m.b += c.b, ++m.n;
      m.lowestY = float(y);
    }
  if (m.n) m.r /= m.n, m.b /= m.n;
  return m;
}

}  // namespace

TEST(ParticlesStrip, CycleWithTheirRampAndCollide) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(64, 48);
  p.scene("Sparks",
          "<node kind=\"ParticleEmitter\" name=\"E\" x=\"32\" y=\"8\">\n"
          " <particles amount=\"16\" lifetime=\"0.96\" burst=\"1\" spread=\"12,2\" angle=\"90\" angleSpread=\"60\" "
          "angleVariance=\"1\" velocity=\"60\" gravityVelocity=\"300\" collisionEnabled=\"true\" elasticity=\"0.6\" "
          "size=\"2,2\" colorRamp=\"0:#ff0000 1:#0000ff\"/>\n"
          "</node>\n",
          "background=\"#000000\"");
  std::string log;
  SDL_Surface* s = p.strip("Sparks", 120, 10, &log);
  ASSERT_NE(s, nullptr) << log;
  EXPECT_EQ(Particles(p, s, 0).n, 0) << "nothing before the first update";
  // A burst leaves in frame 1 and lives 0.96 s: it dies, and the next one
  // leaves, in frame 59.
  Mean young = Particles(p, s, 1), old = Particles(p, s, 5), again = Particles(p, s, 6);
  ASSERT_GT(young.n, 0);
  ASSERT_GT(old.n, 0);
  ASSERT_GT(again.n, 0);
  EXPECT_GT(young.r, young.b) << "young particles are red";
  EXPECT_GT(old.b, old.r) << "old ones blue";
  EXPECT_GT(again.r, again.b) << "a new cycle starts red";
  for (int k = 1; k <= 12; ++k)
    EXPECT_LE(Particles(p, s, k).lowestY, 47) << "the screen's bottom holds them, cell " << k;
  EXPECT_GE(old.lowestY, 44) << "they fell to the bottom";
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_particles.png", 2, 0));
  SDL_FreeSurface(s);
}
