// The editor's record of one scene node: one flat record for every kind.
// Its members, their defaults and its equality come from the same field table
// as the engine's SceneNodeData, so a new node holds exactly what the scene
// reader assumes for an absent attribute, and the scene writer leaves out
// exactly those values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "editor/project/records.h"
#include "engine/records/scene_records.h"

// The table names engine types and defaults unqualified, so the record is
// declared in a namespace of its own that sees the engine's names (and no
// editor names that could shadow them).
namespace ambervane_editor_node_record {
using namespace ambervane;

// A field of the engine record the editor does not keep (the node-level
// sprite-sheet fps, loop and play mode survive only as the "default"
// animation). It takes no space, accepts any initialiser and always compares equal.
struct Omitted {
  constexpr Omitted() = default;
  template <class U>
  constexpr Omitted(const U&) {}
  constexpr bool operator==(const Omitted&) const { return true; }
};

// 0: same type as the engine record; 1: not kept; 2: groups as one text
// (names joined by ",").
constexpr int fieldRule(std::string_view field) {
  if (field == "fps" || field == "loop" || field == "playMode") return 1;
  if (field == "groups") return 2;
  return 0;
}

template <class T, int Rule>
struct FieldType {
  using type = T;
};
template <class T>
struct FieldType<T, 1> {
  using type = Omitted;
};
template <class T>
struct FieldType<T, 2> {
  using type = std::string;
};

#define AMBERVANE_EDITOR_NODE_FIELD_(field, Type, def) \
  [[no_unique_address]] typename FieldType<Type, fieldRule(#field)>::type field = def;

// The fields the scene text of every node reads (its modified mark is
// recomputed about once a frame during a drag), plus the sprite's. They are
// declared first so that writing a node reads a few neighbouring cache lines
// of its record instead of lines spread over its ~2.8 KB. A field is listed
// here by defining AMBERVANE_EDITOR_HOT_<field>; the order among them is the
// table's.
#define AMBERVANE_EDITOR_HOT_kind ~, 1
#define AMBERVANE_EDITOR_HOT_name ~, 1
#define AMBERVANE_EDITOR_HOT_parent ~, 1
#define AMBERVANE_EDITOR_HOT_position ~, 1
#define AMBERVANE_EDITOR_HOT_rotation ~, 1
#define AMBERVANE_EDITOR_HOT_scale ~, 1
#define AMBERVANE_EDITOR_HOT_layer ~, 1
#define AMBERVANE_EDITOR_HOT_visible ~, 1
#define AMBERVANE_EDITOR_HOT_processMode ~, 1
#define AMBERVANE_EDITOR_HOT_blendMode ~, 1
#define AMBERVANE_EDITOR_HOT_zIndex ~, 1
#define AMBERVANE_EDITOR_HOT_ySort ~, 1
#define AMBERVANE_EDITOR_HOT_groups ~, 1
#define AMBERVANE_EDITOR_HOT_texture ~, 1
#define AMBERVANE_EDITOR_HOT_items ~, 1
#define AMBERVANE_EDITOR_HOT_script ~, 1
#define AMBERVANE_EDITOR_HOT_props ~, 1
#define AMBERVANE_EDITOR_HOT_moreScripts ~, 1
#define AMBERVANE_EDITOR_HOT_customKind ~, 1
#define AMBERVANE_EDITOR_HOT_customProps ~, 1
#define AMBERVANE_EDITOR_HOT_listeners ~, 1
#define AMBERVANE_EDITOR_HOT_shader ~, 1
#define AMBERVANE_EDITOR_HOT_shaderParams ~, 1

// AMBERVANE_EDITOR_IS_HOT_(field) is 1 for a listed field, else 0.
#define AMBERVANE_EDITOR_SECOND_(...) AMBERVANE_EDITOR_SECOND_I_(__VA_ARGS__)
#define AMBERVANE_EDITOR_SECOND_I_(a, b, ...) b
#define AMBERVANE_EDITOR_IS_HOT_(field) AMBERVANE_EDITOR_SECOND_(AMBERVANE_EDITOR_HOT_##field, 0, ~)
#define AMBERVANE_EDITOR_CAT_(a, b) AMBERVANE_EDITOR_CAT_I_(a, b)
#define AMBERVANE_EDITOR_CAT_I_(a, b) a##b
#define AMBERVANE_EDITOR_HOT_ONLY_1(...) __VA_ARGS__
#define AMBERVANE_EDITOR_HOT_ONLY_0(...)
#define AMBERVANE_EDITOR_COLD_ONLY_1(...)
#define AMBERVANE_EDITOR_COLD_ONLY_0(...) __VA_ARGS__
#define AMBERVANE_EDITOR_HOT_FIELD_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  AMBERVANE_EDITOR_CAT_(AMBERVANE_EDITOR_HOT_ONLY_, AMBERVANE_EDITOR_IS_HOT_(field))        \
  (AMBERVANE_EDITOR_NODE_FIELD_(field, Type, def))
#define AMBERVANE_EDITOR_COLD_FIELD_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  AMBERVANE_EDITOR_CAT_(AMBERVANE_EDITOR_COLD_ONLY_, AMBERVANE_EDITOR_IS_HOT_(field))        \
  (AMBERVANE_EDITOR_NODE_FIELD_(field, Type, def))

struct NodeDef {
  // Every field of the engine record (in the table's order within the hot
  // and the cold part); only `expanded` is the editor's own.
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_HOT_FIELD_)
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_COLD_FIELD_)
  // The node's row is open in the scene tree. Editor-only: never written to
  // files and not part of equality.
  bool expanded = true;
};

// Found by argument lookup, so containers of nodes compare with it.
bool operator==(const NodeDef& a, const NodeDef& b);

}  // namespace ambervane_editor_node_record

namespace ambervane_editor {

using ambervane_editor_node_record::NodeDef;

// Field-by-field equality in declared order; `expanded` takes no part.
bool NodeDef_Equal(const NodeDef& a, const NodeDef& b);
// The same without `parent`.
bool NodeDef_EqualExceptParent(const NodeDef& a, const NodeDef& b);

// A new node of a kind with that kind's defaults.
NodeDef NodeDef_Make(std::string_view name, ambervane::SceneNodeKind kind, int64_t parent);
// The editor node for a node read from a scene file.
NodeDef NodeDef_FromData(const ambervane::SceneNodeData& data);
// Sets a main-script property value; the default removes it.
void NodeDef_SetScriptValue(NodeDef& node, std::string_view name, std::string_view value,
                            std::string_view defaultValue);
// Deep copy (the record owns all its texts and lists).
inline NodeDef NodeDef_Clone(const NodeDef& n) { return n; }
// Releases everything the node owns; the record reads as empty afterwards.
void NodeDef_Destroy(NodeDef& n);

// The state machine of a new StateMachine node: start "idle", one state.
ambervane::StateMachineSettings StateMachine_Default();

}  // namespace ambervane_editor
