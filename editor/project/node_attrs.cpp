// The attributes of a scene file's `node` element, generated from the
// engine's node field tables (attribute names, defaults, write policies) and
// its per-kind attribute orders (engine/records/scene_node_write.h). What
// the tables cannot say is here as a named exception: the kind of a custom
// node, the collision shape, the nine-slice size, the touch radius, the UI
// patch margins and the IK bend.
#include <array>
#include <string>
#include <type_traits>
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
// A node without parts (most nodes) is told by one pointer test.
#define PART_EMPTY_(field, n)    \
  AMBERVANE_NODE_IF_PART_(field) \
  (n.partsEmpty() || n.AMBERVANE_EDITOR_PART_EMPTY_(field)()) AMBERVANE_NODE_IF_INLINE_(field)(false)

// `lead` and `lead2` are the attributes' ` name="` texts; `makeDefault`
// gives the table's default in the record's own type, which the writer
// compares with when compiling for every plain value (see atDefault).
#define AMBERVANE_EDITOR_FIELD_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr)              \
  template <>                                                                                        \
  struct Field<NodeAttr::field> {                                                                    \
    static constexpr std::string_view name = attr, name2 = attr2;                                    \
    static constexpr XmlPiece lead = Xml_Lead(attr), lead2 = Xml_Lead(attr2);                        \
    [[gnu::always_inline]] static const auto& of(const NodeDef& n) { return node_get::field(n); }    \
    [[gnu::always_inline]] static bool partEmpty(const NodeDef& n) { return PART_EMPTY_(field, n); } \
    using T = std::remove_cvref_t<decltype(node_get::field(std::declval<const NodeDef&>()))>;        \
    static constexpr auto makeDefault = [] {                                                         \
      using namespace ::ambervane;                                                                   \
      T v = def;                                                                                     \
      return v;                                                                                      \
    };                                                                                               \
  };
#define AMBERVANE_EDITOR_FIELD_IN_(OUTER, field, Type, def, attr, attr2, form, lo, hi, kinds, wr)       \
  template <>                                                                                           \
  struct Field<NodeAttr::OUTER##_##field> {                                                             \
    static constexpr std::string_view name = attr, name2 = attr2;                                       \
    static constexpr XmlPiece lead = Xml_Lead(attr), lead2 = Xml_Lead(attr2);                           \
    [[gnu::always_inline]] static const auto& of(const NodeDef& n) { return node_get::OUTER(n).field; } \
    [[gnu::always_inline]] static bool partEmpty(const NodeDef& n) { return PART_EMPTY_(OUTER, n); }    \
    using T = std::remove_cvref_t<decltype(node_get::OUTER(std::declval<const NodeDef&>()).field)>;     \
    static constexpr auto makeDefault = [] {                                                            \
      using namespace ::ambervane;                                                                      \
      T v = def;                                                                                        \
      return v;                                                                                         \
    };                                                                                                  \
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

using Lead = XmlPiece;
#define INLINE_ [[gnu::always_inline]] inline

INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, std::string_view v) { Xml_Attr(w, l, v); }
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, const std::string& v) { Xml_Attr(w, l, v); }
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, const PooledText& v) { Xml_Attr(w, l, v.str()); }
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, float v) { Xml_AttrF32(w, l, v); }
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, int64_t v) { Xml_AttrInt(w, l, v); }
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, int32_t v) { Xml_AttrInt(w, l, v); }
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, bool v) { Xml_AttrBool(w, l, v); }
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, Color c) { Xml_AttrColor(w, l, c.r, c.g, c.b, c.a); }
// The only 64-bit set of the record: physics layers.
void writeValue(XmlWriter& w, const Lead& l, const Lead&, uint64_t layers) {
  Xml_AttrRaw(w, l, FormatPhysicsLayers(layers));
}
void writeValue(XmlWriter& w, const Lead& l, const Lead&, const std::vector<Vec2>& points) {
  Xml_AttrRaw(w, l, FormatPoints(points));
}
void writeValue(XmlWriter& w, const Lead& l, const Lead&, const std::vector<int64_t>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s.push_back(' ');
    s += std::to_string(v[i]);
  }
  Xml_AttrRaw(w, l, s);
}
template <class E>
requires std::is_enum_v<E> INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead&, E v) {
  Xml_AttrRaw(w, l, Enum_Name(v));
}
// A pair of floats (a size, a position) is two attributes.
INLINE_ void writeValue(XmlWriter& w, const Lead& l, const Lead& l2, Vec2 v) {
  Xml_AttrF32(w, l, v.x);
  Xml_AttrF32(w, l2, v.y);
}

// --- defaults ------------------------------------------------------------------

// Texts and lists: their default can be looked at when compiling.
template <class T>
inline constexpr bool kTextOrList = false;
template <class C, class Tr, class A>
inline constexpr bool kTextOrList<std::basic_string<C, Tr, A>> = true;
template <class E, class A>
inline constexpr bool kTextOrList<std::vector<E, A>> = true;

// The field holds the table's default. Plain values (numbers, flags,
// enumerations, colours, pairs) compare with the default as a constant;
// texts and lists whose default is empty by their size; anything else (a
// pooled text) with the default record. Floats compare exactly, so a NaN is never the default.
template <class F, class T>
INLINE_ bool atDefault(const T& v, const NodeDef& D) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    static constexpr T d = F::makeDefault();
    return v == d;
  } else if constexpr (kTextOrList<T>) {
    // Whether the default is empty is found once, when first asked: not
    // every compiler we build with can make a text while compiling.
    static const bool emptyDefault = F::makeDefault().empty();
    return emptyDefault ? v.empty() : v == F::of(D);
  } else {
    return v == F::of(D);
  }
}

// Written when it differs from the default; each half of a pair on its own.
template <class F, class T>
INLINE_ void writeChanged(XmlWriter& w, const T& v, const NodeDef& D) {
  if (!atDefault<F>(v, D)) writeValue(w, F::lead, F::lead2, v);
}
template <class F>
INLINE_ void writeChanged(XmlWriter& w, Vec2 v, const NodeDef&) {
  static constexpr Vec2 d = F::makeDefault();
  if (!(v.x == d.x)) Xml_AttrF32(w, F::lead, v.x);
  if (!(v.y == d.y)) Xml_AttrF32(w, F::lead2, v.y);
}

// --- the named exceptions -------------------------------------------------------

template <NodeAttr A>
void writeSpecial(XmlWriter& w, const NodeDef& n, const NodeDef& D) = delete;

// ` kind="Sprite"` for every built-in kind, stored as one piece.
constexpr auto kKindPieces = []() consteval {
  using Entries = ambervane::EnumTraits<K>;
  std::array<XmlPiece, ambervane::Enum_Count<K>()> pieces{};
  for (size_t i = 0; i < pieces.size(); ++i) {
    pieces[i] = Xml_Lead(Field<NodeAttr::kind>::name);
    pieces[i].append(Entries::entries[i].name);
    pieces[i].append("\"");
  }
  return pieces;
}
();
static_assert(ambervane::EnumTraits<K>::sequential);

// A node of a script-defined kind names it and keeps its built-in kind apart.
template <>
INLINE_ void writeSpecial<NodeAttr::kind>(XmlWriter& w, const NodeDef& n, const NodeDef&) {
  using F = Field<NodeAttr::kind>;
  static constexpr Lead kBaseKind = Xml_Lead("baseKind");
  if (!Field<NodeAttr::customKind>::partEmpty(n) && !n.customKind().empty()) {
    Xml_Attr(w, F::lead, n.customKind());
    Xml_AttrRaw(w, kBaseKind, Enum_Name(n.kind));
  } else if (const auto i = static_cast<uint64_t>(n.kind); i < kKindPieces.size()) {
    Xml_MoveTo(w, Xml_PutPiece(w.reserve(32), kKindPieces[i]));
  } else {
    Xml_AttrRaw(w, F::lead, Enum_Name(n.kind));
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
  if (n.nineSize().x > 0) Xml_AttrF32(w, F::lead, n.nineSize().x);
  if (n.nineSize().y > 0) Xml_AttrF32(w, F::lead2, n.nineSize().y);
}

// The radius of a new node depends on its kind (a button is smaller).
template <>
void writeSpecial<NodeAttr::touch_radius>(XmlWriter& w, const NodeDef& n, const NodeDef& D) {
  const float def = n.kind == K::TouchButton ? ambervane::kTouchButtonRadius : D.touch().radius;
  if (!(n.touch().radius == def)) Xml_AttrF32(w, Field<NodeAttr::touch_radius>::lead, n.touch().radius);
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
  Xml_AttrRaw(w, Field<NodeAttr::ui_patchMargins>::lead, s);
}

// The bend is a word, and only the non-default one is written.
template <>
void writeSpecial<NodeAttr::ik_bendPositive>(XmlWriter& w, const NodeDef& n, const NodeDef&) {
  if (!n.ik().bendPositive) Xml_AttrRaw(w, Field<NodeAttr::ik_bendPositive>::lead, "negative");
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
INLINE_ void writeSlot(XmlWriter& w, const NodeDef& n, const NodeDef& D) {
  if constexpr (S.guard != WriteGuard::None)
    if (!guardHolds(S.guard, n)) return;
  using F = Field<S.attr>;
  if constexpr (S.policy == WritePolicy::Special)
    writeSpecial<S.attr>(w, n, D);
  else if constexpr (S.policy == WritePolicy::Always)
    writeValue(w, F::lead, F::lead2, F::of(n));
  else if constexpr (S.policy == WritePolicy::NotDefault) {
    if (!F::partEmpty(n)) writeChanged<F>(w, F::of(n), D);
  } else
    static_assert(S.policy != WritePolicy::Never, "a slot of an order is written");
}

// Each kind's order unrolls into straight-line code.
template <const auto& Order, size_t... I>
INLINE_ void writeOrder(XmlWriter& w, const NodeDef& n, const NodeDef& D, std::index_sequence<I...>) {
  (writeSlot<Order[I]>(w, n, D), ...);
}
template <const auto& Order>
INLINE_ void writeOrder(XmlWriter& w, const NodeDef& n, const NodeDef& D) {
  writeOrder<Order>(w, n, D, std::make_index_sequence<std::size(Order)>{});
}

// One function per kind's order. Unrolled into writeNode's switch they made
// one function of every kind's attributes, whose optimisation took most of
// this file's compile time; a call per node costs nothing beside the
// attributes' formatting.
template <const auto& Order>
[[gnu::noinline]] void writeKindOrder(XmlWriter& w, const NodeDef& n, const NodeDef& D) {
  writeOrder<Order>(w, n, D);
}

}  // namespace

void writeShape(XmlWriter& w, const NodeDef& n) {
  using Shape = ambervane::CollisionShapeKind;
  using Size = Field<NodeAttr::shapeSize>;
  using Radius = Field<NodeAttr::radius>;
  using Points = Field<NodeAttr::points>;
  writeValue(w, Field<NodeAttr::shape>::lead, {}, n.shape());
  switch (n.shape()) {
    case Shape::Rectangle: writeValue(w, Size::lead, Size::lead2, n.shapeSize()); break;
    case Shape::Circle: Xml_AttrF32(w, Radius::lead, n.radius()); break;
    case Shape::Capsule:
      Xml_AttrF32(w, Radius::lead, n.radius());
      Xml_AttrF32(w, Size::lead2, n.shapeSize().y);
      break;
    case Shape::Polygon:
    case Shape::Segment: writeValue(w, Points::lead, {}, n.points()); break;
  }
}

void writeNode(XmlWriter& w, const NodeDef& n) {
  namespace order = ambervane::node_attr_order;
  const NodeDef& D = defaults();
  Xml_Open(w, "node");
  writeOrder<order::COMMON>(w, n, D);
  switch (n.kind) {
#define AMBERVANE_EDITOR_KIND_ORDER_(KIND) \
  case K::KIND: writeKindOrder<order::KIND>(w, n, D); break;
    AMBERVANE_SCENE_NODE_KIND_VALUES(AMBERVANE_EDITOR_KIND_ORDER_)
#undef AMBERVANE_EDITOR_KIND_ORDER_
  }
}

}  // namespace ambervane_editor
