// The asset preview pane per frame once its file is cached, for each kind
// it previews (goal <= 0.5 ms), the files read meanwhile (goal 0); a 1 MB
// translation table's first read against Python's csv module on the same
// file (goal: not slower); and a component thumbnail's render at 300 x 220
// (goal <= 50 ms), with the renders while nothing changes (goal 0); and an
// 8192 x 8192 picture selected: the UI thread's longest frame while a worker
// decodes it (goal <= 50 ms; the upload to the GPU, which this program has
// none of, is not counted) and the time until it shows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "../bench_best_of.h"
#include "../bench_report.h"
#include "../bench_thread_time.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/browser/view/preview_image.h"
#include "editor/main_view/preview_pane.h"
#include "editor/project/node_def.h"
#include "editor/store/project_reveal.h"
#include "editor/store/state.h"
#include "editor/viewport/component_thumbnail.h"
#include "base/whole_file.h"
#include "engine/text/localization.h"
#include "orvel/core/temp_arena.h"
#include "support/editor/editor_frame.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

using bench_support::ThreadMs;

template <class F>
double msPer(int n, F&& f, int rounds = 5) {
  std::vector<double> r;
  for (int k = 0; k < rounds; ++k) {
    double t0 = ThreadMs();
    for (int i = 0; i < n; ++i) f();
    r.push_back((ThreadMs() - t0) / n);
  }
  std::sort(r.begin(), r.end());
  return r[r.size() / 2];
}

struct Window : test_support::Editor_Frame {
  void frame(const State& s) {
    begin();
    orvel::View pane = previewPanel(&ctx, s);
    (void)pane;
    msgs.clear();
    orvel::temp_reset();
  }
};

}  // namespace

int main() {
  test_support::Temp_Dir d("bench_preview");
  const std::string folder = d.str();
  fs::create_directories(d.path / "a");
  fs::copy_file(test_support::source_path("data/fonts/Inter-Regular.ttf"), d.path / "a/ui.ttf");
  test_support::run_program({"convert", "-size", "512x512", "plasma:", d / "a/pic.png"});
  test_support::run_program({"sox", "-n", "-r", "44100", d / "a/tone.wav", "synth", "1", "sine", "440"});
  {
    std::ofstream csv(d / "a/words.csv", std::ios::binary);
    csv << "key,en,fr,de\n";
    for (int i = 0; csv.tellp() < (1 << 20); ++i)
      csv << "key_" << i << ",\"Hello, number " << i << "\",Bonjour " << i << ",\"Hallo \"\"" << i << "\"\"\"\n";
  }
  std::ofstream(d / "a/main.odin") << "Script_Register(Player)\nData_Register(Stats)\n";

  State s;
  s.project.folder = folder;
  SceneDef scene;
  scene.name = "Main";
  for (int i = 0; i < 40; ++i)
    scene.nodes.emplace_back(NodeDef_Make("n" + std::to_string(i), ambervane::SceneNodeKind::Sprite, -1));
  s.project.scenes.push_back(scene);
  SceneDef comp;
  comp.name = "Ship";
  comp.component = "a/ship.component.xml";
  NodeDef sprite = NodeDef_Make("Ship", ambervane::SceneNodeKind::Sprite, -1);
  sprite.texture = "a/pic.png";
  comp.nodes.emplace_back(std::move(sprite));
  s.project.scenes.push_back(comp);
  s.project.assets = {{"a/pic.png", AssetKind::Image},
                      {"a/tone.wav", AssetKind::Audio},
                      {"a/ui.ttf", AssetKind::Font},
                      {"a/words.csv", AssetKind::Translation},
                      {"a/ship.component.xml", AssetKind::Component},
                      {"a/enemy.data.json", AssetKind::Data}};
  s.scriptFiles = {"a/main.odin"};
  Preview_Frame().textWidth = 240;

  Window w;
  struct Kind {
    const char* name;
    ProjectItem sel;
  } kinds[] = {
      {"image", {ProjectItemKind::Asset, ProjectFolder::Images, 0}},
      {"sound", {ProjectItemKind::Asset, ProjectFolder::Audio, 1}},
      {"font", {ProjectItemKind::Asset, ProjectFolder::Fonts, 2}},
      {"translation", {ProjectItemKind::Asset, ProjectFolder::Translations, 3}},
      {"component", {ProjectItemKind::Asset, ProjectFolder::Components, 4}},
      {"data resource", {ProjectItemKind::Asset, ProjectFolder::Data, 5}},
      {"script", {ProjectItemKind::Script, ProjectFolder::Scripts, 0}},
      {"scene", {ProjectItemKind::Scene, ProjectFolder::Scenes, 0}},
      {"nothing", {}},
  };
  for (const Kind& k : kinds) {
    s.chosenItem = k.sel;
    w.frame(s);  // the first frame reads and caches
    int64_t reads = Preview_ImageReads();
    double ms = msPer(200, [&] { w.frame(s); });
    std::printf("preview pane, %-14s %.4f ms per frame (goal <= 0.5), pictures read meanwhile: %lld (goal 0)\n",
                (std::string(k.name) + ":").c_str(), ms, (long long)(Preview_ImageReads() - reads));
  }

  // A 1 MB table read as the preview reads it, against Python's csv: the
  // file read and its rows made, the best of eleven runs of each (wall time,
  // as Python's is taken), the table freed within the run as Python's rows
  // of the run before are.
  const std::string table = d / "a/words.csv";
  const double ours = 1e3 * bench_support::BestOf(11, [&] {
                        std::string bytes;
                        ambervane::File_ReadWhole(table, bytes, uint64_t{64} << 20);
                        ambervane::Localization loc;
                        ambervane::Locale_LoadCSV("words.csv", bytes, &loc);
                      });
  std::string out;
  test_support::run_tool({"/usr/bin/python3", "-c",
                          "import csv, sys, time\n"
                          "best = 1e9\n"
                          "for _ in range(11):\n"
                          "    t = time.perf_counter()\n"
                          "    with open(sys.argv[1], newline='', encoding='utf-8') as f: rows = list(csv.reader(f))\n"
                          "    best = min(best, time.perf_counter() - t)\n"
                          "print(best * 1000)\n",
                          table},
                         out);
  const double python = out.empty() ? -1.0 : std::stod(out);
  std::printf("1 MB translation table: ours %.2f ms, Python's csv %.2f ms (goal: ours <= Python's)\n", ours, python);
  bench_support::Result("1 MB translation table", bench_support::Num(ours, 2, " ms"), "<= Python's csv",
                        "Python's csv " + bench_support::Num(python, 2, " ms"), python > 0 && ours <= python);

  // The component thumbnail: one render, then none while nothing changes.
  ComponentThumbnail_Release();
  double t0 = ThreadMs();
  Preview_RenderComponent(s.project, 1, 300, 220);
  double render = ThreadMs() - t0;
  int64_t renders = ComponentThumbnail_Renders();
  for (int i = 0; i < 100; ++i) Preview_RenderComponent(s.project, 1, 300, 220);
  std::printf(
      "component thumbnail at 300 x 220: %.2f ms (goal <= 50); renders in 100 unchanged frames: %lld (goal 0)\n",
      render, (long long)(ComponentThumbnail_Renders() - renders));
  ComponentThumbnail_Release();

  // The large picture: frames on the UI thread's own clock until the pane
  // stops saying it is loading.
  test_support::run_program(
      {"python3", test_support::source_path("tests/ui_scripts/one_colour_png.py"), "8192", "8192", d / "a/huge.png"});
  s.project.assets.push_back({"a/huge.png", AssetKind::Image});
  s.chosenItem = {ProjectItemKind::Asset, ProjectFolder::Images, int64_t(s.project.assets.size()) - 1};
  const auto loading = [] {
    const auto& t = Preview_Frame().texts;
    return std::find(t.begin(), t.end(), "Loading the picture...") != t.end();
  };
  double worst = 0;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  do {
    double f0 = ThreadMs();
    w.frame(s);
    worst = std::max(worst, ThreadMs() - f0);
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (loading() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60));
  const double shownAfter = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "8192 x 8192 picture: UI thread at most %.2f ms a frame over %d frames (goal <= 50); shown after %.0f ms\n",
      worst, frames, shownAfter);
  return 0;
}
