// The tab menus' commands: which scene tabs Close, Close Others, Close Tabs
// to the Right and Close All leave open (a component with unsaved changes
// stays and is counted, the last tab never closes), what Close and Save
// hand on, Show in Browser's row, the code tabs' commands, the browser's Add
// to Scene, copied text and the panels' command.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/project/modified_mark.h"
#include "editor/session/context_menu.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/store/scene_queries.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// Scenes A, B, C and two opened components, Enemy (unsaved changes) and
// Door (saved unless told otherwise); A is current.
State tabState(bool doorSaved = true) {
  // The scene indices used throughout are A 0, B 1, C 2, Enemy 3 and Door 4. With all tabs open,
  // these are also the tab positions.
  State s = makeState(3);
  for (const char* name : {"Enemy", "Door"}) {
    SceneDef c = makeScene(name, {"root"});
    c.component = std::string("components/") + name + ".component.xml";
    c.opened = true;
    s.project.scenes.push_back(std::move(c));
  }
  // Ids are assigned before the hash below is taken, so the saved mark describes the scene in its
  // final form.
  SceneDef_AssignIds(s.project.scenes);
  // Door counts as unmodified because its current hash is recorded as the saved one. Enemy never
  // gets such a mark, so it counts as modified.
  if (doorSaved) Scene_MarkSavedAs(s.project.scenes[4], Scene_Hash(s.project.scenes[4]));
  // The components are listed in the opposite order to their scenes, so a scene index can't pass
  // for an asset index: Enemy is scene 3 but asset 2.
  s.project.assets = {{"assets/ship.png", AssetKind::Image},
                      {"components/Door.component.xml", AssetKind::Component},
                      {"components/Enemy.component.xml", AssetKind::Component}};
  s.scriptFiles = {"scripts/player.odin"};
  s.project.folder = "/games/demo";
  return s;
}

// Turns the tabs' scene indices into names in tab order, so a failed comparison shows which tabs
// were left.
std::vector<std::string> tabNames(const State& s) {
  std::vector<std::string> out;
  for (int64_t i : ViewportTabScenes(s)) out.push_back(s.project.scenes[size_t(i)].name);
  return out;
}

// Closing to the right of B reaches C, Enemy and Door: C and Door close, Enemy is kept and
// counted, and A, B and Enemy remain. Closing all needn't spare a further tab, because the kept
// Enemy is already the one that must remain.
TEST(TabCommands, ClosingSceneTabsKeepsModifiedComponentsAndTheLastTab) {
  struct Case {
    const char* what;
    TabCommand op;
    int64_t scene;
    std::vector<std::string> left;
    std::string line;  // "" for none
  } cases[] = {
      {"close others of B: the modified Enemy stays",
       TabCommand::Close_Others,
       1,
       {"B", "Enemy"},
       "Kept 1 component tab with unsaved changes open"},
      {"close the tabs right of B",
       TabCommand::Close_Right,
       1,
       {"A", "B", "Enemy"},
       "Kept 1 component tab with unsaved changes open"},
      {"close the tabs right of the last: nothing", TabCommand::Close_Right, 4, {"A", "B", "C", "Enemy", "Door"}, ""},
      {"close all: Enemy stays, so no scene tab needs to",
       TabCommand::Close_All,
       0,
       {"Enemy"},
       "Kept 1 component tab with unsaved changes open"},
      {"close saved is not a scene tab's command", TabCommand::Close_Saved, 0, {"A", "B", "C", "Enemy", "Door"}, ""},
      {"a scene index past the list", TabCommand::Close_All, 5, {"A", "B", "C", "Enemy", "Door"}, ""},
  };
  for (const Case& c : cases) {
    State s = tabState();
    // The last field tells the two tab strips apart: false makes the index a scene, true a code
    // tab.
    Command cmd = send(s, Tab_Command{c.op, c.scene, false});
    // These commands finish inside the update and hand nothing on, unlike Close and Save.
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << c.what;
    EXPECT_EQ(tabNames(s), c.left) << c.what;
    EXPECT_EQ(lastLog(s), c.line) << c.what;
    EXPECT_EQ(s.undoStack.size(), 0u) << c.what << ": closing tabs is not an undo step";
  }
}

TEST(TabCommands, TwoKeptComponentsAreCountedInThePlural) {
  // Without its saved mark Door is kept along with Enemy, so only B and C close.
  State s = tabState(false);
  send(s, Tab_Command{TabCommand::Close_Others, 0, false});
  EXPECT_EQ(tabNames(s), (std::vector<std::string>{"A", "Enemy", "Door"}));
  EXPECT_EQ(lastLog(s), "Kept 2 component tabs with unsaved changes open");
}

// With plain scenes only, no component is kept, so the rule about the last tab has to leave one
// open, and without a log line.
TEST(TabCommands, CloseAllWithoutModifiedComponentsLeavesOneTab) {
  State s = makeState(3);
  send(s, Tab_Command{TabCommand::Close_All, 0, false});
  EXPECT_EQ(tabNames(s).size(), 1u);
  EXPECT_TRUE(s.log.empty()) << lastLog(s);
}

TEST(TabCommands, CloseAndSaveHandOnTheMenuBarsMessages) {
  State s = tabState();
  Command close = send(s, Tab_Command{TabCommand::Close, 2, false});
  ASSERT_EQ(close.kind, orvel::Command_Kind::Msg);
  // Msg_Get gives null when the message holds another type, so the pointer is checked before it is
  // read.
  const Scene_Tab_Closed* closed = Msg_Get<Scene_Tab_Closed>(close.msg);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->value, 2) << "C's position among the tabs";
  // The Close of C was only handed on and never run, so C still has its tab and Door is still at
  // position 4, not 3.
  Command comp = send(s, Tab_Command{TabCommand::Close, 4, false});
  ASSERT_NE(Msg_Get<Scene_Tab_Closed>(comp.msg), nullptr);
  EXPECT_EQ(Msg_Get<Scene_Tab_Closed>(comp.msg)->value, 4) << "Door's position among the tabs";
  // Takes B's tab away directly, so the next Close names a valid scene that has no tab.
  s.project.scenes[1].tabClosed = true;
  EXPECT_EQ(send(s, Tab_Command{TabCommand::Close, 1, false}).kind, orvel::Command_Kind::None)
      << "a scene without a tab closes nothing";
  Command save = send(s, Tab_Command{TabCommand::Save, 0, false});
  ASSERT_NE(Msg_Get<Action_Msg>(save.msg), nullptr);
  EXPECT_EQ(Msg_Get<Action_Msg>(save.msg)->value, Action::Save_Project);
}

TEST(TabCommands, ShowInBrowserSelectsTheScenesRow) {
  struct Case {
    const char* what;
    int64_t scene;
    BrowserRow row;
  } cases[] = {
      {"a scene: its row under Scenes", 1, {ProjectItemKind::Scene, ProjectFolder::Scenes, 1}},
      {"a component: its asset row", 3, {ProjectItemKind::Asset, ProjectFolder::Components, 2}},
  };
  for (const Case& c : cases) {
    State s = tabState();
    // All folders start collapsed, so an expanded one afterwards must be the command's doing.
    s.browser.expanded.fill(false);
    send(s, Tab_Command{TabCommand::Show_In_Browser, c.scene, false});
    EXPECT_EQ(s.chosenItem, BrowserRow_Selection(c.row)) << c.what;
    EXPECT_TRUE(s.browser.expanded[size_t(c.row.folder)]) << c.what << ": its folder opens";
  }
}

TEST(TabCommands, CodeTabsCloseThroughTheCodeTabs) {
  State s = tabState();
  // The tabs hold absolute paths while the state lists scripts relative to the project folder, so
  // Show in Browser has to match the two forms.
  s.code.tabs = {{"/games/demo/scripts/player.odin", false}, {"/games/demo/notes.txt", false}};
  Command close = send(s, Tab_Command{TabCommand::Close, 1, true});
  ASSERT_NE(Msg_Get<Code_Tab_Close_Requested>(close.msg), nullptr);
  EXPECT_EQ(Msg_Get<Code_Tab_Close_Requested>(close.msg)->value, 1);

  send(s, Tab_Command{TabCommand::Show_In_Browser, 0, true});
  EXPECT_EQ(s.chosenItem, BrowserRow_Selection({ProjectItemKind::Script, ProjectFolder::Scripts, 0}));
  EXPECT_TRUE(s.log.empty()) << lastLog(s);

  // No tab holds unsaved edits here: the closing commands close the tabs
  // they name at once, and Save writes nothing.
  struct Case {
    const char* what;
    TabCommand op;
    int64_t index;
    size_t left;
  } cases[] = {
      {"save writes nothing", TabCommand::Save, 0, 2},
      {"close the others", TabCommand::Close_Others, 0, 1},
      {"close to the right", TabCommand::Close_Right, 0, 1},
      {"close to the right of the last", TabCommand::Close_Right, 1, 2},
      {"close all", TabCommand::Close_All, 0, 0},
      {"close the saved ones", TabCommand::Close_Saved, 1, 0},
  };
  for (const Case& c : cases) {
    State t = tabState();
    // The Close above only returned a message, so s still has both tabs to copy here.
    t.code.tabs = s.code.tabs;
    t.code.active = 1;
    send(t, Tab_Command{c.op, c.index, true});
    EXPECT_TRUE(t.log.empty()) << c.what << ": " << lastLog(t);
    // Closing to the right of tab 0 leaves one tab, and to the right of tab 1 leaves both. Close
    // Saved empties the list whichever tab it was called on, as neither has unsaved edits.
    EXPECT_EQ(t.code.tabs.size(), c.left) << c.what;
  }
  State t = tabState();
  send(t, Tab_Command{TabCommand::Save, 2, true});
  EXPECT_TRUE(t.log.empty()) << "a tab index past the list does nothing";
}

// A code tab holds its file's absolute path; the project folder may have
// been given relative to the working folder (the editor started as
// "ambervane-editor mygame"). Show in Browser finds the file either way.
TEST(TabCommands, CodeTabShowInBrowserMatchesTheAbsoluteFile) {
  // A relative project folder is resolved against the working folder, so the expected absolute
  // paths are built from it and the test runs from any folder.
  const std::string cwd = std::filesystem::current_path().string();
  const BrowserRow script{ProjectItemKind::Script, ProjectFolder::Scripts, 0};
  const BrowserRow ship{ProjectItemKind::Asset, AssetFolder(AssetKind::Image), 0};
  struct Case {
    const char* what;
    std::string folder, tab;
    std::optional<BrowserRow> row;  // none: nothing selected
  } cases[] = {
      {"an absolute folder", "/games/demo", "/games/demo/scripts/player.odin", script},
      {"a relative folder", "games/demo", cwd + "/games/demo/scripts/player.odin", script},
      {"a relative folder spelled with ./ and a slash", "./games/demo/", cwd + "/games/demo/scripts/player.odin",
       script},
      {"an asset under a relative folder", "games/demo", cwd + "/games/demo/assets/ship.png", ship},
      {"the same name in another project", "games/demo", cwd + "/games/other/scripts/player.odin", std::nullopt},
  };
  for (const Case& c : cases) {
    State s = tabState();
    s.project.folder = c.folder;
    s.code.tabs = {{c.tab, false}};
    // Cleared so that the case with no row can tell "nothing selected" from an earlier selection.
    // That case shares the path's tail, scripts/player.odin, with the project, so comparing tails
    // alone would match it wrongly.
    s.chosenItem = {};
    s.browser.expanded.fill(false);
    send(s, Tab_Command{TabCommand::Show_In_Browser, 0, true});
    if (c.row) {
      EXPECT_EQ(s.chosenItem, BrowserRow_Selection(*c.row)) << c.what;
      EXPECT_TRUE(s.browser.expanded[size_t(c.row->folder)]) << c.what << ": its folder opens";
    } else {
      EXPECT_EQ(s.chosenItem, ProjectItem{}) << c.what;
    }
  }
}

TEST(TabCommands, AddToSceneDropsTheAssetAtTheViewsCentre) {
  State s = tabState();
  s.viewport.size = {800, 600};
  s.viewport.zoom = 2;
  s.viewport.pan = {0, 0};
  Command c = send(s, Asset_Add_To_Scene{0});
  ASSERT_EQ(c.kind, orvel::Command_Kind::Msg);
  // Points into c.msg, so c has to stay alive and unchanged until the position is compared below.
  const Asset_Dropped* d = Msg_Get<Asset_Dropped>(c.msg);
  ASSERT_NE(d, nullptr);
  // The menu command sets the drag's asset as a real drag would, so the drop that follows can take
  // the ordinary path.
  EXPECT_EQ(s.browser.drag.asset, 0);
  size_t nodes = s.project.scenes[0].nodes.size();
  // The returned drop is run by hand, as no run loop does it here; until then the scene has no new
  // node.
  update(s, c.msg);
  ASSERT_EQ(s.project.scenes[0].nodes.size(), nodes + 1) << "the drop adds the sprite";
  const NodeDef& added = s.project.scenes[0].nodes[size_t(s.primaryNode)];
  // The node is compared with the position in the message, so the test holds whatever the view's
  // centre works out to in world units.
  EXPECT_EQ(added.position, d->world);
  EXPECT_EQ(send(s, Asset_Add_To_Scene{7}).kind, orvel::Command_Kind::None) << "an index past the assets";
}

// The sink is a plain function that can't capture, so its result goes into a global. An empty
// optional means the sink was never called, which an empty copied text must not be confused with.
std::optional<std::string> g_copied;
void sink(std::string_view text) { g_copied = std::string(text); }

TEST(TabCommands, CopiedTextGoesToTheClipboardAndPanelCommandsDoNothing) {
  ContextMenu_SetClipboardSink(sink);
  for (const char* text : {"ship", ""}) {
    g_copied.reset();
    State s = tabState();
    send(s, Text_Copied{text});
    EXPECT_EQ(g_copied, std::string(text)) << "an empty text is put too";
  }
  // The sink stays installed beyond one State, so it is removed again before the test goes on.
  ContextMenu_SetClipboardSink(nullptr);
  State s = tabState();
  EXPECT_EQ(send(s, Graph_Command{GraphKind::States, GraphOp::None, 0, 0}).kind, orvel::Command_Kind::None);
  EXPECT_TRUE(s.log.empty()) << lastLog(s);
  // A panel command without an operation must not count as an edit either.
  EXPECT_EQ(s.editVersion, 0);
}

}  // namespace
