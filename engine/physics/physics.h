// Physics node kinds and the scene's physics world: bodies, collision shapes,
// ray casts and joints on the Box2D adapter, contact bookkeeping and the
// fixed-rate step that keeps nodes and bodies in agreement.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/script.h"
#include "engine/physics/box2d_adapter.h"
#include "engine/records/project_records.h"

namespace ambervane {

struct PhysicsBody;
struct CollisionShape;

enum class PhysicsBodyKind : int32_t { Static, Dynamic, Character, Area };

struct BodyContact {
  PhysicsBody* body = nullptr;
  int count = 0;
};

// What area events and script callbacks receive.
struct Collision {
  PhysicsBody* body = nullptr;
  PhysicsBody* other = nullptr;
  CollisionShape* shape = nullptr;
  CollisionShape* otherShape = nullptr;
  Vec2 point, normal;
};

struct PhysicsBody {
  Node node;
  PhysicsBodyKind kind = PhysicsBodyKind::Static;
  uint64_t collisionLayer = 1;
  uint64_t collisionMask = ~uint64_t{0};
  EventSubject onCollisionEnter;
  EventSubject onCollisionExit;
  EventSubject onAreaEnter;
  EventSubject onAreaExit;
  std::vector<BodyContact> contacts;
  std::vector<BodyContact> areas;
  Vec2 previousPosition;
  float previousRotation = 0;
  PhysBodyId bodyId;
  Vec2 syncedPosition;
  float syncedRotation = 0;
  float friction = 0.6f, restitution = 0, density = 1;
  bool shapesDirty = false;  // the Box2D shapes are rebuilt at the next sync
  // The world's owner entries made for its shapes (some may have gone, or
  // been reset): what it looks at when it goes, instead of every entry.
  std::vector<PhysShapeId> namedIn;
  static const TypeInfo Type;
};

struct StaticBody {
  PhysicsBody body;
  static const TypeInfo Type;
};

struct DynamicBody {
  PhysicsBody body;
  float density = 1, gravityScale = 1, linearDamping = 0, angularDamping = 0;
  bool fixedRotation = false, bullet = false;
  Vec2 initialVelocity;   // pixels per second, given when the Box2D body is made
  bool massless = false;  // its shapes give it no mass; the log said so
  static const TypeInfo Type;
};

struct Area {
  PhysicsBody body;
  static const TypeInfo Type;
};

struct CharacterMover {
  PhysicsBody body;
  Vec2 velocity;  // pixels per second; after a move, without what went into touched surfaces
  float floorMaxAngle = 45;
  bool onFloor = false, onWall = false, onCeiling = false;
  Vec2 floorNormal;
  bool dropThrough = false;  // passes through one-way platforms
  std::vector<PhysicsBody*> touching;
  EventSubject onLanded;
  EventSubject onLeftFloor;
  EventSubject onWallHit;
  EventSubject onCeilingHit;
  static const TypeInfo Type;
};

// A shape of its parent body, in the parent's local space (pixels).
struct CollisionShape {
  Node node;
  CollisionShapeKind shape = CollisionShapeKind::Rectangle;
  Vec2 size{32, 32};
  float radius = 16;
  float height = 0;  // capsule: distance between the two end centres
  std::vector<Vec2> points;
  bool disabled = false;
  bool oneWay = false;
  std::string slice;                  // an Aseprite slice of the parent sprite that sizes it (importers)
  std::vector<PhysShapeId> shapeIds;  // a capsule has three
  bool unusable = false;              // made no physics shape; not tried again (and not logged again)
  PhysicsBody* owner = nullptr;
  // The world's owner entries that were made naming it, retired ones
  // included (some may have gone): cleared of it when it goes.
  std::vector<PhysShapeId> namedIn;
  static const TypeInfo Type;
};

struct RayCast {
  Node node;
  Vec2 target{0, 50};  // local end point
  uint64_t collisionMask = ~uint64_t{0};
  bool enabled = true, excludeParent = true, colliding = false;
  Vec2 point, normal;
  PhysicsBody* collider = nullptr;
  CollisionShape* colliderShape = nullptr;
  EventSubject onHitEnter;
  EventSubject onHitExit;
  bool listed = false;  // in the world's rayCasts
  static const TypeInfo Type;
};

struct Joint {
  Node node;
  JointKind jointKind = JointKind::Revolute;
  std::string bodyA, bodyB;  // node paths from the joint
  Vec2 offset{0, 100};
  bool enableLimit = false;
  float lower = 0, upper = 0;
  bool enableMotor = false;
  float motorSpeed = 0, maxMotor = 0;
  bool enableSpring = false;
  float hertz = 0, dampingRatio = 0.5f;
  bool collideConnected = false;
  PhysJointId jointId;
  PhysicsBody* connectedA = nullptr;  // null when made with the world's ground
  PhysicsBody* connectedB = nullptr;
  bool failed = false;  // a warning was given; never tried again
  bool listed = false;
  static const TypeInfo Type;
};

struct ShapeOwner {
  PhysicsBody* body = nullptr;
  CollisionShape* shape = nullptr;
  int expires = 0;  // steps left before the entry goes; 0: kept
};

struct PhysicsWorld {
  PhysWorldId id;
  PhysicsSettings settings;
  double accumulator = 0;
  float alpha = 0;
  std::vector<PhysicsBody*> bodies;
  std::vector<RayCast*> rayCasts;
  std::vector<Joint*> joints;
  std::unordered_map<PhysShapeId, ShapeOwner, PhysShapeIdHash> shapes;
  PhysBodyId ground;
};

inline constexpr double kPhysicsStep = 1.0 / 60.0;
inline constexpr int kPhysicsSubSteps = 4;
inline constexpr int kWakeContacts = 64;

StaticBody* CreateStaticBody(Scene* scene);
DynamicBody* CreateDynamicBody(Scene* scene);
Area* CreateArea(Scene* scene);
CharacterMover* CreateCharacterMover(Scene* scene);
CollisionShape* CreateCollisionShape(Scene* scene);
RayCast* CreateRayCast(Scene* scene);
Joint* CreateJoint(Scene* scene);

// The scene's world, made on first use with the game's settings (or 100
// pixels per metre and no gravity without a game).
PhysicsWorld* Scene_GetPhysics(Scene* scene);
void Physics_Destroy(Scene* scene);
// Makes the Box2D bodies, shapes and joints of physics nodes that have none.
void Physics_Sync(Scene* scene);
// The fixed-rate step of one frame.
void Scene_StepPhysics(Scene* scene, double dt);
bool Physics_BodyIsValid(PhysBodyId id);

bool addContact(std::vector<BodyContact>& list, PhysicsBody* body);
// Lowers the count of `body` in `list`; true when its entry went.
bool Physics_RemoveContact(std::vector<BodyContact>& list, PhysicsBody* body);
void beginTouch(PhysicsBody* a, PhysicsBody* b, CollisionShape* sa, CollisionShape* sb, Vec2 point, Vec2 normal);
void endTouch(PhysicsBody* a, PhysicsBody* b, CollisionShape* sa, CollisionShape* sb);

using CollisionProc = void (*)(void* self, Collision* collision);
// When the body is in the scene: notifies its `subject` with the record
// (passed as a pointer), then calls `proc` of each of its scripts that has it.
void Physics_NotifyCollision(PhysicsBody* body, EventSubject PhysicsBody::*subject, CollisionProc ScriptInfo::*proc,
                             Collision record);

// Pixels per metre of a world, never below a small positive value.
float Physics_PixelsPerMeter(const PhysicsWorld* world);

// Marks the shapes of the shape's nearest body dirty, so that the next
// physics sync makes them again from their current kind, size and position.
void CollisionShape_Rebuild(CollisionShape* shape);

// The nearest node above `node` (not itself) that is a body, or null.
PhysicsBody* Node_NearestBody(Node* node);
// A node's world position and the angle (degrees) of its world x axis.
void Physics_WorldPose(const Node* node, Vec2* position, float* degrees);

struct RayResult {
  bool hit = false;
  Vec2 point, normal;  // pixels; unit normal
  PhysicsBody* body = nullptr;
  CollisionShape* shape = nullptr;
  float fraction = 0;
};
// The closest solid shape on the segment from `origin` to `end` (scene
// pixels) whose layers meet `mask`, ignoring `excluded`.
RayResult Physics_RayCast(Scene* scene, Vec2 origin, Vec2 end, uint64_t mask, PhysicsBody* excluded);

// Moves the mover by velocity x dt, sliding along what it touches, and
// updates its floor, wall and ceiling state and events.
void CharacterMover_Move(CharacterMover* mover, double dt);

}  // namespace ambervane
