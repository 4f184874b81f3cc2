// What the canvas draws over the preview for nodes: overlays of the kinds
// that draw nothing themselves (markers, collision shapes, camera frames,
// joints, ranges, bones) and the selection with its gizmos. A node's overlay
// is built only when the screen box it can reach meets the canvas, so a pass
// costs what can be seen, not what the scene holds.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/store/kind_style.h"
#include "editor/store/selection.h"
#include "editor/main_view/viewport_view.h"
#include "editor/viewport/viewport_math.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"

namespace ambervane_editor {

namespace {

using ambervane::SceneNodeKind;
using orvel::Rect;
using orvel::Renderer;

constexpr float kPi = 3.14159265358979323846f;

// World to window for the canvas at R.
struct Mapper {
  // A reference, so a Mapper must not outlive the state it was made from; each drawing pass makes
  // its own.
  const ViewportState& v;
  Rect R;
  Vec2 operator()(Vec2 w) const {
    // The local point is counted from the corner inside the rulers, hence the ruler's size on top
    // of the canvas's corner.
    Vec2 l = Viewport_WorldToLocal(v, w);
    return {R.x + kRulerSize + l.x, R.y + kRulerSize + l.y};
  }
};

void arr(orvel::Color c, float out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }
orvel::Color alpha(orvel::Color c, float a) { return {c.r, c.g, c.b, a}; }

// The screen box an overlay can touch; a pass skips the overlay when the box
// misses the canvas.
struct Reach {
  // Starts inside out, with the minimum at +infinity and the maximum at -infinity, so the first
  // point sets all four sides and a box without points meets nothing. y0, x1 and y1 are set from
  // x0, which must stay declared first.
  float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  void add(Vec2 p, float pad = 0) {
    // std::min and std::max keep their first argument when the second is NaN, so a NaN point
    // leaves the box as it was.
    x0 = std::min(x0, p.x - pad), y0 = std::min(y0, p.y - pad);
    x1 = std::max(x1, p.x + pad), y1 = std::max(y1, p.y + pad);
  }
  // NaN corners never meet: nothing drawn from them would show either.
  bool meets(Rect c) const { return x0 <= c.x + c.w && x1 >= c.x && y0 <= c.y + c.h && y1 >= c.y; }
};

// A filled disc is one square whose corners the fragment shader rounds off:
// four vertices instead of a fan with its anti-aliased fringe. Half a pixel
// wider, so its edge fades out where the fan's fringe did.
void circle(Renderer* r, Vec2 p, float radius, orvel::Color c) {
  float col[4];
  arr(c, col);
  // The corner radius equals half the square's side, which makes the square a disc: a radius of 5
  // gives an 11 pixel square with corners of 5.5.
  const float R = radius + 0.5f;
  orvel::draw_rect(r, {p.x - R, p.y - R, 2 * R, 2 * R}, col, R);
}
void ring(Renderer* r, Vec2 p, float radius, float thickness, orvel::Color c) {
  float col[4], ctr[2] = {p.x, p.y};
  arr(c, col);
  orvel::draw_ring(r, ctr, radius, thickness, col);
}
// Vec2 is two packed floats: a list of them is the renderer's point list.
std::span<const float[2]> points(std::span<const Vec2> pts) {
  // The cast below relies on this layout; a further member in Vec2 would stop the build here. The
  // span owns nothing, so the points must outlive its use.
  static_assert(sizeof(Vec2) == 2 * sizeof(float));
  return {reinterpret_cast<const float(*)[2]>(pts.data()), pts.size()};
}
void polyline(Renderer* r, std::span<const Vec2> pts, float width, orvel::Color c) {
  // Fewer than two points make no line, so callers may pass short lists.
  if (pts.size() < 2) return;
  float col[4];
  arr(c, col);
  orvel::draw_polyline(r, points(pts), width, col);
}
void line(Renderer* r, Vec2 a, Vec2 b, float width, orvel::Color c) {
  const Vec2 pts[2] = {a, b};
  polyline(r, pts, width, c);
}
void polygon(Renderer* r, std::span<const Vec2> pts, orvel::Color c) {
  float col[4];
  arr(c, col);
  orvel::draw_polygon(r, points(pts), true, col);
}
// `c` is the centre, not a corner. A null `border` leaves only the fill.
void square(Renderer* r, Vec2 c, float side, orvel::Color fillC, const orvel::Color* border) {
  Rect q{c.x - side / 2, c.y - side / 2, side, side};
  float col[4];
  arr(fillC, col);
  orvel::draw_rect(r, q, col, 0);
  if (border) {
    arr(*border, col);
    orvel::draw_rect_outline(r, q, 1, col, 0);
  }
}

Vec2 apply(const Transform2D& t, Vec2 p) {
  return {t.origin.x + p.x * t.x.x + p.y * t.y.x, t.origin.y + p.x * t.x.y + p.y * t.y.y};
}

// These kinds can be a joint's ends and lend their colour to the collision shapes beneath them; a
// new body kind has to be added here for both.
bool isBody(SceneNodeKind k) {
  return k == SceneNodeKind::StaticBody || k == SceneNodeKind::DynamicBody || k == SceneNodeKind::CharacterMover ||
         k == SceneNodeKind::Area;
}

// The label's text, the kind's icon and the node's name, top-left at
// O + (8, -8); drawn only when the box its text can fill meets the canvas.
// No glyph advances more than 1.5 text sizes, and a character takes at least
// one byte, so the box is an upper bound without laying the text out.
void label(Renderer* r, const orvel::Theme& th, Rect clip, Vec2 O, const NodeDef& n) {
  const std::string_view icon = Kind_Style(n.kind).glyph;
  const float size = th.font_xs;
  // The 1 is the space between icon and name. With a text size of 10, a 3-byte icon and a 6-byte
  // name the bound is 1.5 * 10 * 10 = 150 pixels.
  const float reach = 1.5f * size * float(icon.size() + 1 + n.name.size());
  Reach box;
  box.add({O.x + 8, O.y - 8 - size});
  box.add({O.x + 8 + reach, O.y - 8 + 2 * size});
  if (!box.meets(clip)) return;
  // Kept between calls so that its storage is reused instead of allocated for each label.
  static thread_local std::string text;
  text.assign(icon);
  text += ' ';
  text += n.name;
  ViewportLabel_Draw(r, th, text, O.x + 8, O.y - 8, th.fg_muted);
}

// The most points a closed shape's faint fill is drawn for. Filling cuts the
// outline into triangles at a cost that grows with the square of the points
// or faster (a list that crosses itself is the worst case), which a point
// list written by a tool can make take seconds a frame; past this only the
// outline is drawn. Shapes the editor makes have a handful of points, and the
// game uses at most 8 of a polygon's.
constexpr size_t kFilledShapePoints = 256;

void drawCollisionShape(Renderer* r, const Mapper& map, Rect clip, const NodeDef& n, const Transform2D& w,
                        orvel::Color c) {
  // Scratch lists that keep their storage between calls: `local` holds the outline in the node's
  // space, `pts` the same points in the window. Both are cleared before use, since they still hold
  // the last shape.
  static thread_local std::vector<Vec2> local, pts;
  local.clear();
  bool closed = true;
  Vec2 h{n.shapeSize().x / 2, n.shapeSize().y / 2};
  float R = n.radius();
  switch (n.shape()) {
    case ambervane::CollisionShapeKind::Rectangle: local = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}; break;
    case ambervane::CollisionShapeKind::Circle:
      for (int i = 0; i <= 16; ++i) local.push_back({R * std::cos(i * 2 * kPi / 16), R * std::sin(i * 2 * kPi / 16)});
      // The arc has already come back to (R, 0), so the centre added here and the closing point
      // draw a radius line, which shows how the circle is turned.
      local.push_back({0, 0});
      break;
    case ambervane::CollisionShapeKind::Capsule: {
      // Half the straight part's length: a height of 100 with a radius of 20 gives 30, so the caps
      // are centred at -30 and +30 and the whole is 100 high. A height under twice the radius
      // gives 0, and the capsule becomes a circle.
      float q = std::max(n.shapeSize().y / 2 - R, 0.0f);
      // The first cap runs from (-R, -q) over the top to (R, -q), the second from (R, q) round to
      // (-R, q). In this order the joins between them are the straight sides.
      for (int i = 0; i <= 16; ++i) {
        float t = kPi + i * kPi / 16;
        local.push_back({R * std::cos(t), R * std::sin(t) - q});
      }
      for (int i = 0; i <= 16; ++i) {
        float t = i * kPi / 16;
        local.push_back({R * std::cos(t), R * std::sin(t) + q});
      }
      break;
    }
    case ambervane::CollisionShapeKind::Polygon: local = n.points(); break;
    case ambervane::CollisionShapeKind::Segment:
      local = n.points();
      closed = false;
      break;
    default: return;
  }
  // A polygon or segment may have an empty list or one point; leaving here also keeps pts.front()
  // below valid.
  if (local.size() < 2) return;
  pts.clear();
  Reach reach;
  for (Vec2 p : local) {
    pts.push_back(map(apply(w, p)));
    // The 2 pixels cover the stroke's width around the points.
    reach.add(pts.back(), 2);
  }
  if (!reach.meets(clip)) return;
  if (closed) {
    // The first point is repeated to close the outline. The fill leaves this copy out, and the
    // test for 4 points means at least 3 of the shape's own.
    pts.push_back(pts.front());
    if (pts.size() >= 4 && local.size() <= kFilledShapePoints)
      polygon(r, std::span<const Vec2>(pts).first(pts.size() - 1), alpha(c, 0.08f));
  }
  polyline(r, pts, 1.5f, c);
}

// The first body of each name, filled on the pass's first joint: a joint
// then finds its bodies without a walk over the whole scene.
struct BodyNames {
  const SceneDef* scene = nullptr;
  bool filled = false;
  // The keys are views into the scene's node names, so the map holds only while the scene is
  // unchanged; it is made anew for each pass.
  std::unordered_map<std::string_view, int64_t> first;
  int64_t find(const std::string& name) {
    if (name.empty()) return -1;
    if (!filled) {
      // Set even when no body is found, so a scene without bodies is walked once, not once per
      // joint.
      filled = true;
      // try_emplace leaves an existing entry alone, so of several bodies with one name the lowest
      // index wins.
      for (size_t i = 0; i < scene->nodes.size(); ++i)
        if (isBody(scene->nodes[i].kind)) first.try_emplace(scene->nodes[i].name, int64_t(i));
    }
    auto it = first.find(name);
    return it == first.end() ? -1 : it->second;
  }
};

// The index of the nearest body above node `i`, or -1. The search starts at the parent, so a body
// is never its own ancestor.
int64_t bodyAncestor(const SceneDef& scene, int64_t i) {
  int64_t p = scene.nodes[size_t(i)].parent;
  // The step count ends the walk even if the parents form a loop; no chain without one is longer
  // than the node list.
  for (int64_t steps = 0; p >= 0 && p < int64_t(scene.nodes.size()) && steps < int64_t(scene.nodes.size()); ++steps) {
    if (isBody(scene.nodes[size_t(p)].kind)) return p;
    p = scene.nodes[size_t(p)].parent;
  }
  return -1;
}

// True when it drew (its label follows).
bool drawJoint(Renderer* r, const Mapper& map, Rect clip, const SceneDef& scene, std::span<const NodeShape> shapes,
               BodyNames& bodies, int64_t i) {
  const NodeDef& n = scene.nodes[size_t(i)];
  const Transform2D& w = shapes[size_t(i)].world;
  const orvel::Color c = Viewport_Srgb(0xffdc78), half = Viewport_Srgb(0xffdc78, 0.5f);
  Vec2 O = map(w.origin);
  // An empty first body means the nearest body above the joint; an empty second one stays -1, as
  // find returns that for an empty name.
  int64_t a = n.bodyA().empty() ? bodyAncestor(scene, i) : bodies.find(n.bodyA());
  int64_t b = bodies.find(n.bodyB());
  // The shape list can be shorter than the node list, so a body without a shape is treated as
  // missing.
  if (a >= int64_t(shapes.size())) a = -1;
  if (b >= int64_t(shapes.size())) b = -1;
  Vec2 A = a >= 0 ? map(shapes[size_t(a)].world.origin) : Vec2{};
  Vec2 B = b >= 0 ? map(shapes[size_t(b)].world.origin) : Vec2{};
  Vec2 P = map(apply(w, n.jointOffset()));
  float len = std::hypot(w.x.x, w.x.y);
  // Dividing by the length takes the node's scale out of the axis: an x axis of (3, 4) has length
  // 5 and gives (0.6, 0.8), so the ends lie 36 and 48 world units from the origin. A zero axis
  // gives a zero direction and both ends fall on the joint.
  Vec2 u = len > 0 ? Vec2{w.x.x / len, w.x.y / len} : Vec2{};
  Vec2 U0 = map({w.origin.x - 60 * u.x, w.origin.y - 60 * u.y}),
       U1 = map({w.origin.x + 60 * u.x, w.origin.y + 60 * u.y});
  // Only points that will be drawn are added: a missing body's position is just (0, 0), and would
  // stretch the box to the window's corner.
  Reach reach;
  reach.add(O, 8);
  if (a >= 0) reach.add(A, 1);
  if (b >= 0) reach.add(B, 1);
  if (n.jointKind() == ambervane::JointKind::Distance) reach.add(P, 4);
  if (n.jointKind() == ambervane::JointKind::Prismatic || n.jointKind() == ambervane::JointKind::Wheel)
    reach.add(U0, 1), reach.add(U1, 1);
  if (!reach.meets(clip)) return false;
  if (a >= 0) line(r, A, O, 1, half);
  switch (n.jointKind()) {
    case ambervane::JointKind::Distance: {
      line(r, O, P, 1.5f, c);
      circle(r, P, 3, c);
      if (b >= 0) line(r, P, B, 1, half);
      break;
    }
    case ambervane::JointKind::Prismatic:
    case ambervane::JointKind::Wheel: {
      line(r, U0, U1, 1, c);
      if (b >= 0) line(r, O, B, 1, half);
      break;
    }
    case ambervane::JointKind::Revolute:
    case ambervane::JointKind::Weld:
      if (b >= 0) line(r, O, B, 1, half);
      break;
    default: break;
  }
  // The disc turns red when the second body isn't found. The smaller dark disc goes on top and
  // leaves a ring 3 pixels wide, covering the line ends too, so both come last.
  circle(r, O, 7, b >= 0 ? c : Viewport_Srgb(0xff5050));
  circle(r, O, 4, Viewport_Srgb(0x101218));
  return true;
}

void drawBone(Renderer* r, const Mapper& map, Rect clip, const NodeDef& n, const Transform2D& w, bool primary) {
  // Very short bones are drawn as 4 units long so that they stay visible. The bone is a kite along
  // its x axis: a length of 50 puts the side points at (10, 6) and (10, -6) and the tip at (50,
  // 0).
  float L = std::max(n.boneLength(), 4.0f), a = primary ? 1.0f : 0.7f;
  const orvel::Color c = Viewport_Srgb(0xe8c39e, a);
  Vec2 W = map(w.origin), Sp = map(apply(w, {0.2f * L, 0.12f * L})), tip = map(apply(w, {L, 0})),
       Sm = map(apply(w, {0.2f * L, -0.12f * L}));
  Reach reach;
  for (Vec2 p : {W, Sp, tip, Sm}) reach.add(p, 4);
  if (!reach.meets(clip)) return;
  float col[4];
  arr(Viewport_Srgb(0xe8c39e, primary ? 0.45f : 0.25f), col);
  // Two triangles that share the edge from the bone's origin to its tip.
  const float tri[6][2] = {{W.x, W.y}, {Sp.x, Sp.y}, {tip.x, tip.y}, {W.x, W.y}, {tip.x, tip.y}, {Sm.x, Sm.y}};
  orvel::draw_triangles(r, tri, col);
  const Vec2 outline[5] = {W, Sp, tip, Sm, W};
  polyline(r, outline, primary ? 2 : 1, c);
  circle(r, W, 3, c);
}

// A selection outline, built only when it meets the canvas. `plain` leaves
// out the soft edge: a selection of a whole large scene would otherwise
// build several kilobytes of triangles per node every frame.
void drawOutline(Renderer* r, const Mapper& map, const NodeShape& sh, orvel::Color c, Rect canvas, bool plain = false) {
  Reach reach;
  auto plainLoop = [&](std::span<const Vec2> pts) {
    // Room for the longest loop passed in, the octagon's 8 points and its closing one; a longer
    // loop needs a larger array.
    orvel::Stroke_Point sp[9];
    for (size_t k = 0; k < pts.size(); ++k) sp[k] = {pts[k].x, pts[k].y, 1};
    float col[4];
    arr(c, col);
    orvel::draw_stroke(r, std::span<const orvel::Stroke_Point>(sp, pts.size()), false, 1.5f, col);
  };
  if (sh.hasBounds) {
    Vec2 pts[5];
    // Maps and stores the corner in the same step as it widens the box; the fifth point, set next,
    // only closes the loop.
    for (int k = 0; k < 4; ++k) reach.add(pts[k] = map(sh.corners[k]), 2);
    pts[4] = pts[0];
    if (!reach.meets(canvas)) return;
    if (plain)
      plainLoop(pts);
    else
      polyline(r, pts, 1.5f, c);
    return;
  }
  // A node without bounds is marked by a ring of fixed pixel size around its origin, so it can be
  // seen at any zoom.
  const Vec2 o = map(sh.world.origin);
  reach.add(o, 12);
  if (!reach.meets(canvas)) return;
  if (!plain) return ring(r, o, 10, 1.5f, c);
  // The ring as an octagon.
  Vec2 pts[9];
  for (int k = 0; k < 8; ++k) {
    const float a = float(k) * kPi / 4;
    pts[k] = {o.x + 10 * std::cos(a), o.y + 10 * std::sin(a)};
  }
  pts[8] = pts[0];
  plainLoop(pts);
}

// From this many selected nodes on, their outlines are plain.
constexpr size_t kPlainOutlinesFrom = 1000;

}  // namespace

// Gives the marker dots and the collision shapes their colour by kind; a kind not listed is white.
// Several overlays here, such as the joint's and the camera's, write their colour out again, so a
// change must be made in both places.
orvel::Color kindColor(SceneNodeKind k) {
  using K = SceneNodeKind;
  switch (k) {
    case K::Node2D: return Viewport_Srgb(0x8b93a8);
    case K::Sprite: return Viewport_Srgb(0x6cc3ff);
    case K::AnimatedSprite: return Viewport_Srgb(0xb48cff);
    case K::Camera:
    case K::ParallaxLayer:
    case K::CameraZone:
    case K::CameraView: return Viewport_Srgb(0xffbe46);
    case K::Label: return Viewport_Srgb(0x7ee0a1);
    case K::Menu: return Viewport_Srgb(0xff8a7a);
    case K::StaticBody: return Viewport_Srgb(0x78c878);
    case K::DynamicBody: return Viewport_Srgb(0x6eaaff);
    case K::CharacterMover: return Viewport_Srgb(0xffaa46);
    case K::Area: return Viewport_Srgb(0xc878ff);
    case K::CollisionShape: return Viewport_Srgb(0x4fd1c5);
    case K::RayCast: return Viewport_Srgb(0xff6b6b);
    case K::Joint: return Viewport_Srgb(0xffdc78);
    case K::ParticleEmitter:
    case K::Line2D:
    case K::Trail2D: return Viewport_Srgb(0xff9d5c);
    case K::Component: return {0.55f, 0.5f, 1.0f, 1.0f};
    case K::AudioPlayer:
    case K::AudioPlayer2D:
    case K::MusicPlayer: return Viewport_Srgb(0xf08fd8);
    case K::LDtkLevel: return Viewport_Srgb(0xff8a5b);
    case K::TileMap: return Viewport_Srgb(0x6cd9a8);
    case K::Animator: return Viewport_Srgb(0xd2a8ff);
    case K::Light2D: return Viewport_Srgb(0xffd36b);
    case K::LightOccluder: return Viewport_Srgb(0x9aa0b4);
    case K::NavRegion:
    case K::NavAgent: return Viewport_Srgb(0x8be07a);
    case K::StateMachine: return Viewport_Srgb(0xa8b4ff);
    case K::Panel:
    case K::Button:
    case K::ProgressBar:
    case K::TextField:
    case K::ScrollBox:
    case K::RichText: return Viewport_Srgb(0x7ed6d0);
    case K::VirtualJoystick:
    case K::TouchButton: return Viewport_Srgb(0x7ad3ff);
    case K::ScreenEffect: return Viewport_Srgb(0xe08bff);
    case K::Skeleton2D:
    case K::Bone2D:
    case K::SkinnedMesh:
    case K::IKChain: return Viewport_Srgb(0xe8c39e);
    case K::DialogueBox: return Viewport_Srgb(0xf2a6c8);
    default: return {1, 1, 1, 1};
  }
}

void Viewport_DrawNodeOverlays(const ViewportData& d, Renderer* r, Rect canvas) {
  using K = SceneNodeKind;
  const State& s = *d.state;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  const Mapper map{s.viewport, canvas};
  // The canvas without its rulers, the same corner the Mapper counts from, so an overlay that lies
  // wholly under a ruler is skipped.
  const Rect clip{canvas.x + kRulerSize, canvas.y + kRulerSize, canvas.w - kRulerSize, canvas.h - kRulerSize};
  BodyNames bodies;
  bodies.scene = scene;
  // Nodes and shapes are paired by index, so the pass stops at the shorter list.
  const size_t n = std::min(scene->nodes.size(), d.shapes.size());
  for (size_t i = 0; i < n; ++i) {
    const NodeDef& node = scene->nodes[i];
    const NodeShape& sh = d.shapes[i];
    if (!sh.visible) continue;
    if (!s.viewport.showCollisionShapes &&
        (node.kind == K::CollisionShape || node.kind == K::RayCast || node.kind == K::Joint))
      continue;
    const bool primary = int64_t(i) == s.primaryNode;
    const Transform2D& w = sh.world;
    Vec2 O = map(w.origin);
    // A marker (and whatever else is drawn around O) within `pad` of O.
    auto near = [&](float pad) {
      Reach reach;
      reach.add(O, pad);
      return reach.meets(clip);
    };
    // Cleared by kinds that go unlabelled. Leaving the switch early because an overlay is off the
    // canvas does not clear it: the label has its own test and may still show.
    bool withLabel = true;
    switch (node.kind) {
      case K::Camera: {
        // The world area the camera shows: a game of 1280 by 720 at zoom 2 gives halves of 320 and
        // 180. The lower limit of 0.01 keeps a zero zoom from dividing by zero.
        Vec2 half{s.project.gameSize.x * 0.5f / std::max(node.zoom(), 0.01f),
                  s.project.gameSize.y * 0.5f / std::max(node.zoom(), 0.01f)};
        // Only the angle is taken from the transform, so the node's scale doesn't change the
        // frame.
        float a = std::atan2(w.x.y, w.x.x);
        float c = std::cos(a), sn = std::sin(a);
        Vec2 pts[5];
        const float sx[5] = {-1, 1, 1, -1, -1}, sy[5] = {-1, -1, 1, 1, -1};
        Reach reach;
        reach.add(O, 6);
        for (int k = 0; k < 5; ++k) {
          Vec2 p{sx[k] * half.x, sy[k] * half.y};
          pts[k] = map({w.origin.x + c * p.x - sn * p.y, w.origin.y + sn * p.x + c * p.y});
          reach.add(pts[k], 1);
        }
        if (!reach.meets(clip)) break;
        polyline(r, pts, 1, Viewport_Srgb(0xffbe46, 0.7f));
        circle(r, O, 5, Viewport_Srgb(0xffbe46));
        break;
      }
      case K::CollisionShape: {
        int64_t body = bodyAncestor(*scene, int64_t(i));
        // The shape takes its body's colour; with no body above it, or when disabled, it is muted.
        orvel::Color c = body >= 0 && !node.disabled() ? kindColor(scene->nodes[size_t(body)].kind) : d.theme.fg_muted;
        drawCollisionShape(r, map, clip, node, w, c);
        withLabel = false;
        break;
      }
      case K::RayCast: {
        orvel::Color c = node.enabled() ? Viewport_Srgb(0xff6b6b) : d.theme.fg_muted;
        Vec2 tip = map(apply(w, node.target()));
        Reach reach;
        reach.add(O, 6);
        reach.add(tip, 4);
        if (!reach.meets(clip)) break;
        line(r, O, tip, 1.5f, c);
        circle(r, tip, 3, c);
        circle(r, O, 5, c);
        break;
      }
      case K::Joint: drawJoint(r, map, clip, *scene, d.shapes, bodies, int64_t(i)); break;
      case K::AudioPlayer2D:
        if (primary && node.audio().maxDistance > 0) {
          // The range is drawn only for the primary node. It scales with the zoom but not with the
          // node's own scale.
          float radius = s.viewport.zoom * node.audio().maxDistance;
          if (!near(std::max(radius + 2, 6.0f))) break;
          ring(r, O, radius, 1, Viewport_Srgb(0xf08fd8, 0.5f));
          circle(r, O, 5, Viewport_Srgb(0xf08fd8));
        } else if (!sh.hasBounds && near(6)) {
          circle(r, O, 5, kindColor(node.kind));
        }
        break;
      case K::Light2D: {
        // A radius of 0 for the other lights brings the box down to the 6 pixels their dot needs.
        float radius = primary ? s.viewport.zoom * node.light().radius : 0;
        if (!near(std::max(radius + 2, 6.0f))) break;
        if (primary) ring(r, O, radius, 1, Viewport_Srgb(0xffd36b, 0.5f));
        circle(r, O, 5, Viewport_Srgb(0xffd36b));
        break;
      }
      case K::LightOccluder: drawCollisionShape(r, map, clip, node, w, Viewport_Srgb(0x9aa0b4)); break;
      case K::NavRegion:
      case K::CameraZone:
      case K::CameraView: {
        Vec2 sz = node.shapeSize();
        const Vec2 corner = map(apply(w, {0, 0}));
        // These rectangles start at the node's origin and extend by their size, unlike a
        // rectangular collision shape, which is centred on it.
        const Vec2 pts[5] = {corner, map(apply(w, {sz.x, 0})), map(apply(w, sz)), map(apply(w, {0, sz.y})), corner};
        Reach reach;
        for (Vec2 p : pts) reach.add(p, 2);
        if (!reach.meets(clip)) break;
        bool nav = node.kind == K::NavRegion;
        polyline(r, pts, nav ? 1.0f : (primary ? 2.0f : 1.0f), nav ? Viewport_Srgb(0x8be07a) : Viewport_Srgb(0xffbe46));
        break;
      }
      case K::Skeleton2D:
        if (near(6)) circle(r, O, 5, Viewport_Srgb(0xe8c39e, primary ? 1.0f : 0.7f));
        break;
      case K::Bone2D:
        drawBone(r, map, clip, node, w, primary);
        withLabel = primary;
        break;
      case K::SkinnedMesh: withLabel = false; break;
      case K::IKChain: withLabel = primary; break;
      case K::Animator: withLabel = false; break;
      default:
        // A node with bounds is left to the preview itself; only one without gets a dot and a
        // label.
        withLabel = !sh.hasBounds;
        if (!sh.hasBounds && near(6)) circle(r, O, 5, kindColor(node.kind));
        break;
    }
    if (withLabel) label(r, d.theme, clip, O, node);
  }
}

void drawSelection(const ViewportData& d, Renderer* r, Rect canvas) {
  const State& s = *d.state;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  const Mapper map{s.viewport, canvas};
  const orvel::Color primaryC = d.theme.primary, fg = d.theme.fg;
  const auto shapes = d.shapes;
  // The count is of the whole selection, so the choice is the same for each outline in a pass. The
  // primary node's outline keeps its soft edge regardless.
  const bool plain = s.selection.size() >= kPlainOutlinesFrom;
  // The selection may hold indices past the shape list, so each is checked. The primary node is
  // left for later, which puts its outline and gizmo over the others.
  for (int64_t i : s.selection)
    if (i != s.primaryNode && i >= 0 && i < int64_t(shapes.size()) && shapes[size_t(i)].visible)
      drawOutline(r, map, shapes[size_t(i)], primaryC, canvas, plain);
  int64_t p = s.primaryNode;
  if (p < 0 || p >= int64_t(shapes.size()) || p >= int64_t(scene->nodes.size()) || !shapes[size_t(p)].visible ||
      scene->nodes[size_t(p)].kind == SceneNodeKind::Animator)
    return;
  const NodeShape& sh = shapes[size_t(p)];
  drawOutline(r, map, sh, primaryC, canvas);
  Vec2 O = map(sh.world.origin);
  circle(r, O, 3, primaryC);
  const DragMode mode = s.viewport.drag.mode;
  Vec2 X{1, 0}, Y{0, 1};
  if (s.viewport.localAxes) {
    float a = Transform_AngleDegrees(sh.world) * kPi / 180;
    X = {std::cos(a), std::sin(a)};
    // The y axis is the x axis turned by a quarter, not read from the transform, so the arrows
    // stay at right angles under any scale: at 90 degrees X is (0, 1) and Y is (-1, 0).
    Y = {-std::sin(a), std::cos(a)};
  }
  auto arrow = [&](Vec2 ax, orvel::Color c) {
    // Lengths are in pixels, so the arrow is the same size at any zoom: a 70 pixel shaft, then a
    // head 8 long and 10 wide. `ax` must have length 1 for that.
    Vec2 end{O.x + 70 * ax.x, O.y + 70 * ax.y}, tip{O.x + 78 * ax.x, O.y + 78 * ax.y};
    Vec2 n{-ax.y, ax.x};
    line(r, O, end, 2, c);
    float col[4];
    arr(c, col);
    const float tri[3][2] = {{tip.x, tip.y}, {end.x + 5 * n.x, end.y + 5 * n.y}, {end.x - 5 * n.x, end.y - 5 * n.y}};
    orvel::draw_triangles(r, tri, col);
  };
  auto arrows = [&] {
    arrow(X, mode == DragMode::Move_X ? fg : orvel::Color{0.95f, 0.35f, 0.35f, 1});
    arrow(Y, mode == DragMode::Move_Y ? fg : orvel::Color{0.4f, 0.85f, 0.45f, 1});
    square(r, O, 8, fg, nullptr);
  };
  auto rotation = [&] {
    ring(r, O, 70, mode == DragMode::Rotate ? 3 : 2, primaryC);
    // The knob sits at the node's own angle on the ring, whether or not local axes are on.
    float a = Transform_AngleDegrees(sh.world) * kPi / 180;
    Vec2 h{O.x + 70 * std::cos(a), O.y + 70 * std::sin(a)};
    line(r, O, h, 1, primaryC);
    circle(r, h, 5, fg);
  };
  auto handles = [&] {
    // Without bounds there are no corners to hold, so the Scale tool shows just its centre square.
    if (!sh.hasBounds) return;
    Vec2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = map(sh.corners[i]);
    for (int i = 0; i < 4; ++i) square(r, c[i], 9, mode == DragMode::Scale_Axes ? primaryC : fg, &primaryC);
    for (int i = 0; i < 4; ++i) {
      Vec2 m{(c[i].x + c[(i + 1) % 4].x) / 2, (c[i].y + c[(i + 1) % 4].y) / 2};
      // Even sides run between corners 0-1 and 2-3 and scale along y, odd ones along x; the handle
      // being dragged is filled with the primary colour.
      DragMode own = i % 2 == 0 ? DragMode::Scale_Y : DragMode::Scale_X;
      square(r, m, 7, mode == own ? primaryC : fg, &primaryC);
    }
  };
  switch (s.viewport.tool) {
    case Tool::Move: arrows(); break;
    case Tool::Rotate: rotation(); break;
    case Tool::Scale:
      handles();
      square(r, O, 8, primaryC, nullptr);
      break;
    // All three gizmos share the origin; the arrows come last so that they and their centre square
    // stay on top.
    case Tool::Transform:
      rotation();
      handles();
      arrows();
      break;
    default: break;
  }
}

}  // namespace ambervane_editor
