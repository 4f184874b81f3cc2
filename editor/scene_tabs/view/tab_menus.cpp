// The scene tab's and the code tab's context menus, built from the state on
// every frame the menu shows.
#include "editor/scene_tabs/view/tab_menus.h"

#include "editor/project/project_save.h"
#include "editor/store/open_scripts.h"
#include "editor/store/scene_queries.h"
#include "editor/store/state.h"

namespace ambervane_editor {

namespace {

using namespace menu_rows;

// Appends ready-made rows to the menu being built; each row carries the message to deliver, so
// building a menu changes no state. Closing, revealing and saving a code tab travel as a
// Tab_Command, which the update side hands to Tab_CommandApply. The index in it has two meanings:
// with code false it is a scene's index in the project, with code true a position among the open
// code tabs.
Msg tabCommand(TabCommand op, int64_t index, bool code) { return Msg_Make(Tab_Command{op, index, code}); }

}  // namespace

void ContextMenu_SceneTabItems(const State& s, const Ctx_Scene_Tab& t, std::vector<Item>& out) {
  const int64_t i = t.scene;
  if (i < 0 || i >= int64_t(s.project.scenes.size())) return;
  const SceneDef& sc = s.project.scenes[size_t(i)];
  std::vector<int64_t> tabs = ViewportTabScenes(s);
  // A scene index is not a tab position, so the rightmost tab is found by its scene: with tabs
  // showing scenes 2, 0 and 5, the flag is set for scene 5 alone.
  const bool last = !tabs.empty() && tabs.back() == i;
  const bool component = !sc.component.empty();
  // A component is not a level of the game: it is neither played nor started with.
  if (!component) {
    out.push_back(msgItem("Play Scene", Msg_Make(Scene_Action{SceneOp::Play, i})));
    out.push_back(
        msgItem("Set as Start Scene", Msg_Make(Scene_Action{SceneOp::Set_Start, i}), sc.name == s.project.startScene));
    out.push_back(separator());
  }
  out.push_back(actionItem(s, "Save", Action::Save_Project));
  out.push_back(msgItem("Show in Browser", tabCommand(TabCommand::Show_In_Browser, i, false)));
  out.push_back(separator());
  // The last tab stays: the viewport always shows a scene.
  out.push_back(msgItem("Close", tabCommand(TabCommand::Close, i, false), tabs.size() < 2));
  out.push_back(msgItem("Close Others", tabCommand(TabCommand::Close_Others, i, false), tabs.size() < 2));
  out.push_back(msgItem("Close Tabs to the Right", tabCommand(TabCommand::Close_Right, i, false), last));
  out.push_back(separator());
  fileItems(out, component ? sc.component : Scene_FilePath(sc));
}

void ContextMenu_CodeTabItems(const State& s, const Ctx_Code_Tab& t, std::vector<Item>& out) {
  const std::vector<std::string> paths = Scripts_OpenPaths(s);
  const int64_t i = t.tab, n = int64_t(paths.size());
  if (i < 0 || i >= n) return;
  const std::string& path = paths[size_t(i)];
  out.push_back(msgItem("Save", tabCommand(TabCommand::Save, i, true)));
  out.push_back(msgItem("Show in Browser", tabCommand(TabCommand::Show_In_Browser, i, true)));
  out.push_back(msgItem("Open in External Editor", Msg_Make(Script_Open_External{path})));
  out.push_back(separator());
  out.push_back(withShortcut(s, msgItem("Close", tabCommand(TabCommand::Close, i, true)), Action::Close_Code_Tab));
  out.push_back(msgItem("Close Others", tabCommand(TabCommand::Close_Others, i, true), n < 2));
  // Here the index is itself the tab's position, so with three open tabs position 2 has nothing to
  // its right.
  out.push_back(msgItem("Close Tabs to the Right", tabCommand(TabCommand::Close_Right, i, true), i == n - 1));
  // Close Saved and Close All name every tab whatever the index, but codeTabCommand still drops
  // the command when the index is out of range.
  out.push_back(msgItem("Close Saved", tabCommand(TabCommand::Close_Saved, i, true)));
  out.push_back(msgItem("Close All", tabCommand(TabCommand::Close_All, i, true)));
  out.push_back(separator());
  fileItems(out, path);
}

}  // namespace ambervane_editor
