// Type records of the gameplay node kinds: sprites, particles, animators, state machines, navigation, skeletons and IK chains.
#include "engine/core/kind_types.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/skeleton.h"
#include "engine/gameplay/sprite_nodes.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

// Each table starts with the embedded Node base and then lists the event subjects in the kind's
// record. A row names its member directly, so renaming a field in the header means changing the
// row too. A kind with only the base row, such as this one, lists no events.
const FieldInfo IK_CHAIN_FIELDS[] = {AMBERVANE_EMBED(IKChain, node, Node)};
const FieldInfo SPRITE_FIELDS[] = {AMBERVANE_EMBED(Sprite, node, Node)};
// The subjects sit inside the nested animation member, so each row spells the path through it. The
// descriptions and type assertions are plain strings that the compiler can't check against the
// code sending the events; a changed payload type has to be changed here by hand.
const FieldInfo ANIMATED_SPRITE_FIELDS[] = {
    AMBERVANE_EMBED(AnimatedSprite, node, Node),
    AMBERVANE_EVENT(AnimatedSprite, animation.onFrameChanged, "The animation's frame changed (data: the frame)",
                    "frame := data.(int)"),
    AMBERVANE_EVENT(AnimatedSprite, animation.onAnimationChanged, "Another animation plays (data: its index)",
                    "index := data.(int)"),
    AMBERVANE_EVENT(AnimatedSprite, animation.onAnimationStarted, "An animation started or restarted (data: its index)",
                    "index := data.(int)"),
    AMBERVANE_EVENT(AnimatedSprite, animation.onAnimationEnded, "A non-looping animation finished (data: its index)",
                    "index := data.(int)"),
    AMBERVANE_EVENT(AnimatedSprite, animation.onAnimationLooped, "A looping animation wrapped around (data: its index)",
                    "index := data.(int)"),
    AMBERVANE_EVENT(AnimatedSprite, animation.onAnimationStopped, "The animation was stopped (data: its index)",
                    "index := data.(int)"),
    AMBERVANE_EVENT(AnimatedSprite, animation.onFrameEvent, "A frame with an event shows (data: the event's name)",
                    "name := data.(string)"),
};
const FieldInfo PARTICLE_EMITTER_FIELDS[] = {
    AMBERVANE_EMBED(ParticleEmitter, node, Node),
    AMBERVANE_EVENT(ParticleEmitter, onFinished, "A run ended: it stopped emitting and its last particle died", ""),
};
// Both payloads are strings with different meanings: onFinished carries the clip's name, onEvent
// the value stored in the key that passed.
const FieldInfo ANIMATOR_FIELDS[] = {
    AMBERVANE_EMBED(Animator, node, Node),
    AMBERVANE_EVENT(Animator, onFinished, "A clip that doesn't loop reached its end (data: its name)",
                    "clip := data.(string)"),
    AMBERVANE_EVENT(Animator, onEvent, "An event key of the playing clip passed (data: the key's value)",
                    "name := data.(string)"),
};
const FieldInfo STATE_MACHINE_FIELDS[] = {
    AMBERVANE_EMBED(StateMachine, node, Node),
    AMBERVANE_EVENT(StateMachine, onStateEntered, "It entered a state (data: the state's name)",
                    "state := data.(string)"),
    AMBERVANE_EVENT(StateMachine, onStateExited, "It left a state (data: the state's name)", "state := data.(string)"),
};
const FieldInfo NAV_REGION_FIELDS[] = {AMBERVANE_EMBED(NavRegion, node, Node)};
// CreateNavAgent sets up both subjects in the node's arena; a further event would need its field,
// that set-up and a row here.
const FieldInfo NAV_AGENT_FIELDS[] = {
    AMBERVANE_EMBED(NavAgent, node, Node),
    AMBERVANE_EVENT(NavAgent, onArrived, "It reached its target", ""),
    AMBERVANE_EVENT(NavAgent, onPathFailed, "No path leads to its target", ""),
};
const FieldInfo SKELETON_FIELDS[] = {AMBERVANE_EMBED(Skeleton2D, node, Node)};
const FieldInfo BONE_FIELDS[] = {AMBERVANE_EMBED(Bone2D, node, Node)};
const FieldInfo SKINNED_MESH_FIELDS[] = {AMBERVANE_EMBED(SkinnedMesh, node, Node)};

}  // namespace

// These stand outside the anonymous namespace because a static member such as NavAgent::Type must
// be defined in a namespace that encloses its class. The tables can stay private to the file,
// since they are named only here.
AMBERVANE_DEFINE_KIND(IKChain, IK_CHAIN_FIELDS)
AMBERVANE_DEFINE_KIND(Sprite, SPRITE_FIELDS)
AMBERVANE_DEFINE_KIND(AnimatedSprite, ANIMATED_SPRITE_FIELDS)
AMBERVANE_DEFINE_KIND(ParticleEmitter, PARTICLE_EMITTER_FIELDS)
AMBERVANE_DEFINE_KIND(Animator, ANIMATOR_FIELDS)
AMBERVANE_DEFINE_KIND(StateMachine, STATE_MACHINE_FIELDS)
AMBERVANE_DEFINE_KIND(NavRegion, NAV_REGION_FIELDS)
AMBERVANE_DEFINE_KIND(NavAgent, NAV_AGENT_FIELDS)
AMBERVANE_DEFINE_KIND(Skeleton2D, SKELETON_FIELDS)
AMBERVANE_DEFINE_KIND(Bone2D, BONE_FIELDS)
AMBERVANE_DEFINE_KIND(SkinnedMesh, SKINNED_MESH_FIELDS)

}  // namespace ambervane
