// Type information of every node kind, from one table: name, size, the
// embedded base and the events with their describing sentences.
#include <cstddef>

#include "engine/audio/audio_player.h"
#include "engine/core/camera_nodes.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/importers/tile_nodes.h"
#include "engine/ui/ui_nodes.h"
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

const FieldInfo SPRITE_FIELDS[] = {EMBED(Sprite, node, Node)};
const FieldInfo ANIMATED_SPRITE_FIELDS[] = {EMBED(AnimatedSprite, node, Node)};
const FieldInfo LABEL_FIELDS[] = {EMBED(Label, node, Node)};
const FieldInfo MENU_FIELDS[] = {
    EMBED(Menu, node, Node),
    EVENT(Menu, onButtonPressed, "An item was chosen (data: its index)", ""),
    EVENT(Menu, onValueChanged, "An item's value changed (data: its index)", ""),
    EVENT(Menu, onFocusChanged, "Another item got the focus (data: its index)", ""),
    EVENT(Menu, onBackPressed, "Back was pressed", ""),
};
const FieldInfo UI_CONTROL_FIELDS[] = {
    EMBED(UIControl, node, Node),
    EVENT(UIControl, onPressed, "It was pressed", ""),
    EVENT(UIControl, onChanged, "Its value or text changed", ""),
};
const FieldInfo PANEL_FIELDS[] = {EMBED(Panel, control, UIControl)};
const FieldInfo BUTTON_FIELDS[] = {EMBED(Button, control, UIControl)};
const FieldInfo PROGRESS_BAR_FIELDS[] = {EMBED(ProgressBar, control, UIControl)};
const FieldInfo TEXT_FIELD_FIELDS[] = {EMBED(TextField, control, UIControl)};
const FieldInfo SCROLL_BOX_FIELDS[] = {EMBED(ScrollBox, control, UIControl)};
const FieldInfo RICH_TEXT_FIELDS[] = {EMBED(RichText, control, UIControl)};
const FieldInfo TOUCH_CONTROL_FIELDS[] = {EMBED(TouchControl, node, Node)};
const FieldInfo VIRTUAL_JOYSTICK_FIELDS[] = {EMBED(VirtualJoystick, control, TouchControl)};
const FieldInfo TOUCH_BUTTON_FIELDS[] = {
    EMBED(TouchButton, control, TouchControl),
    EVENT(TouchButton, onPressed, "The button was touched", ""),
    EVENT(TouchButton, onReleased, "The finger left the button", ""),
};
const FieldInfo DIALOGUE_BOX_FIELDS[] = {
    EMBED(DialogueBox, node, Node),
    EVENT(DialogueBox, onLine, "A line is shown", ""),
    EVENT(DialogueBox, onCommand, "A command step was reached", ""),
    EVENT(DialogueBox, onFinished, "The conversation ended", ""),
};
const FieldInfo PARTICLE_EMITTER_FIELDS[] = {
    EMBED(ParticleEmitter, node, Node),
    EVENT(ParticleEmitter, onFinished, "A one-shot emission ended and its last particle died", ""),
};
const FieldInfo ANIMATOR_FIELDS[] = {
    EMBED(Animator, node, Node),
    EVENT(Animator, onFinished, "A clip that doesn't loop ended (data: the clip's name)", ""),
    EVENT(Animator, onEvent, "An event key was passed (data: its value)", ""),
};
const FieldInfo STATE_MACHINE_FIELDS[] = {
    EMBED(StateMachine, node, Node),
    EVENT(StateMachine, onStateEntered, "A state was entered (data: its name)", ""),
    EVENT(StateMachine, onStateExited, "A state was left (data: its name)", ""),
};
const FieldInfo NAV_REGION_FIELDS[] = {EMBED(NavRegion, node, Node)};
const FieldInfo NAV_AGENT_FIELDS[] = {
    EMBED(NavAgent, node, Node),
    EVENT(NavAgent, onArrived, "It reached its target", ""),
    EVENT(NavAgent, onPathFailed, "No path leads to its target", ""),
};
const FieldInfo SKELETON_FIELDS[] = {EMBED(Skeleton2D, node, Node)};
const FieldInfo BONE_FIELDS[] = {EMBED(Bone2D, node, Node)};
const FieldInfo SKINNED_MESH_FIELDS[] = {EMBED(SkinnedMesh, node, Node)};
const FieldInfo LDTK_LEVEL_FIELDS[] = {
    EMBED(LDtkLevelNode, node, Node),
    EVENT(LDtkLevelNode, onEntitySpawned, "An entity of the level became a node (data: the node)", ""),
    EVENT(LDtkLevelNode, onReloaded, "The LDtk file changed on disk and the level was built again", ""),
};
const FieldInfo TILE_MAP_FIELDS[] = {EMBED(TileMapNode, node, Node)};
const FieldInfo TILE_MAP_LAYER_FIELDS[] = {EMBED(TileMapLayer, node, Node)};

}  // namespace

// The table: kind, its field list.
#define AMBERVANE_NODE_KIND_TABLE(X)          \
  X(Node, NODE_FIELDS)                        \
  X(Camera2D, CAMERA2D_FIELDS)                \
  X(CameraZone, CAMERA_ZONE_FIELDS)           \
  X(ParallaxLayer, PARALLAX_FIELDS)           \
  X(CameraView, CAMERA_VIEW_FIELDS)           \
  X(ScreenEffect, SCREEN_EFFECT_FIELDS)       \
  X(PhysicsBody, PHYSICS_BODY_FIELDS)         \
  X(StaticBody, STATIC_BODY_FIELDS)           \
  X(DynamicBody, DYNAMIC_BODY_FIELDS)         \
  X(Area, AREA_FIELDS)                        \
  X(CharacterMover, CHARACTER_FIELDS)         \
  X(CollisionShape, COLLISION_SHAPE_FIELDS)   \
  X(RayCast, RAY_CAST_FIELDS)                 \
  X(Joint, JOINT_FIELDS)                      \
  X(IKChain, IK_CHAIN_FIELDS)                 \
  X(AudioPlayer, AUDIO_PLAYER_FIELDS)         \
  X(Sprite, SPRITE_FIELDS)                    \
  X(AnimatedSprite, ANIMATED_SPRITE_FIELDS)   \
  X(Label, LABEL_FIELDS)                      \
  X(Menu, MENU_FIELDS)                        \
  X(UIControl, UI_CONTROL_FIELDS)             \
  X(Panel, PANEL_FIELDS)                      \
  X(Button, BUTTON_FIELDS)                    \
  X(ProgressBar, PROGRESS_BAR_FIELDS)         \
  X(TextField, TEXT_FIELD_FIELDS)             \
  X(ScrollBox, SCROLL_BOX_FIELDS)             \
  X(RichText, RICH_TEXT_FIELDS)               \
  X(TouchControl, TOUCH_CONTROL_FIELDS)       \
  X(VirtualJoystick, VIRTUAL_JOYSTICK_FIELDS) \
  X(TouchButton, TOUCH_BUTTON_FIELDS)         \
  X(DialogueBox, DIALOGUE_BOX_FIELDS)         \
  X(ParticleEmitter, PARTICLE_EMITTER_FIELDS) \
  X(Animator, ANIMATOR_FIELDS)                \
  X(StateMachine, STATE_MACHINE_FIELDS)       \
  X(NavRegion, NAV_REGION_FIELDS)             \
  X(NavAgent, NAV_AGENT_FIELDS)               \
  X(Skeleton2D, SKELETON_FIELDS)              \
  X(Bone2D, BONE_FIELDS)                      \
  X(SkinnedMesh, SKINNED_MESH_FIELDS)         \
  X(LDtkLevelNode, LDTK_LEVEL_FIELDS)         \
  X(TileMapNode, TILE_MAP_FIELDS)             \
  X(TileMapLayer, TILE_MAP_LAYER_FIELDS)

#define AMBERVANE_DEFINE_KIND_(T, FIELDS) \
  const TypeInfo T::Type{#T, sizeof(T), alignof(T), TypeShape::Struct, FIELDS, TypeInfo_Destruct<T>};
AMBERVANE_NODE_KIND_TABLE(AMBERVANE_DEFINE_KIND_)

}  // namespace ambervane
