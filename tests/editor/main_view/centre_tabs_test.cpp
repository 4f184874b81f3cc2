// The centre's header: where the tabs and the toolbar go, the tab scroller's
// arithmetic, and in the whole window the close buttons, the scroller that
// reaches tabs past the header's end, closing a modified component (which
// asks first) and a script tab's placeholder centre.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/whole_file.h"
#include "editor/session/scene_tabs.h"
#include "editor/main_view/h_scroll.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/status_bar.h"
#include "editor/code_tabs/view/code_tab_text.h"
#include "editor/main_view/viewport_view.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/project/component_edit.h"
#include "editor/project/modified_mark.h"
#include "main_view_fixture.h"
#include "orvel/widget/widget_store.h"

namespace {

using namespace main_view_test;

// In each row room is centre - toolbar - 16, for example 800 - 300 - 16 = 484. From 200 upwards
// the strip takes exactly that room on one line. Below 200 the toolbar moves down and the strip
// becomes centre - 8, so 515 gives 507. The room may be negative, as in 200 - 320 - 16 = -136, and
// is still reported as it is.
TEST(CentreHeader, ToolbarDropsToASecondLineBelow200ForTheTabs) {
  struct Case {
    const char* what;
    float centre, toolbar, spacing;
    float room, strip;
    bool oneRow;
  } cases[] = {
      {"wide centre: one row, the tabs get what the toolbar leaves", 800, 300, 4, 484, 484, true},
      {"exactly 200 left for the tabs is still one row", 516, 300, 4, 200, 200, true},
      {"199 left: the toolbar goes under a strip as wide as the centre", 515, 300, 4, 199, 507, false},
      {"before the renderer the toolbar counts 0", 300, 0, 4, 284, 284, true},
      {"a centre narrower than the toolbar still lays the strip out", 200, 320, 4, -136, 192, false},
  };
  for (const Case& c : cases) {
    CenterHeaderLayout l = CenterHeader_Layout(c.centre, c.toolbar, c.spacing);
    EXPECT_FLOAT_EQ(l.room, c.room) << c.what;
    EXPECT_FLOAT_EQ(l.stripWidth, c.strip) << c.what;
    EXPECT_EQ(l.oneRow, c.oneRow) << c.what;
  }
}

// The allowed range runs from 0 to content - view, here 1000 - 300 = 700, and shrinks to 0 alone
// when the content fits.
TEST(CentreHeader, ScrollOffsetStaysInsideTheStrip) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    float offset, content, view, want;
  } cases[] = {
      {"inside the range: kept", 50, 1000, 300, 50},
      {"past the end: the last pixel meets the right edge", 800, 1000, 300, 700},
      {"before the start: 0", -10, 1000, 300, 0},
      {"content that fits never scrolls", 30, 200, 300, 0},
      {"content exactly as wide as the window", 1, 300, 300, 0},
      {"a NaN offset restarts at 0", nan, 1000, 300, 0},
      {"an unknown content width keeps the strip at its start", 40, nan, 300, 0},
  };
  // NaN compares unequal to everything, so a clamp that let a NaN through would fail here.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(HScroll_Clamp(c.offset, c.content, c.view), c.want) << c.what;
}

// The visible part runs from offset to offset + view. A tab past the right edge gives right -
// view, 600 - 300 = 300, and one before the left edge gives its own left, 100. For the tab from
// 500 to 900 the right-edge rule would give 600 and hide its start, so the result is 500.
TEST(CentreHeader, RevealMovesAsLittleAsItCan) {
  struct Case {
    const char* what;
    float offset, view, left, right, want;
  } cases[] = {
      {"already in view: unchanged", 100, 300, 150, 250, 100},
      {"past the right edge: its right end meets the edge", 0, 300, 500, 600, 300},
      {"before the left edge: its left end meets the edge", 400, 300, 100, 200, 100},
      {"wider than the window: its left end wins", 0, 300, 500, 900, 500},
      {"touching the right edge exactly: unchanged", 0, 300, 200, 300, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(HScroll_RevealOffset(c.offset, c.view, c.left, c.right), c.want) << c.what;
}

TEST(CentreTabs, LabelsMarkUnsavedScenesAndScripts) {
  State s = core_test::makeState(2);
  // Every scene starts out as saved, so any mark seen later comes from the edits made in this
  // test.
  for (SceneDef& sc : s.project.scenes) Scene_MarkSaved(sc);
  core_test::send(s, Scene_Tab_Changed{0});
  EXPECT_EQ(SceneTab_Text(s, 0).label, "A") << "a saved scene has no mark";
  EXPECT_EQ(SceneTab_Text(s, 0).tooltip, "Scene A");

  // The rename changes the name of node 0 and not of the scene, so the label still reads A and
  // only the mark is new.
  core_test::send(s, Rename_Started{0});
  core_test::send(s, Rename_Text_Changed{"renamed"});
  core_test::send(s, Rename_Committed{true});
  EXPECT_EQ(SceneTab_Text(s, 0).label, "\uf111 A") << "an edit marks the current scene's tab at once";
  // The shortcut in the expected text is looked up in the state's keymap and not written out, so a
  // changed default chord does not break this check.
  EXPECT_EQ(SceneTab_Text(s, 0).tooltip, "Scene A (unsaved changes: Save" + keyParen(s, Action::Save_Project) + ")");
  EXPECT_EQ(SceneTab_Text(s, 1).label, "B") << "the other scene is untouched";

  core_test::send(s, Scene_Tab_Changed{1});
  EXPECT_EQ(SceneTab_Text(s, 0).label, "\uf111 A") << "the mark stays while another scene is in front";
  core_test::send(s, Scene_Tab_Changed{0});
  // Scene 0 is brought to the front again before the undo, which takes back the node's rename.
  core_test::act(s, Action::Undo);
  EXPECT_EQ(SceneTab_Text(s, 0).label, "A") << "undoing back to the saved text clears the mark";

  // A scene with a component path gets another icon, and its tooltip is the path instead of the
  // scene's name.
  SceneDef c = core_test::makeScene("door", {"frame"});
  c.component = "components/door.component.xml";
  c.opened = true;
  s.project.scenes.push_back(std::move(c));
  // The scene is marked through the list, at index 2 behind A and B, because c was moved from on
  // the line above.
  Scene_MarkSaved(s.project.scenes[2]);
  EXPECT_EQ(SceneTab_Text(s, 2).label, "\uf1b3 door");
  EXPECT_EQ(SceneTab_Text(s, 2).tooltip, "components/door.component.xml");

  struct Case {
    const char* what;
    // The second value of a CodeTab is whether the script has unsaved changes.
    CodeTab tab;
    std::string label;
  } cases[] = {
      {"a saved script: icon, two blanks and its file name", {"scripts/player.odin", false}, "\uf1c9  player.odin"},
      {"unsaved changes add a blank and a dot", {"scripts/player.odin", true}, "\uf1c9  player.odin \u25cf"},
      {"an empty path shows a dot for its name", {"", false}, "\uf1c9  ."},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CodeTab_Text(k.tab).label, k.label) << k.what;
    EXPECT_EQ(CodeTab_Text(k.tab).tooltip, k.tab.path) << k.what;
  }
}

// A window whose project has n scenes with long names, scene 0 current.
struct TabsWindow {
  Window w;
  // n must be at least 1, since scene 0 is taken as the current one. The starting scene is cleared
  // first, so tab p belongs to scene p.
  explicit TabsWindow(int n) {
    w.s = core_test::makeState(1);
    w.s.project.scenes.clear();
    for (int i = 0; i < n; ++i)
      w.s.project.scenes.push_back(core_test::makeScene("Level with a long name " + std::to_string(i), {"n"}));
    // Ids are given once the whole list is in place and before the first frame draws it.
    SceneDef_AssignIds(w.s.project.scenes);
    for (int i = 0; i < 3; ++i) w.frame();
  }
  orvel::Rect strip() { return w.rect_of(std::string(kCenterTabsKey)); }
  // The zone takes in the label and the close button together, while the key "scene-tab-p" alone
  // stands for the label. Checks that a tab is wholly in view need the zone.
  orvel::Rect whole(int p) { return w.rect_of(EditorTab_ZoneKey("scene-tab-" + std::to_string(p))); }
  // Reads the strip's scroll position from the widget store. The strip moves sideways, but its
  // offset is kept in scroll_y. -1 means the store has no state for the strip, a value that a real
  // offset, which is never below 0, cannot be mistaken for.
  float offset() {
    auto it = w.win.store.states.find(orvel::widget_id_from_text(kCenterTabsKey));
    return it == w.win.store.states.end() ? -1 : orvel::widget_memory<orvel::Scroll_Memory>(it->second).scroll_y;
  }
  // Positive steps move towards the last tab and negative ones towards the first.
  void wheel(float steps) {
    orvel::Rect r = strip();
    // The pointer rests on the middle of the strip for one frame before the scroll arrives, so
    // that the wheel acts on the strip.
    w.input.mouse_pos[0] = r.x + r.w / 2;
    w.input.mouse_pos[1] = r.y + r.h / 2;
    w.frame();
    w.input.scroll[1] = -steps;  // wheel down: towards the last tab
    w.frame();
    w.frame();
  }
};

TEST(CentreTabs, ANarrowCentrePutsTheToolbarUnderTheTabs) {
  struct Case {
    const char* what;
    float left, right;
    bool secondLine;
  } cases[] = {
      {"room beside the toolbar: one line", 240, 300, false},
      {"wide side columns leave the centre 200 wide: the toolbar drops", 600, 500, true},
  };
  for (const Case& c : cases) {
    Window w;
    // The column widths are set before the first frame, so the header is laid out with them from
    // the start.
    w.s.layout.leftWidth = c.left;
    w.s.layout.rightWidth = c.right;
    for (int i = 0; i < 3; ++i) w.frame();
    orvel::Rect tab = w.rect_of("scene-tab-0"), zoom = w.rect_of("viewport-zoom");
    ASSERT_GT(tab.w, 0) << c.what;
    ASSERT_GT(zoom.w, 0) << c.what;
    // The zoom control stands for the whole toolbar. It is on the second line when its top is at
    // or below the bottom of the first tab.
    EXPECT_EQ(zoom.y >= tab.y + tab.h, c.secondLine) << c.what;
    orvel::Rect strip = w.rect_of(std::string(kCenterTabsKey));
    // The centre's width is worked out again from the workspace size of the drawn frames, and the
    // strip must fit inside it on one line or two.
    EXPECT_LE(strip.w, Workspace_Columns(w.s.layout.workspaceSize.x, c.left, c.right).centre) << c.what;
  }
}

TEST(CentreTabs, CloseButtonsShowOnlyWithTwoTabs) {
  TabsWindow one(1);
  EXPECT_GT(one.w.rect_of("scene-tab-0").w, 0);
  // A width of 0 means that no such widget was drawn. The tests use this throughout to check that
  // something is missing.
  EXPECT_EQ(one.w.rect_of("scene-tab-0-close").w, 0) << "the only tab cannot close";
  TabsWindow two(2);
  EXPECT_GT(two.w.rect_of("scene-tab-0-close").w, 0);
  EXPECT_GT(two.w.rect_of("scene-tab-1-close").w, 0);
  orvel::Rect label = two.w.rect_of("scene-tab-1"), close = two.w.rect_of("scene-tab-1-close");
  EXPECT_NEAR(close.x, label.x + label.w, 0.5f) << "the close button sits at the tab's right end";
}

TEST(CentreTabs, OverflowingTabsScrollToTheLastAndNoFurther) {
  TabsWindow t(12);
  orvel::Rect strip = t.strip();
  ASSERT_GT(strip.w, 0);
  orvel::Rect last = t.whole(11);
  ASSERT_GT(last.w, 0);
  // The rest of the test needs tabs that overflow, so this is checked before the wheel turns.
  EXPECT_GT(last.x + last.w, strip.x + strip.w) << "twelve long tabs do not fit the header";
  EXPECT_FLOAT_EQ(t.offset(), 0);

  t.wheel(1);
  EXPECT_FLOAT_EQ(t.offset(), kHScrollStep) << "one wheel step moves the strip one step";
  // 500 steps go far beyond the strip's length, so the result depends on the clamp and not on how
  // wide the labels come out.
  t.wheel(500);
  // Scrolling moves the tabs, so the rectangle has to be read again, while that of the strip
  // itself stays valid.
  last = t.whole(11);
  EXPECT_NEAR(last.x + last.w, strip.x + strip.w, 1.0f) << "the end of the strip stops at the header's edge";
  float most = t.offset();
  t.wheel(3);
  EXPECT_FLOAT_EQ(t.offset(), most) << "no scrolling past the end";

  // The last tab, now in view, takes a click.
  t.w.click(t.w.rect_of("scene-tab-11"));
  EXPECT_EQ(t.w.s.currentScene, 11);
  t.wheel(-500);
  EXPECT_FLOAT_EQ(t.offset(), 0) << "back at the start";
}

TEST(CentreTabs, TheActiveTabIsBroughtIntoViewWhole) {
  TabsWindow t(12);
  // The tab is chosen by a message and not by a click, because it need not be on screen yet.
  core_test::send(t.w.s, Scene_Tab_Changed{10});
  for (int i = 0; i < 3; ++i) t.w.frame();
  orvel::Rect strip = t.strip(), tab = t.whole(10);
  EXPECT_GE(tab.x, strip.x - 0.5f);
  EXPECT_LE(tab.x + tab.w, strip.x + strip.w + 0.5f) << "the whole tab, close button included, shows";
  // The wheel may then move away from it: the reveal does not snap back.
  t.wheel(-500);
  // The reveal must run only when the active tab changes. If it ran on every frame, it would pull
  // the strip back to tab 10 and the offset would not stay at 0.
  EXPECT_FLOAT_EQ(t.offset(), 0);
  // Choosing another tab reveals again.
  core_test::send(t.w.s, Scene_Tab_Changed{11});
  for (int i = 0; i < 3; ++i) t.w.frame();
  tab = t.whole(11);
  EXPECT_LE(tab.x + tab.w, strip.x + strip.w + 0.5f);
}

TEST(CentreTabs, CloseButtonsCloseTheirTab) {
  struct Case {
    const char* what;
    int current, closed;
    // These are scene indexes and not tab positions. Closing a tab leaves its scene in the
    // project, so closing scene 1 of three gives {0, 2}, and the scene in front afterwards is 2,
    // not 1.
    std::vector<int64_t> tabsAfter;
    int currentAfter;
  } cases[] = {
      {"a tab behind the current one only hides", 0, 1, {0, 2}, 0},
      {"the current tab gives way to the next", 1, 1, {0, 2}, 2},
      {"the current last tab gives way to the one before", 2, 2, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    TabsWindow t(3);
    // This goes straight to the state and not through the window, so it does not add to the
    // window's count of Scene_Tab_Changed, which must be 0 at the end.
    core_test::send(t.w.s, Scene_Tab_Changed{c.current});
    for (int i = 0; i < 3; ++i) t.w.frame();
    t.w.click(t.w.rect_of("scene-tab-" + std::to_string(c.closed) + "-close"));
    ASSERT_EQ(t.w.count<Scene_Tab_Closed>(), 1) << c.what;
    EXPECT_EQ(ViewportTabScenes(t.w.s), c.tabsAfter) << c.what;
    EXPECT_EQ(t.w.s.currentScene, c.currentAfter) << c.what;
    EXPECT_EQ(t.w.count<Scene_Tab_Changed>(), 0) << c.what << ": the close button does not also select its tab";
  }
}

// A project folder holding components/door.component.xml with one node,
// its component scene open beside scene A and current.
struct ComponentWindow {
  // Declared before the window so that it is destroyed after it: the folder is there for as long
  // as the window exists.
  test_support::Temp_Dir dir;
  Window w;
  int64_t door = -1;
  ComponentWindow() {
    w.s.project.folder = dir.path.string();
    SceneDef c = core_test::makeScene("door", {"frame"});
    c.component = "components/door.component.xml";
    c.opened = true;
    w.s.project.scenes.push_back(std::move(c));
    SceneDef_AssignIds(w.s.project.scenes);
    // The component is the last scene in the list. The literal 1 in the messages and in the key
    // "scene-tab-1-close" is this same index, as scene A comes before it.
    door = int64_t(w.s.project.scenes.size()) - 1;
    // The order matters here. The file is written and the scene marked as saved while the node is
    // still called "frame", and only then is it renamed to "hinge". The file and the open scene
    // therefore differ by exactly this one edit.
    EXPECT_EQ(Project_WriteComponent(w.s.project, w.s.project.scenes[size_t(door)]), "");
    Scene_MarkSaved(w.s.project.scenes[size_t(door)]);
    core_test::send(w.s, Scene_Tab_Changed{1});
    core_test::send(w.s, Rename_Started{0});
    core_test::send(w.s, Rename_Text_Changed{"hinge"});
    core_test::send(w.s, Rename_Committed{true});
    for (int i = 0; i < 3; ++i) w.frame();
  }
  // Looks the scene up by index on each call, so it stays right after an action that replaces the
  // scene's contents. Don't hold the reference while the scene list may grow.
  SceneDef& scene() { return w.s.project.scenes[size_t(door)]; }
  std::string file() {
    std::string text;
    // Reads the file from the disk, at most 1 << 20 bytes (1 MiB), so the tests see what was
    // really saved and not what the state holds.
    ambervane::File_ReadWhole((dir.path / "components/door.component.xml").string(), text, 1 << 20);
    return text;
  }
};

TEST(CentreTabs, ClosingAModifiedComponentAsksFirst) {
  struct Case {
    const char* what;
    std::string button;
    bool tabStays;
    std::string node, log;
    bool fileHasEdit;
  } cases[] = {
      {"Cancel keeps the tab and the edit", "component-prompt-cancel", true, "hinge", "", false},
      {"Don't Save puts the file's nodes back and closes", "component-prompt-discard", false, "frame",
       "components/door.component.xml: changes thrown away", false},
      {"Save writes the file and closes", "component-prompt-save", false, "hinge",
       "Saved components/door.component.xml", true},
  };
  for (const Case& c : cases) {
    ComponentWindow cw;
    Window& w = cw.w;
    // These two checks confirm the starting point, an edit that is not yet saved. Without one the
    // close button would have nothing to ask about.
    ASSERT_EQ(cw.scene().nodes[0].name, "hinge") << c.what;
    ASSERT_TRUE(Scene_IsDirty(w.s.project, cw.door, w.s.editVersion)) << c.what;
    w.frame();
    w.click(w.rect_of("scene-tab-1-close"));
    ASSERT_TRUE(w.s.componentClose.open) << c.what << ": the question shows";
    EXPECT_EQ(w.s.componentClose.scene, cw.door) << c.what;
    EXPECT_EQ(ViewportTabScenes(w.s).size(), 2u) << c.what << ": the tab waits for the answer";
    // The question has to be drawn before its buttons have rectangles to click.
    w.frame();
    w.frame();
    ASSERT_GT(w.rect_of(c.button).w, 0) << c.what;
    w.click(w.rect_of(c.button));
    EXPECT_FALSE(w.s.componentClose.open) << c.what;
    EXPECT_EQ(ViewportTabScenes(w.s).size(), c.tabStays ? 2u : 1u) << c.what;
    EXPECT_EQ(cw.scene().nodes[0].name, c.node) << c.what;
    // Cancel has no log line to compare, so its row leaves the text empty and skips this check.
    if (!c.log.empty()) { EXPECT_EQ(core_test::lastLog(w.s), c.log) << c.what; }
    // "hinge" can only be in the file if Save wrote it. After Cancel and Don't Save the file must
    // still hold the old name.
    EXPECT_EQ(cw.file().find("hinge") != std::string::npos, c.fileHasEdit) << c.what;
    if (!c.tabStays) {
      EXPECT_FALSE(Scene_IsDirty(w.s.project, cw.door, w.s.editVersion)) << c.what;
      for (const UndoCommand& e : w.s.undoStack) {
        // Only Don't Save has to drop the component's undo steps, because they describe edits to
        // nodes that the file's nodes have replaced. The steps are matched by the scene's id, not
        // by its index in the list.
        if (c.button == "component-prompt-discard") {
          EXPECT_NE(e.scene, cw.scene().id) << c.what << ": the component's undo steps go";
        }
      }
    }
  }
}

// Don't Save takes the component back to its file: when it was the only
// change since the save, nothing is left unsaved and the mark goes.
TEST(CentreTabs, DontSaveOnAComponentLeavesModifiedOnlyWhatElseChanged) {
  struct Case {
    const char* what;
    bool otherEdit;  // a node of scene A renamed after the component's edit
    bool modified;
  } cases[] = {
      {"only the component changed since the save: saved again", false, false},
      {"a scene changed as well: still modified", true, true},
  };
  for (const Case& c : cases) {
    ComponentWindow cw;
    Window& w = cw.w;
    // This edit is made in scene A, so throwing away the component's changes must not touch it,
    // and the project has to stay modified.
    if (c.otherEdit) {
      core_test::send(w.s, Scene_Tab_Changed{0});
      core_test::send(w.s, Rename_Started{0});
      core_test::send(w.s, Rename_Text_Changed{"moved"});
      core_test::send(w.s, Rename_Committed{true});
    }
    ASSERT_TRUE(State_Modified(w.s)) << c.what;
    // In the second case scene A is in front by now, so this also covers closing a modified
    // component that is not the current tab.
    core_test::send(w.s, Scene_Tab_Closed{1});
    ASSERT_TRUE(w.s.componentClose.open) << c.what;
    core_test::send(w.s, Component_Close_Chosen{ConfirmChoice::Discard});
    // Shows that the changes really were thrown away, so the modified state read below is the one
    // after Don't Save.
    ASSERT_EQ(core_test::lastLog(w.s), "components/door.component.xml: changes thrown away") << c.what;
    EXPECT_EQ(State_Modified(w.s), c.modified) << c.what;
    // The star in the window's title must agree with State_Modified in both cases.
    EXPECT_EQ(Session_Title(w.s).find('*') != std::string::npos, c.modified) << c.what << ": " << Session_Title(w.s);
  }
}

TEST(CentreTabs, AComponentThatCannotBeWrittenStaysOpenWithItsChanges) {
  ComponentWindow cw;
  Window& w = cw.w;
  // The project now points to a subfolder that was never created, so the component can be neither
  // written nor read. The edit was made before this and lives only in memory.
  cw.w.s.project.folder = (cw.dir.path / "gone").string();
  core_test::send(w.s, Scene_Tab_Closed{1});
  ASSERT_TRUE(w.s.componentClose.open);
  core_test::send(w.s, Component_Close_Chosen{ConfirmChoice::Save});
  EXPECT_EQ(ViewportTabScenes(w.s).size(), 2u);
  EXPECT_EQ(cw.scene().nodes[0].name, "hinge");
  // Stops the test when the log is empty, as back() on an empty list is undefined.
  ASSERT_FALSE(w.s.log.empty());
  EXPECT_EQ(w.s.log.back().level, LogLevel::Error);
  // Don't Save cannot read the file either: the edit stays.
  core_test::send(w.s, Scene_Tab_Closed{1});
  core_test::send(w.s, Component_Close_Chosen{ConfirmChoice::Discard});
  EXPECT_EQ(ViewportTabScenes(w.s).size(), 2u);
  EXPECT_EQ(cw.scene().nodes[0].name, "hinge");
  EXPECT_EQ(w.s.log.back().level, LogLevel::Error);
}

TEST(CentreTabs, AScriptTabWhoseFileIsNotOpenSaysSoAndCloses) {
  Window w;
  // The tab is put straight into the state without opening the script, so no editor holds its
  // file.
  w.s.code.tabs = {{"scripts/player.odin", false}};
  // active counts from 1: 1 is the first script tab, whose widget is "code-tab-0", and 0 puts the
  // scene in front, as the end of the test shows.
  w.s.code.active = 1;
  for (int i = 0; i < 3; ++i) w.frame();
  EXPECT_GT(w.rect_of("code-tab-0").w, 0);
  EXPECT_GT(w.rect_of("code-tab-0-close").w, 0) << "a script tab always closes";
  EXPECT_EQ(w.rect_of("viewport-canvas").w, 0) << "the scene canvas gives way to the script";
  ASSERT_GT(w.rect_of("code-canvas").w, 0);
  ASSERT_GT(w.rect_of("panel-code-save").w, 0);

  w.click(w.rect_of("panel-code-save"));
  EXPECT_EQ(w.count<Code_Save_Requested>(), 0) << "nothing to save while no editor holds the file";
  // The log's length is noted just before the click on the canvas, so that only lines added by
  // this click would count.
  size_t lines = w.s.log.size();
  w.click(w.rect_of("code-canvas"));
  EXPECT_EQ(w.count<Code_Focused>(), 1);
  EXPECT_EQ(w.s.log.size(), lines) << "a click where one would type logs nothing";

  // Nothing unsaved: the close button closes the tab without a question,
  // and the scene comes back.
  w.click(w.rect_of("code-tab-0-close"));
  EXPECT_EQ(w.count<Code_Tab_Close_Requested>(), 1);
  EXPECT_TRUE(w.s.code.tabs.empty());
  EXPECT_FALSE(w.s.code.closeDialog);
  EXPECT_EQ(w.s.code.active, 0);
  // The click changed the state, and one more frame is needed to draw the scene canvas again.
  w.frame();
  EXPECT_GT(w.rect_of("viewport-canvas").w, 0);
}

}  // namespace
