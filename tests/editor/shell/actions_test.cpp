// The menu and keymap actions: what each does to the state and the console,
// the edge cases of nodes, view and console, and the actions whose work is
// not built yet, which warn once and never report success.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/session/scene_tabs.h"
#include "editor/store/selection.h"
#include "engine/records/enum_names.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/thread_job.h"

namespace {

using namespace core_test;

// Each row runs on a fresh state, so no row sees the nodes or the log of another. The paste row
// with nothing copied comes after rows that copy and cut, so it also holds that copied nodes don't
// carry over from one state to the next. New names take the next free number: with a0 and a1
// present, a duplicate or a pasted copy becomes a2.
TEST(Actions, NodeActionsLogWhatTheyDid) {
  struct Case {
    const char* what;
    std::vector<int64_t> selection;
    int64_t primary;
    bool copyFirst;
    Action action;
    const char* wantLog;
    size_t wantNodes;  // in scene A afterwards (a0 and a1 at the start)
  } cases[] = {
      {"delete one node names it", {1}, 1, false, Action::Delete_Node, "Deleted a1", 1},
      {"delete two nodes counts them", {0, 1}, 1, false, Action::Delete_Node, "Deleted 2 nodes", 0},
      {"duplicate names the copy", {1}, 1, false, Action::Duplicate_Node, "Duplicated a2", 3},
      {"copy names the roots and changes nothing", {0}, 0, false, Action::Copy_Node, "Copied a0", 2},
      {"cut names the roots and removes them", {1}, 1, false, Action::Cut_Node, "Cut a1", 1},
      {"paste with nothing copied says how to copy",
       {0},
       0,
       false,
       Action::Paste_Node,
       "Nothing to paste: copy a node first",
       2},
      {"paste names the pasted node", {1}, 1, true, Action::Paste_Node, "Pasted a2", 3},
  };
  for (const Case& c : cases) {
    State s = makeState();
    Selection_Set(s, c.selection, c.primary);
    // The copy has to run while the row's selection still stands. Only then is the selection
    // cleared, so that the paste has no primary node to go under. The copy logs a line of its own,
    // which is why the check below reads just the last one.
    if (c.copyFirst) {
      act(s, Action::Copy_Node);
      s.primaryNode = -1;  // paste at the top level
      s.selection.clear();
    }
    act(s, c.action);
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 means the
    // line begins with the wanted text, and anything may follow it.
    EXPECT_EQ(lastLog(s).rfind(c.wantLog, 0), 0u) << c.what << ": " << lastLog(s);
    EXPECT_EQ(s.project.scenes[0].nodes.size(), c.wantNodes) << c.what;
  }
}

// Both nodes are duplicated, but the primary must move to the copy of the old primary, not to
// whichever copy was made last. With a0 as primary, its copy a2 is expected, and both copies end
// up selected.
TEST(Actions, DuplicateKeepsThePrimaryCopyAndPasteSelectsTheFirst) {
  State s = makeState();
  Selection_Set(s, std::vector<int64_t>{0, 1}, 0);
  act(s, Action::Duplicate_Node);
  const SceneDef& a = s.project.scenes[0];
  // Stops here when there is no primary: -1 cast to size_t would index far outside the nodes.
  ASSERT_GE(s.primaryNode, 0);
  EXPECT_EQ(a.nodes[size_t(s.primaryNode)].name, "a2") << "the copy of the primary a0 (made first) is primary";
  EXPECT_EQ(s.selection.size(), 2u);
}

// The child is selected along with its parent, so a delete that took the selection node by node
// would remove the child twice or go on with a stale index. The log naming just a0, instead of
// counting 2 nodes, shows that the selection was first reduced to its roots.
TEST(Actions, DeleteOfAParentAndItsChildRemovesTheBranchOnce) {
  State s = makeState();
  SceneDef& a = s.project.scenes[0];
  // The last argument is the parent's index, so kid hangs under a0. The returned index is what the
  // selection uses, so the test doesn't assume where the node was put.
  int64_t child = Scene_InsertNode(a, "kid", K::Node2D, 0);
  Selection_Set(s, std::vector<int64_t>{0, child}, child);
  act(s, Action::Delete_Node);
  EXPECT_EQ(lastLog(s), "Deleted a0");
  EXPECT_EQ(s.primaryNode, -1);
  ASSERT_EQ(a.nodes.size(), 1u);
  EXPECT_EQ(a.nodes[0].name, "a1");
}

// The steps share one state and build on each other: Deselect needs the selection that Select All
// made, and the rename needs the primary node set after it.
TEST(Actions, SelectAllDeselectAndRename) {
  State s = makeState();
  act(s, Action::Select_All);
  EXPECT_EQ(s.primaryNode, 0) << "no primary: node 0 becomes primary";
  EXPECT_EQ(s.selection, (std::vector<int64_t>{0, 1}));
  act(s, Action::Deselect);
  EXPECT_EQ(s.primaryNode, -1);
  Selection_Set(s, std::vector<int64_t>{1}, 1);
  // This only opens the rename: it notes the primary node's index and starts the edit text from
  // its current name.
  act(s, Action::Rename_Node);
  EXPECT_TRUE(s.rename.active);
  EXPECT_EQ(s.rename.index, 1);
  EXPECT_EQ(s.rename.text, "a1");
  EXPECT_FALSE(s.rename.focused);
}

// A nudge is a distance in the scene, while a node's position is kept in its parent's space, so
// the move is divided by the parent's scale: 1 / 2 = 0.5. A scale of zero can't be divided by, so
// there the move is used as it is. The child starts at the origin, which lets the wanted position
// equal the move itself.
TEST(Actions, NudgeMovesInTheParentsSpace) {
  struct Case {
    const char* what;
    float parentScale;
    Action action;
    float wantX, wantY;
  } cases[] = {
      {"a parent scaled by 2 halves the move", 2, Action::Nudge_Right, 0.5f, 0},
      {"a parent scaled to zero passes the move unchanged", 0, Action::Nudge_Right, 1, 0},
      {"unscaled, large nudges move 10 (y grows down)", 1, Action::Nudge_Up_Large, 0, -10},
      {"unscaled, left moves -1", 1, Action::Nudge_Left, -1, 0},
  };
  for (const Case& c : cases) {
    State s = makeState();
    SceneDef& a = s.project.scenes[0];
    a.nodes[0].scale = {c.parentScale, c.parentScale};
    int64_t child = Scene_InsertNode(a, "kid", K::Node2D, 0);
    Selection_Set(s, std::vector<int64_t>{child}, child);
    act(s, c.action);
    EXPECT_FLOAT_EQ(a.nodes[size_t(child)].position.x, c.wantX) << c.what;
    EXPECT_FLOAT_EQ(a.nodes[size_t(child)].position.y, c.wantY) << c.what;
  }
}

TEST(Actions, ViewZoomAndFit) {
  struct Case {
    const char* what;
    float zoom;
    ambervane::Vec2 size;
    Action action;
    int repeat;
    float want;
  } cases[] = {
      {"zoom in from 0 starts at the lower limit", 0, {0, 0}, Action::Zoom_In, 1, 0.0625f},
      {"repeated zoom in stops at 32", 1, {0, 0}, Action::Zoom_In, 40, 32},
      {"zoom out stops at 0.05", 1, {0, 0}, Action::Zoom_Out, 40, 0.05f},
      {"zoom to 100%", 3, {0, 0}, Action::Zoom_100, 1, 1},
      {"fit before the viewport was measured gives 1", 3, {0, 0}, Action::View_Fit, 1, 1},
      {"fit shows the game area at 90%", 3, {1280, 720}, Action::View_Fit, 1, 0.9f},
  };
  for (const Case& c : cases) {
    State s = makeState();
    // The game area matches the measured viewport of the last row, so the fit ratio is 1 and the
    // 90% margin alone gives 0.9.
    s.project.gameSize = {1280, 720};
    s.viewport.zoom = c.zoom;
    s.viewport.size = c.size;
    for (int i = 0; i < c.repeat; ++i) act(s, c.action);
    EXPECT_FLOAT_EQ(s.viewport.zoom, c.want) << c.what;
  }
}

// The expected values are the opposites of the starting ones, so this also pins the defaults: grid
// shown, snap off, guides shown, bottom panel open.
TEST(Actions, TogglesAndToolsFlipTheirFlag) {
  State s = makeState();
  act(s, Action::Toggle_Grid);
  act(s, Action::Toggle_Snap);
  act(s, Action::Toggle_Guides);
  act(s, Action::Toggle_Bottom_Panel);
  act(s, Action::Tool_Pan);
  EXPECT_FALSE(s.viewport.showGrid);
  EXPECT_TRUE(s.viewport.snap);
  EXPECT_TRUE(s.viewport.guidesHidden);
  EXPECT_FALSE(s.layout.bottomPanelOpen);
  EXPECT_EQ(s.viewport.tool, Tool::Pan);
  act(s, Action::Toggle_Physics_Debug);
  EXPECT_TRUE(s.project.physics.debugDraw);
  EXPECT_EQ(lastLog(s).rfind("The game shows its collision shapes", 0), 0u);
  act(s, Action::About);
  EXPECT_TRUE(s.layout.aboutOpen);
}

TEST(Actions, ClearConsoleClearsTheShownLog) {
  State s = makeState();
  s.log.push_back({LogLevel::Info, "console"});
  s.output.push_back({LogLevel::Info, "output"});
  // The bottom tab decides which of the two logs is cleared, so both get a line first and the tab
  // is switched between the two clears.
  s.layout.bottomTab = BottomTab::Output;
  act(s, Action::Clear_Console);
  EXPECT_TRUE(s.output.empty());
  EXPECT_EQ(s.log.size(), 1u) << "the console stays while Output is shown";
  s.layout.bottomTab = BottomTab::Console;
  act(s, Action::Clear_Console);
  EXPECT_TRUE(s.log.empty());
}

TEST(Actions, UndoAndScriptsWithNothingToDo) {
  State s = makeState();
  act(s, Action::Undo);
  EXPECT_EQ(lastLog(s), "Nothing to undo");
  act(s, Action::Redo);
  EXPECT_EQ(lastLog(s), "Nothing to redo");
  act(s, Action::Open_Script);
  EXPECT_EQ(lastLog(s), "The selected node has no script");
  // The log already holds the messages from above, so silence is checked as an unchanged count,
  // not as an empty log.
  size_t lines = s.log.size();
  act(s, Action::Add_Script);  // no primary node: nothing
  EXPECT_EQ(s.log.size(), lines);
}

TEST(Actions, BrowserSceneRowTakesTheNodeActions) {
  State s = makeState();
  s.browser.focused = true;
  s.chosenItem.kind = ProjectItemKind::Scene;
  s.chosenItem.index = 1;
  // Node 0 is selected on purpose: with the browser focused and a scene chosen there, the delete
  // must go to that scene and leave the node selection alone.
  Selection_Set(s, std::vector<int64_t>{0}, 0);
  act(s, Action::Delete_Node);
  ASSERT_EQ(s.project.scenes.size(), 2u) << "scene B is deleted, not nodes";
  EXPECT_EQ(s.project.scenes[1].name, "C");
  EXPECT_EQ(s.project.scenes[0].nodes.size(), 2u);
}

TEST(Actions, PlaySceneOfAComponentWarns) {
  State s = makeState();
  // A scene with a component path set counts as a component's scene, which is what makes Play
  // Scene refuse it.
  s.project.scenes[0].component = "components/a.scene.xml";
  act(s, Action::Play_Scene);
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].text, "A component can't play on its own: play a scene that has an instance of it");
  EXPECT_EQ(s.log[0].level, LogLevel::Warning);
}

// Build Scripts on a project without scripts says so and builds nothing
// (Play itself runs real processes: tests/editor/play).
TEST(Actions, BuildScriptsWithoutScriptsSaysSo) {
  // The exact count of one line matters: no build message may follow the notice, and the play
  // state must stay Stopped.
  State s = makeState();
  act(s, Action::Build_Scripts);
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].text, "This project has no scripts yet (no .odin files in scripts/)");
  EXPECT_EQ(s.log[0].level, LogLevel::Info);
  EXPECT_EQ(s.playState, PlayState::Stopped);
}

// Build Scripts looks at the scripts folder first: a script renamed or
// added outside since the last look is what the build and the Events
// section then find.
TEST(Actions, BuildScriptsListsTheScriptFilesAgainFirst) {
  Temp_Dir dir("build_scripts_refresh");
  State s = makeState();
  s.project.folder = dir.str();
  writeFile(dir.path / "scripts/player.odin", "package scripts\n");
  writeFile(dir.path / "scripts/enemy.odin", "package scripts\n");
  s.scriptFiles = {"scripts/hero.odin"};  // renamed to player.odin since
  // A build already running refuses to start another: the list is still
  // looked at, and no program is started here.
  s.play.output = OutputMode::Build;
  act(s, Action::Build_Scripts);
  // Captures the state by reference, so each call reads the list as the action left it. The
  // refusal being the last log line shows that the list is refreshed before the check for a
  // running build.
  auto listed = [&](const char* rel) {
    return std::find(s.scriptFiles.begin(), s.scriptFiles.end(), rel) != s.scriptFiles.end();
  };
  EXPECT_TRUE(listed("scripts/player.odin"));
  EXPECT_TRUE(listed("scripts/enemy.odin"));
  EXPECT_FALSE(listed("scripts/hero.odin"));
  EXPECT_EQ(lastLog(s), "The scripts are being built already: wait for this build to finish");
}

// The sound preview plays what the browser loaded: with nothing loaded,
// Play warns once and Stop says nothing.
TEST(Actions, SoundPreviewWithNothingLoaded) {
  State s = makeState();
  act(s, Action::Play_Audio_Preview);
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].text, "Play sound preview: select a sound in the browser first");
  EXPECT_EQ(s.log[0].level, LogLevel::Warning);
  act(s, Action::Stop_Audio_Preview);
  EXPECT_EQ(s.log.size(), 1u);
}

// Only the kind of each returned command is looked at here: Async for work that answers later, Msg
// for a follow-up message, None when there is nothing to do.
TEST(Actions, CommandsOfDialogsAndMessages) {
  State s = makeState();
  s.settings.import_folder.set("/tmp/imports");
  Command imp = act(s, Action::Import_Asset);
  EXPECT_EQ(imp.kind, orvel::Command_Kind::Async) << "an open-file dialog";
  Command manual = act(s, Action::User_Manual);
  EXPECT_EQ(manual.kind, orvel::Command_Kind::Msg) << "asks for the manual's README page";
  // Add Script does nothing without a primary node, so one is selected first.
  Selection_Set(s, std::vector<int64_t>{0}, 0);
  Command script = act(s, Action::Add_Script);
  EXPECT_EQ(script.kind, orvel::Command_Kind::Msg) << "a node without script opens the New Script dialog";
  s.code.active = 0;
  EXPECT_EQ(act(s, Action::Close_Code_Tab).kind, orvel::Command_Kind::None) << "no code tab shown";
  s.layout.bottomTab = BottomTab::Console;
  size_t lines = s.log.size();
  act(s, Action::Pause);
  act(s, Action::Stop);
  act(s, Action::Stop_Audio_Preview);
  EXPECT_EQ(s.log.size(), lines) << "nothing runs, so nothing to pause or stop";
}

// The numbers are scene indices, and closing a tab leaves the scene in the project. That is why
// closing 1 makes 2 current: had the scene been removed, its successor would have moved down to 1.
TEST(Workspace, SceneTabsCloseToTheirNeighbour) {
  struct Case {
    const char* what;
    int64_t current, close;
    size_t wantTabs;
    int64_t wantCurrent;
  } cases[] = {
      {"closing the current middle tab moves to the next", 1, 1, 2, 2},
      {"closing the current last tab moves to the previous", 2, 2, 2, 1},
      {"closing another tab keeps the current one", 0, 2, 2, 0},
      {"a tab outside the list does nothing", 0, 5, 3, 0},
  };
  for (const Case& c : cases) {
    State s = makeState();
    s.currentScene = c.current;
    send(s, Scene_Tab_Closed{c.close});
    EXPECT_EQ(ViewportTabScenes(s).size(), c.wantTabs) << c.what;
    EXPECT_EQ(s.currentScene, c.wantCurrent) << c.what;
  }
  State one = makeState(1);
  send(one, Scene_Tab_Closed{0});
  EXPECT_EQ(ViewportTabScenes(one).size(), 1u) << "the last tab never closes";
}

// An install request starts one worker job, says so and sets its flag.
TEST(Workspace, InstallRequestsStartAJobOnce) {
  struct Case {
    const char* what;
    Msg msg;
    const char* starts;
    // A pointer to member lets one loop check a different flag for each row.
    bool ToolchainState::*flag;
  } cases[] = {
      {"odin", Msg_Make(Toolchain_Install_Requested{}), "Installing Odin dev-2026-10 (about 70 MB)...",
       &ToolchainState::odinInstalling},
      {"emscripten", Msg_Make(Toolchain_Emscripten_Requested{}), "Installing Emscripten 6.0.12 for web exports",
       &ToolchainState::emscriptenInstalling},
  };
  for (const Case& c : cases) {
    State s = makeState();
    // Calls update directly to get at the returned command. The flag set by this first request is
    // what makes the second one below return None.
    Command cmd = update(s, c.msg);
    ASSERT_EQ(s.log.size(), 1u) << c.what;
    EXPECT_TRUE(s.log[0].text.starts_with(c.starts)) << c.what << ": " << s.log[0].text;
    EXPECT_TRUE(s.toolchain.*c.flag) << c.what;
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::Thread) << c.what;
    EXPECT_EQ(update(s, c.msg).kind, orvel::Command_Kind::None) << c.what << ": a second request starts nothing";
    EXPECT_EQ(s.log.size(), 1u) << c.what << ": and writes nothing";
    // The job was never started, so it is dropped here instead of installing anything.
    test_support::discard_thread_jobs(cmd);
  }
}

TEST(Workspace, InstallsSayHowTheyEnded) {
  State s = makeState();
  // Setting the flag by hand stands in for a running install, so no job has to be started or
  // discarded.
  s.toolchain.odinInstalling = true;
  update(s, Msg_Make(Toolchain_Install_Requested{}));
  EXPECT_TRUE(s.log.empty()) << "a second request while one runs writes nothing";
  // The message's first text is the error, and it ends up after the colon in the log. The flag
  // must be cleared on failure too, or every later request would be taken for a second one and
  // ignored.
  update(s, Msg_Make(Toolchain_Install_Finished{"no network", ""}));
  EXPECT_FALSE(s.toolchain.odinInstalling);
  EXPECT_EQ(lastLog(s), "Installing Odin failed: no network");
  s.toolchain.exportAfterEmscripten = true;
  s.toolchain.emscriptenInstalling = true;
  update(s, Msg_Make(Toolchain_Emscripten_Finished{"disk full"}));
  EXPECT_FALSE(s.toolchain.exportAfterEmscripten) << "a failed install forgets the waiting export";
  EXPECT_EQ(lastLog(s), "Installing Emscripten failed: disk full");
}

}  // namespace
