// The preview_frame check reads the frame an animated sprite showed from
// the sheet cell the preview's last frame drew: a frame the live node has
// moved to but that no frame drew yet, or a sprite not drawn at all, does
// not pass.
#include <gtest/gtest.h>

#include <string>

#include "engine/gameplay/sprite_draw.h"
#include "engine/gameplay/sprite_nodes.h"
#include "script_preview_fixture.h"

namespace preview_test {
namespace {

class PreviewFrameCheck : public ScriptPreviewTest {
 protected:
  std::pair<std::string, bool> check(const std::string& expected) {
    return ScriptPreviewTest::check("preview_frame " + expected);
  }
  ambervane::AnimatedSprite* live() {
    return preview.nodes.empty() ? nullptr : ambervane::Node_As<ambervane::AnimatedSprite>(preview.nodes[0]);
  }
};

TEST_F(PreviewFrameCheck, TheFrameIsReadFromTheCellDrawn) {
  // A 2 x 1 sheet: frame 0 red, frame 1 green; the animation never steps.
  writeRedGreenSheet(dir / "sheet.png");
  NodeDef n = NodeDef_Make("run", ambervane::SceneNodeKind::AnimatedSprite, -1);
  n.texture = "sheet.png";
  n.columnsMut() = 2;
  n.position = {10, 10};
  add(n);
  ASSERT_TRUE(render().ok);
  ASSERT_NE(live(), nullptr);
  EXPECT_EQ(check("run 0"), (std::pair<std::string, bool>{"0", true}));
  // The sheet's cells map back to their frames, and nothing else does.
  const ambervane::Animation& sheet = live()->animation.animations.at(0);
  for (int64_t f : {0, 1}) EXPECT_EQ(ambervane::spriteSheetFrameAt(sheet, ambervane::spriteSheetCell(sheet, f)), f);
  EXPECT_EQ(ambervane::spriteSheetFrameAt(sheet, {4, 0, 8, 8}), -1) << "between two cells";
  EXPECT_EQ(ambervane::spriteSheetFrameAt(sheet, {16, 0, 8, 8}), -1) << "past the last column";
  // The live node moves on to frame 1, which no frame has drawn: the old
  // answer (the node's frame) would have passed.
  live()->animation.frame = 1;
  EXPECT_EQ(check("run 1"), (std::pair<std::string, bool>{"0", false}));
  ASSERT_TRUE(render().ok);
  ASSERT_EQ(live()->animation.frame, 1) << "the preview keeps the live node";
  EXPECT_EQ(pixelAt(render().image, 64, 10, 10), (Rgba{0x20, 0xE0, 0x20, 255})) << "green drawn";
  EXPECT_EQ(check("run 1"), (std::pair<std::string, bool>{"1", true}));
  // Hidden, it draws nothing, whatever frame it holds.
  scene().nodes.mut()[0].visible = false;
  ASSERT_TRUE(render().ok);
  ASSERT_NE(live(), nullptr);
  EXPECT_EQ(check("run " + std::to_string(live()->animation.frame)).first, "not drawn");
}

}  // namespace
}  // namespace preview_test
