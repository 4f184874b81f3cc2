// The attribute order of a scene file's `node` element, per node kind: which
// fields of the node field tables a writer writes for a kind, in which order,
// and under which policy (the table's `wr` column unless a slot overrides it).
// The editor's scene writer is generated from these lists, so a field's
// attribute name and default come only from its table row.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "engine/records/scene_node_fields.h"

namespace ambervane {

// One id per field of the node record and of each settings record it holds;
// a settings field is named after the node member that holds the record
// (`audio_volume` is `node.audio.volume`).
enum class NodeAttr : uint16_t {
// Ids are numbered in the order the tables expand, and that number is later used as an index into
// `kInfo`. If the node table had 100 rows, they would take 0 to 99, and the third row of the audio
// table would get 102. A row added to a table shifts the ids after it, so an id's number should
// not be stored anywhere that outlives a build.
#define AMBERVANE_NODE_ATTR_(field, ...) field,
// Pastes the holder's name in front, so `audio` and `volume` give `audio_volume`. The prefix keeps
// ids apart where records share a field name: `audio_autostart` and `dialogueBox_autostart`, or
// the node's own `columns` and `ui_columns`, could not otherwise stand in one enum.
#define AMBERVANE_NODE_ATTR_IN_(OUTER, field) OUTER##_##field,
// A table hands its row macro nothing but the row, so each settings record needs a wrapper of its
// own that supplies the holder's name. That name must be spelled exactly like the node member,
// because the info table below looks it up as `NodeAttr::OUTER`.
#define AMBERVANE_NODE_ATTR_AUDIO_(field, ...) AMBERVANE_NODE_ATTR_IN_(audio, field)
#define AMBERVANE_NODE_ATTR_LIGHT_(field, ...) AMBERVANE_NODE_ATTR_IN_(light, field)
#define AMBERVANE_NODE_ATTR_NAV_(field, ...) AMBERVANE_NODE_ATTR_IN_(nav, field)
#define AMBERVANE_NODE_ATTR_CAMERA_(field, ...) AMBERVANE_NODE_ATTR_IN_(cameraTools, field)
#define AMBERVANE_NODE_ATTR_LINE_(field, ...) AMBERVANE_NODE_ATTR_IN_(line, field)
#define AMBERVANE_NODE_ATTR_TOUCH_(field, ...) AMBERVANE_NODE_ATTR_IN_(touch, field)
#define AMBERVANE_NODE_ATTR_UI_(field, ...) AMBERVANE_NODE_ATTR_IN_(ui, field)
#define AMBERVANE_NODE_ATTR_DIALOGUE_(field, ...) AMBERVANE_NODE_ATTR_IN_(dialogueBox, field)
#define AMBERVANE_NODE_ATTR_IK_(field, ...) AMBERVANE_NODE_ATTR_IN_(ik, field)
#define AMBERVANE_NODE_ATTR_TILEMAP_(field, ...) AMBERVANE_NODE_ATTR_IN_(tilemap, field)
#define AMBERVANE_NODE_ATTR_LDTK_(field, ...) AMBERVANE_NODE_ATTR_IN_(ldtk, field)
#define AMBERVANE_NODE_ATTR_ANIMATOR_(field, ...) AMBERVANE_NODE_ATTR_IN_(animator, field)
#define AMBERVANE_NODE_ATTR_SM_(field, ...) AMBERVANE_NODE_ATTR_IN_(stateMachine, field)
  // The node table has to come first: `kTopInfo` holds only its rows and is indexed with these
  // same ids. The settings tables may follow in any sequence as long as `kInfo` repeats it.
  // `Count_` stays last, so its value is the number of ids before it.
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_ATTR_) AMBERVANE_AUDIO_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_AUDIO_)
      AMBERVANE_LIGHT_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_LIGHT_) AMBERVANE_NAV_SETTINGS_FIELDS(
          AMBERVANE_NODE_ATTR_NAV_) AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_CAMERA_)
          AMBERVANE_LINE_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_LINE_)
              AMBERVANE_TOUCH_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_TOUCH_)
                  AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_UI_)
                      AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_DIALOGUE_)
                          AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_IK_)
                              AMBERVANE_TILE_MAP_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_TILEMAP_)
                                  AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_LDTK_)
                                      AMBERVANE_ANIMATOR_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_ANIMATOR_)
                                          AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_SM_) Count_
};

namespace node_attr_detail {
// What the tables say about one id, kept as constants so that slots can be filled in and checked
// at compile time.
struct AttrInfo {
  WritePolicy policy;
  KindMask mask;  // for a settings field: the holder's kinds and the field's own
};
// Names all ten columns of a row instead of taking `...` as the id macros do, so a column added to
// the tables must be added here and in the settings variant too. A comma in a column outside
// parentheses would count as a further argument.
#define AMBERVANE_NODE_ATTR_INFO_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  AttrInfo{WritePolicy::wr, (kinds)},
// Info for the node's own fields alone. It exists as a separate array because the settings rows of
// `kInfo` need their holder's mask while `kInfo` is still being initialized, when it can't be read
// itself.
inline constexpr AttrInfo kTopInfo[] = {AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_ATTR_INFO_)};
// Narrows a settings field's kinds to those that use its holder at all. The parentheses round
// `kinds` matter because `&` binds tighter than `|`: for kinds `1 | 2` under a holder with mask 2,
// `(1 | 2) & 2` gives 2, while `1 | 2 & 2` would give 3 and let in a kind that lacks the holder.
#define AMBERVANE_NODE_ATTR_INFO_IN_(OUTER, field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  AttrInfo{WritePolicy::wr, (kinds)&kTopInfo[static_cast<size_t>(NodeAttr::OUTER)].mask},
// Same scheme as the id wrappers: the whole row passes through `__VA_ARGS__` and is split into its
// ten columns again when the inner macro is called.
#define AMBERVANE_NODE_ATTR_INFO_AUDIO_(...) AMBERVANE_NODE_ATTR_INFO_IN_(audio, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_LIGHT_(...) AMBERVANE_NODE_ATTR_INFO_IN_(light, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_NAV_(...) AMBERVANE_NODE_ATTR_INFO_IN_(nav, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_CAMERA_(...) AMBERVANE_NODE_ATTR_INFO_IN_(cameraTools, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_LINE_(...) AMBERVANE_NODE_ATTR_INFO_IN_(line, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_TOUCH_(...) AMBERVANE_NODE_ATTR_INFO_IN_(touch, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_UI_(...) AMBERVANE_NODE_ATTR_INFO_IN_(ui, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_DIALOGUE_(...) AMBERVANE_NODE_ATTR_INFO_IN_(dialogueBox, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_IK_(...) AMBERVANE_NODE_ATTR_INFO_IN_(ik, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_TILEMAP_(...) AMBERVANE_NODE_ATTR_INFO_IN_(tilemap, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_LDTK_(...) AMBERVANE_NODE_ATTR_INFO_IN_(ldtk, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_ANIMATOR_(...) AMBERVANE_NODE_ATTR_INFO_IN_(animator, __VA_ARGS__)
#define AMBERVANE_NODE_ATTR_INFO_SM_(...) AMBERVANE_NODE_ATTR_INFO_IN_(stateMachine, __VA_ARGS__)
// Must expand the same tables in the same sequence as `NodeAttr`, since a row is found by the id's
// number and carries no name. A new settings record therefore needs an entry at the same place in
// both lists, plus its two wrapper macros.
inline constexpr AttrInfo kInfo[] = {
    AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_ATTR_INFO_) AMBERVANE_AUDIO_SETTINGS_FIELDS(
        AMBERVANE_NODE_ATTR_INFO_AUDIO_) AMBERVANE_LIGHT_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_LIGHT_)
        AMBERVANE_NAV_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_NAV_)
            AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_CAMERA_)
                AMBERVANE_LINE_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_LINE_)
                    AMBERVANE_TOUCH_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_TOUCH_)
                        AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_UI_)
                            AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_DIALOGUE_)
                                AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_IK_)
                                    AMBERVANE_TILE_MAP_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_TILEMAP_)
                                        AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_LDTK_)
                                            AMBERVANE_ANIMATOR_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_ANIMATOR_)
                                                AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS(AMBERVANE_NODE_ATTR_INFO_SM_)};
// Catches a table added to only one of the two lists. It compares the number of rows, not their
// sequence, so that has to be kept equal by hand.
static_assert(std::size(kInfo) == static_cast<size_t>(NodeAttr::Count_));
}  // namespace node_attr_detail

// `a` must be a real id: `Count_` would index one past the end, which is an error in a constant
// expression and undefined at run time.
constexpr WritePolicy NodeAttr_Policy(NodeAttr a) { return node_attr_detail::kInfo[static_cast<size_t>(a)].policy; }
// For a settings field the result is already cut down to the holder's kinds, so callers need not
// look at the holder as well. The same limit on `a` applies as for the policy.
constexpr KindMask NodeAttr_Kinds(NodeAttr a) { return node_attr_detail::kInfo[static_cast<size_t>(a)].mask; }

// A condition a group of attributes is written under (besides its policy).
enum class WriteGuard : uint8_t {
  // Must keep the value 0: the slot constructor that takes only an id leaves `guard{}` zeroed and
  // relies on that meaning no condition.
  None,
  // A guard is only recorded in a slot. Whoever walks a list has to test it against the node
  // before writing the attribute.
  DistanceJoint,  // the joint is a Distance joint (its anchor offset)
  LDtkCollision,  // the level names an IntGrid collision layer
  TileCollision,  // the tile map collides
};

// One attribute of a kind's order.
struct AttrSlot {
  // There is no default constructor, so a slot can't exist without an id.
  NodeAttr attr{};
  WritePolicy policy{};
  WriteGuard guard{};
  // Deliberately not `explicit`: it lets a list name a bare id such as `fontSize`, which turns
  // into a slot with the policy of its table row and no guard.
  constexpr AttrSlot(NodeAttr a) : attr(a), policy(NodeAttr_Policy(a)) {}
  // Replaces the table's policy for this one kind, as in `{texture, kAlways}`; other kinds that
  // list the field are unaffected.
  constexpr AttrSlot(NodeAttr a, WritePolicy p, WriteGuard g = WriteGuard::None) : attr(a), policy(p), guard(g) {}
  // Keeps the table's policy and adds a condition, as in `{jointOffset, kDistance}`. Policy and
  // guard are both scoped enums that don't convert to each other, so the type of the second value
  // alone picks between this constructor and the one above.
  constexpr AttrSlot(NodeAttr a, WriteGuard g) : attr(a), policy(NodeAttr_Policy(a)), guard(g) {}
};

// The orders. COMMON is written for every node first, then the list named
// after the node's kind. Child elements (scripts, animations, particles,
// tiles, ...) follow the attributes and are not listed here.
namespace node_attr_order {
using enum NodeAttr;
// Short names for the lists below. Their types decide which `AttrSlot` constructor a braced pair
// reaches.
inline constexpr auto kAlways = WritePolicy::Always;
inline constexpr auto kDistance = WriteGuard::DistanceJoint;
inline constexpr auto kLDtk = WriteGuard::LDtkCollision;
inline constexpr auto kTiles = WriteGuard::TileCollision;
using None_ = std::array<AttrSlot, 0>;

// Because these go out for every node, a field may stand here only if all kinds use it, which is
// asserted below against `KM_ALL`. The kind lists don't repeat any of them, so no attribute is
// written twice.
inline constexpr AttrSlot COMMON[] = {kind,        name,      position, rotation, scale,  layer, visible,
                                      processMode, blendMode, zIndex,   ySort,    groups, shader};

// A kind with nothing beyond `COMMON` still needs a list under its name, since the check at the
// end refers to one for each kind. It is a `std::array` because C++ has no built-in arrays of
// length zero.
inline constexpr None_ Node2D{};
// A Sprite's colour tints it (an imported DragonBones slot's setup colour);
// a white one is left out, as in files written before sprites had one.
inline constexpr AttrSlot Sprite[] = {
    {texture, kAlways}, region, asepriteLayers, pivotSlice, nineSlice, nineSize, {color, WritePolicy::NotDefault}};
// `texture` is forced to `Always` here and in `Sprite`, whereas `ParticleEmitter`, `Panel` and the
// others that list it leave it to the table's policy.
inline constexpr AttrSlot AnimatedSprite[] = {{texture, kAlways}, columns,      rows,           margin,    spacing,
                                              autoplay,           animationSet, asepriteLayers, pivotSlice};
// This is the node's own `zoom`, a different field from the `cameraTools_zoom` that `CameraView`
// writes.
inline constexpr AttrSlot Camera[] = {zoom};
// `text` is forced to `Always` for a label only; buttons, text fields and the other controls take
// its policy from the table.
inline constexpr AttrSlot Label[] = {{text, kAlways}, fontSize, color, centered};
inline constexpr None_ Menu{};
inline constexpr AttrSlot StaticBody[] = {collisionLayer, collisionMask, friction, restitution, material};
inline constexpr AttrSlot DynamicBody[] = {collisionLayer, collisionMask, friction,     restitution,
                                           material,       density,       gravityScale, linearDamping,
                                           angularDamping, fixedRotation, bullet};
inline constexpr AttrSlot CharacterMover[] = {collisionLayer, collisionMask, friction,
                                              restitution,    material,      floorMaxAngle};
inline constexpr AttrSlot Area[] = {collisionLayer, collisionMask};
// `shapeSize`, `radius` and `points` have no slots of their own here, unlike `shapeSize` in
// `NavRegion` or `points` in `Line2D`.
inline constexpr AttrSlot CollisionShape[] = {shape, disabled, oneWay, slice};
inline constexpr AttrSlot RayCast[] = {target, collisionMask, enabled, excludeParent};
// Only the anchor offset depends on the joint's kind. The limit, motor and spring fields carry no
// guard, so their policies alone decide whether they are written, whatever the joint is.
inline constexpr AttrSlot Joint[] = {jointKind,    bodyA,           bodyB,        {jointOffset, kDistance},
                                     enableLimit,  lower,           upper,        enableMotor,
                                     motorSpeed,   maxMotor,        enableSpring, hertz,
                                     dampingRatio, collideConnected};
inline constexpr AttrSlot ParticleEmitter[] = {texture};
inline constexpr AttrSlot Component[] = {component};
// The three audio kinds start with the same seven slots; the 2D player then adds distance settings
// and the music player its fades.
inline constexpr AttrSlot AudioPlayer[] = {sound,     bus,        audio_volume,   audio_pitch,
                                           audio_pan, audio_loop, audio_autostart};
inline constexpr AttrSlot AudioPlayer2D[] = {sound,
                                             bus,
                                             audio_volume,
                                             audio_pitch,
                                             audio_pan,
                                             audio_loop,
                                             audio_autostart,
                                             audio_maxDistance,
                                             audio_attenuation};
inline constexpr AttrSlot MusicPlayer[] = {
    sound, bus, audio_volume, audio_pitch, audio_pan, audio_loop, audio_autostart, audio_fadeIn, audio_fadeOut};
// `ldtk_collisionLayer` stays unguarded, as it is the setting the guard asks about. The value
// lists and the physics fields after it are written only when a collision layer is named.
inline constexpr AttrSlot LDtkLevel[] = {ldtk_file,
                                         ldtk_level,
                                         ldtk_allLevels,
                                         ldtk_collisionLayer,
                                         {ldtk_collisionValues, kLDtk},
                                         {ldtk_oneWayValues, kLDtk},
                                         {ldtk_areaValues, kLDtk},
                                         {collisionLayer, kLDtk},
                                         {collisionMask, kLDtk},
                                         {friction, kLDtk},
                                         {restitution, kLDtk},
                                         ldtk_spawnEntities,
                                         ldtk_background,
                                         ldtk_smoothTiles};
// Works like the level above: `tilemap_collision` is always considered, and the four physics
// fields only when the tile map collides.
inline constexpr AttrSlot TileMap[] = {
    tilemap_file,       tilemap_frame,        tilemap_layers,           tilemap_collision,
    tilemap_animate,    tilemap_tag,          {collisionLayer, kTiles}, {collisionMask, kTiles},
    {friction, kTiles}, {restitution, kTiles}};
inline constexpr AttrSlot Animator[] = {animator_autoplay, animator_speed};
inline constexpr AttrSlot Light2D[] = {light_kind, light_color, light_energy, light_radius, light_angle, light_shadows};
inline constexpr AttrSlot LightOccluder[] = {shape};
inline constexpr AttrSlot NavRegion[] = {shapeSize, nav_cellSize, nav_agentRadius, nav_diagonal};
inline constexpr AttrSlot NavAgent[] = {nav_speed, nav_arriveDistance, nav_avoidRadius, nav_autoMove};
inline constexpr AttrSlot StateMachine[] = {stateMachine_start, stateMachine_target};
inline constexpr AttrSlot ParallaxLayer[] = {texture, cameraTools_factor, cameraTools_repeatX, cameraTools_repeatY};
inline constexpr AttrSlot CameraZone[] = {shapeSize, cameraTools_transition};
inline constexpr AttrSlot CameraView[] = {shapeSize, viewCamera, cameraTools_zoom, cameraTools_border};

// The six UI controls share their settings; they differ in whether they
// have a text and a texture.
#define AMBERVANE_UI_ATTRS_                                                                                      \
  ui_size, ui_anchor, ui_margin, ui_layout, ui_align, ui_justify, ui_columns, ui_padding, ui_spacing, ui_expand, \
      ui_disabled, ui_value, ui_minValue, ui_maxValue, ui_direction, ui_showValue, ui_showLoading, ui_maxLength, \
      ui_patchMargins, ui_textSize, ui_textAlign, ui_theme, ui_placeholder, ui_action
// The shared list has no braces of its own, so it can follow other ids in one initializer, each
// becoming a slot by conversion.
inline constexpr AttrSlot Panel[] = {texture, AMBERVANE_UI_ATTRS_};
inline constexpr AttrSlot Button[] = {text, texture, AMBERVANE_UI_ATTRS_};
inline constexpr AttrSlot ProgressBar[] = {text, texture, AMBERVANE_UI_ATTRS_};
inline constexpr AttrSlot TextField[] = {text, AMBERVANE_UI_ATTRS_};
inline constexpr AttrSlot ScrollBox[] = {texture, AMBERVANE_UI_ATTRS_};
inline constexpr AttrSlot RichText[] = {text, AMBERVANE_UI_ATTRS_};
#undef AMBERVANE_UI_ATTRS_

// `touchActions` is a member of the node itself, while the `touch_` ids are fields of its `touch`
// record; hence the different spelling.
#define AMBERVANE_TOUCH_ATTRS_                                                                                        \
  touchActions, touch_radius, touch_deadzone, touch_zone, touch_floating, touch_visibility, touch_mouse, touch_color, \
      touch_opacity
inline constexpr AttrSlot VirtualJoystick[] = {AMBERVANE_TOUCH_ATTRS_};
inline constexpr AttrSlot TouchButton[] = {text, AMBERVANE_TOUCH_ATTRS_};
#undef AMBERVANE_TOUCH_ATTRS_

// The shader itself is not listed because `shader` is already in `COMMON`.
inline constexpr AttrSlot ScreenEffect[] = {effectScreenLayers};

#define AMBERVANE_LINE_ATTRS_                                                                             \
  texture, line_width, line_endWidth, line_color, line_endColor, line_joint, line_roundCaps, line_closed, \
      line_textureMode, line_lifetime, line_minDistance, line_emitting
// Differs from a trail only in its leading `points`.
inline constexpr AttrSlot Line2D[] = {points, AMBERVANE_LINE_ATTRS_};
inline constexpr AttrSlot Trail2D[] = {AMBERVANE_LINE_ATTRS_};
#undef AMBERVANE_LINE_ATTRS_

inline constexpr None_ Skeleton2D{};
inline constexpr AttrSlot Bone2D[] = {boneLength};
inline constexpr AttrSlot SkinnedMesh[] = {texture, region};
// `ikTip` and `ikTarget` are the node's own fields; the rest come from its `ik` record.
inline constexpr AttrSlot IKChain[] = {ikTip, ikTarget, ik_length, ik_bendPositive, ik_enabled};
inline constexpr AttrSlot DialogueBox[] = {dialogue,
                                           dialogueStart,
                                           dialogueBox_size,
                                           dialogueBox_typeSpeed,
                                           dialogueBox_fontSize,
                                           dialogueBox_font,
                                           dialogueBox_padding,
                                           dialogueBox_background,
                                           dialogueBox_textColor,
                                           dialogueBox_nameColor,
                                           dialogueBox_pickColor,
                                           dialogueBox_autostart,
                                           dialogueBox_hideWhenDone};

// Every slot of a kind names a field that kind uses, and is written somehow.
template <class List>
constexpr bool NodeAttr_SlotsFit(const List& list, KindMask kinds) {
  // Tests the slot's own policy, so an override can admit a field whose row says `Never`. The mask
  // must cover all the kinds asked for, not just one: for kinds 6 and a mask of 4, `4 & 6` is 4,
  // not 6, and the slot is refused. An empty list passes.
  for (const AttrSlot& s : list)
    if (s.policy == WritePolicy::Never || (NodeAttr_Kinds(s.attr) & kinds) != kinds) return false;
  return true;
}
static_assert(NodeAttr_SlotsFit(COMMON, KM_ALL));
// Uses the kind's name both as the list to check and as the kind for the mask, so a list must be
// spelled exactly like its kind. The message names the kind whose order failed.
#define AMBERVANE_NODE_ORDER_FITS_(K) static_assert(NodeAttr_SlotsFit(K, AMBERVANE_KM(K)), "order of " #K);
// Runs over the kinds in the table, so a kind added there without a list here stops the build.
AMBERVANE_SCENE_NODE_KIND_VALUES(AMBERVANE_NODE_ORDER_FITS_)
#undef AMBERVANE_NODE_ORDER_FITS_
}  // namespace node_attr_order

}  // namespace ambervane
