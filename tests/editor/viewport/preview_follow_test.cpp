// The viewport's sprite plays the animation the Animation tab has selected:
// the live AnimatedSprite switches to it (from its start) and stays on it,
// and following stops when the tab lets go.
#include <gtest/gtest.h>

#include "engine/gameplay/sprite_nodes.h"
#include "support/editor/preview_fixture.h"

using namespace preview_test;
using ambervane::SceneNodeKind;

namespace {

// Start and end are the same frame, so the animation shows one picture however much time passes,
// and a pixel's colour tells which animation is playing.
AnimationDef frameOnly(const char* name, int64_t frame) {
  AnimationDef a = AnimationDef_Default();
  a.name = name;
  a.start = a.end = frame;
  return a;
}

// Reads the live node of the shared preview, not the edited NodeDef. The two fallback strings
// match no animation name used here, so a missing node or animation fails the comparison instead
// of being read out of range.
std::string playing() {
  if (preview.nodes.empty()) return "no node";
  auto* a = ambervane::Node_As<ambervane::AnimatedSprite>(preview.nodes[0]);
  if (!a || a->animation.current < 0) return "none";
  return a->animation.animations[size_t(a->animation.current)].name;
}

TEST_F(PreviewTest, TheSpritePlaysTheTabsAnimation) {
  writeRedGreenSheet(dir / "sheet.png");
  NodeDef n = NodeDef_Make("run", SceneNodeKind::AnimatedSprite, -1);
  n.texture = "sheet.png";
  n.columnsMut() = 2;
  n.animationsMut() = {frameOnly("red", 0), frameOnly("green", 1)};
  n.position = {10, 10};
  add(n);
  const Rgba red{0xE0, 0x20, 0x20, 255}, green{0x20, 0xE0, 0x20, 255};
  struct Step {
    const char* what;
    int64_t node;
    const char* name;
    const char* wantPlaying;
    Rgba wantPixel;
  };
  // The rows build on each other: "blue" leaves green only because green was playing before it, so
  // they can't be reordered freely.
  const Step steps[] = {
      {"not followed: its first animation", -1, "", "red", red},
      {"the tab selects green", 0, "green", "green", green},
      {"still green on the next render", 0, "green", "green", green},
      {"a name the sprite lacks changes nothing", 0, "blue", "green", green},
      {"back to red", 0, "red", "red", red},
      {"another node index: not a sprite of that index", 5, "green", "red", red},
      {"following stops: it keeps what it plays", -1, "", "red", red},
  };
  for (const Step& st : steps) {
    // Set before the render, whose result both checks then look at.
    Preview_FollowAnimation(st.node, st.name);
    PreviewResult r = render();
    ASSERT_TRUE(r.ok) << st.what;
    EXPECT_EQ(playing(), st.wantPlaying) << st.what;
    EXPECT_EQ(pixelAt(r.image, 64, 10, 10), st.wantPixel) << st.what;
  }
  // Lets go of the node so that the choice doesn't carry over into a later test.
  Preview_FollowAnimation(-1, "");
}

}  // namespace
