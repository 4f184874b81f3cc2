// The node overlays build only what can show on the canvas: a pass over a
// canvas of the real size puts exactly the triangles into the batch that meet
// the canvas in a pass over an unbounded canvas (same camera), and an overlay
// wholly outside the canvas adds nothing. And what the painter puts on
// screen, rendered offscreen: the guides and the selection's outline land on
// the pixels the camera maps them to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/main_view/viewport_view.h"
#include "editor/viewport/viewport_math.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/clip.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "support/orvel/cpu_window.h"
#include "support/orvel/frame.h"
#include "support/orvel/offscreen_pixels.h"
#include "support/vulkan.h"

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

// One scene of `nodes` shown in an 800 x 600 viewport at zoom 1, with the
// node shapes the overlays are drawn from.
struct OverlayView {
  State s;
  std::vector<NodeShape> shapes;
  ViewportData d;
  explicit OverlayView(const std::vector<NodeDef>& nodes, int64_t primary = -1) {
    s.project.gameSize = {1280, 720};
    SceneDef scene;
    scene.name = "Main";
    scene.nodes = nodes;
    s.project.scenes.push_back(scene);
    s.currentScene = 0;
    s.primaryNode = primary;
    s.viewport.zoom = 1;
    s.viewport.size = {800, 600};
    s.viewport.pan = {400, 300};
    Viewport_NodeShapesInto(s.project, s.project.scenes[0], shapes);
    d.state = &s;
    d.shapes = shapes;
  }
  OverlayView(const OverlayView&) = delete;
};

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
    if (std::string(field) == "bodyA") n.bodyAMut() = value;
    return n;
  };
  NodeDef wide = node("Wide", K::CollisionShape, 0, {0, 0});
  wide.shapeSizeMut() = {3000, 3000};
  NodeDef lamp = node("Lamp", K::Light2D, -1, {-300, 300});
  lamp.lightMut().radius = 400;
  NodeDef bone = node("Bone", K::Bone2D, -1, {-50, 300});
  bone.boneLengthMut() = 200;
  NodeDef cam = node("Cam", K::Camera, -1, {400, 900});
  cam.zoomMut() = 1;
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
    OverlayView view(c.nodes, c.primary);
    State& s = view.s;
    ViewportData& d = view.d;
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

// A closed shape is outlined and faintly filled; a point list too long to
// cut into triangles each frame (one a tool wrote, crossing itself) is only
// outlined, so the canvas stays quick whatever the file holds.
TEST(ViewportOverlays, LongPointListsAreOutlinedWithoutTheFill) {
  auto wave = [](size_t count) {
    std::vector<Vec2> pts;
    for (size_t i = 0; i < count; ++i)
      pts.push_back({float(i) * 800 / float(count), 300 + 250 * std::sin(float(i) * 0.37f)});
    return pts;
  };
  auto ring = [](size_t count) {
    std::vector<Vec2> pts;
    for (size_t i = 0; i < count; ++i) {
      float t = float(i) * 6.2831853f / float(count);
      pts.push_back({400 + 200 * std::cos(t), 300 + 200 * std::sin(t)});
    }
    return pts;
  };
  // Collision shapes sit under a body, which gives them their colour.
  auto shape = [](K kind, ambervane::CollisionShapeKind form, std::vector<Vec2> pts) {
    NodeDef n = node("Shape", kind, kind == K::CollisionShape ? 0 : -1, {0, 0});
    n.shapeMut() = form;
    n.pointsMut() = std::move(pts);
    return n;
  };
  using F = ambervane::CollisionShapeKind;
  struct Row {
    const char* what;
    NodeDef n;
    bool filled;
  } rows[] = {
      {"an L of 6 points",
       shape(K::CollisionShape, F::Polygon, {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {0, 100}}), true},
      {"a rectangle", shape(K::CollisionShape, F::Rectangle, {}), true},
      {"a circle of 256 points, the most that are filled", shape(K::CollisionShape, F::Polygon, ring(256)), true},
      {"a circle of 257 points", shape(K::CollisionShape, F::Polygon, ring(257)), false},
      {"a wave of 5000 points that crosses itself", shape(K::CollisionShape, F::Polygon, wave(5000)), false},
      {"an occluder of 20000 points", shape(K::LightOccluder, F::Polygon, wave(20000)), false},
      {"a segment is never filled", shape(K::CollisionShape, F::Segment, wave(40)), false},
  };
  for (Row& r : rows) {
    test_support::Cpu_Window win(1000, 800);
    r.n.shapeSizeMut() = {100, 60};
    OverlayView view({node("Body", K::StaticBody, -1, {0, 0}), r.n});
    orvel::Batch& b = win.t.batch;
    const size_t first = b.vertices.size();
    Viewport_DrawNodeOverlays(view.d, &win.r, {0, 0, 800 + kRulerSize, 600 + kRulerSize});
    size_t fill = 0, outline = 0;
    for (size_t i = first; i < b.vertices.size(); ++i) {
      const float a = b.vertices[i].color[3];
      fill += a > 0.07f && a < 0.09f;
      outline += a > 0.5f;
    }
    EXPECT_GE(outline, std::max<size_t>(r.n.points().size(), 4)) << r.what << ": outlined";
    EXPECT_EQ(fill > 0, r.filled) << r.what;
  }
}

// The selection's outlines: one that misses the canvas builds nothing, and
// a selection of a whole large scene is outlined plainly, a few vertices a
// node, where a handful of selected nodes keep their soft edges.
TEST(ViewportOverlays, SelectionOutlinesMeetTheCanvasAndStayLightWhenMany) {
  const orvel::Rect canvas{0, 0, 800 + kRulerSize, 600 + kRulerSize};
  // Zones have bounds (a box), navigation regions none (a ring).
  for (K kind : {K::CameraZone, K::NavRegion}) {
    SCOPED_TRACE(kind == K::CameraZone ? "boxes" : "rings");
    auto outlined = [&](size_t count, size_t inside) {
      std::vector<NodeDef> nodes;
      for (size_t i = 0; i < count; ++i) {
        // `inside` of them on the canvas, the rest far to the right of it.
        const float x = i < inside ? 50.0f + float(i % 20) * 30 : 5000.0f + float(i);
        NodeDef n = node("Zone", kind, -1, {x, 100.0f + float(i % 10) * 40});
        n.shapeSizeMut() = {20, 20};
        nodes.push_back(n);
      }
      OverlayView view(nodes, -1);
      for (size_t i = 0; i < count; ++i) view.s.selection.push_back(int64_t(i));
      test_support::Cpu_Window win(1000, 800);
      const size_t before = win.t.batch.vertices.size();
      drawSelection(view.d, &win.r, canvas);
      return win.t.batch.vertices.size() - before;
    };
    const size_t few = outlined(10, 10), fewOutside = outlined(10, 4);
    EXPECT_GT(few, 0u);
    EXPECT_EQ(fewOutside * 10, few * 4) << "outlines off the canvas build nothing";
    EXPECT_EQ(outlined(10, 0), 0u);
    const size_t many = outlined(4000, 4000);
    EXPECT_LE(many, 4000u * 18) << "plain outlines: a strip of a few vertices each";
    EXPECT_LT(many / 4000, few / 10) << "lighter than the soft-edged ones";
    EXPECT_EQ(outlined(4000, 100) * 40, many) << "and only those on the canvas";
  }
}

// A crowd of unbounded nodes on a few spots: their labels stack downwards,
// and those pushed below the canvas keep their place but put nothing into
// the batch, so the batch holds only labels that show, however big the crowd.
TEST(ViewportOverlays, LabelsACrowdPushesBelowTheCanvasAreNotBuilt) {
  struct Crowd {
    const char* what;
    int nodes;
    bool allDrawn;
  };
  const Crowd crowds[] = {
      {"a few labels, all in view", 5, true},
      {"more labels than the canvas holds", 200, false},
      {"ten times as many", 2000, false},
  };
  size_t drawnAtTwoHundred = 0;
  for (const Crowd& c : crowds) {
    SCOPED_TRACE(c.what);
    test_support::Cpu_Window win(1000, 800);
    std::vector<NodeDef> nodes;
    for (int i = 0; i < c.nodes; ++i)
      nodes.push_back(node(("Crowd" + std::to_string(i)).c_str(), K::Node2D, -1, {float(100 * (i % 3)), 100}));
    OverlayView view(nodes);
    ViewportData& d = view.d;
    const orvel::Rect canvas{0, 0, 800 + kRulerSize, 600 + kRulerSize};
    const orvel::Rect clip{kRulerSize, kRulerSize, 800, 600};
    orvel::Batch& b = win.t.batch;
    const size_t first = b.vertices.size();
    ViewportLabel_BeginFrame();
    orvel::push_clip(&win.r, clip);
    Viewport_DrawNodeOverlays(d, &win.r, canvas);
    orvel::pop_clip(&win.r);
    const auto [placed, drawn] = ViewportLabel_LastFrame();
    EXPECT_EQ(placed, size_t(c.nodes)) << "every label takes its place";
    EXPECT_EQ(drawn == placed, c.allDrawn);
    if (c.nodes == 200) drawnAtTwoHundred = drawn;
    if (c.nodes == 2000) { EXPECT_EQ(drawn, drawnAtTwoHundred) << "the canvas, not the crowd, bounds what is drawn"; }
    size_t glyphs = 0, outside = 0;  // glyph corners
    for (size_t v = first; v < b.vertices.size(); ++v) {
      const orvel::Vertex& q = b.vertices[v];
      if (q.kind != orvel::VERTEX_KIND_GLYPH) continue;
      ++glyphs;
      const float x = q.pos[0], y = q.pos[1];
      if (x < clip.x - 20 || x > clip.x + clip.w + 20 || y < clip.y - 20 || y > clip.y + clip.h + 20) ++outside;
    }
    EXPECT_GT(glyphs, 0u);
    EXPECT_EQ(outside, 0u) << "no glyph of a label below the canvas";
  }
}

// ---- Pixels of the painter ----

// The painter on the real pipeline, into an offscreen picture of 240 x 180.
// The camera puts world (0, 0) on the drawing area's top-left corner, so a
// world point (x, y) lands on pixel (22 + x, 22 + y).
class ViewportPixels : public ::testing::Test {
 protected:
  static constexpr uint32_t kW = 240, kH = 180;
  orvel::Renderer r;
  orvel::Text text;
  void SetUp() override {
    AMBERVANE_NEED_VULKAN();
    orvel::Renderer_Options o;
    ASSERT_TRUE(orvel::renderer_init_headless(&r, o)) << "a Vulkan device is there but none could be made";
    ASSERT_TRUE(orvel::text_system_init(&r, &text));
  }
  void TearDown() override {
    if (r.device) orvel::renderer_destroy(&r);
    orvel::text_free_cpu(text);
    orvel::temp_reset();
  }
  // A scene with one sprite whose box runs from world (70, 60) to (130, 100)
  // around its origin at (100, 80); no grid, so the area is plain background.
  static State scene() {
    State s;
    s.project.gameSize = {1280, 720};
    SceneDef sc;
    sc.name = "Main";
    NodeDef ship = NodeDef_Make("Ship", K::Sprite, -1);
    ship.position = {100, 80};
    sc.nodes.push_back(ship);
    s.project.scenes.push_back(sc);
    s.currentScene = 0;
    s.viewport.zoom = 1;
    s.viewport.size = {float(kW) - kRulerSize, float(kH) - kRulerSize};
    s.viewport.pan = {s.viewport.size.x / 2, s.viewport.size.y / 2};
    s.viewport.showGrid = false;
    return s;
  }
  orvel::Offscreen_Pixels paint(const State& s, GuideDrag drag) {
    NodeShape ship;
    ship.visible = true;
    ship.world.origin = {100, 80};
    ship.hasBounds = true;
    ship.corners[0] = {70, 60}, ship.corners[1] = {130, 60}, ship.corners[2] = {130, 100}, ship.corners[3] = {70, 100};
    const NodeShape shapes[1] = {ship};
    ViewportData d;
    d.state = &s;
    d.shapes = shapes;
    d.guideDrag = drag;
    d.theme = test_support::test_theme();
    d.mouse = {-100, -100};  // outside: no cursor marks
    orvel::offscreen_begin(&r, kW, kH, 1024);
    drawViewport(&d, orvel::Canvas_Painter{&r, {0, 0, float(kW), float(kH)}});
    orvel::Offscreen_Pixels out;
    orvel::offscreen_render(&r, &out);
    orvel::temp_reset();
    return out;
  }
};

uint8_t srgbByte(float linear) {
  float v = std::clamp(linear, 0.0f, 1.0f);
  v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
  return uint8_t(std::lround(v * 255));
}
test_support::Rgba srgb(orvel::Color c) { return {srgbByte(c.r), srgbByte(c.g), srgbByte(c.b), 255}; }
int apart(test_support::Rgba a, test_support::Rgba b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST_F(ViewportPixels, GuidesAndTheSelectionOutlineLandWhereTheCameraPutsThem) {
  const test_support::Rgba background{0x10, 0x12, 0x18, 255};
  const test_support::Rgba guide = srgb({0.25f, 0.8f, 0.95f, 1});
  const test_support::Rgba primary = srgb(test_support::test_theme().primary);
  enum What { Background, Guide_Colour, Primary };
  struct Probe {
    int x, y;
    What want;
  };
  struct Case {
    const char* what;
    std::vector<Guide> guides;
    bool hidden = false;
    GuideDrag drag;
    std::vector<int64_t> selection;
    int64_t primaryNode = -1;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"a vertical guide at world x 40 is the pixel column 62 only",
       {{true, 40}},
       false,
       {},
       {},
       -1,
       {{62, 60, Guide_Colour}, {62, 140, Guide_Colour}, {60, 60, Background}, {64, 60, Background}}},
      {"a horizontal guide at world y 120 is the pixel row 142 only",
       {{false, 120}},
       false,
       {},
       {},
       -1,
       {{40, 142, Guide_Colour}, {200, 142, Guide_Colour}, {40, 140, Background}, {40, 144, Background}}},
      {"hidden guides draw nothing",
       {{true, 40}, {false, 120}},
       true,
       {},
       {},
       -1,
       {{62, 60, Background}, {40, 142, Background}}},
      {"a guide dragged while the guides are hidden still shows, at its dragged place",
       {{true, 40}},
       true,
       {true, true, 0, 150},
       {},
       -1,
       {{172, 60, Guide_Colour}, {62, 60, Background}}},
      {"an unselected node has no outline",
       {},
       false,
       {},
       {},
       -1,
       {{122, 82, Background}, {92, 102, Background}, {122, 102, Background}}},
      {"a selected node is outlined on its box, not inside it",
       {},
       false,
       {},
       {0},
       -1,
       {{122, 82, Primary},
        {122, 122, Primary},
        {92, 102, Primary},
        {152, 102, Primary},
        {110, 95, Background},
        {122, 102, Background}}},
      {"the primary node is outlined and marks its origin",
       {},
       false,
       {},
       {0},
       0,
       {{122, 82, Primary}, {152, 102, Primary}, {122, 102, Primary}, {110, 92, Background}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    State s = scene();
    s.project.scenes[0].guides = c.guides;
    s.viewport.guidesHidden = c.hidden;
    s.selection = c.selection;
    s.primaryNode = c.primaryNode;
    orvel::Offscreen_Pixels out = paint(s, c.drag);
    ASSERT_EQ(out.width, kW);
    ASSERT_EQ(out.height, kH);
    const test_support::Pixels_View px = test_support::pixels_of(out);
    for (const Probe& p : c.probes) {
      const test_support::Rgba got = test_support::pixel_at(px, p.x, p.y);
      SCOPED_TRACE(::testing::Message() << "pixel (" << p.x << ", " << p.y << ") is " << got);
      if (p.want == Background) {
        EXPECT_LE(apart(got, background), 3) << "nothing drawn here";
      } else {
        // Anti-aliased edges blend with the background: the pixel must lie
        // nearer the wanted colour than the background, and well off it.
        const test_support::Rgba want = p.want == Guide_Colour ? guide : primary;
        EXPECT_LT(apart(got, want), apart(got, background));
        EXPECT_GT(apart(got, background), 40);
      }
    }
  }
}

}  // namespace
