// The editor node record: equality, defaults of a new node, conversion from
// scene data, script values.
#include "editor/project/node_def.h"

#include "editor/project/node_fields.h"

namespace ambervane_editor {

namespace {
namespace meta = ambervane_editor_node_record::node_attr;
using ambervane::SceneNodeKind;
using ambervane_editor_node_record::Omitted;

template <class T>
void copyField(T& to, const T& from) {
  to = from;
}
void copyField(Omitted&, const auto&) {}
void copyField(PooledText& to, const std::string& from) { to = from; }
// The fields a node keeps only when its kind uses them.
constexpr bool keptForKindsOnly(std::string_view field) {
  for (std::string_view f : {"animations", "animationSet", "asepriteLayers", "pivotSlice", "nineSlice", "nineSize",
                             "region", "slice", "musicLayers"})
    if (f == field) return true;
  return false;
}
void copyField(std::string& to, const std::vector<std::string>& groups) {
  to.clear();
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i) to.push_back(',');
    to += groups[i];
  }
}
}  // namespace

bool NodeDef_Equal(const NodeDef& a, const NodeDef& b) {
#define AMBERVANE_EDITOR_EQ_(field, ...) AMBERVANE_NODE_IF_INLINE_(field)(if (!(a.field == b.field)) return false;)
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_EQ_)
#undef AMBERVANE_EDITOR_EQ_
  return a.parts_ == b.parts_;
}

bool NodeDef_EqualExceptParent(const NodeDef& a, const NodeDef& b) {
  if (a.parent == b.parent) return NodeDef_Equal(a, b);
  NodeDef c = a;
  c.parent = b.parent;
  return NodeDef_Equal(c, b);
}

ambervane::StateMachineSettings StateMachine_Default() {
  ambervane::StateMachineSettings sm;
  sm.start = "idle";
  ambervane::StateMachineState idle;
  idle.name = "idle";
  idle.position = {40, 60};
  sm.states.push_back(std::move(idle));
  return sm;
}

NodeDef NodeDef_Make(std::string_view name, SceneNodeKind kind, int64_t parent) {
  // Every field starts at the table's default: the value the scene reader
  // gives an absent attribute and the scene writer leaves out.
  NodeDef n;
  n.name = std::string(name);
  n.kind = kind;
  n.parent = parent;
  n.expanded = true;
  switch (kind) {
    case SceneNodeKind::Label: n.textMut() = "Label"; break;
    case SceneNodeKind::AnimatedSprite: n.animationsMut().push_back(AnimationDef_Default()); break;
    case SceneNodeKind::Menu: n.itemsMut().push_back({"Button", "quit"}); break;
    case SceneNodeKind::NavRegion:
    case SceneNodeKind::CameraZone: n.shapeSizeMut() = {640, 360}; break;
    case SceneNodeKind::CameraView: n.shapeSizeMut() = {160, 90}; break;
    case SceneNodeKind::StateMachine: n.stateMachineMut() = StateMachine_Default(); break;
    case SceneNodeKind::TouchButton: n.touchMut().radius = ambervane::kTouchButtonRadius; break;
    default: break;
  }
  return n;
}

NodeDef NodeDef_FromData(const ambervane::SceneNodeData& d) {
  NodeDef n;
  // A field in a part is copied only when it differs from the table's
  // default, so a node that uses none of a part's fields shares the part's
  // defaults instead of holding a copy. Some fields survive only on the kinds
  // that use them, so a load and save drops what a node of that kind cannot
  // use.
  // A part the engine record does not hold has only defaults: nothing of it
  // is looked at.
  static const ambervane::SceneNodeData D;
#define AMBERVANE_EDITOR_COPY_(field, ...)                                                \
  AMBERVANE_NODE_IF_INLINE_(field)                                                        \
  (copyField(n.field, d.field);) AMBERVANE_NODE_IF_PART_(field)(                          \
      if (d.AMBERVANE_NODE_PART_MEMBER_(field).held() && !(d.field() == D.field()) &&     \
          (!keptForKindsOnly(#field) || ambervane::Kinds_Has(meta::field.kinds, d.kind))) \
          copyField(n.field##Mut(), d.field());)
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_COPY_)
#undef AMBERVANE_EDITOR_COPY_
  n.expanded = true;
  if (d.kind == SceneNodeKind::AnimatedSprite && n.animations().empty() && d.animationSet().empty()) {
    AnimationDef a;
    a.name = "default";
    a.start = 0;
    a.end = -1;
    a.fps = d.fps;
    a.loop = d.loop;
    a.playMode = d.playMode;
    a.repeat = 0;
    n.animationsMut().push_back(std::move(a));
  }
  return n;
}

void NodeDef_SetScriptValue(NodeDef& node, std::string_view name, std::string_view value,
                            std::string_view defaultValue) {
  Props_Set(node.propsMut(), name, value, defaultValue);
}

void NodeDef_Destroy(NodeDef& n) {
  // Owning containers release themselves; the record is left as an empty
  // node (no texts, no list entries).
  n = NodeDef{};
  n.name.clear();
}

}  // namespace ambervane_editor

bool ambervane_editor_node_record::operator==(const NodeDef& a, const NodeDef& b) {
  return ambervane_editor::NodeDef_Equal(a, b);
}
