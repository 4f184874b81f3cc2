// A name edited in place: started, typed, focused, committed or cancelled,
// for a node (in the scene tree), a scene or a component (in the browser);
// the undo label of a committed rename, and the commit a message that
// leaves the project makes first.
#include "editor/session/rename_update.h"

#include "editor/project/node_ops.h"
#include "editor/session/component_cases.h"
#include "editor/session/scene_actions.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Keeps one rename at a time in State::rename: the kind of item, its index, the text typed so far
// and the focus. InlineRename_Update changes that record, and a commit picks the renaming function
// by kind, then clears the record whether the name was accepted or refused. InlineRename_Classify
// reads the same record for the undo label, so it needs the state from before the commit.
// InlineRename_CommitBefore sends an ordinary commit through update.
void commitNodeRename(State& s, SceneDef& scene, int64_t index, std::string_view text) {
  std::string name(ambervane::Text_Trim(text));
  // A blank name or a stale index leaves the node as it was, without a log line. Typing "  Door "
  // gives "Door"; if the node already has that name, the comparison below ends it too.
  if (index < 0 || index >= int64_t(scene.nodes.size()) || name.empty()) return;
  std::string old = scene.nodes[size_t(index)].name;
  if (name == old) return;
  if (NodeKind_IsBody(scene.nodes[size_t(index)].kind)) {
    // Joints refer to bodies by name, so two bodies can't share one. Nodes of other kinds skip
    // this check.
    if (Scene_BodyNameTaken(scene, index, name)) {
      logLine(s, LogLevel::Warning, "Can't rename " + old + " to " + name + ": another body has that name");
      return;
    }
    // This must run before the node takes its new name, because the name the joints use is looked
    // up from the node as it stands. The std::string copy keeps that old text intact while the
    // references are rewritten.
    Scene_RenameJointReferences(scene, std::string(Scene_JointsNameOf(s, index)), name);
  }
  logLine(s, LogLevel::Info, "Renamed " + old + " to " + name);
  scene.nodes[size_t(index)].name = name;
}

// Whether the message saves the project, plays it or leaves it.
bool endsInlineRename(const Msg& m) {
  if (const Action_Msg* a = Msg_Get<Action_Msg>(m)) {
    switch (a->value) {
      case Action::Quit:
      case Action::New_Project:
      case Action::Open_Project:
      case Action::Open_Project_Archive:
      case Action::Save_Project:
      case Action::Save_Project_As:
      case Action::Export:
      case Action::Export_Project_Archive:
      case Action::Export_Project_Archive_With_History:
      case Action::Play:
      case Action::Play_Scene: return true;
      default: return false;
    }
  }
  // Of the scene operations only Play counts; Duplicate or Delete, for instance, commits nothing
  // first.
  if (const Scene_Action* a = Msg_Get<Scene_Action>(m)) return a->op == SceneOp::Play;
  if (Msg_Get<Recent_Project_Chosen>(m)) return true;
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->leavesProject && tool->leavesProject(m)) return true;
  return false;
}

}  // namespace

void InlineRename_Update(State& s, const InlineRenameFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Rename_Started& x) { startRename(s, x.value); },
                         [&](const Rename_Text_Changed& x) { s.rename.text = x.value; },
                         [&](const Rename_Focused&) { s.rename.focused = true; },
                         [&](const Rename_Cancelled&) {
                           // The kind has to be read before the next line resets the record.
                           s.refocus = s.rename.kind == RenameKind::Node ? RefocusTarget::Tree : RefocusTarget::Browser;
                           s.rename = RenameState{};
                         },
                         [&](const Rename_Committed& x) {
                           // Only a commit by key asks for the focus back;
                           // InlineRename_CommitBefore passes false.
                           if (x.byKey)
                             s.refocus =
                                 s.rename.kind == RenameKind::Node ? RefocusTarget::Tree : RefocusTarget::Browser;
                           SceneDef* scene = State_CurrentScene(s);
                           // A commit that arrives after the record was cleared finds active false
                           // and renames nothing.
                           if (s.rename.active && s.rename.kind == RenameKind::Scene)
                             Scene_CommitRename(s);
                           else if (s.rename.active && s.rename.kind == RenameKind::Component)
                             Component_CommitRename(s);
                           else if (s.rename.active && scene)
                             commitNodeRename(s, *scene, s.rename.index, s.rename.text);
                           // Cleared last, since the commit functions above read the index and
                           // text from it.
                           s.rename = RenameState{};
                         },
                     });
}

ChangeClass InlineRename_Classify(const UndoFrame& f, const InlineRenameFamily& m) {
  const State& s = f.s;
  return Undo_Visit(m, overloaded{
                           [&](const Rename_Committed&) {
                             const RenameState& r = s.rename;
                             if (r.kind == RenameKind::Scene) {
                               const auto& scenes = s.project.scenes;
                               if (r.index >= 0 && r.index < int64_t(scenes.size()))
                                 return f.project(labelf("Rename scene %s", scenes[size_t(r.index)].name.c_str()));
                               // An index outside the scene list still gets a project step, only
                               // without the name.
                               return f.project("Rename scene");
                             }
                             if (r.kind == RenameKind::Node && f.validNode(r.index)) {
                               const NodeDef& n = f.scene->nodes[size_t(r.index)];
                               std::string label = labelf("Rename %s", n.name.c_str());
                               const std::string_view joints = Scene_JointsNameOf(s, r.index);
                               // With joints referring to the body, the rename also changes those
                               // references, so the step covers the scene instead of the single
                               // node.
                               if (NodeKind_IsBody(n.kind) && Scene_JointsReferTo(*f.scene, joints))
                                 return f.sceneKind(std::move(label));
                               return f.node(r.index, std::move(label));
                             }
                             return ChangeClass{};
                           },
                       });
}

// The text starts as the current name, so committing it untouched changes nothing. With no current
// scene or a bad index, a rename already under way stays as it is.
void startRename(State& s, int64_t index) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || index < 0 || index >= int64_t(scene->nodes.size())) return;
  s.rename = RenameState{true, RenameKind::Node, index, scene->nodes[size_t(index)].name, false};
  s.primaryNode = index;
}

void InlineRename_CommitBefore(State& s, const Msg& m) {
  // Testing active first means the tools' leavesProject hooks are asked only during a rename.
  if (s.rename.active && endsInlineRename(m)) update(s, Msg_Make(Rename_Committed{false}));
}

}  // namespace ambervane_editor
