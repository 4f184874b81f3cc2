// The character mover: it stops at walls and keeps sliding along them, lands
// on floors, passes one-way platforms from below and drops through them on
// request, tells floors from walls by their slope, and reports its touches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "physics_fixture.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {

// A capsule 40 px tall with a radius of 10.
CharacterMover* Mover(Scene* s, Vec2 at) {
  // The height includes the round ends, so the lowest point is 20 px below the node: standing on a
  // top at 180 means a position of 160.
  CharacterMover* m = CreateCharacterMover(s);
  m->body.node.name = "hero";
  m->body.node.position = at;
  CollisionShape* c = CreateCollisionShape(s);
  c->shape = CollisionShapeKind::Capsule;
  c->radius = 10;
  c->height = 40;
  Node_AddChild(&m->body.node, &c->node);
  return m;
}

// `at` is the centre, so an unrotated top lies at at.y - size.y / 2: a block at 200 that is 40
// high has its top at 180. One-way is set on the shape, not on the body.
StaticBody* Block(Scene* s, const char* name, Vec2 at, Vec2 size, float rotation = 0, bool oneWay = false) {
  StaticBody* b = CreateStaticBody(s);
  b->body.node.name = name;
  b->body.node.position = at;
  b->body.node.rotation = rotation;
  Box(s, &b->body.node, size)->oneWay = oneWay;
  return b;
}

struct Counts {
  int landed = 0, left = 0, wall = 0, ceiling = 0;
};
// The callbacks capture nothing, so that they convert to plain function pointers; the counters
// reach them through the user pointer.
void count(CharacterMover* m, Counts& c) {
  Event_Subscribe(
      &m->onLanded, [](EventSubject*, void*, const EventData&, void* u) { ++static_cast<Counts*>(u)->landed; }, &c);
  Event_Subscribe(
      &m->onLeftFloor, [](EventSubject*, void*, const EventData&, void* u) { ++static_cast<Counts*>(u)->left; }, &c);
  Event_Subscribe(
      &m->onWallHit, [](EventSubject*, void*, const EventData&, void* u) { ++static_cast<Counts*>(u)->wall; }, &c);
  Event_Subscribe(
      &m->onCeilingHit, [](EventSubject*, void*, const EventData&, void* u) { ++static_cast<Counts*>(u)->ceiling; },
      &c);
}

// What a game script does each frame: walk at `vx`, fall with gravity.
void Walk(PhysicsGame& g, CharacterMover* m, float vx, int frames, float gravity = 980) {
  // The horizontal speed is set anew each frame, because a wall removes it from the velocity,
  // while the fall adds up: 980 / 60 is about 16.3 px/s per frame. The move comes before the
  // frame, which then steps the world with the new position.
  for (int i = 0; i < frames; ++i) {
    m->velocity.x = vx;
    m->velocity.y += gravity / 60;
    CharacterMover_Move(m, 1.0 / 60);
    Frame(g.s.get());
  }
}

}  // namespace

TEST(CharacterMover, WalksLandsAndStopsAtAWall) {
  PhysicsGame g;
  Events ev;
  StaticBody* floor = Block(g.s.get(), "floor", {0, 200}, {1000, 40});  // top at 180
  Block(g.s.get(), "wall", {200, 100}, {40, 200});                      // left side at 180
  CharacterMover* m = Mover(g.s.get(), {0, 0});
  watch(&floor->body, ev);
  Counts c;
  count(m, c);
  // The first frame puts the bodies into the world; a move before it would meet no obstacles.
  Frame(g.s.get());
  // Falling 160 px takes about 0.57 s, so one second leaves time to land and to stand for a while.
  Walk(g, m, 0, 60);
  EXPECT_NEAR(m->body.node.position.y, 160, 1.0) << "stands on the floor: its bottom at 180";
  EXPECT_TRUE(m->onFloor);
  EXPECT_NEAR(m->floorNormal.y, -1, 1e-3);
  EXPECT_EQ(c.landed, 1);
  // Only the floor is watched, and it reports the touch once although the hero stands on it for
  // many frames.
  EXPECT_EQ(ev.lines, std::vector<std::string>{"enter floor>hero"});
  // Two seconds at 150 px/s would cover 300 px, so the hero reaches the wall after about 1.1 s and
  // pushes against it for the rest.
  Walk(g, m, 150, 120);
  EXPECT_NEAR(m->body.node.position.x, 170, 1.0) << "stops at the wall, one radius off it";
  EXPECT_NEAR(m->body.node.position.y, 160, 1.0) << "still on the floor";
  EXPECT_TRUE(m->onWall);
  EXPECT_TRUE(m->onFloor);
  EXPECT_NEAR(m->velocity.x, 0, 1e-3) << "its push into the wall is removed";
  // The push is renewed each frame, yet only the first contact counts as a hit, and sliding along
  // the floor is neither a new landing nor a departure.
  EXPECT_EQ(c.wall, 1);
  EXPECT_EQ(c.landed, 1);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(m->touching.size(), 2u);
  // Half a second to the left ends near x = 20, still above the floor, so the floor is the one
  // touch left.
  Walk(g, m, -300, 30);
  EXPECT_FALSE(m->onWall);
  EXPECT_EQ(m->touching.size(), 1u);
}

TEST(CharacterMover, KeepsFallingAlongAWall) {
  PhysicsGame g;
  Block(g.s.get(), "wall", {100, 0}, {40, 1000});  // left side at 80
  CharacterMover* m = Mover(g.s.get(), {68, 0});
  Frame(g.s.get());
  // One move of 5 px right and 2 px down. The right part would end at 73, but the wall's side at
  // 80 less the radius of 10 allows 70.
  m->velocity = {300, 120};
  CharacterMover_Move(m, 1.0 / 60);
  EXPECT_NEAR(m->body.node.position.x, 70, 1.0);
  EXPECT_NEAR(m->body.node.position.y, 2, 0.1) << "the vertical part of the move is kept";
  EXPECT_NEAR(m->velocity.x, 0, 1e-3);
  EXPECT_NEAR(m->velocity.y, 120, 1e-3);
  EXPECT_TRUE(m->onWall);
}

TEST(CharacterMover, OneWayPlatforms) {
  struct Case {
    const char* what;
    float startY, vy;
    bool dropThrough;
    // Standing means 20 px above a top: 80 on the platform at 100, 260 on the floor at 280.
    float endY;  // where it is after two seconds
    int landed;
  };
  const Case cases[] = {
      {"falls onto it and lands", 0, 0, false, 80, 1},
      {"jumps up through it from below, then lands on top", 160, -800, false, 80, 1},
      {"drops through it", 0, 0, true, 260, 1},
  };
  // The jump starts with the capsule wholly below the platform. At 800 px/s it rises about 326 px
  // and is back on the platform after some 1.5 s, within the two seconds. Passing the platform
  // must not count as a landing, in either direction.
  for (const Case& c : cases) {
    PhysicsGame g;
    Block(g.s.get(), "platform", {0, 110}, {400, 20}, 0, true);  // top at 100
    Block(g.s.get(), "floor", {0, 300}, {400, 40});              // top at 280
    CharacterMover* m = Mover(g.s.get(), {0, c.startY});
    m->dropThrough = c.dropThrough;
    Counts n;
    count(m, n);
    Frame(g.s.get());
    m->velocity.y = c.vy;
    Walk(g, m, 0, 120);
    EXPECT_NEAR(m->body.node.position.y, c.endY, 1.0) << c.what;
    EXPECT_EQ(n.landed, c.landed) << c.what;
  }
}

TEST(CharacterMover, SlopesUpToTheFloorAngleAreFloors) {
  struct Case {
    const char* what;
    float slope;
    bool floor, wall;
  };
  const Case cases[] = {
      {"30 degrees", 30, true, false},
      {"60 degrees", 60, false, true},
  };
  for (const Case& c : cases) {
    PhysicsGame g;
    Block(g.s.get(), "slope", {0, 200}, {600, 40}, c.slope);
    CharacterMover* m = Mover(g.s.get(), {0, -100});
    Frame(g.s.get());
    // Moves one frame at a time and stops at the first touch, so that later sliding can't change
    // the flags. The limit keeps a miss from looping forever.
    for (int i = 0; i < 120 && !m->onFloor && !m->onWall; ++i) Walk(g, m, 0, 1);
    EXPECT_EQ(m->onFloor, c.floor) << c.what;
    EXPECT_EQ(m->onWall, c.wall) << c.what;
    // A surface tilted by an angle has a normal whose upward part is its cosine, negative because
    // y points down: -0.866 at 30 degrees.
    if (c.floor) { EXPECT_NEAR(m->floorNormal.y, -std::cos(c.slope * kDegToRad), 1e-3) << c.what; }
  }
}

TEST(CharacterMover, NeedsARoundShapeAndWorksWithoutAWorld) {
  LogCapture log;
  PhysicsGame g;
  CharacterMover* boxed = CreateCharacterMover(g.s.get());
  boxed->body.node.name = "Boxy";
  Box(g.s.get(), &boxed->body.node, {20, 20});
  CharacterMover* free = Mover(g.s.get(), {0, 0});
  free->velocity = {60, 30};
  // With nothing to collide with, the move is velocity times time: 60 * 0.5 = 30 and 30 * 0.5 =
  // 15, both exact in floating point.
  CharacterMover_Move(free, 0.5);  // nothing joined yet: the scene has no world
  EXPECT_EQ(free->body.node.position.x, 30);
  EXPECT_EQ(free->body.node.position.y, 15);
  Frame(g.s.get());
  // Set after the frame, so that the world exists and the box shape alone is what holds the mover
  // back.
  boxed->velocity = {100, 0};
  // Three refused moves must give one warning between them.
  for (int i = 0; i < 3; ++i) CharacterMover_Move(boxed, 1.0 / 60);
  EXPECT_EQ(boxed->body.node.position.x, 0) << "stays where it is";
  EXPECT_EQ(log.count("Boxy: a CharacterMover needs a Capsule or Circle CollisionShape"), 1);
}
