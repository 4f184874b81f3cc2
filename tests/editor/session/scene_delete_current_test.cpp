// Deleting the scene being edited: whatever pointed into it (the selection,
// the primary node, the viewport's drag, the tree's drag, a pending rename)
// goes, and the view is fitted to the game again, wherever the scene stood
// in the list, the first place included.
#include "editor/session/scene_tabs.h"
#include "editor/viewport/viewport_math.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

TEST(SceneDeleteCurrent, Table) {
  struct Case {
    const char* what;
    int64_t scenes, current;
    RenameState rename;
    std::string opened;
    bool renameKept;
  } cases[] = {
      {"the first scene, the one after it opens", 3, 0, {true, RenameKind::Node, 1, "a1", true}, "B", false},
      {"the last scene, the one before it opens", 3, 2, {true, RenameKind::Node, 0, "c0", false}, "B", false},
      {"a middle scene being renamed", 3, 1, {true, RenameKind::Scene, 1, "Level", true}, "A", false},
      {"the first of two", 2, 0, {}, "B", false},
      {"a component's rename in the browser stays", 3, 0, {true, RenameKind::Component, 0, "enemy", false}, "B", true},
  };
  for (const Case& c : cases) {
    State s = makeState(int(c.scenes));
    s.viewport.size = {800, 600};
    s.project.gameSize = {640, 360};
    openScene(s, c.current);
    Viewport_Fit(s);
    const Vec2 fitPan = s.viewport.pan;
    const float fitZoom = s.viewport.zoom;
    s.selection = {0, 1};
    s.primaryNode = 1;
    s.viewport.drag.mode = DragMode::Move;
    s.viewport.drag.node = 1;
    s.tree.drag = TreeDrag{true, true, 1, {5, 5}};
    s.rename = c.rename;
    s.viewport.pan = {9000, -9000};
    s.viewport.zoom = 7;

    send(s, Scene_Action{SceneOp::Delete, c.current});

    ASSERT_EQ(s.project.scenes.size(), size_t(c.scenes - 1)) << c.what;
    EXPECT_EQ(s.project.scenes[size_t(s.currentScene)].name, c.opened) << c.what;
    EXPECT_EQ(s.primaryNode, -1) << c.what;
    EXPECT_TRUE(s.selection.empty()) << c.what;
    EXPECT_EQ(s.viewport.drag.mode, DragMode::None) << c.what;
    EXPECT_FALSE(s.tree.drag.pressed || s.tree.drag.active) << c.what;
    EXPECT_EQ(s.rename.active, c.renameKept) << c.what;
    EXPECT_EQ(s.viewport.pan.x, fitPan.x) << c.what;
    EXPECT_EQ(s.viewport.pan.y, fitPan.y) << c.what;
    EXPECT_EQ(s.viewport.zoom, fitZoom) << c.what;
  }
}
