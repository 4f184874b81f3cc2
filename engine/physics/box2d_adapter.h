// One thin layer over Box2D 2.4: worlds, bodies, shapes and joints handed out
// as generation-checked ids, contact and sensor events buffered per step,
// 64-bit collision filters, one-way platforms and ray casts. Nothing outside
// this file pair includes Box2D.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace ambervane {

// An id is a 1-based slot index, the world's slot and the slot's generation.
// A stale id never matches the object that later reuses its slot.
struct PhysWorldId {
  uint16_t index1 = 0;
  uint16_t generation = 0;
  bool operator==(const PhysWorldId&) const = default;
};
struct PhysBodyId {
  int32_t index1 = 0;
  uint16_t world0 = 0;
  uint16_t generation = 0;
  bool operator==(const PhysBodyId&) const = default;
};
struct PhysShapeId {
  int32_t index1 = 0;
  uint16_t world0 = 0;
  uint16_t generation = 0;
  bool operator==(const PhysShapeId&) const = default;
};
struct PhysJointId {
  int32_t index1 = 0;
  uint16_t world0 = 0;
  uint16_t generation = 0;
  bool operator==(const PhysJointId&) const = default;
};

struct PhysShapeIdHash {
  size_t operator()(const PhysShapeId& id) const noexcept {
    return (static_cast<size_t>(id.index1) * 0x9E3779B1u) ^ (static_cast<size_t>(id.world0) << 40) ^
           (static_cast<size_t>(id.generation) << 20);
  }
};

struct PhysVec2 {
  float x = 0, y = 0;
};

struct PhysFilter {
  uint64_t categoryBits = 1;
  uint64_t maskBits = ~uint64_t{0};
};

enum class PhysBodyType { Static, Kinematic, Dynamic };

struct PhysBodyDef {
  PhysBodyType type = PhysBodyType::Static;
  PhysVec2 position;
  float angle = 0;  // radians
  float gravityScale = 1, linearDamping = 0, angularDamping = 0;
  bool fixedRotation = false, bullet = false;
  void* userData = nullptr;
};

struct PhysShapeDef {
  float density = 1, friction = 0.6f, restitution = 0;
  bool isSensor = false;
  bool oneWay = false;  // collides only with what comes from the shape's up side (-y)
  PhysFilter filter;
  void* userData = nullptr;
};

struct PhysManifold {
  int pointCount = 0;
  PhysVec2 points[2];
  PhysVec2 normal;  // from shape A to shape B
};

struct PhysContactBeginEvent {
  PhysShapeId shapeA, shapeB;
  PhysManifold manifold;
};
struct PhysContactEndEvent {
  PhysShapeId shapeA, shapeB;
};
struct PhysSensorBeginEvent {
  PhysShapeId sensorShape, visitorShape;
};
struct PhysSensorEndEvent {
  PhysShapeId sensorShape, visitorShape;
};

struct PhysContactEvents {
  std::span<const PhysContactBeginEvent> begin;
  std::span<const PhysContactEndEvent> end;
};
struct PhysSensorEvents {
  std::span<const PhysSensorBeginEvent> begin;
  std::span<const PhysSensorEndEvent> end;
};

// World creation and destruction take the world-table lock.
PhysWorldId PhysWorld_Create(PhysVec2 gravity);
void PhysWorld_Destroy(PhysWorldId world);
bool PhysWorld_IsValid(PhysWorldId world);
void PhysWorld_SetGravity(PhysWorldId world, PhysVec2 gravity);
// Advances by `dt`; sub-steps become solver iterations (velocity 2n,
// position max(3, n - 1)). Events of the step replace those of the last one.
void PhysWorld_Step(PhysWorldId world, float dt, int subSteps);
PhysContactEvents PhysWorld_GetContactEvents(PhysWorldId world);
PhysSensorEvents PhysWorld_GetSensorEvents(PhysWorldId world);

// Closest-first is up to the callback: it returns the fraction to clip the
// ray to (as Box2D does), 0 to stop, or -1 to ignore the shape. Sensors are
// never reported.
using PhysRayCallback = float (*)(PhysShapeId shape, PhysVec2 point, PhysVec2 normal, float fraction, void* context);
void PhysWorld_CastRay(PhysWorldId world, PhysVec2 origin, PhysVec2 translation, PhysFilter filter,
                       PhysRayCallback callback, void* context);

PhysBodyId PhysBody_Create(PhysWorldId world, const PhysBodyDef& def);
void PhysBody_Destroy(PhysBodyId body);
bool PhysBody_IsValid(PhysBodyId body);
void* PhysBody_GetUserData(PhysBodyId body);
void PhysBody_SetTransform(PhysBodyId body, PhysVec2 position, float angle);
PhysVec2 PhysBody_GetPosition(PhysBodyId body);
float PhysBody_GetAngle(PhysBodyId body);
void PhysBody_SetLinearVelocity(PhysBodyId body, PhysVec2 v);
PhysVec2 PhysBody_GetLinearVelocity(PhysBodyId body);
void PhysBody_SetAngularVelocity(PhysBodyId body, float w);
void PhysBody_SetAwake(PhysBodyId body, bool awake);
bool PhysBody_IsAwake(PhysBodyId body);
// The shape pairs of up to `out.size()` contacts of the body; returns the count.
struct PhysContactData {
  PhysShapeId shapeA, shapeB;
};
int PhysBody_GetContactData(PhysBodyId body, std::span<PhysContactData> out);

PhysShapeId PhysShape_CreatePolygon(PhysBodyId body, const PhysShapeDef& def, std::span<const PhysVec2> points);
PhysShapeId PhysShape_CreateBox(PhysBodyId body, const PhysShapeDef& def, PhysVec2 half, PhysVec2 center);
PhysShapeId PhysShape_CreateCircle(PhysBodyId body, const PhysShapeDef& def, PhysVec2 center, float radius);
PhysShapeId PhysShape_CreateSegment(PhysBodyId body, const PhysShapeDef& def, PhysVec2 a, PhysVec2 b);
// A capsule between two centres: a box between them plus a circle at each
// end (Box2D 2.4 has no capsule). Writes up to three ids, returns the count.
int PhysShape_CreateCapsule(PhysBodyId body, const PhysShapeDef& def, PhysVec2 c1, PhysVec2 c2, float radius,
                            PhysShapeId out[3]);
void PhysShape_Destroy(PhysShapeId shape);
bool PhysShape_IsValid(PhysShapeId shape);
PhysBodyId PhysShape_GetBody(PhysShapeId shape);
void* PhysShape_GetUserData(PhysShapeId shape);
// Friction, restitution and density of a shape; the body's mass follows.
void PhysShape_SetMaterial(PhysShapeId shape, float friction, float restitution, float density);
// The Box2D objects behind ids (b2Fixture*, b2Body*), for checks that read
// them back through Box2D itself; null for stale ids.
void* PhysShape_Box2DFixture(PhysShapeId shape);
void* PhysBody_Box2DBody(PhysBodyId body);
bool PhysShape_IsSensor(PhysShapeId shape);

// What drawing needs of a shape, in its body's local metres: the corners of a
// polygon, the ends of a segment, the centre of a circle or the two centres
// of a capsule, with the radius of circles and capsules.
enum class PhysShapeForm { Polygon, Segment, Circle, Capsule };
struct PhysShapeOutline {
  PhysShapeForm form = PhysShapeForm::Polygon;
  PhysVec2 points[8];
  int count = 0;
  float radius = 0;
  bool sensor = false;
};
// False for a stale id and for the end circles of a capsule: the capsule's
// first part reports the whole capsule.
bool PhysShape_GetOutline(PhysShapeId shape, PhysShapeOutline* out);

// Every Box2D shape of the body, however many, in the order they were made.
void PhysBody_GetShapes(PhysBodyId body, std::vector<PhysShapeId>& out);
float PhysBody_GetMass(PhysBodyId body);
// Rotational inertia about the centre of mass.
float PhysBody_GetInertia(PhysBodyId body);

// A capsule: two centres and a radius (a circle has both centres alike).
struct PhysCapsule {
  PhysVec2 c1, c2;
  float radius = 0;
};
// The first circle or capsule among the body's shapes, in the order they
// were made, in the body's local metres; false when it has none.
bool PhysBody_FindCapsule(PhysBodyId body, PhysCapsule* out);

// A collision plane of a mover query: the unit normal points from the shape
// towards the mover; `offset` is the gap between them along it (negative
// when they overlap).
struct PhysPlane {
  PhysVec2 normal;
  float offset = 0;
};
// Planes of every solid shape (sensors never) that passes the query filter
// (its category meets the filter's mask and its mask the filter's category)
// and lies within the capsule's radius, given in world metres. The
// callback returns false to stop.
using PhysPlaneCallback = bool (*)(PhysShapeId shape, const PhysPlane& plane, void* context);
void PhysWorld_CollideMover(PhysWorldId world, const PhysCapsule& mover, PhysFilter filter, PhysPlaneCallback callback,
                            void* context);
// The translation nearest `target` that keeps every plane's gap at zero or
// more (pushing out of overlaps), by repeated projection.
PhysVec2 Phys_SolvePlanes(PhysVec2 target, std::span<const PhysPlane> planes);
// Sweeps the capsule (world metres) along `translation`; the callback sees
// each solid shape it would first touch, with the fraction of the way, and
// returns the fraction to clip to, or -1 to ignore the shape. Shapes the
// capsule overlaps at the start report fraction 0.
void PhysWorld_CastMover(PhysWorldId world, const PhysCapsule& mover, PhysVec2 translation, PhysFilter filter,
                         PhysRayCallback callback, void* context);

// Box2D units throughout: metres, radians, newtons. Anchors and the axis are
// in world space at the moment of creation; local anchors and the reference
// angle follow from the bodies' poses then.
//
// Box2D 2.4 lacks some of these; the adapter makes them up each step before
// the solver runs, as an implicit spring-damper impulse: springs of revolute
// joints (towards the reference angle) and of prismatic joints (towards
// translation 0), and the motor of distance joints (an impulse along the
// rope, up to maxMotor newtons, towards motorSpeed). Weld springs are
// angular only (Box2D 2.4 has no linear weld spring).
enum class PhysJointType { Revolute, Distance, Prismatic, Weld, Wheel };
struct PhysJointDef {
  PhysJointType type = PhysJointType::Revolute;
  PhysBodyId bodyA, bodyB;
  PhysVec2 anchor;   // world anchor (metres); for distance joints the anchor on A
  PhysVec2 anchorB;  // distance joints: the anchor on B
  PhysVec2 axis{1, 0};
  bool enableLimit = false;
  float lower = 0, upper = 0;  // radians (revolute) or metres
  bool enableMotor = false;
  float motorSpeed = 0, maxMotor = 0;
  bool enableSpring = false;
  float hertz = 0, dampingRatio = 0.5f;
  bool collideConnected = false;
  void* userData = nullptr;
};
PhysJointId PhysJoint_Create(PhysWorldId world, const PhysJointDef& def);
void PhysJoint_Destroy(PhysJointId joint);
bool PhysJoint_IsValid(PhysJointId joint);
// The two world anchors of a joint (metres); false for a stale id.
bool PhysJoint_GetAnchors(PhysJointId joint, PhysVec2* a, PhysVec2* b);
// Revolute: the angle (radians) of B relative to A since creation; prismatic
// and wheel: the translation along the axis; distance: the current length.
float PhysJoint_GetValue(PhysJointId joint);

}  // namespace ambervane
