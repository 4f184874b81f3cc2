// The field tables of the scene node record and of the settings records it
// holds. They are the single source of the records' declarations and
// defaults, of the scene reader's attribute mapping, and of the editor's node
// record, its defaults and the scene writer's attribute names, so that what a
// new node holds, what the writer leaves out and what the reader assumes for
// an absent attribute cannot drift apart.
//
// Every table is a macro taking a row macro X; every row has the same columns:
//
//   X(field, Type, def, attr, attr2, form, lo, hi, kinds, wr)
//
//   field  member name (the editor's node record uses the same names)
//   Type   C++ type of the member (lists are std::vector, texts std::string)
//   def    initialiser of the member: the value of a node read without the
//          attribute, used as `Type field = def;`. Kind-specific defaults that
//          differ (touch radius of a TouchButton, the node name) are applied
//          by the reader and by the editor's new-node code on top of it.
//   attr   XML attribute of the `node` element that fills the field, or ""
//          when none does by itself (lists from child elements, nested
//          settings records, fields filled by dedicated code)
//   attr2  second attribute for a pair read from two attributes (the y of
//          a Vec2: `x`/`y`, `width`/`height`, ...), else ""
//   form   text form the attribute is read with (AttrForm); AttrForm::None
//          marks a field that the generic attribute reader does not fill,
//          AttrForm::Nested a settings record with a table of its own
//   lo,hi  limits applied after reading ("at least lo", "clamped to lo..hi");
//          kNoLo / kNoHi when there is none
//   kinds  KindMask. In AMBERVANE_SCENE_NODE_FIELDS: the node kinds that use
//          the field (the inspector, the editor's conversion and the writer
//          care; the reader fills every field for every kind). In the tables
//          of the settings records: the kinds for which the attribute is
//          read at all; other kinds keep `def`.
//   wr     WritePolicy: when the scene writer writes the attribute. Where in
//          the `node` element, and for which kinds, is the per-kind order in
//          scene_node_write.h; a slot there may override the policy.
//
// Changes to these tables are additive only: the editor's records are
// generated from them.
#pragma once
#include <cstdint>
#include <limits>

#include "engine/records/enums.h"

namespace ambervane {

using KindMask = uint64_t;
constexpr KindMask KindBit(SceneNodeKind k) { return KindMask{1} << static_cast<int>(k); }
#define AMBERVANE_KM(K) (::ambervane::KindBit(::ambervane::SceneNodeKind::K))

inline constexpr KindMask KM_ALL = (KindMask{1} << kSceneNodeKindCount) - 1;
inline constexpr KindMask KM_BODIES =
    AMBERVANE_KM(StaticBody) | AMBERVANE_KM(DynamicBody) | AMBERVANE_KM(CharacterMover) | AMBERVANE_KM(Area);
inline constexpr KindMask KM_AUDIO =
    AMBERVANE_KM(AudioPlayer) | AMBERVANE_KM(AudioPlayer2D) | AMBERVANE_KM(MusicPlayer);
inline constexpr KindMask KM_UI = AMBERVANE_KM(Panel) | AMBERVANE_KM(Button) | AMBERVANE_KM(ProgressBar) |
                                  AMBERVANE_KM(TextField) | AMBERVANE_KM(ScrollBox) | AMBERVANE_KM(RichText);
inline constexpr KindMask KM_TOUCH = AMBERVANE_KM(VirtualJoystick) | AMBERVANE_KM(TouchButton);
inline constexpr KindMask KM_CAMERA_TOOLS =
    AMBERVANE_KM(ParallaxLayer) | AMBERVANE_KM(CameraZone) | AMBERVANE_KM(CameraView);
inline constexpr KindMask KM_SPRITES = AMBERVANE_KM(Sprite) | AMBERVANE_KM(AnimatedSprite);
inline constexpr KindMask KM_SHAPES = AMBERVANE_KM(CollisionShape) | AMBERVANE_KM(LightOccluder);
inline constexpr KindMask KM_PHYSICS_TILES = KM_BODIES | AMBERVANE_KM(LDtkLevel) | AMBERVANE_KM(TileMap);

constexpr bool Kinds_Has(KindMask m, SceneNodeKind k) {
  auto i = static_cast<int64_t>(k);
  return i >= 0 && i < kSceneNodeKindCount && (m & (KindMask{1} << i)) != 0;
}

// How an attribute's text is read (the text forms of scene files).
enum class AttrForm : uint8_t {
  None,       // not read by the generic attribute reader
  Nested,     // a settings record with its own table
  Text,       // copied as it stands
  F32,        // whole text a decimal float, else the default
  Int,        // integer rule (sign, base prefix, "_"), else the default
  I32,        // integer rule, kept in the low 32 bits
  Bool,       // "true" or "1" true, any other present text false
  Color,      // "#" and 6 or 8 hex digits, else the default
  Enum,       // exact value name, else value 0
  LayerSet,   // "all" or layer numbers 1..64
  NameList,   // comma-separated names, trimmed, empty ones dropped
  PointList,  // "x,y" pairs separated by white space
  IntList,    // integers separated by white space, bad pieces skipped
  Vec2F32,    // two floats from attr and attr2 (particles: one "x,y" text)
  ColorRamp,  // particle colour ramp: up to 8 "position:colour" stops
};

// When the scene writer writes a field's attribute. A flag (a Bool field) is
// NotDefault too: it appears only with the value opposite its default
// ("visible" only when false, "ySort" only when true).
enum class WritePolicy : uint8_t {
  Never,       // not an attribute of the node element (child elements, fields the editor drops)
  Always,      // written whatever its value
  NotDefault,  // written when it differs from `def`, the value a reader assumes when absent
  Special,     // written by a named exception of the writer (see scene_node_write.h)
};

inline constexpr double kNoLo = -std::numeric_limits<double>::infinity();
inline constexpr double kNoHi = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// The scene node record, in the field order of the engine record.
// clang-format off
#define AMBERVANE_SCENE_NODE_FIELDS(X)                                                                             \
  X(kind, SceneNodeKind, SceneNodeKind::Node2D, "kind", "", None, kNoLo, kNoHi, KM_ALL, Special)                   \
  X(name, std::string, {}, "name", "", None, kNoLo, kNoHi, KM_ALL, Always)                                         \
  X(parent, int64_t, -1, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                                                \
  X(position, Vec2, (Vec2{0, 0}), "x", "y", Vec2F32, kNoLo, kNoHi, KM_ALL, Always)                                 \
  X(rotation, float, 0.0f, "rotation", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                                  \
  X(scale, Vec2, (Vec2{1, 1}), "scaleX", "scaleY", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault)                      \
  X(layer, int64_t, 0, "layer", "", Int, 0, 7, KM_ALL, NotDefault)                                                 \
  X(visible, bool, true, "visible", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                                    \
  X(processMode, ProcessMode, ProcessMode::Inherit, "processMode", "", Enum, kNoLo, kNoHi, KM_ALL, NotDefault)     \
  X(blendMode, BlendMode, BlendMode::Blend, "blendMode", "", Enum, kNoLo, kNoHi, KM_ALL, NotDefault)               \
  X(zIndex, int32_t, 0, "zIndex", "", I32, kNoLo, kNoHi, KM_ALL, NotDefault)                                       \
  X(ySort, bool, false, "ySort", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                                       \
  X(groups, std::vector<std::string>, {}, "groups", "", NameList, kNoLo, kNoHi, KM_ALL, NotDefault)                \
  X(texture, std::string, {}, "texture", "", Text, kNoLo, kNoHi,                                                   \
    KM_SPRITES | AMBERVANE_KM(ParticleEmitter) | AMBERVANE_KM(ParallaxLayer) | AMBERVANE_KM(Panel) |               \
        AMBERVANE_KM(Button) | AMBERVANE_KM(ProgressBar) | AMBERVANE_KM(ScrollBox) | AMBERVANE_KM(Line2D) |        \
        AMBERVANE_KM(Trail2D) | AMBERVANE_KM(SkinnedMesh),                                                         \
    NotDefault)                                                                                                    \
  X(text, std::string, {}, "text", "", Text, kNoLo, kNoHi,                                                         \
    AMBERVANE_KM(Label) | AMBERVANE_KM(Button) | AMBERVANE_KM(ProgressBar) | AMBERVANE_KM(TextField) |             \
        AMBERVANE_KM(RichText) | AMBERVANE_KM(TouchButton),                                                        \
    NotDefault)                                                                                                    \
  X(fontSize, float, 24.0f, "fontSize", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Label), Always)                        \
  X(color, Color, kWhite, "color", "", Color, kNoLo, kNoHi, AMBERVANE_KM(Label) | AMBERVANE_KM(Sprite), Always)     \
  X(centered, bool, true, "centered", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(Label), NotDefault)                     \
  X(zoom, float, 1.0f, "zoom", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Camera), NotDefault)                            \
  X(columns, int64_t, 1, "columns", "", Int, 1, kNoHi, AMBERVANE_KM(AnimatedSprite), Always)                       \
  X(rows, int64_t, 1, "rows", "", Int, 1, kNoHi, AMBERVANE_KM(AnimatedSprite), Always)                             \
  X(fps, float, 8.0f, "fps", "", F32, kNoLo, kNoHi, AMBERVANE_KM(AnimatedSprite), Never)                           \
  X(loop, bool, true, "loop", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(AnimatedSprite), Never)                         \
  X(playMode, AnimationPlayMode, AnimationPlayMode::Forward, "playMode", "", Enum, kNoLo, kNoHi,                   \
    AMBERVANE_KM(AnimatedSprite), Never)                                                                           \
  X(margin, float, 0.0f, "margin", "", F32, kNoLo, kNoHi, AMBERVANE_KM(AnimatedSprite), NotDefault)                \
  X(spacing, float, 0.0f, "spacing", "", F32, kNoLo, kNoHi, AMBERVANE_KM(AnimatedSprite), NotDefault)              \
  X(animations, std::vector<AnimationData>, {}, "", "", None, kNoLo, kNoHi, AMBERVANE_KM(AnimatedSprite), Never)   \
  X(autoplay, std::string, {}, "autoplay", "", Text, kNoLo, kNoHi, AMBERVANE_KM(AnimatedSprite), NotDefault)       \
  X(animationSet, std::string, {}, "animations", "", Text, kNoLo, kNoHi, AMBERVANE_KM(AnimatedSprite), NotDefault) \
  X(asepriteLayers, std::string, {}, "layers", "", Text, kNoLo, kNoHi, KM_SPRITES, NotDefault)                     \
  X(pivotSlice, std::string, {}, "pivotSlice", "", Text, kNoLo, kNoHi, KM_SPRITES, NotDefault)                     \
  X(nineSlice, std::string, {}, "nineSlice", "", Text, kNoLo, kNoHi, AMBERVANE_KM(Sprite), NotDefault)             \
  X(region, std::string, {}, "region", "", Text, kNoLo, kNoHi, AMBERVANE_KM(Sprite) | AMBERVANE_KM(SkinnedMesh),   \
    NotDefault)                                                                                                    \
  X(nineSize, Vec2, (Vec2{0, 0}), "nineWidth", "nineHeight", Vec2F32, kNoLo, kNoHi, AMBERVANE_KM(Sprite), Special) \
  X(slice, std::string, {}, "slice", "", Text, kNoLo, kNoHi, AMBERVANE_KM(CollisionShape), NotDefault)             \
  X(items, std::vector<MenuItemData>, {}, "", "", None, kNoLo, kNoHi, AMBERVANE_KM(Menu), Never)                   \
  X(script, std::string, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                                            \
  X(props, std::vector<ScriptPropData>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                             \
  X(moreScripts, std::vector<NodeScriptData>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                       \
  X(customKind, std::string, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                                        \
  X(customProps, std::vector<ScriptPropData>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                       \
  X(listeners, std::vector<NodeListenerData>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                       \
  X(collisionLayer, uint64_t, 1, "collisionLayer", "", LayerSet, kNoLo, kNoHi, KM_PHYSICS_TILES, NotDefault)       \
  X(collisionMask, uint64_t, ~uint64_t{0}, "collisionMask", "", LayerSet, kNoLo, kNoHi,                            \
    KM_PHYSICS_TILES | AMBERVANE_KM(RayCast), NotDefault)                                                          \
  X(friction, float, 0.6f, "friction", "", F32, kNoLo, kNoHi, KM_PHYSICS_TILES, NotDefault)                        \
  X(restitution, float, 0.0f, "restitution", "", F32, kNoLo, kNoHi, KM_PHYSICS_TILES, NotDefault)                  \
  X(density, float, 1.0f, "density", "", F32, 0, kNoHi, AMBERVANE_KM(DynamicBody), NotDefault)                     \
  X(material, std::string, {}, "material", "", Text, kNoLo, kNoHi, KM_BODIES, NotDefault)                          \
  X(gravityScale, float, 1.0f, "gravityScale", "", F32, kNoLo, kNoHi, AMBERVANE_KM(DynamicBody), NotDefault)       \
  X(linearDamping, float, 0.0f, "linearDamping", "", F32, kNoLo, kNoHi, AMBERVANE_KM(DynamicBody), NotDefault)     \
  X(angularDamping, float, 0.0f, "angularDamping", "", F32, kNoLo, kNoHi, AMBERVANE_KM(DynamicBody), NotDefault)   \
  X(fixedRotation, bool, false, "fixedRotation", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(DynamicBody), NotDefault)    \
  X(bullet, bool, false, "bullet", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(DynamicBody), NotDefault)                  \
  X(floorMaxAngle, float, 45.0f, "floorMaxAngle", "", F32, kNoLo, kNoHi, AMBERVANE_KM(CharacterMover), NotDefault) \
  X(shape, CollisionShapeKind, CollisionShapeKind::Rectangle, "shape", "", Enum, kNoLo, kNoHi, KM_SHAPES, Special) \
  X(shapeSize, Vec2, (Vec2{32, 32}), "width", "height", Vec2F32, kNoLo, kNoHi,                                     \
    KM_SHAPES | AMBERVANE_KM(NavRegion) | AMBERVANE_KM(CameraZone) | AMBERVANE_KM(CameraView), Always)             \
  X(radius, float, 16.0f, "radius", "", F32, kNoLo, kNoHi, KM_SHAPES, Special)                                     \
  X(points, std::vector<Vec2>, {}, "points", "", PointList, kNoLo, kNoHi, KM_SHAPES | AMBERVANE_KM(Line2D),        \
    NotDefault)                                                                                                    \
  X(disabled, bool, false, "disabled", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(CollisionShape), NotDefault)           \
  X(oneWay, bool, false, "oneWay", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(CollisionShape), NotDefault)               \
  X(target, Vec2, (Vec2{0, 50}), "targetX", "targetY", Vec2F32, kNoLo, kNoHi, AMBERVANE_KM(RayCast), Always)       \
  X(enabled, bool, true, "enabled", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(RayCast), NotDefault)                     \
  X(excludeParent, bool, true, "excludeParent", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(RayCast), NotDefault)         \
  X(jointKind, JointKind, JointKind::Revolute, "joint", "", Enum, kNoLo, kNoHi, AMBERVANE_KM(Joint), Always)       \
  X(bodyA, std::string, {}, "bodyA", "", Text, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                      \
  X(bodyB, std::string, {}, "bodyB", "", Text, kNoLo, kNoHi, AMBERVANE_KM(Joint), Always)                          \
  X(jointOffset, Vec2, (Vec2{0, 100}), "offsetX", "offsetY", Vec2F32, kNoLo, kNoHi, AMBERVANE_KM(Joint), Always)   \
  X(enableLimit, bool, false, "limit", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                    \
  X(lower, float, 0.0f, "lower", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                           \
  X(upper, float, 0.0f, "upper", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                           \
  X(enableMotor, bool, false, "motor", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                    \
  X(motorSpeed, float, 0.0f, "motorSpeed", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                 \
  X(maxMotor, float, 0.0f, "maxMotor", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                     \
  X(enableSpring, bool, false, "spring", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                  \
  X(hertz, float, 0.0f, "hertz", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                           \
  X(dampingRatio, float, 0.5f, "damping", "", F32, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)                  \
  X(collideConnected, bool, false, "collideConnected", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(Joint), NotDefault)    \
  X(particles, ParticleSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(ParticleEmitter), Never)           \
  X(component, std::string, {}, "component", "", Text, kNoLo, kNoHi, AMBERVANE_KM(Component), Always)              \
  X(sound, std::string, {}, "sound", "", Text, kNoLo, kNoHi, KM_AUDIO, NotDefault)                                 \
  X(musicLayers, std::vector<MusicLayerData>, {}, "", "", None, kNoLo, kNoHi, AMBERVANE_KM(MusicPlayer), Never)    \
  X(bus, std::string, {}, "bus", "", Text, kNoLo, kNoHi, KM_AUDIO, NotDefault)                                     \
  X(audio, AudioSettings, {}, "", "", Nested, kNoLo, kNoHi, KM_AUDIO, Never)                                       \
  X(ldtk, LDtkLevelSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(LDtkLevel), Never)                     \
  X(tilemap, TileMapSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(TileMap), Never)                      \
  X(animator, AnimatorSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(Animator), Never)                   \
  X(ui, UISettings, {}, "", "", Nested, kNoLo, kNoHi, KM_UI, Never)                                                \
  X(light, LightSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(Light2D), Never)                          \
  X(nav, NavSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(NavRegion) | AMBERVANE_KM(NavAgent), Never)   \
  X(stateMachine, StateMachineSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(StateMachine), Never)       \
  X(cameraTools, CameraToolSettings, {}, "", "", Nested, kNoLo, kNoHi, KM_CAMERA_TOOLS, Never)                     \
  X(viewCamera, std::string, {}, "viewCamera", "", Text, kNoLo, kNoHi, AMBERVANE_KM(CameraView), NotDefault)       \
  X(touch, TouchControlSettings, {}, "", "", Nested, kNoLo, kNoHi, KM_TOUCH, Never)                                \
  X(touchActions, std::string, {}, "touchActions", "", Text, kNoLo, kNoHi, KM_TOUCH, NotDefault)                   \
  X(shader, std::string, {}, "shader", "", Text, kNoLo, kNoHi, KM_ALL, NotDefault)                                 \
  X(shaderParams, std::vector<ScriptPropData>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)                      \
  X(effectScreenLayers, bool, true, "effectScreenLayers", "", Bool, kNoLo, kNoHi, AMBERVANE_KM(ScreenEffect),      \
    NotDefault)                                                                                                    \
  X(line, LineSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(Line2D) | AMBERVANE_KM(Trail2D), Never)     \
  X(boneLength, float, 32.0f, "boneLength", "", F32, 0, kNoHi, AMBERVANE_KM(Bone2D), NotDefault)                   \
  X(mesh, MeshData, {}, "", "", None, kNoLo, kNoHi, AMBERVANE_KM(SkinnedMesh), Never)                              \
  X(ik, IKSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(IKChain), Never)                                \
  X(ikTip, std::string, {}, "ikTip", "", Text, kNoLo, kNoHi, AMBERVANE_KM(IKChain), NotDefault)                    \
  X(ikTarget, std::string, {}, "ikTarget", "", Text, kNoLo, kNoHi, AMBERVANE_KM(IKChain), NotDefault)              \
  X(dialogue, std::string, {}, "dialogue", "", Text, kNoLo, kNoHi, AMBERVANE_KM(DialogueBox), NotDefault)          \
  X(dialogueStart, std::string, {}, "startNode", "", Text, kNoLo, kNoHi, AMBERVANE_KM(DialogueBox), NotDefault)    \
  X(dialogueBox, DialogueBoxSettings, {}, "", "", Nested, kNoLo, kNoHi, AMBERVANE_KM(DialogueBox), Never)

// ---------------------------------------------------------------------------
// Settings records held by the node. `kinds` = kinds for which the attribute
// is read (see above).

#define AMBERVANE_AUDIO_SETTINGS_FIELDS(X)                                             \
  X(volume, float, 1.0f, "volume", "", F32, 0, kNoHi, KM_ALL, NotDefault)              \
  X(pitch, float, 1.0f, "pitch", "", F32, 0.01, 100, KM_ALL, NotDefault)               \
  X(pan, float, 0.0f, "pan", "", F32, -1, 1, KM_ALL, NotDefault)                       \
  X(loop, bool, false, "loop", "", Bool, kNoLo, kNoHi, KM_AUDIO, NotDefault)           \
  X(autostart, bool, false, "autostart", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)   \
  X(maxDistance, float, 1000.0f, "maxDistance", "", F32, 1, kNoHi, KM_ALL, NotDefault) \
  X(attenuation, float, 1.0f, "attenuation", "", F32, 0.01, kNoHi, KM_ALL, NotDefault) \
  X(fadeIn, float, 0.0f, "fadeIn", "", F32, 0, kNoHi, KM_ALL, NotDefault)              \
  X(fadeOut, float, 0.0f, "fadeOut", "", F32, 0, kNoHi, KM_ALL, NotDefault)

#define AMBERVANE_LIGHT_SETTINGS_FIELDS(X)                                                                \
  X(kind, LightKind, LightKind::Point, "lightKind", "", Enum, kNoLo, kNoHi, KM_ALL, NotDefault)           \
  X(color, Color, (Color{255, 240, 220, 255}), "lightColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(energy, float, 1.0f, "energy", "", F32, 0, kNoHi, KM_ALL, NotDefault)                                 \
  X(radius, float, 200.0f, "lightRadius", "", F32, 0, kNoHi, KM_ALL, NotDefault)                          \
  X(angle, float, 60.0f, "spotAngle", "", F32, 1, 359, KM_ALL, NotDefault)                                \
  X(shadows, bool, true, "shadows", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)

#define AMBERVANE_NAV_SETTINGS_FIELDS(X)                                                  \
  X(cellSize, float, 16.0f, "cellSize", "", F32, 1, kNoHi, KM_ALL, NotDefault)            \
  X(agentRadius, float, 8.0f, "agentRadius", "", F32, 0, kNoHi, KM_ALL, NotDefault)       \
  X(diagonal, bool, true, "diagonal", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)         \
  X(speed, float, 100.0f, "speed", "", F32, 0, kNoHi, KM_ALL, NotDefault)                 \
  X(arriveDistance, float, 4.0f, "arriveDistance", "", F32, 0, kNoHi, KM_ALL, NotDefault) \
  X(avoidRadius, float, 12.0f, "avoidRadius", "", F32, 0, kNoHi, KM_ALL, NotDefault)      \
  X(autoMove, bool, true, "autoMove", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)

#define AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS(X)                                                       \
  X(factor, Vec2, (Vec2{0.5f, 0.5f}), "factorX", "factorY", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(repeatX, bool, false, "repeatX", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                       \
  X(repeatY, bool, false, "repeatY", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                       \
  X(transition, float, 0.4f, "zoneTransition", "", F32, 0, kNoHi, KM_ALL, NotDefault)                  \
  X(zoom, float, 1.0f, "viewZoom", "", F32, 0.01, kNoHi, KM_ALL, NotDefault)                           \
  X(border, float, 2.0f, "border", "", F32, 0, kNoHi, KM_ALL, NotDefault)

#define AMBERVANE_LINE_SETTINGS_FIELDS(X)                                                                              \
  X(width, float, 4.0f, "lineWidth", "", F32, 0, kNoHi, KM_ALL, NotDefault)                                            \
  X(endWidth, float, 0.0f, "endWidth", "", F32, 0, kNoHi, KM_ALL, NotDefault)                                          \
  X(color, Color, kWhite, "lineColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault)                                    \
  X(endColor, Color, kWhite, "endColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault)                                  \
  X(joint, LineJoint, LineJoint::Sharp, "joint", "", Enum, kNoLo, kNoHi, KM_ALL, NotDefault)                           \
  X(roundCaps, bool, false, "roundCaps", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                                   \
  X(closed, bool, false, "closed", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                                         \
  X(textureMode, LineTextureMode, LineTextureMode::Stretch, "textureMode", "", Enum, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(lifetime, float, 0.4f, "lifetime", "", F32, 0.01, kNoHi, KM_ALL, NotDefault)                                       \
  X(minDistance, float, 4.0f, "minDistance", "", F32, 0.1, kNoHi, KM_ALL, NotDefault)                                  \
  X(emitting, bool, true, "emitting", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)

// The touch radius defaults to kTouchButtonRadius for TouchButton nodes
// (applied by the reader, by the editor's new-node code and by the writer's
// omission rule on top of `def`).
inline constexpr float kTouchButtonRadius = 40.0f;
#define AMBERVANE_TOUCH_SETTINGS_FIELDS(X)                                                                          \
  X(radius, float, 64.0f, "touchRadius", "", F32, 1, kNoHi, KM_ALL, Special)                                        \
  X(deadzone, float, 0.2f, "deadzone", "", F32, 0, 0.95, KM_ALL, NotDefault)                                        \
  X(zone, Vec2, (Vec2{0, 0}), "zoneWidth", "zoneHeight", Vec2F32, 0, kNoHi, KM_ALL, NotDefault)                     \
  X(floating, bool, false, "floating", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                                  \
  X(visibility, TouchVisibility, TouchVisibility::Touch_Screens, "touchVisibility", "", Enum, kNoLo, kNoHi, KM_ALL, \
    NotDefault)                                                                                                     \
  X(mouse, bool, true, "touchMouse", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                                    \
  X(color, Color, kWhite, "touchColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault)                                \
  X(opacity, float, 0.5f, "touchOpacity", "", F32, 0, 1, KM_ALL, NotDefault)

// Read only for the six UI controls. `patchMargins` is read by dedicated code
// (up to four floats separated by white space).
#define AMBERVANE_UI_SETTINGS_FIELDS(X)                                                                             \
  X(size, Vec2, (Vec2{0, 0}), "width", "height", Vec2F32, 0, kNoHi, KM_UI, NotDefault)                              \
  X(anchor, UIAnchor, UIAnchor::Top_Left, "anchor", "", Enum, kNoLo, kNoHi, KM_UI, NotDefault)                      \
  X(margin, float, 0.0f, "margin", "", F32, kNoLo, kNoHi, KM_UI, NotDefault)                                        \
  X(layout, UILayout, UILayout::None, "layout", "", Enum, kNoLo, kNoHi, KM_UI, NotDefault)                          \
  X(align, UIAlign, UIAlign::Start, "align", "", Enum, kNoLo, kNoHi, KM_UI, NotDefault)                             \
  X(justify, UIAlign, UIAlign::Start, "justify", "", Enum, kNoLo, kNoHi, KM_UI, NotDefault)                         \
  X(columns, int64_t, 2, "columns", "", Int, 1, kNoHi, KM_UI, NotDefault)                                           \
  X(padding, float, -1.0f, "padding", "", F32, kNoLo, kNoHi, KM_UI, NotDefault)                                     \
  X(spacing, float, -1.0f, "spacing", "", F32, kNoLo, kNoHi, KM_UI, NotDefault)                                     \
  X(expand, bool, false, "expand", "", Bool, kNoLo, kNoHi, KM_UI, NotDefault)                                       \
  X(disabled, bool, false, "disabled", "", Bool, kNoLo, kNoHi, KM_UI, NotDefault)                                   \
  X(value, float, 0.0f, "value", "", F32, kNoLo, kNoHi, KM_UI, NotDefault)                                          \
  X(minValue, float, 0.0f, "min", "", F32, kNoLo, kNoHi, KM_UI, NotDefault)                                         \
  X(maxValue, float, 1.0f, "max", "", F32, kNoLo, kNoHi, KM_UI, NotDefault)                                         \
  X(direction, ProgressDirection, ProgressDirection::Right, "direction", "", Enum, kNoLo, kNoHi, KM_UI, NotDefault) \
  X(showValue, bool, false, "showValue", "", Bool, kNoLo, kNoHi, KM_UI, NotDefault)                                 \
  X(showLoading, bool, false, "showLoading", "", Bool, kNoLo, kNoHi, KM_UI, NotDefault)                             \
  X(maxLength, int64_t, 0, "maxLength", "", Int, 0, kNoHi, KM_UI, NotDefault)                                       \
  X(patchMargins, Float4, {}, "patchMargins", "", None, kNoLo, kNoHi, KM_UI, Special)                               \
  X(textSize, float, 0.0f, "textSize", "", F32, 0, kNoHi, KM_UI, NotDefault)                                        \
  X(textAlign, UITextAlign, UITextAlign::Auto, "textAlign", "", Enum, kNoLo, kNoHi, KM_UI, NotDefault)              \
  X(theme, std::string, {}, "theme", "", Text, kNoLo, kNoHi, KM_UI, NotDefault)                                     \
  X(placeholder, std::string, {}, "placeholder", "", Text, kNoLo, kNoHi, KM_UI, NotDefault)                         \
  X(action, std::string, {}, "action", "", Text, kNoLo, kNoHi, KM_UI, NotDefault)

#define AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(X)                                                            \
  X(size, Vec2, (Vec2{600, 140}), "boxWidth", "boxHeight", Vec2F32, 16, kNoHi, KM_ALL, NotDefault)           \
  X(typeSpeed, float, 40.0f, "typeSpeed", "", F32, 0, kNoHi, KM_ALL, NotDefault)                             \
  X(fontSize, float, 20.0f, "textSize", "", F32, 4, kNoHi, KM_ALL, NotDefault)                               \
  X(font, std::string, {}, "boxFont", "", Text, kNoLo, kNoHi, KM_ALL, NotDefault)                            \
  X(padding, float, 14.0f, "boxPadding", "", F32, 0, kNoHi, KM_ALL, NotDefault)                              \
  X(background, Color, (Color{16, 18, 28, 230}), "boxColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault)    \
  X(textColor, Color, (Color{240, 240, 240, 255}), "textColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(nameColor, Color, (Color{255, 210, 110, 255}), "nameColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(pickColor, Color, (Color{120, 200, 255, 255}), "pickColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(autostart, bool, true, "boxAutostart", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                       \
  X(hideWhenDone, bool, true, "hideWhenDone", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)

// `bendPositive` is read by dedicated code: exactly "negative" gives false.
#define AMBERVANE_IK_SETTINGS_FIELDS(X)                                          \
  X(length, int64_t, 2, "ikLength", "", Int, 1, kNoHi, KM_ALL, NotDefault)       \
  X(bendPositive, bool, true, "ikBend", "", None, kNoLo, kNoHi, KM_ALL, Special) \
  X(enabled, bool, true, "ikEnabled", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)

// `painted` holds the `tiles` child elements.
#define AMBERVANE_TILE_MAP_SETTINGS_FIELDS(X)                                           \
  X(file, std::string, {}, "tilemap", "", Text, kNoLo, kNoHi, KM_ALL, Always)           \
  X(frame, int64_t, 0, "frame", "", Int, 0, kNoHi, KM_ALL, NotDefault)                  \
  X(layers, std::string, {}, "layers", "", Text, kNoLo, kNoHi, KM_ALL, NotDefault)      \
  X(collision, bool, true, "tileCollision", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(animate, bool, false, "animate", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)        \
  X(tag, std::string, {}, "tag", "", Text, kNoLo, kNoHi, KM_ALL, NotDefault)            \
  X(painted, std::vector<TileLayerData>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)

// `entityComponents` holds the `entity` child elements.
#define AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS(X)                                                                  \
  X(file, std::string, {}, "ldtk", "", Text, kNoLo, kNoHi, KM_ALL, Always)                                       \
  X(level, std::string, {}, "level", "", Text, kNoLo, kNoHi, KM_ALL, NotDefault)                                 \
  X(allLevels, bool, false, "allLevels", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                             \
  X(collisionLayer, std::string, {}, "intGridCollision", "", Text, kNoLo, kNoHi, KM_ALL, NotDefault)             \
  X(collisionValues, std::vector<int64_t>, {}, "collisionValues", "", IntList, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(oneWayValues, std::vector<int64_t>, {}, "oneWayValues", "", IntList, kNoLo, kNoHi, KM_ALL, NotDefault)       \
  X(areaValues, std::vector<int64_t>, {}, "areaValues", "", IntList, kNoLo, kNoHi, KM_ALL, NotDefault)           \
  X(spawnEntities, bool, true, "spawnEntities", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                      \
  X(background, bool, true, "background", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                            \
  X(smoothTiles, bool, false, "smoothTiles", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                         \
  X(entityComponents, std::vector<LDtkEntityComponent>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)

// `clips` holds the `clip` child elements; `autoplay` is read for Animator
// nodes only, `speed` for every kind (no limit).
#define AMBERVANE_ANIMATOR_SETTINGS_FIELDS(X)                                                          \
  X(clips, std::vector<AnimatorClipData>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)               \
  X(autoplay, std::string, {}, "autoplay", "", Text, kNoLo, kNoHi, AMBERVANE_KM(Animator), NotDefault) \
  X(speed, float, 1.0f, "speed", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)

#define AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS(X)                                                       \
  X(start, std::string, {}, "start", "", Text, kNoLo, kNoHi, AMBERVANE_KM(StateMachine), NotDefault)     \
  X(target, std::string, {}, "animates", "", Text, kNoLo, kNoHi, AMBERVANE_KM(StateMachine), NotDefault) \
  X(params, std::vector<StateMachineParam>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)               \
  X(states, std::vector<StateMachineState>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)               \
  X(transitions, std::vector<StateMachineTransition>, {}, "", "", None, kNoLo, kNoHi, KM_ALL, Never)

// Filled from the `mesh` child element by dedicated code.
#define AMBERVANE_MESH_DATA_FIELDS(X)                                                          \
  X(vertices, std::vector<Vec2>, {}, "vertices", "", None, kNoLo, kNoHi, KM_ALL, Special)      \
  X(uvs, std::vector<Vec2>, {}, "uvs", "", None, kNoLo, kNoHi, KM_ALL, Special)                \
  X(triangles, std::vector<int32_t>, {}, "triangles", "", None, kNoLo, kNoHi, KM_ALL, Special) \
  X(bones, std::vector<std::string>, {}, "bones", "", None, kNoLo, kNoHi, KM_ALL, Special)     \
  X(weights, std::vector<VertexWeights>, {}, "weights", "", None, kNoLo, kNoHi, KM_ALL, Special)

// The particle emitter's 40 settings, in declared order. Attributes of the
// `particles` child element carry the field names; they are read with the
// rules of ParticleSettings_Set (values trimmed; a pair is one "x,y" text).
#define AMBERVANE_PARTICLE_SETTINGS_FIELDS(X)                                                                \
  X(emitting, bool, true, "emitting", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                            \
  X(continuous, bool, true, "continuous", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                        \
  X(amount, int64_t, 50, "amount", "", Int, kNoLo, kNoHi, KM_ALL, NotDefault)                                \
  X(lifetime, float, 2.0f, "lifetime", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                            \
  X(burst, float, 0.0f, "burst", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                                  \
  X(spread, Vec2, (Vec2{0, 0}), "spread", "", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault)                     \
  X(localSpace, bool, false, "localSpace", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                       \
  X(gpu, bool, false, "gpu", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                                     \
  X(gpuAmount, int64_t, 5000, "gpuAmount", "", Int, kNoLo, kNoHi, KM_ALL, NotDefault)                        \
  X(shape, ParticleShape, ParticleShape::Circle, "shape", "", Enum, kNoLo, kNoHi, KM_ALL, NotDefault)        \
  X(size, Vec2, (Vec2{5, 5}), "size", "", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault)                         \
  X(sizeVariance, float, 0.0f, "sizeVariance", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                    \
  X(sizeSpread, float, 0.0f, "sizeSpread", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                        \
  X(scaleStart, Vec2, (Vec2{1, 1}), "scaleStart", "", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault)             \
  X(scaleEnd, Vec2, (Vec2{1, 1}), "scaleEnd", "", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault)                 \
  X(rotation, float, 0.0f, "rotation", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                            \
  X(rotationVariance, float, 0.0f, "rotationVariance", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)            \
  X(rotationSpread, float, 0.0f, "rotationSpread", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                \
  X(torque, float, 0.0f, "torque", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                                \
  X(torqueVariance, float, 0.0f, "torqueVariance", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                \
  X(torqueSpread, float, 0.0f, "torqueSpread", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                    \
  X(torqueAcceleration, float, 0.0f, "torqueAcceleration", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)        \
  X(useColorRamp, bool, true, "useColorRamp", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)                    \
  X(colorRamp, ColorRamp, ColorRamp_Default(), "colorRamp", "", ColorRamp, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(particleColor, Color, kWhite, "particleColor", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault)              \
  X(colorEnd, Color, kWhite, "colorEnd", "", Color, kNoLo, kNoHi, KM_ALL, NotDefault)                        \
  X(colorVariance, float, 0.0f, "colorVariance", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                  \
  X(angle, float, 0.0f, "angle", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                                  \
  X(angleVariance, float, 0.0f, "angleVariance", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                  \
  X(angleSpread, float, 0.0f, "angleSpread", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                      \
  X(velocity, float, 100.0f, "velocity", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                          \
  X(velocityVariance, float, 0.0f, "velocityVariance", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)            \
  X(velocitySpread, float, 0.0f, "velocitySpread", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                \
  X(velocityScale, float, 1.0f, "velocityScale", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                  \
  X(acceleration, float, 0.0f, "acceleration", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)                    \
  X(gravityDirection, Vec2, (Vec2{0, 1}), "gravityDirection", "", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault) \
  X(gravityVelocity, float, 200.0f, "gravityVelocity", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)            \
  X(wind, Vec2, (Vec2{0, 0}), "wind", "", Vec2F32, kNoLo, kNoHi, KM_ALL, NotDefault)                         \
  X(collisionEnabled, bool, false, "collisionEnabled", "", Bool, kNoLo, kNoHi, KM_ALL, NotDefault)           \
  X(elasticity, float, 0.7f, "elasticity", "", F32, kNoLo, kNoHi, KM_ALL, NotDefault)
// clang-format on

}  // namespace ambervane
