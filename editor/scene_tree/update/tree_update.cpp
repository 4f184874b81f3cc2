// The scene tree's messages: selection by row, the row's context menu,
// expanding, and dragging rows to reorder or reparent them or into a script.
#include <algorithm>

#include "editor/project/node_ops.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/script_fields.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Applies the tree's messages to the editor state and names the undo step of a drop. Row messages
// (toggle, right click, selection click) carry a row number, which is turned into a node index
// through SceneTreeRows, while the drag in s.tree.drag holds a node index from the start. A drag
// goes from pressed to active and ends in a drop or a cancel, each of which resets it. A drop then
// passes its checks before the scene's nodes are moved.
void treeSelectionClicked(State& s, const SceneDef& scene, int64_t row, bool range) {
  std::vector<int64_t> rows = SceneTreeRows(scene);
  if (row < 0 || row >= int64_t(rows.size())) return;
  int64_t t = rows[size_t(row)];
  if (!range || s.primaryNode < 0) {
    Selection_Toggle(s, t);
    return;
  }
  // If the primary node has no row, the anchor stays at the clicked row and the range is that
  // single row.
  int64_t anchor = row;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r] == s.primaryNode) anchor = int64_t(r);
  std::vector<int64_t> list = s.selection;
  // The range is added to the selection and works in either direction: with the primary node in
  // row 5, a click on row 2 adds rows 2 to 5.
  for (int64_t r = std::min(anchor, row); r <= std::max(anchor, row); ++r) list.push_back(rows[size_t(r)]);
  Selection_Set(s, list, t);
}

void treeDropped(State& s, SceneDef& scene, int64_t node, int64_t target, DropPosition position) {
  if (node < 0 || node >= int64_t(scene.nodes.size())) return;
  // The name is copied first because the log lines below need it after the node has moved.
  std::string name = scene.nodes[size_t(node)].name;
  // Inside the target, or beside it under its parent.
  const int64_t under = position == DropPosition::Inside || target < 0 || target >= int64_t(scene.nodes.size())
                            ? target
                            : scene.nodes[size_t(target)].parent;
  // The height of the whole dragged subtree counts, not just the node. The check comes before the
  // move, so a refused drop leaves the scene as it was.
  if (std::string problem = Scene_NestingProblem(scene, under, Scene_SubtreeHeight(scene, node)); !problem.empty()) {
    logLine(s, LogLevel::Warning, problem);
    return;
  }
  // The move can give the node another index, so everything after it uses the one written to at.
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
    // Without an open scene this yields -1, so the toggle below never reaches the null scene.
    if (!scene) return -1;
    std::vector<int64_t> rows = SceneTreeRows(*scene);
    return row >= 0 && row < int64_t(rows.size()) ? rows[size_t(row)] : -1;
  };
  Msg_Visit<void>(m, overloaded{
                         [&](const Node_Toggled& x) {
                           if (int64_t n = rowNode(x.value); n >= 0) {
                             NodeDef& node = scene->nodes[size_t(n)];
                             node.expanded = !node.expanded;
                           }
                         },
                         [&](const Node_Right_Clicked& x) {
                           if (!scene) return;
                           int64_t n = rowNode(x.value);
                           // A right click inside the selection keeps it and only changes the
                           // primary node; elsewhere the selection is cleared, and on empty space
                           // the primary node becomes -1.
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
                           // The node is read before the reset, which sets it back to -1.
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
                     });
}

// The label needs the dragged node, which Tree_Update clears on the drop, so this must see the
// state from before that update. A drag without a valid node gives an empty change class.
ChangeClass Tree_Classify(const UndoFrame& f, const TreeFamily& m) {
  const State& s = f.s;
  return Undo_Visit(m, overloaded{
                           [&](const Tree_Drag_Dropped&) {
                             if (!f.validNode(s.tree.drag.node)) return ChangeClass{};
                             return f.sceneKind(labelf("Move %s", f.nodeName(s.tree.drag.node).c_str()));
                           },
                       });
}

}  // namespace ambervane_editor
