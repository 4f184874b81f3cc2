// The node overlays build only what can show on the canvas: a pass over a
// canvas of the real size puts exactly the triangles into the batch that meet
// the canvas in a pass over an unbounded canvas (same camera), and an overlay
// wholly outside the canvas adds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/main_view/viewport_view.h"
#include "editor/viewport/viewport_math.h"
#include "support/orvel/cpu_window.h"

namespace {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

struct Case {
  const char* what;
  std::vector<NodeDef> nodes;
  int64_t primary = -1;
  bool shows = true;  // some of the overlay meets the canvas
};

NodeDef node(const char* name, K kind, int64_t parent, Vec2 at) {
  NodeDef n = NodeDef_Make(name, kind, parent);
  n.position = at;
  return n;
}

// Triangles of the batch from `first` on, as their corner boxes.
struct Tri {
  float x0, y0, x1, y1;
};
std::vector<Tri> trianglesFrom(const orvel::Batch& b, size_t first) {
  std::vector<Tri> out;
  for (size_t i = first; i + 3 <= b.indices.size(); i += 3) {
    Tri t{1e30f, 1e30f, -1e30f, -1e30f};
    for (size_t k = 0; k < 3; ++k) {
      const orvel::Vertex& v = b.vertices[b.indices[i + k]];
      t.x0 = std::min(t.x0, v.pos[0]), t.y0 = std::min(t.y0, v.pos[1]);
      t.x1 = std::max(t.x1, v.pos[0]), t.y1 = std::max(t.y1, v.pos[1]);
    }
    out.push_back(t);
  }
  return out;
}

size_t meeting(const std::vector<Tri>& tris, orvel::Rect c) {
  return size_t(std::count_if(tris.begin(), tris.end(), [&](const Tri& t) {
    return t.x0 < c.x + c.w && t.x1 > c.x && t.y0 < c.y + c.h && t.y1 > c.y;
  }));
}

TEST(ViewportOverlays, OnlyWhatMeetsTheCanvasIsBuilt) {
  // The camera shows world (0, 0) to (800, 600) in the canvas at (22, 22).
  const orvel::Rect canvas{0, 0, 800 + kRulerSize, 600 + kRulerSize};
  const orvel::Rect clip{kRulerSize, kRulerSize, 800, 600};
  // The unbounded canvas starts far up and left; its camera pans as far the
  // other way, so world points land where they land on the real canvas.
  constexpr float kFar = 1e5f;
  const orvel::Rect unbounded{-kFar, -kFar, 3 * kFar, 3 * kFar};
  auto named = [](NodeDef n, const char* field, const char* value) {
    if (std::string(field) == "bodyA") n.bodyA = value;
    return n;
  };
  NodeDef wide = node("Wide", K::CollisionShape, 0, {0, 0});
  wide.shapeSize = {3000, 3000};
  NodeDef lamp = node("Lamp", K::Light2D, -1, {-300, 300});
  lamp.light.radius = 400;
  NodeDef bone = node("Bone", K::Bone2D, -1, {-50, 300});
  bone.boneLength = 200;
  NodeDef cam = node("Cam", K::Camera, -1, {400, 900});
  cam.zoom = 1;
  const std::vector<Case> cases = {
      {"a marker and its label inside", {node("Inside", K::Node2D, -1, {100, 100})}},
      {"a marker far outside", {node("Far", K::Node2D, -1, {1e5f, 1e5f})}, -1, false},
      {"a marker left of the canvas whose label reaches in",
       {node("A-rather-long-name-for-a-label", K::Node2D, -1, {-150, 300})}},
      {"a label above the canvas", {node("Above", K::Node2D, -1, {300, -40})}, -1, false},
      {"a camera frame crossing the canvas, its centre below it", {cam}},
      {"a collision rectangle around the canvas, its body far below",
       {node("Body", K::StaticBody, -1, {400, 1800}), wide}},
      {"a joint outside whose line to its body crosses the canvas",
       {node("Post", K::StaticBody, -1, {-500, 300}),
        named(node("Hinge", K::Joint, -1, {1300, 300}), "bodyA", "Post")}},
      {"the primary light's range reaching in", {lamp}, 0},
      {"a bone pointing into the canvas", {bone}, 0},
      {"a joint far outside with its body far outside",
       {node("Post", K::StaticBody, -1, {-5000, 300}),
        named(node("Hinge", K::Joint, -1, {-4000, 300}), "bodyA", "Post")},
       -1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Cpu_Window win(1000, 800);
    State s;
    s.project.gameSize = {1280, 720};
    SceneDef scene;
    scene.name = "Main";
    scene.nodes = c.nodes;
    s.project.scenes.push_back(scene);
    s.currentScene = 0;
    s.primaryNode = c.primary;
    s.viewport.zoom = 1;
    s.viewport.size = {800, 600};
    s.viewport.pan = {400, 300};
    std::vector<NodeShape> shapes;
    Viewport_NodeShapesInto(s.project, s.project.scenes[0], shapes);
    ViewportData d;
    d.state = &s;
    d.shapes = shapes;
    orvel::Batch& b = win.t.batch;

    size_t first = b.indices.size();
    s.viewport.pan = {400 - kFar, 300 - kFar};
    Viewport_DrawNodeOverlays(d, &win.r, unbounded);
    std::vector<Tri> all = trianglesFrom(b, first);
    s.viewport.pan = {400, 300};
    first = b.indices.size();
    const size_t verticesBefore = b.vertices.size();
    Viewport_DrawNodeOverlays(d, &win.r, canvas);
    std::vector<Tri> built = trianglesFrom(b, first);

    ASSERT_FALSE(all.empty()) << "the overlay draws something on an unbounded canvas";
    EXPECT_EQ(meeting(built, clip), meeting(all, clip)) << "triangles that show";
    EXPECT_EQ(meeting(all, clip) > 0, c.shows);
    if (!c.shows) { EXPECT_EQ(b.vertices.size(), verticesBefore) << "nothing built for an overlay outside"; }
  }
}

}  // namespace
