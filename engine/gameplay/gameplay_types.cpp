// Type records of the gameplay node kinds: sprites, particles, animators, state machines, navigation, skeletons and IK chains.
#include "engine/core/kind_types.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/sprite_nodes.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

const FieldInfo IK_CHAIN_FIELDS[] = {AMBERVANE_EMBED(IKChain, node, Node)};
const FieldInfo SPRITE_FIELDS[] = {AMBERVANE_EMBED(Sprite, node, Node)};
const FieldInfo ANIMATED_SPRITE_FIELDS[] = {AMBERVANE_EMBED(AnimatedSprite, node, Node)};
const FieldInfo PARTICLE_EMITTER_FIELDS[] = {
    AMBERVANE_EMBED(ParticleEmitter, node, Node),
    AMBERVANE_EVENT(ParticleEmitter, onFinished, "A one-shot emission ended and its last particle died", ""),
};
const FieldInfo ANIMATOR_FIELDS[] = {
    AMBERVANE_EMBED(Animator, node, Node),
    AMBERVANE_EVENT(Animator, onFinished, "A clip that doesn't loop ended (data: the clip's name)", ""),
    AMBERVANE_EVENT(Animator, onEvent, "An event key was passed (data: its value)", ""),
};
const FieldInfo STATE_MACHINE_FIELDS[] = {
    AMBERVANE_EMBED(StateMachine, node, Node),
    AMBERVANE_EVENT(StateMachine, onStateEntered, "It entered a state (data: the state's name)",
                    "state := data.(string)"),
    AMBERVANE_EVENT(StateMachine, onStateExited, "It left a state (data: the state's name)", "state := data.(string)"),
};
const FieldInfo NAV_REGION_FIELDS[] = {AMBERVANE_EMBED(NavRegion, node, Node)};
const FieldInfo NAV_AGENT_FIELDS[] = {
    AMBERVANE_EMBED(NavAgent, node, Node),
    AMBERVANE_EVENT(NavAgent, onArrived, "It reached its target", ""),
    AMBERVANE_EVENT(NavAgent, onPathFailed, "No path leads to its target", ""),
};
const FieldInfo SKELETON_FIELDS[] = {AMBERVANE_EMBED(Skeleton2D, node, Node)};
const FieldInfo BONE_FIELDS[] = {AMBERVANE_EMBED(Bone2D, node, Node)};
const FieldInfo SKINNED_MESH_FIELDS[] = {AMBERVANE_EMBED(SkinnedMesh, node, Node)};

}  // namespace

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
