// The viewport's node overlays for collision shapes and light occluders with
// long point lists, one pass over an 800 x 600 canvas in a window without a
// GPU: a small polygon, circles of 256 and 5,000 points, a 5,000-point wave
// that crosses itself (the shape and the occluder) and a 20,000-point one.
// Past 256 points only the outline is drawn (goal: a pass grows with the
// points, well under a 16.7 ms frame at 20,000). For comparison, the fill
// that used to be drawn for the 5,000-point wave, cut into triangles alone.
// And the names of a flat scene of 20,000 Node2D: all on one spot (a scene
// made by pasting, or read from a file without positions), where each name
// used to be measured and walked down past every name before it (about 2 s a
// frame), and spread over a grid beyond the canvas. Prints the median of the
// passes in milliseconds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../bench_best_of.h"
#include "../bench_report.h"
#include "editor/main_view/viewport_view.h"
#include "editor/viewport/viewport_math.h"
#include "orvel/render/clip.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "support/orvel/cpu_window.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
using F = ambervane::CollisionShapeKind;

namespace {

std::vector<Vec2> wave(size_t count) {
  std::vector<Vec2> pts;
  for (size_t i = 0; i < count; ++i)
    pts.push_back({float(i) * 780 / float(count), 300 + 250 * std::sin(float(i) * 0.37f)});
  return pts;
}

std::vector<Vec2> ring(size_t count) {
  std::vector<Vec2> pts;
  for (size_t i = 0; i < count; ++i) {
    float t = float(i) * 6.2831853f / float(count);
    pts.push_back({400 + 250 * std::cos(t), 300 + 250 * std::sin(t)});
  }
  return pts;
}

// A scene of `nodes` in an 800 x 600 view at zoom 1, ready to paint.
struct PaintedScene {
  State s;
  std::vector<NodeShape> shapes;
  ViewportData d;
  explicit PaintedScene(std::vector<NodeDef> nodes) {
    s.project.gameSize = {1280, 720};
    SceneDef scene;
    scene.name = "Main";
    scene.nodes = std::move(nodes);
    s.project.scenes.push_back(std::move(scene));
    s.currentScene = 0;
    s.viewport.zoom = 1;
    s.viewport.size = {800, 600};
    s.viewport.pan = {400, 300};
    Viewport_NodeShapesInto(s.project, s.project.scenes[0], shapes);
    d.state = &s;
    d.shapes = shapes;
  }
  PaintedScene(const PaintedScene&) = delete;
};

const orvel::Rect kCanvas{0, 0, 800 + kRulerSize, 600 + kRulerSize};

double overlayPass(K kind, std::vector<Vec2> pts) {
  std::vector<NodeDef> nodes;
  nodes.push_back(NodeDef_Make("Body", K::StaticBody, -1));
  NodeDef n = NodeDef_Make("Shape", kind, kind == K::CollisionShape ? 0 : -1);
  n.shapeMut() = F::Polygon;
  n.pointsMut() = std::move(pts);
  nodes.push_back(std::move(n));
  PaintedScene scene(std::move(nodes));
  test_support::Cpu_Window win(1000, 800);
  return bench_support::MedianMs(15, [&] {
    orvel::batch_reset(&win.t);
    Viewport_DrawNodeOverlays(scene.d, &win.r, kCanvas);
  });
}

// One pass over the names of `count` Node2D, all at the origin or spread
// one every 40 units on a grid 100 wide, inside the canvas's clip.
double namesPass(size_t count, bool spread) {
  std::vector<NodeDef> nodes;
  for (size_t i = 0; i < count; ++i) {
    NodeDef n = NodeDef_Make("s" + std::to_string(i), K::Node2D, -1);
    if (spread) n.position = {float(i % 100) * 40, float(i / 100) * 40};
    nodes.push_back(std::move(n));
  }
  PaintedScene scene(std::move(nodes));
  test_support::Cpu_Window win(1000, 800);
  const orvel::Rect clip{kRulerSize, kRulerSize, 800, 600};
  return bench_support::MedianMs(15, [&] {
    orvel::batch_reset(&win.t);
    ViewportLabel_BeginFrame();
    orvel::push_clip(&win.r, clip);
    Viewport_DrawNodeOverlays(scene.d, &win.r, kCanvas);
    orvel::pop_clip(&win.r);
  });
}

}  // namespace

int main() {
  struct Row {
    const char* what;
    K kind;
    std::vector<Vec2> pts;
  } rows[] = {
      {"polygon, 6 points (filled)", K::CollisionShape, {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}}},
      {"circle, 256 points (filled)", K::CollisionShape, ring(256)},
      {"circle, 5000 points", K::CollisionShape, ring(5000)},
      {"wave crossing itself, 5000", K::CollisionShape, wave(5000)},
      {"occluder wave, 5000", K::LightOccluder, wave(5000)},
      {"occluder wave, 20000", K::LightOccluder, wave(20000)},
  };
  // "Well under a frame" is read as under 16.7 ms for the verdict.
  auto underAFrame = [](const std::string& figure, double ms) {
    bench_support::Result(figure, bench_support::Num(ms, 3, " ms"), "well under 16.7 ms", "", ms < 16.7);
  };
  for (Row& r : rows) {
    const double ms = overlayPass(r.kind, r.pts);
    std::printf("overlay pass, %-30s %8.3f ms\n", r.what, ms);
    if (r.pts.size() == 20000) underAFrame(std::string("overlay pass, ") + r.what, ms);
  }
  // What the fill of the 5000-point wave alone cost each frame before.
  std::vector<Vec2> w = wave(5000);
  test_support::Cpu_Window win(1000, 800);
  const float col[4] = {1, 1, 1, 0.08f};
  double fill = bench_support::MedianMs(3, [&] {
    orvel::batch_reset(&win.t);
    orvel::draw_polygon(&win.r, {reinterpret_cast<const float(*)[2]>(w.data()), w.size()}, true, col);
  });
  std::printf("for comparison, the fill of the 5000-point wave alone: %8.3f ms\n", fill);
  const double oneSpot = namesPass(20000, false);
  std::printf("names of 20000 Node2D on one spot:     %8.3f ms  (goal: well under a 16.7 ms frame; it was ~2000 ms)\n",
              oneSpot);
  underAFrame("names of 20000 Node2D on one spot", oneSpot);
  std::printf("names of 20000 Node2D on a grid:       %8.3f ms\n", namesPass(20000, true));
  return 0;
}
