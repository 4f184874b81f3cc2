// The editor's menu bar: what each menu lists and what its items send.
#include "editor/main_view/menu_bar.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/settings/recent_projects.h"
#include "editor/store/state.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/tool_views.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

namespace {

using Item = orvel::Menu_Item<Msg>;

// The chords the items of this frame show and register.
struct ItemChords {
  // While this is null, chordItem leaves the item's shortcut at its default. MenuBar_Menus points
  // it at the keymap inside the State it was given, so this struct must not outlive that call.
  const Keymap* keymap = nullptr;
  bool block = false, typing = false;
};

// The chord is looked up again each time the item is built, so a changed binding shows up at the
// next build without any notification. The item's message carries the action itself and doesn't
// depend on the chord, so it stays the same when shortcuts are blocked.
Item chordItem(const ItemChords& chords, std::string_view label, Action a) {
  Item it;
  it.label = label;
  if (chords.keymap) {
    Chord c = Menu_ItemChord(*chords.keymap, a, chords.block, chords.typing);
    it.shortcut = orvel::Shortcut{c.key, c.mods};
  }
  it.msg = Msg_Make(Action_Msg{a});
  return it;
}

// For items that send a message other than an Action_Msg. There is no action to look up in the
// keymap, so the shortcut stays unset.
Item msgItem(std::string_view label, Msg m) {
  Item it;
  it.label = label;
  it.msg = std::move(m);
  return it;
}

Item separator() {
  Item it;
  it.separator = true;
  return it;
}

// The menus are put together in local vectors that die when their function returns, so a span over
// them would dangle. Copying into the frame's temporary memory keeps the items readable after
// that. The copy is shallow: a submenu's span is copied as it is, so its rows must already be in
// temporary memory, as openRecent sees to.
std::span<const Item> toTemp(const std::vector<Item>& items) {
  Item* out = orvel::temp_array<Item>(items.size());
  for (size_t i = 0; i < items.size(); ++i) out[i] = items[i];
  return {out, items.size()};
}

// The tools' items of the menu `menu`, each just after the item it names.
void toolItems(std::string_view menu, std::vector<Item>& items) {
  // Tools are taken in the order Tool_Views gives them, and each insertion changes the list the
  // next one searches. Two items naming the same neighbour therefore end up reversed: with A, B in
  // the menu, X after A and then Y after A give A, Y, X, B.
  for (const ToolView* tool : Tool_Views())
    for (const ToolMenuBarItem& t : tool->menuBarItems) {
      if (t.menu != menu) continue;
      // The match is on the exact label text, so rewording a label in MenuBar_Menus also means
      // updating the tools that name it. An item inserted earlier by a tool can be named too. The
      // search runs anew for each item because insert invalidates iterators.
      auto after = std::find_if(items.begin(), items.end(), [&](const Item& it) { return it.label == t.after; });
      // When no label matches, the item goes to the end of the menu. The test also keeps the code
      // from stepping past end().
      items.insert(after == items.end() ? after : after + 1, msgItem(t.label, t.make()));
    }
}

// The step named is the last one on the list: "Undo" with a last label of "Move Node" gives "Undo
// Move Node". An empty list or an unnamed step gives the bare verb. The joined text is a local
// string, so it is copied to temporary memory before a view of it is returned.
std::string_view stepLabel(std::string_view verb, const UndoList& list) {
  if (list.empty() || list.back().label.empty()) return verb;
  std::string text(verb);
  text += ' ';
  text += list.back().label;
  return orvel::temp_string(text);
}

Item openRecent(const State& s) {
  Item it;
  it.label = "Open Recent";
  // These are indices into recentProjects.paths, not paths. The row's message carries the same
  // index, not the row's position: if shown is {0, 2}, the second row sends 2.
  std::vector<size_t> shown = Recent_Shown(s.recentProjects, s.project.folder);
  // With nothing to list, the row stays in the menu but is disabled, and it gets no submenu, so
  // Clear Recent Projects isn't offered either.
  if (shown.empty()) {
    it.disabled = true;
    return it;
  }
  // Read once here rather than per row, since the environment lookup gives the same answer for all
  // of them.
  std::string home = Recent_Home();
  std::vector<Item> rows;
  for (size_t i : shown)
    rows.push_back(msgItem(orvel::temp_string(Recent_Label(s.recentProjects.paths[i], home)),
                           Msg_Make(Recent_Project_Chosen{int64_t(i)})));
  rows.push_back(separator());
  rows.push_back(msgItem("Clear Recent Projects", Msg_Make(Recent_Projects_Cleared{})));
  it.submenu = toTemp(rows);
  it.submenu_set = true;
  return it;
}

}  // namespace

// A variable that is set but empty counts as missing for HOME. When neither variable gives a
// folder the result is empty, and Recent_Label then leaves the parent unshortened. The text is
// copied because getenv's pointer may not survive later changes to the environment.
std::string Recent_Home() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) home = std::getenv("USERPROFILE");
  return home ? std::string(home) : std::string();
}

// For example, "/home/u/games/demo/" with home "/home/u" loses its last slash, splits into "demo"
// and "/home/u/games", and comes out as "demo   ~/games".
std::string Recent_Label(std::string_view path, std::string_view home) {
  // A folder written with a trailing slash is still named by its last part.
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // These stand for an empty path, which has no last part to show.
  std::string_view name = ".", parent = ".";
  if (!path.empty()) {
    // Only '/' separates folders here. A path without one is all name with an empty parent, and
    // "/demo" also has an empty parent because its slash is the first character.
    size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) {
      name = path;
      parent = "";
    } else {
      name = path.substr(slash + 1);
      parent = path.substr(0, slash);
    }
  }
  std::string shown(parent);
  // The home prefix must end at a folder boundary: with HOME=/home/u the
  // folder /home/user2 is not inside it.
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  // The order of the tests matters: once the prefix matches, parent is at least as long as home,
  // and ruling out equal lengths makes parent[home.size()] a valid index. A parent equal to home
  // becomes just "~".
  if (!home.empty() && parent.substr(0, home.size()) == home &&
      (parent.size() == home.size() || parent[home.size()] == '/'))
    shown = "~" + std::string(parent.substr(home.size()));
  return std::string(name) + "   " + shown;
}

std::span<const orvel::Bar_Menu<Msg>> MenuBar_Menus(const State& s, bool blockShortcuts, bool typing) {
  using A = Action;
  // Holds a pointer into s rather than a copy of the keymap, and actionItem below captures this
  // object by reference. Both are used only while this function runs.
  const ItemChords chords{&s.settings.keymap, blockShortcuts, typing};
  auto actionItem = [&](std::string_view label, Action a) { return chordItem(chords, label, a); };
  std::vector<Item> file = {
      actionItem("New Project", A::New_Project),
      actionItem("Open Project", A::Open_Project),
      openRecent(s),
      actionItem("Open Project Archive...", A::Open_Project_Archive),
      actionItem("Save", A::Save_Project),
      actionItem("Save Project As...", A::Save_Project_As),
      separator(),
      actionItem("Import Asset...", A::Import_Asset),
      actionItem("Project Settings...", A::Open_Project_Settings),
      separator(),
      actionItem("Export...", A::Export),
      actionItem("Export Project Archive...", A::Export_Project_Archive),
      actionItem("Export Project Archive with History...", A::Export_Project_Archive_With_History),
      separator(),
      actionItem("Quit", A::Quit)};
  std::vector<Item> edit = {actionItem(stepLabel("Undo", s.undoStack), A::Undo),
                            actionItem(stepLabel("Redo", s.redoStack), A::Redo),
                            separator(),
                            actionItem("Add Node...", A::Add_Node),
                            actionItem("Duplicate Node", A::Duplicate_Node),
                            actionItem("Copy Node", A::Copy_Node),
                            actionItem("Cut Node", A::Cut_Node),
                            actionItem("Paste Node", A::Paste_Node),
                            actionItem("Rename Node", A::Rename_Node),
                            actionItem("Delete Node", A::Delete_Node),
                            actionItem("Deselect", A::Deselect),
                            separator(),
                            actionItem("Settings...", A::Open_Settings)};
  // New Script has its own message instead of an action, so unlike its neighbours it shows no
  // chord.
  std::vector<Item> scripts = {msgItem("New Script...", Msg_Make(New_Script_Opened{})),
                               actionItem("Open Script", A::Open_Script), actionItem("Build Scripts", A::Build_Scripts),
                               actionItem("Close Code Tab", A::Close_Code_Tab)};
  Item localAxes = actionItem("Move Along the Node's Axes", A::Toggle_Local_Axes);
  localAxes.checked = s.viewport.localAxes;
  Item guides = actionItem("Show Guides", A::Toggle_Guides);
  // The state stores whether guides are hidden while the item says Show, so the flag is inverted:
  // guidesHidden false gives a tick.
  guides.checked = !s.viewport.guidesHidden;
  std::vector<Item> viewMenu = {actionItem("Select Tool", A::Tool_Select),
                                actionItem("Move Tool", A::Tool_Move),
                                actionItem("Rotate Tool", A::Tool_Rotate),
                                actionItem("Scale Tool", A::Tool_Scale),
                                actionItem("Transform Tool", A::Tool_Transform),
                                actionItem("Zoom Tool", A::Tool_Zoom),
                                actionItem("Pan Tool", A::Tool_Pan),
                                localAxes,
                                guides,
                                separator(),
                                actionItem("Frame Selected", A::Frame_Selected),
                                actionItem("Fit Game Area", A::View_Fit),
                                actionItem("Zoom In", A::Zoom_In),
                                actionItem("Zoom Out", A::Zoom_Out),
                                actionItem("Zoom to 100%", A::Zoom_100),
                                actionItem("Play/Pause Animations", A::Toggle_Animation),
                                separator(),
                                actionItem("Show Grid", A::Toggle_Grid),
                                actionItem("Snap to Grid", A::Toggle_Snap),
                                separator(),
                                actionItem("Toggle Bottom Panel", A::Toggle_Bottom_Panel),
                                actionItem("Clear Console", A::Clear_Console)};
  Item physics = actionItem("Show Collision Shapes in Game", A::Toggle_Physics_Debug);
  // This tick follows the project's own setting, whereas the two in the View menu follow the
  // viewport's state.
  physics.checked = s.project.physics.debugDraw;
  std::vector<Item> scene = {actionItem("Play", A::Play),
                             actionItem("Play This Scene", A::Play_Scene),
                             physics,
                             msgItem("New Scene", Msg_Make(Scene_Action{SceneOp::New, -1})),
                             actionItem("Pause", A::Pause),
                             actionItem("Stop", A::Stop)};
  std::vector<Item> help = {actionItem("User Manual", A::User_Manual), actionItem("About", A::About)};
  // Must run before toTemp copies the lists below, or the tools' items would be missing from the
  // menus. View and Help are the menus tools can add to; an item naming another menu matches
  // neither call.
  toolItems("View", viewMenu);
  toolItems("Help", help);
  // The count appears here and again in the returned span, so adding a menu means changing both as
  // well as filling the new slot.
  auto* menus = orvel::temp_array<orvel::Bar_Menu<Msg>>(6);
  menus[0] = {"File", toTemp(file)};
  menus[1] = {"Edit", toTemp(edit)};
  menus[2] = {"Scripts", toTemp(scripts)};
  menus[3] = {"View", toTemp(viewMenu)};
  menus[4] = {"Scene", toTemp(scene)};
  menus[5] = {"Help", toTemp(help)};
  return {menus, 6};
}

orvel::View menuBarView(const State& s, orvel::Ctx<Msg>* ctx, bool blockShortcuts) {
  static const orvel::Widget_ID id = orvel::widget_id_from_text(kMenuBarKey);
  // An open keymap popup counts as typing, so the chords a text field would take are withheld then
  // too.
  return orvel::menu_bar(ctx, MenuBar_Menus(s, blockShortcuts, IsTyping(ctx) || Keymap_PopupOpen(ctx)), id);
}

}  // namespace ambervane_editor
