// Physics on the Box2D adapter: the same world driven through Box2D 2.4's own
// API gives the same contact events in the same order and the same poses;
// sensors, ray casts, one-way platforms, and removing physics nodes mid-frame.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/core/camera_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "physics_fixture.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {

// The oracle: Box2D's own world with a listener, no adapter.
struct RawListener : b2ContactListener {
  // Each touch adds two lines, one from either body's side, A before B. The comparison test
  // matches this list whole against the adapter's events, so wording and order both count.
  std::vector<std::string> lines;
  // The names come from the pointer rawBody put in the user data, so every body in the listened
  // world has to be made by rawBody. A body with a null pointer would break the string building
  // here.
  void BeginContact(b2Contact* c) override {
    auto* a = reinterpret_cast<const char*>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
    auto* b = reinterpret_cast<const char*>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
    lines.push_back(std::string("enter ") + a + ">" + b);
    lines.push_back(std::string("enter ") + b + ">" + a);
  }
  void EndContact(b2Contact* c) override {
    auto* a = reinterpret_cast<const char*>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
    auto* b = reinterpret_cast<const char*>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
    lines.push_back(std::string("exit ") + a + ">" + b);
    lines.push_back(std::string("exit ") + b + ">" + a);
  }
};

// The body keeps the bare pointer to the name, not a copy, so the text must live as long as the
// world. The callers pass string literals, which do. The definition itself is only read during
// CreateBody.
b2Body* rawBody(b2World& w, b2BodyType t, b2Vec2 p, const char* name) {
  b2BodyDef d;
  d.type = t;
  d.position = p;
  d.userData.pointer = reinterpret_cast<uintptr_t>(name);
  return w.CreateBody(&d);
}
// Takes half extents in metres, while the nodes' Box takes full sizes in pixels: a node box of
// {100, 100} is hx = hy = 0.5 here.
void rawBox(b2Body* b, float hx, float hy, float restitution = 0) {
  b2Vec2 pts[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  b2PolygonShape s;
  s.Set(pts, 4);
  b2FixtureDef f;
  f.shape = &s;
  // The nodes in the comparison set no material of their own, so density 1 and friction 0.6 have
  // to equal the nodes' defaults, or the poses drift apart.
  f.density = 1;
  f.friction = 0.6f;
  f.restitution = restitution;
  // CreateFixture clones the shape, so both the shape and the definition may be locals that end
  // with this function.
  b->CreateFixture(&f);
}
void rawCircle(b2Body* b, float r) {
  b2CircleShape s;
  s.m_radius = r;
  b2FixtureDef f;
  f.shape = &s;
  f.density = 1;
  f.friction = 0.6f;
  b->CreateFixture(&f);
}

}  // namespace

TEST(Physics, SameEventsAndPosesAsBox2DItself) {
  PhysicsGame g;
  Events ev;
  // Ground, box and ball are made in the same order here and in the raw world below. Box2D's
  // contact order depends on creation order, so swapping two of them in one world could reorder
  // the events.
  StaticBody* ground = CreateStaticBody(g.s.get());
  ground->body.node.name = "ground";
  ground->body.node.position = {0, 1000};
  Box(g.s.get(), &ground->body.node, {2000, 100});
  DynamicBody* box = CreateDynamicBody(g.s.get());
  box->body.node.name = "box";
  box->body.node.position = {0, 0};
  Box(g.s.get(), &box->body.node, {100, 100});
  DynamicBody* ball = CreateDynamicBody(g.s.get());
  ball->body.node.name = "ball";
  ball->body.node.position = {30, -300};
  Circle(g.s.get(), &ball->body.node, 50);
  for (PhysicsBody* b : {&ground->body, &box->body, &ball->body}) watch(b, ev);

  // The y axis points down, so gravity is positive. The raw world works in metres at 100 pixels to
  // the metre: the ground at y 1000 sits at 10, and its size of 2000 by 100 becomes half extents
  // 10 and 0.5.
  b2World raw(b2Vec2(0, 9.8f));
  RawListener rl;
  raw.SetContactListener(&rl);
  b2Body* rg = rawBody(raw, b2_staticBody, {0, 10}, "ground");
  rawBox(rg, 10, 0.5f);
  b2Body* rb = rawBody(raw, b2_dynamicBody, {0, 0}, "box");
  rawBox(rb, 0.5f, 0.5f);
  b2Body* rc = rawBody(raw, b2_dynamicBody, {0.3f, -3}, "ball");
  rawCircle(rc, 0.5f);

  for (int frame = 0; frame < 240; ++frame) {
    Frame(g.s.get(), 1.0 / 60.0);
    // The step length and the 8 velocity and 3 position iterations must equal the adapter's,
    // because the solver's result depends on all three.
    raw.Step(static_cast<float>(1.0 / 60.0), 8, 3);
    // Both lists grow over the whole run, so this compares the full history each frame. ASSERT
    // stops at the first frame that differs, since every later frame would fail as well.
    ASSERT_EQ(ev.lines, rl.lines) << "frame " << frame;
    EXPECT_NEAR(box->body.node.position.x, rb->GetPosition().x * 100, 1e-3) << "frame " << frame;
    EXPECT_NEAR(box->body.node.position.y, rb->GetPosition().y * 100, 1e-3) << "frame " << frame;
    // Box2D gives radians and the node holds degrees, hence the factor 180 / pi.
    EXPECT_NEAR(box->body.node.rotation, rb->GetAngle() * 57.29578f, 1e-3) << "frame " << frame;
    EXPECT_NEAR(ball->body.node.position.y, rc->GetPosition().y * 100, 1e-3) << "frame " << frame;
  }
  // Two empty lists would also be equal, so without this check the test could pass with no contact
  // ever made.
  EXPECT_FALSE(ev.lines.empty()) << "the bodies touched";
}

TEST(Physics, AreaEntersOnceForTwoShapesAndExitsWithTheLast) {
  PhysicsGame g;
  g.game.physics.gravity = {0, 0};
  Events ev;
  Area* area = CreateArea(g.s.get());
  area->body.node.name = "area";
  Box(g.s.get(), &area->body.node, {200, 200});
  CharacterMover* who = CreateCharacterMover(g.s.get());
  who->body.node.name = "who";
  who->body.node.position = {-400, 0};
  // The shapes cover -25 to -5 and 5 to 25 around the body, with a gap between them. They cross
  // the area's edges at different times, so counting events per shape would give two enters and
  // two exits.
  Box(g.s.get(), &who->body.node, {20, 20})->node.position = {-15, 0};
  Box(g.s.get(), &who->body.node, {20, 20})->node.position = {15, 0};
  watch(&area->body, ev);
  watch(&who->body, ev);
  Frame(g.s.get());
  // Forty moves of 20 px take the body from -400 to 400. The area spans -100 to 100, so the right
  // shape reaches it when the body is at -125, and the left shape leaves it when the body is at
  // 125.
  for (int i = 0; i < 40; ++i) {
    who->body.node.position.x += 20;  // moved by code: the body sweeps there
    Frame(g.s.get());
  }
  // The area hears a collision event and the body inside it hears an area event. Each comes once,
  // at the first shape in and the last shape out.
  EXPECT_EQ(ev.lines,
            (std::vector<std::string>{"enter area>who", "area-in who>area", "exit area>who", "area-out who>area"}));
  // A touch with an area is recorded on both sides: the body in the area's contacts, the area in
  // the body's areas. Both records must be gone after the exit.
  EXPECT_TRUE(area->body.contacts.empty());
  EXPECT_TRUE(who->body.areas.empty());
}

// Each event with its shapes (or "nil") and its point and normal, as a body
// hears it.
struct Heard {
  // Each body gets its own Heard in the test, so a line shows who was told as well as what was
  // said.
  std::vector<std::string> lines;
};
// Works only for events whose data is a pointer to a Collision, because the cast from void* can't
// check it. A ray's hit events carry a PhysicsBody instead and can't be sent here. A line reads,
// for example, "enter rock>ball shapes rock-box ball-box point 5,6 normal 1,0".
void hear(const EventData& d, void* u, const char* tag) {
  auto* c = static_cast<Collision*>(std::get<void*>(d));
  // A null shape is an expected value, not an error: it is what a body hears when the other one
  // was destroyed.
  auto name = [](const CollisionShape* s) { return s ? s->node.name : std::string("nil"); };
  std::ostringstream line;
  // A component of -0 (a negated 0) reads as 0.
  auto num = [](float v) { return v == 0 ? 0.0f : v; };
  line << tag << " " << c->body->node.name << ">" << c->other->node.name << " shapes " << name(c->shape) << " "
       << name(c->otherShape) << " point " << num(c->point.x) << "," << num(c->point.y) << " normal "
       << num(c->normal.x) << "," << num(c->normal.y);
  static_cast<Heard*>(u)->lines.push_back(line.str());
}
// All four events of the body write to the same Heard, so its lines keep the order across the
// kinds. The lambdas capture nothing; the Heard reaches them through the user pointer, and the tag
// is fixed in each lambda.
void hearAll(PhysicsBody* b, Heard& h) {
  Event_Subscribe(
      &b->onCollisionEnter, [](EventSubject*, void*, const EventData& d, void* u) { hear(d, u, "enter"); }, &h);
  Event_Subscribe(
      &b->onCollisionExit, [](EventSubject*, void*, const EventData& d, void* u) { hear(d, u, "exit"); }, &h);
  Event_Subscribe(
      &b->onAreaEnter, [](EventSubject*, void*, const EventData& d, void* u) { hear(d, u, "area-in"); }, &h);
  Event_Subscribe(
      &b->onAreaExit, [](EventSubject*, void*, const EventData& d, void* u) { hear(d, u, "area-out"); }, &h);
}

// The other body of a touch hears the normal turned round and the shapes
// swapped; when a body or an Area is destroyed, the bodies it leaves hear
// their exit with nil shapes and no point or normal, and the destroyed one
// hears nothing.
TEST(Physics, ContactNormalsAndTheNilShapesOfADestroyedBody) {
  PhysicsGame g;
  g.game.physics.gravity = {0, 0};
  // Places and names a body and gives it a 20 px box named after it, such as "rock-box", so the
  // expected lines can tell the two shapes apart.
  auto body = [&](PhysicsBody* b, const char* name, float x) {
    b->node.name = name;
    b->node.position = {x, 0};
    CollisionShape* s = Box(g.s.get(), &b->node, {20, 20});
    s->node.name = std::string(name) + "-box";
    return s;
  };
  StaticBody* rock = CreateStaticBody(g.s.get());
  DynamicBody* ball = CreateDynamicBody(g.s.get());
  Area* zone = CreateArea(g.s.get());
  CollisionShape* rockBox = body(&rock->body, "rock", 0);
  CollisionShape* ballBox = body(&ball->body, "ball", 1000);  // far apart: Box2D adds no touch of its own
  body(&zone->body, "zone", -1000);
  // The first frame runs before anyone subscribes, so nothing raised while the bodies are set up
  // can enter the expected lists.
  Frame(g.s.get());
  Heard rockHeard, ballHeard, zoneHeard;
  hearAll(&rock->body, rockHeard);
  hearAll(&ball->body, ballHeard);
  hearAll(&zone->body, zoneHeard);

  // The touch is fed in by hand, which fixes its point and normal exactly. The normal is given as
  // seen from the first body: rock hears 1,0 and ball hears -1,0, with the same point for both.
  beginTouch(&rock->body, &ball->body, rockBox, ballBox, {5, 6}, {1, 0});
  EXPECT_EQ(rockHeard.lines,
            (std::vector<std::string>{"enter rock>ball shapes rock-box ball-box point 5,6 normal 1,0"}));
  EXPECT_EQ(ballHeard.lines,
            (std::vector<std::string>{"enter ball>rock shapes ball-box rock-box point 5,6 normal -1,0"}));
  // Being inside an area is recorded on both sides, so both lists are filled by hand. Removing the
  // zone later has to find the ball through these records to tell it that it left.
  ASSERT_TRUE(addContact(zone->body.contacts, &ball->body));  // the ball is inside the zone
  ASSERT_TRUE(addContact(ball->body.areas, &zone->body));
  // Cleared so that the next comparisons hold only what the removals cause.
  rockHeard.lines.clear();
  ballHeard.lines.clear();

  // Rock is removed while its touch is still open. The frame after it gives the exit time to reach
  // the ball before the lines are read.
  Scene_RemoveNode(g.s.get(), rock->body.node.id);
  Frame(g.s.get());
  EXPECT_EQ(ballHeard.lines, (std::vector<std::string>{"exit ball>rock shapes nil nil point 0,0 normal 0,0"}));
  EXPECT_TRUE(rockHeard.lines.empty()) << "the destroyed body's own events are not raised";
  ballHeard.lines.clear();
  Scene_RemoveNode(g.s.get(), zone->body.node.id);
  Frame(g.s.get());
  EXPECT_EQ(ballHeard.lines, (std::vector<std::string>{"area-out ball>zone shapes nil nil point 0,0 normal 0,0"}));
  EXPECT_TRUE(zoneHeard.lines.empty());
  // Each removal must also clear the survivor's records; an entry left here would point at a
  // destroyed body.
  EXPECT_TRUE(ball->body.contacts.empty());
  EXPECT_TRUE(ball->body.areas.empty());
}

TEST(Physics, RaySwitchesBodiesExitBeforeEnter) {
  PhysicsGame g;
  g.game.physics.gravity = {0, 0};
  StaticBody* a = CreateStaticBody(g.s.get());
  a->body.node.name = "a";
  a->body.node.position = {0, 100};
  Box(g.s.get(), &a->body.node, {50, 20});
  StaticBody* b = CreateStaticBody(g.s.get());
  b->body.node.name = "b";
  b->body.node.position = {0, 200};
  Box(g.s.get(), &b->body.node, {50, 20});
  RayCast* ray = CreateRayCast(g.s.get());
  // The ray runs from the origin straight down to y 300 and crosses both boxes. Box a is 20 high
  // around y 100, so its near face is at 90, ahead of b's at 190, and the nearest hit wins.
  ray->target = {0, 300};
  // A lambda without captures can reach this list only because it is static. A static outlives the
  // test body, so it is cleared first in case the test runs more than once in a process.
  static std::vector<std::string> hits;
  hits.clear();
  Event_Subscribe(
      &ray->onHitEnter,
      [](EventSubject*, void*, const EventData& d, void*) {
        hits.push_back("enter " + static_cast<PhysicsBody*>(std::get<void*>(d))->node.name);
      },
      nullptr);
  Event_Subscribe(
      &ray->onHitExit,
      [](EventSubject*, void*, const EventData& d, void*) {
        hits.push_back("exit " + static_cast<PhysicsBody*>(std::get<void*>(d))->node.name);
      },
      nullptr);
  Frame(g.s.get());
  Frame(g.s.get());
  EXPECT_TRUE(ray->colliding);
  EXPECT_EQ(ray->collider, &a->body);
  EXPECT_NEAR(ray->point.y, 90, 1e-2);
  // At x 500 the 50 px wide box no longer lies on the ray's line at x 0, which leaves b as the
  // first hit.
  a->body.node.position.x = 500;  // moved by code: its body follows
  Frame(g.s.get());
  Frame(g.s.get());
  EXPECT_EQ(ray->collider, &b->body);
  // The ray ran for several frames on the same body, yet there is one enter for each: staying on a
  // body raises nothing. The old body's exit comes before the new one's enter.
  EXPECT_EQ(hits, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
  // A narrower mask sees nothing.
  ray->collisionMask = 0;
  Frame(g.s.get());
  EXPECT_FALSE(ray->colliding);
}

TEST(Physics, FrameCapAndStaticMoves) {
  PhysicsGame g;
  StaticBody* floor = CreateStaticBody(g.s.get());
  Box(g.s.get(), &floor->body.node, {100, 10});
  // A frame of zero length is enough to create the scene's physics world, so the pointer can be
  // read before any time has passed.
  Frame(g.s.get(), 0.0);
  PhysicsWorld* w = g.s->physics;
  ASSERT_NE(w, nullptr);
  Frame(g.s.get(), 0.5);  // capped to 1/12 s: five steps
  EXPECT_NEAR(w->accumulator, 0, 1e-9);
  g.s->physicsPaused = true;
  Frame(g.s.get(), 0.5);
  // Paused time must not be saved up either. If it were, the accumulator would hold it here and
  // physics would run in a burst after the pause.
  EXPECT_NEAR(w->accumulator, 0, 1e-9) << "paused physics does not run";
}

TEST(Physics, OneWayPlatformLetsThroughFromBelow) {
  PhysicsGame g;
  StaticBody* plat = CreateStaticBody(g.s.get());
  plat->body.node.position = {0, 0};
  // The platform is 20 high around y 0, so its top is at -10 and its underside at 10.
  Box(g.s.get(), &plat->body.node, {400, 20})->oneWay = true;
  DynamicBody* up = CreateDynamicBody(g.s.get());
  up->body.node.position = {0, 200};
  up->gravityScale = -1;  // falls upwards into the platform's underside
  Box(g.s.get(), &up->body.node, {20, 20});
  DynamicBody* down = CreateDynamicBody(g.s.get());
  // 100 px to the side of the rising body, so that the two 20 px boxes pass without touching.
  down->body.node.position = {100, -200};
  Box(g.s.get(), &down->body.node, {20, 20});
  for (int i = 0; i < 120; ++i) Frame(g.s.get());
  // A 20 px box lying on the top face has its centre at -10 - 10 = -20. The rising body must be
  // above that, clear of the platform, while the falling one must stop there.
  EXPECT_LT(up->body.node.position.y, -20) << "passed through from below";
  EXPECT_NEAR(down->body.node.position.y, -20, 2) << "rests on top";
}

// Box2D names the two fixtures of a contact in the order their proxies were
// made, so a platform made after the bodies is the second fixture and the
// contact's normal points the other way: the platform must flip it.
TEST(Physics, OneWayPlatformWorksAsEitherFixtureOfTheContact) {
  struct Row {
    const char* what;
    bool platformFirst;
  } rows[] = {{"the platform made before the bodies", true}, {"the platform made after the bodies", false}};
  for (const Row& r : rows) {
    PhysicsGame g;
    // Called either before or after the two bodies are made. That is the only difference between
    // the rows, so a row that fails alone points to the fixture order.
    auto platform = [&] {
      StaticBody* plat = CreateStaticBody(g.s.get());
      plat->body.node.position = {0, 0};
      Box(g.s.get(), &plat->body.node, {400, 20})->oneWay = true;
    };
    if (r.platformFirst) platform();
    DynamicBody* up = CreateDynamicBody(g.s.get());
    up->body.node.position = {0, 200};
    up->gravityScale = -1;  // falls upwards into the platform's underside
    Box(g.s.get(), &up->body.node, {20, 20});
    DynamicBody* down = CreateDynamicBody(g.s.get());
    down->body.node.position = {100, -200};
    Box(g.s.get(), &down->body.node, {20, 20});
    if (!r.platformFirst) platform();
    for (int i = 0; i < 120; ++i) Frame(g.s.get());
    EXPECT_LT(up->body.node.position.y, -20) << r.what << ": passed through from below";
    EXPECT_NEAR(down->body.node.position.y, -20, 2) << r.what << ": rests on top";
  }
}

TEST(Physics, IdsAreGenerationChecked) {
  PhysWorldId w = PhysWorld_Create({0, 0});
  PhysBodyId b = PhysBody_Create(w, {});
  EXPECT_TRUE(PhysBody_IsValid(b));
  PhysBody_Destroy(b);
  PhysBodyId b2 = PhysBody_Create(w, {});
  // The slot number alone can't tell the two bodies apart, so it is the generation in the id that
  // makes the old one invalid.
  EXPECT_EQ(b2.index1, b.index1) << "slot reused";
  EXPECT_FALSE(PhysBody_IsValid(b)) << "the stale id never matches";
  PhysWorld_Destroy(w);
  // Destroying a world ends the ids of the bodies still in it, without each being destroyed first.
  EXPECT_FALSE(PhysBody_IsValid(b2));
  PhysWorldId w2 = PhysWorld_Create({0, 0});
  PhysBodyId b3 = PhysBody_Create(w2, {});
  // Checked again with a new world and a new body alive, since these may take over the old slots.
  // The old id must not come to life through them.
  EXPECT_FALSE(PhysBody_IsValid(b2)) << "an id of an ended world";
  EXPECT_TRUE(PhysBody_IsValid(b3));
  PhysShapeId caps[3];
  // One capsule is made of three shapes here, and their ids are written to the caller's array,
  // which needs room for all three.
  EXPECT_EQ(PhysShape_CreateCapsule(b3, {}, {0, -1}, {0, 1}, 0.5f, caps), 3);
  // The three points lie on one line, so they enclose no area. The polygon is refused with the
  // null id, whose index1 is 0, instead of being handed to Box2D, which asserts on such a hull.
  PhysVec2 line[3] = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(PhysShape_CreatePolygon(b3, {}, line).index1, 0) << "no area: no shape";
  PhysWorld_Destroy(w2);
}

// Removing nodes of every kind that some list points at, in the middle of a
// running game, leaves no list pointing at freed memory (run under ASan).
TEST(Physics, RemovingEveryListedKindMidFrame) {
  PhysicsGame g;
  g.game.size = {320, 240};
  // Makes one set of nodes, spaced 30 px apart by i. The joint finds its bodies by path, so the
  // name "d" plus i must match the "/d" plus i given to bodyA, and the floor must exist under the
  // name "floor".
  auto build = [&](int i) {
    DynamicBody* d = CreateDynamicBody(g.s.get());
    d->body.node.name = "d" + std::to_string(i);
    d->body.node.position = {float(i * 30), 0};
    Box(g.s.get(), &d->body.node, {20, 20});
    Area* a = CreateArea(g.s.get());
    a->body.node.position = {float(i * 30), 100};
    Box(g.s.get(), &a->body.node, {60, 60});
    RayCast* r = CreateRayCast(g.s.get());
    r->node.position = {float(i * 30), -50};
    r->target = {0, 400};
    Joint* j = CreateJoint(g.s.get());
    j->node.name = "j";
    j->bodyA = "/d" + std::to_string(i);
    j->bodyB = "/floor";
    CreateIKChain(g.s.get());
    CreateAudioPlayer(g.s.get());
    CreateScreenEffect(g.s.get());
    CreateCamera2D(g.s.get());
  };
  StaticBody* floor = CreateStaticBody(g.s.get());
  floor->body.node.name = "floor";
  floor->body.node.position = {0, 300};
  Box(g.s.get(), &floor->body.node, {2000, 20});
  for (int i = 0; i < 6; ++i) build(i);
  for (int f = 0; f < 30; ++f) Frame(g.s.get());
  // Remove half of everything (bodies, shapes, rays, joints, chains,
  // players, effects, cameras) while events are buffered, then keep going.
  std::vector<Uuid> ids;
  // The ids are copied out before anything is removed, because removal changes the scene's node
  // list and would upset a loop over it.
  for (size_t i = 0; i < g.s->nodes.size(); i += 2) ids.push_back(g.s->nodes[i]->id);
  for (const Uuid& id : ids) Scene_RemoveNode(g.s.get(), id);
  for (int f = 0; f < 60; ++f) Frame(g.s.get());
  PhysicsWorld* w = g.s->physics;
  // Each entry is read for its id before the lookup, so an entry pointing at freed memory shows up
  // under ASan, and one that merely outlived its node shows up as a null result.
  for (PhysicsBody* b : w->bodies) {
    EXPECT_NE(Scene_GetNode(g.s.get(), b->node.id), nullptr);
    for (auto& c : b->contacts) EXPECT_NE(Scene_GetNode(g.s.get(), c.body->node.id), nullptr);
  }
  for (auto& [id, o] : w->shapes) EXPECT_NE(Scene_GetNode(g.s.get(), o.body->node.id), nullptr);
  for (IKChain* c : g.s->ikChains) EXPECT_NE(Scene_GetNode(g.s.get(), c->node.id), nullptr);
  for (AudioPlayer* p : g.game.audioPlayers) EXPECT_NE(Scene_GetNode(g.s.get(), p->node.id), nullptr);
  for (ScreenEffect* e : g.s->screenEffects) EXPECT_NE(Scene_GetNode(g.s.get(), e->node.id), nullptr);
  // Then everything else, and the scene itself.
  for (Node* n : std::vector<Node*>(g.s->nodes)) Scene_RemoveNode(g.s.get(), n->id);
  // The lists are checked after one more frame, so that this frame also runs over a scene whose
  // nodes have all been removed.
  Frame(g.s.get());
  EXPECT_TRUE(w->bodies.empty());
  EXPECT_TRUE(w->shapes.empty());
  EXPECT_TRUE(w->rayCasts.empty());
  EXPECT_TRUE(w->joints.empty());
  EXPECT_TRUE(g.s->ikChains.empty());
  EXPECT_TRUE(g.game.audioPlayers.empty());
  EXPECT_TRUE(g.s->screenEffects.empty());
  // The scene points at its current camera outside any list, so this pointer has to be reset on
  // its own when the camera goes.
  EXPECT_EQ(g.s->camera, nullptr);
}

TEST(Physics, MovingAStaticNodeTeleportsItsBodyAndWakesWhatRestsOnIt) {
  PhysicsGame g;
  StaticBody* shelf = CreateStaticBody(g.s.get());
  shelf->body.node.position = {0, 100};
  Box(g.s.get(), &shelf->body.node, {200, 20});
  DynamicBody* box = CreateDynamicBody(g.s.get());
  // The shelf's top is at 90 and the box is 20 high, so it comes to rest with its centre at 80, a
  // drop of 10 px.
  box->body.node.position = {0, 70};
  Box(g.s.get(), &box->body.node, {20, 20});
  // Box2D puts a body to sleep only after it has lain still for a while, so the run goes on well
  // past the landing.
  for (int i = 0; i < 180; ++i) Frame(g.s.get());
  ASSERT_FALSE(PhysBody_IsAwake(box->body.bodyId)) << "it came to rest and sleeps";
  PhysVec2 before = PhysBody_GetPosition(shelf->body.bodyId);
  Frame(g.s.get());
  EXPECT_EQ(PhysBody_GetPosition(shelf->body.bodyId).y, before.y) << "an unmoved node leaves its body alone";
  // Writing the shelf's unchanged pose again as if it had moved would wake the box every frame,
  // and nothing resting on a static body could ever sleep.
  EXPECT_FALSE(PhysBody_IsAwake(box->body.bodyId));
  shelf->body.node.position.y = 130;
  Frame(g.s.get());
  EXPECT_NEAR(PhysBody_GetPosition(shelf->body.bodyId).y, 1.3f, 1e-6);
  // Box2D skips contacts in which no moving body is awake. A box left asleep would hang in the air
  // at 80 after its shelf had dropped to 130.
  EXPECT_TRUE(PhysBody_IsAwake(box->body.bodyId)) << "woken to fall after its shelf";
}

TEST(Physics, AreaFollowsItsNodeAndStopsAfterTheStep) {
  PhysicsGame g;
  Area* area = CreateArea(g.s.get());
  Box(g.s.get(), &area->body.node, {20, 20});
  Frame(g.s.get());
  // In metres this is 0.6 and -0.3, which the body must reach within a single frame.
  area->body.node.position = {60, -30};
  Frame(g.s.get());
  PhysVec2 p = PhysBody_GetPosition(area->body.bodyId);
  EXPECT_NEAR(p.x, 0.6f, 1e-4);
  EXPECT_NEAR(p.y, -0.3f, 1e-4);
  PhysVec2 v = PhysBody_GetLinearVelocity(area->body.bodyId);
  // A velocity left over from the move would carry the area past its node in the next step; the
  // frame below checks that it stays put.
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  Frame(g.s.get());
  EXPECT_NEAR(PhysBody_GetPosition(area->body.bodyId).x, 0.6f, 1e-4) << "no gravity, no drift";
}

TEST(Physics, DrawingInterpolatesOnlyWithSmoothingAndRunningPhysics) {
  PhysicsGame g;
  g.game.physics.smoothing = true;
  DynamicBody* b = CreateDynamicBody(g.s.get());
  Box(g.s.get(), &b->body.node, {20, 20});
  Frame(g.s.get(), 1.0 / 60);
  // One and a half steps: one runs and 1/120 s is left over. Alpha is that rest divided by the
  // step, (1/120) / (1/60) = 0.5.
  Frame(g.s.get(), 1.0 / 60 + 1.0 / 120);  // leaves half a step in the accumulator
  PhysicsWorld* w = g.s->physics;
  ASSERT_NEAR(w->alpha, 0.5f, 1e-3);
  float prev = b->body.previousPosition.y, now = b->body.node.position.y;
  // If the body had not moved, the midpoint and the current position would be the same and the
  // checks below would prove nothing.
  ASSERT_NE(prev, now);
  // With alpha at a half, the drawn position lies midway between the last two steps. The node's
  // own position is not changed by drawing.
  EXPECT_NEAR(Node_GetRenderLocalTransform(&b->body.node).origin.y, (prev + now) / 2, 1e-4);
  g.s->physicsPaused = true;
  // While paused, the node is drawn exactly where it is, not between two steps.
  EXPECT_EQ(Node_GetRenderLocalTransform(&b->body.node).origin.y, now);
  g.s->physicsPaused = false;
  w->settings.smoothing = false;
  EXPECT_EQ(Node_GetRenderLocalTransform(&b->body.node).origin.y, now);
}

// Whole scenes built, run with live contacts, and torn down, again and again
// (run under ASan and UBSan with AMBERVANE_SANITIZE).
TEST(Physics, BuildUpdateDestroyCycles) {
  for (int cycle = 0; cycle < 8; ++cycle) {
    // Made inside the loop, so each cycle ends by tearing down a whole game whose bodies, joints
    // and rays are still in use.
    PhysicsGame g;
    g.game.size = {320, 240};
    StaticBody* floor = CreateStaticBody(g.s.get());
    floor->body.node.name = "floor";
    floor->body.node.position = {0, 200};
    Box(g.s.get(), &floor->body.node, {1000, 20});
    std::vector<DynamicBody*> bodies;
    std::vector<Joint*> joints;
    for (int i = 0; i < 10; ++i) {
      DynamicBody* d = CreateDynamicBody(g.s.get());
      bodies.push_back(d);
      d->body.node.name = "d" + std::to_string(i);
      d->body.node.position = {float(i * 25 - 120), float(150 - i * 5)};
      CollisionShape* c = Circle(g.s.get(), &d->body.node, 10);
      // Bodies 0, 3, 6 and 9 become capsules. The change comes before the first frame, so the
      // shape is built once, in its final form.
      if (i % 3 == 0) c->shape = CollisionShapeKind::Capsule, c->height = 30;
      Area* a = CreateArea(g.s.get());
      a->body.node.position = {float(i * 25 - 120), 180};
      Box(g.s.get(), &a->body.node, {30, 30});
      RayCast* r = CreateRayCast(g.s.get());
      // The ray is a child of a falling body, so its start and target move from frame to frame.
      Node_AddChild(&d->body.node, &r->node);
      Joint* j = CreateJoint(g.s.get());
      joints.push_back(j);
      // Ten joints over five kinds use each kind twice.
      j->jointKind = static_cast<JointKind>(i % 5);
      j->bodyA = "/d" + std::to_string(i);
      // The joints form a chain: d0 hangs on the floor, d1 on d0, and so on up to d9 on d8. Every
      // body named here already exists when its joint is made.
      j->bodyB = i ? "/d" + std::to_string(i - 1) : "/floor";
      CreateIKChain(g.s.get());
      CreateAudioPlayer(g.s.get());
      CreateScreenEffect(g.s.get());
      CreateCameraZone(g.s.get());
    }
    // The run grows from 20 frames in the first cycle to 55 in the last, so the teardown meets the
    // scene in different states.
    for (int f = 0; f < 20 + cycle * 5; ++f) Frame(g.s.get());
    // What the frames made: every body fell under gravity and stayed finite,
    // every joint found both of its bodies and lives in the world.
    int fell = 0;
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE("cycle " + std::to_string(cycle) + ", body d" + std::to_string(i));
      ASSERT_LT(size_t(i), bodies.size());
      Vec2 p = bodies[size_t(i)]->body.node.position;
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      // Fallen means more than 1 px below the start height of 150 - 5i, which leaves out mere
      // jitter.
      fell += p.y > float(150 - i * 5) + 1 ? 1 : 0;
      EXPECT_LT(p.y, 200.0f) << "nothing falls through the floor";
      Joint* j = joints[size_t(i)];
      EXPECT_TRUE(j->connectedA && j->connectedB) << "joint " << i << " found its bodies";
      EXPECT_TRUE(PhysJoint_IsValid(j->jointId)) << "joint " << i;
    }
    // Only half are required to fall, because the joints tie the bodies to each other and, through
    // d0, to the floor, so some may be held up.
    EXPECT_GE(fell, 5) << "cycle " << cycle << ": most bodies fell";
    // Copied first, since the floor node can't be read for its id once it has been removed.
    Uuid floorId = floor->body.node.id;
    // The floor goes while d0's joint is still tied to it, so odd cycles also tear down a joint
    // that has lost one of its bodies.
    if (cycle % 2) Scene_RemoveNode(g.s.get(), floorId);  // some cycles end without their floor
    Frame(g.s.get());
    EXPECT_EQ(Scene_GetNode(g.s.get(), floorId) == nullptr, cycle % 2 == 1) << "cycle " << cycle;
  }
}

TEST(Physics, NonFiniteValuesNeverReachBox2D) {
  // Declared before the game, so it is destroyed after it and is still there for anything logged
  // while the game shuts down.
  LogCapture log;
  PhysicsGame g;
  DynamicBody* d = CreateDynamicBody(g.s.get());
  d->body.node.position = {10, 10};
  Box(g.s.get(), &d->body.node, {20, 20});
  // The bad circle sits beside a good box on the same body, so the body itself must go on working
  // without it.
  CollisionShape* bad = Circle(g.s.get(), &d->body.node, NAN);
  StaticBody* s = CreateStaticBody(g.s.get());
  Box(g.s.get(), &s->body.node, {20, 20});
  Frame(g.s.get());
  EXPECT_TRUE(bad->shapeIds.empty()) << "a NaN radius makes no shape";
  Frame(g.s.get());
  // Counted after a second frame, so a message repeated every frame would show up as 2.
  EXPECT_EQ(log.count("its collision shape makes no physics shape"), 1) << "said once";
  s->body.node.position = {NAN, INFINITY};  // moved by broken code
  s->body.node.scale = {0, 0};
  for (int i = 0; i < 5; ++i) Frame(g.s.get());
  PhysVec2 p = PhysBody_GetPosition(s->body.bodyId);
  // The body may not take over the broken pose. One NaN inside the world could spread to other
  // bodies through contacts, which is why the dynamic body is checked too.
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_TRUE(std::isfinite(d->body.node.position.y));
}

TEST(Physics, JointsConnectBodiesByPathAndLetGoWhenOneLeaves) {
  LogCapture log;
  PhysicsGame g;
  StaticBody* anchor = CreateStaticBody(g.s.get());
  anchor->body.node.name = "Anchor";
  Box(g.s.get(), &anchor->body.node, {20, 20});
  DynamicBody* bob = CreateDynamicBody(g.s.get());
  bob->body.node.name = "Bob";
  bob->body.node.position = {100, 0};
  Circle(g.s.get(), &bob->body.node, 10);
  std::vector<Joint*> joints;
  for (int k = 0; k < 5; ++k) {
    Joint* j = CreateJoint(g.s.get());
    j->jointKind = static_cast<JointKind>(k);
    j->bodyA = "/Anchor";
    j->bodyB = "/Bob";
    joints.push_back(j);
  }
  // Names a body that doesn't exist. The joint stays unconnected, and its message must come once
  // even though the path fails again in the second frame.
  Joint* lost = CreateJoint(g.s.get());
  lost->node.name = "Lost";
  lost->bodyA = "/Anchor";
  lost->bodyB = "/Nobody";
  Frame(g.s.get());
  Frame(g.s.get());
  for (Joint* j : joints) {
    EXPECT_TRUE(PhysJoint_IsValid(j->jointId)) << Enum_Name(j->jointKind);
    EXPECT_EQ(j->connectedB, &bob->body);
  }
  EXPECT_EQ(log.count("Joint Lost: no body named '/Nobody' (bodyB)"), 1) << "said once";
  for (int i = 0; i < 60; ++i) Frame(g.s.get());
  Vec2 p = bob->body.node.position;
  // The bob starts 100 px from the anchor at the origin. Free fall over 60 frames would take it
  // far beyond the 2 px allowed.
  EXPECT_NEAR(std::hypot(p.x, p.y), 100, 2) << "the distance joint holds the bob";
  // Box2D destroys a body's joints together with the body, so the joint nodes must drop their ids
  // and also their pointers to the bob.
  Scene_RemoveNode(g.s.get(), bob->body.node.id);
  Frame(g.s.get());
  for (Joint* j : joints) {
    EXPECT_FALSE(PhysJoint_IsValid(j->jointId));
    EXPECT_EQ(j->connectedB, nullptr);
  }
}

TEST(Physics, LayersUseAllSixtyFourBits) {
  PhysicsGame g;
  StaticBody* floor = CreateStaticBody(g.s.get());
  floor->body.node.position = {0, 100};
  // Bit 40 is layer 41 counted from 1. The high body leaves its own mask alone, so a refusal from
  // the floor's side must be enough to stop the contact.
  floor->body.collisionMask = ~(uint64_t{1} << 40);  // lets layer 41 through
  Box(g.s.get(), &floor->body.node, {1000, 20});
  DynamicBody* high = CreateDynamicBody(g.s.get());
  high->body.collisionLayer = uint64_t{1} << 40;
  high->body.node.position = {-100, 0};
  Box(g.s.get(), &high->body.node, {20, 20});
  DynamicBody* low = CreateDynamicBody(g.s.get());
  low->body.collisionLayer = uint64_t{1} << 8;  // beyond Box2D 2.4's own 16 bits too
  low->body.node.position = {100, 0};
  Box(g.s.get(), &low->body.node, {20, 20});
  for (int i = 0; i < 90; ++i) Frame(g.s.get());
  EXPECT_GT(high->body.node.position.y, 200) << "fell through the floor";
  // The floor's top is at 90, and half the box's height above that is 80.
  EXPECT_NEAR(low->body.node.position.y, 80, 1.5) << "rests on the floor";
}

// Values a scene file may hold that Box2D aborts on: a negative or NaN
// damping, both limits of a joint NaN, a circle of radius 1e30 and a
// segment reaching 1e38 px. Each is said, and the world steps on.
TEST(Physics, ValuesBox2DAbortsOnNeverReachIt) {
  LogCapture log;
  PhysicsGame g;
  StaticBody* floor = CreateStaticBody(g.s.get());
  floor->body.node.name = "Floor";
  floor->body.node.position = {0, 200};
  Box(g.s.get(), &floor->body.node, {2000, 20});
  DynamicBody* slow = CreateDynamicBody(g.s.get());
  slow->body.node.name = "Slow";
  slow->linearDamping = -5;
  slow->angularDamping = NAN;
  Box(g.s.get(), &slow->body.node, {20, 20});
  DynamicBody* huge = CreateDynamicBody(g.s.get());
  huge->body.node.name = "Huge";
  huge->body.node.position = {300, 0};
  // In metres the radius is 1e28. A circle's mass needs its square, 1e56, which is far beyond a
  // float's limit of about 3.4e38. The box added next gives the body a usable shape.
  Circle(g.s.get(), &huge->body.node, 1e30f)->node.name = "Round";
  Box(g.s.get(), &huge->body.node, {20, 20});
  DynamicBody* far = CreateDynamicBody(g.s.get());
  far->body.node.name = "Far";
  far->body.node.position = {-300, 0};
  CollisionShape* seg = Box(g.s.get(), &far->body.node, {1, 1});
  seg->node.name = "Line";
  seg->shape = CollisionShapeKind::Segment;
  // Each coordinate is finite as a float, but squaring it to get the segment's length overflows to
  // infinity, so checking the points for finiteness alone would not catch this.
  seg->points = {{0, 0}, {1e38f, 1e38f}};
  Box(g.s.get(), &far->body.node, {20, 20});
  DynamicBody* odd = CreateDynamicBody(g.s.get());
  odd->body.node.name = "Odd";
  odd->body.node.position = {600, 0};
  odd->density = -1;
  odd->body.friction = NAN;
  odd->body.restitution = -2;
  Box(g.s.get(), &odd->body.node, {20, 20});
  Joint* j = CreateJoint(g.s.get());
  j->node.name = "Slide";
  j->jointKind = JointKind::Prismatic;
  j->bodyA = "/Floor";
  j->bodyB = "/Slow";
  // The limits are switched on, so the NaN values would be used if the joint didn't drop them. The
  // joint itself must still be made, as checked below.
  j->enableLimit = true;
  j->lower = NAN;
  j->upper = NAN;
  for (int i = 0; i < 120; ++i) Frame(g.s.get());
  // A material changed at run time to a density below 0.
  for (PhysShapeId id : odd->body.node.children.empty() ? std::vector<PhysShapeId>{}
                                                        : Node_As<CollisionShape>(odd->body.node.children[0])->shapeIds)
    PhysShape_SetMaterial(id, 0.5f, 0, -3);
  // The world has to step once more with the changed material for a bad mass to do any harm.
  Frame(g.s.get());
  EXPECT_EQ(log.count("Slow: linear damping -5 isn't 0 or more; 0 is used"), 1);
  EXPECT_EQ(log.count("Slow: angular damping nan isn't 0 or more; 0 is used"), 1);
  EXPECT_EQ(log.count("Joint Slide: its limits aren't numbers; it moves without them"), 1);
  EXPECT_EQ(log.count("Round: its collision shape makes no physics shape"), 1);
  EXPECT_EQ(log.count("Line: its collision shape makes no physics shape"), 1);
  EXPECT_TRUE(PhysJoint_IsValid(j->jointId));
  EXPECT_TRUE(std::isfinite(slow->body.node.position.x) && std::isfinite(slow->body.node.position.y));
  for (DynamicBody* b : {huge, far}) {
    EXPECT_TRUE(std::isfinite(b->body.node.position.y)) << b->body.node.name;
    // The floor's top is at 190. Passing 100 from a start at 0 shows that the good box gave the
    // body its mass even though the other shape was refused.
    EXPECT_GT(b->body.node.position.y, 100) << b->body.node.name << " fell onto the floor by its box";
  }
}

// A dynamic body whose shapes give it no mass stays where it is: the log
// says so once for each such body, and a body with mass falls unmentioned.
TEST(Physics, MasslessDynamicBodiesAreNamedOnce) {
  LogCapture log;
  PhysicsGame g;
  // The density is set before any shape is added, and so before the first frame builds the body.
  auto body = [&](const char* name, float x, float density) {
    DynamicBody* d = CreateDynamicBody(g.s.get());
    d->body.node.name = name;
    d->body.node.position = {x, 0};
    d->density = density;
    return d;
  };
  DynamicBody* falls = body("Falls", 0, 1);
  Box(g.s.get(), &falls->body.node, {20, 20});
  DynamicBody* zero = body("Zero", 100, 0);
  Box(g.s.get(), &zero->body.node, {20, 20});
  DynamicBody* line = body("Line", 200, 1);
  CollisionShape* seg = Box(g.s.get(), &line->body.node, {1, 1});
  // Turned from a box into a segment before the first frame. A segment has no area, so it adds no
  // mass even at density 1.
  seg->shape = CollisionShapeKind::Segment;
  seg->points = {{-10, 0}, {10, 0}};
  DynamicBody* bare = body("Bare", 300, 0);  // no shape at all: the inspector's warning
  for (int i = 0; i < 30; ++i) Frame(g.s.get());
  // Shared by all the counts, so the zeros for Falls and Bare are tested against the very wording
  // that Zero and Line are found with.
  const char* tail = ": its shapes give it no mass (density 0, or only Segment shapes), so it never moves";
  EXPECT_EQ(log.count(std::string("Zero") + tail), 1);
  EXPECT_EQ(log.count(std::string("Line") + tail), 1);
  EXPECT_EQ(log.count(std::string("Falls") + tail), 0);
  EXPECT_EQ(log.count(std::string("Bare") + tail), 0);
  EXPECT_GT(falls->body.node.position.y, 10) << "a body with mass falls";
  // Compared exactly, without a tolerance: the body must not have moved at all in 30 frames of
  // gravity.
  EXPECT_EQ(zero->body.node.position.y, 0) << "the massless body stays put, as the warning says";
  // Shapes rebuilt without a change of mass say nothing new.
  zero->body.shapesDirty = true;
  // The rebuild goes through the mass check again. The body is as massless as before, so the count
  // must stay at 1.
  Frame(g.s.get());
  EXPECT_EQ(log.count(std::string("Zero") + tail), 1);
  (void)bare;
}
