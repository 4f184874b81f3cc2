// The scene tree's messages: selection by row, picks from the viewport,
// expanding, dragging rows to reorder or reparent, and renaming in place.
#include <algorithm>

#include "editor/project/node_ops.h"
#include "editor/session/component_cases.h"
#include "editor/session/scene_actions.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/console_log.h"
#include "editor/store/script_fields.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// The text is trimmed first, so a name of spaces counts as empty and the old name stays. The index
// is checked again here because it was stored when the rename started.
void commitNodeRename(State& s, SceneDef& scene, int64_t index, std::string_view text) {
  std::string name(ambervane::Text_Trim(text));
  if (index < 0 || index >= int64_t(scene.nodes.size()) || name.empty()) return;
  std::string old = scene.nodes[size_t(index)].name;
  if (name == old) return;
  // Joints refer to bodies by name, so a body's name must stay unique among the scene's bodies.
  // Other kinds of node skip this check and may share a name.
  if (NodeKind_IsBody(scene.nodes[size_t(index)].kind)) {
    if (Scene_BodyNameTaken(scene, index, name)) {
      logLine(s, LogLevel::Warning, "Can't rename " + old + " to " + name + ": another body has that name");
      return;
    }
    // Runs only once the name is accepted, so a refused rename leaves both the joints and the node
    // as they were.
    Scene_RenameJointReferences(scene, old, name);
  }
  logLine(s, LogLevel::Info, "Renamed " + old + " to " + name);
  scene.nodes[size_t(index)].name = name;
}

// Without `range`, or with no primary node to start from, the click toggles one node. Otherwise it
// adds the rows between the primary node and the clicked one: with the primary on row 5 and a
// click on row 2, rows 2 to 5 are added.
void treeSelectionClicked(State& s, const SceneDef& scene, int64_t row, bool range) {
  std::vector<int64_t> rows = SceneTreeRows(scene);
  if (row < 0 || row >= int64_t(rows.size())) return;
  int64_t t = rows[size_t(row)];
  if (!range || s.primaryNode < 0) {
    Selection_Toggle(s, t);
    return;
  }
  // The anchor starts as the clicked row, so if the primary node has no row in the tree the range
  // is just that row.
  int64_t anchor = row;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r] == s.primaryNode) anchor = int64_t(r);
  // Starts from the current selection, so a range extends it instead of replacing it. A node
  // already selected can be listed twice in what Selection_Set receives.
  std::vector<int64_t> list = s.selection;
  for (int64_t r = std::min(anchor, row); r <= std::max(anchor, row); ++r) list.push_back(rows[size_t(r)]);
  Selection_Set(s, list, t);
}

// Takes node indices, not rows. The name is copied before the move because the move can give the
// node another index, which comes back in `at`.
void treeDropped(State& s, SceneDef& scene, int64_t node, int64_t target, DropPosition position) {
  if (node < 0 || node >= int64_t(scene.nodes.size())) return;
  std::string name = scene.nodes[size_t(node)].name;
  int64_t at = node;
  if (!Scene_MoveNode(scene, node, target, position, &at)) return;
  s.primaryNode = at;
  // A viewport drag in progress is dropped, since the move may have changed the node indices.
  s.viewport.drag = ViewportDrag{};
  int64_t parent = scene.nodes[size_t(at)].parent;
  if (parent < 0)
    logLine(s, LogLevel::Info, "Moved " + name + " to the top level");
  else
    logLine(s, LogLevel::Info, "Moved " + name + " into " + scene.nodes[size_t(parent)].name);
}

}  // namespace

// Handles one message per call. The scene pointer can be null, so branches that read the scene
// check it first. Node_Selected, Node_Toggled and Node_Right_Clicked carry a tree row that is
// mapped to a node through SceneTreeRows, while the pick messages carry a node index.
Command Tree_Update(State& s, const Msg& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (const auto* x = Msg_Get<Node_Pick_Toggled>(m)) {
    if (x->value >= 0) Selection_Toggle(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Node_Pick_Added>(m)) {
    // The toggle is used only for a node outside the selection; on a selected one it would take
    // the node out.
    if (x->value >= 0 && std::find(s.selection.begin(), s.selection.end(), x->value) == s.selection.end())
      Selection_Toggle(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Node_Primary_Picked>(m)) {
    // Moves the primary node and leaves the selection list alone, unlike Node_Picked, which clears
    // it.
    s.primaryNode = x->value;
    s.selectionTouched = true;
    return {};
  }
  if (const auto* x = Msg_Get<Node_Selected>(m)) {
    if (!scene) return {};
    std::vector<int64_t> rows = SceneTreeRows(*scene);
    if (x->value >= 0 && x->value < int64_t(rows.size())) {
      s.selection.clear();
      s.primaryNode = rows[size_t(x->value)];
    }
    return {};
  }
  if (const auto* x = Msg_Get<Node_Picked>(m)) {
    s.selection.clear();
    // A negative value leaves no primary node.
    s.primaryNode = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Node_Toggled>(m)) {
    if (!scene) return {};
    std::vector<int64_t> rows = SceneTreeRows(*scene);
    if (x->value >= 0 && x->value < int64_t(rows.size())) {
      NodeDef& n = scene->nodes[size_t(rows[size_t(x->value)])];
      n.expanded = !n.expanded;
    }
    return {};
  }
  if (const auto* x = Msg_Get<Node_Right_Clicked>(m)) {
    if (!scene) return {};
    std::vector<int64_t> rows = SceneTreeRows(*scene);
    // A click outside the rows gives -1, which ends in the else branch and clears both the
    // selection and the primary node.
    int64_t n = x->value >= 0 && x->value < int64_t(rows.size()) ? rows[size_t(x->value)] : -1;
    // A right click on a selected node keeps the whole selection, so it is still there for what
    // follows the click.
    if (n >= 0 && std::find(s.selection.begin(), s.selection.end(), n) != s.selection.end()) {
      s.primaryNode = n;
      s.selectionTouched = true;
    } else {
      s.selection.clear();
      s.primaryNode = n;
    }
    return {};
  }
  if (const auto* x = Msg_Get<Tree_Selection_Clicked>(m)) {
    if (scene) treeSelectionClicked(s, *scene, x->row, x->range);
    return {};
  }
  if (const auto* x = Msg_Get<Tree_Drag_Pressed>(m)) {
    // The press only records the node and the start point; the drag becomes active with
    // Tree_Drag_Started.
    s.treeDrag = TreeDrag{true, false, x->node, x->start};
    return {};
  }
  if (Msg_Get<Tree_Drag_Started>(m)) {
    s.treeDrag.active = true;
    return {};
  }
  if (Msg_Get<Tree_Drag_Cancelled>(m)) {
    s.treeDrag = TreeDrag{};
    return {};
  }
  if (Msg_Get<Tree_Drag_Dropped_On_Code>(m)) {
    // The node must be read before the reset wipes it; the drag is over whether or not the insert
    // succeeds.
    int64_t node = s.treeDrag.node;
    s.treeDrag = TreeDrag{};
    NodeFieldResult r = NodeField_Insert(s, node);
    logLine(s, r.ok ? LogLevel::Info : LogLevel::Warning, std::move(r.text));
    return {};
  }
  if (const auto* x = Msg_Get<Tree_Drag_Dropped>(m)) {
    int64_t node = s.treeDrag.node;
    s.treeDrag = TreeDrag{};
    if (scene) treeDropped(s, *scene, node, x->target, x->position);
    return {};
  }
  if (const auto* x = Msg_Get<Rename_Started>(m)) {
    startRename(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Rename_Text_Changed>(m)) {
    s.rename.text = x->value;
    return {};
  }
  if (Msg_Get<Rename_Focused>(m)) {
    s.rename.focused = true;
    return {};
  }
  if (Msg_Get<Rename_Cancelled>(m)) {
    // Kind 0 is a node rename and gets a different focus target from the scene and component
    // kinds. It has to be read before the reset below.
    s.refocus = s.rename.kind == 0 ? 2 : 1;
    s.rename = RenameState{};
    return {};
  }
  if (const auto* x = Msg_Get<Rename_Committed>(m)) {
    // Focus is moved only for a commit by key; otherwise `refocus` keeps its value.
    if (x->byKey) s.refocus = s.rename.kind == 0 ? 2 : 1;
    if (s.rename.active && s.rename.kind == 1)
      Scene_CommitRename(s);
    else if (s.rename.active && s.rename.kind == 2)
      Component_CommitRename(s);
    else if (s.rename.active && scene)
      commitNodeRename(s, *scene, s.rename.index, s.rename.text);
    // The rename ends here even when the name was refused, for instance because another body has
    // it.
    s.rename = RenameState{};
    return {};
  }
  Tool_NotBuilt(s, m, "This part of the scene tree");
  return {};
}


// Opens the rename with the node's current name as its text and makes that node the primary one.
// An index outside the scene changes nothing.
void startRename(State& s, int64_t index) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || index < 0 || index >= int64_t(scene->nodes.size())) return;
  s.rename = RenameState{true, 0, index, scene->nodes[size_t(index)].name, false};
  s.primaryNode = index;
}

}  // namespace ambervane_editor
