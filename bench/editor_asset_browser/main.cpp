// The asset browser on a project of 10,000 assets, built as a frame builds
// it (the row pass, the display rows, the visible window of the coloured
// tree), scrolled to the middle with an asset selected, with and without a
// search (goals: <= 1 ms a frame, <= 3 ms while searching; an idle frame
// queues no message, so the run loop draws none); and the import of a
// 100 MB picture against `cp` of the same file (goal: <= 1.2 x cp).
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/assets/asset_import.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/editor_frame.h"
#include "support/files.h"
#include "support/run.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// 10,000 assets over the kinds that have folders shown, names varied.
State benchState(int assets) {
  State s;
  s.project.name = "Bench";
  s.project.folder = "/nonexistent";
  SceneDef scene;
  scene.name = "Main";
  s.project.scenes.push_back(scene);
  const AssetKind kinds[] = {AssetKind::Image, AssetKind::Audio, AssetKind::Font, AssetKind::Data};
  const char* exts[] = {".png", ".wav", ".ttf", ".data.json"};
  for (int i = 0; i < assets; ++i)
    s.project.assets.push_back(
        {"assets/sub" + std::to_string(i % 17) + "/asset_" + std::to_string(i) + exts[i % 4], kinds[i % 4]});
  s.browser.expanded.fill(true);
  s.layout.browserBodyHeight = 820;  // measured by an earlier frame, as in the editor
  return s;
}

struct Window : test_support::Editor_Frame {
  size_t sent = 0;
  void frame(const State& s, float scrollY) {
    begin();
    // The body is a deferred view: built here at the size the layout gives it.
    orvel::View body = browserView(s, &ctx);
    if (auto* d = body.as<orvel::View_Deferred>()) d->trampoline(d->ctx, d->data, d->build_raw, {240, 820});
    orvel::Rect view{0, 120, 240, 600};
    orvel::widget_record_rect(store, orvel::widget_id_from_text("browser-tree"), {0, 120 - scrollY, 240, 26.0f * 10020},
                              view);
    orvel::Widget_State& sc = store.states[orvel::widget_id_from_text("browser-scroll")];
    sc.last_rect = view;
    orvel::widget_memory<orvel::Scroll_Memory>(sc).scroll_y = scrollY;
    sent = msgs.size();
    msgs.clear();
    orvel::temp_reset();
  }
};

// The thread's own CPU time, so other programs on the machine do not count.
double threadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

template <class F>
double msPer(int n, F&& f, int rounds = 7) {
  std::vector<double> r;
  for (int k = 0; k < rounds; ++k) {
    double t0 = threadMs();
    for (int i = 0; i < n; ++i) f(i);
    r.push_back((threadMs() - t0) / n);
  }
  std::sort(r.begin(), r.end());
  return r[r.size() / 2];
}

double secondsOf(const std::function<void()>& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main() {
  const int kAssets = 10000;
  State s = benchState(kAssets);
  s.chosenItem = ProjectItem{ProjectItemKind::Asset, ProjectFolder::Images, 5000};
  Window w;
  const float middle = 26.0f * 5000;
  w.frame(s, middle);
  w.frame(s, middle);
  double idle = msPer(200, [&](int) { w.frame(s, middle); });
  std::printf("asset browser, %d assets, scrolled to the middle: %.4f ms per frame (goal <= 1)\n", kAssets, idle);
  bench_support::AtMost("asset browser, 10000 assets, scrolled to the middle", idle, 4, 1, " ms");
  std::printf("messages an idle browser frame queues: %zu (goal 0: the run loop then draws no frame)\n", w.sent);
  bench_support::Result("messages an idle browser frame queues", std::to_string(w.sent), "0", "", w.sent == 0);

  s.browser.search = "ASSET_12";
  w.frame(s, 0);
  double searching = msPer(200, [&](int) { w.frame(s, 0); });
  std::printf("asset browser while searching \"%s\": %.4f ms per frame (goal <= 3)\n", s.browser.search.c_str(),
              searching);
  bench_support::AtMost("asset browser while searching", searching, 4, 3, " ms");

  // Import of a 100 MB file into a project against cp of the same file.
  test_support::Temp_Dir d("bench_import");
  std::string big = d / "big.png";
  {
    std::ofstream out(big, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 131);
    for (int i = 0; i < 100; ++i) out.write(chunk.data(), std::streamsize(chunk.size()));
  }
  Project p;
  p.folder = d / "game";
  fs::create_directories(p.folder);
  std::vector<double> imports, cps;
  for (int k = 0; k < 5; ++k) {
    fs::remove_all(fs::path(p.folder) / "assets");
    p.assets.clear();
    imports.push_back(secondsOf([&] { Project_ImportAsset(p, big); }));
    fs::remove(d / "copy.png");
    cps.push_back(secondsOf([&] { test_support::run_program({"cp", big, d / "copy.png"}); }));
  }
  // The fastest of five runs each, taken in turns: the least disturbed by
  // whatever else the machine runs.
  double imp = *std::min_element(imports.begin(), imports.end());
  double cp = *std::min_element(cps.begin(), cps.end());
  std::printf("import of a 100 MB file: %.1f ms, cp: %.1f ms, ratio %.2f (goal <= 1.2)\n", imp * 1e3, cp * 1e3,
              imp / cp);
  bench_support::RatioAtMost("import of a 100 MB file", imp * 1e3, cp * 1e3, 1, " ms", 1.2, "cp");
  return 0;
}
