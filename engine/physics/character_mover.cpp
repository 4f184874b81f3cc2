// The character mover: a kinematic capsule moved by its velocity. Each move
// gathers the collision planes around the capsule, solves for the nearest
// allowed translation, sweeps the capsule along it so that it stops at solid
// shapes, and repeats a few times to slide along what it met. One-way
// platforms hold it only while it falls onto them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace ambervane {
namespace {

constexpr int kMaxPlanes = 16;
constexpr int kMoveIterations = 5;

bool g_warnedNoCapsule = false;  // one warning per process, for every mover

// Context handed to both query callbacks through their void pointer. planes[i] and bodies[i]
// describe the same hit, and only the first count entries are current: count goes back to 0 before
// each plane query and fraction to 1 before each sweep.
struct MoverQuery {
  PhysicsWorld* w = nullptr;
  PhysicsBody* self = nullptr;
  bool oneWaySolid = false;
  PhysPlane planes[kMaxPlanes];
  PhysicsBody* bodies[kMaxPlanes] = {};
  int count = 0;
  float fraction = 1;
};

const ShapeOwner* ownerOf(PhysicsWorld* w, PhysShapeId id) {
  auto it = w->shapes.find(id);
  return it == w->shapes.end() ? nullptr : &it->second;
}

// One-way shapes count only below the mover, and only when it isn't rising
// or dropping through.
bool blocks(const MoverQuery& q, const ShapeOwner* o, float normalY) {
  // An owner entry can outlive its body, with body set to null, so both are checked before the
  // shape is read.
  if (!o || !o->body || o->body == q.self) return false;
  // Normals point towards the mover and y grows downwards, so -0.5 or less means a surface facing
  // within 60 degrees of straight up. A platform top (0, -1) holds the mover, its side (1, 0)
  // doesn't.
  if (o->shape && o->shape->oneWay) return q.oneWaySolid && normalY <= -0.5f;
  return true;
}

bool collect(PhysShapeId id, const PhysPlane& plane, void* ctx) {
  auto* q = static_cast<MoverQuery*>(ctx);
  const ShapeOwner* o = ownerOf(q->w, id);
  // Returning true keeps the query going; once 16 planes are stored, further ones are dropped.
  if (!blocks(*q, o, plane.normal.y) || q->count >= kMaxPlanes) return true;
  q->planes[q->count] = plane;
  q->bodies[q->count] = o->body;
  ++q->count;
  return true;
}

float castMover(PhysShapeId id, PhysVec2, PhysVec2 normal, float fraction, void* ctx) {
  auto* q = static_cast<MoverQuery*>(ctx);
  if (fraction <= 0) return -1;  // already overlapping: the planes push it out
  if (!blocks(*q, ownerOf(q->w, id), normal.y)) return -1;
  // Taking the minimum gives the nearest hit whatever order the shapes are reported in.
  q->fraction = std::min(q->fraction, fraction);
  return fraction;
}

void notify(EventSubject* e, CharacterMover* m) { Event_Notify(e, m, EventData{}); }

}  // namespace

void CharacterMover_Move(CharacterMover* m, double dt) {
  if (!m) return;
  Node* node = &m->body.node;
  PhysicsWorld* w = node->scene ? node->scene->physics : nullptr;
  float step = static_cast<float>(dt);
  if (!w) {
    Vec2 p = Node_GetWorldPosition(node);
    Node_SetWorldPosition(node, {p.x + m->velocity.x * step, p.y + m->velocity.y * step});
    return;
  }
  // Until Physics_Sync has made the Box2D body the mover stays put and keeps its velocity.
  if (!PhysBody_IsValid(m->body.bodyId)) return;
  PhysCapsule local;
  if (!PhysBody_FindCapsule(m->body.bodyId, &local)) {
    if (!g_warnedNoCapsule) Log_Warn("{}: a CharacterMover needs a Capsule or Circle CollisionShape", node->name);
    g_warnedNoCapsule = true;
    return;
  }
  const float ppm = Physics_PixelsPerMeter(w);
  Vec2 at;
  float degrees = 0;
  Physics_WorldPose(node, &at, &degrees);
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  auto rot = [&](PhysVec2 v) { return PhysVec2{c * v.x - s * v.y, s * v.x + c * v.y}; };
  // The rotation stays fixed during a move, so the centres are turned once and capsuleAt only adds
  // a position.
  const PhysVec2 c1 = rot(local.c1), c2 = rot(local.c2);
  PhysVec2 p{at.x / ppm, at.y / ppm};
  // Velocity is in pixels per second, the solver works in metres: 300 px/s over 1/60 s at 100
  // pixels per metre is 5 px, or 0.05 m.
  const PhysVec2 t{p.x + m->velocity.x * step / ppm, p.y + m->velocity.y * step / ppm};
  const PhysFilter filter{m->body.collisionLayer, m->body.collisionMask};
  // Comes to one pixel at any scale: 0.01 m at 100 pixels per metre, 0.02 m at 50.
  const float tolerance = 0.01f * 100 / ppm;
  auto capsuleAt = [&](PhysVec2 q, float grow) {
    return PhysCapsule{{q.x + c1.x, q.y + c1.y}, {q.x + c2.x, q.y + c2.y}, local.radius + grow};
  };

  MoverQuery q;
  q.w = w;
  q.self = &m->body;
  q.oneWaySolid = !m->dropThrough && m->velocity.y >= 0;
  for (int i = 0; i < kMoveIterations; ++i) {
    q.count = 0;
    PhysWorld_CollideMover(w->id, capsuleAt(p, 0), filter, collect, &q);
    // Each pass aims from where the mover now stands at the same target t, so distance already
    // covered isn't added twice and the rest becomes sliding.
    PhysVec2 delta = Phys_SolvePlanes({t.x - p.x, t.y - p.y}, {q.planes, static_cast<size_t>(q.count)});
    q.fraction = 1;
    if (delta.x * delta.x + delta.y * delta.y > 0)
      PhysWorld_CastMover(w->id, capsuleAt(p, 0), delta, filter, castMover, &q);
    PhysVec2 moved{delta.x * q.fraction, delta.y * q.fraction};
    p = {p.x + moved.x, p.y + moved.y};
    if (moved.x * moved.x + moved.y * moved.y < tolerance * tolerance) break;
  }

  // What it touches now: the planes within one pixel.
  q.count = 0;
  // The capsule grows by a pixel because a mover that stopped just short of a surface would
  // otherwise not count as touching it.
  PhysWorld_CollideMover(w->id, capsuleAt(p, 1 / ppm), filter, collect, &q);
  for (int i = 0; i < q.count; ++i) {
    PhysVec2 n = q.planes[i].normal;
    float into = m->velocity.x * n.x + m->velocity.y * n.y;
    // Removes only the part of the velocity that goes into the surface. Landing on a flat floor,
    // normal (0, -1), with velocity (200, 300): into is -300 and (200, 0) remains.
    if (into < 0) m->velocity = {m->velocity.x - n.x * into, m->velocity.y - n.y * into};
  }
  const bool wasFloor = m->onFloor, wasWall = m->onWall, wasCeiling = m->onCeiling;
  m->onFloor = m->onWall = m->onCeiling = false;
  m->floorNormal = {};
  const float floorCos = std::cos(m->floorMaxAngle * kDegToRad);
  for (int i = 0; i < q.count; ++i) {
    PhysVec2 n = q.planes[i].normal;
    // With floorMaxAngle 45 the limit is about 0.71: a 30 degree slope (0.87) is floor, a 60
    // degree one (0.5) is wall. Among several floor planes the last gives floorNormal.
    if (-n.y >= floorCos) {
      m->onFloor = true;
      m->floorNormal = {n.x, n.y};
    } else if (n.y >= floorCos) {
      m->onCeiling = true;
    } else {
      m->onWall = true;
    }
  }
  // Placed before any event goes out, so handlers see the final position and flags.
  Node_SetWorldPosition(node, {p.x * ppm, p.y * ppm});

  std::vector<PhysicsBody*> now;
  for (int i = 0; i < q.count; ++i)
    if (std::find(now.begin(), now.end(), q.bodies[i]) == now.end()) now.push_back(q.bodies[i]);
  for (PhysicsBody* b : now)
    if (std::find(m->touching.begin(), m->touching.end(), b) == m->touching.end())
      beginTouch(&m->body, b, nullptr, nullptr, {}, {});
  std::vector<PhysicsBody*> gone;
  for (PhysicsBody* b : m->touching)
    if (std::find(now.begin(), now.end(), b) == now.end()) gone.push_back(b);
  // Replaced before the exits are sent, so exit handlers see the present list.
  m->touching = std::move(now);
  for (PhysicsBody* b : gone) endTouch(&m->body, b, nullptr, nullptr);

  if (m->onFloor && !wasFloor)
    notify(&m->onLanded, m);
  else if (!m->onFloor && wasFloor)
    notify(&m->onLeftFloor, m);
  if (m->onWall && !wasWall) notify(&m->onWallHit, m);
  if (m->onCeiling && !wasCeiling) notify(&m->onCeilingHit, m);
  // Read after the events, so a position set by a handler is the one stored.
  m->body.previousPosition = node->position;
  m->body.previousRotation = node->rotation;
}

}  // namespace ambervane
