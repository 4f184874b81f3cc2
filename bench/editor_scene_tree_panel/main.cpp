// The whole scene tree panel, built as a frame builds it, on a scene of
// 10,000 nodes: the row pass, the display rows, the visible window of the
// coloured tree, the header and the drag's indicator, scrolled to the middle
// with a node selected (goal for the tree's rows: <= 1 ms per frame).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../editor_grouped_scene.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/project/node_list.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/editor_frame.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;

namespace {

// The shared grouped scene: every seventh node hidden, every fifth with a
// script.
State benchState(int nodes) {
  return groupedSceneState(nodes, [](NodeDef& n, int i) {
    n.visible = i % 7 != 0;
    if (i % 5 == 0) n.scriptMut() = "scripts/n.odin";
  });
}

// One frame: the store's bookkeeping, the panel, the rectangles a painter
// would record for the rows and the viewport (600 high, scrolled to y).
struct Window : test_support::Editor_Frame {
  void frame(const State& s, int64_t rows, float scrollY) {
    begin();
    sceneTreeView(s, &ctx);
    orvel::Rect view{1140, 80, 300, 600};
    orvel::widget_record_rect(store, orvel::widget_id_from_text("scene-tree"),
                              {1140, 80 - scrollY, 300, 26.0f * float(rows)}, view);
    orvel::Widget_State& sc = store.states[orvel::widget_id_from_text("scene-tree-scroll")];
    sc.last_rect = view;
    orvel::widget_memory<orvel::Scroll_Memory>(sc).scroll_y = scrollY;
    msgs.clear();
    orvel::temp_reset();
  }
};

template <class F>
double msPer(int n, F&& f, int rounds = 7) {
  std::vector<double> r;
  for (int k = 0; k < rounds; ++k) {
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) f(i);
    r.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n);
  }
  std::sort(r.begin(), r.end());
  return r[r.size() / 2];
}

}  // namespace

int main() {
  const int kNodes = 10000;
  State s = benchState(kNodes);
  s.selection = {5004};
  s.primaryNode = 5004;
  Window w;
  const float middle = 26.0f * 5000;
  w.frame(s, kNodes, middle);
  double idle = msPer(200, [&](int) { w.frame(s, kNodes, middle); });
  std::printf("scene tree panel, %d nodes all expanded, scrolled to the middle: %.4f ms per frame\n", kNodes, idle);
  bench_support::AtMost("scene tree panel, 10,000 nodes expanded, scrolled to the middle", idle, 4, 1, " ms");

  // A drag in progress over the middle of the viewport: drop place,
  // legality and the indicator as well.
  s.tree.drag = TreeDrag{true, true, 9990, {1200, 300}};
  w.input.mouse_buttons[0] = true;
  w.input.mouse_pos[0] = 1200;
  w.input.mouse_pos[1] = 380;
  double dragging = msPer(200, [&](int) { w.frame(s, kNodes, middle); });
  std::printf("scene tree panel with a drag and its drop indicator: %.4f ms per frame\n", dragging);
  bench_support::AtMost("scene tree panel with a drag and its drop indicator", dragging, 4, 1, " ms");
  s.tree.drag = TreeDrag{};
  w.input.mouse_buttons[0] = false;

  // Every group collapsed: the row pass skips their subtrees.
  for (NodeDef& n : s.project.scenes[0].nodes.mut()) n.expanded = false;
  double collapsed = msPer(200, [&](int) { w.frame(s, 10, 0); });
  std::printf("scene tree panel, %d nodes with every group collapsed: %.4f ms per frame\n", kNodes, collapsed);
  bench_support::AtMost("scene tree panel, 10,000 nodes, every group collapsed", collapsed, 4, 1, " ms");
  return 0;
}
