// The main view's rules: the workspace arithmetic (and, in a whole window,
// the tree/inspector divider of a column made shorter), the menus'
// contents, the recent-project labels, the log window, the status texts and
// the window title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/main_view/bottom_panel.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/log_view.h"
#include "editor/main_view/menu_bar.h"
#include "editor/main_view/status_bar.h"
#include "editor/main_view/viewport_view.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/project/node_label.h"
#include "editor/store/selection.h"
#include "editor/main_view/workspace_view.h"
#include "main_view_fixture.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/scroll.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// The scene tree's header buttons name their shortcuts in their tooltips,
// as the toolbar's do.
TEST(SceneTreePanel, TheHeaderButtonsTooltipsNameTheirShortcuts) {
  // A tooltip is drawn only after the pointer has rested on its button, so each case hovers for a
  // frame, moves the start of the hover 600 ms into the past and builds one more frame to read
  // what was drawn.
  struct Case {
    const char* button;
    const char* tip;
    const char* label;
    Action action;
  } cases[] = {
      {"panel-add-node", "panel-tip-add-node", "Add node", Action::Add_Node},
      {"panel-delete-node", "panel-tip-delete-node", "Delete node", Action::Delete_Node},
  };
  for (const Case& c : cases) {
    main_view_test::Window w(1440, 900);
    w.s.primaryNode = 0;
    w.frame();
    orvel::Rect b = w.rect_of(c.button);
    ASSERT_GT(b.w, 0) << c.button;
    w.input.mouse_pos[0] = b.x + b.w / 2;
    w.input.mouse_pos[1] = b.y + b.h / 2;
    w.frame();
    // As if the pointer had rested there for the tooltip's delay.
    orvel::widget_memory<orvel::Popup_Memory>(w.win.store.states[orvel::widget_id_from_text(c.tip)]).hover_start_ns -=
        600000000;
    w.frame();
    const std::string tip = std::string(c.label) + keyParen(w.s, c.action);
    // This guards the check after it: were there no shortcut to add, the tip would equal the bare
    // label, and finding the label drawn would prove nothing about shortcuts.
    EXPECT_NE(tip, c.label) << c.button << ": the action has a shortcut to name";
    EXPECT_TRUE(w.drew(tip)) << c.button;
  }
}

// The toolbar's and the panels' icon buttons are commands: a click runs
// one, and the Enter or Space that follows (finishing a rename, holding
// Space to pan) does not run it again.
TEST(Toolbar, AClickedCommandButtonDoesNotRepeatOnEnterOrSpace) {
  struct Case {
    const char* button;
    Action action;
  } cases[] = {
      {"toolbar-undo", Action::Undo},
      {"toolbar-redo", Action::Redo},
      {"panel-delete-node", Action::Delete_Node},
  };
  for (const Case& c : cases) {
    main_view_test::Window w(1440, 900);
    w.s.primaryNode = 0;
    w.frame();
    orvel::Rect b = w.rect_of(c.button);
    ASSERT_GT(b.w, 0) << c.button;
    // Counts the messages of this case's action alone over the whole life of the window, so
    // whatever else the click or the frames send does not disturb the count.
    auto sentOf = [&] {
      int n = 0;
      for (const Msg& m : w.sent)
        if (const Action_Msg* a = Msg_Get<Action_Msg>(m); a && a->value == c.action) ++n;
      return n;
    };
    w.click(b);
    EXPECT_EQ(sentOf(), 1) << c.button << ": the click";
    w.key(orvel::Key::Enter);
    w.key(orvel::Key::Space);
    w.key(orvel::Key::Enter);
    // The count stays at 1 over three more key presses. A button that kept the keyboard focus
    // after the click could be pressed again by them, which is why the focus is checked to be 0 as
    // well.
    EXPECT_EQ(sentOf(), 1) << c.button << ": Enter and Space after the click";
    EXPECT_EQ(w.win.store.focused_id, 0u) << c.button << ": the click left the focus nowhere";
  }
}

// The pause button shows as on while the game is paused, though it can't
// be pressed then (Play resumes); stopped or playing it has no primary
// background.
TEST(Toolbar, PauseShowsActiveWhilePaused) {
  struct Case {
    const char* what;
    PlayState play;
    bool active;
  } cases[] = {
      {"paused", PlayState::Paused, true},
      {"stopped", PlayState::Stopped, false},
      {"playing", PlayState::Playing, false},
  };
  for (const Case& c : cases) {
    main_view_test::Window w(1440, 900);
    w.s.playState = c.play;
    w.frame();
    w.frame();
    orvel::Rect b = w.rect_of("toolbar-pause");
    ASSERT_GT(b.w, 0) << c.what;
    bool primary = false;
    // The button's background is recognised among the painted rectangles by its place, size and
    // colour: its centre lies within the button and it is at least half as wide. The width keeps
    // small shapes drawn on the button from being taken for its background.
    for (const orvel::Paint_Record& r : w.win.ops(orvel::Paint_Op::Rect)) {
      float cx = r.rect.x + r.rect.w / 2, cy = r.rect.y + r.rect.h / 2;
      bool inside = cx >= b.x && cx < b.x + b.w && cy >= b.y && cy < b.y + b.h && r.rect.w >= b.w / 2;
      if (inside && r.color == w.theme.primary) primary = true;
    }
    EXPECT_EQ(primary, c.active) << c.what;
    if (c.play == PlayState::Paused) {
      // Messages from the frames before are dropped, so that the count covers the click alone. It
      // takes in actions of whatever kind, so a click that resumed the game by an action would
      // fail here too.
      w.sent.clear();
      w.click(b);
      EXPECT_EQ(w.count<Action_Msg>(), 0) << "paused, pause sends nothing";
    }
  }
}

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
  // The centre's minimum of 200 and two dividers of 6 are taken off the width first. At 600 that
  // leaves 388 for sides that want 600 together, so each becomes 300 * 388 / 600 = 194. At 752
  // exactly 540 is left, which 270 + 270 fill. At 300 the scaled 44 is raised to 180, so the three
  // columns together are then wider than the workspace.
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
  // The viewport's 160 and a divider of 6 come off the height: 300 - 166 = 134. The panel's own
  // minimum of 90 is the stronger rule: at a height of 200 only 34 would be left, so the panel
  // takes 90 and the viewport gets less than its 160.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Workspace_BottomHeight(c.h, c.stored), c.want) << c.what;
}

TEST(WorkspaceLayout, SceneTreeHeightLeavesTheInspector160) {
  struct Case {
    const char* what;
    float h, stored, want;
  } cases[] = {
      {"before the first layout: the stored height", 0, 654, 654},
      {"room enough: the stored height", 820, 280, 280},
      {"a column made shorter squeezes the tree to keep the inspector 160", 520, 654, 354},
      {"never below 120", 200, 280, 120},
      {"a stored height below 120 shows 120", 820, 40, 120},
  };
  // The same sum as for the bottom panel with a minimum of 120: 520 - 160 - 6 = 354 for the tree.
  // At 200 the tree keeps 120 at the inspector's cost. A height of 0 stands for a column not yet
  // laid out, where squeezing would wrongly cut the stored height down to the minimum.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Workspace_TreeHeight(c.h, c.stored), c.want) << c.what;
}

// The divider dragged low in a tall window, then the window made shorter:
// the inspector keeps its 160 and the divider answers a drag where it is
// drawn; the stored height stays for a taller window until then.
TEST(WorkspaceLayout, ATreeTooTallForTheColumnLeavesADividerThatDrags) {
  main_view_test::Window w(1440, 600);
  w.s.layout.sceneTreeHeight = 654;
  w.frame();
  w.frame();
  orvel::Rect column = w.rect_of("split-tree-inspector");
  // Both bounds are needed for the test to mean anything: below 654 the stored height cannot fit,
  // and above 400 there is room to drag up by 100 without meeting the tree's minimum of 120 (400 -
  // 166 - 100 = 134).
  ASSERT_GT(column.h, 400);
  ASSERT_LT(column.h, 654);
  EXPECT_FLOAT_EQ(w.s.layout.sceneTreeHeight, 654) << "the layout alone keeps the stored height";
  // Counted from the column's foot: the inspector's 160, then the divider's 6, then 3 back down to
  // the divider's middle. The stored 654 would put it below the column.
  float divider = column.y + column.h - 160 - 6 + 3;
  w.input.mouse_pos[0] = column.x + column.w / 2;
  w.input.mouse_pos[1] = divider;
  w.frame();
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = w.input.mouse_buttons[0] = true;
  w.input.mouse_click_count[0] = 1;
  w.frame();
  // The press lasts one frame while the button stays held, so the move that follows is a drag and
  // not a second press.
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = false;
  w.input.mouse_pos[1] = divider - 100;
  w.frame();
  w.input.mouse_buttons[0] = false;
  w.input.mouse_released[0] = true;
  w.frame();
  // The drag starts from the height that is drawn, not from the stored one. In a column of 500 the
  // tree is drawn 334 high and ends at 234; counting from 654 would give 554, and the divider
  // would not follow the pointer.
  EXPECT_FLOAT_EQ(w.s.layout.sceneTreeHeight, column.h - 166 - 100) << "the drag moved the divider it grabbed";
}

TEST(WorkspaceLayout, ResizeMessagesKeepTheLowerLimits) {
  State s = makeState();
  s.layout.workspaceSize = {1200, 700};
  send(s, Left_Resized{100});
  EXPECT_FLOAT_EQ(s.layout.leftWidth, 180);
  // The message carries the viewport's height, and the bottom panel gets what is left: 700 - 6 -
  // 644 = 50, which is raised to 90. The workspace size set above is needed for this sum.
  send(s, Viewport_Resized{700 - 6 - 50});
  EXPECT_FLOAT_EQ(s.layout.bottomHeight, 90);
  send(s, Scene_Tree_Resized{10});
  EXPECT_FLOAT_EQ(s.layout.sceneTreeHeight, 120);
}

std::vector<std::string> labels(std::span<const orvel::Menu_Item<Msg>> items) {
  std::vector<std::string> out;
  for (const auto& it : items) out.push_back(it.separator ? "-" : std::string(it.label));
  return out;
}

// Gives the first item with this label, or null, and does not look into submenus. The pointer goes
// into the given items, so it has to be looked up again once the menus are rebuilt.
const orvel::Menu_Item<Msg>* find(std::span<const orvel::Menu_Item<Msg>> items, std::string_view label) {
  for (const auto& it : items)
    if (it.label == label) return &it;
  return nullptr;
}

TEST(MenuBar, SixMenusWithTheirItems) {
  State s = makeState();
  auto menus = MenuBar_Menus(s, false, false);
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
  // The View menu is checked by its length and one label rather than in full, so an item added to
  // it changes this number.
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
  // New Scene has a message of its own kind instead of an Action_Msg, with -1 in the place of a
  // scene's index.
  EXPECT_EQ(Msg_Get<Scene_Action>(newScene)->scene, -1);
  EXPECT_NE(Msg_Get<Open_Keyboard_Settings>(find(menus[5].items, "Keyboard Shortcuts")->msg), nullptr);
  // The reset stays behind the last read of the menus; checks added to this test belong above it.
  orvel::temp_reset();
}

TEST(MenuBar, ChecksFollowTheState) {
  State s = makeState();
  s.viewport.guidesHidden = true;
  s.viewport.localAxes = true;
  auto menus = MenuBar_Menus(s, false, false);
  // This mark is the opposite of its field, since the state stores that guides are hidden, while
  // the mark for the node's axes follows its field directly.
  EXPECT_FALSE(find(menus[3].items, "Show Guides")->checked) << "guides hidden: no check mark";
  EXPECT_TRUE(find(menus[3].items, "Move Along the Node's Axes")->checked);
  EXPECT_FALSE(find(menus[3].items, "Show Grid")->checked) << "never checked";
  orvel::temp_reset();
}

TEST(MenuBar, UndoRedoLabelsNameTheNewestStep) {
  State s = makeState();
  UndoCommand named;
  named.label = "Rename Node";
  // The newest step is the one at the back of the stack. The step without a label goes in first,
  // so a menu that read the front would show a bare "Undo" and fail.
  s.undoStack.push_back(UndoCommand{});
  s.undoStack.push_back(named);
  s.redoStack.push_back(UndoCommand{});  // a step without a label
  auto menus = MenuBar_Menus(s, false, false);
  EXPECT_EQ(menus[1].items[0].label, "Undo Rename Node");
  EXPECT_EQ(menus[1].items[1].label, "Redo");
  // An empty label shortens the text to "Redo" but says nothing about whether there is a step: the
  // item stays enabled because the stack holds one.
  EXPECT_FALSE(menus[1].items[1].disabled);
  orvel::temp_reset();
}

TEST(MenuBar, OpenRecentListsOtherProjectsAndClear) {
  State s = makeState();
  s.project.folder = "/nonexistent/open";
  s.recentProjects.paths = {"/nonexistent/open", "/nonexistent/games/demo"};
  auto menus = MenuBar_Menus(s, false, false);
  const auto* recent = find(menus[0].items, "Open Recent");
  ASSERT_NE(recent, nullptr);
  EXPECT_FALSE(recent->disabled);
  // Of the two paths the open project's is left out, so the submenu holds one project, a separator
  // and the row that clears the list. The size is asserted because the lines below index into it.
  ASSERT_EQ(recent->submenu.size(), 3u);
  EXPECT_TRUE(recent->submenu[1].separator);
  EXPECT_EQ(recent->submenu[2].label, "Clear Recent Projects");
  // The row sends its index in the whole list, not its place in the menu.
  ASSERT_NE(Msg_Get<Recent_Project_Chosen>(recent->submenu[0].msg), nullptr);
  EXPECT_EQ(Msg_Get<Recent_Project_Chosen>(recent->submenu[0].msg)->value, 1);

  s.recentProjects.paths = {"/nonexistent/open"};
  menus = MenuBar_Menus(s, false, false);
  // The menus were rebuilt, so the earlier pointer is not used again. With no other project left
  // even the clearing row goes, and the submenu is empty.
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
      {"a folder written with a trailing slash is named", "/home/u/games/demo/", "/home/u", "demo   ~/games"},
      {"and with several", "/srv/games/demo//", "/home/u", "demo   /srv/games"},
      {"no home", "/home/u/games/demo", "", "demo   /home/u/games"},
      {"empty path", "", "/home/u", ".   ."},
  };
  // The label is the last folder's name, three blanks and the folder around it. Home becomes "~"
  // only when it is followed by a slash or ends the folder: "/home/user2" starts with "/home/u"
  // but goes on with "s", so it stays whole. Slashes at the end are dropped first, as otherwise
  // the name after the last one would be empty.
  for (const Case& c : cases) EXPECT_EQ(Recent_Label(c.path, c.home), c.want) << c.what;
}

TEST(BottomPanel, LogBuildsOnlyTheRowsInView) {
  // Rows of pitch 20 under a padding of 8.
  struct Case {
    const char* what;
    size_t count;
    float offset, height;
    size_t first, last;
  } cases[] = {
      {"fewer lines than fit", 3, 0, 200, 0, 3},
      {"the top of a long log: the rows that show, a partial one included", 100000, 0, 200, 0, 10},
      {"scrolled to the foot of 100,000 lines", 100000, 100000 * 20 + 16 - 200, 200, 99990, 100000},
      {"scrolled half a row: the row cut at the top is built", 100, 18, 200, 0, 11},
      {"no height", 100, 0, 0, 0, 0},
      {"an empty log", 0, 0, 200, 0, 0},
  };
  // Here the function takes a count of rows of equal height, and last is one past the end. An
  // offset of 18 with a height of 200 gives (18 - 8) / 20 = 0.5, rounded down to 0, and (218 - 8)
  // / 20 = 10.5, rounded up to 11. At the foot of the long log 1,999,816 is the largest offset:
  // 100,000 rows of 20 and the padding on both sides, less the view.
  for (const Case& c : cases) {
    orvel::Row_Span r = orvel::scroll_rows_visible(c.count, 20, 8, c.offset, c.height);
    EXPECT_EQ(r.first, c.first) << c.what;
    EXPECT_EQ(r.last, c.last) << c.what;
  }
}

TEST(BottomPanel, RightClickFindsTheLineByRowArithmetic) {
  struct Case {
    const char* what;
    size_t count;
    float y;  // from the top of the content
    int64_t want;
  } cases[] = {
      {"in the padding above the first line", 10, 4, -1},
      {"the first line", 10, 8, 0},
      {"the third line", 10, 8 + 2 * 20 + 5, 2},
      {"below the last line", 10, 8 + 10 * 20 + 1, -1},
      {"a line deep in a long log", 100000, 8 + 99999 * 20 + 19, 99999},
      {"no lines", 0, 8, -1},
  };
  // At 53 the row is (53 - 8) / 20 = 2.25, so 2. In the padding the quotient is negative, -4 / 20,
  // and cutting it towards zero would name row 0, so that case has to be told apart. Row 10 of 10
  // lies past the end and gives -1 as well.
  for (const Case& c : cases) EXPECT_EQ(orvel::scroll_rows_at(c.count, 20, 8, c.y), c.want) << c.what;
}

TEST(BottomPanel, LinesShowTheirLevelsTagAndColour) {
  orvel::Theme th;
  struct Case {
    const char* what;
    LogLevel level;
    const char* text;
    orvel::Color color;
  } cases[] = {
      {"info", LogLevel::Info, "INFO   Opened", th.fg},
      {"a warning: its tag's own blank and two more", LogLevel::Warning, "WARN   Opened", th.warning},
      {"an error: five letters and two blanks", LogLevel::Error, "ERROR  Opened", th.danger},
      {"a level outside the three shows as info", LogLevel(7), "INFO   Opened", th.fg},
  };
  // Tag and blanks take seven characters at each level, so the messages line up in a column. The
  // value outside the three levels has to fall back in both functions, in the text and in the
  // colour.
  for (const Case& c : cases) {
    EXPECT_EQ(LogLine_Text(LogLine{c.level, "Opened"}), c.text) << c.what;
    EXPECT_EQ(LogLine_Color(th, c.level), c.color) << c.what;
  }
}

TEST(BottomPanel, ClearFollowsTheSelectedTabsList) {
  State s = makeState();
  // Both lists are emptied first, so the result does not depend on the lines makeState may bring
  // along.
  s.log.clear();
  s.output.clear();
  s.layout.bottomTab = BottomTab::Console;
  EXPECT_FALSE(BottomPanel_CanClear(s)) << "an empty console";
  s.output.push_back({LogLevel::Info, "built"});
  EXPECT_FALSE(BottomPanel_CanClear(s)) << "the console follows the console lines only";
  s.layout.bottomTab = BottomTab::Output;
  EXPECT_TRUE(BottomPanel_CanClear(s));
  // Now both lists hold a line, so the answer for the Mixer tab can only come from the tab and not
  // from an empty list.
  s.log.push_back({LogLevel::Info, "x"});
  s.layout.bottomTab = BottomTab::Mixer;
  EXPECT_FALSE(BottomPanel_CanClear(s)) << "other tabs have nothing to clear";
  act(s, Action::Clear_Console);
  EXPECT_TRUE(s.log.empty()) << "the action on another tab empties the console";
  EXPECT_EQ(s.output.size(), 1u);
}

// Frame after frame: the console's lines (levels as letters I, W, E) and
// whether the Console is in front; what the tab then counts and says.
TEST(BottomPanel, ConsoleTabCountsWarningsAndErrorsNotYetSeen) {
  struct Frame {
    const char* what;
    const char* levels;
    bool shown;
    size_t warnings, errors;
    const char* label;
  } frames[] = {
      {"an empty console", "", false, 0, 0, "Console"},
      {"information alone is no news", "II", false, 0, 0, "Console"},
      {"a warning arrives out of view", "IIW", false, 1, 0, "Console (1)"},
      {"then an error", "IIWIE", false, 1, 1, "Console (2)"},
      {"the Console shown: all seen", "IIWIE", true, 0, 0, "Console"},
      {"lines arriving while shown are seen", "IIWIEW", true, 0, 0, "Console"},
      {"out of view again: only the new error counts", "IIWIEWE", false, 0, 1, "Console (1)"},
      {"cleared while out of view", "", false, 0, 0, "Console"},
      {"and filled again", "EW", false, 1, 1, "Console (2)"},
  };
  // One memory runs through all the frames, so their order matters. After six lines have been
  // seen, the seventh, an E, is the only one to count. The cleared console has to reset the
  // memory: if six lines still passed for seen, the two of "EW" would count as none.
  ConsoleSeen mem;
  for (const Frame& f : frames) {
    std::vector<LogLine> lines;
    for (const char* c = f.levels; *c; ++c)
      lines.push_back({*c == 'W' ? LogLevel::Warning : *c == 'E' ? LogLevel::Error : LogLevel::Info, "x"});
    ConsoleUnseen u = ConsoleSeen_Update(mem, lines, f.shown);
    EXPECT_EQ(u.warnings, f.warnings) << f.what;
    EXPECT_EQ(u.errors, f.errors) << f.what;
    EXPECT_EQ(ConsoleTab_Label(u), f.label) << f.what;
  }
}

// Texts in the scene placed one after another: each keeps its own spot when
// it is free and otherwise moves below the text it meets.
TEST(ViewportLabels, TextsAtTheSameSpotStackInsteadOfOverlapping) {
  struct Place {
    orvel::Rect want;
    float wantY;  // where it ends up
  };
  struct Case {
    const char* what;
    std::vector<Place> places;
  } cases[] = {
      {"apart: each where it belongs", {{{0, 0, 60, 14}, 0}, {{100, 0, 60, 14}, 0}, {{0, 40, 60, 14}, 40}}},
      {"the game size, then a node's name at the origin", {{{-2, -17, 70, 14}, -17}, {{6, -9, 50, 14}, -2}}},
      {"three names at one point stack downwards",
       {{{10, 10, 50, 14}, 10}, {{10, 10, 40, 14}, 25}, {{10, 10, 60, 14}, 40}}},
      {"a name that meets two moves below both", {{{0, 0, 50, 14}, 0}, {{40, 10, 50, 14}, 15}, {{30, 5, 30, 14}, 30}}},
  };
  // A text that meets another goes to that one's bottom plus a gap of 1: three at y 10 with a
  // height of 14 end at 10, 25 and 40. After a move the search has to go on, as in the last case:
  // from 5 the text drops below the first to 15, meets the second there and ends at 30.
  for (const Case& c : cases) {
    // ViewportLabel_Place adds each spot it gives to this list, and the next text is tested
    // against it, so the order of the calls decides which text keeps its spot.
    std::vector<orvel::Rect> placed;
    for (size_t i = 0; i < c.places.size(); ++i) {
      orvel::Rect at = ViewportLabel_Place(placed, c.places[i].want);
      EXPECT_FLOAT_EQ(at.y, c.places[i].wantY) << c.what << ", text " << i;
      EXPECT_FLOAT_EQ(at.x, c.places[i].want.x) << c.what << ", text " << i << ": only moved down";
    }
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const orvel::Rect &a = placed[i], &b = placed[j];
        // Strict comparisons, so rectangles that merely share an edge do not count as overlapping.
        bool meet = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        EXPECT_FALSE(meet) << c.what << ": texts " << i << " and " << j << " overlap";
      }
  }
}

// A crowd of names on one spot (a flat scene of many nodes at the origin)
// stacks down to the canvas's bottom edge: the names above it stand where
// they stand without an edge, and those pushed past it keep no place, so
// each costs what the canvas holds.
TEST(ViewportLabels, ACrowdOnOneSpotKeepsOnlyThePlacesAboveTheBottom) {
  const float bottom = 600;
  std::vector<orvel::Rect> bounded, unbounded;
  size_t above = 0;
  for (int i = 0; i < 20000; ++i) {
    const orvel::Rect want{10, 10, 50, 14};
    const orvel::Rect at = ViewportLabel_Place(bounded, want, bottom);
    // The first 200 names are enough for the comparison, since the edge is reached after 40.
    // Without an edge each name keeps a place that the next ones have to pass, so comparing all
    // 20,000 would make the test slow.
    if (i < 200) {
      const orvel::Rect free = ViewportLabel_Place(unbounded, want);
      // Above the edge the positions have to be equal. Past it just the side of the edge is
      // compared, since the bounded search need not find the exact spot there.
      if (free.y < bottom) { EXPECT_FLOAT_EQ(at.y, free.y) << "name " << i; }
      EXPECT_EQ(at.y >= bottom, free.y >= bottom) << "name " << i;
    }
    if (at.y < bottom) ++above;
    EXPECT_FLOAT_EQ(at.x, 10) << "only moved down";
  }
  EXPECT_EQ(bounded.size(), above);
  // Names stand 15 apart from y 10: (600 - 10) / 15 gives 39 whole steps, and the name at the
  // start makes 40. The last has its top at 595 and counts although it reaches past the edge; the
  // next would start at 610.
  EXPECT_EQ(above, size_t((bottom - 10) / 15) + 1) << "one name a line down to the edge";
}

TEST(BottomPanel, TabStripScrollsAWholeTabAtATime) {
  const float w[] = {60, 60, 80, 50, 40, 50, 70, 40, 50, 70, 60};  // 630 with spacing 0
  struct Case {
    const char* what;
    float strip;
    size_t first;
    int steps, reveal;
    size_t want;
  } cases[] = {
      {"room for all: never scrolls", 1000, 0, 3, -1, 0},
      {"a wheel step moves one tab", 200, 0, 1, -1, 1},
      {"never before the first tab", 200, 0, -1, -1, 0},
      {"never past the tab from which the rest fits", 200, 9, 5, -1, 8},
      {"revealing a tab to the left scrolls back to it", 200, 6, 0, 2, 2},
      {"revealing the last tab brings it in at the right", 200, 0, 0, 10, 8},
      {"a tab already in view stays where it is", 200, 3, 0, 4, 3},
      {"a strip narrower than one tab still shows the revealed tab first", 30, 0, 0, 6, 6},
  };
  // After the widths come the spacing, the strip's width, the first tab shown, the wheel steps and
  // the tab to reveal, -1 for none. With a strip of 200 the limit is tab 8: 50 + 70 + 60 = 180
  // fits, and with tab 7 it would be 220. That is why five steps from tab 9 end at 8, and why
  // revealing the last tab gives 8 too.
  for (const Case& c : cases) EXPECT_EQ(TabStrip_First(w, 0, c.strip, c.first, c.steps, c.reveal), c.want) << c.what;
}

TEST(StatusBar, SelectionTextNamesThePrimaryNodeOfTheCurrentScene) {
  State s = makeState();
  EXPECT_EQ(StatusBar_Selection(s), "nothing selected");
  s.primaryNode = 1;
  EXPECT_EQ(StatusBar_Selection(s), "a1 (Node2D)");
  // primaryNode is an index into the current scene's nodes and can outlive a change of scene, so
  // it has to be checked against the number of nodes before it is used.
  s.primaryNode = 7;  // left over from another scene
  EXPECT_EQ(StatusBar_Selection(s), "nothing selected");
}

// A node named after its kind (as every new node is) is named once where
// the reader sees its name and kind together: "Node", never "Node (Node)"
// or "the Node Node".
TEST(StatusBar, ANodeNamedAfterItsKindIsNamedOnce) {
  struct Case {
    const char* name;
    const char* kind;
    const char* nameAndKind;
    const char* kindAndName;
  } cases[] = {
      {"Player", "Sprite", "Player (Sprite)", "Sprite Player"},
      {"Node", "Node", "Node", "Node"},
      {"Sprite", "Sprite", "Sprite", "Sprite"},
      {"node", "Node", "node (Node)", "Node node"},
      {"Sprite 2", "Sprite", "Sprite 2 (Sprite)", "Sprite Sprite 2"},
  };
  // The name is dropped only when it equals the kind exactly: "node" differs from "Node" by case
  // and "Sprite 2" has more to it, so both parts are kept for these.
  for (const Case& c : cases) {
    EXPECT_EQ(Node_NameAndKind(c.name, c.kind), c.nameAndKind) << c.name;
    EXPECT_EQ(Node_KindAndName(c.kind, c.name), c.kindAndName) << c.name;
  }
  State s = makeState();
  s.primaryNode = 1;
  State_CurrentScene(s)->nodes[1].name = "Node2D";
  EXPECT_EQ(StatusBar_Selection(s), "Node2D");
}

TEST(StatusBar, TitleMarksUnsavedChanges) {
  State s = makeState();
  EXPECT_EQ(Session_Title(s), "Test - Ambervane Editor");
  s.editVersion = s.savedVersion + 1;
  EXPECT_EQ(Session_Title(s), "Test* - Ambervane Editor");
  // The versions are made equal again, so the second star comes from changedOutsideHistory alone.
  // Either sign is enough to mark the title.
  s.editVersion = s.savedVersion;
  s.changedOutsideHistory = true;
  EXPECT_EQ(Session_Title(s), "Test* - Ambervane Editor");
}

// Long project, scene and node names give way in the status bar, cut with
// an ellipsis, so that its right half (frame rate, tool, play state and game
// size) stays whole inside the window; with room enough nothing is cut.
TEST(StatusBar, LongNamesGiveWayToTheRightHalf) {
  const std::string longer = "_With_An_Extremely_Long_Name_For_The_Status_Bar_Of_A_Narrow_Window";
  struct Case {
    const char* what;
    uint32_t w;
    bool longNames, cut;
  } cases[] = {
      {"long names at 1440", 1440, true, true},
      {"long names at 1024", 1024, true, true},
      {"short names at 1024", 1024, false, false},
      {"long names at 3000", 3000, true, false},
  };
  for (const Case& c : cases) {
    main_view_test::Window w(c.w, 700);
    // A fixed game size gives the bar a text that is known in advance and can be looked for below.
    w.s.project.gameSize = {1280, 720};
    if (c.longNames) {
      w.s.project.name += longer;
      w.s.project.scenes[0].name += longer;
      w.s.project.scenes[0].nodes.mut()[0].name += longer;
    }
    w.s.primaryNode = 0;
    w.frame();
    w.frame();
    // The bar's texts: those along the window's foot.
    std::vector<orvel::Paint_Record> bar;
    for (const orvel::Paint_Record& r : w.win.ops(orvel::Paint_Op::Text))
      if (r.rect.y > 700 - 24) bar.push_back(r);
    // Searches the bar's texts only and hides the menu helper of the same name. It returns a
    // pointer into the vector, so nothing may be added to bar while a result is in use.
    auto find = [&](std::string_view part) -> const orvel::Paint_Record* {
      for (const orvel::Paint_Record& r : bar)
        if (r.text.find(part) != std::string::npos) return &r;
      return nullptr;
    };
    for (const char* right : {" fps \u00b7 viewport ", "Tool: Select", "Stopped", "1280x720"}) {
      const orvel::Paint_Record* r = find(right);
      ASSERT_NE(r, nullptr) << c.what << ": " << right;
      EXPECT_EQ(r->text.find("\u2026"), std::string::npos) << c.what << ": " << r->text;
      EXPECT_LE(r->rect.x + r->rect.w, float(c.w)) << c.what << ": " << right << " lies inside the window";
    }
    const orvel::Paint_Record* game = find("1280x720");
    const orvel::Paint_Record* selection = find("Selection: ");
    ASSERT_NE(selection, nullptr) << c.what;
    // The game size was found in the loop above, which asserts it, so the pointer is valid here.
    EXPECT_LE(selection->rect.x + selection->rect.w, game->rect.x) << c.what << ": the texts don't overlap";
    // One shortened text among the three on the left is enough for a cut, since it does not matter
    // which name gives way. Where there is room, none of the three may end in an ellipsis.
    bool anyCut = false;
    for (const char* left : {"\uf0e8  ", "Scene: ", "Selection: "}) {
      const orvel::Paint_Record* r = find(left);
      ASSERT_NE(r, nullptr) << c.what << ": " << left;
      anyCut = anyCut || r->text.ends_with("\u2026");
    }
    EXPECT_EQ(anyCut, c.cut) << c.what;
  }
}

TEST(FrameStats, CountsFramesOfTheLastFullSecond) {
  FrameStats f;
  FrameStats_Count(f, 1000);
  EXPECT_EQ(f.fps, 0) << "0 until a second has passed";
  // Times are in nanoseconds and these 29 frames come 30 ms apart, so the last lies 870 ms after
  // the first and the second is not yet full.
  for (int i = 1; i < 30; ++i) FrameStats_Count(f, 1000 + int64_t(i) * 30000000);
  EXPECT_EQ(f.fps, 0);
  FrameStats_Count(f, 1000 + 1000000000);
  // The frame at 1000, the 29 after it and the one exactly a second later make 31. That closing
  // frame belongs to the second it ends, so the new window starts at 0 and does not count it
  // again.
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
    Temp_Dir dir;
    State s = makeState();
    // A folder whose parent is a file cannot be written.
    test_support::write_file((dir.path / "file").string(), "x");
    s.project.folder = (c.saveFails ? dir.path / "file" / "project" : dir.path / "project").string();
    // This flag makes the project count as changed without an edit or a step in the undo history.
    if (c.modified) s.changedOutsideHistory = true;
    Command first = act(s, Action::Quit);
    EXPECT_EQ(s.session.confirmOpen, c.promptShown) << c.what;
    // With nothing to save there is no question to answer, so the first command already tells
    // whether the editor quits, and the rest of the case is skipped.
    if (!c.promptShown) {
      EXPECT_EQ(first.kind == orvel::Command_Kind::Quit, c.quits) << c.what;
      continue;
    }
    // While the prompt is open the quit is held back: the action gives no command, and the answer
    // decides what comes of it.
    EXPECT_EQ(first.kind, orvel::Command_Kind::None) << c.what;
    Command answer = send(s, Confirm_Chosen{c.answer});
    EXPECT_FALSE(s.session.confirmOpen) << c.what;
    // The pending action is dropped whatever the answer, even when saving fails. If it stayed, the
    // Discard sent next would quit an editor that the user had chosen to keep open.
    EXPECT_EQ(s.session.pending, SessionAction::None) << c.what;
    EXPECT_EQ(answer.kind == orvel::Command_Kind::Quit, c.quits) << c.what;
    // The pending action runs once: a second answer does nothing.
    EXPECT_EQ(send(s, Confirm_Chosen{ConfirmChoice::Discard}).kind, orvel::Command_Kind::None) << c.what;
  }
}

}  // namespace
