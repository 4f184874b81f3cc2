// applyMsg's own switch: workspace layout and tabs, scene-tree selection,
// node field edits, guides and the scene list. Cases whose tools are not
// built yet write one console line saying so.
#include "editor/core/own_cases.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "editor/build_run/toolchain.h"
#include "editor/core/browser_rows.h"
#include "editor/core/component_cases.h"
#include "editor/core/console_log.h"
#include "editor/core/scene_actions.h"
#include "editor/core/script_fields.h"
#include "editor/core/selection.h"
#include "editor/core/tool_handlers.h"
#include "editor/core/web_links.h"
#include "editor/inspector/inspector_edit.h"
#include "editor/project/add_node_entries.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_ops.h"
#include "editor/project/tree_rows.h"
#include "editor/viewport/viewport_math.h"
#include "editor/viewport/viewport_tools.h"
#include "editor/viewport/viewport_update.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

using ambervane::SceneNodeKind;

// max(v, m) where the bound also replaces NaN.
float atLeast(float v, float m) { return std::isnan(v) || v < m ? m : v; }

float round2(float v) { return Viewport_Round2(v); }

// The kinds that joints refer to by name, so renaming one of these nodes needs the checks in
// commitNodeRename that other kinds skip.
bool isBody(SceneNodeKind k) {
  return k == SceneNodeKind::StaticBody || k == SceneNodeKind::DynamicBody || k == SceneNodeKind::CharacterMover ||
         k == SceneNodeKind::Area;
}

// Empty text, text of blanks alone, an unchanged name and an index outside the scene leave the
// node as it is without a console line. A clash between two bodies is the one refusal that is
// reported. Nodes that are not bodies may share a name.
void commitNodeRename(State& s, SceneDef& scene, int64_t index, std::string_view text) {
  std::string name(ambervane::Text_Trim(text));
  if (index < 0 || index >= int64_t(scene.nodes.size()) || name.empty()) return;
  std::string old = scene.nodes[size_t(index)].name;
  if (name == old) return;
  if (isBody(scene.nodes[size_t(index)].kind)) {
    if (Scene_BodyNameTaken(scene, index, name)) {
      logLine(s, LogLevel::Warning, "Can't rename " + old + " to " + name + ": another body has that name");
      return;
    }
    // Joints find their bodies by name, so their references move to the new name together with the
    // body; without this step they would still hold the old one.
    Scene_RenameJointReferences(scene, old, name);
  }
  logLine(s, LogLevel::Info, "Renamed " + old + " to " + name);
  scene.nodes[size_t(index)].name = name;
}

// The row is a position in the displayed tree, not a node index, and is translated through
// SceneTreeRows. A range click adds to the existing selection instead of replacing it. With rows
// 0, 3, 4, 1 and node 3 primary, a range click on row 3 spans rows 1 to 3, adds nodes 3, 4 and 1
// and passes node 1 as the clicked node.
void treeSelectionClicked(State& s, const SceneDef& scene, int64_t row, bool range) {
  std::vector<int64_t> rows = SceneTreeRows(scene);
  if (row < 0 || row >= int64_t(rows.size())) return;
  int64_t t = rows[size_t(row)];
  if (!range || s.primaryNode < 0) {
    Selection_Toggle(s, t);
    return;
  }
  // The clicked row stands in as the anchor when the primary node has no visible row, for example
  // inside a collapsed parent; the range is then that single row.
  int64_t anchor = row;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r] == s.primaryNode) anchor = int64_t(r);
  std::vector<int64_t> list = s.selection;
  for (int64_t r = std::min(anchor, row); r <= std::max(anchor, row); ++r) list.push_back(rows[size_t(r)]);
  Selection_Set(s, list, t);
}

void treeDropped(State& s, SceneDef& scene, int64_t node, int64_t target, DropPosition position) {
  if (node < 0 || node >= int64_t(scene.nodes.size())) return;
  // The name is copied first because the move can give the node another index; after it, only the
  // index returned in at may be used to reach the node.
  std::string name = scene.nodes[size_t(node)].name;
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

// Each case returns as soon as it has handled its message, so reaching the end means no case
// matched. Most cases change the state and return an empty command; quitting, exports, actions and
// scene operations hand back the command of the function they call.
Command workspace(State& s, const Msg& m) {
  if (const auto* x = Msg_Get<Action_Msg>(m)) return handleAction(s, x->value);
  if (Msg_Get<Quit_Without_Asking>(m)) return orvel::cmd_quit<Msg>();
  if (const auto* x = Msg_Get<Scene_Action>(m)) return Scene_DoAction(s, x->op, x->scene);
  if (const auto* x = Msg_Get<Left_Resized>(m)) {
    s.leftWidth = atLeast(x->value, 180);
    return {};
  }
  if (const auto* x = Msg_Get<Center_Resized>(m)) {
    // The message carries the center's new width, and the right panel takes what remains. L is a
    // local copy: when both sides together exceed the workspace less 212, it is scaled down for
    // this sum while the stored left width stays. With W 1000, L 300 and R 600, L becomes 300 *
    // 788 / 900, about 263, and a center of 500 leaves the right panel about 225.
    float W = s.workspaceSize.x, L = s.leftWidth, R = s.rightWidth;
    if (W > 0 && W - 12 - 200 < L + R) L = atLeast(L * (std::max(W - 212, 0.0f) / (L + R)), 180);
    s.rightWidth = atLeast(W - L - 6 - x->value - 6, 180);
    return {};
  }
  if (const auto* x = Msg_Get<Viewport_Resized>(m)) {
    // The bottom panel gets the height left under the viewport and a gap of 6: a workspace 800
    // high with a viewport of 600 gives 194. This relies on the size stored by Workspace_Measured.
    s.bottomHeight = atLeast(s.workspaceSize.y - x->value - 6, 90);
    return {};
  }
  if (const auto* x = Msg_Get<Scene_Tree_Resized>(m)) {
    s.sceneTreeHeight = atLeast(x->value, 120);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Tree_Resized>(m)) {
    // The message gives the size of the other part, so the tree's height is the measured body
    // height less that part and the gap of 6, never under 120.
    s.browserTreeHeight = atLeast(s.browserBodyHeight - x->value - 6, 120);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Body_Measured>(m)) {
    s.browserBodyHeight = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Workspace_Measured>(m)) {
    s.workspaceSize = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Bottom_Tab_Changed>(m)) {
    // The number is clamped before the cast so that the stored tab stays between the first one and
    // Plugins, whatever the message holds.
    s.bottomTab = BottomTab(std::clamp<int64_t>(x->value, 0, int64_t(BottomTab::Plugins)));
    s.bottomPanelOpen = true;
    if (s.bottomTab == BottomTab::Git) Tool_NotBuilt(s, m, "The Git tab");
    return {};
  }
  if (const auto* x = Msg_Get<Scene_Tab_Changed>(m)) {
    // The code tab is left even when the tab number turns out to be out of range and no scene is
    // opened.
    s.activeCodeTab = 0;
    std::vector<int64_t> tabs = ViewportTabScenes(s);
    if (x->value >= 0 && x->value < int64_t(tabs.size())) openScene(s, tabs[size_t(x->value)]);
    return {};
  }
  if (const auto* x = Msg_Get<Scene_Tab_Closed>(m)) {
    std::vector<int64_t> tabs = ViewportTabScenes(s);
    // The last remaining tab can't be closed. closeSceneTab checks this too, but here it also
    // keeps the question below from being asked about a tab that would stay anyway.
    if (x->value < 0 || x->value >= int64_t(tabs.size()) || tabs.size() < 2) return {};
    int64_t sc = tabs[size_t(x->value)];
    // A modified component asks first: its tab is its only way to be saved.
    if (!s.project.scenes[size_t(sc)].component.empty() && Scene_IsDirty(s.project, sc, s.editVersion)) {
      // Only the question and its scene index are stored; the tab stays open for now.
      s.componentClose = ComponentCloseQuestion{true, sc};
      return {};
    }
    closeSceneTab(s, sc);
    return {};
  }
  if (Msg_Get<Open_Keyboard_Settings>(m)) {
    logLine(s, LogLevel::Warning, "Keyboard shortcuts: the settings dialog is not built yet");
    return {};
  }
  if (Msg_Get<Open_Grid_Settings>(m)) {
    logLine(s, LogLevel::Warning, "Grid settings: the project settings dialog is not built yet");
    return {};
  }
  if (const auto* x = Msg_Get<Export_Requested>(m)) return Export_Start(s, x->value);
  if (Msg_Get<Toolchain_Install_Requested>(m)) {
    // Nothing is started, so the installing flag stays clear.
    if (!s.odinInstalling) logLine(s, LogLevel::Warning, "Installing Odin is not built yet");
    return {};
  }
  if (Msg_Get<Toolchain_Emscripten_Requested>(m)) {
    if (!s.emscriptenInstalling) logLine(s, LogLevel::Warning, "Installing Emscripten is not built yet");
    return {};
  }
  if (const auto* x = Msg_Get<Toolchain_Install_Finished>(m)) {
    // Cleared before the result is looked at, so a failed install also ends the installing state.
    s.odinInstalling = false;
    if (!x->problem.empty())
      logLine(s, LogLevel::Error, "Installing Odin failed: " + x->problem);
    else
      logLine(s, LogLevel::Info, std::string("Installed Odin ") + kOdinVersion + ": " + x->path);
    return {};
  }
  if (const auto* x = Msg_Get<Toolchain_Emscripten_Finished>(m)) {
    s.emscriptenInstalling = false;
    // The waiting export is read and cleared before the failure check. A failed install thus drops
    // the request, and a later successful install does not start an export nobody asked for again.
    bool waiting = s.exportAfterEmscripten;
    s.exportAfterEmscripten = false;
    if (!x->problem.empty()) {
      logLine(s, LogLevel::Error, "Installing Emscripten failed: " + x->problem);
      return {};
    }
    logLine(s, LogLevel::Info, std::string("Installed Emscripten ") + kEmscriptenVersion);
    // The target set has one bit per target, so shifting 1 by Web's number gives a set with Web
    // alone.
    return waiting ? Export_Start(s, ExportTargetSet(1) << size_t(ExportTarget::Web)) : Command{};
  }
  if (const auto* x = Msg_Get<Tool_Selected>(m)) {
    s.viewport.tool = x->value;
    return {};
  }
  if (Msg_Get<About_Closed>(m)) {
    s.aboutOpen = false;
    return {};
  }
  if (const auto* x = Msg_Get<About_Link_Opened>(m)) {
    About_OpenLink(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Manual_Opened>(m)) {
    Manual_Open(s, x->value);
    return {};
  }
  if (Msg_Get<Play_Tick>(m) || Msg_Get<Export_Tick>(m)) return {};  // nothing runs yet
  Tool_NotBuilt(s, m, "This part of the workspace");
  return {};
}

// Messages differ in what their number means. Node_Selected, Node_Toggled, Node_Right_Clicked and
// Tree_Selection_Clicked carry a displayed row that must go through SceneTreeRows; the Node_Pick
// messages, Node_Picked and Node_Primary_Picked carry a node index. The scene may be null, so
// cases that reach into it check first.
Command tree(State& s, const Msg& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (const auto* x = Msg_Get<Node_Pick_Toggled>(m)) {
    if (x->value >= 0) Selection_Toggle(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Node_Pick_Added>(m)) {
    // Adding must be repeatable, so a node already in the selection is left alone instead of being
    // toggled.
    if (x->value >= 0 && std::find(s.selection.begin(), s.selection.end(), x->value) == s.selection.end())
      Selection_Toggle(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Node_Primary_Picked>(m)) {
    s.primaryNode = x->value;
    // Set where the primary node changes while the selection list is kept; the cases that clear
    // the list don't set it.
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
    s.primaryNode = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Node_Toggled>(m)) {
    if (!scene) return {};
    std::vector<int64_t> rows = SceneTreeRows(*scene);
    if (x->value >= 0 && x->value < int64_t(rows.size())) {
      // Flipping this changes which rows SceneTreeRows returns, so row numbers taken before the
      // toggle no longer hold afterwards.
      NodeDef& n = scene->nodes[size_t(rows[size_t(x->value)])];
      n.expanded = !n.expanded;
    }
    return {};
  }
  if (const auto* x = Msg_Get<Node_Right_Clicked>(m)) {
    if (!scene) return {};
    std::vector<int64_t> rows = SceneTreeRows(*scene);
    // A click outside the rows gives -1, which clears the selection and leaves no primary node. A
    // click on a selected node keeps the whole selection and makes that node primary; a click on
    // another node selects it alone.
    int64_t n = x->value >= 0 && x->value < int64_t(rows.size()) ? rows[size_t(x->value)] : -1;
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
    // A press just records the node and the starting point; Tree_Drag_Started marks the drag
    // active later.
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
    // The node is read before the reset wipes it, and the reset comes first so that the drag is
    // over even when the insertion is refused.
    int64_t node = s.treeDrag.node;
    s.treeDrag = TreeDrag{};
    NodeFieldResult r = NodeField_Insert(s, node);
    logLine(s, r.ok ? LogLevel::Info : LogLevel::Warning, std::move(r.text));
    return {};
  }
  if (const auto* x = Msg_Get<Tree_Drag_Dropped>(m)) {
    // As with a drop on code, the node is saved before the drag is cleared; the drag ends even
    // without a current scene or when the move is refused.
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
    // The focus target depends on the rename's kind, so it must be chosen before the rename state
    // is reset. Kind 0 is a node of the scene tree, 1 a scene and 2 a component.
    s.refocus = s.rename.kind == 0 ? 2 : 1;
    s.rename = RenameState{};
    return {};
  }
  if (const auto* x = Msg_Get<Rename_Committed>(m)) {
    // A commit by key sends the focus back as cancelling does; a commit by other means leaves the
    // focus request untouched.
    if (x->byKey) s.refocus = s.rename.kind == 0 ? 2 : 1;
    if (s.rename.active && s.rename.kind == 1)
      Scene_CommitRename(s);
    else if (s.rename.active && s.rename.kind == 2)
      Component_CommitRename(s);
    else if (s.rename.active && scene)
      commitNodeRename(s, *scene, s.rename.index, s.rename.text);
    // The state is cleared after the commit because commitNodeRename receives a view of its text.
    // A refused or inactive rename ends here as well, so the typed text is not kept.
    s.rename = RenameState{};
    return {};
  }
  Tool_NotBuilt(s, m, "This part of the scene tree");
  return {};
}

}  // namespace

// Inverts the parent's world transform by its determinant. For a parent at (10, 20) scaled by 2,
// the point (30, 40) lies (20, 20) from the origin, the determinant is 4, and the result is (2 *
// 20 / 4, 2 * 20 / 4), which is (10, 10). A determinant below 1e-12 in size skips the division and
// keeps the world point.
Vec2 Scene_PointInParent(const SceneDef& scene, int64_t parent, Vec2 p, float scale) {
  Vec2 out = p;
  if (parent >= 0 && parent < int64_t(scene.nodes.size())) {
    Transform2D P = Scene_WorldTransforms(scene)[size_t(parent)];
    double a = P.x.x, b = P.x.y, c = P.y.x, d = P.y.y;
    double det = a * d - c * b;
    if (std::fabs(det) >= 1e-12) {
      double dx = p.x - P.origin.x, dy = p.y - P.origin.y;
      out = {float((d * dx - c * dy) / det), float((a * dy - b * dx) / det)};
    }
  }
  // With a scale of 100, 3.14159 becomes 3.14. The scale is a divisor and must not be zero.
  return {std::round(out.x * scale) / scale, std::round(out.y * scale) / scale};
}

namespace {

// Shared end of the three ways to choose an entry: confirming the highlight, choosing a built-in
// kind and choosing a script type. An empty typeName means a built-in kind. In new-component mode
// the choice goes to Component_NewFromKind and no node is inserted into the current scene here.
// Without a current scene the dialog stays open.
void addNodeChosen(State& s, ambervane::SceneNodeKind kind, const std::string& typeName) {
  if (s.addNode.newComponent) {
    s.addNode.open = false;
    Component_NewFromKind(s, kind, typeName);
    return;
  }
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  // The new node goes under the primary node; a missing or outdated primary index means the top
  // level.
  int64_t parent = s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()) ? s.primaryNode : -1;
  std::string name = typeName.empty() ? std::string(ambervane::Enum_Name(kind)) : typeName;
  int64_t at = Scene_InsertNode(*scene, Scene_UniqueNodeName(*scene, name), kind, parent);
  // The reference is taken after the insertion, since growing the node list can move its elements.
  NodeDef& n = scene->nodes[size_t(at)];
  if (!typeName.empty()) n.customKind = typeName;
  s.primaryNode = at;
  s.addNode.open = false;
  // The chosen point is in world space, so it is converted into the space of the parent the node
  // actually received. With any other placement the position set by the insertion stays.
  if (s.addNode.placement == 1)
    scene->nodes[size_t(at)].position = Scene_PointInParent(*scene, scene->nodes[size_t(at)].parent, s.addNode.point, 100.0f);
  logLine(s, LogLevel::Info, "Added " + scene->nodes[size_t(at)].name + " to " + scene->name);
}

Command addNodeDialog(State& s, const Msg& m) {
  AddNodeDialog& d = s.addNode;
  if (const auto* x = Msg_Get<Add_Node_Search_Changed>(m)) {
    d.search = x->value;
    // A new search gives another list, so the old highlight position would point at an unrelated
    // entry.
    d.highlight = 0;
  } else if (const auto* x = Msg_Get<Add_Node_Highlight_Moved>(m)) {
    int64_t n = int64_t(AddNode_Entries(d.search, s.scriptCatalog).size());
    // The step is first limited to the list's length so that a huge value can't overflow the sum,
    // then the result is kept inside the list. With 5 entries and highlight 3, a step of 10
    // becomes 5, the sum 8 and the highlight 4. It stops at the ends and does not wrap; an empty
    // list leaves it unchanged.
    if (n > 0) d.highlight = std::clamp<int64_t>(d.highlight + std::clamp<int64_t>(x->value, -n, n), 0, n - 1);
  } else if (Msg_Get<Add_Node_Confirmed>(m)) {
    // The entries are built again from the same search and catalog that Add_Node_Highlight_Moved
    // counts, so the highlight means the same position in both. With no entry at that position
    // nothing is added and the dialog stays open.
    std::vector<AddNodeEntry> entries = AddNode_Entries(d.search, s.scriptCatalog);
    if (d.highlight >= 0 && d.highlight < int64_t(entries.size()))
      addNodeChosen(s, entries[size_t(d.highlight)].kind, entries[size_t(d.highlight)].typeName);
  } else if (const auto* x = Msg_Get<Add_Node_Kind_Chosen>(m)) {
    addNodeChosen(s, x->value, {});
  } else if (const auto* x = Msg_Get<Add_Node_Type_Chosen>(m)) {
    // A name the catalog doesn't know adds nothing. A known type is inserted as its base kind,
    // with the type's name kept in customKind.
    if (const ScriptDesc* t = ScriptCatalog_FindNodeType(s.scriptCatalog, x->value))
      addNodeChosen(s, t->base, t->name);
  } else if (Msg_Get<Add_Node_Cancelled>(m)) {
    d.open = false;
  }
  return {};
}

Command browser(State& s, const Msg& m) {
  if (const auto* x = Msg_Get<Browser_Focus_Changed>(m)) {
    s.browserFocused = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Search_Changed>(m)) {
    s.browserSearch = x->value;
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Selected>(m)) {
    Browser_SelectRow(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Toggled>(m)) {
    Browser_ToggleRow(s, x->value);
    return {};
  }
  if (const auto* x = Msg_Get<Browser_Right_Clicked>(m)) {
    Browser_RightClickRow(s, x->value);
    return {};
  }
  Tool_NotBuilt(s, m, "The asset browser");
  return {};
}

}  // namespace

// Passing -1 as the node compares against every body, since no index equals it. Nodes that are not
// bodies are ignored even when their name matches.
bool Scene_BodyNameTaken(const SceneDef& scene, int64_t node, std::string_view name) {
  for (size_t i = 0; i < scene.nodes.size(); ++i)
    if (int64_t(i) != node && isBody(scene.nodes[i].kind) && scene.nodes[i].name == name) return true;
  return false;
}

// The same pass the scene tree panel draws its rows from, so a row number in
// a message always names the node the user saw in that row.
std::vector<int64_t> SceneTreeRows(const SceneDef& scene) {
  // The window starts at the first row and is sized by the node count, so it takes in the whole
  // tree instead of the part scrolled into view.
  TreeRowWindow window;
  TreeRows_Window(scene, 0, int64_t(scene.nodes.size()) + 1, window);
  std::vector<int64_t> rows;
  rows.reserve(window.rows.size());
  for (const TreeRow& r : window.rows) rows.push_back(r.node);
  return rows;
}

// A tab position is not a scene index. With scenes 0 and 3 ordinary, 1 an opened component, 2 a
// closed ordinary scene and 0 current, the tabs are 0, 3, 1; were scene 2 current, they would be
// 0, 2, 3, 1.
std::vector<int64_t> ViewportTabScenes(const State& s) {
  // Ordinary scenes first, then opened components; the current scene always
  // has its tab.
  std::vector<int64_t> tabs;
  const auto& scenes = s.project.scenes;
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].component.empty() && (!scenes[i].tabClosed || int64_t(i) == s.currentScene))
      tabs.push_back(int64_t(i));
  for (size_t i = 0; i < scenes.size(); ++i)
    if (!scenes[i].component.empty() && (scenes[i].opened || int64_t(i) == s.currentScene)) tabs.push_back(int64_t(i));
  return tabs;
}

void closeSceneTab(State& s, int64_t index) {
  // Taken before the closing flag is changed, so the list still holds the closing scene and its
  // neighbours. From tabs 0, 3, 1, closing the current scene 3 opens 1, and closing the current
  // scene 1 opens 3.
  std::vector<int64_t> tabs = ViewportTabScenes(s);
  auto at = std::find(tabs.begin(), tabs.end(), index);
  // At least two tabs are needed for the neighbour lookup below: a scene in the last position then
  // has one before it.
  if (tabs.size() < 2 || at == tabs.end()) return;
  SceneDef& sc = s.project.scenes[size_t(index)];
  if (sc.component.empty())
    sc.tabClosed = true;
  else
    sc.opened = false;
  // Closing a tab in the background leaves the current scene, its selection and the code tab
  // alone.
  if (s.currentScene != index) return;
  s.activeCodeTab = 0;
  // The next tab takes over, or the previous one when the last closed.
  int64_t neighbour = at + 1 != tabs.end() ? *(at + 1) : *(at - 1);
  if (neighbour != index) openScene(s, neighbour);
}

// Also marks the scene's tab as open, so a closed tab comes back when its scene is opened. An
// index outside the project changes nothing.
void openScene(State& s, int64_t index) {
  if (index < 0 || index >= int64_t(s.project.scenes.size())) return;
  // Compared before the current scene is overwritten. Opening the scene that is already current
  // still clears the selection and ends the drag, but keeps the zoom and position of the view.
  bool other = index != s.currentScene;
  s.currentScene = index;
  SceneDef& sc = s.project.scenes[size_t(index)];
  if (sc.component.empty())
    sc.tabClosed = false;
  else
    sc.opened = true;
  // The primary node and the selection are node indices of one scene and would name unrelated
  // nodes in another.
  s.primaryNode = -1;
  s.selection.clear();
  s.viewport.drag = ViewportDrag{};
  if (other) Viewport_FitGame(s.viewport, s.project.gameSize, 0);
  s.viewport.componentScene = !sc.component.empty();
}

// Routes by the family of the message's tag; each handler then picks out its own message types. A
// family without a case here is ignored and gives an empty command.
Command applyOwn(State& s, const Msg& m) {
  switch (Msg_TagFamily(m.tag)) {
    case MsgFamily::Workspace: return workspace(s, m);
    case MsgFamily::Tree: return tree(s, m);
    case MsgFamily::Inspector: return Inspector_Apply(s, m);
    case MsgFamily::Browser: return browser(s, m);
    case MsgFamily::Viewport: return Viewport_Apply(s, m);
    case MsgFamily::Events: Tool_NotBuilt(s, m, "Node events and listeners"); return {};
    case MsgFamily::Scripts:
      if (const auto* x = Msg_Get<Script_Prop_Changed>(m))
        ScriptProp_Apply(s, *x);
      else
        Tool_NotBuilt(s, m, "Scripts and data resources");
      return {};
    case MsgFamily::Components: return Components_Apply(s, m);
    case MsgFamily::AddNode: return addNodeDialog(s, m);
    default: return {};
  }
}

// Returns true when the message is dealt with and false when it is neither an alignment nor a
// guide message. Without a current scene any message counts as dealt with. Guide changes that
// alter nothing return early, before the project is marked as changed.
bool ViewportTools_Update(State& s, const Msg& m, Command&) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return true;
  if (const auto* x = Msg_Get<Align_Nodes>(m)) {
    Viewport_AlignNodes(s, x->op);
    return true;
  }
  auto& guides = scene->guides;
  if (const auto* x = Msg_Get<Guide_Added>(m)) {
    // Stored rounded, so that the comparison in Guide_Moved, which rounds the new position the
    // same way, can recognise a move that ends where it began. Adding a guide also shows hidden
    // guides, or the new one would not be visible.
    guides.push_back(Guide{x->vertical, round2(x->at)});
    s.viewport.guidesHidden = false;
  } else if (const auto* x = Msg_Get<Guide_Moved>(m)) {
    if (x->index < 0 || x->index >= int64_t(guides.size()) || guides[size_t(x->index)].at == round2(x->at)) return true;
    guides[size_t(x->index)].at = round2(x->at);
  } else if (const auto* x = Msg_Get<Guide_Removed>(m)) {
    if (x->value < 0 || x->value >= int64_t(guides.size())) return true;
    guides.erase(guides.begin() + x->value);
  } else if (Msg_Get<Guides_Cleared>(m)) {
    if (guides.empty()) return true;
    guides.clear();
  } else {
    return false;
  }
  // Guides are saved with the project but kept out of the undo history: the
  // change must still count as unsaved.
  s.changedOutsideHistory = true;
  return true;
}

}  // namespace ambervane_editor
