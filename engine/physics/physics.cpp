// The scene's physics world: physics node kinds, creating their Box2D
// objects, contact bookkeeping, and dropping a removed node from every list
// of the world that points at it.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"

namespace ambervane {

float Physics_PixelsPerMeter(const PhysicsWorld* world) {
  float ppm = world ? world->settings.pixelsPerMeter : 0;
  return ppm > 1e-3f ? ppm : 100.0f;
}

bool Physics_BodyIsValid(PhysBodyId id) { return PhysBody_IsValid(id); }

namespace {

// With smoothing on, a dynamic body is drawn between its pose before the
// last fixed step and its pose now, by the world's leftover fraction.
bool smoothedPose(const Node* node, Vec2* p, float* r, void*) {
  const DynamicBody* body = Node_As<DynamicBody>(node);
  const Scene* scene = node->scene;
  if (!body || !scene || !scene->physics || !scene->physics->settings.smoothing || scene->physicsPaused ||
      !Physics_BodyIsValid(body->body.bodyId))
    return false;
  float a = scene->physics->alpha;
  *p = {(1 - a) * body->body.previousPosition.x + a * p->x, (1 - a) * body->body.previousPosition.y + a * p->y};
  float d = Angle_Difference(*r - body->body.previousRotation);
  *r = body->body.previousRotation + a * d;
  return true;
}

// The world's share of the scene update and teardown, handed to the core.
[[maybe_unused]] const bool g_registered = [] {
  SceneStep_Register(
      SceneStep::Joined, [](Scene* s, double, void*) { Physics_Sync(s); }, nullptr);
  SceneStep_Register(
      SceneStep::Fixed, [](Scene* s, double dt, void*) { Scene_StepPhysics(s, dt); }, nullptr);
  SceneStep_Register(
      SceneStep::Teardown, [](Scene* s, double, void*) { Physics_Destroy(s); }, nullptr);
  Core_Hooks().renderPose = smoothedPose;
  return true;
}();

}  // namespace

namespace {

PhysVec2 gravityOf(const Scene* scene, const PhysicsWorld* w) {
  Vec2 g = scene->gravity ? *scene->gravity : w->settings.gravity;
  float ppm = Physics_PixelsPerMeter(w);
  return {g.x / ppm, g.y / ppm};
}

void forgetBody(PhysicsWorld* w, PhysicsBody* body) {
  DropFromList(w->bodies, body);
  // Shapes of this body that still live lose their Box2D shapes with it. Its
  // children may be freed already (trees are freed children first), so they
  // are reached through the owner map, which only holds live shapes.
  for (auto it = w->shapes.begin(); it != w->shapes.end();) {
    if (it->second.body != body) {
      ++it;
      continue;
    }
    if (CollisionShape* s = it->second.shape) {
      s->shapeIds.clear();
      s->owner = nullptr;
    }
    it = w->shapes.erase(it);
  }
  // Partners forget it whatever their count: it will never end its contacts.
  for (PhysicsBody* other : w->bodies) {
    auto drop = [&](std::vector<BodyContact>& l) {
      l.erase(std::remove_if(l.begin(), l.end(), [&](const BodyContact& c) { return c.body == body; }), l.end());
    };
    drop(other->contacts);
    drop(other->areas);
  }
  for (RayCast* r : w->rayCasts)
    if (r->collider == body) {
      r->collider = nullptr;
      r->colliderShape = nullptr;
      r->colliding = false;
    }
  for (Joint* j : w->joints)
    if (j->connectedA == body || j->connectedB == body) {
      PhysJoint_Destroy(j->jointId);  // Box2D already freed it with the body when valid
      j->jointId = {};
      j->connectedA = j->connectedB = nullptr;
    }
}

void bodyDestroy(Node* node) {
  auto* body = reinterpret_cast<PhysicsBody*>(node);
  if (PhysicsWorld* w = node->scene ? node->scene->physics : nullptr) forgetBody(w, body);
  PhysBody_Destroy(body->bodyId);
  body->bodyId = {};
}

void shapeDestroy(Node* node) {
  auto* shape = reinterpret_cast<CollisionShape*>(node);
  PhysicsWorld* w = node->scene ? node->scene->physics : nullptr;
  if (w) {
    for (auto it = w->shapes.begin(); it != w->shapes.end();)
      it = it->second.shape == shape ? w->shapes.erase(it) : std::next(it);
    for (RayCast* r : w->rayCasts)
      if (r->colliderShape == shape) r->colliderShape = nullptr;
  }
  for (PhysShapeId id : shape->shapeIds) PhysShape_Destroy(id);
  shape->shapeIds.clear();
}

void rayCastDestroy(Node* node) {
  if (PhysicsWorld* w = node->scene ? node->scene->physics : nullptr) DropFromList(w->rayCasts, node);
}

void jointDestroy(Node* node) {
  auto* j = reinterpret_cast<Joint*>(node);
  if (PhysicsWorld* w = node->scene ? node->scene->physics : nullptr) DropFromList(w->joints, node);
  PhysJoint_Destroy(j->jointId);
  j->jointId = {};
}

template <class T>
T* createBody(Scene* scene, PhysicsBodyKind kind) {
  T* b = CreateNode<T>(scene);
  b->body.kind = kind;
  b->body.node.destroy = bodyDestroy;
  EventSubject_Init(&b->body.onCollisionEnter, b->body.node.arena);
  EventSubject_Init(&b->body.onCollisionExit, b->body.node.arena);
  EventSubject_Init(&b->body.onAreaEnter, b->body.node.arena);
  EventSubject_Init(&b->body.onAreaExit, b->body.node.arena);
  return b;
}

}  // namespace

StaticBody* CreateStaticBody(Scene* scene) { return createBody<StaticBody>(scene, PhysicsBodyKind::Static); }
DynamicBody* CreateDynamicBody(Scene* scene) { return createBody<DynamicBody>(scene, PhysicsBodyKind::Dynamic); }
Area* CreateArea(Scene* scene) { return createBody<Area>(scene, PhysicsBodyKind::Area); }
CharacterMover* CreateCharacterMover(Scene* scene) {
  return createBody<CharacterMover>(scene, PhysicsBodyKind::Character);
}

CollisionShape* CreateCollisionShape(Scene* scene) {
  CollisionShape* s = CreateNode<CollisionShape>(scene);
  s->node.destroy = shapeDestroy;
  return s;
}

RayCast* CreateRayCast(Scene* scene) {
  RayCast* r = CreateNode<RayCast>(scene);
  r->node.destroy = rayCastDestroy;
  EventSubject_Init(&r->onHitEnter, r->node.arena);
  EventSubject_Init(&r->onHitExit, r->node.arena);
  return r;
}

Joint* CreateJoint(Scene* scene) {
  Joint* j = CreateNode<Joint>(scene);
  j->node.destroy = jointDestroy;
  return j;
}

PhysicsWorld* Scene_GetPhysics(Scene* scene) {
  if (!scene) return nullptr;
  if (scene->physics) return scene->physics;
  auto* w = new PhysicsWorld;
  if (scene->game) w->settings = scene->game->physics;
  if (!(w->settings.pixelsPerMeter > 0)) w->settings.pixelsPerMeter = 100;
  w->id = PhysWorld_Create(gravityOf(scene, w));
  scene->physics = w;
  return w;
}

void Physics_Destroy(Scene* scene) {
  PhysicsWorld* w = scene->physics;
  if (!w) return;
  PhysWorld_Destroy(w->id);  // under the world-table lock
  delete w;
  scene->physics = nullptr;
}

namespace {

// The shapes of one collision shape node in its body's space, in metres.
void makeShapes(PhysicsWorld* w, PhysicsBody* body, CollisionShape* s) {
  float ppm = Physics_PixelsPerMeter(w);
  Transform2D t = Node_GetLocalTransform(&s->node);
  auto m = [&](Vec2 p) {
    Vec2 q = Transform2D_Apply(t, p);
    return PhysVec2{q.x / ppm, q.y / ppm};
  };
  float scale = std::max(std::fabs(s->node.scale.x), std::fabs(s->node.scale.y));
  PhysShapeDef def;
  def.friction = body->friction;
  def.restitution = body->restitution;
  if (auto* d = Node_As<DynamicBody>(&body->node)) def.density = d->density;
  def.isSensor = body->kind == PhysicsBodyKind::Area;
  def.oneWay = s->oneWay;
  def.filter = {body->collisionLayer, body->collisionMask};
  def.userData = s;
  PhysShapeId ids[3];
  int n = 0;
  switch (s->shape) {
    case CollisionShapeKind::Rectangle: {
      Vec2 h{s->size.x / 2, s->size.y / 2};
      PhysVec2 pts[4] = {m({-h.x, -h.y}), m({h.x, -h.y}), m({h.x, h.y}), m({-h.x, h.y})};
      ids[0] = PhysShape_CreatePolygon(body->bodyId, def, pts);
      n = 1;
      break;
    }
    case CollisionShapeKind::Circle:
      ids[0] = PhysShape_CreateCircle(body->bodyId, def, m({0, 0}), s->radius * scale / ppm);
      n = 1;
      break;
    case CollisionShapeKind::Capsule: {
      float half = std::max(0.0f, s->height / 2 - s->radius);
      n = PhysShape_CreateCapsule(body->bodyId, def, m({0, -half}), m({0, half}), s->radius * scale / ppm, ids);
      break;
    }
    case CollisionShapeKind::Polygon: {
      std::vector<PhysVec2> pts;
      for (Vec2 p : s->points) pts.push_back(m(p));
      ids[0] = PhysShape_CreatePolygon(body->bodyId, def, pts);
      n = 1;
      break;
    }
    case CollisionShapeKind::Segment:
      if (s->points.size() >= 2) {
        ids[0] = PhysShape_CreateSegment(body->bodyId, def, m(s->points[0]), m(s->points[1]));
        n = 1;
      }
      break;
  }
  s->owner = body;
  for (int i = 0; i < n; ++i)
    if (ids[i].index1) {
      s->shapeIds.push_back(ids[i]);
      w->shapes[ids[i]] = ShapeOwner{body, s, 0};
    }
  if (s->shapeIds.empty()) {
    s->unusable = true;
    Log_Warn("{}: its collision shape makes no physics shape", s->node.name);
  }
}

void makeBody(PhysicsWorld* w, PhysicsBody* body) {
  float ppm = Physics_PixelsPerMeter(w);
  Vec2 p = Node_GetWorldPosition(&body->node);
  float r = Node_GetWorldRotation(&body->node);
  PhysBodyDef def;
  // Box2D 2.4 makes no contacts between two kinematic bodies, so an area is a
  // dynamic body without gravity: its shapes are sensors and it is moved by
  // velocities set each step, as a kinematic body would be.
  def.type = body->kind == PhysicsBodyKind::Static      ? PhysBodyType::Static
             : body->kind == PhysicsBodyKind::Character ? PhysBodyType::Kinematic
                                                        : PhysBodyType::Dynamic;
  if (body->kind == PhysicsBodyKind::Area) def.gravityScale = 0;
  def.position = {p.x / ppm, p.y / ppm};
  def.angle = r * kDegToRad;
  if (auto* d = Node_As<DynamicBody>(&body->node)) {
    def.gravityScale = d->gravityScale;
    def.linearDamping = d->linearDamping;
    def.angularDamping = d->angularDamping;
    def.fixedRotation = d->fixedRotation;
    def.bullet = d->bullet;
  }
  def.userData = body;
  body->bodyId = PhysBody_Create(w->id, def);
  body->syncedPosition = p;
  body->syncedRotation = r;
  body->previousPosition = body->node.position;
  body->previousRotation = body->node.rotation;
  if (std::find(w->bodies.begin(), w->bodies.end(), body) == w->bodies.end()) w->bodies.push_back(body);
}

PhysicsBody* bodyNode(Node* n) { return Node_As<PhysicsBody>(n); }

void makeJoint(PhysicsWorld* w, Joint* j) {
  j->tried = true;
  auto* a = bodyNode(Node_FindPath(&j->node, j->bodyA));
  auto* b = bodyNode(Node_FindPath(&j->node, j->bodyB));
  if (!a || !b || a == b) {
    Log_Warn("{}: joint bodies '{}' and '{}' not found", j->node.name, j->bodyA, j->bodyB);
    return;
  }
  if (!PhysBody_IsValid(a->bodyId) || !PhysBody_IsValid(b->bodyId)) {
    j->tried = false;  // try again once both bodies exist
    return;
  }
  float ppm = Physics_PixelsPerMeter(w);
  Vec2 anchor = Node_GetWorldPosition(&j->node);
  PhysJointDef d;
  d.type = static_cast<PhysJointType>(j->jointKind);
  d.bodyA = a->bodyId;
  d.bodyB = b->bodyId;
  d.anchor = {anchor.x / ppm, anchor.y / ppm};
  Vec2 pb = Node_GetWorldPosition(&b->node);
  d.anchorB = {pb.x / ppm, pb.y / ppm};
  d.enableLimit = j->enableLimit;
  d.lower = j->lower;
  d.upper = j->upper;
  d.enableMotor = j->enableMotor;
  d.motorSpeed = j->motorSpeed;
  d.maxMotor = j->maxMotor;
  d.enableSpring = j->enableSpring;
  d.hertz = j->hertz;
  d.dampingRatio = j->dampingRatio;
  d.collideConnected = j->collideConnected;
  j->jointId = PhysJoint_Create(w->id, d);
  j->connectedA = a;
  j->connectedB = b;
}

}  // namespace

void Physics_Sync(Scene* scene) {
  if (!scene) return;
  PhysicsWorld* w = scene->physics;
  for (Node* n : scene->nodes) {
    const TypeInfo* t = n->type;
    if (t == &Node::Type) continue;  // the common case: nothing physical
    if (auto* body = bodyNode(n)) {
      if (!w) w = Scene_GetPhysics(scene);
      if (!PhysBody_IsValid(body->bodyId)) {
        makeBody(w, body);
        for (Node* c : n->children)
          if (auto* s = Node_As<CollisionShape>(c); s && !s->disabled && !s->unusable && s->shapeIds.empty())
            makeShapes(w, body, s);
      }
    } else if (auto* s = Node_As<CollisionShape>(n)) {
      if (s->shapeIds.empty() && !s->disabled && !s->unusable && n->parent) {
        auto* body = bodyNode(n->parent);
        if (body && PhysBody_IsValid(body->bodyId) && w) makeShapes(w, body, s);
      }
    } else if (auto* r = Node_As<RayCast>(n)) {
      if (!r->listed) {
        if (!w) w = Scene_GetPhysics(scene);
        r->listed = true;
        w->rayCasts.push_back(r);
      }
    } else if (auto* j = Node_As<Joint>(n)) {
      if (!j->listed) {
        if (!w) w = Scene_GetPhysics(scene);
        j->listed = true;
        w->joints.push_back(j);
      }
      if (!j->tried) makeJoint(w, j);
    }
  }
}

bool addContact(std::vector<BodyContact>& list, PhysicsBody* body) {
  for (BodyContact& c : list)
    if (c.body == body) {
      c.count += 1;
      return false;
    }
  list.push_back({body, 1});
  return true;
}

bool Physics_RemoveContact(std::vector<BodyContact>& list, PhysicsBody* body) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].body == body) {
      if (--list[i].count > 0) return false;
      list.erase(list.begin() + static_cast<ptrdiff_t>(i));
      return true;
    }
  return false;
}

void Physics_NotifyCollision(PhysicsBody* body, EventSubject PhysicsBody::*subject, CollisionProc ScriptInfo::*proc,
                             Collision record) {
  if (!body->node.inScene) return;
  Event_Notify(&(body->*subject), body, EventData{static_cast<void*>(&record)});
  for (NodeScript* s : Node_Scripts(&body->node))
    if (s->info && s->info->*proc) (s->info->*proc)(s->data, &record);
}

void beginTouch(PhysicsBody* a, PhysicsBody* b, CollisionShape* sa, CollisionShape* sb, Vec2 point, Vec2 normal) {
  if (!a || !b || a == b) return;
  bool fresh = addContact(a->contacts, b);
  addContact(b->contacts, a);
  if (!fresh) return;
  Physics_NotifyCollision(a, &PhysicsBody::onCollisionEnter, &ScriptInfo::collisionEnter,
                          {a, b, sa, sb, point, normal});
  Physics_NotifyCollision(b, &PhysicsBody::onCollisionEnter, &ScriptInfo::collisionEnter,
                          {b, a, sb, sa, point, {-normal.x, -normal.y}});
}

void endTouch(PhysicsBody* a, PhysicsBody* b, CollisionShape* sa, CollisionShape* sb) {
  if (!a || !b || a == b) return;
  bool gone = Physics_RemoveContact(a->contacts, b);
  Physics_RemoveContact(b->contacts, a);
  if (!gone) return;
  Physics_NotifyCollision(a, &PhysicsBody::onCollisionExit, &ScriptInfo::collisionExit, {a, b, sa, sb, {}, {}});
  Physics_NotifyCollision(b, &PhysicsBody::onCollisionExit, &ScriptInfo::collisionExit, {b, a, sb, sa, {}, {}});
}

void CollisionShape_Rebuild(CollisionShape* shape) {
  if (!shape) return;
  shapeDestroy(&shape->node);
  shape->unusable = false;
}

}  // namespace ambervane
