// An animator run through ambervane-render: a clip moves a box with an eased
// position and fades its tint, and keys a second sprite's hit-flash shader
// amount (which the software renderer imitates by adding the flash colour);
// every sixth frame of the first second goes into a strip.
#include "support/oracle.h"
#include "engine/core/ease.h"
#include "gameplay_project.h"

using namespace gameplay_test;

namespace {

// The centre x of the pixels of row y in cell k that are not background.
float CentreX(const Project& p, SDL_Surface* s, int k, int y) {
  int sum = 0, n = 0;
  for (int x = 0; x < p.width; ++x)
    if (p.at(s, k, x, y).r > 40) sum += x, ++n;
  return n ? float(sum) / n + 0.5f : -1;
}

}  // namespace

TEST(AnimatorStrip, EasedPositionTintAndShaderAmount) {
  AMBERVANE_NEED_TOOL(RenderTool());
  Project p(64, 32);
  p.png("images/grey.png", 8, 8, [](int, int) { return SDL_Color{128, 128, 128, 255}; });
  p.scene("Anim",
          "<node kind=\"Sprite\" name=\"Box\" x=\"8\" y=\"8\" texture=\"images/grey.png\"/>\n"
          "<node kind=\"Sprite\" name=\"Glow\" x=\"32\" y=\"24\" texture=\"images/grey.png\" "
          "shader=\"builtin:hit_flash\"/>\n"
          "<node kind=\"Animator\" name=\"Anim\" autoplay=\"move\">\n"
          " <clip name=\"move\" length=\"1\">\n"
          "  <track node=\"Box\" property=\"position.x\"><key time=\"0\" value=\"8\" ease=\"InOutQuad\"/>"
          "<key time=\"1\" value=\"56\"/></track>\n"
          "  <track node=\"Box\" property=\"tint\"><key time=\"0\" value=\"#ffffff\"/>"
          "<key time=\"1\" value=\"#ff0000\"/></track>\n"
          "  <track node=\"Glow\" property=\"shader.amount\"><key time=\"0\" value=\"0\" ease=\"OutQuad\"/>"
          "<key time=\"1\" value=\"1\"/></track>\n"
          " </clip>\n</node>\n",
          "background=\"#000000\"");
  std::string log;
  SDL_Surface* s = p.strip("Anim", 60, 6, &log);
  ASSERT_NE(s, nullptr) << log;
  for (int k = 1; k <= 10; ++k) {
    // The first update starts the clip; each later one advances it 1/60 s.
    const float t = std::min((6 * k - 1) / 60.0f, 1.0f);
    const float x = 8 + 48 * ambervane::Ease(ambervane::EaseType::InOutQuad, t);
    EXPECT_NEAR(CentreX(p, s, k, 8), x, 1.0f) << "cell " << k;
    const int g = 128 * (255 - int(std::lround(255 * t))) / 255;
    EXPECT_NEAR(p.at(s, k, int(x), 8).g, g, 2) << "cell " << k;
    const float f = ambervane::Ease(ambervane::EaseType::OutQuad, t);
    const int glow = std::min(255, 128 + 128 * int(255 * f) / 255);
    EXPECT_NEAR(p.at(s, k, 32, 24).r, glow, 3) << "cell " << k;
  }
  EXPECT_TRUE(ambervane_test::matches_reference(s, "strip_animator.png", 2, 0));
  SDL_FreeSurface(s);
}
