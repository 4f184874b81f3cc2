// The Timeline and States tabs, built, laid out and painted as a frame does
// it in a window without a GPU: the Timeline on a 3,600 s clip of 100 tracks
// of 100 keys each, the States tab on a machine of 200 states linked in a
// ring (goal for both: <= 2 ms per frame), and on one of 3,000 states, whose
// frame should grow in proportion to the 200 states' (goal: <= 15x; finding
// each arrow's boxes by a scan of the states made it grow with the square).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/timeline/view/view_states.h"
#include "editor/timeline/view/view_timeline.h"
#include "editor/project/node_list.h"
#include "editor/store/state.h"
#include "orvel/render/renderer.h"
#include "support/orvel/cpu_window.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;
using K = ambervane::SceneNodeKind;

namespace {

State baseState(K kind) {
  State s;
  s.project.name = "Bench";
  SceneDef sc;
  sc.name = "Main";
  int64_t root = Scene_InsertNode(sc, "Root", K::Node2D, -1);
  for (int i = 0; i < 100; ++i) Scene_InsertNode(sc, "Node" + std::to_string(i), K::Node2D, root);
  int64_t tool = Scene_InsertNode(sc, "Tool", kind, root);
  s.project.scenes.push_back(std::move(sc));
  s.primaryNode = tool;
  s.layout.workspaceSize = {1600, 900};
  s.layout.bottomPanelOpen = true;
  return s;
}

State timelineState() {
  State s = baseState(K::Animator);
  NodeDef& a = s.project.scenes[0].nodes.mut().back();
  ambervane::AnimatorClipData clip;
  clip.name = "long";
  clip.length = 3600;
  for (int t = 0; t < 100; ++t) {
    ambervane::AnimatorTrackData track;
    track.node = "Node" + std::to_string(t);
    track.property = "position";
    for (int k = 0; k < 100; ++k) track.keys.push_back({36.0f * float(k), "1, 2", ambervane::EaseType::Linear});
    clip.tracks.push_back(std::move(track));
  }
  a.animatorMut().clips.push_back(std::move(clip));
  s.timeline.scene = 0;
  s.timeline.node = int64_t(s.project.scenes[0].nodes.size()) - 1;
  s.timeline.time = 1800;
  s.timeline.track = 50;
  s.timeline.key = 50;
  s.layout.bottomTab = BottomTab::Timeline;
  return s;
}

State statesState(int count = 200) {
  State s = baseState(K::StateMachine);
  NodeDef& n = s.project.scenes[0].nodes.mut().back();
  auto& sm = n.stateMachineMut();
  sm.states.clear();
  for (int i = 0; i < count; ++i)
    sm.states.push_back(
        {"state" + std::to_string(i), "run", Vec2{float(40 + (i % 10) * 140), float(60 + (i / 10) * 60)}});
  for (int i = 0; i < count; ++i)
    sm.transitions.push_back(
        {"state" + std::to_string(i), "state" + std::to_string((i + 1) % count), "speed > 1", 0.5f, false});
  sm.params.push_back({"speed", ambervane::StateMachineParamKind::Float, "0"});
  s.states.scene = 0;
  s.states.node = int64_t(s.project.scenes[0].nodes.size()) - 1;
  s.states.selectedState = 7;
  s.layout.bottomTab = BottomTab::States;
  return s;
}

template <class Build>
double msPerFrame(test_support::View_Window<Msg>& w, Build&& build, int frames = 200) {
  std::vector<double> ms;
  for (int f = 0; f < frames + 10; ++f) {
    auto t0 = Clock::now();
    // The run loop starts each frame's batch empty.
    orvel::batch_reset(&w.win.t);
    w.step(build, [](const Msg&) {});
    if (f >= 10) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  {
    State s = timelineState();
    test_support::View_Window<Msg> w(1200, 400);
    double ms = msPerFrame(w, [&] { return TimelinePanel(&w.ctx, s); });
    std::printf(
        "timeline tab, 3600 s clip, 100 tracks x 100 keys: %.3f ms per frame (goal <= 2 ms), %zu vertices a frame\n",
        ms, w.win.t.batch.vertices.size());
    bench_support::AtMost("timeline tab, 3600 s clip, 100 tracks x 100 keys", ms, 3, 2, " ms");
  }
  {
    State s = statesState();
    test_support::View_Window<Msg> w(1200, 400);
    double ms = msPerFrame(w, [&] { return StatesPanel(&w.ctx, s); });
    std::printf("states tab, 200 states, 200 transitions: %.3f ms per frame (goal <= 2 ms)\n", ms);
    bench_support::AtMost("states tab, 200 states, 200 transitions", ms, 3, 2, " ms");
    State big = statesState(3000);
    test_support::View_Window<Msg> wb(1200, 400);
    double msBig = msPerFrame(
        wb, [&] { return StatesPanel(&wb.ctx, big); }, 50);
    std::printf("states tab, 3000 states, 3000 transitions: %.3f ms per frame = %.1fx the 200 states' (goal <= 15x)\n",
                msBig, msBig / ms);
    bench_support::RatioAtMost("states tab, 3000 states, 3000 transitions", msBig, ms, 3, " ms", 15, "200 states");
  }
  return 0;
}
