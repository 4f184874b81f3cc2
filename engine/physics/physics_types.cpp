// Type records of the physics node kinds: bodies, shapes, ray casts and joints.
#include "engine/core/kind_types.h"
#include "engine/physics/physics.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

// Pairs each physics node kind with a table of its fields, which the macro lines at the end turn
// into the kind's type record. Every table starts with the embedded base: the body kinds and
// CharacterMover embed PhysicsBody, which embeds Node, while shapes, ray casts and joints embed
// Node directly. An event row adds a description and a line of handler code that unpacks the
// event's data.
const FieldInfo PHYSICS_BODY_FIELDS[] = {
    AMBERVANE_EMBED(PhysicsBody, node, Node),
    AMBERVANE_EVENT(PhysicsBody, onCollisionEnter, "A body started touching it (an Area: a body came in)",
                    "collision := e.Collision_FromEvent(data)"),
    AMBERVANE_EVENT(PhysicsBody, onCollisionExit, "A body stopped touching it (an Area: a body went out)",
                    "collision := e.Collision_FromEvent(data)"),
    AMBERVANE_EVENT(PhysicsBody, onAreaEnter, "It entered an Area (collision.other is the Area)",
                    "collision := e.Collision_FromEvent(data)"),
    AMBERVANE_EVENT(PhysicsBody, onAreaExit, "It left an Area (collision.other is the Area)",
                    "collision := e.Collision_FromEvent(data)"),
};
// Holds the base row alone, since the collision and area events are members of the embedded
// PhysicsBody and are described in its table.
const FieldInfo STATIC_BODY_FIELDS[] = {AMBERVANE_EMBED(StaticBody, body, PhysicsBody)};
const FieldInfo DYNAMIC_BODY_FIELDS[] = {AMBERVANE_EMBED(DynamicBody, body, PhysicsBody)};
const FieldInfo AREA_FIELDS[] = {AMBERVANE_EMBED(Area, body, PhysicsBody)};
// The last argument is empty in these four rows, so they offer no line for unpacking data.
const FieldInfo CHARACTER_FIELDS[] = {
    AMBERVANE_EMBED(CharacterMover, body, PhysicsBody),
    AMBERVANE_EVENT(CharacterMover, onLanded, "It landed on a floor (a move ended on one after one that didn't)", ""),
    AMBERVANE_EVENT(CharacterMover, onLeftFloor, "It left the floor (jumped, fell or walked off an edge)", ""),
    AMBERVANE_EVENT(CharacterMover, onWallHit, "It ran into a wall", ""),
    AMBERVANE_EVENT(CharacterMover, onCeilingHit, "It hit a ceiling", ""),
};
const FieldInfo COLLISION_SHAPE_FIELDS[] = {AMBERVANE_EMBED(CollisionShape, node, Node)};
// Here the data is the body pointer itself, so the handler line casts it instead of calling
// Collision_FromEvent. That line is plain text the C++ compiler can't check against what is sent.
const FieldInfo RAY_CAST_FIELDS[] = {
    AMBERVANE_EMBED(RayCast, node, Node),
    AMBERVANE_EVENT(RayCast, onHitEnter, "It started hitting a body, or hits another one (data: the body)",
                    "body := cast(^e.PhysicsBody)data.(rawptr)"),
    AMBERVANE_EVENT(RayCast, onHitExit, "It stopped hitting the body it hit (data: that body)",
                    "body := cast(^e.PhysicsBody)data.(rawptr)"),
};
const FieldInfo JOINT_FIELDS[] = {AMBERVANE_EMBED(Joint, node, Node)};

}  // namespace

AMBERVANE_DEFINE_KIND(PhysicsBody, PHYSICS_BODY_FIELDS)
AMBERVANE_DEFINE_KIND(StaticBody, STATIC_BODY_FIELDS)
AMBERVANE_DEFINE_KIND(DynamicBody, DYNAMIC_BODY_FIELDS)
AMBERVANE_DEFINE_KIND(Area, AREA_FIELDS)
AMBERVANE_DEFINE_KIND(CharacterMover, CHARACTER_FIELDS)
AMBERVANE_DEFINE_KIND(CollisionShape, COLLISION_SHAPE_FIELDS)
AMBERVANE_DEFINE_KIND(RayCast, RAY_CAST_FIELDS)
AMBERVANE_DEFINE_KIND(Joint, JOINT_FIELDS)

}  // namespace ambervane
