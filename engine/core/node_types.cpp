// Type records of the core's node kinds: the plain node and the camera tools.
#include "engine/core/kind_types.h"
#include "engine/core/camera_nodes.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

const FieldInfo NODE_FIELDS[] = {
    AMBERVANE_EVENT(Node, onEnter, "It joined the scene (the update after it was added)", ""),
    AMBERVANE_EVENT(Node, onExit, "It's leaving the scene (removed, or the scene ended), before it's freed", ""),
};
const FieldInfo CAMERA2D_FIELDS[] = {
    AMBERVANE_EMBED(Camera2D, node, Node),
    AMBERVANE_EVENT(Camera2D, onPanFinished, "A timed pan (Camera2D_MoveTo) reached its end", ""),
    AMBERVANE_EVENT(Camera2D, onShakeFinished, "A camera shake ended", ""),
};
const FieldInfo CAMERA_ZONE_FIELDS[] = {AMBERVANE_EMBED(CameraZone, node, Node)};
const FieldInfo PARALLAX_FIELDS[] = {AMBERVANE_EMBED(ParallaxLayer, node, Node)};
const FieldInfo CAMERA_VIEW_FIELDS[] = {AMBERVANE_EMBED(CameraView, node, Node)};
const FieldInfo SCREEN_EFFECT_FIELDS[] = {AMBERVANE_EMBED(ScreenEffect, node, Node)};

}  // namespace

AMBERVANE_DEFINE_KIND(Node, NODE_FIELDS)
AMBERVANE_DEFINE_KIND(Camera2D, CAMERA2D_FIELDS)
AMBERVANE_DEFINE_KIND(CameraZone, CAMERA_ZONE_FIELDS)
AMBERVANE_DEFINE_KIND(ParallaxLayer, PARALLAX_FIELDS)
AMBERVANE_DEFINE_KIND(CameraView, CAMERA_VIEW_FIELDS)
AMBERVANE_DEFINE_KIND(ScreenEffect, SCREEN_EFFECT_FIELDS)

}  // namespace ambervane
