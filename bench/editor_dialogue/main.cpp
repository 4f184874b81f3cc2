// The Dialogue tab with a dialogue of 500 nodes, each with lines and links
// to two others, built, laid out and painted as a frame does it in a window
// without a GPU (goal: <= 2 ms per frame); then the same with 50,000 nodes,
// a 5 MB file, where a frame must stay linear in the nodes and links.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/dialogue/view/dialogue_panel.h"
#include "editor/store/state.h"
#include "orvel/render/renderer.h"
#include "support/orvel/cpu_window.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;

namespace {

State dialogueState(int count) {
  State s;
  s.project.name = "Bench";
  ambervane::DialogueData d;
  d.start = "N0";
  for (int i = 0; i < count; ++i) {
    ambervane::DialogueStep line;
    line.speaker = "Guide";
    line.text = "Line of node " + std::to_string(i) + " with enough words to be cut";
    ambervane::DialogueStep opts;
    opts.kind = ambervane::DialogueStepKind::Options;
    opts.options = {{"Next", "N" + std::to_string((i + 1) % count), ""},
                    {"Back", "N" + std::to_string((i + count - 1) % count), ""}};
    d.nodes.push_back({"N" + std::to_string(i), {float(20 + (i % 20) * 160), float(20 + (i / 20) * 70)}, {line, opts}});
  }
  s.project.dialogues.push_back({"dialogues/big.dialogue.xml", std::move(d), {}});
  s.dialogue.path = "dialogues/big.dialogue.xml";
  s.dialogue.node = 7;
  s.layout.workspaceSize = {1600, 900};
  s.layout.bottomPanelOpen = true;
  s.layout.bottomTab = BottomTab::Dialogue;
  return s;
}

// The median time of the frames after the first ten.
double frameMs(int count, int frames) {
  State s = dialogueState(count);
  test_support::View_Window<Msg> w(1200, 400);
  std::vector<double> ms;
  for (int f = 0; f < frames; ++f) {
    auto t0 = Clock::now();
    orvel::batch_reset(&w.win.t);
    w.step([&] { return DialoguePanel(&w.ctx, s); }, [](const Msg&) {});
    if (f >= 10) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  const double small = frameMs(500, 210);
  std::printf("dialogue tab, 500 nodes, 1000 links: %.3f ms per frame (goal <= 2 ms)\n", small);
  bench_support::AtMost("dialogue tab, 500 nodes, 1000 links", small, 3, 2, " ms");
  const double large = frameMs(50000, 30);
  std::printf("dialogue tab, 50000 nodes, 100000 links: %.3f ms per frame (goal <= 100 ms)\n", large);
  bench_support::AtMost("dialogue tab, 50000 nodes, 100000 links", large, 3, 100, " ms");
  return 0;
}
