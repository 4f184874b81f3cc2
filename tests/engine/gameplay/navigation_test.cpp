// Navigation: grid sizes and the cells static shapes block (grown by the
// agent radius; one-way, disabled, area and dynamic shapes never block), the
// cap on a grid's cells, agents that follow a path (skipping reached points,
// slowing on the last stretch, arriving once, keeping apart) and a path found
// around an obstacle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/navigation.h"
#include "engine/physics/physics.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using ambervane_test::LogCapture;
using ambervane_test::MakeNode;
using ambervane_test::TestScene;

namespace {

int Blocked(const NavGrid& g) {
  int n = 0;
  for (uint8_t b : g.blocked) n += b;
  return n;
}

bool BlockedAt(const NavGrid& g, int c, int r) { return g.blocked[size_t(r * g.columns + c)] != 0; }

// A shape under a new body of the given kind at `at`.
CollisionShape* ShapeOn(Scene* s, PhysicsBody* body, Vec2 at, CollisionShapeKind kind) {
  body->node.position = at;
  CollisionShape* shape = CreateCollisionShape(s);
  shape->shape = kind;
  Node_AddChild(&body->node, &shape->node);
  return shape;
}

NavRegion* Region(Scene* s, Vec2 size, float cell, float radius) {
  NavRegion* r = CreateNavRegion(s, size);
  r->node.name = "Floor";
  r->settings.cellSize = cell;
  r->settings.agentRadius = radius;
  return r;
}

}  // namespace

TEST(NavGrid, SizesAndBlocking) {
  struct Case {
    const char* what;
    Vec2 size;
    float cell;
    int columns, rows;
  } sizes[] = {{"100 x 50 in cells of 16", {100, 50}, 16, 7, 4},
               {"cells below 1 become 1", {10, 3}, 0.5f, 10, 3},
               {"an empty region still has one cell", {0, -5}, 16, 1, 1}};
  for (const Case& c : sizes) {
    TestScene s;
    NavRegion* r = Region(s.get(), c.size, c.cell, 8);
    NavRegion_Rebuild(r);
    EXPECT_EQ(r->grid.columns, c.columns) << c.what;
    EXPECT_EQ(r->grid.rows, c.rows) << c.what;
    EXPECT_EQ(Blocked(r->grid), 0) << c.what;
  }
  // A static circle of radius 10 on the centre of cell (5, 5), agent radius 8:
  // the cells whose centres lie within 18 pixels.
  {
    TestScene s;
    NavRegion* r = Region(s.get(), {160, 160}, 16, 8);
    CollisionShape* c = ShapeOn(s.get(), &CreateStaticBody(s.get())->body, {88, 88}, CollisionShapeKind::Circle);
    c->radius = 10;
    Scene_ProcessQueues(s.get());
    NavRegion_Rebuild(r);
    int want = 0;
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 10; ++col) {
        const bool in = std::hypot(col * 16 + 8 - 88.0, row * 16 + 8 - 88.0) <= 18;
        want += in;
        EXPECT_EQ(BlockedAt(r->grid, col, row), in) << "circle, cell " << col << ", " << row;
      }
    EXPECT_EQ(want, 5) << "the centre cell and its four side neighbours";
  }
  // Shapes that never block.
  struct Quiet {
    const char* what;
    int kind;  // 0 one-way static, 1 disabled static, 2 area, 3 dynamic, 4 outside any body
  } quiet[] = {{"a one-way platform", 0},
               {"a disabled shape", 1},
               {"an Area", 2},
               {"a dynamic box", 3},
               {"a shape outside any body", 4}};
  for (const Quiet& q : quiet) {
    TestScene s;
    NavRegion* r = Region(s.get(), {160, 160}, 16, 8);
    CollisionShape* shape;
    if (q.kind == 4) {
      shape = CreateCollisionShape(s.get());
      shape->node.position = {80, 80};
    } else {
      PhysicsBody* body = q.kind == 2   ? &CreateArea(s.get())->body
                          : q.kind == 3 ? &CreateDynamicBody(s.get())->body
                                        : &CreateStaticBody(s.get())->body;
      shape = ShapeOn(s.get(), body, {80, 80}, CollisionShapeKind::Rectangle);
    }
    shape->oneWay = q.kind == 0;
    shape->disabled = q.kind == 1;
    Scene_ProcessQueues(s.get());
    NavRegion_Rebuild(r);
    EXPECT_EQ(Blocked(r->grid), 0) << q.what;
  }
  // A static segment across the middle row blocks a band 2 x 8 pixels wide.
  {
    TestScene s;
    NavRegion* r = Region(s.get(), {160, 160}, 16, 8);
    CollisionShape* seg = ShapeOn(s.get(), &CreateStaticBody(s.get())->body, {0, 88}, CollisionShapeKind::Segment);
    seg->points = {{0, 0}, {160, 0}};
    Scene_ProcessQueues(s.get());
    NavRegion_Rebuild(r);
    for (int row = 0; row < 10; ++row) EXPECT_EQ(BlockedAt(r->grid, 3, row), row == 5) << "segment, row " << row;
  }
}

TEST(NavGrid, TooManyCellsAreCappedWithTheRegionsName) {
  LogCapture log;
  TestScene s;
  NavRegion* r = Region(s.get(), {1e9f, 1e9f}, 1, 0);
  NavRegion_Rebuild(r);
  EXPECT_LE(int64_t(r->grid.columns) * r->grid.rows, kMaxNavCells);
  EXPECT_EQ(log.count("Floor: a navigation grid of"), 1);
}

TEST(NavAgent, FollowsItsPath) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;
    float arrive;
    Vec2 from;
    int next;  // after one update
    bool arrived;
  } cases[] = {
      {"points within arriveDistance are skipped", {{2, 0}, {4, 0}, {100, 0}}, 4, {0, 0}, 2, false},
      {"0.4 px from the last point arrives with arriveDistance 0", {{10, 0}}, 0, {10.4f, 0}, 0, true},
      {"the last point is never skipped", {{3, 0}}, 4, {0, 0}, 0, true},
  };
  for (const Case& c : cases) {
    TestScene s;
    NavAgent* a = CreateNavAgent(s.get());
    a->settings.arriveDistance = c.arrive;
    a->node.position = c.from;
    a->path = c.path;
    a->moving = true;
    static int arrived;
    arrived = 0;
    Event_Subscribe(
        &a->onArrived, [](EventSubject*, void*, const EventData&, void*) { ++arrived; }, nullptr);
    Scene_ProcessQueues(s.get());
    navAgentUpdate(&a->node, {}, 1.0 / 60);
    EXPECT_EQ(a->next, c.next) << c.what;
    EXPECT_EQ(arrived, c.arrived ? 1 : 0) << c.what;
    EXPECT_EQ(a->moving, !c.arrived) << c.what;
    navAgentUpdate(&a->node, {}, 1.0 / 60);
    if (c.arrived) { EXPECT_EQ(arrived, 1) << c.what << ": told once"; }
  }
  // Speed: 100 px/s, slowing to 4 x the distance on the last stretch, never
  // beyond the point within a frame; with autoMove off only the velocity.
  TestScene s;
  NavAgent* a = CreateNavAgent(s.get());
  a->settings.autoMove = false;
  a->path = {{10, 0}};
  a->moving = true;
  Scene_ProcessQueues(s.get());
  navAgentUpdate(&a->node, {}, 1.0 / 60);
  EXPECT_NEAR(a->velocity.x, 40, 1e-3) << "4 x 10 px";
  EXPECT_EQ(a->node.position, (Vec2{0, 0}));
  // Two agents at one point do not push; two close ones do.
  NavAgent* b = CreateNavAgent(s.get());
  b->settings.autoMove = false;
  Scene_ProcessQueues(s.get());
  a->path = {{1000, 0}};
  navAgentUpdate(&a->node, {}, 1.0 / 60);
  EXPECT_NEAR(a->velocity.y, 0, 1e-4);
  b->node.position = {0, 6};
  navAgentUpdate(&a->node, {}, 1.0 / 60);
  EXPECT_LT(a->velocity.y, -1) << "pushed away from b";
  EXPECT_LE(std::hypot(a->velocity.x, a->velocity.y), 100.001);
}

TEST(NavAgent, WalksAroundAnObstacle) {
  TestScene s;
  NavRegion* r = Region(s.get(), {320, 160}, 8, 8);
  // A wall from the top down to y = 120 at x = 160.
  CollisionShape* wall = ShapeOn(s.get(), &CreateStaticBody(s.get())->body, {160, 60}, CollisionShapeKind::Rectangle);
  wall->size = {16, 120};
  Node* walker = MakeNode(s.get(), "Walker");
  walker->position = {40, 40};
  NavAgent* a = CreateNavAgent(s.get());
  Node_AddChild(walker, &a->node);
  static int arrived, failed;
  arrived = failed = 0;
  Event_Subscribe(
      &a->onArrived, [](EventSubject*, void*, const EventData&, void*) { ++arrived; }, nullptr);
  Event_Subscribe(
      &a->onPathFailed, [](EventSubject*, void*, const EventData&, void*) { ++failed; }, nullptr);
  Scene_ProcessQueues(s.get());
  navRegionUpdate(&r->node, {}, 0);
  ASSERT_TRUE(NavAgent_SetTarget(a, {280, 40}));
  float lowest = 0;
  for (int i = 0; i < 60 * 20 && a->moving; ++i) {
    ambervane_test::Frame(s.get());
    lowest = std::max(lowest, walker->position.y);
    const int c = int(walker->position.x / 8), row = int(walker->position.y / 8);
    ASSERT_FALSE(BlockedAt(r->grid, c, row))
        << "frame " << i << " at " << walker->position.x << ", " << walker->position.y;
  }
  EXPECT_EQ(arrived, 1);
  EXPECT_LE(std::hypot(walker->position.x - 280, walker->position.y - 40), a->settings.arriveDistance)
      << "stopped within its arrive distance";
  EXPECT_GT(lowest, 120) << "it went below the wall";
  // A target inside the wall, and an agent outside every region, fail.
  EXPECT_FALSE(NavAgent_SetTarget(a, {160, 40}));
  walker->position = {-100, -100};
  EXPECT_FALSE(NavAgent_SetTarget(a, {280, 40}));
  EXPECT_EQ(failed, 2);
}
