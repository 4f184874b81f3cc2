// The Add Node dialog's messages: search, highlight, and adding the chosen
// kind or script type under the primary node (or as a new component); and
// the undo label of an added node.
#include <algorithm>

#include "editor/project/add_node_entries.h"
#include "editor/project/node_ops.h"
#include "editor/session/component_cases.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Confirming the highlight, choosing a kind and choosing a type all end here. An empty typeName
// means a plain kind; otherwise kind is the base the script type builds on, and the type's name is
// kept on the node.
void addNodeChosen(State& s, ambervane::SceneNodeKind kind, const std::string& typeName) {
  // Tested before the scene is looked up, because a new component needs no open scene. The dialog
  // closes whether or not the component can be made.
  if (s.addNode.newComponent) {
    s.addNode.open = false;
    Component_NewFromKind(s, kind, typeName);
    return;
  }
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  // primaryNode may be negative or past the end: with 3 nodes, both -1 and 3 give -1, which
  // inserts the node without a parent.
  int64_t parent = s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()) ? s.primaryNode : -1;
  // Asked before the insert, so a refused add leaves the scene as it was and the reason goes to
  // the console.
  if (std::string problem = Scene_NestingProblem(*scene, parent, 1); !problem.empty()) {
    s.addNode.open = false;
    logLine(s, LogLevel::Warning, problem);
    return;
  }
  std::string name = typeName.empty() ? std::string(ambervane::Enum_Name(kind)) : typeName;
  int64_t at = Scene_InsertNode(*scene, Scene_UniqueNodeName(*scene, name), kind, parent);
  // Taken only after the insert, since inserting may move the nodes in memory.
  NodeDef& n = scene->nodes[size_t(at)];
  if (!typeName.empty()) n.customKindMut() = typeName;
  s.primaryNode = at;
  s.addNode.open = false;
  // Needs the finished insert: the parent is read back from the new node, and the point is
  // converted into that parent's space. Any other placement keeps the position the insert gave.
  if (s.addNode.placement == 1)
    scene->nodes[size_t(at)].position =
        Scene_PointInParent(*scene, scene->nodes[size_t(at)].parent, s.addNode.point, 100.0f);
  logLine(s, LogLevel::Info, "Added " + scene->nodes[size_t(at)].name + " to " + scene->name);
}

}  // namespace

void AddNode_Update(State& s, const AddNodeFamily& m) {
  AddNodeDialog& d = s.addNode;
  Msg_Visit<void>(m, overloaded{
                         [&](const Add_Node_Search_Changed& x) {
                           d.search = x.value;
                           // A new search gives a new list, so an old highlight could name another
                           // entry or none.
                           d.highlight = 0;
                         },
                         [&](const Add_Node_Highlight_Moved& x) {
                           int64_t n = int64_t(AddNode_Entries(d.search, s.scriptCatalog).size());
                           // With 5 entries and the highlight at 3, a move of 10 is first cut to
                           // 5, giving 8, then clamped to 4. The inner clamp keeps the sum from
                           // overflowing on a huge step. An empty list is skipped, as its upper
                           // bound of -1 would lie below the lower one.
                           if (n > 0)
                             d.highlight =
                                 std::clamp<int64_t>(d.highlight + std::clamp<int64_t>(x.value, -n, n), 0, n - 1);
                         },
                         [&](const Add_Node_Confirmed&) {
                           // Built from the same search and catalog as for the highlight's moves,
                           // so the index names the same entry. With no match nothing is added and
                           // the dialog stays open.
                           std::vector<AddNodeEntry> entries = AddNode_Entries(d.search, s.scriptCatalog);
                           if (d.highlight >= 0 && d.highlight < int64_t(entries.size()))
                             addNodeChosen(s, entries[size_t(d.highlight)].kind, entries[size_t(d.highlight)].typeName);
                         },
                         [&](const Add_Node_Kind_Chosen& x) { addNodeChosen(s, x.value, {}); },
                         [&](const Add_Node_Type_Chosen& x) {
                           // The message carries only a name; one the catalog doesn't know adds
                           // nothing.
                           if (const ScriptDesc* t = ScriptCatalog_FindNodeType(s.scriptCatalog, x.value))
                             addNodeChosen(s, t->base, t->name);
                         },
                         [&](const Add_Node_Cancelled&) { d.open = false; },
                     });
}

ChangeClass AddNode_Classify(const UndoFrame& f, const AddNodeFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Add_Node_Confirmed&) { return f.sceneKind("Add node"); },
                           [&](const Add_Node_Kind_Chosen&) { return f.sceneKind("Add node"); },
                           [&](const Add_Node_Type_Chosen&) { return f.sceneKind("Add node"); },
                       });
}

}  // namespace ambervane_editor
