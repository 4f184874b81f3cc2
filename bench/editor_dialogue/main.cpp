// The Dialogue tab with a dialogue of 500 nodes, each with lines and links
// to two others, built, laid out and painted as a frame does it in a window
// without a GPU (goal: <= 2 ms per frame).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/main_view/dialogue_panel.h"
#include "editor/store/state.h"
#include "orvel/render/renderer.h"
#include "support/orvel/cpu_window.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;

namespace {

State dialogueState() {
  State s;
  s.project.name = "Bench";
  ambervane::DialogueData d;
  d.start = "N0";
  for (int i = 0; i < 500; ++i) {
    ambervane::DialogueStep line;
    line.speaker = "Guide";
    line.text = "Line of node " + std::to_string(i) + " with enough words to be cut";
    ambervane::DialogueStep opts;
    opts.kind = ambervane::DialogueStepKind::Options;
    opts.options = {{"Next", "N" + std::to_string((i + 1) % 500), ""},
                    {"Back", "N" + std::to_string((i + 499) % 500), ""}};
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

}  // namespace

int main() {
  State s = dialogueState();
  test_support::View_Window<Msg> w(1200, 400);
  std::vector<double> ms;
  for (int f = 0; f < 210; ++f) {
    auto t0 = Clock::now();
    orvel::batch_reset(&w.win.t);
    w.step([&] { return DialoguePanel(&w.ctx, s); }, [](const Msg&) {});
    if (f >= 10) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("dialogue tab, 500 nodes, 1000 links: %.3f ms per frame (goal <= 2 ms)\n", ms[ms.size() / 2]);
  return 0;
}
