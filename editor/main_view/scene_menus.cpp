// The scene's context menus: rows for a node, the empty viewport, the empty
// scene tree and a guide, built from the state on every frame the menu shows.
#include "editor/main_view/scene_menus.h"

#include <fmt/format.h>

#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/tool_views.h"
#include "editor/store/tool_updates.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"
#include "editor/viewport/viewport_tools.h"
#include "orvel/core/temp_arena.h"

namespace ambervane_editor {

namespace menu_rows {

// Turns the current state into lists of menu rows, where a row holds a label and the message it
// sends, and building one changes nothing in the state. The small builders stack: actionItem wraps
// msgItem and adds the chord through withShortcut, and checkedAction adds a check mark on top. The
// four ContextMenu functions append to the caller's list and look up the current scene themselves.
// Rows that can't apply are mostly kept and disabled, while those for another kind of target are
// left out.
Item msgItem(std::string_view label, Msg m, bool disabled) {
  Item it;
  it.label = orvel::temp_string(label);
  it.msg = std::move(m);
  it.disabled = disabled;
  return it;
}

// Only the shortcut is set; the message stays as the caller made it. The chord is read from the
// keymap in the settings at each build, so a changed binding shows the next time the rows are
// made.
Item withShortcut(const State& s, Item it, Action a) {
  Chord c = Menu_ItemChord(s.settings.keymap, a, false, false);
  it.shortcut = orvel::Shortcut{c.key, c.mods};
  return it;
}

Item actionItem(const State& s, std::string_view label, Action a, bool disabled) {
  return withShortcut(s, msgItem(label, Msg_Make(Action_Msg{a}), disabled), a);
}

Item checked(Item it, bool on) {
  it.checked = on;
  return it;
}

Item separator() {
  Item it;
  it.separator = true;
  return it;
}

Item submenuItem(std::string_view label, std::vector<Item> items) {
  Item it;
  it.label = orvel::temp_string(label);
  // The item keeps just a pointer and a count for its submenu, while `items` ends with this call.
  // The rows are therefore moved into a temp array, and the finished item must not be kept longer
  // than that memory.
  Item* kept = orvel::temp_array<Item>(items.size());
  for (size_t i = 0; i < items.size(); ++i) kept[i] = std::move(items[i]);
  it.submenu = {kept, items.size()};
  it.submenu_set = true;
  return it;
}

void fileItems(std::vector<Item>& out, std::string_view path) {
  auto item = [&](std::string_view label, FileCommand op) {
    // The message gets its own copy of the path, because it is sent later, when the characters
    // behind the string_view may be gone.
    out.push_back(msgItem(label, Msg_Make(File_Command{op, std::string(path)})));
  };
  item("Show in File Manager", FileCommand::Show_In_Folder);
  item("Copy Path", FileCommand::Copy_Path);
  item("Copy Relative Path", FileCommand::Copy_Relative_Path);
}

}  // namespace menu_rows

namespace {

using namespace menu_rows;

Msg nodeCommand(NodeCommand op) { return Msg_Make(Node_Command{op}); }

Item checkedAction(const State& s, std::string_view label, Action a, bool on) {
  return checked(actionItem(s, label, a), on);
}

// The result can be empty, and both callers then leave out the whole "Align and Distribute"
// submenu.
std::vector<Item> alignRows(const State& s) {
  std::vector<Item> out;
  for (const AlignMenuItem& a : ViewportTools_AlignItems(s))
    out.push_back(a.separator ? separator() : msgItem(a.label, Msg_Make(Align_Nodes{a.op}), a.disabled));
  return out;
}

// The script and component rows of a single node: a component instance's
// come from the tools' rows for the node.
void nodeCodeRows(const State& s, const Ctx_Node& t, const NodeDef& n, bool componentRoot, std::vector<Item>& out) {
  // One action serves both cases and only the label differs: a node without a script shows "Add
  // Script...", one with the script Player shows "Open Script (Player)".
  out.push_back(actionItem(s, n.script().empty() ? std::string("Add Script...") : "Open Script (" + n.script() + ")",
                           Action::Add_Script));
  // A node that already is a component instance has no such row. The root of a component's own
  // scene has it, but disabled.
  if (n.kind != ambervane::SceneNodeKind::Component)
    out.push_back(actionItem(s, "Save as Component...", Action::Save_As_Component, componentRoot));
  // A tool without a menu function is skipped. The others append straight to the list, so their
  // rows stand in the order of Tool_Views, ahead of the separator.
  for (const ToolView* tool : Tool_Views())
    if (tool->targetMenuItems) tool->targetMenuItems(s, ContextTarget{t}, out);
  out.push_back(separator());
}

// Siblings are the nodes with the same parent, and their order is their order in the scene's list.
// With nodes 1, 2 and 3 under node 0, node 1 has only later siblings, so Move Up is disabled and
// Move Down is not; node 2 can go both ways. A node without siblings can't move at all.
std::vector<Item> orderRows(const SceneDef& scene, int64_t node, bool multi) {
  const NodeDef& n = scene.nodes[size_t(node)];
  bool earlier = false, later = false;
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    if (int64_t(i) == node || scene.nodes[i].parent != n.parent) continue;
    (int64_t(i) < node ? earlier : later) = true;
  }
  // Moving is limited to a single selected node, while the two z rows stay enabled. Their labels
  // show the value next to the given node's own: zIndex 0 gives "z 1" and "z -1".
  return {msgItem("Move Up", nodeCommand(NodeCommand::Move_Up), multi || !earlier),
          msgItem("Move Down", nodeCommand(NodeCommand::Move_Down), multi || !later), separator(),
          msgItem(fmt::format("Bring Forward (z {})", n.zIndex + 1), nodeCommand(NodeCommand::Bring_Forward)),
          msgItem(fmt::format("Send Backward (z {})", n.zIndex - 1), nodeCommand(NodeCommand::Send_Backward))};
}

}  // namespace

void ContextMenu_NodeItems(const State& s, const Ctx_Node& t, std::vector<Item>& out) {
  const SceneDef* scene = State_CurrentScene(s);
  // The target holds an index, so it is checked against the current scene first. When there is no
  // scene or no such node, nothing is added to the menu.
  if (!scene || t.node < 0 || size_t(t.node) >= scene->nodes.size()) return;
  const NodeDef& n = scene->nodes[size_t(t.node)];
  bool multi = s.selection.size() >= 2;
  // The root node of a component scene. Cut, Duplicate, Delete and Save as Component are disabled
  // for it, while Copy stays available.
  bool componentRoot = !scene->component.empty() && n.parent < 0;
  std::vector<int64_t> roots = Selection_Roots(s);
  bool clipboardEmpty = s.clipboard.nodes.empty();

  out.push_back(actionItem(s, "Add Child Node...", Action::Add_Node));
  if (t.viewport) out.push_back(msgItem("Add Node Here...", Msg_Make(Add_Node_Here{t.world})));
  out.push_back(separator());
  out.push_back(actionItem(s, "Cut", Action::Cut_Node, componentRoot));
  out.push_back(actionItem(s, "Copy", Action::Copy_Node));
  out.push_back(actionItem(s, "Paste", Action::Paste_Node, clipboardEmpty));
  out.push_back(actionItem(s, "Duplicate", Action::Duplicate_Node, componentRoot));
  out.push_back(actionItem(s, "Delete", Action::Delete_Node, componentRoot));
  out.push_back(actionItem(s, "Rename", Action::Rename_Node, multi));
  out.push_back(separator());
  if (!multi) nodeCodeRows(s, t, n, componentRoot, out);
  // The row appears only for a single node for which the tools name a file to animate; an empty
  // name means there is none. It brings its own separator, so leaving it out leaves no gap.
  if (!multi && !Tool_AnimatableFile(s.project.folder, n).empty()) {
    out.push_back(msgItem("Make It an AnimatedSprite", nodeCommand(NodeCommand::Animate_Aseprite)));
    out.push_back(separator());
  }

  // One hidden node among the selection's roots is enough for the label "Show": with two visible
  // and one hidden the row reads "Show", and it reads "Hide" only when none is hidden. The message
  // is the same in both cases.
  bool anyHidden = false;
  for (int64_t r : roots) anyHidden = anyHidden || !scene->nodes[size_t(r)].visible;
  out.push_back(msgItem(anyHidden ? "Show" : "Hide", nodeCommand(NodeCommand::Toggle_Visible)));
  out.push_back(submenuItem("Transform", {msgItem("Reset Position", nodeCommand(NodeCommand::Reset_Position)),
                                          msgItem("Reset Rotation", nodeCommand(NodeCommand::Reset_Rotation)),
                                          msgItem("Reset Scale", nodeCommand(NodeCommand::Reset_Scale)), separator(),
                                          msgItem("Reset All", nodeCommand(NodeCommand::Reset_Transform))}));
  if (std::vector<Item> align = alignRows(s); !align.empty())
    out.push_back(submenuItem("Align and Distribute", std::move(align)));
  out.push_back(submenuItem("Order", orderRows(*scene, t.node, multi)));
  // Only the next node is looked at, which relies on the list being in tree order, with a first
  // child right behind its parent. With the parents -1, 0, 1, 0, node 0 has a child at 1, node 2
  // has none because node 3 belongs to 0, and node 3 is the last. The size test comes first, so
  // the last node reads nothing past the end.
  bool hasChild = size_t(t.node) + 1 < scene->nodes.size() && scene->nodes[size_t(t.node) + 1].parent == t.node;
  out.push_back(
      submenuItem("Select", {msgItem("Children", nodeCommand(NodeCommand::Select_Children), !hasChild),
                             msgItem("Parent", nodeCommand(NodeCommand::Select_Parent), n.parent < 0),
                             actionItem(s, "All", Action::Select_All), actionItem(s, "None", Action::Deselect)}));
  out.push_back(separator());
  out.push_back(actionItem(s, "Frame Selected", Action::Frame_Selected));
  if (!multi) out.push_back(msgItem("Copy Node Path", nodeCommand(NodeCommand::Copy_Path)));
  // Expanding and collapsing concern the tree's rows, so a menu opened in the viewport doesn't get
  // them.
  if (!t.viewport) {
    out.push_back(separator());
    out.push_back(msgItem("Expand All", nodeCommand(NodeCommand::Expand_All)));
    out.push_back(msgItem("Collapse All", nodeCommand(NodeCommand::Collapse_All)));
  }
}

void ContextMenu_ViewportItems(const State& s, const Ctx_Viewport& t, std::vector<Item>& out) {
  const SceneDef* scene = State_CurrentScene(s);
  bool noNodes = !scene || scene->nodes.empty();
  // The primary node is an index too, and one outside the current scene counts as no selection.
  // Deselect and Frame Selected are then disabled.
  bool noPrimary = !scene || s.primaryNode < 0 || size_t(s.primaryNode) >= scene->nodes.size();
  out.push_back(msgItem("Add Node Here...", Msg_Make(Add_Node_Here{t.world})));
  out.push_back(msgItem("Paste Here", Msg_Make(Paste_Here{t.world}), s.clipboard.nodes.empty()));
  out.push_back(separator());
  out.push_back(actionItem(s, "Select All", Action::Select_All, noNodes));
  out.push_back(actionItem(s, "Deselect", Action::Deselect, noPrimary));
  out.push_back(separator());
  out.push_back(actionItem(s, "Frame Selected", Action::Frame_Selected, noPrimary));
  out.push_back(actionItem(s, "Fit the View", Action::View_Fit));
  out.push_back(actionItem(s, "Zoom to 100%", Action::Zoom_100));
  out.push_back(actionItem(s, "Zoom In", Action::Zoom_In));
  out.push_back(actionItem(s, "Zoom Out", Action::Zoom_Out));
  out.push_back(separator());
  // Each row compares itself with the one active tool, so at most one of them is checked.
  const Tool tool = s.viewport.tool;
  out.push_back(submenuItem("Tool", {checkedAction(s, "Select", Action::Tool_Select, tool == Tool::Select),
                                     checkedAction(s, "Move", Action::Tool_Move, tool == Tool::Move),
                                     checkedAction(s, "Rotate", Action::Tool_Rotate, tool == Tool::Rotate),
                                     checkedAction(s, "Scale", Action::Tool_Scale, tool == Tool::Scale),
                                     checkedAction(s, "Pan", Action::Tool_Pan, tool == Tool::Pan)}));
  // A check mark means that the thing is shown or on. `unlit` and `guidesHidden` are stored the
  // other way round, hence their negation.
  const ViewportState& v = s.viewport;
  out.push_back(
      submenuItem("Show", {checkedAction(s, "Grid", Action::Toggle_Grid, v.showGrid),
                           checkedAction(s, "Snap to Grid", Action::Toggle_Snap, v.snap),
                           checkedAction(s, "Collision Shapes", Action::Toggle_Collision_Shapes, v.showCollisionShapes),
                           checkedAction(s, "Lighting", Action::Toggle_Lighting, !v.unlit),
                           checkedAction(s, "Animations", Action::Toggle_Animation, v.animate),
                           checkedAction(s, "Guides", Action::Toggle_Guides, !v.guidesHidden)}));
  // The item is found by its label, so the text must match the tool's own exactly. Without a match
  // the row is left out.
  if (const ToolMenuBarItem* grid = Tool_MenuBarItem("Grid Settings..."))
    out.push_back(msgItem(grid->label, grid->make()));
  if (scene && !scene->guides.empty()) out.push_back(msgItem("Remove All Guides", Msg_Make(Guides_Cleared{})));
  if (std::vector<Item> align = alignRows(s); !align.empty()) {
    out.push_back(separator());
    out.push_back(submenuItem("Align and Distribute", std::move(align)));
  }
}

void ContextMenu_TreeItems(const State& s, std::vector<Item>& out) {
  const SceneDef* scene = State_CurrentScene(s);
  // Adding and pasting work in an empty scene, so only the rows that need existing nodes depend on
  // this.
  bool noNodes = !scene || scene->nodes.empty();
  out.push_back(actionItem(s, "Add Node...", Action::Add_Node));
  out.push_back(actionItem(s, "Paste", Action::Paste_Node, s.clipboard.nodes.empty()));
  out.push_back(separator());
  out.push_back(actionItem(s, "Select All", Action::Select_All, noNodes));
  out.push_back(separator());
  out.push_back(msgItem("Expand All", nodeCommand(NodeCommand::Expand_All), noNodes));
  out.push_back(msgItem("Collapse All", nodeCommand(NodeCommand::Collapse_All), noNodes));
}

void ContextMenu_GuideItems(const State& s, const Ctx_Guide& t, std::vector<Item>& out) {
  const SceneDef* scene = State_CurrentScene(s);
  // The guide's index is checked like a node's: if the guide is no longer there, the menu gets no
  // rows.
  if (!scene || t.guide < 0 || size_t(t.guide) >= scene->guides.size()) return;
  out.push_back(msgItem("Remove Guide", Msg_Make(Guide_Removed{t.guide})));
  out.push_back(msgItem("Remove All Guides", Msg_Make(Guides_Cleared{})));
  out.push_back(separator());
  out.push_back(actionItem(s, "Hide Guides", Action::Toggle_Guides));
}

}  // namespace ambervane_editor
