// The update cycle's cost per message kind, in one run so the ratios hold:
//   a node-kind message against one NodeDef copy + compare (goal <= 3x), on
//   a scene of 500 nodes and on one of 10,000 (loaded, so it has a saved
//   state to compare with), the two timed in alternating rounds and the
//   ratio taken round by round, and beside them the same on a loaded scene
//   of 500 nodes (what the saved state costs, apart from the scene's size),
//   a project-kind message on 50 scenes x 500 nodes (goal <= 1 ms),
//   a message that changes nothing (goal <= 5 us),
// and, when a display is there, the editor program's time from start to its
// first frame on the fixture project (goal < 0.3 s): the first start in a
// fresh X server, a second start, and a start with empty shader caches.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../editor_first_frame.h"
#include "editor/store/console_log.h"
#include "editor/session/history.h"
#include "editor/store/msg.h"
#include "editor/store/update.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_list.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
using Clock = std::chrono::steady_clock;

namespace {

NodeDef benchNode(int i, int64_t parent) {
  NodeDef n = NodeDef_Make("Node" + std::to_string(i), i % 3 ? K::Sprite : K::Node2D, parent);
  n.position = {float(i % 97), float(i % 89)};
  n.texture = "art/tile" + std::to_string(i % 50) + ".png";
  if (i % 4 == 0) n.scriptMut() = "enemy";
  if (i % 8 == 0) n.propsMut() = {{"speed", std::to_string(i % 100)}};
  return n;
}

State benchState(int scenes, int nodes) {
  State s;
  s.project.name = "Bench";
  for (int k = 0; k < scenes; ++k) {
    SceneDef sc;
    sc.name = "Scene" + std::to_string(k);
    std::vector<NodeDef> list;
    for (int i = 0; i < nodes; ++i) list.push_back(benchNode(i, i % 5 == 0 ? -1 : i - i % 5));
    sc.nodes = std::move(list);
    s.project.scenes.push_back(std::move(sc));
  }
  SceneDef_AssignIds(s.project.scenes);
  return s;
}

// Median nanoseconds per call of f over `rounds` rounds of `n` calls.
template <class F>
double nsPer(int n, F&& f, int rounds = 7) {
  std::vector<double> r;
  for (int k = 0; k < rounds; ++k) {
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) f(i);
    r.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / n);
  }
  std::sort(r.begin(), r.end());
  return r[r.size() / 2];
}

// A message against the baseline, round by round: each round times `n`
// calls of the baseline and then `n` of the message, so that both meet the
// machine in one state (a virtual machine's speed can change within a run).
// The medians of each one's times and of the rounds' ratios.
struct Paired {
  double base = 0, msg = 0, ratio = 0;
};
template <class B, class M>
Paired pairedNs(int n, B&& base, M&& msg, int rounds = 15) {
  std::vector<double> b, m, r;
  for (int k = 0; k < rounds; ++k) {
    const double one = nsPer(n, base, 1), other = nsPer(n, msg, 1);
    b.push_back(one);
    m.push_back(other);
    r.push_back(other / one);
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {median(b), median(m), median(r)};
}

int64_t g_now = 0;
int64_t benchClock() { return g_now += 1'000'000'000; }  // one second per reading: nothing merges

void firstFrame() {
  std::string project = std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/editor/project";
  bench_support::PrintEditorFirstFrames(project, "(goal < 300 ms)", 300);
}

}  // namespace

int main(int argc, char** argv) {
  // --node-messages [500|10000|500-loaded]: the copy + compare and the
  // rename figures alone (or one of them), for counting instructions per
  // message under callgrind.
  const bool nodeOnly = argc > 1 && std::string(argv[1]) == "--node-messages";
  const std::string only = nodeOnly && argc > 2 ? argv[2] : "";
  const bool all = only.empty();
  History_SetClock(benchClock);
  FILE* quiet = std::fopen("/dev/null", "w");
  ProcessLog_SetSink(quiet);

  // Baseline: one node record copied and compared.
  State small = benchState(1, 500);
  const NodeDef& sample = small.project.scenes[0].nodes[7];
  volatile bool sink = false;
  auto copyCompare = [&](int) {
    NodeDef c = NodeDef_Clone(sample);
    sink = NodeDef_Equal(c, sample);
  };

  // A node-kind message that changes the node: snapshot, apply, compare, record.
  small.primaryNode = 7;
  Msg renames[2] = {Msg_Make(Node_Renamed{"Alpha"}), Msg_Make(Node_Renamed{"Beta"})};
  const Paired nodeMsg =
      !all && only != "500" ? Paired{} : pairedNs(20000, copyCompare, [&](int i) { update(small, renames[i & 1]); });

  // The same on a loaded scene of 10,000 nodes: its modified mark compares
  // the edited node with the saved one instead of writing the scene.
  State large = benchState(1, 10000);
  for (SceneDef& sc : large.project.scenes) Scene_MarkSaved(sc);
  large.primaryNode = 7;
  const Paired nodeMsgLarge =
      !all && only != "10000" ? Paired{} : pairedNs(20000, copyCompare, [&](int i) { update(large, renames[i & 1]); });

  // The same on a loaded scene of 500 nodes: its modified mark does the
  // 10,000-node scene's work, so the difference from the first figure is
  // what the saved state costs and the difference from the second what the
  // count of nodes does.
  State loaded = benchState(1, 500);
  for (SceneDef& sc : loaded.project.scenes) Scene_MarkSaved(sc);
  loaded.primaryNode = 7;
  const Paired nodeMsgLoaded = !all && only != "500-loaded"
                                   ? Paired{}
                                   : pairedNs(20000, copyCompare, [&](int i) { update(loaded, renames[i & 1]); });
  auto markRight = [&](const State& st, bool timed) {
    return !timed || (st.project.scenes[0].dirtyKnown && st.project.scenes[0].dirty);
  };
  const bool largeDirty = markRight(large, all || only == "10000");
  const bool loadedDirty = markRight(loaded, all || only == "500-loaded");
  if (nodeOnly) {
    const double base = only == "10000" ? nodeMsgLarge.base : only == "500-loaded" ? nodeMsgLoaded.base : nodeMsg.base;
    std::printf(
        "NodeDef copy + compare: %.0f ns, rename: %.0f ns = %.2fx (500 nodes), %.0f ns = %.2fx (10,000 nodes)%s\n",
        base, nodeMsg.msg, nodeMsg.ratio, nodeMsgLarge.msg, nodeMsgLarge.ratio,
        largeDirty ? "" : "  [modified mark wrong]");
    std::printf("rename on a loaded scene of 500 nodes: %.0f ns = %.2fx%s\n", nodeMsgLoaded.msg, nodeMsgLoaded.ratio,
                loadedDirty ? "" : "  [modified mark wrong]");
    return sink ? 0 : 0;
  }

  // A project-kind message on 50 scenes of 500 nodes.
  State big = benchState(50, 500);
  Msg starts[2] = {Msg_Make(Scene_Action{SceneOp::Set_Start, 3}), Msg_Make(Scene_Action{SceneOp::Set_Start, 4})};
  double projectMsg = nsPer(2000, [&](int i) {
    update(big, starts[i & 1]);
    big.log.clear();
  });

  // Messages that change nothing: a wake-up, and a node edit to the same value.
  Msg wake = Msg_Make(Frame_Requested{});
  double nothing = nsPer(200000, [&](int) { update(big, wake); });
  big.primaryNode = 7;
  Msg same = Msg_Make(Node_Renamed{"Node7"});
  double sameValue = nsPer(200000, [&](int) { update(big, same); });

  std::printf("NodeDef copy + compare:                 %8.0f ns  (timed in rounds beside each message)\n",
              nodeMsg.base);
  std::printf("node-kind message (rename):             %8.0f ns  = %.2fx copy+compare (goal <= 3x)\n", nodeMsg.msg,
              nodeMsg.ratio);
  bench_support::Result("node-kind message (rename)", bench_support::Num(nodeMsg.msg, 0, " ns"), "<= 3x copy+compare",
                        "copy+compare " + bench_support::Num(nodeMsg.base, 0, " ns") + " (" +
                            bench_support::Num(nodeMsg.ratio, 2, "x") + ")",
                        nodeMsg.ratio <= 3);
  std::printf("node-kind message (rename), 10,000 nodes: %6.0f ns  = %.2fx copy+compare (goal <= 3x)%s\n",
              nodeMsgLarge.msg, nodeMsgLarge.ratio, largeDirty ? "" : "  [modified mark wrong]");
  bench_support::Result("node-kind message (rename), 10,000 nodes", bench_support::Num(nodeMsgLarge.msg, 0, " ns"),
                        "<= 3x copy+compare",
                        "copy+compare " + bench_support::Num(nodeMsgLarge.base, 0, " ns") + " (" +
                            bench_support::Num(nodeMsgLarge.ratio, 2, "x") + ")",
                        nodeMsgLarge.ratio <= 3);
  std::printf("node-kind message (rename), 500 nodes, saved: %2.0f ns  = %.2fx copy+compare%s\n", nodeMsgLoaded.msg,
              nodeMsgLoaded.ratio, loadedDirty ? "" : "  [modified mark wrong]");
  std::printf("project-kind message, 50 x 500 nodes:   %8.1f us  (goal <= 1000 us)\n", projectMsg / 1000);
  bench_support::AtMost("project-kind message, 50 x 500 nodes", projectMsg / 1000, 1, 1000, " us");
  std::printf("message that changes nothing (wake-up): %8.2f us  (goal <= 5 us)\n", nothing / 1000);
  bench_support::AtMost("message that changes nothing (wake-up)", nothing / 1000, 2, 5, " us");
  std::printf("node edit to the same value:            %8.2f us\n", sameValue / 1000);
  std::printf("undo steps recorded: %zu node, %zu project\n", small.undoStack.size(), big.undoStack.size());
  firstFrame();
  return sink ? 0 : 0;
}
