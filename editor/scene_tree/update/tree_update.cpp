// The scene tree's messages: selection by row, picks from the viewport,
// expanding, dragging rows to reorder or reparent, and renaming in place.
#include <algorithm>

#include "editor/project/node_ops.h"
#include "editor/session/component_cases.h"
#include "editor/session/scene_actions.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/script_fields.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

void commitNodeRename(State& s, SceneDef& scene, int64_t index, std::string_view text) {
  std::string name(ambervane::Text_Trim(text));
  if (index < 0 || index >= int64_t(scene.nodes.size()) || name.empty()) return;
  std::string old = scene.nodes[size_t(index)].name;
  if (name == old) return;
  if (NodeKind_IsBody(scene.nodes[size_t(index)].kind)) {
    if (Scene_BodyNameTaken(scene, index, name)) {
      logLine(s, LogLevel::Warning, "Can't rename " + old + " to " + name + ": another body has that name");
      return;
    }
    Scene_RenameJointReferences(scene, std::string(Scene_JointsNameOf(s, index)), name);
  }
  logLine(s, LogLevel::Info, "Renamed " + old + " to " + name);
  scene.nodes[size_t(index)].name = name;
}

void treeSelectionClicked(State& s, const SceneDef& scene, int64_t row, bool range) {
  std::vector<int64_t> rows = SceneTreeRows(scene);
  if (row < 0 || row >= int64_t(rows.size())) return;
  int64_t t = rows[size_t(row)];
  if (!range || s.primaryNode < 0) {
    Selection_Toggle(s, t);
    return;
  }
  int64_t anchor = row;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r] == s.primaryNode) anchor = int64_t(r);
  std::vector<int64_t> list = s.selection;
  for (int64_t r = std::min(anchor, row); r <= std::max(anchor, row); ++r) list.push_back(rows[size_t(r)]);
  Selection_Set(s, list, t);
}

void treeDropped(State& s, SceneDef& scene, int64_t node, int64_t target, DropPosition position) {
  if (node < 0 || node >= int64_t(scene.nodes.size())) return;
  std::string name = scene.nodes[size_t(node)].name;
  // Inside the target, or beside it under its parent.
  const int64_t under = position == DropPosition::Inside || target < 0 || target >= int64_t(scene.nodes.size())
                            ? target
                            : scene.nodes[size_t(target)].parent;
  if (std::string problem = Scene_NestingProblem(scene, under, Scene_SubtreeHeight(scene, node)); !problem.empty()) {
    logLine(s, LogLevel::Warning, problem);
    return;
  }
  int64_t at = node;
  if (!Scene_MoveNode(scene, node, target, position, &at)) return;
  s.primaryNode = at;
  s.viewport.drag = ViewportDrag{};
  int64_t parent = scene.nodes[size_t(at)].parent;
  if (parent < 0)
    logLine(s, LogLevel::Info, "Moved " + name + " to the top level");
  else
    logLine(s, LogLevel::Info, "Moved " + name + " into " + scene.nodes[size_t(parent)].name);
}

}  // namespace

void Tree_Update(State& s, const TreeFamily& m) {
  SceneDef* scene = State_CurrentScene(s);
  // The node shown in a row of the tree, or -1.
  auto rowNode = [&](int64_t row) -> int64_t {
    if (!scene) return -1;
    std::vector<int64_t> rows = SceneTreeRows(*scene);
    return row >= 0 && row < int64_t(rows.size()) ? rows[size_t(row)] : -1;
  };
  Msg_Visit<void>(
      m, overloaded{
             [&](const Node_Pick_Toggled& x) {
               if (x.value >= 0) Selection_Toggle(s, x.value);
             },
             [&](const Node_Pick_Added& x) {
               if (x.value >= 0 && std::find(s.selection.begin(), s.selection.end(), x.value) == s.selection.end())
                 Selection_Toggle(s, x.value);
             },
             [&](const Node_Primary_Picked& x) {
               s.primaryNode = x.value;
               s.selectionTouched = true;
             },
             [&](const Node_Selected& x) {
               if (int64_t n = rowNode(x.value); n >= 0) {
                 s.selection.clear();
                 s.primaryNode = n;
               }
             },
             [&](const Node_Picked& x) {
               s.selection.clear();
               s.primaryNode = x.value;
             },
             [&](const Node_Toggled& x) {
               if (int64_t n = rowNode(x.value); n >= 0) {
                 NodeDef& node = scene->nodes[size_t(n)];
                 node.expanded = !node.expanded;
               }
             },
             [&](const Node_Right_Clicked& x) {
               if (!scene) return;
               int64_t n = rowNode(x.value);
               if (n >= 0 && std::find(s.selection.begin(), s.selection.end(), n) != s.selection.end()) {
                 s.primaryNode = n;
                 s.selectionTouched = true;
               } else {
                 s.selection.clear();
                 s.primaryNode = n;
               }
             },
             [&](const Tree_Selection_Clicked& x) {
               if (scene) treeSelectionClicked(s, *scene, x.row, x.range);
             },
             [&](const Tree_Drag_Pressed& x) {
               s.tree.drag = TreeDrag{true, false, x.node, x.start};
             },
             [&](const Tree_Drag_Started&) { s.tree.drag.active = true; },
             [&](const Tree_Drag_Cancelled&) { s.tree.drag = TreeDrag{}; },
             [&](const Tree_Drag_Dropped_On_Code&) {
               int64_t node = s.tree.drag.node;
               s.tree.drag = TreeDrag{};
               NodeFieldResult r = NodeField_Insert(s, node);
               logLine(s, r.ok ? LogLevel::Info : LogLevel::Warning, std::move(r.text));
             },
             [&](const Tree_Drag_Dropped& x) {
               int64_t node = s.tree.drag.node;
               s.tree.drag = TreeDrag{};
               if (scene) treeDropped(s, *scene, node, x.target, x.position);
             },
             [&](const Rename_Started& x) { startRename(s, x.value); },
             [&](const Rename_Text_Changed& x) { s.rename.text = x.value; },
             [&](const Rename_Focused&) { s.rename.focused = true; },
             [&](const Rename_Cancelled&) {
               s.refocus = s.rename.kind == RenameKind::Node ? RefocusTarget::Tree : RefocusTarget::Browser;
               s.rename = RenameState{};
             },
             [&](const Rename_Committed& x) {
               if (x.byKey)
                 s.refocus = s.rename.kind == RenameKind::Node ? RefocusTarget::Tree : RefocusTarget::Browser;
               if (s.rename.active && s.rename.kind == RenameKind::Scene)
                 Scene_CommitRename(s);
               else if (s.rename.active && s.rename.kind == RenameKind::Component)
                 Component_CommitRename(s);
               else if (s.rename.active && scene)
                 commitNodeRename(s, *scene, s.rename.index, s.rename.text);
               s.rename = RenameState{};
             },
         });
}

ChangeClass Tree_Classify(const UndoFrame& f, const TreeFamily& m) {
  const State& s = f.s;
  return Undo_Visit(m, overloaded{
                           [&](const Tree_Drag_Dropped&) {
                             if (!f.validNode(s.tree.drag.node)) return ChangeClass{};
                             return f.sceneKind(labelf("Move %s", f.nodeName(s.tree.drag.node).c_str()));
                           },
                           [&](const Rename_Committed&) {
                             const RenameState& r = s.rename;
                             if (r.kind == RenameKind::Scene) {
                               const auto& scenes = s.project.scenes;
                               if (r.index >= 0 && r.index < int64_t(scenes.size()))
                                 return f.project(labelf("Rename scene %s", scenes[size_t(r.index)].name.c_str()));
                               return f.project("Rename scene");
                             }
                             if (r.kind == RenameKind::Node && f.validNode(r.index)) {
                               const NodeDef& n = f.scene->nodes[size_t(r.index)];
                               std::string label = labelf("Rename %s", n.name.c_str());
                               const std::string_view joints = Scene_JointsNameOf(s, r.index);
                               if (NodeKind_IsBody(n.kind) && Scene_JointsReferTo(*f.scene, joints))
                                 return f.sceneKind(std::move(label));
                               return f.node(r.index, std::move(label));
                             }
                             return ChangeClass{};
                           },
                       });
}

void startRename(State& s, int64_t index) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || index < 0 || index >= int64_t(scene->nodes.size())) return;
  s.rename = RenameState{true, RenameKind::Node, index, scene->nodes[size_t(index)].name, false};
  s.primaryNode = index;
}

}  // namespace ambervane_editor
