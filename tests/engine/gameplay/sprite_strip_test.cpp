// An animated sprite run through ambervane-render: a four-cell sheet of four
// colours played ping-pong with its own frame durations, drawn every fifth
// frame into a strip; each cell shows the frame the durations give.
#include "support/oracle.h"
#include "gameplay_project.h"

using namespace gameplay_test;

namespace {

const SDL_Color kCells[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

}  // namespace

TEST(SpriteAnimationStrip, FramesFollowDurationsAndPlayMode) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(32, 24);
  p.png("images/sheet.png", 32, 8, [](int x, int) { return kCells[x / 8]; });
  p.scene("Sprite",
          "<node kind=\"AnimatedSprite\" name=\"S\" x=\"16\" y=\"12\" texture=\"images/sheet.png\" columns=\"4\" "
          "rows=\"1\">\n"
          "<animation name=\"bounce\" start=\"0\" end=\"3\" fps=\"10\" loop=\"true\" playMode=\"PingPong\" "
          "durations=\"100 200 100 300\"/>\n</node>\n");
  std::string log;
  SDL_Surface* s = p.strip("Sprite", 65, 5, &log);
  ASSERT_NE(s, nullptr) << log;
  ASSERT_EQ(s->w, 32 * 14);
  // Frame k*5 shows the time k/12 s: positions 0 [0, .1), 1 [.1, .3), 2
  // [.3, .4), 3 [.4, .7), 2 [.7, .8), 1 [.8, 1), 0 [1, 1.1), 1 [1.1, 1.3).
  const int want[14] = {0, 0, 1, 1, 2, 3, 3, 3, 3, 2, 1, 1, -1, 0};
  for (int k = 0; k < 14; ++k) {
    if (want[k] < 0) continue;  // t = 1 s lies on a frame's edge
    SDL_Color c = kCells[want[k]];
    EXPECT_TRUE(ambervane_test::px_near(s, k * 32 + 16, 12, {c.r, c.g, c.b, 255}, 2)) << "cell " << k;
  }
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_sprite_animation.png", 2, 0));
  SDL_FreeSurface(s);
}
