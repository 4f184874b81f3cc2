// The scene tree of a long scene in a whole window, scrolled: a click, a
// double click and a drag act on the row under the pointer and leave the
// list where it is; a selection made elsewhere scrolls the list only when
// its row is not fully in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_view_fixture.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/scroll.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

constexpr int kRows = 40;

// A window whose one scene holds W0 .. W39, all top level (row r is node r
// until something moves).
struct TreeWindow : main_view_test::Window {
  TreeWindow() : Window(1440, 900) {
    std::vector<std::string> names;
    for (int i = 0; i < kRows; ++i) names.push_back("W" + std::to_string(i));
    s.project.scenes[0] = makeScene("Rows", names);
    SceneDef_AssignIds(s.project.scenes);
    frame();
    frame();
  }
  float R() const { return s.settings.row_height; }
  float& scrollY() {
    orvel::Widget_State& st = win.store.states[orvel::widget_id_from_text("scene-tree-scroll")];
    return orvel::widget_memory<orvel::Scroll_Memory>(st).scroll_y;
  }
  // The list shows `rows` rows from its top, as the wheel leaves it.
  void scrollRows(int rows) {
    scrollY() = float(rows) * R();
    frame();
    frame();
  }
  // Node n selected as a pick in the viewport selects it, then the frames
  // that reveal it.
  void selectElsewhere(int64_t n) {
    s.selection = {n};
    s.primaryNode = n;
    frame();
    frame();
    frame();
  }
  // The middle of row r as the tree was painted last frame.
  void pointAtRow(int r, float f = 0.5f) {
    orvel::Rect t = rect_of("scene-tree");
    move(t.x + t.w / 2, t.y + (float(r) + f) * R());
    frame();
  }
  void clickHere(int clicks) {
    press(clicks);
    frame();
    release();
    frame();
  }
  bool rowFullyVisible(int r) {
    orvel::Rect t = rect_of("scene-tree"), v = rect_of("scene-tree-scroll");
    float top = t.y + float(r) * R();
    return top >= v.y - 0.5f && top + R() <= v.y + v.h + 0.5f;
  }
  int64_t nodeNamed(const std::string& name) const {
    const NodeList& nodes = s.project.scenes[0].nodes;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].name == name) return int64_t(i);
    return -1;
  }
};

TEST(SceneTreeScrolled, AClickKeepsTheListAndADoubleClickRenamesTheRowUnderThePointer) {
  struct Case {
    const char* what;
    int scrolledRows;  // -1: the list as the reveal of `selected` left it
    int selected;      // -1: nothing selected
    int row;           // the row clicked, then double-clicked
    float shift;       // what the reveal may move the list by
  } cases[] = {
      {"scrolled by the wheel, nothing selected, a row in the middle", 10, -1, 14, 0},
      {"a row flush with the top edge: only the reveal's 4-pixel margin", 10, -1, 10, -4},
      {"the last node revealed at the bottom, a row three above it", -1, kRows - 1, kRows - 4, 0},
      {"the selected last row itself", -1, kRows - 1, kRows - 1, 0},
  };
  for (const Case& c : cases) {
    TreeWindow w;
    if (c.selected >= 0) w.selectElsewhere(c.selected);
    if (c.scrolledRows >= 0) w.scrollRows(c.scrolledRows);
    ASSERT_GT(w.scrollY(), 0) << c.what << ": the list is scrolled";
    ASSERT_TRUE(w.rowFullyVisible(c.row)) << c.what;
    const float before = w.scrollY() + c.shift;
    w.pointAtRow(c.row);
    w.clickHere(1);
    w.frame();
    w.frame();
    EXPECT_FLOAT_EQ(w.scrollY(), before) << c.what << ": the click moved the list";
    EXPECT_EQ(w.s.primaryNode, c.row) << c.what;
    EXPECT_EQ(w.win.store.focused_id, orvel::widget_id_from_text("scene-tree")) << c.what;
    w.clickHere(1);
    w.clickHere(2);
    w.frame();
    EXPECT_TRUE(w.s.rename.active) << c.what;
    EXPECT_EQ(w.s.rename.index, c.row) << c.what << ": the double click renames the row under the pointer";
    EXPECT_FLOAT_EQ(w.scrollY(), before) << c.what;
  }
}

// Enter ends a rename and gives the focus back to the tree: the list stays.
TEST(SceneTreeScrolled, TheFocusGivenBackAfterARenameKeepsTheList) {
  TreeWindow w;
  w.scrollRows(10);
  w.selectElsewhere(14);
  const float before = w.scrollY();
  ASSERT_GT(before, 0);
  w.s.refocus = RefocusTarget::Tree;
  w.frame();
  w.frame();
  EXPECT_EQ(w.win.store.focused_id, orvel::widget_id_from_text("scene-tree"));
  EXPECT_FLOAT_EQ(w.scrollY(), before);
}

TEST(SceneTreeScrolled, ADragDropsOntoTheRowUnderThePointer) {
  TreeWindow w;
  w.scrollRows(10);
  w.pointAtRow(14);
  w.press(1);
  w.frame();
  for (int k = 1; k <= 4; ++k) w.pointAtRow(14, 0.5f + 2.0f * float(k) / 4);
  w.release();
  w.frame();
  w.frame();
  const int64_t moved = w.nodeNamed("W14"), target = w.nodeNamed("W16");
  ASSERT_GE(moved, 0);
  ASSERT_GE(target, 0);
  EXPECT_EQ(w.s.project.scenes[0].nodes[size_t(moved)].parent, target) << "W14 went inside the row it was dropped on";
}

// A selection made outside the tree (a pick in the viewport): only a row
// not fully in view scrolls the list, and just far enough.
TEST(SceneTreeScrolled, ASelectionMadeElsewhereScrollsOnlyToARowOutOfView) {
  struct Case {
    const char* what;
    int selected;
    bool moves;
  } cases[] = {
      {"a row fully in view", 14, false},
      {"a row near the bottom edge", 17, false},
      {"the top row, flush with the edge: moved by the 4-pixel margin", 10, true},
      {"a row below the view", 30, true},
      {"a row above the view", 3, true},
  };
  for (const Case& c : cases) {
    TreeWindow w;
    w.scrollRows(10);
    const float before = w.scrollY();
    w.selectElsewhere(c.selected);
    EXPECT_EQ(w.scrollY() != before, c.moves) << c.what;
    EXPECT_TRUE(w.rowFullyVisible(c.selected)) << c.what;
  }
}

}  // namespace
