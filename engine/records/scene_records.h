// Plain records of a scene or component file as read: the scene, its flat
// depth-first node list, and every settings record a node holds. They carry
// no behaviour; they own all their texts and lists.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/records/basic_types.h"
#include "engine/records/enums.h"
#include "engine/records/scene_node_fields.h"
#include "engine/records/scene_node_parts.h"

namespace ambervane {

using Float4 = std::array<float, 4>;

#define AMBERVANE_DECLARE_FIELD_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) Type field = def;

// --- small records ----------------------------------------------------------

struct ScriptPropData {
  std::string name, value;
  bool operator==(const ScriptPropData&) const = default;
};

struct NodeScriptData {
  std::string name;
  std::vector<ScriptPropData> props;
  bool operator==(const NodeScriptData&) const = default;
};

struct NodeListenerData {
  std::string event, target, handler, global;
  bool operator==(const NodeListenerData&) const = default;
};

// One item of a menu as a scene file writes it. Besides a button (the
// default, empty kind) an item may be a "Label", "Checkbox", "Radio",
// "Slider" or "Select", with that kind's value.
struct MenuItemData {
  std::string label, action;
  // Braced defaults on the texts too: a short list such as {label, action}
  // leaves every other member at its default without a compiler warning.
  std::string kind{};
  bool checked = false;
  int64_t group = 0;
  float value = 0, min = 0, max = 1, step = 0;
  std::string options{};  // a select's options, separated by ","
  int64_t selected = 0;
  bool operator==(const MenuItemData&) const = default;
};

// One named sprite-sheet animation (shared by animation sets and nodes).
struct AnimationData {
  std::string name;
  int64_t start = 0;
  int64_t end = -1;
  float fps = 8;
  bool loop = false;
  AnimationPlayMode playMode = AnimationPlayMode::Forward;
  std::vector<float> durations;  // seconds
  int64_t repeat = 0;
  std::vector<std::string> events;
  bool operator==(const AnimationData&) const = default;
};

struct MusicLayerData {
  std::string name, sound;
  float volume = 1;
  bool operator==(const MusicLayerData&) const = default;
};

// --- settings records owned by other engine parts -----------------------------

struct ColorStop {
  float position = 0;
  Color color;
  bool operator==(const ColorStop&) const = default;
};

// Up to eight stops; stops past `count` are kept zero so that equal ramps
// compare equal.
struct ColorRamp {
  std::array<ColorStop, 8> stops{};
  int32_t count = 0;
  bool operator==(const ColorRamp&) const = default;
};

constexpr ColorRamp ColorRamp_Default() {
  ColorRamp r;
  r.stops[0] = {0.0f, Color{255, 230, 100, 255}};
  r.stops[1] = {0.5f, Color{230, 50, 40, 255}};
  r.stops[2] = {1.0f, Color{40, 40, 40, 0}};
  r.count = 3;
  return r;
}

struct ParticleSettings {
  AMBERVANE_PARTICLE_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const ParticleSettings&) const = default;
};

struct AudioSettings {
  AMBERVANE_AUDIO_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const AudioSettings&) const = default;
};

struct LDtkEntityComponent {
  std::string entity, component;
  LDtkEntityMake make = LDtkEntityMake::Auto;
  std::string script;
  bool noScript = false;
  bool operator==(const LDtkEntityComponent&) const = default;
};

struct LDtkLevelSettings {
  AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const LDtkLevelSettings&) const = default;
};

// One tile layer painted in the editor: `columns` x `rows` cells, row by row.
struct TileLayerData {
  std::string layer;
  int64_t tileset = 0, x = 0, y = 0, columns = 0, rows = 0;
  std::vector<uint32_t> tiles;
  bool operator==(const TileLayerData&) const = default;
};

struct TileMapSettings {
  AMBERVANE_TILE_MAP_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const TileMapSettings&) const = default;
};

struct AnimatorKeyData {
  float time = 0;
  std::string value;
  EaseType ease = EaseType::Linear;
  bool operator==(const AnimatorKeyData&) const = default;
};

struct AnimatorTrackData {
  std::string node, property;
  bool step = false;
  std::vector<AnimatorKeyData> keys;
  bool operator==(const AnimatorTrackData&) const = default;
};

struct AnimatorClipData {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimatorTrackData> tracks;
  bool operator==(const AnimatorClipData&) const = default;
};

struct AnimatorSettings {
  AMBERVANE_ANIMATOR_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const AnimatorSettings&) const = default;
};

struct UISettings {
  AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const UISettings&) const = default;
};

struct LightSettings {
  AMBERVANE_LIGHT_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const LightSettings&) const = default;
};

struct NavSettings {
  AMBERVANE_NAV_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const NavSettings&) const = default;
};

struct StateMachineParam {
  std::string name;
  StateMachineParamKind kind = StateMachineParamKind::Float;
  std::string value;
  bool operator==(const StateMachineParam&) const = default;
};

struct StateMachineState {
  std::string name, animation;
  Vec2 position;
  bool operator==(const StateMachineState&) const = default;
};

struct StateMachineTransition {
  std::string from, to, condition;
  float after = 0;
  bool onFinished = false;
  bool operator==(const StateMachineTransition&) const = default;
};

struct StateMachineSettings {
  AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const StateMachineSettings&) const = default;
};

struct CameraToolSettings {
  AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const CameraToolSettings&) const = default;
};

struct TouchControlSettings {
  AMBERVANE_TOUCH_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const TouchControlSettings&) const = default;
};

struct LineSettings {
  AMBERVANE_LINE_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const LineSettings&) const = default;
};

struct VertexWeights {
  std::array<int32_t, 4> bones{-1, -1, -1, -1};
  std::array<float, 4> weights{0, 0, 0, 0};
  bool operator==(const VertexWeights&) const = default;
};

struct MeshData {
  AMBERVANE_MESH_DATA_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const MeshData&) const = default;
};

struct IKSettings {
  AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const IKSettings&) const = default;
};

struct DialogueBoxSettings {
  AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_DECLARE_FIELD_)
  bool operator==(const DialogueBoxSettings&) const = default;
};

// --- the node and the scene ---------------------------------------------------

// A part of the node record held out of line (see scene_node_parts.h): made
// on the first change, absent while it holds the table's defaults, so a node
// that uses none of a part's fields pays one null pointer for it. Reading a
// part that is absent gives the defaults without allocating. Copying copies
// the part (the record owns it); two parts are equal when they hold the same
// values, an absent one holding the defaults.
template <class T>
class NodePart {
 public:
  NodePart() = default;
  NodePart(const NodePart& o) : p_(o.p_ ? new T(*o.p_) : nullptr) {}
  NodePart(NodePart&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  NodePart& operator=(const NodePart& o) {
    if (this == &o) return *this;
    if (!o.p_) {
      drop();
    } else if (p_) {
      *p_ = *o.p_;  // keeps this part's text and list storage
    } else {
      p_ = new T(*o.p_);
    }
    return *this;
  }
  NodePart& operator=(NodePart&& o) noexcept {
    if (this != &o) {
      drop();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~NodePart() { drop(); }

  static const T& defaults() {
    static const T d{};
    return d;
  }
  const T& get() const { return p_ ? *p_ : defaults(); }
  T& mut() {
    if (!p_) [[unlikely]]
      make();
    return *p_;
  }
  // The part held, or null while it is absent.
  T* held() { return p_; }
  const T* held() const { return p_; }
  // Back to absent (every field at its default).
  void drop() {
    delete p_;
    p_ = nullptr;
  }
  bool operator==(const NodePart& o) const { return p_ == o.p_ || get() == o.get(); }

 private:
  // Out of line, so that mut() is a test and a load wherever it is used.
  // Default-initialised: every member has an initialiser, and `new T()`
  // would first fill the whole part with zeros.
  [[gnu::noinline]] void make() { p_ = new T; }
  T* p_ = nullptr;
};

// The record of each part (NodeUiPart, NodeSheetPart, ...): its fields in the
// table's order, with the table's types and defaults.
#define AMBERVANE_NODE_PART_ROW(field, Type, def, ...) Type field = def;
#define AMBERVANE_NODE_PART_RECORD_(P)                     \
  struct Node##P##Part {                                   \
    AMBERVANE_NODE_PART_FIELDS(P)                          \
    bool operator==(const Node##P##Part&) const = default; \
  };
AMBERVANE_NODE_PARTS(AMBERVANE_NODE_PART_RECORD_)
#undef AMBERVANE_NODE_PART_ROW
#undef AMBERVANE_NODE_PART_RECORD_

// One node of any kind; each kind uses the fields that concern it and leaves
// the rest at their defaults. Members, defaults and which part holds a field
// come from the field table and the part mapping: the fields every node uses
// are members; a field in a part is read with `n.field()` (the default while
// the part is absent) and changed with `n.fieldMut()` (makes the part).
#define AMBERVANE_NODE_INLINE_FIELD_(field, Type, def, ...) AMBERVANE_NODE_IF_INLINE_(field)(Type field = def;)
#define AMBERVANE_NODE_PART_ACCESS_(field, Type, def, ...)                                                      \
  AMBERVANE_NODE_IF_PART_(field)                                                                                \
  (                                                                                                             \
      const Type& field() const { return AMBERVANE_NODE_PART_MEMBER_(field).get().field; } Type& field##Mut() { \
        return AMBERVANE_NODE_PART_MEMBER_(field).mut().field;                                                  \
      })
#define AMBERVANE_NODE_PART_MEMBER_DECL_(P) NodePart<Node##P##Part> part##P;
struct SceneNodeData {
  // Made by the member initialisers alone, also where the record is
  // value-initialised (SceneNodeData{}, a vector's emplace_back()): with the
  // implicit constructor the whole record would first be filled with zeros
  // and then initialised again.
  SceneNodeData();
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_INLINE_FIELD_)
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_NODE_PART_ACCESS_)
  // The parts (partUi, partSheet, ...); public so that code generated from
  // the table can address, reset and compare them.
  AMBERVANE_NODE_PARTS(AMBERVANE_NODE_PART_MEMBER_DECL_)
  bool operator==(const SceneNodeData&) const = default;
};
#undef AMBERVANE_NODE_INLINE_FIELD_
#undef AMBERVANE_NODE_PART_ACCESS_
#undef AMBERVANE_NODE_PART_MEMBER_DECL_

// Uniform access for code generated from the table: scene_node_get::field(n)
// reads any field, scene_node_set::field(n) gives it for change.
#define AMBERVANE_NODE_RECORD SceneNodeData
AMBERVANE_NODE_ACCESSORS(scene_node_get, scene_node_set)
#undef AMBERVANE_NODE_RECORD

struct SceneSettings {
  uint8_t screenLayers = 0;  // bit n: Layer(n+1)
  bool hasBackground = false;
  Color background;
  bool hasGravity = false;
  Vec2 gravity;
  bool lighting = false;
  Color ambient;
  bool bodyShadows = false;
  bool operator==(const SceneSettings&) const = default;
};

// One scene or component file. `nodes` is depth-first pre-order: every
// node's parent index is -1 or smaller than its own index.
struct SceneData {
  std::string name;
  std::vector<SceneNodeData> nodes;
  SceneSettings settings;
  bool operator==(const SceneData&) const = default;
};

// Releases everything a scene owns and leaves it empty. Safe on an empty one.
void SceneData_Destroy(SceneData& scene);

struct SceneNodeKindInfo {
  std::string_view description;
  SceneNodeCategory category;
};
extern const SceneNodeKindInfo SCENE_NODE_KINDS[kSceneNodeKindCount];
extern const std::string_view SCENE_NODE_CATEGORY_NAMES[5];

}  // namespace ambervane
