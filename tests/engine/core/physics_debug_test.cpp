// The physics debug overlay: what it holds for each body kind, shape form,
// joint and ray cast (colours, places, sizes), and that the scene draws it
// only while the world's settings switch it on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/draw/physics_debug.h"
#include "engine/draw/scene_draw.h"
#include "physics_fixture.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"

using namespace ambervane;
using namespace ambervane_test;

namespace {

using P = PhysicsDebugPrim;

// An item as the tests name it: its kind, colour, the box round its points
// and its size.
struct Want {
  P prim;
  Color color;
  // Two opposite corners. For a circle, which has one point, both are its centre.
  float x0, y0, x1, y1;
  // The radius of a circle or the width of a thick line; 0 for the other kinds.
  float size = 0;
  int count = 0;  // points; 0: not checked
};

// The same colour with another alpha: fills take their body's colour at 60, or 30 for sensors,
// while outlines keep it as it is.
Color A(Color c, uint8_t a) { return Color{c.r, c.g, c.b, a}; }

// Makes a body of any kind that holds its node in body.node, and places it. The pose is set before
// the first Frame, which is when the physics world comes to be.
template <class T>
T* Body(Scene* s, T* (*make)(Scene*), Vec2 at, float degrees = 0) {
  T* b = make(s);
  b->body.node.position = at;
  b->body.node.rotation = degrees;
  return b;
}

// set gives the form its measures before the shape joins the body, so the body never holds a
// half-described shape.
CollisionShape* Shape(Scene* s, Node* body, CollisionShapeKind kind, std::function<void(CollisionShape*)> set) {
  CollisionShape* c = CreateCollisionShape(s);
  c->shape = kind;
  set(c);
  Node_AddChild(body, &c->node);
  return c;
}

// Polygon and line items: the box round their points; circles: the centre.
std::vector<Want> Boxes(const std::vector<PhysicsDebugItem>& items) {
  std::vector<Want> out;
  for (const PhysicsDebugItem& it : items) {
    // The box starts inside out, so the first point sets all four sides. An item without points
    // keeps it that way and can't match a wanted box.
    Want w{it.prim, it.color, 1e9f, 1e9f, -1e9f, -1e9f, it.size, (int)it.points.size()};
    for (Vec2 p : it.points) {
      w.x0 = std::min(w.x0, p.x), w.y0 = std::min(w.y0, p.y);
      w.x1 = std::max(w.x1, p.x), w.y1 = std::max(w.y1, p.y);
    }
    out.push_back(w);
  }
  return out;
}

}  // namespace

TEST(PhysicsDebug, HoldsEveryBodyJointAndRayInItsColours) {
  // Short names to keep the table readable. The wanted items stand in the order the overlay lists
  // them, which the comparison relies on.
  const Color S = kDebugStatic, D = kDebugDynamicAwake, C = kDebugCharacter, R = kDebugArea;
  struct Case {
    const char* what;
    std::function<void(Scene*)> make;
    std::vector<Want> want;
  };
  const Case cases[] = {
      {"a static box: filled at alpha 60 and outlined",
       [](Scene* s) {
         // 40 by 10 round (100, 100) gives x 80 to 120 and y 95 to 105.
         Box(s, &Body(s, CreateStaticBody, {100, 100})->body.node, {40, 10});
       },
       {{P::FillPolygon, A(S, 60), 80, 95, 120, 105, 0, 4}, {P::OutlinePolygon, S, 80, 95, 120, 105, 0, 4}}},
      {"a static box turned a quarter: the body's pose turns it",
       [](Scene* s) {
         // The quarter turn swaps the sides: 10 wide and 40 high round (300, 100).
         Box(s, &Body(s, CreateStaticBody, {300, 100}, 90)->body.node, {40, 10});
       },
       {{P::FillPolygon, A(S, 60), 295, 80, 305, 120, 0, 4}, {P::OutlinePolygon, S, 295, 80, 305, 120, 0, 4}}},
      {"an awake dynamic circle: filled, outlined and a line to the rim along the body's x axis",
       [](Scene* s) {
         // The rim line runs from the centre to x = 50 + 8 = 58, and so shows the body's rotation,
         // which a plain circle would hide.
         Circle(s, &Body(s, CreateDynamicBody, {50, 60})->body.node, 8);
       },
       {{P::FillCircle, A(D, 60), 50, 60, 50, 60, 8, 1},
        {P::OutlineCircle, D, 50, 60, 50, 60, 8, 1},
        {P::Line, D, 50, 60, 58, 60, 0, 2}}},
      {"a dynamic circle turned a quarter: the rim line points down",
       [](Scene* s) {
         // y grows downwards, so a turn of 90 degrees takes the rim point to y = 60 + 8 = 68.
         Circle(s, &Body(s, CreateDynamicBody, {50, 60}, 90)->body.node, 8);
       },
       {{P::FillCircle, A(D, 60), 50, 60, 50, 60, 8, 1},
        {P::OutlineCircle, D, 50, 60, 50, 60, 8, 1},
        {P::Line, D, 50, 60, 50, 68, 0, 2}}},
      {"an area's shapes are sensors: alpha 30",
       [](Scene* s) {
         Box(s, &Body(s, CreateArea, {0, 0})->body.node, {20, 20});
       },
       {{P::FillPolygon, A(R, 30), -10, -10, 10, 10, 0, 4}, {P::OutlinePolygon, R, -10, -10, 10, 10, 0, 4}}},
      {"a character's capsule: one polygon of two half circles of 13 points",
       [](Scene* s) {
         // The height of 30 includes the round ends: y runs from 50 - 15 = 35 to 65. The two half
         // circles share one polygon of 2 * 13 = 26 points.
         Shape(s, &Body(s, CreateCharacterMover, {200, 50})->body.node, CollisionShapeKind::Capsule,
               [](CollisionShape* c) { c->radius = 5, c->height = 30; });
       },
       {{P::FillPolygon, A(C, 60), 195, 35, 205, 65, 0, 26}, {P::OutlinePolygon, C, 195, 35, 205, 65, 0, 26}}},
      {"a segment: a line two pixels thick",
       [](Scene* s) {
         // The points are relative to the body, so 0 to 30 becomes x 10 to 40 at y 20.
         Shape(s, &Body(s, CreateStaticBody, {10, 20})->body.node, CollisionShapeKind::Segment, [](CollisionShape* c) {
           c->points = {{0, 0}, {30, 0}};
         });
       },
       {{P::ThickLine, S, 10, 20, 40, 20, 2, 2}}},
      {"a revolute joint: links from the bodies, the anchors joined, a ring and a dot",
       [](Scene* s) {
         StaticBody* a = Body(s, CreateStaticBody, {0, 0});
         // The joint finds its bodies by these names, so they have to match bodyA and bodyB below.
         a->body.node.name = "A";
         Box(s, &a->body.node, {10, 10});
         DynamicBody* b = Body(s, CreateDynamicBody, {40, 0});
         b->body.node.name = "B";
         Box(s, &b->body.node, {10, 10});
         Joint* j = CreateJoint(s);
         j->bodyA = "A", j->bodyB = "B";
         // The joint's own place is the anchor on both bodies. The two anchors coincide, so the
         // line between them has no length, but it is still listed.
         j->node.position = {20, 0};
       },
       {{P::FillPolygon, A(S, 60), -5, -5, 5, 5, 0, 4},
        {P::OutlinePolygon, S, -5, -5, 5, 5, 0, 4},
        {P::FillPolygon, A(D, 60), 35, -5, 45, 5, 0, 4},
        {P::OutlinePolygon, D, 35, -5, 45, 5, 0, 4},
        {P::Line, kDebugJointLink, 0, 0, 20, 0, 0, 2},
        {P::Line, kDebugJointLink, 20, 0, 40, 0, 0, 2},
        {P::Line, kDebugJoint, 20, 0, 20, 0, 0, 2},
        {P::OutlineCircle, kDebugJoint, 20, 0, 20, 0, 4, 1},
        {P::FillCircle, kDebugJoint, 20, 0, 20, 0, 2.5f, 1}}},
      {"a ray that hits: a red line to the hit and a dot; one that misses: a yellow line to its end",
       [](Scene* s) {
         // The box's top edge is at 100 - 10 = 90, so the first ray, cast from the origin towards
         // y = 300, ends there.
         Box(s, &Body(s, CreateStaticBody, {0, 100})->body.node, {50, 20});
         RayCast* hit = CreateRayCast(s);
         hit->target = {0, 300};
         RayCast* miss = CreateRayCast(s);
         miss->node.position = {200, 0};
         // Relative to the ray's node, so this one ends at (200, 50), clear of the box.
         miss->target = {0, 50};
       },
       {{P::FillPolygon, A(S, 60), -25, 90, 25, 110, 0, 4},
        {P::OutlinePolygon, S, -25, 90, 25, 110, 0, 4},
        {P::Line, kDebugRayHit, 0, 0, 0, 90, 0, 2},
        {P::FillCircle, kDebugRayHit, 0, 90, 0, 90, 3, 1},
        {P::Line, kDebugRayMiss, 200, 0, 200, 50, 0, 2}}},
  };
  for (const Case& c : cases) {
    PhysicsGame g;
    // Without this the dynamic bodies would start to fall during the frame, and their places would
    // no longer match the table.
    g.game.physics.gravity = {0, 0};
    c.make(g.s.get());
    // Needed before the items are read: until a frame has run there is no physics world, and the
    // list is empty.
    Frame(g.s.get());
    std::vector<Want> got = Boxes(Physics_DebugItems(g.s.get()));
    // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      const Want &a = got[i], &b = c.want[i];
      EXPECT_EQ(a.prim, b.prim) << c.what << ", item " << i;
      EXPECT_EQ(a.color, b.color) << c.what << ", item " << i;
      EXPECT_NEAR(a.x0, b.x0, 0.05) << c.what << ", item " << i;
      EXPECT_NEAR(a.y0, b.y0, 0.05) << c.what << ", item " << i;
      EXPECT_NEAR(a.x1, b.x1, 0.05) << c.what << ", item " << i;
      EXPECT_NEAR(a.y1, b.y1, 0.05) << c.what << ", item " << i;
      EXPECT_NEAR(a.size, b.size, 1e-4) << c.what << ", item " << i;
      if (b.count) { EXPECT_EQ(a.count, b.count) << c.what << ", item " << i; }
    }
  }
}

TEST(PhysicsDebug, ASleepingBodyTakesTheDimColourAndAShapelessSceneHoldsNothing) {
  PhysicsGame g;
  DynamicBody* d = CreateDynamicBody(g.s.get());
  Box(g.s.get(), &d->body.node, {10, 10});
  // The body and its shape exist, but they only reach the physics world with the first frame.
  EXPECT_TRUE(Physics_DebugItems(g.s.get()).empty()) << "no world yet";
  Frame(g.s.get());
  // Has to follow Frame, which creates the physics body that bodyId names. The items are read
  // straight afterwards, with no further frame that could change its state.
  PhysBody_SetAwake(d->body.bodyId, false);
  std::vector<PhysicsDebugItem> items = Physics_DebugItems(g.s.get());
  ASSERT_EQ(items.size(), 2u);
  // The fill comes first and the outline second, so index 1 has the plain colour and index 0 the
  // same one at alpha 60.
  EXPECT_EQ(items[1].color, kDebugDynamicAsleep);
  EXPECT_EQ(items[0].color, A(kDebugDynamicAsleep, 60));
}

TEST(PhysicsDebug, TheSceneDrawsItOnlyWhileTheSettingsSaySo) {
  struct Case {
    const char* what;
    bool debugDraw;
    Px centre, edge;  // inside the box, on its outline
  };
  // On black: the fill is (120, 200, 120) at 60/255; the outline is the colour itself.
  const Case cases[] = {
      {"switched off: nothing", false, {0, 0, 0, 255}, {0, 0, 0, 255}},
      {"switched on: the fill and the outline", true, {28, 47, 28, 255}, {120, 200, 120, 255}},
  };
  for (const Case& c : cases) {
    RendererOptions o;
    // 64 by 64 pixels leave room on all sides of the box, which covers 22 to 42 both ways.
    o.width = o.height = 64;
    Renderer* r = CreateSoftwareRenderer(o);
    ASSERT_NE(r, nullptr);
    PhysicsGame g;
    g.game.physics.gravity = {0, 0};
    // The one setting that differs between the two cases.
    g.game.physics.debugDraw = c.debugDraw;
    Box(g.s.get(), &Body(g.s.get(), CreateStaticBody, {32, 32})->body.node, {20, 20});
    Frame(g.s.get());
    // The wanted fill is a blend over black, so the target has to be cleared to black first: 120 *
    // 60 / 255 is about 28, and 200 * 60 / 255 about 47.
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    // The identity view makes one scene unit one pixel, so the places sampled below can be read
    // off the box's own numbers.
    Scene_DrawWithView(g.s.get(), r, Transform2D{}, false, 1);
    SDL_Surface* px = RenderReadPixels(r, nullptr);
    ASSERT_NE(px, nullptr);
    // (32, 22) lies on the top outline, at 32 - 10; (32, 32) is the middle, where only the fill
    // reaches.
    Px centre = px_at(px, 32, 32), edge = px_at(px, 32, 22);
    EXPECT_NEAR(centre.r, c.centre.r, 2) << c.what;
    EXPECT_NEAR(centre.g, c.centre.g, 2) << c.what;
    EXPECT_NEAR(edge.r, c.edge.r, 2) << c.what;
    EXPECT_NEAR(edge.g, c.edge.g, 2) << c.what;
    EXPECT_NEAR(edge.b, c.edge.b, 2) << c.what;
    SDL_FreeSurface(px);
    DestroyRenderer(r);
  }
}
