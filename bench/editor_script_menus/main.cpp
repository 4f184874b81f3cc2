// Frame time of the open context menus (items and popup, for a node, the
// empty viewport, the empty scene tree and the browser) in a scene of 5,000
// nodes, and of the inspector's Events section for a node with 50
// listeners, some of them broken (also with the scene changed before every
// frame); and the section with one listener against the rest of the
// inspector for the same node (goal: no more than that).
#include <algorithm>
#include <cstdio>

#include "../bench_best_of.h"
#include "../bench_headless_ui.h"
#include "../bench_report.h"
#include "editor/inspector_view/events_section.h"
#include "editor/inspector_view/inspector_panel.h"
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

  // The median of five runs of `frames` frames, per frame: the machine is
  // shared.
  auto measure = [&](auto&& build) {
    auto frame = [&] {
      orvel::Frame_Input fi;
      orvel::widget_store_begin_frame(store, fi);
      build();
      orvel::temp_reset();
    };
    frame();
    const int frames = 400;
    return bench_support::MedianMs(5,
                                   [&] {
                                     for (int i = 0; i < frames; ++i) frame();
                                   }) /
           frames;
  };
  auto time = [&](const char* what, double goal, auto&& build) {
    double ms = measure(build);
    std::printf("%s: %.4f ms per frame (goal <= %g ms), median of 5 x 400 frames\n", what, ms, goal);
    bench_support::Result(what, bench_support::Num(ms, 4, " ms"), "<= " + bench_support::Num(goal, 1, " ms"), "",
                          ms <= goal);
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
  // The scene changed before every frame, as while a node is dragged: the
  // targets are looked up again each time.
  time("events section, 50 listeners, the scene changed every frame", 0.5, [&] {
    sc.nodes.mut()[4000].expanded ^= true;
    rows.clear();
    Inspector_EventsSection(&ctx, s, 17, w, rows);
  });

  // One listener: the section against the rest of the inspector drawn for
  // the same node (the whole inspector less the section); the frame's own
  // work (the widget store's turn) is taken off the section's figure, as the
  // difference takes it off the rest.
  sc.nodes.mut()[17].listenersMut().resize(1);
  double bare = measure([] {});
  double section = std::max(0.0, measure([&] {
                                   rows.clear();
                                   Inspector_EventsSection(&ctx, s, 17, w, rows);
                                 }) - bare);
  double whole = measure([&] { (void)inspectorView(&ctx, s, 300); }) - bare;
  double rest = std::max(0.0, whole - section);
  std::printf(
      "events section, 1 listener, 5000 nodes: %.4f ms per frame   goal <= the rest of the inspector   "
      "peer (the inspector less the section): %.4f ms\n",
      section, rest);
  bench_support::Result("events section, 1 listener, 5000 nodes", bench_support::Num(section, 4, " ms"),
                        "<= the rest of the inspector", "rest of the inspector " + bench_support::Num(rest, 4, " ms"),
                        section <= rest);
  orvel::widget_store_destroy(store);
  return 0;
}
