// Scene editing on a scene of 10,000 nodes:
//   the tree's rows for one frame (a window of 60 rows, goal <= 1 ms),
//   the project browser's rows over 10,000 entries (all, then a search),
//   one node operation through the update loop with its undo snapshot
//   (duplicate, tree drop, delete, goal <= 2 ms each).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../editor_grouped_scene.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/store/console_log.h"
#include "editor/session/history.h"
#include "editor/store/msg.h"
#include "editor/store/update.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/tree_rows.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;

namespace {

// The shared grouped scene, each node placed and textured.
State benchState(int nodes) {
  return groupedSceneState(nodes, [](NodeDef& n, int i) {
    n.position = {float(i % 97), float(i % 89)};
    n.texture = "art/tile" + std::to_string(i % 50) + ".png";
  });
}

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

int64_t g_now = 0;
int64_t benchClock() { return g_now += 1'000'000'000; }  // a second per reading: nothing merges

}  // namespace

int main() {
  History_SetClock(benchClock);
  FILE* quiet = std::fopen("/dev/null", "w");
  ProcessLog_SetSink(quiet);
  const int kNodes = 10000;
  State s = benchState(kNodes);
  // As if loaded: the modified mark compares with the saved state.
  for (SceneDef& sc : s.project.scenes) Scene_MarkSaved(sc);
  if (!Scene_ListIsWellFormed(s.project.scenes[0])) {
    std::printf("bench scene is not well formed\n");
    return 1;
  }
  TreeRowWindow w;
  double rows = msPer(200, [&](int i) { TreeRows_Window(s.project.scenes[0], (i * 37) % 9000, 60, w); });
  std::printf("tree rows, 60 of %lld visible rows out of %d nodes: %.4f ms per frame (goal <= 1 ms)\n",
              (long long)w.total, kNodes, rows);
  bench_support::AtMost("tree rows, 60 visible of 10,000 nodes", rows, 4, 1, " ms");
  double all = msPer(50, [&](int) { TreeRows_Window(s.project.scenes[0], 0, kNodes, w); });
  std::printf("tree rows, all %lld rows built: %.4f ms\n", (long long)w.total, all);

  // The browser lists the whole project each frame: 10,000 entries spread
  // over scenes, scripts and assets of every kind.
  State b;
  for (int i = 0; i < kNodes; ++i) {
    std::string n = std::to_string(i);
    if (i % 10 == 0) {
      b.project.scenes.push_back(SceneDef{});
      b.project.scenes.back().name = "Level" + n;
    } else if (i % 10 == 1) {
      b.scriptFiles.push_back("scripts/enemy_" + n + ".odin");
    } else {
      b.project.assets.push_back({"art/Tile" + n + ".png", AssetKind(i % kAssetKindCount)});
    }
  }
  size_t listed = 0;
  double browse = msPer(50, [&](int) { listed = BrowserRows(b).size(); });
  std::printf("browser rows, %zu rows of 10,000 entries: %.4f ms per frame (goal <= 1 ms)\n", listed, browse);
  bench_support::AtMost("browser rows of 10,000 entries", browse, 4, 1, " ms");
  b.browser.search = "TILE12";
  double search = msPer(50, [&](int) { listed = BrowserRows(b).size(); });
  std::printf("browser rows, searching \"%s\" (%zu rows): %.4f ms per frame\n", b.browser.search.c_str(), listed,
              search);

  // Peer: one undo snapshot of the whole list taken and compared with the
  // list, the least a step that may reshape the scene can do.
  volatile bool same = false;
  double snapshotPeer = msPer(20, [&](int) {
    NodeListSnapshot snap(s.project.scenes[0].nodes);
    same = snap == s.project.scenes[0].nodes;
  });
  auto op = [&](const char* what, auto&& send) {
    double ms = msPer(
        20,
        [&](int i) {
          send(i);
          History_Step(s, true);  // back to the same scene, so every round measures the same work
        },
        5);
    std::printf(
        "%s with its undo snapshot (and the undo): %.3f ms (goal <= 2 ms; peer: one list snapshot taken and "
        "compared %.3f ms)\n",
        what, ms, snapshotPeer);
    bench_support::AtMost(std::string(what) + " with its undo snapshot", ms, 3, 2, " ms",
                          "one list snapshot " + bench_support::Num(snapshotPeer, 3, " ms"));
  };
  op("duplicate a group", [&](int i) {
    update(s, Msg_Make(Node_Picked{int64_t((i * 10) % 5000)}));
    update(s, Msg_Make(Action_Msg{Action::Duplicate_Node}));
  });
  op("drop a group into another", [&](int i) {
    update(s, Msg_Make(Tree_Drag_Pressed{int64_t(5000 + (i * 10) % 4000), {0, 0}}));
    update(s, Msg_Make(Tree_Drag_Dropped{int64_t((i * 10) % 4000 + 1), DropPosition::Inside}));
  });
  op("delete a group", [&](int i) {
    update(s, Msg_Make(Node_Picked{int64_t((i * 10) % 9000)}));
    update(s, Msg_Make(Action_Msg{Action::Delete_Node}));
  });

  // Every other node of a flat scene of 20,000 deleted at once, against the
  // branches removed one at a time (each moving the rest of the list and
  // renumbering its parents).
  SceneDef flat;
  flat.name = "Flat";
  std::vector<NodeDef> records;
  for (int i = 0; i < 20000; ++i)
    records.push_back(NodeDef_Make("n" + std::to_string(i), ambervane::SceneNodeKind::Node2D, -1));
  flat.nodes = std::move(records);
  std::vector<int64_t> everyOther;
  for (int64_t i = 0; i < 20000; i += 2) everyOther.push_back(i);
  double atOnce = msPer(1, [&](int) {
    SceneDef c = SceneDef_Clone(flat);
    Scene_RemoveNodes(c, everyOther);
  });
  double oneByOne = msPer(
      1,
      [&](int) {
        SceneDef c = SceneDef_Clone(flat);
        for (auto it = everyOther.rbegin(); it != everyOther.rend(); ++it) Scene_RemoveNode(c, *it);
      },
      3);
  std::printf(
      "delete 10,000 top-level nodes of 20,000 at once: %.2f ms (goal <= 20 ms; peer: one at a time %.1f ms, "
      "both with a copy of the scene)\n",
      atOnce, oneByOne);
  bench_support::AtMost("delete 10,000 top-level nodes of 20,000 at once", atOnce, 2, 20, " ms",
                        "one at a time " + bench_support::Num(oneByOne, 1, " ms"));
  return 0;
}
