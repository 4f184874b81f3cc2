// Frame time of the open context menus (items and popup, for a node, the
// empty viewport, the empty scene tree and the browser) in a scene of 5,000
// nodes, and of the inspector's Events section for a node with 50
// listeners, some of them broken.
#include <chrono>
#include <cstdio>

#include "../bench_headless_ui.h"
#include "editor/inspector_view/events_section.h"
#include "editor/main_view/context_menu_view.h"
#include "editor/project/node_list.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

using namespace ambervane_editor;

int main() {
  State s;
  s.project.name = "Bench";
  SceneDef scene;
  scene.name = "Main";
  for (int i = 0; i < 5000; ++i)
    Scene_InsertNode(scene, "node" + std::to_string(i), ambervane::SceneNodeKind::Area, i == 0 ? -1 : (i - 1) / 4);
  s.project.scenes.push_back(std::move(scene));
  for (int i = 0; i < 2000; ++i) s.project.assets.push_back(AssetDef{"assets/a" + std::to_string(i) + ".png"});
  ScriptDesc script;
  script.name = "Player";
  for (int e = 0; e < 8; ++e) script.events.push_back({"script.onThing" + std::to_string(e), "Something happened", ""});
  s.scriptCatalog.scripts.push_back(script);
  s.scriptCatalog.status = ScriptCatalogStatus::Ready;
  s.project.globals.push_back(GlobalDef{"Player", {}});
  SceneDef& sc = s.project.scenes[0];
  NodeDef& n = sc.nodes.mut()[17];
  n.scriptMut() = "Player";
  for (int i = 0; i < 50; ++i)
    n.listenersMut().push_back({i % 5 == 4 ? "onGone"
                                : i % 2    ? "onEnter"
                                           : "script.onThing3",
                                "../node" + std::to_string(i), "onHandler" + std::to_string(i), ""});
  s.primaryNode = 17;
  s.selection = {17};

  bench_support::HeadlessUi ui;
  orvel::Widget_Store& store = ui.store;
  orvel::Ctx<Msg>& ctx = ui.ctx;

  auto time = [&](const char* what, double goal, auto&& build) {
    auto frame = [&] {
      orvel::Frame_Input fi;
      orvel::widget_store_begin_frame(store, fi);
      build();
      orvel::temp_reset();
    };
    frame();
    const int frames = 2000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
    std::printf("%s: %.4f ms per frame (goal <= %g ms), %d frames\n", what, ms, goal, frames);
  };

  struct Menu {
    const char* what;
    ContextTarget target;
  } menus[] = {
      {"node context menu, 5000 nodes", Ctx_Node{17, {}, false}},
      {"viewport context menu, 5000 nodes", Ctx_Viewport{{10, 10}}},
      {"scene tree context menu, 5000 nodes", Ctx_Tree{}},
      {"browser context menu, 2000 assets", Ctx_Browser{}},
  };
  for (const Menu& m : menus) {
    s.contextMenu = ContextMenuState{true, {100, 100}, m.target};
    time(m.what, 1.0, [&] { (void)ContextMenu_View(s, &ctx); });
  }
  s.contextMenu.open = false;
  std::vector<orvel::View> rows;
  InspectorWidths w = Inspector_Widths(ui.theme, 300.0f);
  time("events section, 50 listeners (10 broken), 5000 nodes", 0.5, [&] {
    rows.clear();
    Inspector_EventsSection(&ctx, s, 17, w, rows);
  });
  orvel::widget_store_destroy(store);
  return 0;
}
