// Node shapes, hit tests, picking, box selection, guide snapping and
// alignment.
#include "editor/viewport/viewport_tools.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "editor/store/selection.h"
#include "editor/viewport/node_bounds.h"
#include "editor/viewport/preview.h"
#include "engine/core/node.h"
#include "engine/ui/ui_controls.h"
#include "editor/viewport/viewport_math.h"

namespace ambervane_editor {

namespace {

using ambervane::SceneNodeKind;

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Inside the quad when the cross products of every edge with the vector to
// the point agree in sign (zero agrees with both).
bool insideQuad(const Vec2 (&c)[4], Vec2 p) {
  // Tracking both signs makes the test independent of winding, so a node mirrored by a negative
  // scale is hit like any other.
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    float k = cross(sub(c[(i + 1) % 4], c[i]), sub(p, c[i]));
    pos = pos || k > 0;
    neg = neg || k < 0;
  }
  return !(pos && neg);
}

// Distance from p to the segment that starts at o and runs along the vector d; d is an offset, not
// an end point. t is the projection of p, clamped to the segment: with o = (0, 0), d = (70, 0) and
// p = (80, 3), t is 1.14, clamped to 1, and the distance is about 10.4. The floor on len2 avoids a
// division by zero for an empty d.
float segmentDistance(Vec2 p, Vec2 o, Vec2 d) {
  float len2 = std::max(d.x * d.x + d.y * d.y, 0.000001f);
  float t = std::clamp(((p.x - o.x) * d.x + (p.y - o.y) * d.y) / len2, 0.0f, 1.0f);
  return dist(p, {o.x + t * d.x, o.y + t * d.y});
}

// Bounds are tested in world space. A node without bounds is hit within 10 pixels of its origin,
// measured in local coordinates so that the target keeps its size on screen at every zoom.
bool hitBody(const ViewportState& v, const NodeShape& sh, Vec2 local, Vec2 world) {
  if (sh.hasBounds) return insideQuad(sh.corners, world);
  return dist(local, Viewport_WorldToLocal(v, sh.world.origin)) < 10;
}

// The gizmo axes: the node's own with local axes on, else the screen's.
void gizmoAxes(const State& s, const NodeShape& sh, Vec2* X, Vec2* Y) {
  if (s.viewport.localAxes) {
    // Only the angle of the x axis is used and Y is built perpendicular to it, so the arrows keep
    // unit length and a right angle even when the node is scaled, mirrored or sheared by its
    // parents.
    float a = Transform_AngleDegrees(sh.world) * kDeg;
    *X = {std::cos(a), std::sin(a)};
    *Y = {-std::sin(a), std::cos(a)};
  } else {
    *X = {1, 0};
    *Y = {0, 1};
  }
}

// The order decides overlaps: X wins over Y, and both win over the centre disc. A press at O +
// (-7, -1) is about 7.1 pixels from both arrows, misses them, and falls to the free move.
DragMode hitArrows(Vec2 p, Vec2 O, Vec2 X, Vec2 Y) {
  if (segmentDistance(p, O, {70 * X.x, 70 * X.y}) < 6) return DragMode::Move_X;
  if (segmentDistance(p, O, {70 * Y.x, 70 * Y.y}) < 6) return DragMode::Move_Y;
  if (dist(p, O) < 10) return DragMode::Move;
  return DragMode::None;
}

DragMode hitHandles(const ViewportState& v, const NodeShape& sh, Vec2 p) {
  if (!sh.hasBounds) return DragMode::None;
  Vec2 c[4];
  // The corners are taken to pixels first, so the grab radii below do not change with the zoom.
  for (int i = 0; i < 4; ++i) c[i] = Viewport_WorldToLocal(v, sh.corners[i]);
  // Corners go before edge midpoints, because on a small shape the two overlap and the corner
  // should win.
  for (int i = 0; i < 4; ++i)
    if (dist(p, c[i]) < 10) return DragMode::Scale_Axes;
  for (int i = 0; i < 4; ++i) {
    Vec2 m{(c[i].x + c[(i + 1) % 4].x) / 2, (c[i].y + c[(i + 1) % 4].y) / 2};
    // Edge i joins corners i and i + 1. The corners go round the local rectangle from (x, y), so
    // even edges run along the local x axis and change the height, while odd ones change the
    // width.
    if (dist(p, m) < 8) return i % 2 == 0 ? DragMode::Scale_Y : DragMode::Scale_X;
  }
  return DragMode::None;
}

// The index must fit both the shapes and the node list, since the two reach this function
// separately. Hidden nodes and animators get no gizmo.
bool pickable(const State& s, const SceneDef* scene, std::span<const NodeShape> shapes, int64_t i) {
  return scene && i >= 0 && i < int64_t(shapes.size()) && i < int64_t(scene->nodes.size()) &&
         shapes[size_t(i)].visible && scene->nodes[size_t(i)].kind != SceneNodeKind::Animator && (void(s), true);
}

// The live preview node of index i, when the preview holds the current
// scene's nodes (the same count).
ambervane::Node* liveNode(size_t count, size_t i) {
  // On null, Viewport_NodeShapesInto measures the node from its record and applies no layout
  // shift.
  if (!preview.scene || preview.nodes.size() != count || i >= count) return nullptr;
  return preview.nodes[i];
}

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The result applies l first and this second. With this scaling by 2 and l moving by 10 along x,
  // tx becomes 20.
  Affine then(const Affine& l) const {  // this * l
    return {a * l.a + c * l.b, b * l.a + d * l.b,        a * l.c + c * l.d,
            b * l.c + d * l.d, a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
  }
};

// Scale is applied first, then rotation, then position. A rotation of 90 with scale (2, 1) gives
// roughly a = 0, b = 2, c = -1, d = 0.
Affine localOf(const ambervane::Node* n) {
  float rc = 1, rs = 0;
  if (n->rotation != 0) rc = std::cos(n->rotation * kDeg), rs = std::sin(n->rotation * kDeg);
  return {rc * n->scale.x, rs * n->scale.x, -rs * n->scale.y, rc * n->scale.y, n->position.x, n->position.y};
}

// Union of the bounds of a live node and its live descendants, in its space.
void subtreeBounds(ambervane::Node* n, const Affine& t, Vec2& lo, Vec2& hi, int depth) {
  // The depth limit ends the recursion on very deep trees; nodes more than 64 levels down add
  // nothing to the bounds.
  if (!n || depth > 64) return;
  if (n->getBounds) {
    ambervane::NodeBounds b = n->getBounds(n);
    if (b.ok) {
      const ambervane::FRect& r = b.rect;
      // All four corners are mapped because after a rotation any of them can be the extreme one.
      for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x, r.y + r.h}}) {
        Vec2 p = t.apply(c);
        // A NaN corner fails the comparison and leaves a finite bound as it was.
        lo.x = std::isnan(lo.x) || p.x < lo.x ? p.x : lo.x;
        lo.y = std::isnan(lo.y) || p.y < lo.y ? p.y : lo.y;
        hi.x = std::isnan(hi.x) || p.x > hi.x ? p.x : hi.x;
        hi.y = std::isnan(hi.y) || p.y > hi.y ? p.y : hi.y;
      }
    }
  }
  // n's own position, rotation and scale are never applied; each child's are added on the way
  // down, which keeps the result in the space of the node the walk began at.
  for (ambervane::Node* child : n->children) subtreeBounds(child, t.then(localOf(child)), lo, hi, depth + 1);
}

// Bounds from the live preview node: the engine's own measure of what it draws.
bool liveBounds(ambervane::Node* n, SceneNodeKind kind, LocalRect* out) {
  if (kind == SceneNodeKind::Component) {
    // The box starts inside out so that the first corner replaces both ends. If it is still inside
    // out after the walk, nothing in the subtree had bounds and the call fails.
    Vec2 lo{3.4028235e38f, 3.4028235e38f}, hi{-3.4028235e38f, -3.4028235e38f};
    subtreeBounds(n, Affine{}, lo, hi, 0);
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return false;
    *out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
  }
  if (!n->getBounds) return false;
  ambervane::NodeBounds b = n->getBounds(n);
  if (!b.ok) return false;
  *out = {b.rect.x, b.rect.y, b.rect.w, b.rect.h};
  return true;
}

// A live control's laid-out position less its record's: where the layout
// moved it inside its parent (its anchor, its container's row or column).
bool laidOutMove(ambervane::Node* live, const NodeDef& node, Vec2* moved) {
  ambervane::UIControl* c = ambervane::Control_Of(live);
  if (!c) return false;
  // The layout has to be up to date before the position is read, or the difference would come from
  // an earlier arrangement.
  ambervane::ensureLayout(c);
  *moved = {live->position.x - node.position.x, live->position.y - node.position.y};
  return moved->x != 0 || moved->y != 0;
}

// The axis-aligned world box of a shape. Without bounds it is a box of zero size at the origin, so
// such nodes still take part in alignment and box selection.
AlignBox boxOf(const NodeShape& sh) {
  if (!sh.hasBounds) return {sh.world.origin, sh.world.origin};
  AlignBox b{sh.corners[0], sh.corners[0]};
  for (const Vec2& c : sh.corners) {
    b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
    b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
  }
  return b;
}

}  // namespace

// One forward pass that relies on parents standing before their children: shift and visibility are
// read from the parent's finished entry. A parent index that is negative or not below the node's
// own counts as no parent here. The list may be reused, so the corners of an entry are stale
// whenever hasBounds is false.
void Viewport_NodeShapesInto(const Project& project, const SceneDef& scene, std::vector<NodeShape>& out) {
  const size_t n = scene.nodes.size();
  std::vector<Transform2D> world = Scene_WorldTransforms(scene);
  out.resize(n);
  // How far each node's origin lies from where its record puts it: a
  // control the preview laid out (anchored, or placed by its container)
  // sits at its laid-out place, and its descendants move with it.
  std::vector<Vec2> shift(n, Vec2{0, 0});
  for (size_t i = 0; i < n; ++i) {
    const NodeDef& node = scene.nodes[i];
    NodeShape& sh = out[i];
    int64_t p = node.parent;
    const bool hasParent = p >= 0 && p < int64_t(i);
    ambervane::Node* live = liveNode(n, i);
    shift[i] = hasParent ? shift[size_t(p)] : Vec2{0, 0};
    if (Vec2 moved; live && laidOutMove(live, node, &moved)) {
      const Transform2D& pw = hasParent ? world[size_t(p)] : Transform2D{};
      // moved is an offset in the parent's space, so only the axes of the parent's transform
      // apply, not its origin. Under a parent scaled by 2, a control laid out 10 to the right
      // shifts by 20 in the world, on top of the shift inherited from the parent.
      shift[i].x += pw.x.x * moved.x + pw.y.x * moved.y;
      shift[i].y += pw.x.y * moved.x + pw.y.y * moved.y;
    }
    sh.world = world[i];
    sh.world.origin.x += shift[i].x;
    sh.world.origin.y += shift[i].y;
    sh.hasBounds = false;
    sh.visible = node.visible && (!hasParent || out[size_t(p)].visible);
    LocalRect r;
    // A camera keeps its origin but no bounds, so it is hit by the disc around its origin.
    if (node.kind == SceneNodeKind::Camera) continue;
    // The live node when the preview has one; the editor's own measure of
    // the records before the first build.
    if (live ? !liveBounds(live, node.kind, &r) : !NodeBounds_Local(project, scene, int64_t(i), &r)) continue;
    Transform2D t = sh.world;
    // The corners of these kinds follow the world origin only, without rotation or scale; sh.world
    // still holds the full transform.
    if (node.kind == SceneNodeKind::Label || node.kind == SceneNodeKind::Menu) t.x = {1, 0}, t.y = {0, 1};
    // The corners go round the rectangle in order. insideQuad and hitHandles both treat
    // consecutive corners as edges, so this order must stay.
    const float xs[4] = {r.x, r.x + r.w, r.x + r.w, r.x}, ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
    for (int k = 0; k < 4; ++k)
      sh.corners[k] = {t.x.x * xs[k] + t.y.x * ys[k] + t.origin.x, t.x.y * xs[k] + t.y.y * ys[k] + t.origin.y};
    sh.hasBounds = true;
  }
}

std::vector<NodeShape> Viewport_NodeShapes(const Project& project, const SceneDef& scene) {
  std::vector<NodeShape> out;
  Viewport_NodeShapesInto(project, scene, out);
  return out;
}

// Works in two stages: first the parts drawn for the current tool, then the node's body, which
// starts that tool's drag of the whole node.
DragMode gizmoHit(const State& s, std::span<const NodeShape> shapes, Vec2 local, Vec2 world) {
  const SceneDef* scene = State_CurrentScene(s);
  int64_t p = s.primaryNode;
  if (!pickable(s, scene, shapes, p)) return DragMode::None;
  const NodeShape& sh = shapes[size_t(p)];
  const ViewportState& v = s.viewport;
  Vec2 O = Viewport_WorldToLocal(v, sh.world.origin);
  Vec2 X, Y;
  gizmoAxes(s, sh, &X, &Y);
  DragMode m = DragMode::None;
  // Distance from the rotation circle of radius 70 pixels. A mouse 76 pixels from the origin gives
  // 6, which hits with the Rotate tool (below 10) but not with Transform (below 6).
  float ring = std::fabs(dist(local, O) - 70);
  switch (v.tool) {
    case Tool::Move: m = hitArrows(local, O, X, Y); break;
    case Tool::Rotate: m = ring < 10 ? DragMode::Rotate : DragMode::None; break;
    case Tool::Scale:
      m = hitHandles(v, sh, local);
      if (m == DragMode::None && dist(local, O) < 10) m = DragMode::Scale;
      break;
    case Tool::Transform:
      // With all parts shown together, arrows win over scale handles and handles over the ring.
      m = hitArrows(local, O, X, Y);
      if (m == DragMode::None) m = hitHandles(v, sh, local);
      if (m == DragMode::None && ring < 6) m = DragMode::Rotate;
      break;
    default: break;
  }
  if (m != DragMode::None) return m;
  if (!hitBody(v, sh, local, world)) return DragMode::None;
  switch (v.tool) {
    case Tool::Rotate: return DragMode::Rotate;
    case Tool::Scale: return DragMode::Scale;
    case Tool::Zoom: return DragMode::Zoom_Box;
    case Tool::Pan: return DragMode::Pan;
    default: return DragMode::Move;
  }
}

int64_t pickNode(const State& s, std::span<const NodeShape> shapes, Vec2 local, Vec2 world) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) return -1;
  int64_t best = -1, bestLayer = -1;
  const size_t n = std::min(shapes.size(), scene->nodes.size());
  for (size_t i = 0; i < n; ++i) {
    const NodeDef& node = scene->nodes[i];
    const NodeShape& sh = shapes[i];
    // An equal layer passes this test, so a later node replaces an earlier one. With layers 0, 2,
    // 2, 1 all under the mouse, the result is index 2.
    if (!sh.visible || node.kind == SceneNodeKind::Animator || node.layer < bestLayer) continue;
    if (!hitBody(s.viewport, sh, local, world)) continue;
    best = int64_t(i);
    bestLayer = node.layer;
  }
  return best;
}

float Viewport_GuideLocal(const ViewportState& v, const Guide& g) {
  // pan is the world point at the middle of the drawing area. A vertical guide at 100 with pan.x
  // 40, zoom 2 and width 800 lands at 60 * 2 + 400 = 520.
  return g.vertical ? (g.at - v.pan.x) * v.zoom + v.size.x / 2 : (g.at - v.pan.y) * v.zoom + v.size.y / 2;
}

int64_t guideAt(const State& s, Vec2 local) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.viewport.guidesHidden) return -1;
  for (size_t i = 0; i < scene->guides.size(); ++i) {
    const Guide& g = scene->guides[i];
    // Compared in pixels, so a guide is as easy to grab at any zoom. The first match in the list
    // is returned even if a later guide is closer.
    if (std::fabs(Viewport_GuideLocal(s.viewport, g) - (g.vertical ? local.x : local.y)) < 4) return int64_t(i);
  }
  return -1;
}

void Guides_SnapNodePosition(std::span<const Guide> guides, NodeDef& node, const Transform2D& parentWorld,
                             DragMode mode, float threshold) {
  const Transform2D& P = parentWorld;
  const Vec2 p = node.position;
  // Guides are in world units, so the position is taken through the parent's transform, snapped
  // there, and taken back at the end.
  Vec2 o{P.x.x * p.x + P.y.x * p.y + P.origin.x, P.x.y * p.x + P.y.y * p.y + P.origin.y};
  float best[2] = {threshold, threshold};
  float target[2] = {o.x, o.y};
  for (const Guide& g : guides) {
    int axis = g.vertical ? 0 : 1;
    float d = std::fabs((axis == 0 ? o.x : o.y) - g.at);
    // best starts at the threshold and then holds the smallest distance per axis. Equality passes:
    // with a threshold of 8 and an origin at x = 95, guides at 100 and 90 are both 5 away and the
    // later one in the list wins.
    if (d <= best[axis]) {
      best[axis] = d;
      target[axis] = g.at;
    }
  }
  if (mode == DragMode::Move_X) target[1] = o.y;
  if (mode == DragMode::Move_Y) target[0] = o.x;
  // With nothing to snap, the position is left exactly as it was instead of picking up rounding
  // from the trip through the inverse.
  if (target[0] == o.x && target[1] == o.y) return;
  node.position = Transform_InversePoint(P, {target[0], target[1]});
}

void Guides_SnapNode(SceneDef& scene, int64_t node, DragMode mode, float threshold) {
  const SceneDef& cs = scene;
  if (node < 0 || node >= int64_t(cs.nodes.size())) return;
  std::vector<Transform2D> world = Scene_WorldTransforms(cs);
  int64_t parent = cs.nodes[size_t(node)].parent;
  Transform2D parentWorld = parent >= 0 && parent < int64_t(world.size()) ? world[size_t(parent)] : Transform2D{};
  // Snapping works on a copy, and the scene is written only when the position really changed.
  NodeDef n = cs.nodes[size_t(node)];
  Guides_SnapNodePosition(cs.guides, n, parentWorld, mode, threshold);
  if (n.position != cs.nodes[size_t(node)].position) scene.nodes[size_t(node)].position = n.position;
}

float Viewport_Round2(float v) {
  double x = double(v) * 100.0;
  // Adding half a unit away from zero before cutting the fraction rounds both signs alike: 2.125
  // gives 2.13 and -2.125 gives -2.13.
  return float(std::trunc(v >= 0 ? x + 0.5 : x - 0.5) / 100.0);
}

std::vector<Vec2> Align_Moves(std::span<const AlignBox> boxes, AlignOp op) {
  const size_t n = boxes.size();
  std::vector<Vec2> moves(n);
  if (n < 2) return moves;
  AlignBox u = boxes[0];
  for (const AlignBox& b : boxes) {
    u.min = {std::min(u.min.x, b.min.x), std::min(u.min.y, b.min.y)};
    u.max = {std::max(u.max.x, b.max.x), std::max(u.max.y, b.max.y)};
  }
  // The centre of the union box, not the average of the box centres, so many small boxes on one
  // side do not pull it.
  Vec2 c{(u.min.x + u.max.x) / 2, (u.min.y + u.max.y) / 2};
  if (op == AlignOp::Distribute_Horizontally || op == AlignOp::Distribute_Vertically) {
    // The outermost two stay in place, so with fewer than three boxes there is nothing to spread
    // and the moves stay zero.
    if (n < 3) return moves;
    const bool x = op == AlignOp::Distribute_Horizontally;
    auto lo = [&](size_t i) { return x ? boxes[i].min.x : boxes[i].min.y; };
    auto hi = [&](size_t i) { return x ? boxes[i].max.x : boxes[i].max.y; };
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // Boxes with the same low edge keep the order they were passed in.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
    float sum = 0;
    for (size_t i = 0; i < n; ++i) sum += hi(i) - lo(i);
    // Equal spacing between neighbours, negative when the boxes overlap. Spans 0-10, 12-32 and
    // 90-100 have sizes adding up to 40 in a width of 100, so the gap is 30, the boxes start at 0,
    // 40 and 90, and only the middle one moves, by 28.
    float gap = (hi(order.back()) - lo(order.front()) - sum) / float(n - 1);
    float p = lo(order.front());
    for (size_t i : order) {
      float off = p - lo(i);
      moves[i] = x ? Vec2{off, 0} : Vec2{0, off};
      p += hi(i) - lo(i) + gap;
    }
    return moves;
  }
  for (size_t i = 0; i < n; ++i) {
    const AlignBox& b = boxes[i];
    switch (op) {
      case AlignOp::Left: moves[i] = {u.min.x - b.min.x, 0}; break;
      case AlignOp::Center: moves[i] = {c.x - (b.min.x + b.max.x) / 2, 0}; break;
      case AlignOp::Right: moves[i] = {u.max.x - b.max.x, 0}; break;
      case AlignOp::Top: moves[i] = {0, u.min.y - b.min.y}; break;
      case AlignOp::Middle: moves[i] = {0, c.y - (b.min.y + b.max.y) / 2}; break;
      case AlignOp::Bottom: moves[i] = {0, u.max.y - b.max.y}; break;
      default: break;
    }
  }
  return moves;
}

void Viewport_AlignNodes(State& s, AlignOp op) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  // Only roots are moved: a selected node below another selected one is carried by it and would
  // otherwise move twice.
  std::vector<int64_t> roots = Selection_Roots(s);
  if (roots.size() < 2) return;
  // Shapes are computed once, before any write, so all moves refer to the same starting layout.
  std::vector<NodeShape> shapes = Viewport_NodeShapes(s.project, *scene);
  std::vector<AlignBox> boxes;
  for (int64_t r : roots) boxes.push_back(boxOf(shapes[size_t(r)]));
  std::vector<Vec2> moves = Align_Moves(boxes, op);
  const SceneDef& cs = *scene;
  for (size_t i = 0; i < roots.size(); ++i) {
    // A node that needs no move is skipped so that its position is not rounded.
    if (moves[i].x == 0 && moves[i].y == 0) continue;
    int64_t parent = cs.nodes[size_t(roots[i])].parent;
    // The move is a world offset, so it goes through the inverse of the parent's linear part
    // alone. Under a parent scaled by 2, a move of 20 becomes 10 in the node's position.
    Vec2 local = parent >= 0 ? Transform_InverseLinear(shapes[size_t(parent)].world, moves[i]) : moves[i];
    NodeDef& n = scene->nodes[size_t(roots[i])];
    n.position = {Viewport_Round2(n.position.x + local.x), Viewport_Round2(n.position.y + local.y)};
  }
}

std::vector<AlignMenuItem> ViewportTools_AlignItems(const State& s) {
  size_t roots = Selection_Roots(s).size();
  if (roots < 2) return {};
  // Matches Align_Moves, which returns zero moves when asked to distribute two boxes.
  const bool two = roots == 2;
  const AlignMenuItem sep{"", AlignOp::Left, true, false};
  return {{"Left Edges", AlignOp::Left},
          {"Centers", AlignOp::Center},
          {"Right Edges", AlignOp::Right},
          sep,
          {"Top Edges", AlignOp::Top},
          {"Middles", AlignOp::Middle},
          {"Bottom Edges", AlignOp::Bottom},
          sep,
          {"Distribute Across", AlignOp::Distribute_Horizontally, false, two},
          {"Distribute Down", AlignOp::Distribute_Vertically, false, two}};
}

std::vector<int64_t> Viewport_BoxPick(std::span<const NodeShape> shapes, const SceneDef& scene, Vec2 a, Vec2 b) {
  // Sorting the corners lets the box be dragged in any direction.
  Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)}, hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  std::vector<int64_t> out;
  const size_t n = std::min(shapes.size(), scene.nodes.size());
  for (size_t i = 0; i < n; ++i) {
    // Every node with a shape: hidden ones are skipped like the drawing does.
    const NodeShape& sh = shapes[i];
    if (!sh.visible || scene.nodes[i].kind == SceneNodeKind::Animator) continue;
    AlignBox bx = boxOf(sh);
    // Overlap is enough, and touching edges count. The test uses the axis-aligned box, so a
    // rotated node can be picked through an empty corner of that box.
    if (bx.max.x >= lo.x && bx.min.x <= hi.x && bx.max.y >= lo.y && bx.min.y <= hi.y) out.push_back(int64_t(i));
  }
  return out;
}

void boxSelect(State& s, const ViewportDrag& d) {
  const SceneDef* scene = State_CurrentScene(std::as_const(s));
  if (!scene) return;
  // A press released without moving leaves the selection alone, additive or not.
  if (std::fabs(d.mouse.x - d.startMouse.x) < 0.001f && std::fabs(d.mouse.y - d.startMouse.y) < 0.001f) return;
  std::vector<NodeShape> shapes = Viewport_NodeShapes(s.project, *scene);
  std::vector<int64_t> picked = Viewport_BoxPick(shapes, *scene, d.startMouse, d.mouse);
  std::vector<int64_t> list = d.additive ? s.selection : std::vector<int64_t>{};
  // The primary node may be missing from the list; an additive box must keep it selected too.
  if (d.additive && s.primaryNode >= 0 && std::find(list.begin(), list.end(), s.primaryNode) == list.end())
    list.push_back(s.primaryNode);
  list.insert(list.end(), picked.begin(), picked.end());
  // An empty box without additive ends here and clears the selection.
  if (list.empty()) {
    s.primaryNode = -1;
    s.selection.clear();
    return;
  }
  s.selection = list;
  // The last node picked becomes primary; an additive box that caught nothing takes the last of
  // the kept nodes.
  s.primaryNode = picked.empty() ? list.back() : picked.back();
  s.selectionTouched = true;
  Selection_Normalize(s);
}

// Positions, rotations and scales are left out on purpose: a drag changes them at each step, and
// dragStillValid would otherwise end the drag after its first move.
uint64_t Viewport_ListStamp(const SceneDef& scene) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&](const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  uint64_t count = scene.nodes.size();
  mix(&count, sizeof count);
  for (const NodeDef& n : scene.nodes) {
    int64_t k = int64_t(n.kind);
    mix(&k, sizeof k);
    mix(&n.parent, sizeof n.parent);
    mix(n.name.data(), n.name.size());
    // One fixed byte closes each name, which marks where it ends before the next node's fields are
    // mixed in.
    mix("", 1);
  }
  return h;
}

}  // namespace ambervane_editor

namespace ambervane_editor {

bool ViewportWorldToWindow(const State& s, const float canvas[4], Vec2 world, Vec2* out) {
  *out = {0, 0};
  // A zoom of 0 means the camera has not been fitted yet. Written as a negated comparison, the
  // test turns away NaN as well, and out stays (0, 0).
  if (!(canvas[2] > 0) || !(s.viewport.zoom > 0)) return false;
  Vec2 l = Viewport_WorldToLocal(s.viewport, world);
  *out = {canvas[0] + kRulerSize + l.x, canvas[1] + kRulerSize + l.y};
  return true;
}

// Builds the shapes of the whole scene on each call, so its cost grows with the scene and not with
// the one node asked for.
bool ViewportNodePosition(const State& s, const float canvas[4], int64_t node, Vec2* out) {
  *out = {0, 0};
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || !(canvas[2] > 0) || node < 0 || node >= int64_t(scene->nodes.size()) || !(s.viewport.zoom > 0))
    return false;
  std::vector<NodeShape> shapes = Viewport_NodeShapes(s.project, *scene);
  const NodeShape& sh = shapes[size_t(node)];
  if (!sh.visible) return false;
  Vec2 p = sh.world.origin;
  // The mean of the four corners is the middle of the drawn shape, which can lie far from the
  // origin the node rotates about.
  if (sh.hasBounds)
    p = {(sh.corners[0].x + sh.corners[1].x + sh.corners[2].x + sh.corners[3].x) / 4,
         (sh.corners[0].y + sh.corners[1].y + sh.corners[2].y + sh.corners[3].y) / 4};
  return ViewportWorldToWindow(s, canvas, p, out);
}

}  // namespace ambervane_editor
