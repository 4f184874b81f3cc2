// The fixed-rate physics step: node-to-body sync, the Box2D step, write-back,
// contact and sensor events, shape-owner expiry and ray casts.
#include <chrono>
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

namespace ambervane {
namespace {

// The same sixtieth of a second as kPhysicsStep, as a float. The two must agree: syncBodies
// divides a distance by this one, and the world is then stepped by the other, so a mismatch would
// make moving bodies stop short of their nodes or overshoot them.
constexpr float kStepF = 0.016666668f;

struct Pose {
  Vec2 position;
  float rotation = 0;
};

Pose worldPose(const Node* n) {
  Pose p;
  Physics_WorldPose(n, &p.position, &p.rotation);
  return p;
}

// Carries node poses into the physics world before a step. The synced pose is the last one on
// which node and body agreed, so the difference from it is what moved the node since.
void syncBodies(PhysicsWorld* w, float ppm) {
  PhysContactData contacts[kWakeContacts];
  for (PhysicsBody* b : w->bodies) {
    if (!b->node.inScene || !PhysBody_IsValid(b->bodyId)) continue;
    Pose W = worldPose(&b->node);
    float dr = Angle_Difference(W.rotation - b->syncedRotation);
    if (b->kind == PhysicsBodyKind::Character || b->kind == PhysicsBodyKind::Area) {
      // Characters and areas are not teleported: the body starts at the old pose with just the
      // velocity that brings it to the node's pose in one step. At 100 pixels per metre, a 10
      // pixel move is 0.1 m, so 6 m/s for 1/60 s. writeBack clears the velocity afterwards.
      PhysBody_SetTransform(b->bodyId, {b->syncedPosition.x / ppm, b->syncedPosition.y / ppm},
                            b->syncedRotation * kDegToRad);
      PhysBody_SetLinearVelocity(b->bodyId, {(W.position.x - b->syncedPosition.x) / ppm / kStepF,
                                             (W.position.y - b->syncedPosition.y) / ppm / kStepF});
      PhysBody_SetAngularVelocity(b->bodyId, dr * kDegToRad / kStepF);
    } else {
      float dx = W.position.x - b->syncedPosition.x, dy = W.position.y - b->syncedPosition.y;
      // Static and dynamic bodies are placed directly, and only on a real change. The distance is
      // squared, so 1e-6 means a thousandth of a pixel; the angle limit is in degrees. Below both
      // limits the simulation keeps its own pose.
      if (dx * dx + dy * dy > 1e-6f || std::fabs(dr) > 1e-4f) {
        PhysBody_SetTransform(b->bodyId, {W.position.x / ppm, W.position.y / ppm}, W.rotation * kDegToRad);
        int n = PhysBody_GetContactData(b->bodyId, contacts);
        for (int i = 0; i < n; ++i) {
          // Wakes the bodies on both sides of the contact, since one asleep on a moved body would
          // otherwise stay where it was. At most kWakeContacts contacts are looked at.
          for (PhysShapeId s : {contacts[i].shapeA, contacts[i].shapeB})
            if (PhysShape_IsValid(s)) PhysBody_SetAwake(PhysShape_GetBody(s), true);
        }
      }
    }
    b->syncedPosition = W.position;
    b->syncedRotation = W.rotation;
  }
}

// Brings the step's result back to the nodes. Dynamic nodes follow their bodies, characters and
// areas only lose the velocity lent by syncBodies, and static bodies need nothing.
void writeBack(PhysicsWorld* w, float ppm) {
  for (PhysicsBody* b : w->bodies) {
    if (!b->node.inScene || !PhysBody_IsValid(b->bodyId)) continue;
    if (b->kind == PhysicsBodyKind::Character || b->kind == PhysicsBodyKind::Area) {
      PhysBody_SetLinearVelocity(b->bodyId, {0, 0});
      PhysBody_SetAngularVelocity(b->bodyId, 0);
    } else if (b->kind == PhysicsBodyKind::Dynamic) {
      PhysVec2 p = PhysBody_GetPosition(b->bodyId);
      float r = PhysBody_GetAngle(b->bodyId) * kRadToDeg;
      Node_SetWorldPosition(&b->node, {p.x * ppm, p.y * ppm});
      // Node rotation is relative to the parent: a body at 90 degrees under a parent turned by 30
      // gives 60.
      b->node.rotation = r - (b->node.parent ? Node_GetWorldRotation(b->node.parent) : 0.0f);
      // Read back from the node rather than taken from the body, so that rounding on the way
      // through the parent's transform doesn't look like a move at the next sync.
      Pose W = worldPose(&b->node);
      b->syncedPosition = W.position;
      b->syncedRotation = W.rotation;
    }
  }
}

const ShapeOwner* ownerOf(PhysicsWorld* w, PhysShapeId id) {
  auto it = w->shapes.find(id);
  return it == w->shapes.end() ? nullptr : &it->second;
}

// Turns the step's begin and end events into touches and notifications. Events whose shape has no
// owner entry are skipped.
void sendEvents(PhysicsWorld* w, float ppm) {
  PhysContactEvents ce = PhysWorld_GetContactEvents(w->id);
  // Handlers may add shapes (and so rehash the owner map): copy each owner.
  for (const PhysContactBeginEvent& e : ce.begin) {
    const ShapeOwner* a = ownerOf(w, e.shapeA);
    const ShapeOwner* b = ownerOf(w, e.shapeB);
    if (!a || !b) continue;
    ShapeOwner oa = *a, ob = *b;
    // Points go from metres to pixels, while the normal is a direction and stays unscaled. Without
    // a manifold point the position is zero.
    Vec2 point = e.manifold.pointCount > 0 ? Vec2{e.manifold.points[0].x * ppm, e.manifold.points[0].y * ppm} : Vec2{};
    beginTouch(oa.body, ob.body, oa.shape, ob.shape, point, {e.manifold.normal.x, e.manifold.normal.y});
  }
  for (const PhysContactEndEvent& e : ce.end) {
    const ShapeOwner* a = ownerOf(w, e.shapeA);
    const ShapeOwner* b = ownerOf(w, e.shapeB);
    if (!a || !b) continue;
    ShapeOwner oa = *a, ob = *b;
    endTouch(oa.body, ob.body, oa.shape, ob.shape);
  }
  PhysSensorEvents se = PhysWorld_GetSensorEvents(w->id);
  for (const PhysSensorBeginEvent& e : se.begin) {
    const ShapeOwner* a = ownerOf(w, e.sensorShape);
    const ShapeOwner* v = ownerOf(w, e.visitorShape);
    if (!a || !v) continue;
    ShapeOwner A = *a, V = *v;
    if (!A.body || !V.body) continue;
    // Contacts are counted per body pair, not per shape pair. When a visitor with two shapes
    // enters, the first begin notifies and the second only raises the count; the exit is likewise
    // sent once, when the last pair ends.
    bool fresh = addContact(A.body->contacts, V.body);
    addContact(V.body->areas, A.body);
    if (!fresh) continue;
    Physics_NotifyCollision(A.body, &PhysicsBody::onCollisionEnter, &ScriptInfo::collisionEnter,
                            {A.body, V.body, A.shape, V.shape, {}, {}});
    // Each side gets a mirrored record, with itself as `body` and the other as `other`.
    Physics_NotifyCollision(V.body, &PhysicsBody::onAreaEnter, &ScriptInfo::areaEnter,
                            {V.body, A.body, V.shape, A.shape, {}, {}});
  }
  for (const PhysSensorEndEvent& e : se.end) {
    const ShapeOwner* a = ownerOf(w, e.sensorShape);
    const ShapeOwner* v = ownerOf(w, e.visitorShape);
    if (!a || !v) continue;
    ShapeOwner A = *a, V = *v;
    if (!A.body || !V.body) continue;
    bool gone = Physics_RemoveContact(A.body->contacts, V.body);
    Physics_RemoveContact(V.body->areas, A.body);
    if (!gone) continue;
    Physics_NotifyCollision(A.body, &PhysicsBody::onCollisionExit, &ScriptInfo::collisionExit,
                            {A.body, V.body, A.shape, V.shape, {}, {}});
    Physics_NotifyCollision(V.body, &PhysicsBody::onAreaExit, &ScriptInfo::areaExit,
                            {V.body, A.body, V.shape, A.shape, {}, {}});
  }
}

// Counts down retired entries: 2 becomes 1, and the next call erases it. Zero means kept, so it is
// tested before the decrement. Running after sendEvents lets end events of a retired shape still
// find their owner.
void expireOwners(PhysicsWorld* w) {
  for (auto it = w->shapes.begin(); it != w->shapes.end();) {
    if (it->second.expires != 0 && --it->second.expires == 0)
      it = w->shapes.erase(it);
    else
      ++it;
  }
}

struct RayHit {
  PhysicsWorld* w = nullptr;
  PhysicsBody* excluded = nullptr;
  RayResult result;
  float ppm = 100;
};

float rayCallback(PhysShapeId id, PhysVec2 point, PhysVec2 normal, float fraction, void* ctx) {
  auto* h = static_cast<RayHit*>(ctx);
  const ShapeOwner* o = ownerOf(h->w, id);
  // -1 tells Box2D to ignore this shape and go on with the ray unclipped.
  if (!o || !o->body || o->body == h->excluded) return -1;
  h->result = {true, {point.x * h->ppm, point.y * h->ppm}, {normal.x, normal.y}, o->body, o->shape, fraction};
  return fraction;  // clip the ray: the nearest hit wins
}

void castRays(PhysicsWorld* w, Scene* scene) {
  // Handlers called below may add ray casts; an index, checked against the current size, survives
  // the list growing where an iterator would not.
  for (size_t i = 0; i < w->rayCasts.size(); ++i) {
    RayCast* r = w->rayCasts[i];
    if (!r->node.inScene || !r->enabled) continue;
    Transform2D t = Node_GetWorldTransform(&r->node);
    RayResult h = Physics_RayCast(scene, t.origin, Transform2D_Apply(t, r->target), r->collisionMask,
                                  r->excludeParent ? Node_NearestBody(&r->node) : nullptr);
    // Taken before the fields are overwritten. All new results are stored before any event goes
    // out, so handlers see the current hit. Passing from one body straight to another sends the
    // exit first, then the enter; another shape of the same body sends neither.
    PhysicsBody* old = r->colliding ? r->collider : nullptr;
    r->colliding = h.hit;
    r->point = h.point;
    r->normal = h.normal;
    r->collider = h.body;
    r->colliderShape = h.shape;
    PhysicsBody* now = h.hit ? h.body : nullptr;
    if (old != now) {
      if (old) Event_Notify(&r->onHitExit, r, EventData{static_cast<void*>(old)});
      if (now) Event_Notify(&r->onHitEnter, r, EventData{static_cast<void*>(now)});
    }
  }
}

}  // namespace

RayResult Physics_RayCast(Scene* scene, Vec2 origin, Vec2 end, uint64_t mask, PhysicsBody* excluded) {
  PhysicsWorld* w = scene ? scene->physics : nullptr;
  if (!w) return {};
  RayHit h;
  h.w = w;
  h.excluded = excluded;
  h.ppm = Physics_PixelsPerMeter(w);
  // Box2D takes a start and a translation, not an end point, both in metres. The filter claims
  // every layer for the ray itself, leaving `mask` to choose what it can hit.
  PhysWorld_CastRay(w->id, {origin.x / h.ppm, origin.y / h.ppm},
                    {(end.x - origin.x) / h.ppm, (end.y - origin.y) / h.ppm}, PhysFilter{~uint64_t{0}, mask},
                    rayCallback, &h);
  return h.result;
}

void Scene_StepPhysics(Scene* scene, double dt) {
  PhysicsWorld* w = scene ? scene->physics : nullptr;
  if (!w || scene->physicsPaused) return;
  auto start = std::chrono::steady_clock::now();
  // The cap allows at most five steps a frame, so a long stall can't pile up work: after a 0.5 s
  // frame the time beyond 1/12 s is dropped.
  w->accumulator = std::min(w->accumulator + dt, 1.0 / 12.0);
  while (w->accumulator >= kPhysicsStep) {
    w->accumulator -= kPhysicsStep;
    Physics_Sync(scene);
    float ppm = Physics_PixelsPerMeter(w);
    syncBodies(w, ppm);
    // Kept after the sync and before the step, as the starting pose of this step in the node's
    // local space.
    for (PhysicsBody* b : w->bodies) {
      b->previousPosition = b->node.position;
      b->previousRotation = b->node.rotation;
    }
    PhysWorld_Step(w->id, static_cast<float>(kPhysicsStep), kPhysicsSubSteps);
    writeBack(w, ppm);
    sendEvents(w, ppm);
    expireOwners(w);
    castRays(w, scene);
    if (scene->physics != w) return;  // a handler ended the world
  }
  // The share of a step left over, from 0 up to 1. A frame of 0.025 s from an empty accumulator
  // runs one step and leaves about 0.5.
  w->alpha = static_cast<float>(w->accumulator / kPhysicsStep);
  Game* game = scene->game;
  if (game && game->currentScene == scene) {
    float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A running average that moves a thirtieth of the way to each new time: from 2 ms, a 5 ms
    // frame gives 2.1.
    game->profile.physics += (ms - game->profile.physics) / 30;
  }
}

}  // namespace ambervane
