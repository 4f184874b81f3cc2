// Change classification: for one message and the state before it is
// handled, what an undo step would cover (nothing, one node, the current
// scene's node list or the project), its label and its merge key. Reads
// only; whether a step is recorded is decided afterwards by comparing.
#include <cstdio>

#include "editor/project/node_ops.h"
#include "editor/session/history.h"
#include "editor/store/msg.h"
#include "editor/store/selection.h"
#include "editor/project/xml_writer.h"

namespace ambervane_editor {

namespace {

using ambervane::SceneNodeKind;

// The pointer is borrowed from s and holds only as long as that string does. A temporary, as in
// c(f.M()) inside a labelf call, lives to the end of the full statement, which covers the
// formatting; a pointer kept for later needs a named string behind it.
const char* c(const std::string& s) { return s.c_str(); }

// The last element of a path, "." for an empty one.
std::string lastElement(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // Only an empty path gets ".". The loop above leaves at least one character, so "a/b/" is cut to
  // "a/b" and gives "b", while "/" stays as it is and gives an empty string from the substr below.
  if (path.empty()) return ".";
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The kinds whose rename is checked against the scene's joints. Joints refer to a body by its
// name, so renaming one of these may concern more nodes than itself.
bool isBody(SceneNodeKind k) {
  return k == SceneNodeKind::StaticBody || k == SceneNodeKind::DynamicBody || k == SceneNodeKind::CharacterMover ||
         k == SceneNodeKind::Area;
}

// The node index when it names a node of the current scene of that kind, else -1.
int64_t validOfKind(const State& s, int64_t sceneIndex, int64_t node, SceneNodeKind kind) {
  // The timeline and the state machine panel remember a scene index and a node index of their own.
  // Both may have gone stale, so the scene, the range and the kind are checked again before the
  // node is used.
  if (sceneIndex != s.currentScene) return -1;
  const SceneDef* sc = State_CurrentScene(s);
  if (!sc || node < 0 || node >= int64_t(sc->nodes.size())) return -1;
  return sc->nodes[size_t(node)].kind == kind ? node : -1;
}

// The short name for labels: "items/potion.data.json" becomes "potion" and "items/potion.json"
// becomes "potion" as well.
std::string dataName(std::string_view path) {
  std::string file = lastElement(path);
  const std::string_view ext = ".data.json";
  // The size must be strictly greater, so that a file called just ".data.json" does not end up
  // with an empty name; it falls through to the last-dot rule and becomes ".data".
  if (file.size() > ext.size() && std::string_view(file).substr(file.size() - ext.size()) == ext)
    return file.substr(0, file.size() - ext.size());
  // A dot at position 0 does not count as the start of an extension, so ".hidden" keeps its whole
  // name.
  size_t dot = file.rfind('.');
  if (dot != std::string::npos && dot > 0) return file.substr(0, dot);
  return file;
}

// Text that stands for the target in a merge key. The index is part of it, so the same property
// name in the first and the second script of a node, "NodeScriptTarget(0)" and
// "NodeScriptTarget(1)", makes different key parts. The case numbers are the positions of the
// alternatives in PropTarget and must follow its order.
std::string propTargetText(const PropTarget& t) {
  switch (t.index()) {
    case 0: return "SelectedNodeTarget";
    case 1: return "DraftGlobalTarget(" + std::to_string(std::get<1>(t).index) + ")";
    case 2: return "DataTarget(" + std::to_string(std::get<2>(t).index) + ")";
    case 3: return "NodeScriptTarget(" + std::to_string(std::get<3>(t).index) + ")";
    default: return "NodeCustomTarget";
  }
}

// The frame of one classification: the state, the primary node and names.
struct Frame {
  // A reference: the frame lives within one History_Classify call and must not outlast the state.
  // History_Classify fills these fields by position, so their order matters.
  const State& s;
  const SceneDef* scene = nullptr;
  // The current scene's index, not its identity. It goes into merge keys beside P; mergeTarget
  // compares the scene's identity separately.
  int64_t S = 0;
  int64_t P = -1;  // -1: no valid primary node
  std::string N;   // P's name
  // many(N), made only for the labels that use it.
  std::string M() const { return many(s, N); }

  // Key 0 means that the step never merges, because mergeTarget gives up on it at once. With
  // continuing set, a later step of the same key joins however much time has passed; without it,
  // undo_merge_ms and undo_group_max_ms decide.
  ChangeClass node(int64_t index, std::string label, uint64_t key = 0, bool continuing = false) const {
    return ChangeClass{ChangeKind::Node, index, std::move(label), key, continuing};
  }
  // Without a valid primary node there is nothing to record. The label argument has been formatted
  // by then, with an empty N, and is dropped.
  ChangeClass nodeP(std::string label, uint64_t key = 0, bool continuing = false) const {
    if (P < 0) return {};
    return node(P, std::move(label), key, continuing);
  }
  // The 0 stands in the node field without meaning: the snapshot takes the whole node list, and
  // mergeTarget compares node indexes for node steps alone.
  ChangeClass sceneKind(std::string label, uint64_t key = 0, bool continuing = false) const {
    return ChangeClass{ChangeKind::Scene, 0, std::move(label), key, continuing};
  }
  // Project steps are never marked as continuing, so even a keyed one merges only within the time
  // window.
  ChangeClass project(std::string label, uint64_t key = 0) const {
    return ChangeClass{ChangeKind::Project, 0, std::move(label), key, false};
  }
  // An index out of range gives an empty name rather than a failure, so a label can be made before
  // the index has been checked.
  std::string nodeName(int64_t i) const {
    return scene && i >= 0 && i < int64_t(scene->nodes.size()) ? scene->nodes[size_t(i)].name : std::string();
  }
  bool validNode(int64_t i) const { return scene && i >= 0 && i < int64_t(scene->nodes.size()); }
};

// The Animator node the timeline edits, or -1.
int64_t timelineAnimator(const State& s) {
  // This node need not be the primary one, so the timeline messages below build their steps with
  // node(T, ...) and not with nodeP.
  return validOfKind(s, s.timelineScene, s.timelineNode, SceneNodeKind::Animator);
}
int64_t statesMachine(const State& s) { return validOfKind(s, s.smScene, s.smNode, SceneNodeKind::StateMachine); }

// The first dialogue whose path matches. The pointer leads into the project's own list and is good
// only until that list changes.
const DialogueDef* dialogueShown(const State& s) {
  for (const DialogueDef& d : s.project.dialogues)
    if (d.path == s.dialoguePath) return &d;
  return nullptr;
}

// A node action that the focused project browser routes to its selected
// scene instead; false when the action stays a node action.
bool browserRoute(const State& s, Action a, SceneOp* op, int64_t* index) {
  // While the browser has no focus, the shortcuts belong to the nodes.
  if (!s.browserFocused) return false;
  const BrowserSelection& b = s.browserSelected;
  // Kind 2 is a row of the scene list. The index is checked too, since the selection may outlive
  // the scene it named.
  bool sceneRow = b.kind == 2 && b.index >= 0 && b.index < int64_t(s.project.scenes.size());
  switch (a) {
    // op is written here before the row check after the switch, so it may hold a value although
    // the result is false. The caller reads op and index only after true.
    case Action::Delete_Node: *op = SceneOp::Delete; break;
    case Action::Duplicate_Node: *op = SceneOp::Duplicate; break;
    case Action::Copy_Node: *op = SceneOp::Copy; break;
    case Action::Cut_Node: *op = SceneOp::Cut; break;
    case Action::Rename_Node: *op = SceneOp::Rename; break;
    case Action::Paste_Node:
      // Paste differs from the other actions: it needs a copied scene, but it also works with a
      // kind below 2 selected. There is no row to name in that case, so the index passed on is -1.
      if (!s.sceneCopied || !(b.kind < 2 || sceneRow)) return false;
      *op = SceneOp::Paste;
      *index = sceneRow ? b.index : -1;
      return true;
    default: return false;
  }
  if (!sceneRow) return false;
  *index = b.index;
  return true;
}

// Copy and Rename are absent: a scene's new name gets its step from Rename_Committed, once the
// text is there.
bool sceneOpRecorded(SceneOp op) {
  return op == SceneOp::New || op == SceneOp::Duplicate || op == SceneOp::Cut || op == SceneOp::Paste ||
         op == SceneOp::Delete || op == SceneOp::Set_Start;
}

ChangeClass classifyAction(const Frame& f, Action a) {
  const State& s = f.s;
  SceneOp op{};
  int64_t index = -1;
  // The route is tried first and is final. A routed action that records nothing, such as Copy,
  // returns here and does not fall through to the node cases, where Delete_Node and its like would
  // take the selected nodes.
  if (browserRoute(s, a, &op, &index)) {
    if (!sceneOpRecorded(op)) return {};
    return f.project(sceneOpLabel(s, op, index));
  }
  switch (a) {
    // Actions that add or remove nodes need the whole list: a node step compares and restores one
    // index, which would name another node once the list has shifted.
    case Action::Delete_Node: return f.P < 0 ? ChangeClass{} : f.sceneKind(labelf("Delete %s", c(f.M())));
    case Action::Duplicate_Node: return f.P < 0 ? ChangeClass{} : f.sceneKind(labelf("Duplicate %s", c(f.M())));
    case Action::Cut_Node: return f.P < 0 ? ChangeClass{} : f.sceneKind(labelf("Cut %s", c(f.M())));
    case Action::Paste_Node: return f.sceneKind("Paste");
    case Action::Save_As_Component: return f.P < 0 ? ChangeClass{} : f.sceneKind(labelf("Save %s as a component", c(f.N)));
    case Action::Nudge_Left:
    case Action::Nudge_Right:
    case Action::Nudge_Up:
    case Action::Nudge_Down:
    case Action::Nudge_Left_Large:
    case Action::Nudge_Right_Large:
    case Action::Nudge_Up_Large:
    case Action::Nudge_Down_Large:
      if (f.P < 0) return {};
      // All eight nudges share one key, so quick presses in any direction make one step. A press
      // left and one right within the window merge as well, and if the node then equals the side
      // kept before, History_Commit removes the step.
      if (s.selection.size() < 2) return f.nodeP(labelf("Nudge %s", c(f.N)), History_Key("nudge", f.S, f.P));
      // From two selected nodes on, one node's snapshot is too little, so the step covers the
      // scene. The key names the scene alone, and a merged step keeps the label, with its count,
      // of the first press.
      return f.sceneKind(labelf("Nudge %d nodes", int(s.selection.size())), History_Key("nudge-many", f.S));
    case Action::Toggle_Physics_Debug:
      // The state is the one before the toggle, so debugDraw being true means that this message
      // hides the shapes.
      return f.project(s.project.physics.debugDraw ? "Hide collision shapes" : "Show collision shapes");
    default: return {};
  }
}

ChangeClass classifyNumber(const Frame& f, const Number_Text_Changed& m) {
  const State& s = f.s;
  const NumberTarget& t = m.target;
  // The target is a variant, so at most one of these tests matches and their order does not affect
  // the result. The field goes into the key: typing 1, 12, 120 into one field quickly is one step,
  // and moving to the next field starts another.
  if (const auto* field = std::get_if<NodeField>(&t))
    return f.nodeP(labelf("Change %s of %s", std::string(fieldLabel(*field)).c_str(), c(f.N)),
                   History_Key("field", *field, f.S, f.P));
  if (const auto* prop = std::get_if<ScriptPropTarget>(&t))
    return f.nodeP(labelf("Change %s of %s", c(prop->name), c(f.N)),
                   History_Key("prop", prop->name, propTargetText(prop->target), f.S, f.P));
  if (const auto* tn = std::get_if<TimelineNumber>(&t)) {
    // The clip, track and key selected in the timeline are part of the merge key, so the same
    // number typed for another animation key begins a new step.
    int64_t T = timelineAnimator(s);
    if (T < 0) return {};
    return f.node(T, labelf("Change the %s in the clips of %s", c(enumText(*tn)), c(f.nodeName(T))),
                  History_Key("timeline-number", *tn, T, s.timelineClip, s.timelineTrack, s.timelineKey));
  }
  if (const auto* ui = std::get_if<UINumberTarget>(&t))
    return f.nodeP(labelf("Change %s of %s", c(enumText(ui->field)), c(f.N)), History_Key("ui", ui->field, f.S, f.P));
  if (const auto* nav = std::get_if<NavNumberTarget>(&t))
    return f.nodeP(labelf("Change %s of %s", c(enumText(nav->field)), c(f.N)), History_Key("nav", nav->field, f.S, f.P));
  if (std::holds_alternative<SMAfterTarget>(t)) {
    int64_t R = statesMachine(s);
    if (R < 0) return {};
    return f.node(R, "Change a transition's wait", History_Key("states-after", R, s.smTransition));
  }
  if (const auto* cam = std::get_if<CameraToolNumber>(&t))
    return f.nodeP(labelf("Change %s of %s", c(enumText(cam->field)), c(f.N)),
                   History_Key("camtool", cam->field, f.S, f.P));
  // AnimField: the animation editor edits nothing while it is not built.
  return {};
}

// A setting whose key exists only for some fields.
template <class E>
ChangeClass keyedSetting(const Frame& f, const char* label, const char* word, E field, std::initializer_list<E> keyed) {
  // Fields outside the list keep key 0, so every change of them is a step of its own. The listed
  // ones merge while they are typed or dragged within the window. The label is a format string and
  // must hold exactly two %s, the field first and the node second.
  uint64_t key = 0;
  for (E k : keyed)
    if (k == field) key = History_Key(word, field, f.S, f.P);
  return f.nodeP(labelf(label, c(enumText(field)), c(f.N)), key);
}

ChangeClass classifyDrag(const Frame& f) {
  const State& s = f.s;
  // This is the drag as it stands before the move is handled. Its node, not the primary one,
  // decides what the step covers.
  const ViewportDrag& d = s.viewport.drag;
  if (!f.validNode(d.node)) return {};
  if (d.mode == DragMode::None || d.mode == DragMode::Pan || d.mode == DragMode::Box || d.mode == DragMode::Zoom_Box)
    return {};
  // The serial makes the key: moves that read the same dragSerial join one step, and the next
  // drag, with another serial, cannot merge into it.
  uint64_t key = History_Key("drag", s.dragSerial);
  std::string name = f.nodeName(d.node);
  bool inSelection = false;
  for (int64_t i : s.selection) inSelection = inSelection || i == d.node;
  // The number of selected nodes alone is not enough. When the dragged node is not among them, the
  // step covers that node by itself.
  if (s.selection.size() >= 2 && inSelection)
    return f.sceneKind(labelf("%s %d nodes", c(enumText(d.mode)), int(s.selection.size())), key, true);
  // The step recorded when the drag began was of kind Scene, with this key and the continuing
  // flag. mergeTarget requires the same kind, so a node step here would split the copy and its
  // move into two undo steps.
  if (d.duplicated) return f.sceneKind(labelf("Duplicate and move %s", c(many(s, name))), key, true);
  return f.node(d.node, labelf("%s %s", c(enumText(d.mode)), c(name)), key, true);
}

ChangeClass classifyNodeCommand(const Frame& f, NodeCommand op) {
  if (f.P < 0) return {};
  const char* N = c(f.N);
  // The string has a name because M points into it; c(f.M()) kept in a variable would dangle after
  // its own statement.
  std::string counted = f.M();
  const char* M = c(counted);
  switch (op) {
    case NodeCommand::Toggle_Visible: return f.sceneKind(labelf("Show or hide %s", M));
    case NodeCommand::Move_Up: return f.sceneKind(labelf("Move %s up", N));
    case NodeCommand::Move_Down: return f.sceneKind(labelf("Move %s down", N));
    case NodeCommand::Reset_Position: return f.sceneKind(labelf("Reset the position of %s", M));
    case NodeCommand::Reset_Rotation: return f.sceneKind(labelf("Reset the rotation of %s", M));
    case NodeCommand::Reset_Scale: return f.sceneKind(labelf("Reset the scale of %s", M));
    case NodeCommand::Reset_Transform: return f.sceneKind(labelf("Reset the transform of %s", M));
    case NodeCommand::Bring_Forward: return f.sceneKind(labelf("Bring %s forward", M));
    case NodeCommand::Send_Backward: return f.sceneKind(labelf("Send %s backward", M));
  }
  return {};
}

// The result is a view, so the caller makes a std::string of it before handing it to a %s.
std::string_view alignText(AlignOp op) {
  switch (op) {
    case AlignOp::Left: return "Align left";
    case AlignOp::Center: return "Align centers";
    case AlignOp::Right: return "Align right";
    case AlignOp::Top: return "Align tops";
    case AlignOp::Middle: return "Align middles";
    case AlignOp::Bottom: return "Align bottoms";
    case AlignOp::Distribute_Horizontally: return "Distribute across";
    case AlignOp::Distribute_Vertically: return "Distribute down";
  }
  return {};
}

// A project step, because a scene step holds the node list only, while the project snapshot
// restores each scene's settings. The scene comes from the message and may be another than the
// current one.
ChangeClass classifySceneSettings(const Frame& f, int64_t scene, const char* word) {
  const auto& scenes = f.s.project.scenes;
  if (scene < 0 || scene >= int64_t(scenes.size())) return {};
  // The word is in the key as well as in the label. Toggling the gravity and typing its value both
  // pass "gravity", so for the same scene they can merge into one step.
  return f.project(labelf("Change the %s of %s", word, c(scenes[size_t(scene)].name)),
                   History_Key("scene-settings", word, scene));
}

ChangeClass classifyRest(const Frame& f, const Msg& m) {
  const State& s = f.s;
  const char* N = c(f.N);
  // The result of Msg_Get is dereferenced without a test in these cases, so each tag has to be the
  // one of the type beside it.
  switch (m.tag) {
    // Table A: scene settings.
    case 1: return classifySceneSettings(f, Msg_Get<Scene_Screen_Layer_Toggled>(m)->scene, "screen layers");
    case 2: return classifySceneSettings(f, Msg_Get<Scene_Background_Changed>(m)->scene, "background");
    case 3: return classifySceneSettings(f, Msg_Get<Scene_Gravity_Toggled>(m)->scene, "gravity");
    case 4: return classifySceneSettings(f, Msg_Get<Scene_Gravity_Changed>(m)->scene, "gravity");
    case 209: return classifySceneSettings(f, Msg_Get<Scene_Lighting_Changed>(m)->scene, "lighting");
  }
  // Table B: the animation editor edits nothing until it is built.
  if (m.tag == 330 || (m.tag >= 332 && m.tag <= 343)) return {};
  if (const auto* n = Msg_Get<Number_Text_Changed>(m)) return classifyNumber(f, *n);

  // Table D: node fields.
  if (const auto* x = Msg_Get<Node_Field_Changed>(m))
    return f.nodeP(labelf("Change %s of %s", std::string(fieldLabel(x->field)).c_str(), N),
                   History_Key("field", x->field, f.S, f.P));
  if (const auto* x = Msg_Get<Node_Text_Changed>(m))
    return f.nodeP(labelf("Change %s of %s", c(enumText(x->field)), N), History_Key("text", x->field, f.S, f.P));
  // No key: a flag flips in one go, so each change is its own step, even two in quick succession.
  if (const auto* x = Msg_Get<Node_Flag_Changed>(m)) return f.nodeP(labelf("Change %s of %s", c(enumText(x->flag)), N));
  if (const auto* x = Msg_Get<Node_Visibility_Changed>(m)) return f.nodeP(labelf("%s %s", x->value ? "Show" : "Hide", N));
  if (const auto* x = Msg_Get<Node_Layer_Toggled>(m))
    return f.nodeP(labelf("Change collision %s of %s", x->mask ? "mask" : "layers", N));
  if (Msg_Get<Node_Points_Changed>(m)) return f.nodeP(labelf("Change points of %s", N), History_Key("points", f.S, f.P));
  if (Msg_Get<Node_Renamed>(m)) {
    // The test comes before the call because the lines below index the scene's nodes with P.
    if (f.P < 0) return {};
    ChangeClass cc = f.nodeP(labelf("Rename %s", N), History_Key("rename", f.S, f.P));
    // When joints name this body, the rename concerns them too, so the step widens from the node
    // to the scene's list. N is still the old name here, the one the joints hold.
    if (isBody(f.scene->nodes[size_t(f.P)].kind) && Scene_JointsReferTo(*f.scene, f.N)) cc.kind = ChangeKind::Scene;
    return cc;
  }
  if (const auto* x = Msg_Get<Audio_Field_Changed>(m))
    return f.nodeP(labelf("Change %s of %s", c(enumText(x->field)), N), History_Key("audio", x->field, f.S, f.P));
  if (const auto* x = Msg_Get<Audio_Flag_Changed>(m)) return f.nodeP(labelf("Change %s of %s", c(enumText(x->flag)), N));
  if (Msg_Get<Node_Shader_Changed>(m)) return f.nodeP(labelf("Change the shader of %s", N));
  if (const auto* x = Msg_Get<Node_Shader_Param_Changed>(m))
    return f.nodeP(labelf("Change %s of %s's shader", c(x->name), N), History_Key("shader-param", x->name, f.S, f.P));
  // Only the form made for the selected node changes that node. The plain form gets no undo step;
  // the same holds for themes and materials below.
  if (const auto* x = Msg_Get<Shader_New_Requested>(m))
    return x->forSelected ? f.nodeP(labelf("Give %s a new shader", N)) : ChangeClass{};
  if (const auto* x = Msg_Get<Theme_Created>(m))
    return x->forSelected ? f.nodeP(labelf("Give %s a new theme", N)) : ChangeClass{};
  if (const auto* x = Msg_Get<Material_Created>(m))
    return x->forSelected ? f.nodeP(labelf("Give %s a new material", N)) : ChangeClass{};
  if (const auto* x = Msg_Get<UI_Setting_Changed>(m)) {
    using U = UIField;
    return keyedSetting(
        f, "Change %s of %s", "ui", x->field,
        {U::Width, U::Height, U::Margin, U::Columns, U::Padding, U::Spacing, U::Value, U::Min, U::Max, U::Max_Length,
         U::Patch_Left, U::Patch_Top, U::Patch_Right, U::Patch_Bottom, U::Text_Size, U::Placeholder});
  }
  if (const auto* x = Msg_Get<Light_Setting_Changed>(m))
    return keyedSetting(f, "Change the %s of %s", "light", x->field,
                        {LightField::Energy, LightField::Radius, LightField::Angle});
  if (const auto* x = Msg_Get<Touch_Setting_Changed>(m))
    return keyedSetting(f, "Change the %s of %s", "touch", x->field,
                        {TouchField::Radius, TouchField::Deadzone, TouchField::Zone_Width, TouchField::Zone_Height,
                         TouchField::Opacity});
  if (const auto* x = Msg_Get<Line_Setting_Changed>(m))
    return keyedSetting(
        f, "Change the %s of %s", "line", x->field,
        {LineField::Width, LineField::End_Width, LineField::End_Opacity, LineField::Lifetime, LineField::Min_Distance});
  if (const auto* x = Msg_Get<Nav_Setting_Changed>(m)) return f.nodeP(labelf("Change %s of %s", c(enumText(x->field)), N));
  if (const auto* x = Msg_Get<Camera_Tool_Changed>(m))
    return keyedSetting(f, "Change %s of %s", "camtool", x->field,
                        {CameraToolField::Factor_X, CameraToolField::Factor_Y});
  if (const auto* x = Msg_Get<Skeleton_Setting_Changed>(m)) {
    // These two fields get no step; the message with tag 257 below, which makes the mesh, does.
    if (x->field == SkeletonField::Mesh_Columns || x->field == SkeletonField::Mesh_Rows) return {};
    return keyedSetting(f, "Change the %s of %s", "skeleton", x->field,
                        {SkeletonField::Bone_Length, SkeletonField::IK_Length});
  }
  if (const auto* x = Msg_Get<DialogueBox_Setting_Changed>(m)) {
    using D = DialogueBoxField;
    return keyedSetting(f, "Change the %s of %s", "dialogue-box", x->field,
                        {D::Width, D::Height, D::Type_Speed, D::Font_Size, D::Padding});
  }
  if (const auto* x = Msg_Get<LDtk_Setting_Changed>(m)) {
    if (x->field == LDtkSettingField::Collision_Values)
      return f.nodeP(labelf("Change the collision values of %s", N), History_Key("ldtk-values", f.S, f.P));
    return f.nodeP(labelf("Change %s of %s", c(enumText(x->field)), N));
  }
  if (const auto* x = Msg_Get<TileMap_Setting_Changed>(m)) {
    if (x->field == TileMapSettingField::Frame)
      return f.nodeP(labelf("Change the frame of %s", N), History_Key("tilemap-frame", f.S, f.P));
    return f.nodeP(labelf("Change %s of %s", c(enumText(x->field)), N));
  }
  if (const auto* x = Msg_Get<Tile_Brush>(m)) {
    // Hovering paints nothing, so it must not cost a step or break the stroke's merging.
    if (x->phase == TileBrushPhase::Hover) return {};
    // Begin is classified before it is handled, so it takes the serial the rest of the stroke will
    // read. With dragSerial at 4, Begin makes its key from 5, and the later phases, which then see
    // 5, join it whatever the pause between them.
    int64_t serial = s.dragSerial + (x->phase == TileBrushPhase::Begin ? 1 : 0);
    return f.nodeP(labelf("Paint the tiles of %s", N), History_Key("tiles", serial), true);
  }
  // One-shot node edits, told apart by tag alone. They carry no key, so two of them in a row stay
  // two steps.
  switch (m.tag) {
    case 192: return f.nodeP(labelf("Add a tile layer to %s", N));
    case 193: return f.nodeP(labelf("Use the file's tiles in %s", N));
    case 226: return f.nodeP(labelf("Change the layers %s draws", N));
    case 257: return f.nodeP(labelf("Make the mesh of %s", N));
    case 258: return f.nodeP(labelf("Bind %s to its bones", N));
    case 309: return f.nodeP(labelf("Add a layer to %s", N));
    case 310: return f.nodeP(labelf("Remove a layer of %s", N));
    case 315: return f.nodeP(labelf("Make %s unique", N));
    case 350: return f.nodeP(labelf("Reset the particles of %s", N));
    case 83: return f.nodeP(labelf("Attach a new script to %s", N));
    case 242: return f.nodeP(labelf("Remove a script from %s", N));
  }
  if (const auto* x = Msg_Get<Music_Layer_Changed>(m))
    return f.nodeP(labelf("Change a layer's %s of %s", c(enumText(x->field)), N),
                   History_Key("music-layer", x->index, x->field, f.S, f.P));
  if (const auto* x = Msg_Get<Particle_Field_Changed>(m))
    return f.nodeP(labelf("Change %s of %s", c(x->name), N), History_Key("particle", x->name, f.S, f.P));
  if (const auto* x = Msg_Get<Particle_Axis_Changed>(m))
    return f.nodeP(labelf("Change %s of %s", c(x->name), N), History_Key("particle", x->name, f.S, f.P));
  // The key is built as for a particle field named "colorRamp", so an edit of the ramp and one of
  // that field can share a step.
  if (Msg_Get<Ramp_Edited>(m))
    return f.nodeP(labelf("Change the color ramp of %s", N), History_Key("particle", "colorRamp", f.S, f.P));
  if (const auto* x = Msg_Get<Node_Script_Changed>(m)) {
    // Both an empty value and the list's "(None)" entry mean that the script is taken away, which
    // changes the label but not what the step covers.
    if (x->value.empty() || x->value == "(None)") return f.nodeP(labelf("Remove script from %s", N));
    return f.nodeP(labelf("Attach %s to %s", c(x->value), N));
  }
  if (const auto* x = Msg_Get<Node_Script_Added>(m))
    return x->value.empty() ? ChangeClass{} : f.nodeP(labelf("Attach %s to %s", c(x->value), N));

  // Table E: scene structure.
  if (const auto* x = Msg_Get<Action_Msg>(m)) return classifyAction(f, x->value);
  if (Msg_Get<Paste_Here>(m)) return f.sceneKind("Paste");
  if (const auto* x = Msg_Get<Node_Command>(m)) return classifyNodeCommand(f, x->op);
  if (const auto* x = Msg_Get<Align_Nodes>(m)) {
    if (f.P < 0) return {};
    return f.sceneKind(labelf("%s %s", std::string(alignText(x->op)).c_str(), c(f.M())));
  }
  if (Msg_Get<Tree_Drag_Dropped>(m)) {
    // The drop carries no node of its own; the dragged one is read from treeDrag before the drop
    // is handled.
    if (!f.validNode(s.treeDrag.node)) return {};
    return f.sceneKind(labelf("Move %s", c(f.nodeName(s.treeDrag.node))));
  }
  if (const auto* x = Msg_Get<Viewport_Drag_Begin>(m)) {
    // A plain drag changes nothing when it begins; its first move makes the step. Only a
    // duplicating drag adds nodes at once, and its key uses the serial to come so that the moves
    // in classifyDrag find it.
    if (!x->duplicate || !f.validNode(x->node)) return {};
    return f.sceneKind(labelf("Duplicate and move %s", c(many(s, f.nodeName(x->node)))),
                       History_Key("drag", s.dragSerial + 1), true);
  }
  if (Msg_Get<Viewport_Drag_Move>(m)) return classifyDrag(f);
  if (Msg_Get<Asset_Dropped>(m)) return f.sceneKind("Add sprite");
  if (m.tag == 237 || m.tag == 238 || m.tag == 239) return f.sceneKind("Add node");
  if (Msg_Get<Component_Instance_Added>(m)) return f.sceneKind("Add an instance");
  if (Msg_Get<Collision_Traced>(m))
    return f.P < 0 ? ChangeClass{} : f.sceneKind(labelf("Make collision for %s from its sprite", N));
  if (Msg_Get<Skeleton_Bone_Added>(m)) return f.P < 0 ? ChangeClass{} : f.sceneKind(labelf("Add a bone to %s", N));
  if (const auto* x = Msg_Get<LDtk_Level_Picked>(m)) return f.sceneKind(labelf("Show level %s", c(x->level)));
  if (Msg_Get<Rename_Committed>(m)) {
    // The rename being committed is still in the state. Kind 1 names a scene and kind 0 a node;
    // its index is checked since it was stored earlier.
    const RenameState& r = s.rename;
    if (r.kind == 1) {
      const auto& scenes = s.project.scenes;
      if (r.index >= 0 && r.index < int64_t(scenes.size()))
        return f.project(labelf("Rename scene %s", c(scenes[size_t(r.index)].name)));
      return f.project("Rename scene");
    }
    if (r.kind == 0 && f.validNode(r.index)) {
      const NodeDef& n = f.scene->nodes[size_t(r.index)];
      std::string label = labelf("Rename %s", c(n.name));
      // The same widening as for Node_Renamed, but without a key: a committed name is one finished
      // edit and merges with nothing.
      if (isBody(n.kind) && Scene_JointsReferTo(*f.scene, n.name)) return f.sceneKind(std::move(label));
      return f.node(r.index, std::move(label));
    }
    return {};
  }

  // Table F: the scene list.
  if (const auto* x = Msg_Get<Scene_Action>(m)) {
    if (!sceneOpRecorded(x->op)) return {};
    return f.project(sceneOpLabel(s, x->op, x->scene));
  }

  // Table G: timelines, state machines, dialogues.
  if (const auto* x = Msg_Get<Timeline_Changed>(m)) {
    int64_t T = timelineAnimator(s);
    if (T < 0) return {};
    std::string label = labelf("%s in the clips of %s", c(timelineOpLabel(x->op)), c(f.nodeName(T)));
    if (x->op == TimelineOp::Key_Value)
      return f.node(T, std::move(label), History_Key("timeline-value", T, s.timelineTrack, s.timelineKey));
    // A key dragged along the timeline follows the drag serial and is continuing, so a pause in
    // the middle of the gesture does not split the step.
    if (x->op == TimelineOp::Key_Moved)
      return f.node(T, std::move(label), History_Key("timeline-drag", s.dragSerial), true);
    return f.node(T, std::move(label));
  }
  if (const auto* x = Msg_Get<Timeline_View>(m)) {
    int64_t T = timelineAnimator(s);
    // Of the view messages only a typed clip name edits the project; the others get no step.
    if (T < 0 || x->op != TimelineViewOp::Name_Typed) return {};
    return f.node(T, labelf("Rename a clip of %s", c(f.nodeName(T))), History_Key("timeline-name", T, s.timelineClip));
  }
  if (Msg_Get<Timeline_Key_Here>(m)) {
    int64_t T = timelineAnimator(s);
    if (T < 0) return {};
    return f.node(T, labelf("%s in the clips of %s", "Add a key", c(f.nodeName(T))));
  }
  if (const auto* x = Msg_Get<SM_Changed>(m)) {
    int64_t R = statesMachine(s);
    if (R < 0) return {};
    std::string label = labelf("Change %s in %s", c(enumText(x->op)), c(f.nodeName(R)));
    switch (x->op) {
      case SMOp::State_Renamed:
      case SMOp::Transition_Condition:
      case SMOp::Param_Renamed:
      case SMOp::Param_Value:
        // The selected state, the transition and the index are all in the key, so text typed for
        // one parameter does not run into the next one's step.
        return f.node(R, std::move(label), History_Key("states-text", x->op, R, s.smState, s.smTransition, x->index));
      case SMOp::State_Moved: return f.node(R, std::move(label), History_Key("states-drag", s.dragSerial), true);
    }
    return f.node(R, std::move(label));
  }
  if (const auto* x = Msg_Get<Dialogue_Changed>(m)) {
    const DialogueDef* d = dialogueShown(s);
    // Without a shown dialogue there is no path for the label or the key, and nothing to record.
    if (!d) return {};
    std::string label = labelf("Edit the dialogue %s (%s)", c(lastElement(d->path)), c(enumText(x->op)));
    switch (x->op) {
      case DialogueOp::Node_Renamed:
      case DialogueOp::Step_Field:
      case DialogueOp::Option_Field:
        return f.project(std::move(label),
                         History_Key("dialogue-field", d->path, s.dialogueNode, x->op, x->step, x->option, x->field));
      case DialogueOp::Node_Moved:
        // The serial keeps two drags of the same dialogue node apart, but this is a project step
        // and not continuing: a pause longer than the merge window starts a second step within one
        // drag.
        return f.project(std::move(label), History_Key("dialogue-move", d->path, s.dialogueNode, s.dragSerial));
    }
    return f.project(std::move(label));
  }

  // Table H: project resources and settings.
  if (const auto* x = Msg_Get<Theme_Field_Changed>(m))
    return f.project(labelf("Change a theme's %s", c(x->field)), History_Key("theme", x->field, s.themeSelection));
  switch (m.tag) {
    case 211: return f.project("Change a theme's font");
    case 213: return f.project("Change the project's theme");
    case 298: return f.project("Add a bus");
    case 299: return f.project("Remove a bus");
    case 303: return f.project("Mute or unmute a bus");
    case 306: return f.project("Remove a bus effect");
    case 307: return f.project("Move a bus effect");
    case 101:
    case 130: return f.project("Change project settings");
    case 264: return f.project("Run a plugin's command");
  }
  if (const auto* x = Msg_Get<Material_Field_Changed>(m))
    return f.project(labelf("Change a material's %s", c(enumText(x->field))),
                     History_Key("material", x->field, s.materialSelection));
  // Keyed by the bus's index, so typing a name merges for one bus and a change to another begins a
  // new step.
  if (const auto* x = Msg_Get<Bus_Renamed>(m)) return f.project("Rename a bus", History_Key("bus-name", x->index));
  if (const auto* x = Msg_Get<Bus_Volume_Changed>(m))
    return f.project("Change a bus's volume", History_Key("bus-volume", x->index));
  if (const auto* x = Msg_Get<Bus_Pan_Changed>(m))
    return f.project("Change a bus's pan", History_Key("bus-pan", x->index));
  if (const auto* x = Msg_Get<Bus_Effect_Added>(m)) return f.project(labelf("Add a %s to a bus", c(enumText(x->kind))));
  if (const auto* x = Msg_Get<Bus_Effect_Changed>(m))
    return f.project(labelf("Change a bus effect's %s", c(enumText(x->field))),
                     History_Key("bus-effect", x->bus, x->index, x->field));
  if (const auto* x = Msg_Get<Plugin_Row_Changed>(m))
    return f.project("Change a plugin's inspector row",
                     History_Key("plugin-row", x->plugin, x->inspector, x->node, x->id));
  if (const auto* x = Msg_Get<Script_Prop_Changed>(m)) {
    switch (x->target.index()) {
      case 2: {  // DataTarget
        int64_t i = std::get<DataTarget>(x->target).index;
        // The data file belongs to the project and not to a node, so the step is a project one and
        // does not need a primary node. The index is checked before the path is read for the
        // label.
        if (i < 0 || i >= int64_t(s.project.data.size())) return {};
        return f.project(labelf("Change %s of %s", c(x->name), c(dataName(s.project.data[size_t(i)].path))),
                         History_Key("data", x->name, i));
      }
      case 0: return f.nodeP(labelf("Change %s of %s", c(x->name), N), History_Key("prop", x->name, f.S, f.P));
      case 3:
        return f.nodeP(labelf("Change %s of %s", c(x->name), N),
                       History_Key("prop-more", std::get<NodeScriptTarget>(x->target).index, x->name, f.S, f.P));
      case 4: return f.nodeP(labelf("Change %s of %s", c(x->name), N), History_Key("prop-custom", x->name, f.S, f.P));
      // A draft is not part of the project yet, so there is nothing for undo to cover.
      default: return {};  // a draft global of the project settings dialog
    }
  }

  // Event listeners.
  if (const auto* x = Msg_Get<Listener_Removed>(m)) {
    // The listener's node comes from the message and may differ from the primary one, so it is
    // checked by itself.
    if (!f.validNode(x->node)) return {};
    return f.node(x->node, labelf("Remove a listener of %s", c(f.nodeName(x->node))));
  }
  if (const auto* x = Msg_Get<Global_Listen_Requested>(m)) {
    if (!f.validNode(x->node)) return {};
    return f.node(x->node, labelf("Listen to %s's %s", c(x->global), c(x->event)));
  }
  // Anything not matched above records nothing, so a new message that edits the project needs a
  // case in this function to become undoable.
  return {};
}

}  // namespace

// Runs before the message is handled, so labels show the old names: renaming Box to Crate gives
// "Rename Box".
ChangeClass History_Classify(const State& s, const Msg& m) {
  const SceneDef* scene = State_CurrentScene(s);
  // Without a current scene nothing is classified, project messages included.
  if (!scene || m.empty()) return {};
  Frame f{s, scene, s.currentScene, -1, {}};
  // P and N are set together or not at all: a primary index past the end leaves -1 and an empty
  // name, and nodeP then refuses.
  if (s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size())) {
    f.P = s.primaryNode;
    f.N = scene->nodes[size_t(f.P)].name;
  }
  return classifyRest(f, m);
}

}  // namespace ambervane_editor
