// The inspector's messages applied to the primary selected node: typed
// numbers, numeric fields (with the linked position and scale pairs), texts
// and choices, flags, collision layers and polygon points.
#include "editor/inspector/inspector_edit.h"
#include "editor/inspector/script_dialogs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "editor/store/console_log.h"
#include "editor/store/outside_open.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "editor/inspector/audio_edit.h"
#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector/inspector_values.h"
#include "editor/inspector/particle_edit.h"
#include "editor/project/asset_names.h"
#include "editor/project/node_ops.h"
#include "editor/project/records.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

using ambervane::SceneNodeKind;

NodeDef* selectedNode(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  return &scene->nodes[size_t(s.primaryNode)];
}

// max(v, m), where the bound also replaces NaN; infinity leaves the field.
void setAtLeast(float& field, float v, float m) {
  if (std::isinf(v)) return;
  field = std::isnan(v) || v < m ? m : v;
}
void setClamped(float& field, float v, float lo, float hi) {
  if (std::isinf(v)) return;
  field = std::isnan(v) ? lo : std::clamp(v, lo, hi);
}
// Fields without bounds take only finite values: the viewport loops over
// positions and sizes and must stay bounded.
void setFinite(float& field, float v) {
  if (std::isfinite(v)) field = v;
}

// The linked pair of the primary node as a change of `field` starts from:
// while that field is being typed in, the values when the typing began, so
// each keystroke keeps the ratio the pair had then; otherwise the values now.
Vec2 pairBefore(const State& s, NodeField field, const Vec2& now, LinkedPair pair) {
  const NumberEdit& e = s.inspector.numberEdit;
  if (e.id == 0 || e.field != field || e.scene != s.currentScene || e.node != s.primaryNode) return now;
  return pair == LinkedPair::Position ? e.position : e.scale;
}

// Sets component `axis` of a pair to v and, when linked, moves the other one
// along: by the ratio of the two before, or by the difference when either
// was zero.
void linkedSet(const State& s, NodeField field, Vec2& value, int axis, LinkedPair pair, float v) {
  if (!std::isfinite(v)) return;
  const Vec2 before = pairBefore(s, field, value, pair);
  float& edited = axis == 0 ? value.x : value.y;
  float& other = axis == 0 ? value.y : value.x;
  const float old = axis == 0 ? before.x : before.y;
  const float from = axis == 0 ? before.y : before.x;
  edited = v;
  if (!s.inspector.linked[pair == LinkedPair::Scale ? 1 : 0]) return;
  float moved = std::fabs(old) < 1e-6f || std::fabs(from) < 1e-6f ? from + (v - old) : from * (v / old);
  if (std::isfinite(moved)) other = moved;
}

void setNodeField(State& s, NodeDef& n, NodeField field, double value) {
  float v = float(value);
  using F = NodeField;
  switch (field) {
    case F::Position_X: linkedSet(s, field, n.position, 0, LinkedPair::Position, v); break;
    case F::Position_Y: linkedSet(s, field, n.position, 1, LinkedPair::Position, v); break;
    case F::Rotation: setFinite(n.rotation, v); break;
    case F::Scale_X: linkedSet(s, field, n.scale, 0, LinkedPair::Scale, v); break;
    case F::Scale_Y: linkedSet(s, field, n.scale, 1, LinkedPair::Scale, v); break;
    case F::Layer: n.layer = Int_FromDouble(value, 0, 7); break;
    case F::Z_Index: n.zIndex = int32_t(Int_FromDouble(value, -1000000, 1000000)); break;
    case F::Font_Size: setAtLeast(n.fontSizeMut(), v, 1); break;
    case F::Zoom: setAtLeast(n.zoomMut(), v, 0.05f); break;
    case F::Columns: n.columnsMut() = Int_FromDouble(value, 1, std::numeric_limits<double>::infinity()); break;
    case F::Rows: n.rowsMut() = Int_FromDouble(value, 1, std::numeric_limits<double>::infinity()); break;
    case F::Margin: setAtLeast(n.marginMut(), v, 0); break;
    case F::Spacing: setAtLeast(n.spacingMut(), v, 0); break;
    case F::Friction: setAtLeast(n.frictionMut(), v, 0); break;
    case F::Density: setAtLeast(n.densityMut(), v, 0); break;
    case F::Linear_Damping: setAtLeast(n.linearDampingMut(), v, 0); break;
    case F::Angular_Damping: setAtLeast(n.angularDampingMut(), v, 0); break;
    case F::Restitution: setClamped(n.restitutionMut(), v, 0, 1); break;
    case F::Gravity_Scale: setFinite(n.gravityScaleMut(), v); break;
    case F::Floor_Max_Angle: setClamped(n.floorMaxAngleMut(), v, 0, 89); break;
    case F::Shape_Width: setAtLeast(n.shapeSizeMut().x, v, 1); break;
    case F::Shape_Height: setAtLeast(n.shapeSizeMut().y, v, 1); break;
    case F::Radius: setAtLeast(n.radiusMut(), v, 0.5f); break;
    case F::Target_X: setFinite(n.targetMut().x, v); break;
    case F::Target_Y: setFinite(n.targetMut().y, v); break;
    case F::Offset_X: setFinite(n.jointOffsetMut().x, v); break;
    case F::Offset_Y: setFinite(n.jointOffsetMut().y, v); break;
    case F::Lower: setFinite(n.lowerMut(), v); break;
    case F::Upper: setFinite(n.upperMut(), v); break;
    case F::Motor_Speed: setFinite(n.motorSpeedMut(), v); break;
    case F::Max_Motor: setAtLeast(n.maxMotorMut(), v, 0); break;
    case F::Hertz: setAtLeast(n.hertzMut(), v, 0); break;
    case F::Damping: setAtLeast(n.dampingRatioMut(), v, 0); break;
    case F::Nine_Width: setAtLeast(n.nineSizeMut().x, v, 0); break;
    case F::Nine_Height: setAtLeast(n.nineSizeMut().y, v, 0); break;
  }
}

void setNodeFlag(NodeDef& n, NodeFlag flag, bool v) {
  using F = NodeFlag;
  switch (flag) {
    case F::Centered: n.centeredMut() = v; break;
    case F::Fixed_Rotation: n.fixedRotationMut() = v; break;
    case F::Bullet: n.bulletMut() = v; break;
    case F::Disabled: n.disabledMut() = v; break;
    case F::Enabled: n.enabledMut() = v; break;
    case F::Exclude_Parent: n.excludeParentMut() = v; break;
    case F::Limit: n.enableLimitMut() = v; break;
    case F::Motor: n.enableMotorMut() = v; break;
    case F::Spring: n.enableSpringMut() = v; break;
    case F::Collide_Connected: n.collideConnectedMut() = v; break;
    case F::Y_Sort: n.ySort = v; break;
    case F::One_Way: n.oneWayMut() = v; break;
    case F::Effect_Screen_Layers: n.effectScreenLayersMut() = v; break;
  }
}

// How many holds are kept, the oldest dropped past it: a rename makes one or
// two, so undo and redo through the recent renames find theirs.
constexpr size_t kHeldJointsKept = 32;

void holdJoints(State& s, HeldJointName hold) {
  auto& holds = s.inspector.heldJoints;
  const auto same = [&](const HeldJointName& h) {
    return h.scene == hold.scene && h.node == hold.node && h.name == hold.name && h.joints == hold.joints;
  };
  // Kept once, as the newest.
  holds.erase(std::remove_if(holds.begin(), holds.end(), same), holds.end());
  if (holds.size() >= kHeldJointsKept) holds.erase(holds.begin());
  holds.push_back(std::move(hold));
}

// n: the selected node of the current scene. The name is the text as
// typed, every keystroke. A body's joints name it, so they follow the text
// whenever it can be this body's alone; while it is empty (the field
// cleared before typing anew) or another body's name (as "Ball" on the way
// to "Ball2"), they keep the name they have and follow the next text, so
// they neither lose the body nor come to name two.
void renameNode(State& s, NodeDef* n, const std::string& text) {
  if (!n) return;
  if (NodeKind_IsBody(n->kind)) {
    SceneDef* scene = State_CurrentScene(s);
    std::string joints(Scene_JointsNameOf(s, s.primaryNode));
    const bool taken = Scene_BodyNameTaken(*scene, s.primaryNode, text);
    if (text.empty() || taken) {
      if (taken && (Scene_JointsReferTo(*scene, joints) || Scene_JointsReferTo(*scene, text)))
        logLine(s, LogLevel::Warning,
                "Another body is named " + text + ": joints tell bodies apart by name, so give this one its own");
      if (Scene_JointsReferTo(*scene, joints))
        holdJoints(s, HeldJointName{s.currentScene, s.primaryNode, text, joints});
    } else {
      Scene_RenameJointReferences(*scene, joints, text);
      n = selectedNode(s);
    }
  }
  n->name = text;
}

// The file name without its last two extensions ("a/b.scene.xml" -> "b").
std::string componentName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (int i = 0; i < 2; ++i) {
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
  }
  return name;
}

// The stored text of a choice: the placeholder option means empty.
std::string choice(const std::string& value, const char* placeholder) {
  return value == placeholder ? std::string() : value;
}

template <class E>
void setEnum(E& field, const std::string& name) {
  E v{};
  if (ambervane::Enum_FromName(name, v)) field = v;
}

void setNodeText(State& s, NodeDef& n, NodeTextField field, const std::string& value) {
  using F = NodeTextField;
  switch (field) {
    case F::Text: n.textMut() = value; break;
    case F::Texture:
      // An Aseprite file is no grid of cells: as an AnimatedSprite's sheet
      // its first frame would be cut into pieces. The sprite plays the
      // file's tags instead (its own list stays for "(its own)"). The
      // Animation tab forgets the name typed there last (the tool follows
      // the change).
      if (n.kind == SceneNodeKind::AnimatedSprite && Path_IsAseprite(value)) {
        n.animationSetMut() = value;
        logLine(s, LogLevel::Info,
                fmt::format("{} isn't a sprite sheet: {} plays its tags instead (Animations: {})",
                            Asset_FileName(value), n.name, value));
        break;
      }
      n.texture = choice(value, "(None)");
      // The atlas regions of a texture come with the atlas editor; until
      // then a texture has none and the region empties.
      if (n.kind == SceneNodeKind::Sprite) n.regionMut().clear();
      break;
    case F::Color: {
      ambervane::Color c;
      if (ambervane::ParseColor(value, c)) n.color = c;
      break;
    }
    case F::Autoplay: n.autoplayMut() = choice(value, "(first)"); break;
    case F::Animation_Set:
      n.animationSetMut() = choice(value, "(its own)");
      if (n.animationSet().empty() && n.animations().empty()) n.animationsMut().push_back(AnimationDef_Default());
      break;
    case F::Pivot_Slice: n.pivotSliceMut() = choice(value, "(none)"); break;
    case F::Nine_Slice: n.nineSliceMut() = choice(value, "(none)"); break;
    case F::Slice:
      n.sliceMut() = choice(value, "(none)");
      if (!n.slice().empty()) n.shapeMut() = ambervane::CollisionShapeKind::Rectangle;
      break;
    case F::Region: n.regionMut() = choice(value, "(choose a region)"); break;
    case F::Component: {
      std::string path = choice(value, "(None)");
      const SceneDef* scene = State_CurrentScene(s);
      if (!path.empty() && scene && !scene->component.empty() &&
          Project_ComponentContains(s.project, path, scene->component)) {
        logLine(s, LogLevel::Warning,
                componentName(path) + " holds " + scene->name + ": an instance of it can't go inside it");
        return;
      }
      n.componentMut() = path;
      break;
    }
    case F::Sound: n.soundMut() = choice(value, "(None)"); break;
    case F::Bus: n.busMut() = choice(value, "Master"); break;
    case F::Shape: setEnum(n.shapeMut(), value); break;
    case F::Joint_Kind: setEnum(n.jointKindMut(), value); break;
    case F::Body_A: n.bodyAMut() = choice(value, "(body above, or the world)"); break;
    case F::Body_B: n.bodyBMut() = choice(value, "(none)"); break;
    case F::Process_Mode: setEnum(n.processMode, value); break;
    case F::Blend_Mode: setEnum(n.blendMode, value); break;
    case F::Groups: n.groupsMut() = value; break;
    case F::Material: n.materialMut() = choice(value, "(the body's own)"); break;
  }
}

// Whether a target stores a 32-bit float (so values beyond its range are
// refused like infinities) rather than an integer.
bool storesFloat(const NumberTarget& t) {
  if (const auto* f = std::get_if<NodeField>(&t)) return !NodeField_IsInteger(*f);
  if (const auto* p = std::get_if<ScriptPropTarget>(&t)) return !p->integer;
  return true;
}

Props* propList(State& s, const PropTarget& t) {
  if (const auto* d = std::get_if<DataTarget>(&t)) {
    auto& data = s.project.data;
    return d->index >= 0 && d->index < int64_t(data.size()) ? &data[size_t(d->index)].values : nullptr;
  }
  NodeDef* n = selectedNode(s);
  if (!n) return nullptr;
  if (std::holds_alternative<SelectedNodeTarget>(t)) return &n->propsMut();
  if (std::holds_alternative<NodeCustomTarget>(t)) return &n->customPropsMut();
  if (const auto* x = std::get_if<NodeScriptTarget>(&t))
    return x->index >= 0 && x->index < int64_t(n->moreScriptsMut().size())
               ? &n->moreScriptsMut()[size_t(x->index)].props
               : nullptr;
  return nullptr;
}

}  // namespace

std::optional<Msg> NumberTarget_Msg(const NumberTarget& target, double value) {
  const float f32 = float(value);
  return std::visit(
      overloaded{
          [](std::monostate) -> std::optional<Msg> { return std::nullopt; },
          [&](NodeField f) -> std::optional<Msg> {
            return Msg_Make(Node_Field_Changed{f, value});
          },
          [&](const ScriptPropTarget& p) -> std::optional<Msg> {
            return Msg_Make(Script_Prop_Changed{p.name, ScriptProp_ValueText(p.integer, p.component, p.other, value),
                                                p.defaultValue, p.target});
          },
          [&](SceneGravityTarget g) -> std::optional<Msg> {
            return Msg_Make(Scene_Gravity_Changed{g.scene, g.axis, value});
          },
          [&](UINumberTarget u) -> std::optional<Msg> {
            return Msg_Make(UI_Setting_Changed{u.field, value, "", false});
          },
          [&](NavNumberTarget n) -> std::optional<Msg> {
            return Msg_Make(Nav_Setting_Changed{n.field, value, false});
          },
          [&](CameraToolNumber c) -> std::optional<Msg> {
            return Msg_Make(Camera_Tool_Changed{c.field, f32, false, ""});
          },
          [&](TraceNumber t) -> std::optional<Msg> {
            return Msg_Make(Trace_Setting_Changed{t, f32});
          },
          // The other targets are the tools': each makes the message for its own.
          [&](const auto&) -> std::optional<Msg> {
            for (const ToolUpdate* tool : Tool_Updates())
              if (tool->fields && tool->fields->numberMsg)
                if (std::optional<Msg> m = tool->fields->numberMsg(target, value)) return m;
            return std::nullopt;
          },
      },
      target);
}

std::optional<Msg> NumberEdit_Update(State& s, const Number_Text_Changed& m) {
  NumberEdit& e = s.inspector.numberEdit;
  if (e.id != m.id) {
    // The typing in this field begins: keep the primary node's pairs as
    // they are now (read, not taken for change).
    e = NumberEdit{};
    e.id = m.id;
    const SceneDef* scene = State_CurrentScene(std::as_const(s));
    const NodeField* field = std::get_if<NodeField>(&m.target);
    if (field && scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size())) {
      const NodeDef& n = scene->nodes[size_t(s.primaryNode)];
      e.field = *field;
      e.scene = s.currentScene;
      e.node = s.primaryNode;
      e.position = n.position;
      e.scale = n.scale;
    }
  }
  e.text = m.text;
  std::optional<double> v = Number_ParseTyped(m.text, m.lo, m.hi, storesFloat(m.target));
  return v ? NumberTarget_Msg(m.target, *v) : std::nullopt;
}

void ScriptProp_Apply(State& s, const Script_Prop_Changed& m) {
  // A list a tool holds (a global of a dialog's working copy), or else one
  // of the primary node's or a data record's.
  Props* props = nullptr;
  bool toolsOwn = false;
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->fields && tool->fields->props && tool->fields->props(s, m.target, &props)) {
      toolsOwn = true;
      break;
    }
  if (!toolsOwn) props = propList(s, m.target);
  if (props) Props_Set(*props, m.name, m.value, m.defaultValue);
}

std::optional<Msg> Inspector_Update(State& s, const InspectorFamily& m) {
  // Taken for change by the messages that change it alone: taking it makes
  // the record the list's own and marks it for the modified test.
  auto node = [&s] { return selectedNode(s); };
  // A typed number's message setting its value, which the dispatch applies
  // at once, in this same update.
  std::optional<Msg> next;
  Msg_Visit<void>(m, overloaded{
                         [&](const Inspector_Link_Toggled& x) {
                           size_t i = x.value == LinkedPair::Scale ? 1 : 0;
                           s.inspector.linked[i] = !s.inspector.linked[i];
                         },
                         // The typed text is kept; the value it reads as
                         // applies through its target's own message.
                         [&](const Number_Text_Changed& x) { next = NumberEdit_Update(s, x); },
                         [&](const Number_Edit_Ended& x) {
                           if (x.value == s.inspector.numberEdit.id) s.inspector.numberEdit = NumberEdit{};
                         },
                         [&](const Refocus_Done&) { s.refocus = RefocusTarget::None; },
                         [&](const Particle_Link_Toggled& x) {
                           if (x.value >= 0 && x.value < 64) s.inspector.particleLinks ^= uint64_t(1) << x.value;
                         },
                         [&](const Ramp_Stop_Selected& x) { s.inspector.rampStop = x.value; },
                         [&](const Ramp_Drag_Changed& x) { s.inspector.rampDragging = x.value; },
                         [&](const Node_Renamed& x) { renameNode(s, node(), x.value); },
                         [&](const Node_Visibility_Changed& x) {
                           if (NodeDef* n = node()) n->visible = x.value;
                         },
                         [&](const Node_Field_Changed& x) {
                           if (NodeDef* n = node()) setNodeField(s, *n, x.field, x.value);
                         },
                         [&](const Node_Text_Changed& x) {
                           if (NodeDef* n = node()) setNodeText(s, *n, x.field, x.value);
                         },
                         [&](const Node_Flag_Changed& x) {
                           if (NodeDef* n = node()) setNodeFlag(*n, x.flag, x.value);
                         },
                         [&](const Node_Layer_Toggled& x) {
                           NodeDef* n = x.layer >= 1 && x.layer <= 64 ? node() : nullptr;
                           if (n) {
                             uint64_t bit = uint64_t(1) << (x.layer - 1);
                             (x.mask ? n->collisionMaskMut() : n->collisionLayerMut()) ^= bit;
                           }
                         },
                         [&](const Node_Points_Changed& x) {
                           s.inspector.numberEdit = NumberEdit{};
                           s.inspector.numberEdit.id = x.id;
                           s.inspector.numberEdit.text = x.text;
                           std::vector<Vec2> points;
                           if (ambervane::Text_ParsePointList(x.text, points))
                             if (NodeDef* n = node()) n->pointsMut() = std::move(points);
                         },
                         [&](const Audio_Field_Changed& x) { Audio_SetField(s, x); },
                         [&](const Audio_Flag_Changed& x) { Audio_SetFlag(s, x); },
                         [&](const Audio_Preview_Requested& x) { Audio_Preview(s, x); },
                         [&](const Particle_Field_Changed& x) { Particle_SetField(s, x); },
                         [&](const Particle_Axis_Changed& x) { Particle_SetAxis(s, x); },
                         [&](const Particles_Reset&) { Particle_Reset(s); },
                         [&](const Ramp_Edited& x) { Particle_SetRamp(s, x); },
                     });
  return next;
}

// Script properties, attaching scripts, opening a script's file and the two
// dialogs. Opening a file may start the user's own code editor, whose watch
// is a delayed command (outside_open.h).
Command Scripts_Update(State& s, const ScriptsFamily& m) {
  Command out;
  if (ScriptDialogs_Update(s, m, out)) return out;
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Script_Prop_Changed& x) -> Command {
                                     ScriptProp_Apply(s, x);
                                     return {};
                                   },
                                   [&](const Node_Script_Changed& x) -> Command {
                                     Node_ScriptChanged(s, x.value);
                                     return {};
                                   },
                                   [&](const Script_Open_File& x) { return Script_Open(s, x.file, x.line); },
                                   [&](const Editor_Process_Check&) { return Editor_ProcessCheck(s); },
                                   [&](const MsgOfFamily<MsgFamily::Scripts> auto&) -> Command {
                                     return {};  // a dialog's, taken above
                                   },
                               });
}

}  // namespace ambervane_editor
