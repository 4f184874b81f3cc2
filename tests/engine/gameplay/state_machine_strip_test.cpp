// A state machine run through ambervane-render: it holds its sprite in
// "idle" (red) for 0.46 s, then plays "wave" (green, then blue, 0.1 s each,
// once) and returns to idle when wave has ended; every fourth frame goes
// into a strip whose cells show the colour of the state's animation.
#include "support/oracle.h"
#include "gameplay_project.h"

using namespace gameplay_test;

TEST(StateMachineStrip, ChangesStateOnTimeAndOnTheAnimationsEnd) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(16, 16);
  const SDL_Color cells[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  p.png("images/sheet.png", 24, 8, [&](int x, int) { return cells[x / 8]; });
  p.scene("Machine",
          "<node kind=\"AnimatedSprite\" name=\"S\" x=\"8\" y=\"8\" texture=\"images/sheet.png\" columns=\"3\">\n"
          " <animation name=\"idle\" start=\"0\" end=\"0\" loop=\"true\"/>\n"
          " <animation name=\"wave\" start=\"1\" end=\"2\" fps=\"10\"/>\n"
          " <node kind=\"StateMachine\" name=\"M\" start=\"idle\">\n"
          "  <state name=\"idle\" animation=\"idle\"/>\n"
          "  <state name=\"wave\" animation=\"wave\"/>\n"
          "  <transition from=\"idle\" to=\"wave\" after=\"0.46\"/>\n"
          "  <transition from=\"wave\" to=\"idle\" onFinished=\"true\"/>\n"
          " </node>\n</node>\n");
  std::string log;
  SDL_Surface* s = p.strip("Machine", 80, 4, &log);
  ASSERT_NE(s, nullptr) << log;
  // The first update enters idle; 28 updates later (0.467 s) wave starts:
  // green for frames 29-34, blue for 35-40; idle again from 41; wave again
  // from 69 (green to 74, blue to 80).
  auto want = [](int f) {
    if (f >= 29 && f <= 34) return 1;
    if (f >= 35 && f <= 40) return 2;
    if (f >= 69 && f <= 74) return 1;
    if (f >= 75 && f <= 80) return 2;
    return 0;
  };
  for (int k = 0; k <= 20; ++k) {
    SDL_Color c = cells[want(4 * k)];
    EXPECT_TRUE(ambervane_test::px_near(s, k * 16 + 8, 8, {c.r, c.g, c.b, 255}, 2)) << "frame " << 4 * k;
  }
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_state_machine.png", 2, 0));
  SDL_FreeSurface(s);
}
