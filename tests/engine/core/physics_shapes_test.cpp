// Bodies and their shapes: how shape nodes below a body become Box2D shapes
// in the body's frame, rebuilding every one of them, free fall against the
// closed form, and contact bookkeeping when bodies and shapes go away.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "physics_fixture.h"
#include "support/engine/core_test_util.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {

// A body that Box2D doesn't have yields an empty list. The pointers are good only until the body's
// shapes are rebuilt, so tests fetch them again after each change.
std::vector<b2Fixture*> fixturesOf(PhysicsBody* b) {
  std::vector<b2Fixture*> out;
  auto* body = static_cast<b2Body*>(PhysBody_Box2DBody(b->bodyId));
  for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) out.push_back(f);
  return out;
}

// Leaves the measures to the caller, who must set them before the next frame. The parent may be
// the body, a plain node below it or another shape.
CollisionShape* Shape(Scene* s, Node* parent, CollisionShapeKind kind) {
  CollisionShape* c = CreateCollisionShape(s);
  c->shape = kind;
  Node_AddChild(parent, &c->node);
  return c;
}

}  // namespace

TEST(PhysicsShapes, GeometryInTheBodysFrame) {
  // `make` adds nodes below a new body's node, and `check` gets the fixtures that came of them, in
  // metres.
  struct Case {
    const char* what;
    std::function<void(Scene*, Node*)> make;
    std::function<void(const std::vector<b2Fixture*>&)> check;
  };
  const Case cases[] = {
      {"a short capsule is a circle",
       [](Scene* s, Node* b) {
         // The height equals twice the radius, so no straight part is left between the ends and
         // one circle is enough.
         CollisionShape* c = Shape(s, b, CollisionShapeKind::Capsule);
         c->radius = 16;
         c->height = 32;
       },
       [](const std::vector<b2Fixture*>& f) {
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0]->GetType(), b2Shape::e_circle);
         EXPECT_NEAR(f[0]->GetShape()->m_radius, 0.16f, 1e-6);
       }},
      {"a capsule of height 64 has its centres 16 px above and below",
       [](Scene* s, Node* b) {
         CollisionShape* c = Shape(s, b, CollisionShapeKind::Capsule);
         c->radius = 16;
         c->height = 64;
       },
       [](const std::vector<b2Fixture*>& f) {
         // The box between the ends and one circle for each end.
         ASSERT_EQ(f.size(), 3u);
         std::vector<float> ys;
         for (b2Fixture* x : f)
           if (x->GetType() == b2Shape::e_circle) ys.push_back(static_cast<b2CircleShape*>(x->GetShape())->m_p.y);
         ASSERT_EQ(ys.size(), 2u);
         // Half of 64 less the radius of 16 puts each centre 16 px from the middle, so they are
         // 0.32 m apart. The absolute distance and the sum don't depend on the order in which
         // Box2D lists the fixtures.
         EXPECT_NEAR(std::fabs(ys[0] - ys[1]), 0.32f, 1e-5);
         EXPECT_NEAR(ys[0] + ys[1], 0, 1e-5);
       }},
      {"a circle under a parent scaled (2, 0.5) keeps its radius",
       [](Scene* s, Node* b) {
         Node* mid = CreateNode<Node>(s);
         // Taking either axis alone would show: 2 would give a radius of 0.20 m, 0.5 one of 0.05
         // m.
         mid->scale = {2, 0.5f};
         Node_AddChild(b, mid);
         Shape(s, mid, CollisionShapeKind::Circle)->radius = 10;
       },
       [](const std::vector<b2Fixture*>& f) {
         ASSERT_EQ(f.size(), 1u);
         EXPECT_NEAR(f[0]->GetShape()->m_radius, 0.10f, 1e-6);
       }},
      {"a shape under a grandchild is the body's, nested bodies keep theirs",
       [](Scene* s, Node* b) {
         Node* mid = CreateNode<Node>(s);
         // The plain node's offset must end up in the fixture: 50 px puts the centroid at 0.5 m.
         mid->position = {50, 0};
         Node_AddChild(b, mid);
         Shape(s, mid, CollisionShapeKind::Rectangle)->size = {10, 10};
         // A body below a body ends the search for shapes. Its rectangle belongs to it, so the
         // outer body has one fixture, not two.
         StaticBody* inner = CreateStaticBody(s);
         Node_AddChild(b, &inner->body.node);
         Shape(s, &inner->body.node, CollisionShapeKind::Rectangle);
       },
       [](const std::vector<b2Fixture*>& f) {
         ASSERT_EQ(f.size(), 1u);
         auto* p = static_cast<b2PolygonShape*>(f[0]->GetShape());
         EXPECT_NEAR(p->m_centroid.x, 0.5f, 1e-5);
       }},
      {"a disabled shape's enabled child still counts",
       [](Scene* s, Node* b) {
         CollisionShape* off = Shape(s, b, CollisionShapeKind::Rectangle);
         // Disabling leaves out this one shape and not the nodes below it.
         off->disabled = true;
         Shape(s, &off->node, CollisionShapeKind::Circle)->radius = 5;
       },
       [](const std::vector<b2Fixture*>& f) {
         ASSERT_EQ(f.size(), 1u);
         EXPECT_EQ(f[0]->GetType(), b2Shape::e_circle);
       }},
  };
  for (const Case& c : cases) {
    PhysicsGame g;
    DynamicBody* body = CreateDynamicBody(g.s.get());
    c.make(g.s.get(), &body->body.node);
    Physics_Sync(g.s.get());
    Frame(g.s.get());
    // A failed ASSERT inside a check leaves only that lambda, so the loop goes on to the next
    // case; the trace tells which case a failure belongs to.
    SCOPED_TRACE(c.what);
    c.check(fixturesOf(&body->body));
  }
}

TEST(PhysicsShapes, ARectangleUnderARotatedBodyKeepsItsLookOnScreen) {
  PhysicsGame g;
  StaticBody* body = CreateStaticBody(g.s.get());
  body->body.node.rotation = 90;
  Node* holder = CreateNode<Node>(g.s.get());
  // The two rotations cancel on screen, but in the body's frame the rectangle is turned by -90
  // degrees. Leaving out the holder's rotation would make the box 0.2 m wide and 1 m high.
  holder->rotation = -90;  // the shape is drawn unrotated
  Node_AddChild(&body->body.node, holder);
  Shape(g.s.get(), holder, CollisionShapeKind::Rectangle)->size = {100, 20};
  Frame(g.s.get());
  std::vector<b2Fixture*> f = fixturesOf(&body->body);
  ASSERT_EQ(f.size(), 1u);
  b2AABB box = f[0]->GetAABB(0);
  // Box2D gives polygons a thin skin, and their bounding box includes it on both sides, hence
  // twice the radius.
  EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 1.0f + 2 * b2_polygonRadius, 1e-4) << "wide on screen";
  EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 0.2f + 2 * b2_polygonRadius, 1e-4);
}

TEST(PhysicsShapes, PointWarnings) {
  struct Case {
    const char* what;
    CollisionShapeKind kind;
    std::vector<Vec2> points;
    const char* says;
  };
  const Case cases[] = {
      {"three points in a line",
       CollisionShapeKind::Polygon,
       {{0, 0}, {10, 0}, {20, 0}},
       "P: the shape's points don't make a polygon (too small, or all in a line)"},
      {"a polygon of two points",
       CollisionShapeKind::Polygon,
       {{0, 0}, {10, 0}},
       "P: a Polygon shape needs at least 3 points"},
      {"a segment of one point", CollisionShapeKind::Segment, {{0, 0}}, "P: a Segment shape needs 2 points"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    PhysicsGame g;
    StaticBody* body = CreateStaticBody(g.s.get());
    CollisionShape* s = Shape(g.s.get(), &body->body.node, c.kind);
    s->node.name = "P";
    s->points = c.points;
    // A valid circle next to the bad shape shows that one bad shape doesn't keep the body from
    // being built.
    CollisionShape* other = Shape(g.s.get(), &body->body.node, CollisionShapeKind::Circle);
    for (int i = 0; i < 3; ++i) Frame(g.s.get());
    CollisionShape_Rebuild(other);  // rebuilds the whole body: said once all the same
    Frame(g.s.get());
    EXPECT_EQ(log.count(c.says), 1) << c.what;
    // The circle alone; the bad shape adds no fixture.
    EXPECT_EQ(fixturesOf(&body->body).size(), 1u) << c.what << ": the rest of the body is built";
  }
}

// Tile and IntGrid bodies have hundreds of shapes: a rebuild replaces every
// one of them.
TEST(PhysicsShapes, RebuildReplacesEveryShapeOfABigBody) {
  PhysicsGame g;
  StaticBody* tiles = CreateStaticBody(g.s.get());
  std::vector<CollisionShape*> cells;
  for (int i = 0; i < 300; ++i) {
    CollisionShape* c = Box(g.s.get(), &tiles->body.node, {16, 16});
    // Rows of 30 cells. The row uses integer division on purpose: cell 31 lies at x = 16, y = 16.
    c->node.position = {float(i % 30) * 16, float(i / 30) * 16};
    cells.push_back(c);
  }
  Frame(g.s.get());
  ASSERT_EQ(fixturesOf(&tiles->body).size(), 300u);
  for (int round = 0; round < 3; ++round) {
    // Asking through one cell rebuilds the body as a whole, and each round asks through another
    // cell. Old fixtures left behind would make the count 600.
    CollisionShape_Rebuild(cells[size_t(round)]);
    Frame(g.s.get());
    EXPECT_EQ(fixturesOf(&tiles->body).size(), 300u) << "round " << round;
  }
  size_t live = 0;
  // Entries of replaced shapes stay in the map for a while with `expires` set, so its size may
  // exceed 300; only those with 0 stand for shapes in use.
  for (auto& [id, owner] : Scene_GetPhysics(g.s.get())->shapes) live += owner.expires == 0 ? 1 : 0;
  EXPECT_EQ(live, 300u) << "one live owner entry per shape";
  // New ids take the place of the old ones and aren't added to them.
  for (CollisionShape* c : cells) EXPECT_EQ(c->shapeIds.size(), 1u);
}

TEST(PhysicsShapes, ARemovedShapeNodesEntryOutlivesItByTwoSteps) {
  PhysicsGame g;
  StaticBody* body = CreateStaticBody(g.s.get());
  Box(g.s.get(), &body->body.node, {20, 20});
  CollisionShape* gone = Box(g.s.get(), &body->body.node, {10, 10});
  Frame(g.s.get());
  // Read before the removal, because the node that holds the id is gone afterwards.
  PhysShapeId id = gone->shapeIds.at(0);
  PhysicsWorld* w = Scene_GetPhysics(g.s.get());
  Scene_RemoveNode(g.s.get(), gone->node.id);
  Frame(g.s.get());  // removed, then one step
  // Checked first, since the [] below would insert a missing entry and hide its absence.
  ASSERT_EQ(w->shapes.count(id), 1u);
  // The entry no longer names the removed node but still leads from the shape's id to its body,
  // which lives on.
  EXPECT_EQ(w->shapes[id].shape, nullptr);
  EXPECT_EQ(w->shapes[id].body, &body->body);
  Frame(g.s.get());
  EXPECT_EQ(w->shapes.count(id), 0u);
  EXPECT_EQ(fixturesOf(&body->body).size(), 1u);
}

// A body's shapes torn down in bulk (a level's collision rebuilt) leave no
// entry naming a freed shape node, including entries retired by a rebuild
// in the same steps; the body going afterwards resets the rest.
TEST(PhysicsShapes, ShapesRemovedInBulkAfterARebuildLeaveNoEntryNamingThem) {
  PhysicsGame g;
  StaticBody* level = CreateStaticBody(g.s.get());
  std::vector<CollisionShape*> cells;
  for (int i = 0; i < 2000; ++i) {
    CollisionShape* c = Box(g.s.get(), &level->body.node, {16, 16});
    // Rows of 50, 40 of them.
    c->node.position = {float(i % 50) * 16, float(i / 50) * 16};
    cells.push_back(c);
  }
  Frame(g.s.get());
  PhysicsWorld* w = Scene_GetPhysics(g.s.get());
  // A rebuild retires every entry (each still names its shape for two
  // steps), then every shape node goes before those steps are over.
  CollisionShape_Rebuild(cells[0]);
  Frame(g.s.get());
  // Kept for comparing addresses only. The nodes are freed by the loop below, so these pointers
  // must not be followed.
  std::vector<const CollisionShape*> freed(cells.begin(), cells.end());
  // At this point the map holds retired entries from before the rebuild as well as current ones,
  // and both kinds can name the same node.
  for (CollisionShape* c : cells) Scene_RemoveNode(g.s.get(), c->node.id);
  Frame(g.s.get());
  for (auto& [id, owner] : w->shapes) {
    EXPECT_TRUE(std::find(freed.begin(), freed.end(), owner.shape) == freed.end()) << "an entry names a freed shape";
    // An entry that stayed at 0 would count as live and never be dropped.
    EXPECT_NE(owner.expires, 0) << "every entry of a removed shape goes";
  }
  // Two more steps pass the end of the last entries' time, and the map must then be empty.
  Frame(g.s.get());
  Frame(g.s.get());
  EXPECT_TRUE(w->shapes.empty()) << w->shapes.size() << " entries left";
  EXPECT_TRUE(fixturesOf(&level->body).empty());
  // The body going now finds nothing of them to reset.
  Scene_RemoveNode(g.s.get(), level->body.node.id);
  Frame(g.s.get());
  EXPECT_TRUE(w->shapes.empty());
}

// Box2D integrates velocity first, so after n steps of h a body has fallen
// g h^2 n (n + 1) / 2: 1/n above the closed form.
TEST(PhysicsShapes, FreeFallMatchesHalfGTSquared) {
  PhysicsGame g;
  DynamicBody* d = CreateDynamicBody(g.s.get());
  Box(g.s.get(), &d->body.node, {10, 10});
  // A frame of zero length creates the body without letting it fall, so that the loop makes
  // exactly 120 steps, or two seconds.
  Frame(g.s.get(), 0);
  for (int i = 0; i < 120; ++i) Frame(g.s.get());
  float expected = 0.5f * 980 * 2 * 2;
  // The closed form gives 1960 px and the steps 980 / 3600 * 120 * 121 / 2, about 1976. That is
  // 1/120 or 0.83 % more, just inside the 1 % allowed.
  EXPECT_NEAR(d->body.node.position.y, expected, expected * 0.01f);
}

TEST(PhysicsShapes, DestroyedBodiesEndTheirPartnersContacts) {
  PhysicsGame g;
  Events ev;
  StaticBody* floor = CreateStaticBody(g.s.get());
  floor->body.node.name = "floor";
  floor->body.node.position = {0, 100};
  Box(g.s.get(), &floor->body.node, {400, 20});
  DynamicBody* crate = CreateDynamicBody(g.s.get());
  crate->body.node.name = "crate";
  // The floor's top is at 90, and a 40 px box at 70 has its bottom there, so the crate starts out
  // resting on the floor.
  crate->body.node.position = {0, 70};
  Box(g.s.get(), &crate->body.node, {40, 40});
  // Two shapes side by side: two shape pairs, one pair of events.
  DynamicBody* wide = CreateDynamicBody(g.s.get());
  wide->body.node.name = "wide";
  wide->body.node.position = {150, 70};
  Box(g.s.get(), &wide->body.node, {40, 40})->node.position = {-20, 0};
  Box(g.s.get(), &wide->body.node, {40, 40})->node.position = {20, 0};
  Area* zone = CreateArea(g.s.get());
  zone->body.node.name = "zone";
  // Covers x from 50 to 250, which takes in the wide body but not the crate around x = 0.
  zone->body.node.position = {150, 60};
  Box(g.s.get(), &zone->body.node, {200, 60});
  for (PhysicsBody* b : {&floor->body, &crate->body, &wide->body, &zone->body}) watch(b, ev);
  for (int i = 0; i < 60; ++i) Frame(g.s.get());
  auto count = [&](const std::string& line) { return std::count(ev.lines.begin(), ev.lines.end(), line); };
  EXPECT_EQ(count("enter floor>crate"), 1);
  EXPECT_EQ(count("enter floor>wide"), 1) << "once for two shape pairs";
  EXPECT_EQ(count("area-in wide>zone"), 1);
  // The same overlap seen from the other side: a body hears of an Area by the area events, the
  // Area hears of a body by the plain ones.
  EXPECT_EQ(count("enter zone>wide"), 1);
  // Start afresh, so that the counts below come from the removals alone.
  ev.lines.clear();
  // Both go before the same frame, which has to end the contacts of two bodies with different
  // partners.
  Scene_RemoveNode(g.s.get(), crate->body.node.id);
  Scene_RemoveNode(g.s.get(), zone->body.node.id);
  Frame(g.s.get());
  EXPECT_EQ(count("exit floor>crate"), 1);
  EXPECT_EQ(count("area-out wide>zone"), 1) << "the Area's visitors hear it go";
  EXPECT_EQ(count("exit crate>floor"), 0) << "the destroyed body hears nothing";
  // Contacts are kept per partner body, so the wide one counts once despite its two shapes.
  EXPECT_EQ(floor->body.contacts.size(), 1u) << "only the wide one is left";
  EXPECT_TRUE(wide->body.areas.empty());
}

// Box2D 2.4 has no capsule: a box and two circles whose densities are chosen
// so that they weigh and turn as a true capsule does.
TEST(PhysicsShapes, ACapsuleWeighsWhatATrueOneDoes) {
  PhysicsGame g;
  DynamicBody* d = CreateDynamicBody(g.s.get());
  CollisionShape* c = Shape(g.s.get(), &d->body.node, CollisionShapeKind::Capsule);
  c->radius = 16;
  // 96 px are 0.96 m; less a radius of 0.16 m at each end this leaves 0.64 m between the centres.
  c->height = 96;
  Frame(g.s.get(), 0);
  const double r = 0.16, len = 0.64, pi = 3.14159265358979;  // metres, between the centres
  const double rect = 2 * r * len, disc = pi * r * r;
  // The density is 1, so the mass equals the area: 0.2048 for the box and 0.0804 for the two ends
  // together, 0.2852 in all.
  const double mass = rect + disc;
  // The box, and two half discs whose flat sides lie len / 2 from the centre.
  const double half = disc / 2, dc = 4 * r / (3 * pi);
  // A half disc about the middle of its flat side has half the inertia of the full disc, which is
  // its own mass times r squared over 2.
  const double halfAtFlat = half * r * r / 2;
  // The parallel axis theorem is used twice for each end: taking off half * dc * dc moves from the
  // flat side to the end's own centroid, and adding the square of len / 2 + dc moves on to the
  // capsule's centre. Going there directly from the flat side would be wrong, as the theorem holds
  // only from a centroid.
  const double inertia =
      rect * (len * len + 4 * r * r) / 12 + 2 * (halfAtFlat - half * dc * dc + half * (len / 2 + dc) * (len / 2 + dc));
  float m = PhysBody_GetMass(d->body.bodyId), i = PhysBody_GetInertia(d->body.bodyId);
  std::printf("capsule: mass %.5f against %.5f, inertia %.6f against %.6f (%.2f %%)\n", m, mass, i, inertia,
              100 * (i - inertia) / inertia);
  EXPECT_NEAR(m, mass, mass * 1e-4);
  // Inertia gets ten times the tolerance of the mass: 0.1 % against 0.01 %.
  EXPECT_NEAR(i, inertia, inertia * 1e-3);
}
