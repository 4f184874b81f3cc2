// Building the inspector of a particle emitter (its section of about forty
// rows and the colour ramp) against a Node2D's in the same run: the
// emitter's frame may cost at most 1 ms more.
#include <chrono>
#include <cstdio>
#include <string>

#include "../bench_headless_ui.h"
#include "../bench_report.h"
#include "editor/inspector_view/inspector_panel.h"
#include "editor/project/node_list.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

int main() {
  State s;
  s.project.name = "Bench";
  SceneDef scene;
  scene.name = "Main";
  Scene_InsertNode(scene, "Plain", K::Node2D, -1);
  Scene_InsertNode(scene, "Sparks", K::ParticleEmitter, -1);
  s.project.scenes.push_back(std::move(scene));
  for (int i = 0; i < 200; ++i)
    s.project.assets.push_back(AssetDef{"assets/p" + std::to_string(i) + ".png", AssetKind::Image});
  // A ramp of four stops, as a fire or a spark would have.
  ambervane::ColorRamp& ramp = s.project.scenes[0].nodes.mut()[1].particlesMut().colorRamp;
  ramp.count = 4;
  for (int i = 0; i < 4; ++i)
    ramp.stops[i] = {float(i) / 3, ambervane::Color{uint8_t(255 - 60 * i), uint8_t(40 * i), 20, uint8_t(255 - 50 * i)}};

  bench_support::HeadlessUi ui;
  orvel::Widget_Store& store = ui.store;
  std::vector<Msg>& msgs = ui.msgs;
  orvel::Ctx<Msg>& ctx = ui.ctx;
  auto frame = [&] {
    orvel::Frame_Input fi;
    orvel::widget_store_begin_frame(store, fi);
    orvel::View v = inspectorView(&ctx, s, 300);
    (void)v;
    msgs.clear();
    orvel::temp_reset();
  };
  // Milliseconds per frame of the node's inspector, the best of five runs.
  auto measure = [&](int64_t node) {
    s.primaryNode = node;
    s.selection = {node};
    for (int i = 0; i < 50; ++i) frame();
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      const int frames = 400;
      auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < frames; ++i) frame();
      auto t1 = std::chrono::steady_clock::now();
      best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / frames);
    }
    return best;
  };
  double plain = measure(0);
  double emitter = measure(1);
  double more = emitter - plain;
  std::printf(
      "inspector build, particle emitter (section and 4-stop ramp): %.4f ms per frame; Node2D (peer): %.4f ms; "
      "%.4f ms more (goal <= 1 ms more) %s\n",
      emitter, plain, more, more <= 1.0 ? "met" : "MISSED");
  bench_support::AtMost("what the particle emitter's sections add to the inspector", more, 4, 1, " ms",
                        "Node2D " + bench_support::Num(plain, 4, " ms"));
  orvel::widget_store_destroy(store);
  return 0;
}
