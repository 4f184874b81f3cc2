// Type information of every node kind, from one table: name, size, the
// embedded base and the events with their describing sentences.
#include <cstddef>

#include "engine/audio/audio_player.h"
#include "engine/core/camera_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/physics/physics.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

#define EMBED(T, f, B)                         \
  FieldInfo {                                  \
#f, &B::Type, offsetof(T, f), true, {}, {} \
  }
#define EVENT(T, f, sentence, hint) \
  FieldInfo { #f, &EventSubject_Type, offsetof(T, f), false, sentence, hint }

namespace {

const FieldInfo NODE_FIELDS[] = {
    EVENT(Node, onEnter, "It joined the scene (the update after it was added)", ""),
    EVENT(Node, onExit, "It's leaving the scene (removed, or the scene ended), before it's freed", ""),
};
const FieldInfo CAMERA2D_FIELDS[] = {
    EMBED(Camera2D, node, Node),
    EVENT(Camera2D, onPanFinished, "A timed pan (Camera2D_MoveTo) reached its end", ""),
    EVENT(Camera2D, onShakeFinished, "A camera shake ended", ""),
};
const FieldInfo CAMERA_ZONE_FIELDS[] = {EMBED(CameraZone, node, Node)};
const FieldInfo PARALLAX_FIELDS[] = {EMBED(ParallaxLayer, node, Node)};
const FieldInfo CAMERA_VIEW_FIELDS[] = {EMBED(CameraView, node, Node)};
const FieldInfo SCREEN_EFFECT_FIELDS[] = {EMBED(ScreenEffect, node, Node)};
const FieldInfo PHYSICS_BODY_FIELDS[] = {
    EMBED(PhysicsBody, node, Node),
    EVENT(PhysicsBody, onCollisionEnter, "A body started touching it (an Area: a body came in)",
          "collision := (^Collision)(data.(rawptr))"),
    EVENT(PhysicsBody, onCollisionExit, "A body stopped touching it (an Area: a body went out)",
          "collision := (^Collision)(data.(rawptr))"),
    EVENT(PhysicsBody, onAreaEnter, "It entered an Area (collision.other is the Area)",
          "collision := (^Collision)(data.(rawptr))"),
    EVENT(PhysicsBody, onAreaExit, "It left an Area (collision.other is the Area)",
          "collision := (^Collision)(data.(rawptr))"),
};
const FieldInfo STATIC_BODY_FIELDS[] = {EMBED(StaticBody, body, PhysicsBody)};
const FieldInfo DYNAMIC_BODY_FIELDS[] = {EMBED(DynamicBody, body, PhysicsBody)};
const FieldInfo AREA_FIELDS[] = {EMBED(Area, body, PhysicsBody)};
const FieldInfo CHARACTER_FIELDS[] = {EMBED(CharacterMover, body, PhysicsBody)};
const FieldInfo COLLISION_SHAPE_FIELDS[] = {EMBED(CollisionShape, node, Node)};
const FieldInfo RAY_CAST_FIELDS[] = {
    EMBED(RayCast, node, Node),
    EVENT(RayCast, onHitEnter, "It started hitting a body, or hits another one (data: the body)",
          "body := (^PhysicsBody)(data.(rawptr))"),
    EVENT(RayCast, onHitExit, "It stopped hitting the body it hit (data: that body)",
          "body := (^PhysicsBody)(data.(rawptr))"),
};
const FieldInfo JOINT_FIELDS[] = {EMBED(Joint, node, Node)};
const FieldInfo IK_CHAIN_FIELDS[] = {EMBED(IKChain, node, Node)};
const FieldInfo AUDIO_PLAYER_FIELDS[] = {
    EMBED(AudioPlayer, node, Node),
    EVENT(AudioPlayer, onFinished, "What it played ended on its own (not when stopped; a looping sound never ends)",
          ""),
};

}  // namespace

// The table: kind, its field list.
#define AMBERVANE_NODE_KIND_TABLE(X)        \
  X(Node, NODE_FIELDS)                      \
  X(Camera2D, CAMERA2D_FIELDS)              \
  X(CameraZone, CAMERA_ZONE_FIELDS)         \
  X(ParallaxLayer, PARALLAX_FIELDS)         \
  X(CameraView, CAMERA_VIEW_FIELDS)         \
  X(ScreenEffect, SCREEN_EFFECT_FIELDS)     \
  X(PhysicsBody, PHYSICS_BODY_FIELDS)       \
  X(StaticBody, STATIC_BODY_FIELDS)         \
  X(DynamicBody, DYNAMIC_BODY_FIELDS)       \
  X(Area, AREA_FIELDS)                      \
  X(CharacterMover, CHARACTER_FIELDS)       \
  X(CollisionShape, COLLISION_SHAPE_FIELDS) \
  X(RayCast, RAY_CAST_FIELDS)               \
  X(Joint, JOINT_FIELDS)                    \
  X(IKChain, IK_CHAIN_FIELDS)               \
  X(AudioPlayer, AUDIO_PLAYER_FIELDS)

#define AMBERVANE_DEFINE_KIND_(T, FIELDS) \
  const TypeInfo T::Type{#T, sizeof(T), alignof(T), TypeShape::Struct, FIELDS, TypeInfo_Destruct<T>};
AMBERVANE_NODE_KIND_TABLE(AMBERVANE_DEFINE_KIND_)

}  // namespace ambervane
