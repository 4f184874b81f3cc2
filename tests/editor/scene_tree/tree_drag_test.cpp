// The row being dragged in the scene tree names its node by index: it is let
// go when nodes are removed or put back other than by the tree's own
// messages (nodes deleted or cut, a scene deleted, a step undone or redone),
// and kept by a message that moves no node.
#include "support/editor/core_fixture.h"

using namespace core_test;

TEST(TreeDrag, LetGoWhenNodesAreReplaced) {
  struct Case {
    const char* what;
    void (*change)(State& s);
    bool kept;
  } cases[] = {
      {"nodes deleted", [](State& s) { act(s, Action::Delete_Node); }, false},
      {"nodes cut", [](State& s) { act(s, Action::Cut_Node); }, false},
      {"the scene deleted",
       [](State& s) {
         send(s, Scene_Action{SceneOp::Delete, 0});
       },
       false},
      {"a step undone", [](State& s) { act(s, Action::Undo); }, false},
      {"a step redone",
       [](State& s) {
         act(s, Action::Undo);
         send(s, Tree_Drag_Pressed{1, {3, 4}});
         act(s, Action::Redo);
       },
       false},
      {"a node picked", [](State& s) { send(s, Node_Picked{0}); }, true},
  };
  for (const Case& c : cases) {
    State s = makeState();
    // A step to undo: the second node moved before the first.
    send(s, Tree_Drag_Pressed{1, {0, 0}});
    send(s, Tree_Drag_Dropped{0, DropPosition::Before});
    send(s, Node_Primary_Picked{1});
    send(s, Tree_Drag_Pressed{1, {3, 4}});
    ASSERT_TRUE(s.tree.drag.pressed) << c.what;
    c.change(s);
    EXPECT_EQ(s.tree.drag.pressed, c.kept) << c.what;
    EXPECT_EQ(s.tree.drag.node, c.kept ? 1 : -1) << c.what;
  }
}
