// The Box2D 2.4 adapter: slot tables with generations for every object, a
// contact listener that buffers begin/end and sensor events, a contact filter
// on 64-bit layers with the one-way platform rule, and ray casts.
#include "engine/physics/box2d_adapter.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace ambervane {
namespace {

// The fixture's Box2D user data holds this slot's index, which is how the listener and the queries
// get from a b2Fixture back to its filter and flags. The fixture's own Box2D filter stays at its
// defaults; the 64-bit one kept here decides contacts and queries.
struct ShapeSlot {
  b2Fixture* fixture = nullptr;
  uint16_t generation = 1;
  // Set by addFixture and read by PhysShape_GetBody to rebuild the body's id. 0 means no owner.
  int32_t body1 = 0;  // owning body slot, 1-based
  PhysFilter filter;
  bool oneWay = false;
  bool sensor = false;
  // Box2D 2.4 has no capsule: it is a box and two circles. The box's slot
  // keeps the whole capsule (1); the circles' slots are marked 2.
  uint8_t capsulePart = 0;
  PhysCapsule capsule;
  float densityScale = 1;  // of the shape's density, for the parts of a capsule
  void* userData = nullptr;
};
// A body is live while `body` is set; release() puts back the null pointer, so a freed slot fails
// live() even before its generation is compared.
struct BodySlot {
  b2Body* body = nullptr;
  uint16_t generation = 1;
  void* userData = nullptr;
};
struct JointSlot {
  b2Joint* joint = nullptr;
  uint16_t generation = 1;
  // Picks the static_cast in PhysJoint_GetValue and emulateJoint, so it must match the kind of
  // b2Joint that was created.
  PhysJointType type = PhysJointType::Revolute;
  // What the adapter adds each step (see the header).
  bool spring = false, motor = false;
  float hertz = 0, dampingRatio = 0, motorSpeed = 0, maxMotor = 0;
};

// Generations come from one counter for every slot of every world, so an id
// of an ended world or a freed object matches nothing until the counter wraps.
uint16_t g_generation = 0;
// Steps the shared counter and jumps over 0 when it wraps: after 65535 comes 1, so 0 is never
// handed out as a new generation.
uint16_t nextGeneration() {
  g_generation = static_cast<uint16_t>(g_generation + 1);
  if (g_generation == 0) g_generation = 1;
  return g_generation;
}

// Slots are reused last freed first. take() can grow the vector and so move the slots: a pointer
// or reference into a table must be looked up again after a take() on that same table.
template <class Slot>
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<int32_t> free;  // 0-based
  // A reused slot keeps the generation release() gave it; a brand new one gets its own here. The
  // slot counts as free to slotOf until the caller stores its Box2D pointer.
  int32_t take() {
    if (!free.empty()) {
      int32_t i = free.back();
      free.pop_back();
      return i;
    }
    slots.emplace_back();
    slots.back().generation = nextGeneration();
    return static_cast<int32_t>(slots.size() - 1);
  }
  // The generation changes at release and not at reuse, so ids of the freed object stop matching
  // at once. Releasing an index twice would put it in the free list twice and give two objects one
  // slot.
  void release(int32_t i) {
    slots[i] = Slot{};
    slots[i].generation = nextGeneration();
    free.push_back(i);
  }
};

struct WorldState;

// One object serves as both callbacks of a world: the contact listener, which is detached around
// destruction, and the contact filter, which stays attached.
class Listener final : public b2ContactListener, public b2ContactFilter {
 public:
  WorldState* w = nullptr;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// Everything one world owns. The four event lists are filled by the listener while Box2D steps and
// emptied at the start of the next PhysWorld_Step.
struct WorldState {
  std::unique_ptr<b2World> world;
  Listener listener;
  // The world's 0-based place in g_worlds, copied into the ids of its bodies, shapes and joints so
  // that worldAt can find the world again.
  uint16_t index0 = 0;
  SlotTable<BodySlot> bodies;
  SlotTable<ShapeSlot> shapes;
  SlotTable<JointSlot> joints;
  std::vector<PhysContactBeginEvent> begin;
  std::vector<PhysContactEndEvent> end;
  std::vector<PhysSensorBeginEvent> sensorBegin;
  std::vector<PhysSensorEndEvent> sensorEnd;

  // Trusts the user data as an index without a check, so a fixture in this world has to come from
  // addFixture.
  ShapeSlot& shapeOf(b2Fixture* f) { return shapes.slots[static_cast<size_t>(f->GetUserData().pointer)]; }
  // Ids are 1-based so that an index1 of 0 can mean no shape: the fixture of slot 4 gets index1 5
  // and that slot's present generation.
  PhysShapeId shapeId(b2Fixture* f) {
    auto i = static_cast<int32_t>(f->GetUserData().pointer);
    return PhysShapeId{i + 1, index0, shapes.slots[i].generation};
  }
};

struct WorldSlot {
  // Held by pointer so that the WorldState keeps its address when g_worlds grows: Box2D holds the
  // address of its listener, and the listener holds the address of the state.
  std::unique_ptr<WorldState> state;
  uint16_t generation = 1;
};

std::mutex g_worldLock;  // the world-table lock
std::vector<WorldSlot> g_worlds;

b2Vec2 v(PhysVec2 p) { return b2Vec2(p.x, p.y); }
// Box2D's broad-phase tree cannot hold a NaN or infinite box: such values
// (from a node scaled by zero or a broken script) are refused at the door.
bool finite(PhysVec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// Box2D aborts on values far past what a world in metres holds (a radius of
// 1e30 gives an infinite inertia, a segment of 1e36 m breaks the time of
// impact): shapes and bodies keep within a million metres of the origin.
constexpr float kMaxExtent = 1e6f;
bool usable(float x) { return std::fabs(x) <= kMaxExtent; }  // false for NaN
bool usable(PhysVec2 p) { return usable(p.x) && usable(p.y); }
// Box2D takes only a damping of 0 or more.
float damping(float d) { return d > 0 && std::isfinite(d) ? d : 0.0f; }
PhysVec2 v(const b2Vec2& p) { return PhysVec2{p.x, p.y}; }

// World ids carry their own generation, which PhysWorld_Destroy changes, so an id of an ended
// world stays stale even when its slot holds a new world.
WorldState* worldOf(PhysWorldId id) {
  if (id.index1 == 0 || id.index1 > g_worlds.size()) return nullptr;
  WorldSlot& s = g_worlds[id.index1 - 1];
  return s.state && s.generation == id.generation ? s.state.get() : nullptr;
}
// Object ids carry the world's index but not its generation. A world reused at that index is told
// apart by the object's generation in slotOf, which works because generations are shared by the
// slots of all worlds.
WorldState* worldAt(uint16_t world0) { return world0 < g_worlds.size() ? g_worlds[world0].state.get() : nullptr; }

// Overloads that let slotOf test a slot of either table without knowing which Box2D pointer it
// holds.
bool live(const BodySlot& s) { return s.body; }
bool live(const ShapeSlot& s) { return s.fixture; }
bool live(const JointSlot& s) { return s.joint; }

// The live slot an id names in its world's table, or nullptr for a stale id.
template <class Id, class Slot>
Slot* slotOf(Id id, SlotTable<Slot> WorldState::*table, WorldState** wOut = nullptr) {
  WorldState* w = worldAt(id.world0);
  if (!w || id.index1 <= 0 || static_cast<size_t>(id.index1) > (w->*table).slots.size()) return nullptr;
  Slot& s = (w->*table).slots[id.index1 - 1];
  if (!live(s) || s.generation != id.generation) return nullptr;
  if (wOut) *wOut = w;
  return &s;
}
// The pointer leads into the world's table: use it and drop it, since creating another object of
// that kind can move the slots.
BodySlot* bodyOf(PhysBodyId id, WorldState** wOut = nullptr) { return slotOf(id, &WorldState::bodies, wOut); }
ShapeSlot* shapeOfId(PhysShapeId id, WorldState** wOut = nullptr) { return slotOf(id, &WorldState::shapes, wOut); }

// A contact that involves a sensor goes to the sensor list as (sensor,
// visitor); two sensors never meet. False for a contact of two solid shapes.
template <class Event>
bool sensorContact(WorldState* w, b2Fixture* a, b2Fixture* b, std::vector<Event>& list) {
  if (!a->IsSensor() && !b->IsSensor()) return false;
  if (a->IsSensor() && b->IsSensor()) return true;
  b2Fixture* sensor = a->IsSensor() ? a : b;
  b2Fixture* visitor = a->IsSensor() ? b : a;
  list.push_back({w->shapeId(sensor), w->shapeId(visitor)});
  return true;
}

// Records a solid pair with its contact points in world space, as they are when the touch begins.
// Box2D calls this before PreSolve, so a one-way platform reports its begin event even when
// PreSolve then lets the other shape pass.
void Listener::BeginContact(b2Contact* c) {
  b2Fixture* a = c->GetFixtureA();
  b2Fixture* b = c->GetFixtureB();
  if (sensorContact(w, a, b, w->sensorBegin)) return;
  PhysContactBeginEvent e{w->shapeId(a), w->shapeId(b), {}};
  int n = c->GetManifold()->pointCount;
  if (n > 0) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    e.manifold.pointCount = n;
    e.manifold.normal = v(wm.normal);
    for (int i = 0; i < n && i < 2; ++i) e.manifold.points[i] = v(wm.points[i]);
  }
  w->begin.push_back(e);
}

// Runs for contacts that end in a step. Destroying a body or shape detaches the listener first, so
// touches that end that way leave no entry here.
void Listener::EndContact(b2Contact* c) {
  b2Fixture* a = c->GetFixtureA();
  b2Fixture* b = c->GetFixtureB();
  if (sensorContact(w, a, b, w->sensorEnd)) return;
  w->end.push_back({w->shapeId(a), w->shapeId(b)});
}

// Box2D enables a contact again each time it updates it, so the one-way decision has to be made
// anew on each step and holds for that step only.
void Listener::PreSolve(b2Contact* c, const b2Manifold*) {
  b2Fixture* a = c->GetFixtureA();
  b2Fixture* b = c->GetFixtureB();
  bool oneA = w->shapeOf(a).oneWay, oneB = w->shapeOf(b).oneWay;
  if (!oneA && !oneB) return;
  // A platform only blocks what meets it from above: the other shape must
  // lie within 60 degrees of straight up (world y is down) from it.
  b2WorldManifold wm;
  // The world normal points from A to B. With y down, B straight above A gives (0, -1) and A's
  // platform blocks; B beside A gives (1, 0), and -0.5 < 0 disables the contact. For a platform in
  // B the sign turns round. Two one-way shapes can't meet both tests, so they pass through each
  // other.
  c->GetWorldManifold(&wm);
  if (oneA && wm.normal.y > -0.5f)
    c->SetEnabled(false);
  else if (oneB && wm.normal.y < 0.5f)
    c->SetEnabled(false);
}

// Both directions must agree. Category 1 with mask 2 against category 2 with mask 4 doesn't
// collide: the first accepts the second (2 & 2), but the second refuses the first (1 & 4 is 0).
bool Listener::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const ShapeSlot& sa = w->shapeOf(a);
  const ShapeSlot& sb = w->shapeOf(b);
  if (sa.sensor && sb.sensor) return false;
  return (sa.filter.categoryBits & sb.filter.maskBits) != 0 && (sb.filter.categoryBits & sa.filter.maskBits) != 0;
}

// The common end of the shape functions, which check the geometry before they call it. A stale
// body id is turned away before a slot is taken, so nothing has to be given back.
PhysShapeId addFixture(PhysBodyId body, const PhysShapeDef& def, const b2Shape& shape) {
  WorldState* w = nullptr;
  BodySlot* bs = bodyOf(body, &w);
  if (!bs) return {};
  int32_t i = w->shapes.take();
  ShapeSlot& s = w->shapes.slots[i];
  s.body1 = body.index1;
  s.filter = def.filter;
  s.oneWay = def.oneWay;
  s.sensor = def.isSensor;
  s.userData = def.userData;
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = def.density;
  fd.friction = def.friction;
  fd.restitution = def.restitution;
  fd.isSensor = def.isSensor;
  fd.userData.pointer = static_cast<uintptr_t>(i);
  // CreateFixture clones the shape, which is why callers can pass one from their stack. The new
  // fixture can be looked up through its user data from here on, so the slot's filter and flags
  // are filled in first.
  s.fixture = bs->body->CreateFixture(&fd);
  return PhysShapeId{i + 1, body.world0, s.generation};
}

}  // namespace

// Takes the first slot without a world, or adds one. The returned index1 is one more than the
// slot's index and has to fit 16 bits, hence the cap on the table; at the cap the id comes back
// empty.
PhysWorldId PhysWorld_Create(PhysVec2 gravity) {
  std::lock_guard<std::mutex> g(g_worldLock);
  size_t i = 0;
  while (i < g_worlds.size() && g_worlds[i].state) ++i;
  if (i == g_worlds.size()) {
    if (g_worlds.size() >= 0xFFFE) return {};
    g_worlds.emplace_back();
  }
  WorldSlot& slot = g_worlds[i];
  slot.state = std::make_unique<WorldState>();
  WorldState* w = slot.state.get();
  w->index0 = static_cast<uint16_t>(i);
  w->world = std::make_unique<b2World>(v(gravity));
  // The listener needs its way back to the state before Box2D can call it, so this comes ahead of
  // the two Set calls.
  w->listener.w = w;
  w->world->SetContactListener(&w->listener);
  w->world->SetContactFilter(&w->listener);
  return PhysWorldId{static_cast<uint16_t>(i + 1), slot.generation};
}

void PhysWorld_Destroy(PhysWorldId id) {
  std::lock_guard<std::mutex> g(g_worldLock);
  if (!worldOf(id)) return;
  WorldSlot& slot = g_worlds[id.index1 - 1];
  // Box2D calls the listener while it tears the world down; it must not see
  // a half-freed state, so detach it first.
  slot.state->world->SetContactListener(nullptr);
  slot.state.reset();
  // reset() only frees the world. The new generation is what keeps old ids from matching the next
  // world put in this slot.
  slot.generation = nextGeneration();
}

bool PhysWorld_IsValid(PhysWorldId id) { return worldOf(id) != nullptr; }

void PhysWorld_SetGravity(PhysWorldId id, PhysVec2 gravity) {
  if (WorldState* w = worldOf(id)) w->world->SetGravity(v(gravity));
}

namespace {

// Zero stands for a body that impulses can't move (static, kinematic or without mass), so the sums
// in emulateJoint treat it as infinitely heavy.
float invMass(const b2Body* b) { return b->GetType() == b2_dynamicBody && b->GetMass() > 0 ? 1 / b->GetMass() : 0; }
// Box2D's GetInertia is about the body's origin, while impulses turn a body about its centre of
// mass, so the mass × distance² term comes off: inertia 20, mass 2 and a centre 3 from the origin
// leave 20 - 2 × 9 = 2, and the result is 0.5.
float invInertia(const b2Body* b) {
  if (b->GetType() != b2_dynamicBody || b->IsFixedRotation()) return 0;
  float i = b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
  return i > 0 ? 1 / i : 0;
}

// The velocity change an implicit spring-damper of `hertz` and `ratio` gives
// a coordinate at `x` moving at `v`, for an effective mass `m`, over `h`.
float springImpulse(float m, float hertz, float ratio, float x, float v, float h) {
  float omega = 2 * b2_pi * hertz;
  float k = m * omega * omega, c = 2 * m * ratio * omega;
  // Solving for the velocity at the end of the step puts the stiffness in the divisor, so a stiff
  // spring can't overshoot without bound. With m 1, 1 hertz, ratio 0, x 1, v 0 and h 0.1, k is
  // about 39.5 and denom 1.395: the impulse is about -2.83, where k × h alone would give -3.95.
  float denom = m + h * c + h * h * k;
  if (!(denom > 0)) return 0;
  float vNew = (m * v - h * k * x) / denom;
  return m * (vNew - v);
}

// Applies a spring or a length motor as equal and opposite impulses, just before the world steps,
// so Box2D's solver sees them as velocity the bodies already have. Revolute springs pull the joint
// angle to 0 and prismatic ones the translation to 0.
void emulateJoint(const JointSlot& s, float h) {
  b2Joint* j = s.joint;
  b2Body* a = j->GetBodyA();
  b2Body* b = j->GetBodyB();
  if (s.spring && s.hertz > 0 && s.type == PhysJointType::Revolute) {
    float inv = invInertia(a) + invInertia(b);
    // With nothing that can turn there is no effective mass, and 1 / inv below would divide by
    // zero.
    if (inv <= 0) return;
    auto* r = static_cast<b2RevoluteJoint*>(j);
    float p = springImpulse(1 / inv, s.hertz, s.dampingRatio, r->GetJointAngle(), r->GetJointSpeed(), h);
    a->ApplyAngularImpulse(-p, true);
    b->ApplyAngularImpulse(p, true);
  } else if (s.spring && s.hertz > 0 && s.type == PhysJointType::Prismatic) {
    float inv = invMass(a) + invMass(b);
    if (inv <= 0) return;
    auto* r = static_cast<b2PrismaticJoint*>(j);
    // The axis is fixed in body A, so it has to be turned into world space afresh on each step as
    // A rotates.
    b2Vec2 axis = a->GetWorldVector(r->GetLocalAxisA());
    float p = springImpulse(1 / inv, s.hertz, s.dampingRatio, r->GetJointTranslation(), r->GetJointSpeed(), h);
    a->ApplyLinearImpulseToCenter(-p * axis, true);
    b->ApplyLinearImpulseToCenter(p * axis, true);
  }
  if (s.motor && s.type == PhysJointType::Distance) {
    b2Vec2 pa = j->GetAnchorA(), pb = j->GetAnchorB();
    b2Vec2 d = pb - pa;
    float len = d.Normalize();
    float inv = invMass(a) + invMass(b);
    // Anchors that coincide give no direction to push along, and Normalize leaves such a vector as
    // it was.
    if (len < b2_epsilon || inv <= 0) return;
    // The speed at which the anchors part: positive while the joint grows longer, the same sense
    // as motorSpeed.
    float v = b2Dot(b->GetLinearVelocityFromWorldPoint(pb) - a->GetLinearVelocityFromWorldPoint(pa), d);
    // maxMotor is a force, so over the step it allows an impulse of maxMotor × h. A negative
    // strength counts as 0, which also keeps the clamp's bounds in order.
    float limit = std::max(0.0f, s.maxMotor) * h;
    // The impulse that would bring the speed to motorSpeed in one go. With target 2, speed 0.5 and
    // two bodies of mass 1 pulled through their centres, it is 1.5 / 2 = 0.75, which changes each
    // body's speed by 0.75 and the gap's by 1.5.
    float p = std::clamp((s.motorSpeed - v) / inv, -limit, limit);
    a->ApplyLinearImpulse(-p * d, pa, true);
    b->ApplyLinearImpulse(p * d, pb, true);
  }
}

}  // namespace

// Events describe the latest step only: the lists are emptied first, so read them before stepping
// again. A stale world id does nothing.
void PhysWorld_Step(PhysWorldId id, float dt, int subSteps) {
  WorldState* w = worldOf(id);
  if (!w) return;
  w->begin.clear();
  w->end.clear();
  w->sensorBegin.clear();
  w->sensorEnd.clear();
  // The emulated forces are worth nothing over a step of no length, so a dt of 0 or less skips
  // them, though the world is still stepped.
  if (dt > 0)
    for (const JointSlot& j : w->joints.slots)
      if (j.joint && (j.spring || j.motor)) emulateJoint(j, dt);
  int n = subSteps < 1 ? 1 : subSteps;
  // The sub-steps become solver iterations of a single Box2D step, not shorter steps: 4 gives 8
  // velocity and 3 position iterations, 10 gives 20 and 9.
  w->world->Step(dt, 2 * n, std::max(3, n - 1));
}

PhysContactEvents PhysWorld_GetContactEvents(PhysWorldId id) {
  WorldState* w = worldOf(id);
  if (!w) return {};
  return {w->begin, w->end};
}

PhysSensorEvents PhysWorld_GetSensorEvents(PhysWorldId id) {
  WorldState* w = worldOf(id);
  if (!w) return {};
  return {w->sensorBegin, w->sensorEnd};
}

namespace {
// Queries see solid shapes whose category meets the query's mask and whose
// mask meets the query's category.
bool queryPasses(const ShapeSlot& s, PhysFilter filter) {
  return !s.sensor && (s.filter.categoryBits & filter.maskBits) != 0 && (s.filter.maskBits & filter.categoryBits) != 0;
}

// Hands the caller's return value straight back to Box2D: -1 ignores the shape, 0 ends the ray, a
// fraction shortens it to there and 1 goes on unchanged. Shapes arrive in the tree's order, not by
// distance, so a nearest-hit search returns the fraction.
struct RayContext final : b2RayCastCallback {
  WorldState* w;
  PhysFilter filter;
  PhysRayCallback callback;
  void* context;
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!queryPasses(w->shapeOf(f), filter)) return -1;
    return callback(w->shapeId(f), v(point), v(normal), fraction, context);
  }
};

// The fixtures (with their child index) whose boxes overlap a box.
struct BoxQuery final : b2QueryCallback {
  WorldState* w;
  PhysFilter filter;
  b2AABB box;
  // Bare Box2D pointers: a callback run over this list must not destroy the shapes still waiting
  // in it.
  std::vector<std::pair<b2Fixture*, int32>> found;
  bool ReportFixture(b2Fixture* f) override {
    if (!queryPasses(w->shapeOf(f), filter)) return true;
    for (int32 c = 0; c < f->GetShape()->GetChildCount(); ++c)
      if (b2TestOverlap(f->GetAABB(c), box)) found.emplace_back(f, c);
    return true;
  }
};

// Polygons carry Box2D's skin radius for its solver; the mover meets their
// true outline instead.
b2DistanceProxy proxyOf(const b2Fixture* f, int32 child) {
  b2DistanceProxy p;
  p.Set(f->GetShape(), child);
  if (f->GetType() == b2Shape::e_polygon || f->GetType() == b2Shape::e_edge || f->GetType() == b2Shape::e_chain)
    p.m_radius = 0;
  return p;
}

// Closest points between a shape (in its body's pose) and a proxy in world
// space; with `useRadii` the distance is between their surfaces.
b2DistanceOutput distanceTo(const b2DistanceProxy& shape, const b2Transform& pose, const b2DistanceProxy& other,
                            bool useRadii) {
  b2DistanceInput in;
  in.proxyA = shape;
  in.proxyB = other;
  in.transformA = pose;
  in.transformB.SetIdentity();
  in.useRadii = useRadii;
  b2SimplexCache cache;
  // An empty cache tells b2Distance to start from scratch; it would otherwise read the simplex
  // left in there.
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return out;
}

// The box round the capsule at its start and at the end of the sweep. Ends (0, 0) and (0, 2),
// radius 0.5, sweep (3, 0) and no growth give (-0.5, -0.5) to (3.5, 2.5): a positive sweep
// stretches only the upper bound, a negative one only the lower.
b2AABB capsuleBox(const PhysCapsule& m, PhysVec2 sweep, float grow) {
  b2AABB box;
  float r = m.radius + grow;
  box.lowerBound = b2Vec2(std::min(m.c1.x, m.c2.x) - r, std::min(m.c1.y, m.c2.y) - r);
  box.upperBound = b2Vec2(std::max(m.c1.x, m.c2.x) + r, std::max(m.c1.y, m.c2.y) + r);
  box.lowerBound += b2Vec2(std::min(sweep.x, 0.0f), std::min(sweep.y, 0.0f));
  box.upperBound += b2Vec2(std::max(sweep.x, 0.0f), std::max(sweep.y, 0.0f));
  return box;
}

}  // namespace

// Gives the callback one plane for each shape the capsule touches or overlaps, in a form
// Phys_SolvePlanes takes. The callback returns false to stop early.
void PhysWorld_CollideMover(PhysWorldId id, const PhysCapsule& m, PhysFilter filter, PhysPlaneCallback callback,
                            void* context) {
  WorldState* w = worldOf(id);
  if (!w || !callback || !finite(m.c1) || !finite(m.c2) || !(m.radius > 0)) return;
  BoxQuery q;
  q.w = w;
  q.filter = filter;
  q.box = capsuleBox(m, {}, b2_linearSlop);
  w->world->QueryAABB(&q, q.box);
  b2Vec2 pts[2] = {v(m.c1), v(m.c2)};
  for (auto [f, child] : q.found) {
    b2DistanceProxy shape = proxyOf(f, child), core;
    // The mover is measured as its bare middle segment, radius 0. Distances between cores stay
    // above zero, with a usable direction, until the segment itself is reached, so shallow
    // overlaps still give a normal.
    core.Set(pts, 2, 0);
    b2DistanceOutput out = distanceTo(shape, f->GetBody()->GetTransform(), core, false);
    float total = shape.m_radius + m.radius;
    // A core distance of 1.2 from a circle of radius 1, for a mover of radius 0.5, makes the
    // plane's offset 1.2 - 1.5 = -0.3: the depth to push out. Exact touching gives 0 and is still
    // reported.
    if (out.distance > total) continue;
    b2Vec2 n = out.pointB - out.pointA;
    if (n.Normalize() < b2_epsilon) {
      // The mover's core lies inside the shape: push it out the nearer way
      // from the shape's centre.
      n = out.pointB - f->GetBody()->GetWorldCenter();
      // With the segment exactly on the centre of mass no direction is nearer, so up is taken (y
      // is down).
      if (n.Normalize() < b2_epsilon) n = b2Vec2(0, -1);
    }
    if (!callback(w->shapeId(f), PhysPlane{v(n), out.distance - total}, context)) return;
  }
}

// Bends a wanted move until it crosses no plane, by pushing it out of one plane after another.
// Normals must have unit length. Target (1, 1) against normal (0, -1) with offset 0.25 has a gap
// of 0.25 - 1 = -0.75, so the move becomes (1, 0.25) and slides along the floor.
PhysVec2 Phys_SolvePlanes(PhysVec2 target, std::span<const PhysPlane> planes) {
  PhysVec2 d = target;
  for (int iteration = 0; iteration < 20; ++iteration) {
    float moved = 0;
    for (const PhysPlane& p : planes) {
      float gap = p.offset + p.normal.x * d.x + p.normal.y * d.y;
      if (gap >= 0) continue;
      d.x -= p.normal.x * gap;
      d.y -= p.normal.y * gap;
      moved += -gap;
    }
    // Leaving one plane can push the move into another, so passes repeat until one hardly changes
    // it. Planes that face each other may not settle, and the fixed number of passes ends the
    // loop.
    if (moved < 1e-7f) break;
  }
  return d;
}

// Sweeps the capsule along `translation` and reports hits in the order the tree gave them. The
// callback's result works as for rays: negative ignores the shape, 0 ends the cast, and a fraction
// shortens it for the shapes still to come.
void PhysWorld_CastMover(PhysWorldId id, const PhysCapsule& m, PhysVec2 translation, PhysFilter filter,
                         PhysRayCallback callback, void* context) {
  WorldState* w = worldOf(id);
  if (!w || !callback || !finite(m.c1) || !finite(m.c2) || !finite(translation) || !(m.radius > 0)) return;
  BoxQuery q;
  q.w = w;
  q.filter = filter;
  q.box = capsuleBox(m, translation, b2_linearSlop);
  w->world->QueryAABB(&q, q.box);
  b2Vec2 pts[2] = {v(m.c1), v(m.c2)};
  float clip = 1;
  for (auto [f, child] : q.found) {
    b2ShapeCastInput in;
    in.proxyA = proxyOf(f, child);
    in.proxyB.Set(pts, 2, m.radius);
    in.transformA = f->GetBody()->GetTransform();
    in.transformB.SetIdentity();
    // Later shapes are tested only along what is left of the path, so the cast's lambda is a part
    // of the shortened move. Scaling by clip turns it back: lambda 0.4 after a clip of 0.5 is 0.2
    // of the full translation.
    in.translationB = clip * v(translation);
    b2ShapeCastOutput out;
    // These values stand for an overlap at the start: fraction 0 with a zero normal and point. A
    // callback can tell that case by the zero normal.
    float fraction = 0;
    b2Vec2 normal(0, 0), point(0, 0);
    if (b2ShapeCast(&out, &in)) {
      fraction = out.lambda * clip;
      normal = out.normal;
      point = out.point;
    } else {
      // No hit, or an overlap at the start (which Box2D doesn't tell apart).
      if (distanceTo(in.proxyA, in.transformA, in.proxyB, true).distance > 0) continue;
    }
    float r = callback(w->shapeId(f), v(point), v(normal), fraction, context);
    // The path only ever gets shorter; a result of 1 or of more than the present clip changes
    // nothing.
    if (r >= 0 && r < clip) clip = r;
    if (r == 0) return;
  }
}

// Reports solid shapes along the segment from origin to origin + translation, with fractions
// measured along it. A zero translation reports nothing.
void PhysWorld_CastRay(PhysWorldId id, PhysVec2 origin, PhysVec2 translation, PhysFilter filter,
                       PhysRayCallback callback, void* context) {
  WorldState* w = worldOf(id);
  if (!w || !callback) return;
  if (translation.x * translation.x + translation.y * translation.y <= 0) return;  // Box2D asserts on zero rays
  RayContext rc;
  rc.w = w;
  rc.filter = filter;
  rc.callback = callback;
  rc.context = context;
  w->world->RayCast(&rc, v(origin), b2Vec2(origin.x + translation.x, origin.y + translation.y));
}

// Bad numbers don't make this fail: each is replaced by a plain value, so the caller still gets a
// body. One unusable coordinate sends the whole position to the origin, not just that axis.
PhysBodyId PhysBody_Create(PhysWorldId id, const PhysBodyDef& def) {
  WorldState* w = worldOf(id);
  if (!w) return {};
  b2BodyDef bd;
  PhysVec2 position = usable(def.position) ? def.position : PhysVec2{};
  float angle = std::isfinite(def.angle) ? def.angle : 0.0f;
  bd.type = def.type == PhysBodyType::Static      ? b2_staticBody
            : def.type == PhysBodyType::Kinematic ? b2_kinematicBody
                                                  : b2_dynamicBody;
  bd.position = v(position);
  bd.angle = angle;
  bd.gravityScale = std::isfinite(def.gravityScale) ? def.gravityScale : 1.0f;
  bd.linearDamping = damping(def.linearDamping);
  bd.angularDamping = damping(def.angularDamping);
  bd.fixedRotation = def.fixedRotation;
  bd.bullet = def.bullet;
  int32_t i = w->bodies.take();
  // The slot is taken before the body is made because the body's user data has to hold the slot's
  // index; the caller's own pointer lives in the slot.
  bd.userData.pointer = static_cast<uintptr_t>(i);
  BodySlot& s = w->bodies.slots[i];
  s.body = w->world->CreateBody(&bd);
  s.userData = def.userData;
  return PhysBodyId{i + 1, w->index0, s.generation};
}

// The shapes and joints attached to the body go with it, and their ids turn stale too. The slots
// have to be released first, while Box2D's fixture and joint lists can still be walked.
void PhysBody_Destroy(PhysBodyId id) {
  WorldState* w = nullptr;
  BodySlot* s = bodyOf(id, &w);
  if (!s) return;
  b2Body* body = s->body;
  // Free the shape slots of its fixtures and the joint slots of its joints;
  // Box2D frees the objects themselves with the body.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    w->shapes.release(static_cast<int32_t>(f->GetUserData().pointer));
  for (b2JointEdge* je = body->GetJointList(); je; je = je->next)
    for (size_t j = 0; j < w->joints.slots.size(); ++j)
      if (w->joints.slots[j].joint == je->joint) w->joints.release(static_cast<int32_t>(j));
  // Ending contacts would report shapes whose slots are already free; the
  // owner of the body drops its own bookkeeping instead.
  w->world->SetContactListener(nullptr);
  w->world->DestroyBody(body);
  w->world->SetContactListener(&w->listener);
  // Released last: `s` points into this slot and the slot is cleared here.
  w->bodies.release(id.index1 - 1);
}

bool PhysBody_IsValid(PhysBodyId id) { return bodyOf(id) != nullptr; }
void* PhysBody_GetUserData(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  return s ? s->userData : nullptr;
}
// Places the body there at once, without colliding with what lies between. A NaN or infinite value
// leaves it where it was.
void PhysBody_SetTransform(PhysBodyId id, PhysVec2 p, float angle) {
  if (!finite(p) || !std::isfinite(angle)) return;
  if (BodySlot* s = bodyOf(id)) s->body->SetTransform(v(p), angle);
}
PhysVec2 PhysBody_GetPosition(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  return s ? v(s->body->GetPosition()) : PhysVec2{};
}
float PhysBody_GetAngle(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  return s ? s->body->GetAngle() : 0.0f;
}
void PhysBody_SetLinearVelocity(PhysBodyId id, PhysVec2 vel) {
  if (!finite(vel)) return;
  if (BodySlot* s = bodyOf(id)) s->body->SetLinearVelocity(v(vel));
}
PhysVec2 PhysBody_GetLinearVelocity(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  return s ? v(s->body->GetLinearVelocity()) : PhysVec2{};
}
void PhysBody_SetAngularVelocity(PhysBodyId id, float av) {
  if (!std::isfinite(av)) return;
  if (BodySlot* s = bodyOf(id)) s->body->SetAngularVelocity(av);
}
void PhysBody_SetAwake(PhysBodyId id, bool awake) {
  if (BodySlot* s = bodyOf(id)) s->body->SetAwake(awake);
}
bool PhysBody_IsAwake(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  return s && s->body->IsAwake();
}

// Fills `out` with touching pairs up to its size and returns how many were written; pairs beyond
// that are dropped. The pairs keep Box2D's A and B order, so the body may be on either side, and
// sensor overlaps are among them.
int PhysBody_GetContactData(PhysBodyId id, std::span<PhysContactData> out) {
  WorldState* w = nullptr;
  BodySlot* s = bodyOf(id, &w);
  if (!s) return 0;
  int n = 0;
  for (b2ContactEdge* ce = s->body->GetContactList(); ce && static_cast<size_t>(n) < out.size(); ce = ce->next) {
    if (!ce->contact->IsTouching()) continue;
    out[n++] = {w->shapeId(ce->contact->GetFixtureA()), w->shapeId(ce->contact->GetFixtureB())};
  }
  return n;
}

// Points past Box2D's limit of corners are ignored, and the rest become their convex hull, so a
// concave outline is filled in. The empty id means bad points or a stale body.
PhysShapeId PhysShape_CreatePolygon(PhysBodyId body, const PhysShapeDef& def, std::span<const PhysVec2> points) {
  if (points.size() < 3) return {};
  b2Vec2 pts[b2_maxPolygonVertices];
  int n = static_cast<int>(std::min<size_t>(points.size(), b2_maxPolygonVertices));
  for (int i = 0; i < n; ++i) {
    if (!usable(points[i])) return {};
    pts[i] = v(points[i]);
  }
  // Box2D takes the hull and quietly makes a unit box of a degenerate point
  // set: refuse sets that span no area first.
  bool area = false;
  // The cross product is twice a triangle's area, and one triple above the threshold is enough.
  // (0, 0), (1, 0), (2, 0) give 0 and are refused; (0, 0), (0.1, 0), (0, 0.1) give 0.01, well over
  // the 0.0001 that the usual slop of 0.005 makes.
  for (int i = 0; i < n && !area; ++i)
    for (int j = i + 1; j < n && !area; ++j)
      for (int k = j + 1; k < n && !area; ++k)
        area = std::fabs(b2Cross(pts[j] - pts[i], pts[k] - pts[i])) > 4 * b2_linearSlop * b2_linearSlop;
  if (!area) return {};
  b2PolygonShape shape;
  shape.Set(pts, n);
  return addFixture(body, def, shape);
}

// `half` holds half the width and height. The comparisons are written as !(x > 0) so that NaN is
// refused along with zero and negative sizes.
PhysShapeId PhysShape_CreateBox(PhysBodyId body, const PhysShapeDef& def, PhysVec2 half, PhysVec2 center) {
  if (!(half.x > 0) || !(half.y > 0) || !usable(half) || !usable(center)) return {};
  b2PolygonShape shape;
  shape.SetAsBox(half.x, half.y, v(center), 0);
  return addFixture(body, def, shape);
}

PhysShapeId PhysShape_CreateCircle(PhysBodyId body, const PhysShapeDef& def, PhysVec2 center, float radius) {
  if (!(radius > 0) || !usable(radius) || !usable(center)) return {};
  b2CircleShape shape;
  shape.m_p = v(center);
  shape.m_radius = radius;
  return addFixture(body, def, shape);
}

PhysShapeId PhysShape_CreateSegment(PhysBodyId body, const PhysShapeDef& def, PhysVec2 a, PhysVec2 b) {
  if (!usable(a) || !usable(b)) return {};
  b2EdgeShape shape;
  shape.SetTwoSided(v(a), v(b));
  return addFixture(body, def, shape);
}

// Makes the box first and then the end circles, writes their ids to `out` and returns how many
// there are. The caller has to keep them all: each id stands for one fixture, and destroying one
// leaves the others.
int PhysShape_CreateCapsule(PhysBodyId body, const PhysShapeDef& def, PhysVec2 c1, PhysVec2 c2, float radius,
                            PhysShapeId out[3]) {
  if (!usable(c1) || !usable(c2) || !(radius > 0) || !usable(radius)) return 0;
  int n = 0;
  float dx = c2.x - c1.x, dy = c2.y - c1.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // A capsule with no length is a plain circle. Its capsulePart stays 0, so the outline and
  // PhysBody_FindCapsule treat it as a circle.
  if (!(len > 1e-6f)) {
    out[0] = PhysShape_CreateCircle(body, def, c1, radius);
    return out[0].index1 ? 1 : 0;
  }
  // Each end circle overlaps the box in a half disc. The box and the circles
  // get the densities that give the three together the capsule's mass and
  // rotational inertia (half density for the circles when that fails).
  const double r = radius, l = len, pi = b2_pi;
  // `dc` is how far a half disc's centroid lies from its flat side. The inertia of an end cap is
  // first taken about that centroid and then moved to the capsule's middle.
  const double rect = 2 * r * l, disc = pi * r * r, half = disc / 2, dc = 4 * r / (3 * pi);
  const double mass = rect + disc;
  const double inertia =
      rect * (l * l + 4 * r * r) / 12 + 2 * (half * r * r / 2 - half * dc * dc + half * (l / 2 + dc) * (l / 2 + dc));
  // Two equations in the two density scales x and y: a1·x + b1·y = mass and a2·x + b2·y = inertia,
  // with the circles counted whole. For r 1 and l 2 they give x about 0.2 and y about 1.009, and 4
  // × 0.2 + 6.283 × 1.009 is the capsule's mass of 7.14.
  const double a1 = rect, b1 = 2 * disc, a2 = rect * (l * l + 4 * r * r) / 12, b2 = 2 * disc * (r * r / 2 + l * l / 4);
  const double det = a1 * b2 - a2 * b1;
  // The fallback still gets the mass right, since half of two whole discs is the one disc the
  // capsule's ends make up; only the inertia is then approximate. It also covers solutions with a
  // negative density.
  double boxScale = 1, circleScale = 0.5;
  if (std::fabs(det) > 1e-12) {
    double x = (mass * b2 - inertia * b1) / det, y = (a1 * inertia - a2 * mass) / det;
    if (x >= 0 && y >= 0) boxScale = x, circleScale = y;
  }
  b2PolygonShape box;
  box.SetAsBox(len / 2, radius, b2Vec2((c1.x + c2.x) / 2, (c1.y + c2.y) / 2), std::atan2(dy, dx));
  PhysShapeDef part = def;
  part.density = def.density * static_cast<float>(boxScale);
  PhysShapeId head = addFixture(body, part, box);
  if (!head.index1) return 0;
  out[n++] = head;
  // Good only until the next shape is made, which can move the slots. That is why the circles
  // below are looked up by id.
  ShapeSlot* hs = shapeOfId(head);
  hs->capsulePart = 1;
  hs->capsule = {c1, c2, radius};
  hs->densityScale = static_cast<float>(boxScale);
  part.density = def.density * static_cast<float>(circleScale);
  for (PhysVec2 c : {c1, c2}) {
    PhysShapeId id = PhysShape_CreateCircle(body, part, c, radius);
    if (!id.index1) continue;
    shapeOfId(id)->capsulePart = 2;
    shapeOfId(id)->densityScale = static_cast<float>(circleScale);
    out[n++] = id;
  }
  return n;
}

// The listener is off while Box2D removes the fixture, so no end event is recorded for touches it
// had. The slot is released after that, since the fixture is reached through it.
void PhysShape_Destroy(PhysShapeId id) {
  WorldState* w = nullptr;
  ShapeSlot* s = shapeOfId(id, &w);
  if (!s) return;
  b2Fixture* f = s->fixture;
  w->world->SetContactListener(nullptr);
  f->GetBody()->DestroyFixture(f);
  w->world->SetContactListener(&w->listener);
  w->shapes.release(id.index1 - 1);
}

bool PhysShape_IsValid(PhysShapeId id) { return shapeOfId(id) != nullptr; }

PhysBodyId PhysShape_GetBody(PhysShapeId id) {
  WorldState* w = nullptr;
  ShapeSlot* s = shapeOfId(id, &w);
  if (!s) return {};
  // The body is still live whenever the shape is, because PhysBody_Destroy frees the shape slots
  // as well, so its generation can be read without a check.
  return PhysBodyId{s->body1, id.world0, w->bodies.slots[s->body1 - 1].generation};
}

void* PhysShape_GetUserData(PhysShapeId id) {
  ShapeSlot* s = shapeOfId(id);
  return s ? s->userData : nullptr;
}

namespace {
// Revolute and prismatic joints name their limits and motor strength apart
// (angles and torque, translations and force) but set them alike.
// Limits that aren't numbers limit nothing (Box2D aborts on them).
bool limitUsable(const PhysJointDef& def) {
  return def.enableLimit && !std::isnan(def.lower) && !std::isnan(def.upper);
}

// The member pointers name the fields that differ between the two joint types. The bounds set here
// keep the caller's order; PhysJoint_Create then overwrites them with the sorted pair.
template <class D>
void limitAndMotor(D& d, const PhysJointDef& def, float D::*lower, float D::*upper, float D::*maxMotor) {
  d.enableLimit = limitUsable(def);
  d.*lower = d.enableLimit ? def.lower : 0;
  d.*upper = d.enableLimit ? def.upper : 0;
  d.enableMotor = def.enableMotor;
  d.motorSpeed = def.motorSpeed;
  d.*maxMotor = def.maxMotor;
}
}  // namespace

// Changes one fixture, so a capsule needs the call for each of its ids. Contacts that exist
// already keep the friction and restitution they were mixed with.
void PhysShape_SetMaterial(PhysShapeId id, float friction, float restitution, float density) {
  ShapeSlot* s = shapeOfId(id);
  if (!s || !s->fixture) return;
  s->fixture->SetFriction(friction);
  s->fixture->SetRestitution(restitution);
  // Box2D aborts on a density below 0 or not a number.
  const float scaled = density * s->densityScale;
  // The scale keeps a capsule's parts in proportion: density 5 on a part with scale 0.2 sets 1.
  s->fixture->SetDensity(scaled > 0 && std::isfinite(scaled) ? scaled : 0.0f);
  // SetDensity alone doesn't change the body's mass; it takes effect with this call.
  s->fixture->GetBody()->ResetMassData();
}

void* PhysShape_Box2DFixture(PhysShapeId id) {
  ShapeSlot* s = shapeOfId(id);
  return s ? s->fixture : nullptr;
}

void* PhysBody_Box2DBody(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  return s ? s->body : nullptr;
}

bool PhysShape_IsSensor(PhysShapeId id) {
  ShapeSlot* s = shapeOfId(id);
  return s && s->sensor;
}

// Describes the shape in its body's local space. A capsule answers once, through its box; its
// circles return false, so walking the body's shapes doesn't show them twice. `out` is left alone
// when the id is stale or the shape is a capsule's circle.
bool PhysShape_GetOutline(PhysShapeId id, PhysShapeOutline* out) {
  static_assert(b2_maxPolygonVertices <= 8, "PhysShapeOutline holds eight corners");
  ShapeSlot* s = shapeOfId(id);
  if (!s || !s->fixture || s->capsulePart == 2) return false;
  *out = PhysShapeOutline{};
  out->sensor = s->sensor;
  if (s->capsulePart == 1) {
    out->form = PhysShapeForm::Capsule;
    out->points[0] = s->capsule.c1;
    out->points[1] = s->capsule.c2;
    out->count = 2;
    out->radius = s->capsule.radius;
    return true;
  }
  const b2Shape* shape = s->fixture->GetShape();
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      auto* c = static_cast<const b2CircleShape*>(shape);
      out->form = PhysShapeForm::Circle;
      out->points[0] = v(c->m_p);
      out->count = 1;
      out->radius = c->m_radius;
      return true;
    }
    case b2Shape::e_edge: {
      auto* e = static_cast<const b2EdgeShape*>(shape);
      out->form = PhysShapeForm::Segment;
      out->points[0] = v(e->m_vertex1);
      out->points[1] = v(e->m_vertex2);
      out->count = 2;
      return true;
    }
    case b2Shape::e_polygon: {
      auto* p = static_cast<const b2PolygonShape*>(shape);
      out->form = PhysShapeForm::Polygon;
      out->count = p->m_count;
      for (int i = 0; i < p->m_count; ++i) out->points[i] = v(p->m_vertices[i]);
      return true;
    }
    default: return false;
  }
}

// Lists the ids in the order the shapes were made, which PhysBody_FindCapsule relies on to find
// the first one. `out` is emptied even for a stale id.
void PhysBody_GetShapes(PhysBodyId id, std::vector<PhysShapeId>& out) {
  out.clear();
  WorldState* w = nullptr;
  BodySlot* s = bodyOf(id, &w);
  if (!s) return;
  // Box2D keeps the newest fixture first.
  for (b2Fixture* f = s->body->GetFixtureList(); f; f = f->GetNext()) out.push_back(w->shapeId(f));
  std::reverse(out.begin(), out.end());
}

float PhysBody_GetMass(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  return s ? s->body->GetMass() : 0.0f;
}

// About the centre of mass: Box2D reports it about the body's origin, so the mass × distance² term
// is taken off, as in invInertia.
float PhysBody_GetInertia(PhysBodyId id) {
  BodySlot* s = bodyOf(id);
  if (!s) return 0;
  const b2Body* b = s->body;
  return b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
}

// Takes the body's first capsule or circle in creation order; a circle comes back as a capsule
// whose ends coincide. A capsule's own circles (part 2) are passed over. `out` is untouched on
// false.
bool PhysBody_FindCapsule(PhysBodyId id, PhysCapsule* out) {
  WorldState* w = nullptr;
  BodySlot* s = bodyOf(id, &w);
  if (!s) return false;
  std::vector<PhysShapeId> shapes;
  PhysBody_GetShapes(id, shapes);
  for (PhysShapeId sid : shapes) {
    const ShapeSlot& slot = w->shapes.slots[sid.index1 - 1];
    if (slot.capsulePart == 1) {
      *out = slot.capsule;
      return true;
    }
    if (slot.capsulePart == 0 && slot.fixture->GetType() == b2Shape::e_circle) {
      auto* c = static_cast<const b2CircleShape*>(slot.fixture->GetShape());
      *out = {v(c->m_p), v(c->m_p), c->m_radius};
      return true;
    }
  }
  return false;
}

// Turns the description into the Box2D joint of its type and takes a slot once that exists, so a
// refused joint uses none. Stale bodies, a body joined to itself and points that aren't finite
// give the empty id.
PhysJointId PhysJoint_Create(PhysWorldId id, const PhysJointDef& def) {
  WorldState* w = worldOf(id);
  BodySlot* a = bodyOf(def.bodyA);
  BodySlot* b = bodyOf(def.bodyB);
  if (!w || !a || !b || a == b || !finite(def.anchor) || !finite(def.anchorB) || !finite(def.axis)) return {};
  b2Joint* j = nullptr;
  const bool limited = limitUsable(def);
  // Limits given the wrong way round are sorted, so 2 and -1 become -1 to 2. Unusable limits
  // become 0 and 0 with the limit switched off.
  float lo = limited ? std::min(def.lower, def.upper) : 0, hi = limited ? std::max(def.lower, def.upper) : 0;
  b2Vec2 axis = v(def.axis);
  // Normalize returns the old length, so a zero axis is noticed here and replaced by the x axis.
  if (axis.Normalize() < b2_epsilon) axis = b2Vec2(1, 0);
  auto finish = [&](b2JointDef& d) {
    d.collideConnected = def.collideConnected;
    // Joints keep the caller's own pointer in Box2D's user data, unlike bodies and shapes, whose
    // user data is a slot index.
    d.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
    j = w->world->CreateJoint(&d);
  };
  switch (def.type) {
    case PhysJointType::Revolute: {
      b2RevoluteJointDef d;
      d.Initialize(a->body, b->body, v(def.anchor));
      limitAndMotor(d, def, &b2RevoluteJointDef::lowerAngle, &b2RevoluteJointDef::upperAngle,
                    &b2RevoluteJointDef::maxMotorTorque);
      d.lowerAngle = lo;
      d.upperAngle = hi;
      finish(d);
      break;
    }
    case PhysJointType::Distance: {
      b2DistanceJointDef d;
      d.Initialize(a->body, b->body, v(def.anchor), v(def.anchorB));
      // Without a spring the rope is rigid at its length (Initialize sets
      // both bounds to it); limits bound the length a spring may take.
      if (def.enableSpring && def.hertz > 0) {
        b2LinearStiffness(d.stiffness, d.damping, def.hertz, def.dampingRatio, a->body, b->body);
        // The shortest length stays at least the slop, so the anchors have a distance between them
        // to work with, and the longest is held at or above the shortest: limits of -2 and -1 both
        // end up at the slop.
        d.minLength = limited ? std::max(lo, b2_linearSlop) : b2_linearSlop;
        d.maxLength = limited ? std::max(hi, d.minLength) : FLT_MAX;
      }
      finish(d);
      break;
    }
    case PhysJointType::Prismatic: {
      b2PrismaticJointDef d;
      d.Initialize(a->body, b->body, v(def.anchor), axis);
      limitAndMotor(d, def, &b2PrismaticJointDef::lowerTranslation, &b2PrismaticJointDef::upperTranslation,
                    &b2PrismaticJointDef::maxMotorForce);
      d.lowerTranslation = lo;
      d.upperTranslation = hi;
      finish(d);
      break;
    }
    case PhysJointType::Weld: {
      b2WeldJointDef d;
      d.Initialize(a->body, b->body, v(def.anchor));
      if (def.enableSpring && def.hertz > 0)
        b2AngularStiffness(d.stiffness, d.damping, def.hertz, def.dampingRatio, a->body, b->body);
      finish(d);
      break;
    }
    case PhysJointType::Wheel: {
      b2WheelJointDef d;
      d.Initialize(a->body, b->body, v(def.anchor), axis);
      d.enableMotor = def.enableMotor;
      d.motorSpeed = def.motorSpeed;
      d.maxMotorTorque = def.maxMotor;
      d.enableLimit = limited;
      d.lowerTranslation = lo;
      d.upperTranslation = hi;
      if (def.enableSpring && def.hertz > 0)
        b2LinearStiffness(d.stiffness, d.damping, def.hertz, def.dampingRatio, a->body, b->body);
      finish(d);
      break;
    }
  }
  if (!j) return {};
  int32_t i = w->joints.take();
  JointSlot& s = w->joints.slots[i];
  s.joint = j;
  s.type = def.type;
  // These two Box2D 2.4 joints have no spring of their own, so emulateJoint supplies one on each
  // step. Weld, wheel and distance joints got theirs above as stiffness and damping.
  s.spring = def.enableSpring && (def.type == PhysJointType::Revolute || def.type == PhysJointType::Prismatic);
  // Without a spring the rope is rigid and a motor has nothing to move.
  s.motor = def.enableMotor && def.type == PhysJointType::Distance && def.enableSpring && def.hertz > 0;
  s.hertz = def.hertz;
  s.dampingRatio = def.dampingRatio;
  s.motorSpeed = def.motorSpeed;
  s.maxMotor = def.maxMotor;
  return PhysJointId{i + 1, w->index0, s.generation};
}

// Removes one joint and leaves its bodies. Joints of a destroyed body are already gone, so their
// ids do nothing here.
void PhysJoint_Destroy(PhysJointId id) {
  WorldState* w = nullptr;
  JointSlot* s = slotOf(id, &WorldState::joints, &w);
  if (!s) return;
  w->world->DestroyJoint(s->joint);
  w->joints.release(id.index1 - 1);
}

bool PhysJoint_IsValid(PhysJointId id) { return slotOf(id, &WorldState::joints) != nullptr; }

// The anchors are in world space and follow the bodies. Both pointers must be valid; they are
// written only when the id is live.
bool PhysJoint_GetAnchors(PhysJointId id, PhysVec2* a, PhysVec2* b) {
  JointSlot* s = slotOf(id, &WorldState::joints);
  if (!s) return false;
  *a = v(s->joint->GetAnchorA());
  *b = v(s->joint->GetAnchorB());
  return true;
}

// The joint's one moving quantity: radians for a revolute, distance along the axis for a prismatic
// or wheel, and the present length for a distance joint. A weld has none and gives 0, as does a
// stale id.
float PhysJoint_GetValue(PhysJointId id) {
  JointSlot* s = slotOf(id, &WorldState::joints);
  if (!s) return 0;
  switch (s->type) {
    case PhysJointType::Revolute: return static_cast<b2RevoluteJoint*>(s->joint)->GetJointAngle();
    case PhysJointType::Prismatic: return static_cast<b2PrismaticJoint*>(s->joint)->GetJointTranslation();
    case PhysJointType::Wheel: return static_cast<b2WheelJoint*>(s->joint)->GetJointTranslation();
    case PhysJointType::Distance: return static_cast<b2DistanceJoint*>(s->joint)->GetCurrentLength();
    case PhysJointType::Weld: return 0;
  }
  return 0;
}

}  // namespace ambervane
