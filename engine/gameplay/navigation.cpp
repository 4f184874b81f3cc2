// Navigation grids, the path search over them and the agents' path
// following.
#include "engine/gameplay/navigation.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/physics/physics.h"

namespace ambervane {

namespace {

float len(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec2 sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

// Cell index of a float coordinate, clamped before the conversion.
int64_t cellOf(float v) {
  // The floor sends points just before the grid to -1, not into cell 0: -0.2 becomes -1, so
  // callers can see they are outside. NaN gives 0, and the clamp keeps infinities and huge values
  // within what an int64_t can hold.
  const double f = std::floor(static_cast<double>(v));
  if (!(f == f)) return 0;
  return static_cast<int64_t>(std::clamp(f, -1e15, 1e15));
}

// Walks up from the parent and takes the first body met, so a shape counts for its closest body
// even when that body sits inside another one.
PhysicsBody* nearestBody(Node* n) {
  for (Node* p = n->parent; p; p = p->parent)
    if (PhysicsBody* b = Node_As<PhysicsBody>(p)) return b;
  return nullptr;
}

// Projects m onto the edge and clamps t to 0..1, so a point past an end is measured to that end.
// With a = (0, 0), b = (10, 0) and m = (13, 4), t is 1.3, clamped to 1, and the distance is 5. The
// floor on l2 lets a zero-length edge act as the point a.
float edgeDistance(Vec2 m, Vec2 a, Vec2 b) {
  const Vec2 e = sub(b, a);
  const float l2 = std::max(e.x * e.x + e.y * e.y, 1e-9f);
  const float t = std::clamp(((m.x - a.x) * e.x + (m.y - a.y) * e.y) / l2, 0.0f, 1.0f);
  return len(sub(m, {a.x + e.x * t, a.y + e.y * t}));
}

// Even-odd test: each edge crossed to the right of m flips the answer. An edge is looked at only
// when its ends lie on different sides of m.y, so the division never meets a horizontal edge.
bool inside(Vec2 m, const std::vector<Vec2>& pts) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    if ((pts[i].y > m.y) != (pts[j].y > m.y) &&
        m.x < (pts[j].x - pts[i].x) * (m.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
      in = !in;
  return in;
}

// Blocks the cells whose centre lies in the shape or within agentRadius of it. It only sets cells
// and never clears them, so shapes may come in any order once NavRegion_Rebuild has zeroed the
// grid.
void blockShape(NavGrid& g, const CollisionShape* s, float agentRadius) {
  const Transform2D t = Node_GetWorldTransform(&s->node);
  auto map = [&](Vec2 p) { return Transform2D_Apply(t, p); };
  std::vector<Vec2> pts;
  float R = 0;
  bool circle = false, open = false;
  switch (s->shape) {
    case CollisionShapeKind::Rectangle:
    case CollisionShapeKind::Capsule: {
      // A capsule is blocked as its bounding box: radius 10 and height 60 give a box of 20 x 60,
      // so its rounded ends block up to the box's corners.
      const Vec2 h = s->shape == CollisionShapeKind::Rectangle ? Vec2{s->size.x / 2, s->size.y / 2}
                                                               : Vec2{s->radius, s->height / 2};
      pts = {map({-h.x, -h.y}), map({h.x, -h.y}), map({h.x, h.y}), map({-h.x, h.y})};
      break;
    }
    case CollisionShapeKind::Circle:
      circle = true;
      pts = {t.origin};
      R = len(t.x) * s->radius;
      break;
    case CollisionShapeKind::Polygon:
    case CollisionShapeKind::Segment:
      // A segment shape is an open polyline: it has no inside and no edge from its last point back
      // to the first, unlike a polygon.
      open = s->shape == CollisionShapeKind::Segment;
      for (Vec2 p : s->points) pts.push_back(map(p));
      break;
  }
  if (pts.empty()) return;
  // A circle's pts hold only its centre, so its scaled radius has to widen the search box too.
  const float margin = agentRadius + (circle ? R : 0);
  float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (Vec2 p : pts) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  const float cell = g.cellSize;
  // Only cells the grown box touches are tested. With cell size 32, origin 0, x0 = 100 and a
  // margin of 10, the first column is floor(90 / 32) = 2. For a shape wholly off the grid the
  // range comes out empty and the loops do nothing.
  const int64_t c0 = std::max<int64_t>(0, cellOf((x0 - margin - g.origin.x) / cell));
  const int64_t r0 = std::max<int64_t>(0, cellOf((y0 - margin - g.origin.y) / cell));
  const int64_t c1 = std::min<int64_t>(g.columns - 1, cellOf((x1 + margin - g.origin.x) / cell));
  const int64_t r1 = std::min<int64_t>(g.rows - 1, cellOf((y1 + margin - g.origin.y) / cell));
  for (int64_t r = r0; r <= r1; ++r)
    for (int64_t c = c0; c <= c1; ++c) {
      const Vec2 m{g.origin.x + (c + 0.5f) * cell, g.origin.y + (r + 0.5f) * cell};
      bool hit;
      if (circle) {
        const Vec2 d = sub(m, t.origin);
        hit = d.x * d.x + d.y * d.y <= (R + agentRadius) * (R + agentRadius);
      } else if (pts.size() == 1) {
        hit = len(sub(m, pts[0])) <= agentRadius;
      } else {
        hit = !open && inside(m, pts);
        const size_t edges = open ? pts.size() - 1 : pts.size();
        for (size_t i = 0; i < edges && !hit; ++i)
          hit = edgeDistance(m, pts[i], pts[(i + 1) % pts.size()]) <= agentRadius;
      }
      if (hit) g.blocked[static_cast<size_t>(r * g.columns + c)] = 1;
    }
}

// The first region in node order wins where regions overlap. One that isn't built yet is built
// here, so a target can be set before the region's first update.
NavRegion* regionHolding(Scene* scene, Vec2 p) {
  if (!scene) return nullptr;
  for (Node* n : scene->nodes) {
    auto* r = Node_As<NavRegion>(n);
    if (!r) continue;
    if (!r->built) NavRegion_Rebuild(r);
    const NavGrid& g = r->grid;
    if (p.x >= g.origin.x && p.y >= g.origin.y && p.x < g.origin.x + g.columns * g.cellSize &&
        p.y < g.origin.y + g.rows * g.cellSize)
      return r;
  }
  return nullptr;
}

// A* over the unblocked cells, eight neighbours when the grid allows
// diagonals (never across a blocked corner); cells from start to goal.
std::vector<int64_t> search(const NavGrid& g, int64_t start, int64_t goal) {
  const int64_t count = int64_t(g.columns) * g.rows;
  std::vector<float> cost(size_t(count), INFINITY);
  std::vector<int64_t> from(size_t(count), -1);
  // Estimated cost to the goal, never above the real one for steps of 1 and 1.414, so the search
  // may stop when the goal leaves the queue. For a distance of 3 columns and 1 row it is 3.414
  // with diagonals and 4 without.
  auto h = [&](int64_t i) {
    const float dx = std::fabs(float(i % g.columns - goal % g.columns));
    const float dy = std::fabs(float(i / g.columns - goal / g.columns));
    return g.diagonal ? std::max(dx, dy) + 0.41421356f * std::min(dx, dy) : dx + dy;
  };
  using Item = std::pair<float, int64_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  cost[size_t(start)] = 0;
  open.push({h(start), start});
  auto free = [&](int64_t c, int64_t r) {
    return c >= 0 && r >= 0 && c < g.columns && r < g.rows && !g.blocked[size_t(r * g.columns + c)];
  };
  while (!open.empty()) {
    auto [f, i] = open.top();
    open.pop();
    if (i == goal) break;
    // The queue can't change an entry, so a cell reached more cheaply is pushed again. The older,
    // dearer entry is dropped here; the small slack allows for float rounding.
    if (f > cost[size_t(i)] + h(i) + 1e-4f) continue;
    const int64_t c = i % g.columns, r = i / g.columns;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((!dx && !dy) || (dx && dy && !g.diagonal) || !free(c + dx, r + dy)) continue;
        if (dx && dy && (!free(c + dx, r) || !free(c, r + dy))) continue;
        const int64_t j = (r + dy) * g.columns + c + dx;
        const float step = dx && dy ? 1.41421356f : 1.0f;
        if (cost[size_t(i)] + step < cost[size_t(j)]) {
          cost[size_t(j)] = cost[size_t(i)] + step;
          from[size_t(j)] = i;
          open.push({cost[size_t(j)] + h(j), j});
        }
      }
  }
  // A goal without a predecessor was never reached. The start has none either, so a goal in the
  // start cell is let through and gives a path of one cell.
  if (goal != start && from[size_t(goal)] < 0) return {};
  std::vector<int64_t> cells;
  for (int64_t i = goal; i >= 0; i = i == start ? -1 : from[size_t(i)]) cells.push_back(i);
  std::reverse(cells.begin(), cells.end());
  return cells;
}

// The scene's agents, listed once per update (and again when its node list
// changes size), so avoidance doesn't walk every node for every agent.
const std::vector<NavAgent*>& agentsOf(Scene* scene) {
  static struct {
    Scene* scene = nullptr;
    uint64_t stamp = 0;
    size_t nodes = 0;
    std::vector<NavAgent*> list;
  } cache;
  // One list serves all scenes, so a call for another scene refills it. The returned reference is
  // to that shared list and must not be kept past the loop that uses it.
  if (cache.scene != scene || cache.stamp != scene->ui.stamp || cache.nodes != scene->nodes.size()) {
    cache.scene = scene;
    cache.stamp = scene->ui.stamp;
    cache.nodes = scene->nodes.size();
    cache.list.clear();
    for (Node* n : scene->nodes)
      if (auto* a = Node_As<NavAgent>(n)) cache.list.push_back(a);
  }
  return cache.list;
}

}  // namespace

void NavRegion_Rebuild(NavRegion* region) {
  NavGrid& g = region->grid;
  const float cell = std::max(region->settings.cellSize, 1.0f);
  // Rounds up so a part cell at the far edge is still covered: 100 units in cells of 32 give 4.
  // NaN gives 1, and the cap of 1e9 a side keeps columns * rows within int64_t.
  auto sideOf = [&](float size) {
    const double n = std::ceil(static_cast<double>(size) / cell);
    return static_cast<int64_t>(std::clamp(n == n ? n : 1.0, 1.0, 1e9));
  };
  int64_t columns = sideOf(region->size.x), rows = sideOf(region->size.y);
  if (columns * rows > kMaxNavCells) {
    Log_Warn("{}: a navigation grid of {} x {} cells is too large; it keeps the first {} cells", region->node.name,
             columns, rows, kMaxNavCells);
    // A grid of 10000 x 1000 cells keeps its 10000 columns and gets 400 rows. Columns are cut only
    // when they alone exceed the limit, which leaves a single row.
    columns = std::min(columns, kMaxNavCells);
    rows = std::max<int64_t>(1, kMaxNavCells / columns);
  }
  // Starts from an all-free grid, so a rebuild forgets where shapes were before. The grid is a
  // snapshot: shapes and the region's own position are read here and not followed afterwards.
  g.blocked.assign(static_cast<size_t>(columns * rows), 0);
  g.origin = Node_GetWorldPosition(&region->node);
  g.cellSize = cell;
  g.columns = static_cast<int32_t>(columns);
  g.rows = static_cast<int32_t>(rows);
  g.diagonal = region->settings.diagonal;
  if (Scene* scene = region->node.scene)
    for (Node* n : scene->nodes) {
      auto* s = Node_As<CollisionShape>(n);
      if (!s || s->disabled || s->oneWay) continue;
      PhysicsBody* body = nearestBody(n);
      // Shapes of bodies that aren't static leave the grid free; other agents are dealt with by
      // avoidance in navAgentUpdate.
      if (!body || !Node_As<StaticBody>(&body->node)) continue;
      blockShape(g, s, std::max(region->settings.agentRadius, 0.0f));
    }
  region->built = true;
}

bool NavAgent_SetTarget(NavAgent* agent, Vec2 target) {
  const Vec2 p = Node_GetWorldPosition(&agent->node);
  auto fail = [&] {
    agent->moving = false;
    Event_Notify(&agent->onPathFailed, agent, EventData{});
    return false;
  };
  NavRegion* region = regionHolding(agent->node.scene, p);
  if (!region) {
    Log_Warn("{}: It needs a NavRegion where it starts", agent->node.name);
    return fail();
  }
  const NavGrid& g = region->grid;
  auto index = [&](Vec2 q) -> int64_t {
    const int64_t c = cellOf((q.x - g.origin.x) / g.cellSize), r = cellOf((q.y - g.origin.y) / g.cellSize);
    if (c < 0 || r < 0 || c >= g.columns || r >= g.rows) return -1;
    return r * g.columns + c;
  };
  const int64_t start = index(p), goal = index(target);
  // Only the goal has to be free. The start cell may be blocked, so an agent standing within the
  // margin of a wall can still walk out.
  if (start < 0 || goal < 0 || g.blocked[size_t(goal)]) return fail();
  std::vector<int64_t> cells = search(g, start, goal);
  if (cells.empty()) return fail();
  agent->path.clear();
  // Cell centres between the start cell and the target's cell, then the
  // target itself; straight runs keep only their turning points.
  for (size_t k = 1; k + 1 < cells.size(); ++k) {
    // Equal index differences mean the direction hasn't changed. On 10 columns the cells 11, 12,
    // 13, 23 differ by 1, 1, 10, so 12 is dropped and 13 is kept as a turning point.
    const int64_t a = cells[k - 1], b = cells[k], c = cells[k + 1];
    if (b - a == c - b) continue;
    agent->path.push_back(
        {g.origin.x + (b % g.columns + 0.5f) * g.cellSize, g.origin.y + (b / g.columns + 0.5f) * g.cellSize});
  }
  // Added for every path found, even within one cell, so a moving agent has at least one point and
  // ends at the exact target rather than a cell centre.
  agent->path.push_back(target);
  agent->target = target;
  agent->next = 0;
  agent->moving = true;
  return true;
}

void navRegionUpdate(Node* node, FrameEvents, double) {
  auto* r = reinterpret_cast<NavRegion*>(node);
  if (!r->built) NavRegion_Rebuild(r);
}

void navAgentUpdate(Node* node, FrameEvents, double deltaTime) {
  auto* a = reinterpret_cast<NavAgent*>(node);
  const NavSettings& s = a->settings;
  // Cleared before the early returns, so an agent that is idle or has just arrived reports no
  // velocity.
  a->velocity = {};
  if (!a->moving || a->next < 0 || static_cast<size_t>(a->next) >= a->path.size()) return;
  const Vec2 p = Node_GetWorldPosition(node);
  const int32_t last = static_cast<int32_t>(a->path.size()) - 1;
  const float arrive = std::max(s.arriveDistance, 0.0f);
  while (a->next < last) {
    const Vec2 d = sub(a->path[size_t(a->next)], p);
    if (d.x * d.x + d.y * d.y > arrive * arrive) break;
    ++a->next;
  }
  const Vec2 d = sub(a->path[size_t(a->next)], p);
  const float dist = len(d);
  // The last point needs its own test with a floor of 0.5, so an arriveDistance of 0 can still be
  // met. `moving` is cleared before the event, so a new target set in response isn't undone.
  if (a->next == last && dist <= std::max(arrive, 0.5f)) {
    a->moving = false;
    Event_Notify(&a->onArrived, a, EventData{});
    return;
  }
  const float dt = static_cast<float>(deltaTime);
  float speed = std::max(s.speed, 0.0f);
  // Slows down near the end: at speed 100 the cap bites within 25 units, and at 10 units it is 40.
  // The next line keeps one frame's step from passing the point.
  if (a->next == last) speed = std::min(speed, 4 * dist);
  if (dt > 0) speed = std::min(speed, dist / dt);
  Vec2 v = dist > 0 ? Vec2{d.x / dist * speed, d.y / dist * speed} : Vec2{};
  if (s.avoidRadius > 0 && node->scene) {
    Vec2 push;
    for (NavAgent* other : agentsOf(node->scene)) {
      if (other == a) continue;
      const Vec2 diff = sub(p, Node_GetWorldPosition(&other->node));
      const float e = len(diff);
      const float R = other->settings.avoidRadius + s.avoidRadius;
      if (e <= 0.001f || e >= R) continue;
      // The push fades linearly from 1 at contact to 0 at the summed radii: with R = 40 and e = 10
      // it is 0.75. It is then scaled by the agent's speed, and the sum is cut back to that speed.
      push.x += diff.x / e * (R - e) / R;
      push.y += diff.y / e * (R - e) / R;
    }
    v = {v.x + push.x * s.speed, v.y + push.y * s.speed};
    const float l = len(v);
    if (l > s.speed && l > 0) v = {v.x / l * s.speed, v.y / l * s.speed};
  }
  a->velocity = v;
  if (!s.autoMove) return;
  Node* moved = node->parent ? node->parent : node;
  if (auto* mover = Node_As<CharacterMover>(moved)) {
    mover->velocity = v;
    CharacterMover_Move(mover, dt);
    return;
  }
  if (auto* body = Node_As<DynamicBody>(moved)) {
    if (!Physics_BodyIsValid(body->body.bodyId)) {
      body->initialVelocity = v;  // its Box2D body starts with it
      return;
    }
    // Velocities here are in pixels per second and the body takes metres: 200 at 100 pixels per
    // metre becomes 2.
    const float ppm = node->scene && node->scene->physics ? Physics_PixelsPerMeter(node->scene->physics) : 100.0f;
    PhysBody_SetLinearVelocity(body->body.bodyId, {v.x / ppm, v.y / ppm});
    return;
  }
  const Vec2 at = Node_GetWorldPosition(moved);
  Node_SetWorldPosition(moved, {at.x + v.x * dt, at.y + v.y * dt});
}

}  // namespace ambervane
