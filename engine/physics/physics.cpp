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

void dropAll(std::vector<BodyContact>& l, const PhysicsBody* body) {
  l.erase(std::remove_if(l.begin(), l.end(), [&](const BodyContact& c) { return c.body == body; }), l.end());
}

// Dissolves the contacts and area memberships of a body being destroyed:
// every partner hears it go; the body itself hears nothing.
void forgetContacts(PhysicsBody* x) {
  while (!x->contacts.empty()) {
    PhysicsBody* r = x->contacts.front().body;
    x->contacts.erase(x->contacts.begin());
    dropAll(r->contacts, x);
    if (auto* m = Node_As<CharacterMover>(&r->node)) DropFromList(m->touching, x);
    if (x->kind == PhysicsBodyKind::Area) {
      dropAll(r->areas, x);
      Physics_NotifyCollision(r, &PhysicsBody::onAreaExit, &ScriptInfo::areaExit, {r, x, nullptr, nullptr, {}, {}});
    } else {
      Physics_NotifyCollision(r, &PhysicsBody::onCollisionExit, &ScriptInfo::collisionExit,
                              {r, x, nullptr, nullptr, {}, {}});
    }
  }
  while (!x->areas.empty()) {
    PhysicsBody* e = x->areas.front().body;
    x->areas.erase(x->areas.begin());
    dropAll(e->contacts, x);
    Physics_NotifyCollision(e, &PhysicsBody::onCollisionExit, &ScriptInfo::collisionExit,
                            {e, x, nullptr, nullptr, {}, {}});
  }
}

void forgetBody(PhysicsWorld* w, PhysicsBody* body) {
  for (RayCast* r : w->rayCasts)
    if (r->collider == body) {
      bool was = r->colliding;
      r->collider = nullptr;
      r->colliderShape = nullptr;
      r->colliding = false;
      if (was) Event_Notify(&r->onHitExit, r, EventData{static_cast<void*>(body)});
    }
  forgetContacts(body);
  if (auto* m = Node_As<CharacterMover>(&body->node)) m->touching.clear();
  // Its shapes go with its Box2D body. Its children may be freed already
  // (trees are freed children first); the owner map only names live ones.
  for (PhysShapeId id : body->namedIn) {
    auto it = w->shapes.find(id);
    if (it == w->shapes.end() || it->second.body != body) continue;
    ShapeOwner& owner = it->second;
    if (CollisionShape* s = owner.shape) {
      s->shapeIds.clear();
      s->owner = nullptr;
    }
    owner = ShapeOwner{nullptr, nullptr, 1};
  }
  body->namedIn.clear();
  for (Joint* j : w->joints)
    if (j->connectedA == body || j->connectedB == body) {
      PhysJoint_Destroy(j->jointId);  // Box2D already freed it with the body when valid
      j->jointId = {};
      j->connectedA = j->connectedB = nullptr;
    }
  DropFromList(w->bodies, body);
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
    // Events of the step in which it vanished still find its body.
    for (PhysShapeId id : shape->namedIn)
      if (auto it = w->shapes.find(id); it != w->shapes.end() && it->second.shape == shape) {
        it->second.shape = nullptr;
        it->second.expires = 2;
      }
    for (RayCast* r : w->rayCasts)
      if (r->colliderShape == shape) r->colliderShape = nullptr;
  }
  shape->namedIn.clear();
  if (!shape->shapeIds.empty() && shape->owner) shape->owner->shapesDirty = true;
  for (PhysShapeId id : shape->shapeIds) PhysShape_Destroy(id);
  shape->shapeIds.clear();
  shape->owner = nullptr;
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
  CharacterMover* m = createBody<CharacterMover>(scene, PhysicsBodyKind::Character);
  for (EventSubject* e : {&m->onLanded, &m->onLeftFloor, &m->onWallHit, &m->onCeilingHit})
    EventSubject_Init(e, m->body.node.arena);
  return m;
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

// The Box2D shapes of one shape node, in the body's frame `toBody` (the
// inverse of the body's rigid world pose), in metres.
void createShape(PhysicsWorld* w, PhysicsBody* body, CollisionShape* s, const Transform2D& toBody,
                 const PhysShapeDef& base) {
  float ppm = Physics_PixelsPerMeter(w);
  Transform2D t = Transform2D_Multiply(toBody, Node_GetWorldTransform(&s->node));
  Vec2 C = t.origin, D = t.x, E = t.y;
  float F = std::sqrt(std::fabs(D.x * E.y - D.y * E.x));
  auto m = [&](Vec2 p) { return PhysVec2{(C.x + D.x * p.x + E.x * p.y) / ppm, (C.y + D.y * p.x + E.y * p.y) / ppm}; };
  PhysShapeDef def = base;
  def.oneWay = s->oneWay;
  def.userData = s;
  s->shapeIds.clear();
  s->owner = body;
  // A shape that made nothing says so once, not at every rebuild.
  auto warn = [s, quiet = s->unusable](std::string_view what) {
    if (!quiet) Log_Warn("{}: {}", s->node.name, what);
  };
  PhysShapeId ids[3];
  int n = 0;
  bool said = false;
  auto polygon = [&](std::span<const PhysVec2> pts) {
    ids[0] = PhysShape_CreatePolygon(body->bodyId, def, pts);
    if (ids[0].index1)
      n = 1;
    else
      warn("the shape's points don't make a polygon (too small, or all in a line)");
    said = true;
  };
  switch (s->shape) {
    case CollisionShapeKind::Rectangle: {
      Vec2 h{s->size.x / 2, s->size.y / 2};
      PhysVec2 pts[4] = {m({-h.x, -h.y}), m({h.x, -h.y}), m({h.x, h.y}), m({-h.x, h.y})};
      polygon(pts);
      break;
    }
    case CollisionShapeKind::Circle:
      ids[0] = PhysShape_CreateCircle(body->bodyId, def, m({0, 0}), s->radius * F / ppm);
      n = ids[0].index1 ? 1 : 0;
      break;
    case CollisionShapeKind::Capsule: {
      float half = std::max(0.0f, s->height / 2 - s->radius);
      n = PhysShape_CreateCapsule(body->bodyId, def, m({0, -half}), m({0, half}), s->radius * F / ppm, ids);
      break;
    }
    case CollisionShapeKind::Polygon: {
      if (s->points.size() < 3) {
        warn("a Polygon shape needs at least 3 points");
        said = true;
        break;
      }
      std::vector<PhysVec2> pts;
      for (size_t i = 0; i < s->points.size() && i < 8; ++i) pts.push_back(m(s->points[i]));
      polygon(pts);
      break;
    }
    case CollisionShapeKind::Segment:
      if (s->points.size() < 2) {
        warn("a Segment shape needs 2 points");
        said = true;
        break;
      }
      ids[0] = PhysShape_CreateSegment(body->bodyId, def, m(s->points[0]), m(s->points[1]));
      n = ids[0].index1 ? 1 : 0;
      break;
  }
  // Entries gone since the shape was last made are dropped from its list.
  std::erase_if(s->namedIn, [&](PhysShapeId id) {
    auto it = w->shapes.find(id);
    return it == w->shapes.end() || it->second.shape != s;
  });
  for (int i = 0; i < n; ++i) {
    s->shapeIds.push_back(ids[i]);
    w->shapes[ids[i]] = ShapeOwner{body, s, 0};
    s->namedIn.push_back(ids[i]);
    body->namedIn.push_back(ids[i]);
  }
  s->unusable = s->shapeIds.empty();
  // Sizes that aren't numbers (from broken code) or reach past a million
  // metres (from a scene file) make nothing either.
  if (s->unusable && !said) warn("its collision shape makes no physics shape");
}

// Shape nodes anywhere below `node`, down to the next body.
void visitShapes(PhysicsWorld* w, PhysicsBody* body, Node* node, const Transform2D& toBody, const PhysShapeDef& def) {
  for (Node* c : node->children) {
    if (Node_As<PhysicsBody>(c)) continue;  // nested bodies own their shapes
    if (auto* s = Node_As<CollisionShape>(c); s && !s->disabled) createShape(w, body, s, toBody, def);
    visitShapes(w, body, c, toBody, def);
  }
}

// A dynamic body's mass is its shapes' areas times its density. Without any
// (density 0, or only segments) Box2D leaves it where it is, gravity and
// pushes included: said once in the log, and again only after a rebuild
// gave it mass in between. A body without shapes is the inspector's to point
// out.
void warnIfMassless(PhysicsBody* body) {
  auto* d = Node_As<DynamicBody>(&body->node);
  if (!d) return;
  std::vector<PhysShapeId> shapes;
  PhysBody_GetShapes(body->bodyId, shapes);
  const bool massless = !shapes.empty() && !(PhysBody_GetMass(body->bodyId) > 0);
  if (massless && !d->massless)
    Log_Warn("{}: its shapes give it no mass (density 0, or only Segment shapes), so it never moves", body->node.name);
  d->massless = massless;
}

// Destroys every Box2D shape of the body, however many, and makes them again
// from the shape nodes below it.
void buildShapes(PhysicsWorld* w, PhysicsBody* body) {
  body->shapesDirty = false;
  // Entries gone since the last build are dropped from the body's list.
  std::erase_if(body->namedIn, [&](PhysShapeId id) {
    auto it = w->shapes.find(id);
    return it == w->shapes.end() || it->second.body != body;
  });
  std::vector<PhysShapeId> old;
  PhysBody_GetShapes(body->bodyId, old);
  for (PhysShapeId id : old) {
    if (auto it = w->shapes.find(id); it != w->shapes.end()) {
      if (it->second.shape) it->second.shape->shapeIds.clear();
      it->second.expires = 2;
    }
    PhysShape_Destroy(id);
  }
  Vec2 P;
  float a = 0;
  Physics_WorldPose(&body->node, &P, &a);
  Transform2D toBody = Transform2D_Inverse(Transform2D_Make(P, a, {1, 1}));
  PhysShapeDef def;
  def.friction = body->friction;
  def.restitution = body->restitution;
  def.density = body->density;
  if (auto* d = Node_As<DynamicBody>(&body->node)) def.density = d->density;
  def.isSensor = body->kind == PhysicsBodyKind::Area;
  def.filter = {body->collisionLayer, body->collisionMask};
  visitShapes(w, body, &body->node, toBody, def);
  warnIfMassless(body);
}

void makeBody(PhysicsWorld* w, PhysicsBody* body) {
  float ppm = Physics_PixelsPerMeter(w);
  Vec2 p;
  float r = 0;
  Physics_WorldPose(&body->node, &p, &r);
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
  auto* d = Node_As<DynamicBody>(&body->node);
  if (d) {
    def.gravityScale = d->gravityScale;
    // A damping below 0 or not a number (from a scene file) would make Box2D
    // abort.
    auto damping = [&](float v, std::string_view what) {
      if (v >= 0) return v;
      Log_Warn("{}: {} {} isn't 0 or more; 0 is used", body->node.name, what, v);
      return 0.0f;
    };
    def.linearDamping = damping(d->linearDamping, "linear damping");
    def.angularDamping = damping(d->angularDamping, "angular damping");
    def.fixedRotation = d->fixedRotation;
    def.bullet = d->bullet;
  }
  def.userData = body;
  body->bodyId = PhysBody_Create(w->id, def);
  if (d) PhysBody_SetLinearVelocity(body->bodyId, {d->initialVelocity.x / ppm, d->initialVelocity.y / ppm});
  body->syncedPosition = p;
  body->syncedRotation = r;
  body->previousPosition = body->node.position;
  body->previousRotation = body->node.rotation;
  if (std::find(w->bodies.begin(), w->bodies.end(), body) == w->bodies.end()) w->bodies.push_back(body);
  buildShapes(w, body);
}

PhysicsBody* bodyNode(Node* n) { return Node_As<PhysicsBody>(n); }

Node* findNamed(const std::vector<Node*>& nodes, std::string_view name, bool rootsOnly) {
  for (Node* n : nodes)
    if ((!rootsOnly || !n->parent) && n->name == name) return n;
  return nullptr;
}

// A joint's body by name or path: a path starts at a root node, a plain name
// is the first node so called anywhere; failing both, the name below the
// joint's parent. Empty names the nearest body above the joint when
// `ancestor` is set.
PhysicsBody* findBody(Joint* j, const std::string& name, bool ancestor) {
  if (name.empty()) return ancestor ? Node_NearestBody(&j->node) : nullptr;
  Scene* scene = j->node.scene;
  Node* found = nullptr;
  if (scene) {
    // A leading '/' says the path starts at a root node, as it does anyway.
    std::string_view path = name;
    if (path.size() > 1 && path[0] == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    Node* root = findNamed(scene->nodes, first, slash != std::string_view::npos);
    if (!root) root = findNamed(scene->addQueue, first, slash != std::string_view::npos);
    if (root) found = slash == std::string_view::npos ? root : Node_FindChild(root, path.substr(slash + 1));
    if (found) return bodyNode(found);
  }
  if (j->node.parent) return bodyNode(Node_FindChild(j->node.parent, name));
  return nullptr;
}

void makeJoint(PhysicsWorld* w, Joint* j) {
  PhysicsBody* a = findBody(j, j->bodyA, true);
  PhysicsBody* b = findBody(j, j->bodyB, false);
  if (!b) {
    Log_Warn("Joint {}: no body named '{}' (bodyB)", j->node.name, j->bodyB);
    j->failed = true;
    return;
  }
  if (!j->bodyA.empty() && !a) {
    Log_Warn("Joint {}: no body named '{}' (bodyA)", j->node.name, j->bodyA);
    j->failed = true;
    return;
  }
  if (a == b) {
    Log_Warn("Joint {} connects {} to itself", j->node.name, b->node.name);
    j->failed = true;
    return;
  }
  if (!PhysBody_IsValid(b->bodyId) || (a && !PhysBody_IsValid(a->bodyId))) return;  // the next sync tries again
  if (!a && !PhysBody_IsValid(w->ground)) w->ground = PhysBody_Create(w->id, PhysBodyDef{});
  float ppm = Physics_PixelsPerMeter(w);
  float ppm2 = ppm * ppm;
  Transform2D t = Node_GetWorldTransform(&j->node);
  Vec2 P = t.origin;
  float xl = std::sqrt(t.x.x * t.x.x + t.x.y * t.x.y);
  Vec2 u = xl > 0 ? Vec2{t.x.x / xl, t.x.y / xl} : Vec2{};
  PhysJointDef d;
  d.type = static_cast<PhysJointType>(j->jointKind);
  d.bodyA = a ? a->bodyId : w->ground;
  d.bodyB = b->bodyId;
  d.anchor = {P.x / ppm, P.y / ppm};
  d.anchorB = d.anchor;
  d.axis = {u.x, u.y};
  d.enableLimit = j->enableLimit;
  float lo = j->lower, hi = j->upper;
  if (std::isnan(lo)) lo = hi;
  if (std::isnan(hi)) hi = lo;
  if (d.enableLimit && std::isnan(lo)) {
    Log_Warn("Joint {}: its limits aren't numbers; it moves without them", j->node.name);
    d.enableLimit = false;
  }
  d.enableMotor = j->enableMotor;
  d.enableSpring = j->enableSpring;
  d.hertz = j->hertz;
  d.dampingRatio = j->dampingRatio;
  d.collideConnected = j->collideConnected;
  d.userData = j;
  switch (j->jointKind) {
    case JointKind::Revolute:
    case JointKind::Wheel:
      d.lower = j->jointKind == JointKind::Revolute ? lo * kDegToRad : lo / ppm;
      d.upper = j->jointKind == JointKind::Revolute ? hi * kDegToRad : hi / ppm;
      d.motorSpeed = j->motorSpeed * kDegToRad;
      d.maxMotor = j->maxMotor / ppm2;
      break;
    case JointKind::Distance: {
      Vec2 e{P.x + t.x.x * j->offset.x + t.y.x * j->offset.y, P.y + t.x.y * j->offset.x + t.y.y * j->offset.y};
      d.anchorB = {e.x / ppm, e.y / ppm};
      [[fallthrough]];
    }
    case JointKind::Prismatic:
    case JointKind::Weld:
      d.lower = lo / ppm;
      d.upper = hi / ppm;
      d.motorSpeed = j->motorSpeed / ppm;
      d.maxMotor = j->maxMotor / ppm;
      break;
  }
  j->jointId = PhysJoint_Create(w->id, d);
  j->connectedA = a;
  j->connectedB = b;
}

}  // namespace

PhysicsBody* Node_NearestBody(Node* node) {
  for (Node* p = node ? node->parent : nullptr; p; p = p->parent)
    if (auto* b = bodyNode(p)) return b;
  return nullptr;
}

void Physics_WorldPose(const Node* node, Vec2* position, float* degrees) {
  Transform2D t = Node_GetWorldTransform(node);
  *position = t.origin;
  *degrees = std::atan2(t.x.y, t.x.x) * kRadToDeg;
}

void Physics_Sync(Scene* scene) {
  if (!scene) return;
  PhysicsWorld* w = scene->physics;
  for (Node* n : scene->nodes) {
    const TypeInfo* t = n->type;
    if (t == &Node::Type) continue;  // the common case: nothing physical
    if (auto* body = bodyNode(n)) {
      if (!w) w = Scene_GetPhysics(scene);
      if (!PhysBody_IsValid(body->bodyId)) makeBody(w, body);
    } else if (auto* s = Node_As<CollisionShape>(n)) {
      // A shape that joined (or changed) since its body's shapes were made.
      if (!s->owner && !s->disabled && !s->unusable)
        if (PhysicsBody* b = Node_NearestBody(n)) b->shapesDirty = true;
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
    }
  }
  if (!w) return;
  for (size_t i = 0; i < w->bodies.size(); ++i) {
    PhysicsBody* b = w->bodies[i];
    if (b->shapesDirty && b->node.inScene && PhysBody_IsValid(b->bodyId)) buildShapes(w, b);
  }
  for (size_t i = 0; i < w->joints.size(); ++i) {
    Joint* j = w->joints[i];
    if (j->node.inScene && !j->failed && !PhysJoint_IsValid(j->jointId)) makeJoint(w, j);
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
  shape->unusable = false;
  if (PhysicsBody* b = shape->owner ? shape->owner : Node_NearestBody(&shape->node)) b->shapesDirty = true;
}

}  // namespace ambervane
