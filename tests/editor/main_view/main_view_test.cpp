// The main view's rules that need no window: the workspace arithmetic, the
// menus' contents, the recent-project labels, the log window, the status
// texts and the window title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "editor/main_view/bottom_panel.h"
#include "editor/main_view/menu_bar.h"
#include "editor/main_view/status_bar.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/main_view/workspace_view.h"
#include "orvel/core/temp_arena.h"

namespace {

using namespace core_test;

TEST(WorkspaceLayout, ColumnsScaleInProportionAndKeepTheirMinimum) {
  struct Case {
    const char* what;
    float w, left, right;
    float wantLeft, wantRight, wantCentre;
  } cases[] = {
      {"before the first layout the stored widths are used unscaled", 0, 240, 300, 240, 300, 200},
      {"room enough: unchanged, the centre takes the rest", 1440, 240, 300, 240, 300, 888},
      {"600 wide with 300 + 300 scales both to 194", 600, 300, 300, 194, 194, 200},
      {"narrow: each side kept at 180, the centre at 200", 300, 300, 300, 180, 180, 200},
      {"exactly fitting: no scaling", 752, 270, 270, 270, 270, 200},
  };
  for (const Case& c : cases) {
    WorkspaceColumns got = Workspace_Columns(c.w, c.left, c.right);
    EXPECT_FLOAT_EQ(got.left, c.wantLeft) << c.what;
    EXPECT_FLOAT_EQ(got.right, c.wantRight) << c.what;
    EXPECT_FLOAT_EQ(got.centre, c.wantCentre) << c.what;
  }
}

TEST(WorkspaceLayout, BottomPanelHeightLeavesTheViewport160) {
  struct Case {
    const char* what;
    float h, stored, want;
  } cases[] = {
      {"before the first layout: the stored height", 0, 200, 200},
      {"room enough: the stored height", 800, 200, 200},
      {"a short workspace squeezes the panel to keep the viewport 160", 300, 200, 134},
      {"never below 90", 200, 200, 90},
      {"a stored height below 90 shows 90", 800, 40, 90},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Workspace_BottomHeight(c.h, c.stored), c.want) << c.what;
}

TEST(WorkspaceLayout, ResizeMessagesKeepTheLowerLimits) {
  State s = makeState();
  s.workspaceSize = {1200, 700};
  send(s, Left_Resized{100});
  EXPECT_FLOAT_EQ(s.leftWidth, 180);
  send(s, Viewport_Resized{700 - 6 - 50});
  EXPECT_FLOAT_EQ(s.bottomHeight, 90);
  send(s, Scene_Tree_Resized{10});
  EXPECT_FLOAT_EQ(s.sceneTreeHeight, 120);
}

std::vector<std::string> labels(std::span<const orvel::Menu_Item<Msg>> items) {
  std::vector<std::string> out;
  for (const auto& it : items) out.push_back(it.separator ? "-" : std::string(it.label));
  return out;
}

const orvel::Menu_Item<Msg>* find(std::span<const orvel::Menu_Item<Msg>> items, std::string_view label) {
  for (const auto& it : items)
    if (it.label == label) return &it;
  return nullptr;
}

TEST(MenuBar, SixMenusWithTheirItems) {
  State s = makeState();
  auto menus = menuBarMenus(s, false);
  ASSERT_EQ(menus.size(), 6u);
  std::vector<std::string> titles;
  for (const auto& m : menus) titles.emplace_back(m.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Scripts", "View", "Scene", "Help"}));
  EXPECT_EQ(
      labels(menus[0].items),
      (std::vector<std::string>{"New Project", "Open Project", "Open Recent", "Open Project Archive...", "Save",
                                "Save Project As...", "-", "Import Asset...", "Project Settings...", "-", "Export...",
                                "Export Project Archive...", "Export Project Archive with History...", "-", "Quit"}));
  EXPECT_EQ(labels(menus[1].items),
            (std::vector<std::string>{"Undo", "Redo", "-", "Add Node...", "Duplicate Node", "Copy Node", "Cut Node",
                                      "Paste Node", "Rename Node", "Delete Node", "Deselect", "-", "Settings..."}));
  EXPECT_EQ(labels(menus[2].items),
            (std::vector<std::string>{"New Script...", "Open Script", "Build Scripts", "Close Code Tab"}));
  EXPECT_EQ(menus[3].items.size(), 23u);
  EXPECT_EQ(menus[3].items[4].label, "Transform Tool");  // not the order of the actions
  EXPECT_EQ(labels(menus[4].items),
            (std::vector<std::string>{"Play", "Play This Scene", "Show Collision Shapes in Game", "New Scene", "Pause",
                                      "Stop"}));
  EXPECT_EQ(labels(menus[5].items), (std::vector<std::string>{"User Manual", "Keyboard Shortcuts", "About"}));

  // What items send.
  const Msg& quit = find(menus[0].items, "Quit")->msg;
  ASSERT_NE(Msg_Get<Action_Msg>(quit), nullptr);
  EXPECT_EQ(Msg_Get<Action_Msg>(quit)->value, Action::Quit);
  const Msg& newScene = find(menus[4].items, "New Scene")->msg;
  ASSERT_NE(Msg_Get<Scene_Action>(newScene), nullptr);
  EXPECT_EQ(Msg_Get<Scene_Action>(newScene)->scene, -1);
  EXPECT_NE(Msg_Get<Open_Keyboard_Settings>(find(menus[5].items, "Keyboard Shortcuts")->msg), nullptr);
  orvel::temp_reset();
}

TEST(MenuBar, ChecksFollowTheState) {
  State s = makeState();
  s.viewport.guidesHidden = true;
  s.viewport.localAxes = true;
  auto menus = menuBarMenus(s, false);
  EXPECT_FALSE(find(menus[3].items, "Show Guides")->checked) << "guides hidden: no check mark";
  EXPECT_TRUE(find(menus[3].items, "Move Along the Node's Axes")->checked);
  EXPECT_FALSE(find(menus[3].items, "Show Grid")->checked) << "never checked";
  orvel::temp_reset();
}

TEST(MenuBar, UndoRedoLabelsNameTheNewestStep) {
  State s = makeState();
  UndoCommand named;
  named.label = "Rename Node";
  s.undoStack.push_back(UndoCommand{});
  s.undoStack.push_back(named);
  s.redoStack.push_back(UndoCommand{});  // a step without a label
  auto menus = menuBarMenus(s, false);
  EXPECT_EQ(menus[1].items[0].label, "Undo Rename Node");
  EXPECT_EQ(menus[1].items[1].label, "Redo");
  EXPECT_FALSE(menus[1].items[1].disabled);
  orvel::temp_reset();
}

TEST(MenuBar, OpenRecentListsOtherProjectsAndClear) {
  State s = makeState();
  s.project.folder = "/nonexistent/open";
  s.recentProjects.paths = {"/nonexistent/open", "/nonexistent/games/demo"};
  auto menus = menuBarMenus(s, false);
  const auto* recent = find(menus[0].items, "Open Recent");
  ASSERT_NE(recent, nullptr);
  EXPECT_FALSE(recent->disabled);
  ASSERT_EQ(recent->submenu.size(), 3u);
  EXPECT_TRUE(recent->submenu[1].separator);
  EXPECT_EQ(recent->submenu[2].label, "Clear Recent Projects");
  // The row sends its index in the whole list, not its place in the menu.
  ASSERT_NE(Msg_Get<Recent_Project_Chosen>(recent->submenu[0].msg), nullptr);
  EXPECT_EQ(Msg_Get<Recent_Project_Chosen>(recent->submenu[0].msg)->value, 1);

  s.recentProjects.paths = {"/nonexistent/open"};
  menus = menuBarMenus(s, false);
  recent = find(menus[0].items, "Open Recent");
  EXPECT_TRUE(recent->disabled) << "only the open project: nothing to show";
  EXPECT_TRUE(recent->submenu.empty());
  orvel::temp_reset();
}

TEST(MenuBar, RecentLabelShortensHomeOnlyAtAFolderBoundary) {
  struct Case {
    const char* what;
    const char* path;
    const char* home;
    const char* want;
  } cases[] = {
      {"inside home", "/home/u/games/demo", "/home/u", "demo   ~/games"},
      {"directly in home", "/home/u/demo", "/home/u", "demo   ~"},
      {"a sibling folder sharing the prefix stays whole", "/home/user2/x", "/home/u", "x   /home/user2"},
      {"home with a trailing slash", "/home/u/games/demo", "/home/u/", "demo   ~/games"},
      {"no home", "/home/u/games/demo", "", "demo   /home/u/games"},
      {"empty path", "", "/home/u", ".   ."},
  };
  for (const Case& c : cases) EXPECT_EQ(Recent_Label(c.path, c.home), c.want) << c.what;
}

TEST(BottomPanel, LogWindowBuildsOnlyTheLinesThatFit) {
  struct Case {
    const char* what;
    size_t count;
    float height, row;
    size_t first, shown;
  } cases[] = {
      {"fewer lines than fit", 3, 200, 20, 0, 3},
      {"a long log shows its newest lines", 100000, 200, 20, 99990, 10},
      {"a partial row is not built", 100, 215, 20, 90, 10},
      {"no height", 100, 0, 20, 100, 0},
      {"an empty log", 0, 200, 20, 0, 0},
  };
  for (const Case& c : cases) {
    LogWindow w = Log_Window(c.count, c.height, c.row);
    EXPECT_EQ(w.shown, c.shown) << c.what;
    if (c.shown) { EXPECT_EQ(w.first, c.first) << c.what; }
  }
}

TEST(StatusBar, SelectionTextNamesThePrimaryNodeOfTheCurrentScene) {
  State s = makeState();
  EXPECT_EQ(StatusBar_Selection(s), "nothing selected");
  s.primaryNode = 1;
  EXPECT_EQ(StatusBar_Selection(s), "a1 (Node2D)");
  s.primaryNode = 7;  // left over from another scene
  EXPECT_EQ(StatusBar_Selection(s), "nothing selected");
}

TEST(StatusBar, TitleMarksUnsavedChanges) {
  State s = makeState();
  EXPECT_EQ(Session_Title(s), "Test - Ambervane Editor");
  s.editVersion = s.savedVersion + 1;
  EXPECT_EQ(Session_Title(s), "Test* - Ambervane Editor");
  s.editVersion = s.savedVersion;
  s.changedOutsideHistory = true;
  EXPECT_EQ(Session_Title(s), "Test* - Ambervane Editor");
}

TEST(FrameStats, CountsFramesOfTheLastFullSecond) {
  FrameStats f;
  FrameStats_Count(f, 1000);
  EXPECT_EQ(f.fps, 0) << "0 until a second has passed";
  for (int i = 1; i < 30; ++i) FrameStats_Count(f, 1000 + int64_t(i) * 30000000);
  EXPECT_EQ(f.fps, 0);
  FrameStats_Count(f, 1000 + 1000000000);
  EXPECT_EQ(f.fps, 31);
  EXPECT_EQ(f.framesInWindow, 0);
}

}  // namespace

namespace {

TEST(SavePrompt, QuitWithChangesAsksAndEachAnswerDoesItsPart) {
  struct Case {
    const char* what;
    bool modified;
    ConfirmChoice answer;
    bool saveFails;
    bool promptShown, quits;
  } cases[] = {
      {"nothing unsaved quits at once", false, ConfirmChoice::Cancel, false, false, true},
      {"Cancel closes the prompt and stays", true, ConfirmChoice::Cancel, false, true, false},
      {"Don't Save quits", true, ConfirmChoice::Discard, false, true, true},
      {"Save quits once saved", true, ConfirmChoice::Save, false, true, true},
      {"Save that fails stays", true, ConfirmChoice::Save, true, true, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    State s = makeState();
    // A folder whose parent is a file cannot be written.
    test_support::write_file((dir.path / "file").string(), "x");
    s.project.folder = (c.saveFails ? dir.path / "file" / "project" : dir.path / "project").string();
    if (c.modified) s.changedOutsideHistory = true;
    Command first = act(s, Action::Quit);
    EXPECT_EQ(s.confirmOpen, c.promptShown) << c.what;
    if (!c.promptShown) {
      EXPECT_EQ(first.kind == orvel::Command_Kind::Quit, c.quits) << c.what;
      continue;
    }
    EXPECT_EQ(first.kind, orvel::Command_Kind::None) << c.what;
    Command answer = send(s, Confirm_Chosen{c.answer});
    EXPECT_FALSE(s.confirmOpen) << c.what;
    EXPECT_EQ(s.sessionPending, SessionAction::None) << c.what;
    EXPECT_EQ(answer.kind == orvel::Command_Kind::Quit, c.quits) << c.what;
    // The pending action runs once: a second answer does nothing.
    EXPECT_EQ(send(s, Confirm_Chosen{ConfirmChoice::Discard}).kind, orvel::Command_Kind::None) << c.what;
  }
}

}  // namespace
