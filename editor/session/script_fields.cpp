// Fields written into the script open in a code tab, through the open
// scripts' record (store/open_scripts.h), on the tools floor.
#include "editor/store/script_fields.h"

#include "editor/project/node_ops.h"
#include "editor/project/node_scripts.h"
#include "editor/project/script_struct.h"
#include "editor/store/open_scripts.h"
#include "editor/store/selection.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

// The node that runs the struct: the primary selection when it does, else
// the first node that does, else a component scene's root; -1 for none.
int64_t runningNode(const State& s, const SceneDef& scene, std::string_view structName) {
  int64_t n = int64_t(scene.nodes.size());
  // The primary node may be -1 or out of range for this scene, so it is checked before it indexes
  // the nodes.
  if (s.primaryNode >= 0 && s.primaryNode < n && NodeDef_Runs(scene.nodes[size_t(s.primaryNode)], structName))
    return s.primaryNode;
  for (int64_t i = 0; i < n; ++i)
    if (NodeDef_Runs(scene.nodes[size_t(i)], structName)) return i;
  // Node 0 stands for the component's root; an ordinary scene that has no node running the struct
  // gives -1, as does an empty component.
  return !scene.component.empty() && n > 0 ? 0 : -1;
}

}  // namespace

bool CodeTab_InsertField(const std::string& path, std::string_view text, int64_t closeLine, std::string_view piece,
                         int64_t caretLine) {
  CommaPlace comma = Struct_MissingComma(text, closeLine);
  // The comma goes in first and adds no line, so closeLine still names the closing line for the
  // insertion after it.
  if (comma.needed) Scripts_InsertAt(path, comma.line, comma.column, ",");
  if (!Scripts_InsertAt(path, closeLine, 0, piece)) return false;
  Scripts_GotoLine(path, caretLine, 0);
  return true;
}

NodeFieldResult NodeField_Insert(const State& s, int64_t node) {
  const std::string* shown = Scripts_Shown(s);
  if (!shown) return {false, "No script is shown"};
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || node < 0 || node >= int64_t(scene->nodes.size())) return {false, "No node"};
  const std::string& path = *shown;
  std::optional<std::string> text = Scripts_Text(path);
  ScriptStruct st = text ? NodeField_FindStruct(*text, "") : ScriptStruct{};
  // From here on text holds a value, since a struct is only found when the script's text could be
  // read.
  if (!st.found) return {false, path + " has no script struct (a struct with `using script: e.Script`)"};
  const NodeDef& dropped = scene->nodes[size_t(node)];
  std::string field = NodeField_Name(dropped.name, st.fieldNames);
  std::string type(ambervane::Enum_Name(NodeDef_BuiltKind(s.project, dropped)));
  // A kind without an enum name still gets a usable pointer type.
  if (type.empty()) type = "Node";
  // The default path leads from the node running the struct to the dropped one, so it depends on
  // which node runningNode picks.
  std::string nodePath = Scene_NodePath(*scene, runningNode(s, *scene, st.name), node);
  // With field hero, alias e, type Node and path Hero, this declares hero as ^e.Node with an
  // export tag whose default is Hero. The trailing comma ends the field.
  std::string body = field + ": ^" + st.alias + "." + type + " `export:\"default=" + nodePath + "\"`,";
  // The piece ends in a newline and goes in at column 0 of the closing line, so the field takes
  // that line's number: with the brace on 12, the field and caret land on 12 and the brace moves
  // to 13.
  if (!CodeTab_InsertField(path, *text, st.closeLine, "\t" + body + "\n", st.closeLine))
    return {false, "The code editor couldn't take the field"};
  return {true, "Added " + field + " to " + st.name + ": " + body + " (save, and it's set before ready)"};
}

}  // namespace ambervane_editor
