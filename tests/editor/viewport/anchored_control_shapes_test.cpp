// Controls the preview lays out (anchored in the game area, or placed by a
// container) are outlined, picked, box-selected and given their gizmo where
// they are drawn, not where their records' positions alone would put them.
#include <gtest/gtest.h>

#include "editor/viewport/viewport_math.h"
#include "editor/viewport/viewport_tools.h"
#include "support/editor/preview_fixture.h"

using namespace preview_test;
using ambervane::SceneNodeKind;
using ambervane::UIAnchor;

namespace {

class AnchoredShapes : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    state.project.gameSize = {200, 100};
    state.viewport.size = {200, 100};
    state.viewport.pan = {100, 50};  // the game area fills the view at zoom 1
  }
  NodeDef control(const char* name, SceneNodeKind kind, UIAnchor anchor, ambervane::Vec2 size, int64_t parent = -1) {
    NodeDef n = NodeDef_Make(name, kind, parent);
    n.uiMut().anchor = anchor;
    n.uiMut().size = size;
    return n;
  }
  std::vector<NodeShape> shapes() {
    EXPECT_TRUE(render(200, 100).ok);
    return Viewport_NodeShapes(state.project, scene());
  }
  int64_t pick(const std::vector<NodeShape>& sh, Vec2 world) {
    return pickNode(state, sh, Viewport_WorldToLocal(state.viewport, world), world);
  }
};

// The fault: the outline sat at the game area's top-left corner, a click on
// the drawn button picked nothing and one on the empty corner picked it.
TEST_F(AnchoredShapes, ACentredButtonIsWhereItIsDrawn) {
  add(control("Start", SceneNodeKind::Button, UIAnchor::Center, {40, 20}));
  const std::vector<NodeShape> sh = shapes();
  ASSERT_TRUE(sh[0].hasBounds);
  EXPECT_FLOAT_EQ(sh[0].corners[0].x, 80);
  EXPECT_FLOAT_EQ(sh[0].corners[0].y, 40);
  EXPECT_FLOAT_EQ(sh[0].corners[2].x, 120);
  EXPECT_FLOAT_EQ(sh[0].corners[2].y, 60);
  EXPECT_FLOAT_EQ(sh[0].world.origin.x, 80) << "the gizmo sits on the drawn corner";
  EXPECT_FLOAT_EQ(sh[0].world.origin.y, 40);
  struct Case {
    const char* what;
    Vec2 at;
    int64_t want;
  } cases[] = {
      {"the middle of the drawn button", {100, 50}, 0},
      {"just inside its left edge", {81, 50}, 0},
      {"the empty top-left corner", {5, 5}, -1},
      {"just outside its right edge", {121, 50}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(pick(sh, c.at), c.want) << c.what;
  EXPECT_EQ(Viewport_BoxPick(sh, scene(), {70, 30}, {130, 70}), std::vector<int64_t>{0}) << "a box around it";
  EXPECT_TRUE(Viewport_BoxPick(sh, scene(), {0, 0}, {45, 25}).empty()) << "a box over the empty corner";
  // Selected, a press on the drawn button starts a move; one on the corner doesn't.
  state.primaryNode = 0;
  state.selection = {0};
  auto press = [&](Vec2 world) { return gizmoHit(state, sh, Viewport_WorldToLocal(state.viewport, world), world); };
  EXPECT_EQ(press({100, 50}), DragMode::Move) << "its body";
  EXPECT_EQ(press({5, 5}), DragMode::None) << "the empty corner";
  state.viewport.tool = Tool::Move;
  EXPECT_EQ(press({80 + 40, 40}), DragMode::Move_X) << "the X arrow from the drawn corner";
  state.viewport.tool = Tool::Select;

  // Moving the record's position moves the drawn button by as much.
  scene().nodes.mut()[0].position = {10, -5};
  const std::vector<NodeShape> moved = shapes();
  EXPECT_FLOAT_EQ(moved[0].corners[0].x, 90);
  EXPECT_FLOAT_EQ(moved[0].corners[0].y, 35);
}

// A button inside a panel anchored Right follows the panel: both are picked
// on the right, and a sprite under the panel moves with it.
TEST_F(AnchoredShapes, ChildrenOfAnAnchoredPanelMoveWithIt) {
  add(control("Side", SceneNodeKind::Panel, UIAnchor::Right, {60, 40}));
  add(control("Go", SceneNodeKind::Button, UIAnchor::Center, {20, 10}, 0));
  const std::vector<NodeShape> sh = shapes();
  ASSERT_TRUE(sh[0].hasBounds);
  ASSERT_TRUE(sh[1].hasBounds);
  EXPECT_FLOAT_EQ(sh[0].corners[0].x, 140);
  EXPECT_FLOAT_EQ(sh[0].corners[0].y, 30);
  EXPECT_FLOAT_EQ(sh[1].corners[0].x, 160) << "centred in the panel";
  EXPECT_FLOAT_EQ(sh[1].corners[0].y, 45);
  EXPECT_EQ(pick(sh, {170, 50}), 1) << "the button, drawn over the panel";
  EXPECT_EQ(pick(sh, {145, 35}), 0) << "the panel around it";
  EXPECT_EQ(pick(sh, {10, 5}), -1) << "where the records alone would put them";
}

// A node that isn't a control keeps its record's place.
TEST_F(AnchoredShapes, OtherNodesKeepTheirPlace) {
  writePicture(dir / "a.png", 8, 8, 0xFF3060C0u, 0xFFFFFFFFu);
  add(sprite("S", "a.png", {30, 20}));
  const std::vector<NodeShape> sh = shapes();
  EXPECT_FLOAT_EQ(sh[0].world.origin.x, 30);
  EXPECT_FLOAT_EQ(sh[0].world.origin.y, 20);
}

}  // namespace
