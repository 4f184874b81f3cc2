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
void copyField(std::string& to, const std::vector<std::string>& groups) {
  to.clear();
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i) to.push_back(',');
    to += groups[i];
  }
}
}  // namespace

bool NodeDef_Equal(const NodeDef& a, const NodeDef& b) {
#define AMBERVANE_EDITOR_EQ_(field, ...) \
  if (!(a.field == b.field)) return false;
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_EQ_)
#undef AMBERVANE_EDITOR_EQ_
  return true;
}

bool NodeDef_EqualExceptParent(const NodeDef& a, const NodeDef& b) {
#define AMBERVANE_EDITOR_EQ_(field, ...) \
  if (std::string_view(#field) != "parent" && !(a.field == b.field)) return false;
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_EQ_)
#undef AMBERVANE_EDITOR_EQ_
  return true;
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
    case SceneNodeKind::Label: n.text = "Label"; break;
    case SceneNodeKind::AnimatedSprite: n.animations.push_back(AnimationDef_Default()); break;
    case SceneNodeKind::Menu: n.items.push_back({"Button", "quit"}); break;
    case SceneNodeKind::NavRegion:
    case SceneNodeKind::CameraZone: n.shapeSize = {640, 360}; break;
    case SceneNodeKind::CameraView: n.shapeSize = {160, 90}; break;
    case SceneNodeKind::StateMachine: n.stateMachine = StateMachine_Default(); break;
    case SceneNodeKind::TouchButton: n.touch.radius = ambervane::kTouchButtonRadius; break;
    default: break;
  }
  return n;
}

NodeDef NodeDef_FromData(const ambervane::SceneNodeData& d) {
  NodeDef n;
#define AMBERVANE_EDITOR_COPY_(field, ...) copyField(n.field, d.field);
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_COPY_)
#undef AMBERVANE_EDITOR_COPY_
  n.expanded = true;
  // Some fields survive only on the kinds that use them, so a load and save
  // drops what a node of that kind cannot use. The defaults are one shared
  // record: a node record is large, and making one per converted node cost
  // as much as the conversion.
  static const NodeDef D;
  auto keepFor = [&](auto& field, const auto& def, ambervane::KindMask kinds) {
    if (!ambervane::Kinds_Has(kinds, d.kind)) field = def;
  };
  keepFor(n.animations, D.animations, meta::animations.kinds);
  keepFor(n.animationSet, D.animationSet, meta::animationSet.kinds);
  keepFor(n.asepriteLayers, D.asepriteLayers, meta::asepriteLayers.kinds);
  keepFor(n.pivotSlice, D.pivotSlice, meta::pivotSlice.kinds);
  keepFor(n.nineSlice, D.nineSlice, meta::nineSlice.kinds);
  keepFor(n.nineSize, D.nineSize, meta::nineSize.kinds);
  keepFor(n.region, D.region, meta::region.kinds);
  keepFor(n.slice, D.slice, meta::slice.kinds);
  keepFor(n.musicLayers, D.musicLayers, meta::musicLayers.kinds);
  if (d.kind == SceneNodeKind::AnimatedSprite && n.animations.empty() && d.animationSet.empty()) {
    AnimationDef a;
    a.name = "default";
    a.start = 0;
    a.end = -1;
    a.fps = d.fps;
    a.loop = d.loop;
    a.playMode = d.playMode;
    a.repeat = 0;
    n.animations.push_back(std::move(a));
  }
  return n;
}

void NodeDef_SetScriptValue(NodeDef& node, std::string_view name, std::string_view value,
                            std::string_view defaultValue) {
  Props_Set(node.props, name, value, defaultValue);
}

void NodeDef_Destroy(NodeDef& n) {
  // Owning containers release themselves; the record is left as an empty
  // node (no texts, no list entries).
  n = NodeDef{};
  n.name.clear();
  n.moreScripts.clear();
  n.musicLayers.clear();
}

}  // namespace ambervane_editor

bool ambervane_editor_node_record::operator==(const NodeDef& a, const NodeDef& b) {
  return ambervane_editor::NodeDef_Equal(a, b);
}
