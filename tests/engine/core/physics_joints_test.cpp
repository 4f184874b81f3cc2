// Joints: bodies found by name, path or ancestry, a shared ground, warnings
// once, the same motion as Box2D's own joints where they map one to one, and
// the springs and motor the adapter adds, measured against their settings.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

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

// A root body with a 20 px square around its origin, which is 0.2 m a side at 100 pixels per
// metre.
DynamicBody* Bob(Scene* s, const char* name, Vec2 at) {
  DynamicBody* d = CreateDynamicBody(s);
  d->body.node.name = name;
  d->body.node.position = at;
  Box(s, &d->body.node, {20, 20});
  return d;
}

// The node's position is where the joint is anchored, in pixels. The joint starts as a root; a
// caller that wants an empty `a` to mean the body above has to parent it before the first frame.
Joint* Hinge(Scene* s, JointKind kind, const char* a, const char* b, Vec2 at = {}) {
  Joint* j = CreateJoint(s);
  j->node.name = "J";
  j->jointKind = kind;
  j->bodyA = a;
  j->bodyB = b;
  j->node.position = at;
  return j;
}

// Seconds per cycle between the coordinate's first and last upward zero
// crossings.
float Measured(const std::vector<float>& xs, float h) {
  float firstAt = -1, lastAt = -1;
  int n = 0;
  for (size_t i = 1; i < xs.size(); ++i)
    if (xs[i - 1] < 0 && xs[i] >= 0) {
      // Places the crossing between two samples on a straight line, in units of samples. With -0.2
      // at sample 4 and 0.6 at sample 5 it gives 4 + 0.2 / 0.8 = 4.25. The divisor can't be zero,
      // as the left sample is below zero and the right one isn't.
      float at = float(i - 1) + xs[i - 1] / (xs[i - 1] - xs[i]);
      if (n == 0) firstAt = at;
      lastAt = at;
      ++n;
    }
  // n crossings enclose n - 1 cycles: five crossings from sample 60 to 300 at 1/60 s give 240 / 60
  // / 4 = 1 s. Fewer than two crossings give 0, which no expected period comes near.
  return n > 1 ? (lastAt - firstAt) * h / float(n - 1) : 0;
}

}  // namespace

TEST(Joints, FindTheirBodiesAndWarnOnce) {
  struct Case {
    const char* what;
    std::function<Joint*(Scene*)> make;
    const char* says;  // empty: made
    bool ground;
  };
  const Case cases[] = {
      {"empty bodyA under a body hinges it",
       [](Scene* s) {
         DynamicBody* owner = Bob(s, "Owner", {0, 0});
         Bob(s, "Other", {50, 0});
         Joint* j = Hinge(s, JointKind::Revolute, "", "Other");
         // Parented before any frame runs, so the owner is already above the joint when its bodies
         // are looked up.
         Node_AddChild(&owner->body.node, &j->node);
         return j;
       },
       "", false},
      {"empty bodyA and no body above pins to the ground",
       [](Scene* s) {
         Bob(s, "Other", {50, 0});
         return Hinge(s, JointKind::Revolute, "", "Other");
       },
       "", true},
      {"a path from a root",
       [](Scene* s) {
         Node* level = CreateNode<Node>(s);
         level->name = "Level";
         Node* platforms = CreateNode<Node>(s);
         platforms->name = "Platforms";
         Node_AddChild(level, platforms);
         DynamicBody* lift = Bob(s, "Lift", {0, 0});
         Node_AddChild(platforms, &lift->body.node);
         // The path begins with the name of the root itself, then goes down one child per part.
         return Hinge(s, JointKind::Prismatic, "", "Level/Platforms/Lift");
       },
       "", true},
      {"bodyB names a plain node",
       [](Scene* s) {
         // The name is found in the scene but isn't a body's, and that has to be reported in the
         // same words as a name nobody has.
         Node* sprite = CreateNode<Node>(s);
         sprite->name = "Picture";
         return Hinge(s, JointKind::Weld, "", "Picture");
       },
       "Joint J: no body named 'Picture' (bodyB)", false},
      {"bodyA names nothing",
       [](Scene* s) {
         Bob(s, "Other", {50, 0});
         return Hinge(s, JointKind::Weld, "Nobody", "Other");
       },
       "Joint J: no body named 'Nobody' (bodyA)", false},
      {"one body twice",
       [](Scene* s) {
         Bob(s, "Other", {50, 0});
         return Hinge(s, JointKind::Distance, "Other", "Other");
       },
       "Joint J connects Other to itself", false},
  };
  for (const Case& c : cases) {
    LogCapture log;
    PhysicsGame g;
    Joint* j = c.make(g.s.get());
    // Three frames, so that a warning repeated on each of them would be counted three times.
    for (int i = 0; i < 3; ++i) Frame(g.s.get());
    // A non-empty text marks a case that must fail. It has no joint to look at, so the checks
    // below are skipped.
    if (*c.says) {
      EXPECT_EQ(log.count(c.says), 1) << c.what;
      EXPECT_TRUE(j->failed) << c.what;
      continue;
    }
    EXPECT_TRUE(PhysJoint_IsValid(j->jointId)) << c.what;
    // Being pinned to the ground shows as no connected body A. The ground body must exist in
    // exactly those cases, so a joint between two real bodies doesn't create one.
    EXPECT_EQ(j->connectedA == nullptr, c.ground) << c.what;
    EXPECT_EQ(PhysBody_IsValid(Scene_GetPhysics(g.s.get())->ground), c.ground) << c.what;
  }
}

TEST(Joints, TwoJointsShareOneGround) {
  PhysicsGame g;
  Bob(g.s.get(), "A", {0, 0});
  Bob(g.s.get(), "B", {50, 0});
  Joint* ja = Hinge(g.s.get(), JointKind::Revolute, "", "A");
  Joint* jb = Hinge(g.s.get(), JointKind::Revolute, "", "B", {50, 0});
  Frame(g.s.get());
  // The physics handle hides the Box2D body behind a void*, hence the cast. The assertion ends the
  // test before the loop would follow a null pointer.
  auto* a = static_cast<b2Body*>(PhysBody_Box2DBody(Scene_GetPhysics(g.s.get())->ground));
  ASSERT_NE(a, nullptr);
  int joints = 0;
  // Box2D keeps one edge per joint in the list of each body it connects. With a separate ground
  // for each joint this list would hold one edge, not two.
  for (b2JointEdge* e = a->GetJointList(); e; e = e->next) ++joints;
  EXPECT_EQ(joints, 2);
  EXPECT_TRUE(PhysJoint_IsValid(ja->jointId) && PhysJoint_IsValid(jb->jointId));
}

// A motorised pendulum with limits written in pixels and degrees moves as the
// same joint written on Box2D in metres and radians.
TEST(Joints, SameMotionAsBox2DsOwnJoints) {
  struct Case {
    const char* what;
    JointKind kind;
  };
  const Case cases[] = {{"revolute", JointKind::Revolute},
                        {"prismatic", JointKind::Prismatic},
                        {"wheel", JointKind::Wheel},
                        {"weld", JointKind::Weld},
                        {"distance", JointKind::Distance}};
  // Each kind runs in a fresh game next to a raw Box2D world with the same body, joint and step,
  // so any difference comes from the conversion of units and settings.
  for (const Case& c : cases) {
    PhysicsGame g;
    DynamicBody* bob = Bob(g.s.get(), "Bob", {100, 0});
    Joint* j = Hinge(g.s.get(), c.kind, "", "Bob");
    j->node.rotation = 30;  // the axis of sliding joints
    j->enableLimit = true;
    // The raw joints below get the sorted range, so the test also demands that the order of the
    // two limits doesn't matter: 80 and -40 px must act as -0.4 to 0.8 m.
    j->lower = c.kind == JointKind::Revolute ? 45.0f : 80.0f;  // swapped on purpose
    j->upper = c.kind == JointKind::Revolute ? -45.0f : -40.0f;
    j->enableMotor = true;
    // Turning motors are set in degrees per second, 90 being b2_pi / 2; the others in pixels per
    // second, 50 being 0.5 m/s.
    j->motorSpeed = c.kind == JointKind::Revolute || c.kind == JointKind::Wheel ? 90.0f : 50.0f;
    // Torque holds length twice, so it shrinks by 100 * 100: 20000 becomes 2. Force holds it once,
    // so 300 becomes 3.
    j->maxMotor = c.kind == JointKind::Revolute || c.kind == JointKind::Wheel ? 20000.0f : 300.0f;
    // Turned by the joint's 30 degrees, this end lies at (cos 30, sin 30) metres, the second
    // anchor of the raw distance joint. The rope is therefore 1 m long.
    j->offset = {100, 0};
    if (c.kind == JointKind::Wheel) {
      j->enableSpring = true;
      j->hertz = 2;
      j->dampingRatio = 0.3f;
    }

    // Y points down in both worlds, so gravity is positive: 980 px is 9.8 m.
    b2World raw(b2Vec2(0, 9.8f));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(1, 0);
    b2Body* rb = raw.CreateBody(&bd);
    b2PolygonShape box;
    b2Vec2 pts[4] = {{-0.1f, -0.1f}, {0.1f, -0.1f}, {0.1f, 0.1f}, {-0.1f, 0.1f}};
    box.Set(pts, 4);
    // Mass and friction must match Bob's, as the motor's effect and the wheel's spring depend on
    // the mass.
    rb->CreateFixture(&box, 1)->SetFriction(0.6f);
    b2BodyDef gd;
    b2Body* ground = raw.CreateBody(&gd);
    b2Vec2 axis(std::cos(30 * b2_pi / 180), std::sin(30 * b2_pi / 180));
    switch (c.kind) {
      case JointKind::Revolute: {
        b2RevoluteJointDef d;
        // The anchor is the world origin, where the joint node lies, and the body starts 1 m to
        // its right: that is the arm of the pendulum.
        d.Initialize(ground, rb, b2Vec2(0, 0));
        d.enableLimit = true;
        d.lowerAngle = -b2_pi / 4;
        d.upperAngle = b2_pi / 4;
        d.enableMotor = true;
        d.motorSpeed = b2_pi / 2;
        d.maxMotorTorque = 2;
        raw.CreateJoint(&d);
        break;
      }
      case JointKind::Prismatic: {
        b2PrismaticJointDef d;
        d.Initialize(ground, rb, b2Vec2(0, 0), axis);
        d.enableLimit = true;
        d.lowerTranslation = -0.4f;
        d.upperTranslation = 0.8f;
        d.enableMotor = true;
        d.motorSpeed = 0.5f;
        d.maxMotorForce = 3;
        raw.CreateJoint(&d);
        break;
      }
      case JointKind::Wheel: {
        b2WheelJointDef d;
        d.Initialize(ground, rb, b2Vec2(0, 0), axis);
        d.enableLimit = true;
        d.lowerTranslation = -0.4f;
        d.upperTranslation = 0.8f;
        d.enableMotor = true;
        d.motorSpeed = b2_pi / 2;
        d.maxMotorTorque = 2;
        // Turns 2 Hz and a damping ratio of 0.3 into stiffness and damping, using the masses of
        // the bodies. It must come after the fixture is created, since that gives `rb` its mass;
        // the static ground counts as zero.
        b2LinearStiffness(d.stiffness, d.damping, 2, 0.3f, ground, rb);
        raw.CreateJoint(&d);
        break;
      }
      case JointKind::Weld: {
        b2WeldJointDef d;
        d.Initialize(ground, rb, b2Vec2(0, 0));
        raw.CreateJoint(&d);
        break;
      }
      case JointKind::Distance: {
        b2DistanceJointDef d;
        d.Initialize(ground, rb, b2Vec2(0, 0), b2Vec2(std::cos(30 * b2_pi / 180), std::sin(30 * b2_pi / 180)));
        // Without a spring the rope is rigid, limits or not.
        raw.CreateJoint(&d);
        break;
      }
    }
    for (int frame = 0; frame < 120; ++frame) {
      Frame(g.s.get());
      // Step length and iteration counts are part of the result: the solver is iterative, so other
      // values would make the two paths drift apart.
      raw.Step(1.0f / 60, 8, 3);
      // Metres times 100 are pixels, and the tolerance is 2e-3 px. A failure ends the whole test
      // at the first frame that differs, before the error can grow.
      ASSERT_NEAR(bob->body.node.position.x, rb->GetPosition().x * 100, 2e-3) << c.what << " frame " << frame;
      ASSERT_NEAR(bob->body.node.position.y, rb->GetPosition().y * 100, 2e-3) << c.what << " frame " << frame;
      ASSERT_NEAR(bob->body.node.rotation, rb->GetAngle() * kRadToDeg, 2e-3) << c.what << " frame " << frame;
    }
  }
}

// Box2D 2.4 has no springs on these joints and no distance motor: the
// adapter adds them. Their period and speed stay within 2 % of the settings.
TEST(Joints, AddedSpringsAndMotorFollowTheirSettings) {
  struct Case {
    const char* what;
    JointKind kind;
    float hertz;
  };
  const Case cases[] = {{"revolute spring at 1 Hz", JointKind::Revolute, 1},
                        {"revolute spring at 4 Hz", JointKind::Revolute, 4},
                        {"prismatic spring at 1 Hz", JointKind::Prismatic, 1},
                        {"prismatic spring at 3 Hz", JointKind::Prismatic, 3}};
  for (const Case& c : cases) {
    PhysicsGame g;
    // Without gravity the spring swings around zero, which the count of zero crossings relies on.
    g.game.physics.gravity = {0, 0};
    DynamicBody* bob = Bob(g.s.get(), "Bob", {0, 0});
    Joint* j = Hinge(g.s.get(), c.kind, "", "Bob");
    j->enableSpring = true;
    j->hertz = c.hertz;
    // No damping, so the swing lasts through the whole recording and its period isn't stretched.
    j->dampingRatio = 0;
    // The body and the joint are made in this frame; their ids are needed by the calls that
    // follow.
    Frame(g.s.get());
    // The push starts from the rest position and along the one freedom the joint leaves: turning
    // for the revolute, sliding along x for the unrotated prismatic.
    if (c.kind == JointKind::Revolute)
      PhysBody_SetAngularVelocity(bob->body.bodyId, 3);
    else
      PhysBody_SetLinearVelocity(bob->body.bodyId, {1, 0});
    std::vector<float> xs;
    // Ten seconds: about 10 cycles at 1 Hz and 40 at 4 Hz, enough to average out errors of single
    // crossings.
    for (int i = 0; i < 600; ++i) {
      Frame(g.s.get());
      xs.push_back(PhysJoint_GetValue(j->jointId));
    }
    float period = Measured(xs, 1.0f / 60);
    RecordProperty(c.what, std::to_string(period));
    std::printf("%s: period %.4f s against %.4f s\n", c.what, period, 1 / c.hertz);
    // The tolerance scales with the period, so it is 2 % in each case: at 4 Hz the period may be
    // 0.25 s give or take 0.005 s.
    EXPECT_NEAR(period, 1 / c.hertz, 0.02f / c.hertz) << c.what;
  }

  PhysicsGame g;
  g.game.physics.gravity = {0, 0};
  Bob(g.s.get(), "Bob", {100, 0});
  Joint* rope = Hinge(g.s.get(), JointKind::Distance, "", "Bob");
  // Puts the far end of the rope on Bob's centre, so the motor pushes him straight along x and
  // doesn't spin him.
  rope->offset = {100, 0};
  rope->enableSpring = true;
  rope->hertz = 0.01f;  // all but slack: the motor sets the pace
  rope->enableMotor = true;
  rope->motorSpeed = 100;  // pixels per second
  rope->maxMotor = 1000;
  Frame(g.s.get());
  // Half a second for the motor to bring Bob up to speed; only the half second after it is
  // measured.
  for (int i = 0; i < 30; ++i) Frame(g.s.get());
  float before = PhysJoint_GetValue(rope->jointId);
  for (int i = 0; i < 30; ++i) Frame(g.s.get());
  // The joint's value is in metres and the span is half a second: 0.5 m gained is 0.5 * 100 * 2 =
  // 100 px/s.
  float speed = (PhysJoint_GetValue(rope->jointId) - before) * 100 * 2;
  std::printf("distance motor: %.3f px/s against 100\n", speed);
  EXPECT_NEAR(speed, 100, 2);
}
