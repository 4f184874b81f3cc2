// The alignment menu: its items and their enabled rules by the selection's
// roots, and, in the whole window, the toolbar's align button opening it and
// a chosen item aligning the selection as one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/dialog_layer.h"
#include "editor/viewport/viewport_tools.h"
#include "main_view_fixture.h"
#include "orvel/core/temp_arena.h"

namespace {

using namespace main_view_test;

// Gives the first node with the name, or -1 when none has it. The callers below cast the result to
// size_t without testing it, so pass only names that the scene is known to hold.
int64_t indexOf(const SceneDef& sc, const std::string& name) {
  for (size_t i = 0; i < sc.nodes.size(); ++i)
    if (sc.nodes[i].name == name) return int64_t(i);
  return -1;
}

// Scene A holds a0 at (10, 20) and a1 at (50, 70) at the top level and c, a
// child of a0.
State alignState() {
  State s = core_test::makeState(1);
  SceneDef& sc = s.project.scenes[0];
  // The last argument is the parent's index. 0 is a0 here, while the -1 used for c2 in the first
  // test puts a node at the top level.
  Scene_InsertNode(sc, "c", core_test::K::Node2D, 0);
  // The nodes are looked up by name after the insert, so it does not matter where in the list the
  // insert put c.
  sc.nodes[size_t(indexOf(sc, "a0"))].position = {10, 20};
  sc.nodes[size_t(indexOf(sc, "a1"))].position = {50, 70};
  return s;
}

// Returns a reference into the state's node list, so it holds only until that list changes. The
// tests call it afresh after each action instead of keeping the result.
const NodeDef& node(const State& s, const std::string& name) {
  return s.project.scenes[0].nodes[size_t(indexOf(s.project.scenes[0], name))];
}

TEST(AlignMenu, ItemsFollowTheSelectionRoots) {
  // An empty label marks a separator. labels and ops run in parallel: index i in both is row i of
  // the menu, separators counted.
  const std::vector<std::string> labels = {"Left Edges",        "Centers",        "Right Edges",  "",
                                           "Top Edges",         "Middles",        "Bottom Edges", "",
                                           "Distribute Across", "Distribute Down"};
  // The Left entries at 3 and 7 only fill the separator rows so that the indexes line up. The loop
  // does not compare them.
  const AlignOp ops[] = {AlignOp::Left,
                         AlignOp::Center,
                         AlignOp::Right,
                         AlignOp::Left,
                         AlignOp::Top,
                         AlignOp::Middle,
                         AlignOp::Bottom,
                         AlignOp::Left,
                         AlignOp::Distribute_Horizontally,
                         AlignOp::Distribute_Vertically};
  struct Case {
    const char* what;
    std::vector<std::string> selected;
    // The full menu is eight commands and two separators, so 10. With fewer than two roots the
    // count is 0.
    size_t items;
    bool distributeEnabled;
  } cases[] = {
      {"nothing selected: no items", {}, 0, false},
      {"one node: no items", {"a0"}, 0, false},
      {"a node and its own child are one root: no items", {"a0", "c"}, 0, false},
      {"two roots: ten items, distributing needs a third", {"a0", "a1"}, 10, false},
      {"a child and another root are two roots", {"c", "a1"}, 10, false},
      {"three roots: distributing is offered", {"a0", "a1", "c2"}, 10, true},
  };
  for (const Case& c : cases) {
    State s = alignState();
    SceneDef& sc = s.project.scenes[0];
    // c2 is added in every case, selected or not, so the cases differ only in their selection.
    Scene_InsertNode(sc, "c2", core_test::K::Node2D, -1);
    // Names turn into indexes only after both inserts are done. The sort then puts them in
    // ascending order, whatever order the case lists them in.
    for (const std::string& n : c.selected) s.selection.push_back(indexOf(sc, n));
    std::sort(s.selection.begin(), s.selection.end());
    s.primaryNode = s.selection.empty() ? -1 : s.selection.back();
    std::vector<AlignMenuItem> items = ViewportTools_AlignItems(s);
    // The two size checks stop the test on a mismatch, because the loop below uses one index for
    // items, menu, labels and ops.
    ASSERT_EQ(items.size(), c.items) << c.what;
    auto menu = ContextMenu_AlignItems(s);
    ASSERT_EQ(menu.size(), c.items) << c.what;
    for (size_t i = 0; i < items.size(); ++i) {
      const bool sep = labels[i].empty();
      EXPECT_EQ(items[i].separator, sep) << c.what << ", item " << i;
      EXPECT_EQ(std::string(menu[i].label), labels[i]) << c.what << ", item " << i;
      EXPECT_EQ(menu[i].separator, sep) << c.what << ", item " << i;
      // Rows 8 and 9 are the two Distribute items. With two roots row 8 must be disabled (true &&
      // !false), with three it must not be (true && !true), and rows 0 to 7 are expected enabled
      // in both cases.
      const bool distribute = i >= 8;
      EXPECT_EQ(menu[i].disabled, distribute && !c.distributeEnabled) << c.what << ", item " << i;
      const auto* m = Msg_Get<Align_Nodes>(menu[i].msg);
      if (sep) {
        EXPECT_TRUE(menu[i].msg.empty()) << c.what << ": a separator sends nothing, item " << i;
      } else {
        // Stops here on a null pointer, since the next line reads through it.
        ASSERT_TRUE(m) << c.what << ": item " << i << " sends Align_Nodes";
        EXPECT_EQ(m->op, ops[i]) << c.what << ", item " << i;
      }
    }
    // The temp arena is emptied once per case and only after the last read of the menu, so nothing
    // is read from it after the reset.
    orvel::temp_reset();
  }
}

// The window with a0 and a1 selected, the align button drawn.
struct AlignWindow {
  Window w;
  AlignWindow() {
    w.s = alignState();
    const SceneDef& sc = w.s.project.scenes[0];
    w.s.selection = {indexOf(sc, "a0"), indexOf(sc, "a1")};
    std::sort(w.s.selection.begin(), w.s.selection.end());
    w.s.primaryNode = indexOf(sc, "a1");
    // Frames have to run before a test asks for a widget's rectangle, as the rectangles come from
    // what was drawn.
    for (int i = 0; i < 3; ++i) w.frame();
  }
  // Works out where a row lies from the open menu's items and its stored position, so call it only
  // while the menu is open. The index counts separators: 0 is Left Edges and 8 is Distribute
  // Across. The rectangle is a copy and outlives the arena reset.
  orvel::Rect row(int index) {
    auto rows = orvel::menu_rows(ContextMenu_Items(w.s));
    orvel::Rect r = orvel::popup_menu_row_rect(&w.ctx, rows, {w.s.contextMenu.at.x, w.s.contextMenu.at.y}, index);
    orvel::temp_reset();
    return r;
  }
};

TEST(AlignMenu, TheToolbarButtonOpensTheMenuAndAnItemAlignsAsOneUndoStep) {
  AlignWindow a;
  Window& w = a.w;
  orvel::Rect button = w.rect_of("panel-viewport-align");
  ASSERT_GT(button.w, 0) << "the align button shows with two roots selected";
  w.click(button);
  ASSERT_TRUE(w.s.contextMenu.open);
  EXPECT_EQ(w.s.contextMenu.target, ContextTarget(Ctx_Align{}));
  EXPECT_FLOAT_EQ(w.s.contextMenu.at.x, button.x) << "the menu opens under the button's left edge";
  EXPECT_FLOAT_EQ(w.s.contextMenu.at.y, button.y + button.h);
  w.frame();
  // Taken once the menu is open, so the later comparison counts only what choosing an item adds.
  size_t undoBefore = w.s.undoStack.size();

  // A disabled item (Distribute Across with two roots) does nothing.
  w.click(a.row(8));
  EXPECT_EQ(w.count<Align_Nodes>(), 0);
  EXPECT_TRUE(w.s.contextMenu.open) << "a disabled row keeps the menu open";

  w.click(a.row(0));  // Left Edges
  EXPECT_EQ(w.count<Align_Nodes>(), 1);
  EXPECT_FALSE(w.s.contextMenu.open) << "choosing an item closes the menu";
  // a0 is already leftmost, as 10 is less than 50, so it stays and only a1 moves.
  EXPECT_FLOAT_EQ(node(w.s, "a0").position.x, 10);
  EXPECT_FLOAT_EQ(node(w.s, "a1").position.x, 10) << "a1's origin moves to the left edge of the union";
  EXPECT_FLOAT_EQ(node(w.s, "a1").position.y, 70) << "Left leaves y alone";
  ASSERT_EQ(w.s.undoStack.size(), undoBefore + 1);

  // One Undo is enough to reverse the whole alignment, and one Redo brings it back.
  core_test::act(w.s, Action::Undo);
  EXPECT_FLOAT_EQ(node(w.s, "a1").position.x, 50) << "undo puts a1 back";
  core_test::act(w.s, Action::Redo);
  EXPECT_FLOAT_EQ(node(w.s, "a1").position.x, 10);
}

TEST(AlignMenu, EscapeClosesTheMenuAndShortcutsWaitMeanwhile) {
  AlignWindow a;
  Window& w = a.w;
  w.click(w.rect_of("panel-viewport-align"));
  ASSERT_TRUE(w.s.contextMenu.open);
  EXPECT_TRUE(Modal_Open(w.s)) << "the keymap's shortcuts are off while the menu is open";
  w.key(orvel::Key::Escape);
  w.frame();
  EXPECT_FALSE(w.s.contextMenu.open);
  EXPECT_FLOAT_EQ(node(w.s, "a1").position.x, 50) << "nothing moved";
  EXPECT_FALSE(Modal_Open(w.s));
}

TEST(AlignMenu, OneRootShowsASpacerAndALeftOpenMenuClosesItself) {
  Window w;
  w.s = alignState();
  const SceneDef& sc = w.s.project.scenes[0];
  // Two nodes are selected, yet c lies under a0 and does not count as a root of its own. The
  // button must therefore go by roots and not by the number of selected nodes.
  w.s.selection = {indexOf(sc, "a0"), indexOf(sc, "c")};  // a0 and its child: one root
  std::sort(w.s.selection.begin(), w.s.selection.end());
  w.s.primaryNode = indexOf(sc, "a0");
  w.frame();
  w.frame();
  EXPECT_EQ(w.rect_of("panel-viewport-align").w, 0) << "no align button for one root";

  // An align menu left open after the selection shrank has no items: it
  // closes itself.
  core_test::send(w.s, Context_Menu_Opened{Vec2{5, 5}, Ctx_Align{}});
  ASSERT_TRUE(w.s.contextMenu.open);
  w.frame();
  w.frame();
  EXPECT_FALSE(w.s.contextMenu.open);
}

}  // namespace
