// The attributes of a scene file's `node` element, generated from the
// engine's node field tables (attribute names, defaults, write policies) and
// its per-kind attribute orders (engine/records/scene_node_write.h). What
// the tables cannot say is here as a named exception: the kind of a custom
// node, the collision shape, the nine-slice size, the touch radius, the UI
// patch margins and the IK bend.
#include <string>
#include <utility>

#include "editor/project/scene_writer.h"
#include "engine/records/scene_node_write.h"

namespace ambervane_editor {

namespace {

using ambervane::AttrSlot;
using ambervane::Color;
using ambervane::Enum_Name;
using ambervane::NodeAttr;
using ambervane::Vec2;
using ambervane::WriteGuard;
using ambervane::WritePolicy;
using K = ambervane::SceneNodeKind;

// The table's defaults: what the reader assumes for an absent attribute.
const NodeDef& defaults() {
  static const NodeDef d;
  return d;
}

// --- one field of the tables: its attribute names and where the node holds it

template <NodeAttr A>
struct Field;

// True when the field is held in a part that holds nothing of its own, so it
// has its default without reading it (false for the record's own fields).
#define PART_EMPTY_(field, n)      \
  AMBERVANE_EDITOR_IF_PART_(field) \
  (n.AMBERVANE_EDITOR_PART_EMPTY_(field)()) AMBERVANE_EDITOR_IF_INLINE_(field)(false)

#define AMBERVANE_EDITOR_FIELD_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  template <>                                                                           \
  struct Field<NodeAttr::field> {                                                       \
    static constexpr std::string_view name = attr, name2 = attr2;                       \
    static const auto& of(const NodeDef& n) { return node_get::field(n); }              \
    static bool partEmpty(const NodeDef& n) { return PART_EMPTY_(field, n); }           \
  };
#define AMBERVANE_EDITOR_FIELD_IN_(OUTER, field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  template <>                                                                                     \
  struct Field<NodeAttr::OUTER##_##field> {                                                       \
    static constexpr std::string_view name = attr, name2 = attr2;                                 \
    static const auto& of(const NodeDef& n) { return node_get::OUTER(n).field; }                  \
    static bool partEmpty(const NodeDef& n) { return PART_EMPTY_(OUTER, n); }                     \
  };
#define AMBERVANE_EDITOR_FIELD_AUDIO_(...) AMBERVANE_EDITOR_FIELD_IN_(audio, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_LIGHT_(...) AMBERVANE_EDITOR_FIELD_IN_(light, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_NAV_(...) AMBERVANE_EDITOR_FIELD_IN_(nav, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_CAMERA_(...) AMBERVANE_EDITOR_FIELD_IN_(cameraTools, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_LINE_(...) AMBERVANE_EDITOR_FIELD_IN_(line, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_TOUCH_(...) AMBERVANE_EDITOR_FIELD_IN_(touch, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_UI_(...) AMBERVANE_EDITOR_FIELD_IN_(ui, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_DIALOGUE_(...) AMBERVANE_EDITOR_FIELD_IN_(dialogueBox, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_IK_(...) AMBERVANE_EDITOR_FIELD_IN_(ik, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_TILEMAP_(...) AMBERVANE_EDITOR_FIELD_IN_(tilemap, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_LDTK_(...) AMBERVANE_EDITOR_FIELD_IN_(ldtk, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_ANIMATOR_(...) AMBERVANE_EDITOR_FIELD_IN_(animator, __VA_ARGS__)
#define AMBERVANE_EDITOR_FIELD_SM_(...) AMBERVANE_EDITOR_FIELD_IN_(stateMachine, __VA_ARGS__)
AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_FIELD_)
AMBERVANE_AUDIO_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_AUDIO_)
AMBERVANE_LIGHT_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_LIGHT_)
AMBERVANE_NAV_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_NAV_)
AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_CAMERA_)
AMBERVANE_LINE_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_LINE_)
AMBERVANE_TOUCH_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_TOUCH_)
AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_UI_)
AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_DIALOGUE_)
AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_IK_)
AMBERVANE_TILE_MAP_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_TILEMAP_)
AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_LDTK_)
AMBERVANE_ANIMATOR_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_ANIMATOR_)
AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_SM_)
#undef PART_EMPTY_

// --- values: one text form per type of the node record -----------------------

void writeValue(XmlWriter& w, std::string_view name, std::string_view, const std::string& v) { Xml_Attr(w, name, v); }
void writeValue(XmlWriter& w, std::string_view name, std::string_view, float v) { Xml_AttrF32(w, name, v); }
void writeValue(XmlWriter& w, std::string_view name, std::string_view, int64_t v) { Xml_AttrInt(w, name, v); }
void writeValue(XmlWriter& w, std::string_view name, std::string_view, int32_t v) { Xml_AttrInt(w, name, v); }
void writeValue(XmlWriter& w, std::string_view name, std::string_view, bool v) { Xml_AttrBool(w, name, v); }
void writeValue(XmlWriter& w, std::string_view name, std::string_view, Color c) {
  Xml_AttrColorRGBA(w, name, c.r, c.g, c.b, c.a);
}
// The only 64-bit set of the record: physics layers.
void writeValue(XmlWriter& w, std::string_view name, std::string_view, uint64_t layers) {
  Xml_AttrRaw(w, name, FormatPhysicsLayers(layers));
}
void writeValue(XmlWriter& w, std::string_view name, std::string_view, const std::vector<Vec2>& points) {
  Xml_AttrRaw(w, name, FormatPoints(points));
}
void writeValue(XmlWriter& w, std::string_view name, std::string_view, const std::vector<int64_t>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s.push_back(' ');
    s += std::to_string(v[i]);
  }
  Xml_AttrRaw(w, name, s);
}
template <class E>
requires std::is_enum_v<E>
void writeValue(XmlWriter& w, std::string_view name, std::string_view, E v) { Xml_AttrRaw(w, name, Enum_Name(v)); }
// A pair of floats (a size, a position) is two attributes.
void writeValue(XmlWriter& w, std::string_view name, std::string_view name2, Vec2 v) {
  Xml_AttrF32(w, name, v.x);
  Xml_AttrF32(w, name2, v.y);
}

// Floats compare exactly, so a NaN is always written.
template <class T>
void writeChanged(XmlWriter& w, std::string_view name, std::string_view name2, const T& v, const T& def) {
  if (!(v == def)) writeValue(w, name, name2, v);
}
// Each half of a pair on its own.
void writeChanged(XmlWriter& w, std::string_view name, std::string_view name2, Vec2 v, Vec2 def) {
  if (!(v.x == def.x)) Xml_AttrF32(w, name, v.x);
  if (!(v.y == def.y)) Xml_AttrF32(w, name2, v.y);
}

// --- the named exceptions -------------------------------------------------------

template <NodeAttr A>
void writeSpecial(XmlWriter& w, const NodeDef& n, const NodeDef& D) = delete;

// A node of a script-defined kind names it and keeps its built-in kind apart.
template <>
void writeSpecial<NodeAttr::kind>(XmlWriter& w, const NodeDef& n, const NodeDef&) {
  if (!n.customKind().empty()) {
    Xml_Attr(w, Field<NodeAttr::kind>::name, n.customKind());
    Xml_AttrRaw(w, "baseKind", Enum_Name(n.kind));
  } else {
    Xml_AttrRaw(w, Field<NodeAttr::kind>::name, Enum_Name(n.kind));
  }
}

template <>
void writeSpecial<NodeAttr::shape>(XmlWriter& w, const NodeDef& n, const NodeDef&) {
  writeShape(w, n);
}

// Only with a nine-slice, and only the sides that are set.
template <>
void writeSpecial<NodeAttr::nineSize>(XmlWriter& w, const NodeDef& n, const NodeDef&) {
  using F = Field<NodeAttr::nineSize>;
  if (n.nineSlice().empty()) return;
  if (n.nineSize().x > 0) Xml_AttrF32(w, F::name, n.nineSize().x);
  if (n.nineSize().y > 0) Xml_AttrF32(w, F::name2, n.nineSize().y);
}

// The radius of a new node depends on its kind (a button is smaller).
template <>
void writeSpecial<NodeAttr::touch_radius>(XmlWriter& w, const NodeDef& n, const NodeDef& D) {
  float def = n.kind == K::TouchButton ? ambervane::kTouchButtonRadius : D.touch().radius;
  writeChanged(w, Field<NodeAttr::touch_radius>::name, {}, n.touch().radius, def);
}

// Four floats in one attribute, written when any is set.
template <>
void writeSpecial<NodeAttr::ui_patchMargins>(XmlWriter& w, const NodeDef& n, const NodeDef&) {
  const auto& m = n.ui().patchMargins;
  if (m[0] == 0 && m[1] == 0 && m[2] == 0 && m[3] == 0) return;
  std::string s;
  for (size_t i = 0; i < 4; ++i) {
    if (i) s.push_back(' ');
    Xml_AppendF32(s, m[i]);
  }
  Xml_AttrRaw(w, Field<NodeAttr::ui_patchMargins>::name, s);
}

// The bend is a word, and only the non-default one is written.
template <>
void writeSpecial<NodeAttr::ik_bendPositive>(XmlWriter& w, const NodeDef& n, const NodeDef&) {
  if (!n.ik().bendPositive) Xml_AttrRaw(w, Field<NodeAttr::ik_bendPositive>::name, "negative");
}

bool guardHolds(WriteGuard g, const NodeDef& n) {
  switch (g) {
    case WriteGuard::None: return true;
    case WriteGuard::DistanceJoint: return n.jointKind() == ambervane::JointKind::Distance;
    case WriteGuard::LDtkCollision: return !n.ldtk().collisionLayer.empty();
    case WriteGuard::TileCollision: return n.tilemap().collision;
  }
  return true;
}

// --- slots and orders -----------------------------------------------------------

template <AttrSlot S>
inline void writeSlot(XmlWriter& w, const NodeDef& n, const NodeDef& D) {
  if constexpr (S.guard != WriteGuard::None)
    if (!guardHolds(S.guard, n)) return;
  using F = Field<S.attr>;
  if constexpr (S.policy == WritePolicy::Special)
    writeSpecial<S.attr>(w, n, D);
  else if constexpr (S.policy == WritePolicy::Always)
    writeValue(w, F::name, F::name2, F::of(n));
  else if constexpr (S.policy == WritePolicy::NotDefault) {
    if (!F::partEmpty(n)) writeChanged(w, F::name, F::name2, F::of(n), F::of(D));
  } else
    static_assert(S.policy != WritePolicy::Never, "a slot of an order is written");
}

// Each kind's order unrolls into straight-line code.
template <const auto& Order, size_t... I>
inline void writeOrder(XmlWriter& w, const NodeDef& n, const NodeDef& D, std::index_sequence<I...>) {
  (writeSlot<Order[I]>(w, n, D), ...);
}
template <const auto& Order>
inline void writeOrder(XmlWriter& w, const NodeDef& n, const NodeDef& D) {
  writeOrder<Order>(w, n, D, std::make_index_sequence<std::size(Order)>{});
}

}  // namespace

void writeShape(XmlWriter& w, const NodeDef& n) {
  using Shape = ambervane::CollisionShapeKind;
  using Size = Field<NodeAttr::shapeSize>;
  Xml_AttrRaw(w, Field<NodeAttr::shape>::name, Enum_Name(n.shape()));
  switch (n.shape()) {
    case Shape::Rectangle: writeValue(w, Size::name, Size::name2, n.shapeSize()); break;
    case Shape::Circle: Xml_AttrF32(w, Field<NodeAttr::radius>::name, n.radius()); break;
    case Shape::Capsule:
      Xml_AttrF32(w, Field<NodeAttr::radius>::name, n.radius());
      Xml_AttrF32(w, Size::name2, n.shapeSize().y);
      break;
    case Shape::Polygon:
    case Shape::Segment: writeValue(w, Field<NodeAttr::points>::name, {}, n.points()); break;
  }
}

void writeNode(XmlWriter& w, const NodeDef& n) {
  namespace order = ambervane::node_attr_order;
  const NodeDef& D = defaults();
  Xml_Open(w, "node");
  writeOrder<order::COMMON>(w, n, D);
  switch (n.kind) {
#define AMBERVANE_EDITOR_KIND_ORDER_(KIND) \
  case K::KIND: writeOrder<order::KIND>(w, n, D); break;
    AMBERVANE_SCENE_NODE_KIND_VALUES(AMBERVANE_EDITOR_KIND_ORDER_)
#undef AMBERVANE_EDITOR_KIND_ORDER_
  }
}

}  // namespace ambervane_editor
