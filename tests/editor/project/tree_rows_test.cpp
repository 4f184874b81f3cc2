// Scene tree rows: depth, children and collapsed subtrees from one pass,
// the visible window, row hit-testing, and agreement with the rows that
// the selection messages number.
#include <random>

#include "editor/session/scene_tabs.h"
#include "editor/project/tree_rows.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// Root > A > (a1, a2 > x), Root > B, Top2
SceneDef sample() {
  // Nodes are numbered as they are inserted: Root 0, A 1, a1 2, a2 3, x 4, B 5, Top2 6. The table
  // below uses these numbers, so a node added in between shifts its rows. A parent of -1 makes a
  // top-level node.
  SceneDef s;
  int64_t root = Scene_InsertNode(s, "Root", K::Node2D, -1);
  int64_t a = Scene_InsertNode(s, "A", K::Node2D, root);
  Scene_InsertNode(s, "a1", K::Node2D, a);
  int64_t a2 = Scene_InsertNode(s, "a2", K::Node2D, a);
  Scene_InsertNode(s, "x", K::Node2D, a2);
  Scene_InsertNode(s, "B", K::Node2D, root);
  Scene_InsertNode(s, "Top2", K::Node2D, -1);
  return s;
}

}  // namespace

TEST(TreeRows, Table) {
  struct Case {
    const char* what;
    std::vector<int64_t> collapsed;
    // first and count choose rows among the visible ones, while total counts all visible rows
    // whatever the window. With a2 collapsed x is hidden, so the rows are nodes 0, 1, 2, 3, 5, 6;
    // total is 6 and the window of 2 from row 3 holds nodes 3 and 5.
    int64_t first, count;
    int64_t total;
    std::vector<TreeRow> rows;
  } cases[] = {
      {"all open",
       {},
       0,
       100,
       7,
       {{0, 0, true, true},
        {1, 1, true, true},
        {2, 2, false, true},
        {3, 2, true, true},
        {4, 3, false, true},
        {5, 1, false, true},
        {6, 0, false, true}}},
      {"A collapsed",
       {1},
       0,
       100,
       4,
       {{0, 0, true, true}, {1, 1, true, false}, {5, 1, false, true}, {6, 0, false, true}}},
      {"a2 collapsed", {3}, 3, 2, 6, {{3, 2, true, false}, {5, 1, false, true}}},
      {"root collapsed", {0}, 0, 100, 2, {{0, 0, true, false}, {6, 0, false, true}}},
      {"a leaf's flag hides nothing", {2}, 2, 1, 7, {{2, 2, false, false}}},
      {"window past the end", {}, 6, 10, 7, {{6, 0, false, true}}},
      {"empty window", {}, 2, 0, 7, {}},
  };
  for (const auto& c : cases) {
    SceneDef s = sample();
    for (int64_t k : c.collapsed) s.nodes[size_t(k)].expanded = false;
    TreeRowWindow w;
    TreeRows_Window(s, c.first, c.count, w);
    EXPECT_EQ(w.total, c.total) << c.what;
    EXPECT_EQ(w.rows, c.rows) << c.what;
  }
}

TEST(TreeRows, AgreesWithSelectionRowsAndDepth) {
  // The fixed seed gives the same trees on each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    SceneDef s;
    for (int i = 0; i < 60; ++i) {
      // A parent is picked among the nodes already there; about one node in four goes to the top
      // level, as the first must.
      int64_t parent = s.nodes.empty() || rng() % 4 == 0 ? -1 : int64_t(rng() % s.nodes.size());
      int64_t k = Scene_InsertNode(s, "n", K::Node2D, parent);
      (void)k;
    }
    for (auto& n : s.nodes.mut()) n.expanded = rng() % 3 != 0;
    TreeRowWindow w;
    // 1000 is more than the 60 nodes, so the window holds each visible row.
    TreeRows_Window(s, 0, 1000, w);
    std::vector<int64_t> want = SceneTreeRows(s);
    ASSERT_EQ(int64_t(want.size()), w.total);
    for (size_t r = 0; r < want.size(); ++r) {
      EXPECT_EQ(w.rows[r].node, want[r]) << "round " << round << " row " << r;
      EXPECT_EQ(w.rows[r].depth, Scene_NodeDepth(s, want[r])) << "round " << round << " row " << r;
    }
  }
}

// The row is (y + scroll) / height rounded down: (5 + 44) / 22 gives row 2. Ten rows end at 220,
// so 221 hits none, and a height of zero must give -1 before any division.
TEST(TreeRows, Hit) {
  struct Case {
    const char* what;
    float y, scroll, height;
    int64_t total, want;
  } cases[] = {
      {"first row", 0, 0, 22, 10, 0},       {"inside row 2", 50, 0, 22, 10, 2},
      {"scrolled", 5, 44, 22, 10, 2},       {"past the last row", 221, 0, 22, 10, -1},
      {"above the top", -1, 0, 22, 10, -1}, {"no rows", 0, 0, 22, 0, -1},
      {"zero height", 10, 0, 0, 10, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(TreeRows_Hit(c.y, c.scroll, c.height, c.total), c.want) << c.what;
}
