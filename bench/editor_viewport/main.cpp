// The viewport's scene preview on a scene of 5,000 nodes (200 component
// instances, four 256 x 256 painted tile layers, sprites over 20 textures):
//   the scene signature and the render key, computed every frame
//     (goal: together <= 10 % of a 16.7 ms frame, 1.67 ms);
//   a full rebuild of the live scene (goal < 100 ms), and a render without one;
//   the refresh over idle frames and over a move (renders and rebuilds counted);
//   hit-testing: a pick at a point, a gizmo hit and a box selection over the
//     view (goal < 1 ms each).
// Software path (EDITOR_PREVIEW_SOFTWARE), 800 x 600.
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_best_of.h"
#include "../bench_report.h"
#include "editor/store/state.h"
#include "editor/viewport/preview.h"
#include "editor/viewport/preview_refresh.h"
#include "editor/viewport/scene_signature.h"
#include "editor/viewport/viewport_math.h"
#include "editor/viewport/viewport_tools.h"
#include "engine/core/log.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
namespace fs = std::filesystem;

namespace {

constexpr int kNodes = 5000, kInstances = 200, kTileLayers = 4, kTileSide = 256, kTextures = 20;

void writePicture(const fs::path& path, uint32_t argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

State benchState(const fs::path& dir) {
  State s;
  s.project.folder = dir.string();
  s.project.gameSize = {1280, 720};
  for (int t = 0; t < kTextures; ++t)
    writePicture(dir / ("t" + std::to_string(t) + ".png"), 0xFF000000u | (uint32_t)(t * 12345678));
  SceneDef level;
  level.name = "Level";
  std::vector<NodeDef> nodes;
  for (int m = 0; m < kTileLayers; ++m) {
    NodeDef map = NodeDef_Make("Map" + std::to_string(m), K::TileMap, -1);
    ambervane::TileLayerData layer{"layer", 0, 0, 0, kTileSide, kTileSide, {}};
    layer.tiles.resize((size_t)kTileSide * kTileSide);
    for (size_t i = 0; i < layer.tiles.size(); ++i) layer.tiles[i] = (uint32_t)(i % 7 + 1);
    map.tilemapMut().painted.push_back(std::move(layer));
    nodes.push_back(std::move(map));
  }
  int64_t group = -1;
  for (int i = (int)nodes.size(); i < kNodes; ++i) {
    NodeDef n;
    if (i % 25 == 0 && i / 25 <= kInstances) {
      n = NodeDef_Make("Enemy" + std::to_string(i), K::Component, -1);
      n.componentMut() = "components/enemy" + std::to_string(i % 4) + ".component.xml";
    } else if (i % 10 == 1) {
      n = NodeDef_Make("Group" + std::to_string(i), K::Node2D, -1);
      group = (int64_t)nodes.size();
    } else {
      n = NodeDef_Make("Sprite" + std::to_string(i), K::Sprite, group);
      n.texture = "t" + std::to_string(i % kTextures) + ".png";
    }
    n.position = {float(i % 97) * 13, float(i % 89) * 8};
    nodes.push_back(std::move(n));
  }
  level.nodes = std::move(nodes);
  s.project.scenes.push_back(std::move(level));
  for (int c = 0; c < 4; ++c) {
    SceneDef comp;
    comp.name = "enemy" + std::to_string(c);
    comp.component = "components/enemy" + std::to_string(c) + ".component.xml";
    std::vector<NodeDef> cn;
    cn.push_back(NodeDef_Make("Root", K::Node2D, -1));
    for (int k = 0; k < 8; ++k) {
      NodeDef n = NodeDef_Make("Part" + std::to_string(k), K::Sprite, 0);
      n.texture = "t" + std::to_string((c + k) % kTextures) + ".png";
      n.position = {float(k * 4), 0};
      cn.push_back(std::move(n));
    }
    comp.nodes = std::move(cn);
    s.project.scenes.push_back(std::move(comp));
  }
  s.currentScene = 0;
  s.viewport.zoom = 0.5f;
  s.viewport.size = {800, 600};
  s.viewport.pan = {640, 360};
  s.viewport.animate = false;
  return s;
}

int uploads = 0;

// Hit-testing on the live scene, as a press on the canvas does it: the
// frame's node shapes (built once per frame by the panel), then a pick, a
// gizmo hit of the primary node and a box selection over the whole view.
void benchHitTests(State& s) {
  const SceneDef& scene = s.project.scenes[0];
  std::vector<NodeShape> shapes;
  double build = bench_support::MedianMs(21, [&] { Viewport_NodeShapesInto(s.project, scene, shapes); });
  const int64_t target = 1234;
  const NodeShape& aim = shapes[target];
  Vec2 world = aim.world.origin;
  if (aim.hasBounds) world = {(aim.corners[0].x + aim.corners[2].x) / 2, (aim.corners[0].y + aim.corners[2].y) / 2};
  Vec2 local = Viewport_WorldToLocal(s.viewport, world);
  int64_t picked = -1;
  double pick = bench_support::MedianMs(101, [&] { picked = pickNode(s, shapes, local, world); });
  s.primaryNode = target;
  s.viewport.tool = Tool::Transform;
  DragMode mode = DragMode::None;
  double gizmo = bench_support::MedianMs(101, [&] { mode = gizmoHit(s, shapes, local, world); });
  // The band from corner to corner of the 800 x 600 view.
  ViewportDrag band;
  band.mode = DragMode::Box;
  band.startMouse = Viewport_LocalToWorld(s.viewport, {0, 0});
  band.mouse = Viewport_LocalToWorld(s.viewport, {800, 600});
  size_t boxed = 0;
  double box =
      bench_support::MedianMs(21, [&] { boxed = Viewport_BoxPick(shapes, scene, band.startMouse, band.mouse).size(); });
  double release = bench_support::MedianMs(21, [&] {
    s.selection.clear();
    boxSelect(s, band);
  });
  std::printf("node shapes (once a frame):       %7.3f ms\n", build);
  std::printf("pick at a point:                  %7.3f ms  (node %lld of %zu; goal < 1 ms)\n", pick, (long long)picked,
              shapes.size());
  bench_support::AtMost("pick at a point", pick, 3, 1, " ms", "", true);
  std::printf("gizmo hit (Transform tool):       %7.3f ms  (%.2f us, mode %d; goal < 1 ms)\n", gizmo, gizmo * 1000,
              int(mode));
  bench_support::AtMost("gizmo hit (Transform tool)", gizmo, 3, 1, " ms", "", true);
  std::printf("box over the view, pick only:     %7.3f ms  (%zu nodes)\n", box, boxed);
  std::printf("box selection on release:         %7.3f ms  (goal < 1 ms)\n", release);
  bench_support::AtMost("box selection on release", release, 3, 1, " ms", "", true);
}

}  // namespace

int main() {
  setenv("EDITOR_PREVIEW_SOFTWARE", "1", 1);
  ambervane::Log_SetSink([](ambervane::LogLevel, std::string_view, void*) {}, nullptr);
  fs::path dir = fs::temp_directory_path() / ("ambervane_bench_viewport_" + std::to_string(getpid()));
  fs::create_directories(dir);
  State s = benchState(dir);
  std::string text;
  SceneSignature_Text(s, s.project.scenes[0], text);
  std::printf("scene: %zu nodes (%d component instances, %d tile layers of %dx%d), signature text %.1f MB\n",
              s.project.scenes[0].nodes.size(), kInstances, kTileLayers, kTileSide, kTileSide, text.size() / 1e6);

  // Worked out in full (the list was just changed), and again on a frame
  // where nothing changed (the last one is used again after its outside
  // reads are checked).
  double sigFull = bench_support::MedianMs(21, [&] {
    s.project.scenes[0].nodes.mut();
    (void)sceneSignature(s, s.project.scenes[0]);
  });
  double sig = bench_support::MedianMs(21, [&] { (void)sceneSignature(s, s.project.scenes[0]); });
  double keyFull = bench_support::MedianMs(21, [&] {
    s.project.scenes[0].nodes.mut();
    (void)Viewport_PreviewKey(s, 800, 600, 1);
  });
  double key = bench_support::MedianMs(21, [&] { (void)Viewport_PreviewKey(s, 800, 600, 1); });
  std::printf("scene signature, list changed:    %7.3f ms\n", sigFull);
  std::printf("scene signature, nothing changed: %7.3f ms\n", sig);
  std::printf("render key, list changed:         %7.3f ms\n", keyFull);
  std::printf("render key, nothing changed:      %7.3f ms  (goal <= 1.67 ms, 10 %% of a 16.7 ms frame)\n", key);
  bench_support::AtMost("render key, nothing changed", key, 3, 1.67, " ms");

  double first = bench_support::MedianMs(1, [&] { Preview_Render(s, 800, 600, 1); });
  double rebuild = bench_support::MedianMs(7, [&] {
    preview.lastSignature = 0;
    Preview_Render(s, 800, 600, 1);
  });
  double render = bench_support::MedianMs(7, [&] {
    s.project.scenes[0].nodes[10].position.x += 1;
    Preview_Render(s, 800, 600, 1);
  });
  std::printf("first render (textures loaded):   %7.2f ms\n", first);
  std::printf("full rebuild and render:          %7.2f ms  (goal < 100 ms)\n", rebuild);
  bench_support::AtMost("full rebuild and render", rebuild, 2, 100, " ms", "", true);
  std::printf("render without a rebuild (move):  %7.2f ms\n", render);
  std::printf("  so the rebuild alone:           %7.2f ms\n", rebuild - render);

  // The refresh over frames, with an image cache that takes every upload.
  PreviewGPU hooks;
  hooks.updateImage = [](int, int, std::span<const uint8_t>) { return ++uploads, true; };
  hooks.loadImage = [](int, int, std::span<const uint8_t>) { return ++uploads, true; };
  Preview_SetGPU(hooks);
  int fakeRenderer = 0;
  std::vector<Msg> msgs;
  orvel::Ctx<Msg> ctx;
  ctx.renderer = reinterpret_cast<orvel::Renderer*>(&fakeRenderer);
  ctx.msgs = &msgs;
  ViewportPreviewArea area{{800, 600}, 1, true};
  Viewport_RefreshPreview(&ctx, s, area);
  int64_t renders0 = preview.renders, rebuilds0 = preview.rebuilds;
  double idle = bench_support::MedianMs(60, [&] { Viewport_RefreshPreview(&ctx, s, area); });
  std::printf("idle frame (refresh, 60 frames):  %7.3f ms, renders %lld, rebuilds %lld\n", idle,
              (long long)(preview.renders - renders0), (long long)(preview.rebuilds - rebuilds0));
  renders0 = preview.renders, rebuilds0 = preview.rebuilds;
  double drag = bench_support::MedianMs(30, [&] {
    s.project.scenes[0].nodes[20].position.x += 2;
    Viewport_RefreshPreview(&ctx, s, area);
  });
  std::printf("move drag frame (30 frames):      %7.2f ms, renders %lld, rebuilds %lld\n", drag,
              (long long)(preview.renders - renders0), (long long)(preview.rebuilds - rebuilds0));
  benchHitTests(s);
  Preview_Destroy();
  fs::remove_all(dir);
  return 0;
}
