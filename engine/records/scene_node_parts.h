// Which fields of the scene node record every node uses and which are
// kind-specific, grouped in parts. The engine's SceneNodeData and the
// editor's NodeDef both hold the fields listed here out of line, one part
// record per group, absent while it holds the table's defaults; every other
// field is a member of the record itself. One mapping for both records, so
// a field is a part field in both or in neither, and both read it alike
// (`n.field()`, changed through `n.fieldMut()`).
#pragma once

// Where each field lives. A field listed here by defining
// AMBERVANE_NODE_PART_OF_<field> as a part's name is held in that part;
// every other field is a member of the record itself. The inline fields are
// the ones every node uses (a plain sprite uses nothing else, and a
// sprite's tint is inline too, so that a tinted sprite takes no part); the
// parts group the fields by the kinds that use them.
//   Ui:     texts and controls of labels, UI controls, touch controls, dialogue boxes
//   Sheet:  sprite sheets, slices, menus, skinned meshes, bones, IK chains
//   Body:   physics bodies, shapes, ray casts, joints, navigation, lines
//   Script: groups, scripts, their values, event listeners, shader parameters
//   Media:  cameras, particles, components, sounds, lights, camera tools, screen effects
//   Tool:   LDtk levels, tile maps, animators, state machines
// clang-format off
#define AMBERVANE_NODE_PART_OF_text Ui
#define AMBERVANE_NODE_PART_OF_fontSize Ui
#define AMBERVANE_NODE_PART_OF_centered Ui
#define AMBERVANE_NODE_PART_OF_ui Ui
#define AMBERVANE_NODE_PART_OF_touch Ui
#define AMBERVANE_NODE_PART_OF_touchActions Ui
#define AMBERVANE_NODE_PART_OF_dialogue Ui
#define AMBERVANE_NODE_PART_OF_dialogueStart Ui
#define AMBERVANE_NODE_PART_OF_dialogueBox Ui
#define AMBERVANE_NODE_PART_OF_columns Sheet
#define AMBERVANE_NODE_PART_OF_rows Sheet
#define AMBERVANE_NODE_PART_OF_margin Sheet
#define AMBERVANE_NODE_PART_OF_spacing Sheet
#define AMBERVANE_NODE_PART_OF_animations Sheet
#define AMBERVANE_NODE_PART_OF_autoplay Sheet
#define AMBERVANE_NODE_PART_OF_animationSet Sheet
#define AMBERVANE_NODE_PART_OF_asepriteLayers Sheet
#define AMBERVANE_NODE_PART_OF_pivotSlice Sheet
#define AMBERVANE_NODE_PART_OF_nineSlice Sheet
#define AMBERVANE_NODE_PART_OF_region Sheet
#define AMBERVANE_NODE_PART_OF_nineSize Sheet
#define AMBERVANE_NODE_PART_OF_slice Sheet
#define AMBERVANE_NODE_PART_OF_items Sheet
#define AMBERVANE_NODE_PART_OF_mesh Sheet
#define AMBERVANE_NODE_PART_OF_boneLength Sheet
#define AMBERVANE_NODE_PART_OF_ik Sheet
#define AMBERVANE_NODE_PART_OF_ikTip Sheet
#define AMBERVANE_NODE_PART_OF_ikTarget Sheet
#define AMBERVANE_NODE_PART_OF_collisionLayer Body
#define AMBERVANE_NODE_PART_OF_collisionMask Body
#define AMBERVANE_NODE_PART_OF_friction Body
#define AMBERVANE_NODE_PART_OF_restitution Body
#define AMBERVANE_NODE_PART_OF_density Body
#define AMBERVANE_NODE_PART_OF_material Body
#define AMBERVANE_NODE_PART_OF_gravityScale Body
#define AMBERVANE_NODE_PART_OF_linearDamping Body
#define AMBERVANE_NODE_PART_OF_angularDamping Body
#define AMBERVANE_NODE_PART_OF_fixedRotation Body
#define AMBERVANE_NODE_PART_OF_bullet Body
#define AMBERVANE_NODE_PART_OF_floorMaxAngle Body
#define AMBERVANE_NODE_PART_OF_shape Body
#define AMBERVANE_NODE_PART_OF_shapeSize Body
#define AMBERVANE_NODE_PART_OF_radius Body
#define AMBERVANE_NODE_PART_OF_points Body
#define AMBERVANE_NODE_PART_OF_disabled Body
#define AMBERVANE_NODE_PART_OF_oneWay Body
#define AMBERVANE_NODE_PART_OF_target Body
#define AMBERVANE_NODE_PART_OF_enabled Body
#define AMBERVANE_NODE_PART_OF_excludeParent Body
#define AMBERVANE_NODE_PART_OF_jointKind Body
#define AMBERVANE_NODE_PART_OF_bodyA Body
#define AMBERVANE_NODE_PART_OF_bodyB Body
#define AMBERVANE_NODE_PART_OF_jointOffset Body
#define AMBERVANE_NODE_PART_OF_enableLimit Body
#define AMBERVANE_NODE_PART_OF_lower Body
#define AMBERVANE_NODE_PART_OF_upper Body
#define AMBERVANE_NODE_PART_OF_enableMotor Body
#define AMBERVANE_NODE_PART_OF_motorSpeed Body
#define AMBERVANE_NODE_PART_OF_maxMotor Body
#define AMBERVANE_NODE_PART_OF_enableSpring Body
#define AMBERVANE_NODE_PART_OF_hertz Body
#define AMBERVANE_NODE_PART_OF_dampingRatio Body
#define AMBERVANE_NODE_PART_OF_collideConnected Body
#define AMBERVANE_NODE_PART_OF_nav Body
#define AMBERVANE_NODE_PART_OF_line Body
#define AMBERVANE_NODE_PART_OF_groups Script
#define AMBERVANE_NODE_PART_OF_script Script
#define AMBERVANE_NODE_PART_OF_props Script
#define AMBERVANE_NODE_PART_OF_moreScripts Script
#define AMBERVANE_NODE_PART_OF_customKind Script
#define AMBERVANE_NODE_PART_OF_customProps Script
#define AMBERVANE_NODE_PART_OF_listeners Script
#define AMBERVANE_NODE_PART_OF_shader Script
#define AMBERVANE_NODE_PART_OF_shaderParams Script
#define AMBERVANE_NODE_PART_OF_zoom Media
#define AMBERVANE_NODE_PART_OF_particles Media
#define AMBERVANE_NODE_PART_OF_component Media
#define AMBERVANE_NODE_PART_OF_sound Media
#define AMBERVANE_NODE_PART_OF_musicLayers Media
#define AMBERVANE_NODE_PART_OF_bus Media
#define AMBERVANE_NODE_PART_OF_audio Media
#define AMBERVANE_NODE_PART_OF_light Media
#define AMBERVANE_NODE_PART_OF_cameraTools Media
#define AMBERVANE_NODE_PART_OF_viewCamera Media
#define AMBERVANE_NODE_PART_OF_effectScreenLayers Media
#define AMBERVANE_NODE_PART_OF_ldtk Tool
#define AMBERVANE_NODE_PART_OF_tilemap Tool
#define AMBERVANE_NODE_PART_OF_animator Tool
#define AMBERVANE_NODE_PART_OF_stateMachine Tool

// The parts, each applied to a macro M(Part).
#define AMBERVANE_NODE_PARTS(M) M(Ui) M(Sheet) M(Body) M(Script) M(Media) M(Tool)
#define AMBERVANE_NODE_IS_PART_Ui ~, 1
#define AMBERVANE_NODE_IS_PART_Sheet ~, 1
#define AMBERVANE_NODE_IS_PART_Body ~, 1
#define AMBERVANE_NODE_IS_PART_Script ~, 1
#define AMBERVANE_NODE_IS_PART_Media ~, 1
#define AMBERVANE_NODE_IS_PART_Tool ~, 1
#define AMBERVANE_NODE_SAME_Ui_Ui ~, 1
#define AMBERVANE_NODE_SAME_Sheet_Sheet ~, 1
#define AMBERVANE_NODE_SAME_Body_Body ~, 1
#define AMBERVANE_NODE_SAME_Script_Script ~, 1
#define AMBERVANE_NODE_SAME_Media_Media ~, 1
#define AMBERVANE_NODE_SAME_Tool_Tool ~, 1
// clang-format on

#define AMBERVANE_NODE_SECOND_(...) AMBERVANE_NODE_SECOND_I_(__VA_ARGS__)
#define AMBERVANE_NODE_SECOND_I_(a, b, ...) b
#define AMBERVANE_NODE_CAT_(a, b) AMBERVANE_NODE_CAT_I_(a, b)
#define AMBERVANE_NODE_CAT_I_(a, b) a##b
#define AMBERVANE_NODE_CAT3_(a, b, c) AMBERVANE_NODE_CAT3_I_(a, b, c)
#define AMBERVANE_NODE_CAT3_I_(a, b, c) a##b##c
#define AMBERVANE_NODE_IF_1(...) __VA_ARGS__
#define AMBERVANE_NODE_IF_0(...)
#define AMBERVANE_NODE_IFNOT_1(...)
#define AMBERVANE_NODE_IFNOT_0(...) __VA_ARGS__
// The part that holds a field (its name), or AMBERVANE_NODE_PART_OF_<field>
// for an inline one.
#define AMBERVANE_NODE_PART_(field) AMBERVANE_NODE_PART_OF_##field
// 1 when the field is held in a part, else 0.
#define AMBERVANE_NODE_IN_A_PART_(field) \
  AMBERVANE_NODE_SECOND_(AMBERVANE_NODE_CAT_(AMBERVANE_NODE_IS_PART_, AMBERVANE_NODE_PART_(field)), 0, ~)
// 1 when the field is held in part P, else 0.
#define AMBERVANE_NODE_IN_PART_(field, P) \
  AMBERVANE_NODE_SECOND_(AMBERVANE_NODE_CAT3_(AMBERVANE_NODE_SAME_##P, _, AMBERVANE_NODE_PART_(field)), 0, ~)
// Expands its arguments only for fields in a part / only for inline fields.
#define AMBERVANE_NODE_IF_PART_(field) AMBERVANE_NODE_CAT_(AMBERVANE_NODE_IF_, AMBERVANE_NODE_IN_A_PART_(field))
#define AMBERVANE_NODE_IF_INLINE_(field) AMBERVANE_NODE_CAT_(AMBERVANE_NODE_IFNOT_, AMBERVANE_NODE_IN_A_PART_(field))
// Expands its arguments only for fields in part P.
#define AMBERVANE_NODE_IF_IN_PART_(field, P) AMBERVANE_NODE_CAT_(AMBERVANE_NODE_IF_, AMBERVANE_NODE_IN_PART_(field, P))
// The record member that holds a part field's part (partUi, partSheet, ...).
#define AMBERVANE_NODE_PART_MEMBER_(field) AMBERVANE_NODE_CAT_(part, AMBERVANE_NODE_PART_(field))

// The rows of the node field table held in part P, each given to the macro
// AMBERVANE_NODE_PART_ROW(field, Type, def, attr, ...), which the user of the
// expansion defines around it (a row macro cannot be passed through the
// filter as an argument).
#define AMBERVANE_NODE_PART_FIELDS(P) AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_ROW_IN_##P##_)
#define AMBERVANE_NODE_ROW_IN_(P, field, ...) \
  AMBERVANE_NODE_IF_IN_PART_(field, P)(AMBERVANE_NODE_PART_ROW(field, __VA_ARGS__))
#define AMBERVANE_NODE_ROW_IN_Ui_(...) AMBERVANE_NODE_ROW_IN_(Ui, __VA_ARGS__)
#define AMBERVANE_NODE_ROW_IN_Sheet_(...) AMBERVANE_NODE_ROW_IN_(Sheet, __VA_ARGS__)
#define AMBERVANE_NODE_ROW_IN_Body_(...) AMBERVANE_NODE_ROW_IN_(Body, __VA_ARGS__)
#define AMBERVANE_NODE_ROW_IN_Script_(...) AMBERVANE_NODE_ROW_IN_(Script, __VA_ARGS__)
#define AMBERVANE_NODE_ROW_IN_Media_(...) AMBERVANE_NODE_ROW_IN_(Media, __VA_ARGS__)
#define AMBERVANE_NODE_ROW_IN_Tool_(...) AMBERVANE_NODE_ROW_IN_(Tool, __VA_ARGS__)

// Uniform access for code generated from the table: GetNs::field(n) reads any
// field of a record, SetNs::field(n) gives it for change (making its part).
// The record type is AMBERVANE_NODE_RECORD, which the user of the expansion
// defines around it.
#define AMBERVANE_NODE_ACCESSORS(GetNs, SetNs)     \
  namespace GetNs {                                \
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_GET_) \
  }                                                \
  namespace SetNs {                                \
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_SET_) \
  }
#define AMBERVANE_NODE_GET_(field, ...)                                                       \
  inline const auto& field(const AMBERVANE_NODE_RECORD& n) {                                  \
    return n.AMBERVANE_NODE_IF_INLINE_(field)(field) AMBERVANE_NODE_IF_PART_(field)(field()); \
  }
#define AMBERVANE_NODE_SET_(field, ...)                                                            \
  inline auto& field(AMBERVANE_NODE_RECORD& n) {                                                   \
    return n.AMBERVANE_NODE_IF_INLINE_(field)(field) AMBERVANE_NODE_IF_PART_(field)(field##Mut()); \
  }
