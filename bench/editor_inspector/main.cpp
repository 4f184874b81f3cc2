// Building the inspector for a selected node in a project of 5,000 nodes and
// 10,000 assets: time per frame, and the read calls made after the first
// frame (from /proc/self/io, less the calls that reading it costs).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "../bench_headless_ui.h"
#include "../bench_report.h"
#include "editor/inspector_view/inspector_panel.h"
#include "editor/project/node_list.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

using namespace ambervane_editor;

namespace {

long readCalls() {
  std::ifstream f("/proc/self/io");
  std::string key;
  long v = 0;
  while (f >> key >> v)
    if (key == "syscr:") return v;
  return -1;
}

}  // namespace

int main() {
  State s;
  s.project.name = "Bench";
  SceneDef scene;
  scene.name = "Main";
  for (int i = 0; i < 5000; ++i)
    Scene_InsertNode(scene, "node" + std::to_string(i), ambervane::SceneNodeKind::Sprite, i == 0 ? -1 : (i - 1) / 4);
  s.project.scenes.push_back(std::move(scene));
  // Images, components and animations: the texture, component and
  // animation selects list them every frame.
  for (int i = 0; i < 10000; ++i) {
    AssetKind kind = i % 10 == 0 ? AssetKind::Component : i % 10 == 1 ? AssetKind::Animation : AssetKind::Image;
    const char* ext = kind == AssetKind::Component   ? ".component.xml"
                      : kind == AssetKind::Animation ? ".anim.xml"
                                                     : ".png";
    s.project.assets.push_back(AssetDef{"assets/a" + std::to_string(i) + ext, kind});
  }
  // A script with one field of every type on the selected nodes.
  ScriptDesc script;
  script.name = "Player";
  for (int t = 0; t < 15; ++t) {
    ScriptFieldDesc f;
    f.name = "f" + std::to_string(t);
    f.type = ScriptFieldType(t);
    f.enumNames = {"A", "B"};
    script.fields.push_back(f);
  }
  s.scriptCatalog.scripts.push_back(script);
  s.scriptCatalog.status = ScriptCatalogStatus::Ready;
  s.selection = {17, 4321};

  bench_support::HeadlessUi ui;
  orvel::Widget_Store& store = ui.store;
  orvel::Ctx<Msg>& ctx = ui.ctx;

  SceneDef& sc = s.project.scenes[0];
  struct Pick {
    const char* what;
    ambervane::SceneNodeKind kind;
  };
  const Pick picks[] = {{"Sprite", ambervane::SceneNodeKind::Sprite},
                        {"AnimatedSprite", ambervane::SceneNodeKind::AnimatedSprite},
                        {"Label", ambervane::SceneNodeKind::Label},
                        {"Component instance", ambervane::SceneNodeKind::Component}};

  auto frame = [&] {
    orvel::Frame_Input fi;
    orvel::widget_store_begin_frame(store, fi);
    orvel::View v = inspectorView(&ctx, s, 300);
    (void)v;
    orvel::temp_reset();
  };
  for (const Pick& p : picks) {
    int64_t at = 4321;
    NodeDef& n = sc.nodes.mut()[size_t(at)];
    n.kind = p.kind;
    n.scriptMut() = "Player";
    n.componentMut() = "assets/a10.component.xml";
    s.primaryNode = at;
    frame();  // the first frame may load what it caches
    long base0 = readCalls();
    long base1 = readCalls();
    long probe = base1 - base0;
    const int frames = 1000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    auto t1 = std::chrono::steady_clock::now();
    long after = readCalls();
    double ms = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
    std::printf(
        "inspector build, 5000 nodes, 10000 assets, %s with a 15-field script: %.4f ms per frame (goal <= 2 "
        "ms), %d frames; read calls after the first frame: %ld\n",
        p.what, ms, frames, after - base1 - probe);
    bench_support::AtMost(std::string("inspector build, 5000 nodes, 10000 assets, ") + p.what, ms, 4, 2, " ms");
  }
  orvel::widget_store_destroy(store);
  return 0;
}
