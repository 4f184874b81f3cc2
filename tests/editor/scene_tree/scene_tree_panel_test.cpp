// The scene tree panel without a GPU: where a drop lands and whether it is
// legal, the drop indicator's place, the display rows, the visible window,
// the coloured tree's keys and clicks, and the panel's mouse (double click,
// modifier clicks, right clicks, drags, a vanished rename row), each as the
// messages a frame queues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/store/kind_style.h"
#include "editor/main_view/colored_tree.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/scene_tree/view/scene_tree_panel.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_frame.h"

namespace {

using namespace core_test;
using orvel::Key;

// World (Camera, Ship (Light)), HUD: six rows when all is expanded.
SceneDef hierarchy() {
  SceneDef s;
  s.name = "Play";
  int64_t world = Scene_InsertNode(s, "World", K::Node2D, -1);
  Scene_InsertNode(s, "Camera", K::Camera, world);
  int64_t ship = Scene_InsertNode(s, "Ship", K::Sprite, world);
  Scene_InsertNode(s, "Light", K::Light2D, ship);
  Scene_InsertNode(s, "HUD", K::Node2D, -1);
  return s;
}

std::vector<TreeRow> rowsOf(const SceneDef& s) {
  TreeRowWindow w;
  TreeRows_Window(s, 0, int64_t(s.nodes.size()) + 1, w);
  return w.rows;
}

std::string placeText(const SceneDef& s, DropPlace p) {
  const char* pos[] = {"before", "after", "inside"};
  return std::string(pos[int(p.position)]) + " " + (p.target < 0 ? "top" : s.nodes[size_t(p.target)].name);
}

TEST(SceneTreeDrop, PlaceFromTheRowFraction) {
  SceneDef s = hierarchy();  // rows: World 0, Camera 1, Ship 2, Light 3, HUD 4
  std::vector<TreeRow> rows = rowsOf(s);
  struct Case {
    const char* what;
    float f;
    const char* want;
  } cases[] = {
      {"upper quarter of a row: before it", 2.1f, "before Ship"},
      {"exactly 0.25 counts as inside", 2.25f, "inside Ship"},
      {"middle: inside", 2.5f, "inside Ship"},
      {"exactly 0.75 counts as inside", 2.75f, "inside Ship"},
      {"lower quarter of a leaf: after it", 1.9f, "after Camera"},
      {"lower quarter of an expanded parent: before its first child", 0.9f, "before Camera"},
      {"lower quarter of the last row: after it", 4.9f, "after HUD"},
      {"below the last row: the end of the top level", 5.0f, "inside top"},
      {"far below the rows", 40.0f, "inside top"},
      {"above the first row: before it", -0.5f, "before World"},
  };
  for (const Case& c : cases) EXPECT_EQ(placeText(s, SceneTree_DropPlace(s, rows, c.f)), c.want) << c.what;
  SceneDef empty;
  EXPECT_EQ(SceneTree_DropPlace(empty, {}, 0.3f).target, -1) << "an empty scene drops at the top level";
}

TEST(SceneTreeDrop, Legality) {
  SceneDef s = hierarchy();
  SceneDef comp = hierarchy();
  comp.nodes.mut().pop_back();  // one root: World
  comp.component = "components/Ship.component.xml";
  using P = DropPosition;
  struct Case {
    const char* what;
    const SceneDef* scene;
    int64_t dragged, target;
    P pos;
    bool want;
  } cases[] = {
      {"onto itself", &s, 2, 2, P::Inside, false},
      {"into its own child", &s, 2, 3, P::Inside, false},
      {"before its own descendant", &s, 0, 3, P::Before, false},
      {"onto the node after its subtree", &s, 2, 4, P::Inside, true},
      {"before an earlier node", &s, 3, 1, P::Before, true},
      {"to the top level of a scene", &s, 3, -1, P::Inside, true},
      {"a dragged index out of range", &s, 9, 1, P::Inside, false},
      {"a dragged index below zero", &s, -1, 1, P::Inside, false},
      {"component scene: to the top level", &comp, 3, -1, P::Inside, false},
      {"component scene: beside the root", &comp, 3, 0, P::After, false},
      {"component scene: before the root", &comp, 3, 0, P::Before, false},
      {"component scene: inside the root", &comp, 3, 0, P::Inside, true},
      {"component scene: beside a child of the root", &comp, 3, 1, P::After, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SceneTree_DropLegal(*c.scene, c.dragged, DropPlace{c.target, c.pos}), c.want) << c.what;
}

TEST(SceneTreeDrop, IndicatorRectangles) {
  SceneDef s = hierarchy();
  std::vector<TreeRow> rows = rowsOf(s);
  orvel::Theme th = test_support::test_theme();  // spacing 8 and 16 for steps 2 and 4
  const float R = 26, W = 300;
  using P = DropPosition;
  struct Case {
    const char* what;
    int64_t target;
    P pos;
    orvel::Rect want;
    bool box;
  } cases[] = {
      {"the top level: a line under the last row", -1, P::Inside, {0, 5 * R - 1, W, 2}, false},
      {"inside: the target's row boxed", 2, P::Inside, {0, 2 * R, W, R}, true},
      {"before a depth-1 node: indented line above it", 2, P::Before, {24, 2 * R - 1, W - 24, 2}, false},
      {"after a node: below its visible subtree", 2, P::After, {24, 4 * R - 1, W - 24, 2}, false},
      {"after a top-level node with children", 0, P::After, {8, 4 * R - 1, W - 8, 2}, false},
  };
  for (const Case& c : cases) {
    IndicatorRect got = SceneTree_IndicatorRect(s, rows, DropPlace{c.target, c.pos}, R, W, th);
    EXPECT_EQ(got.rect, c.want) << c.what;
    EXPECT_EQ(got.box, c.box) << c.what;
  }
  // With Ship collapsed its child has no row: "after Ship" sits right below it.
  s.nodes.mut()[2].expanded = false;
  rows = rowsOf(s);
  EXPECT_EQ(SceneTree_IndicatorRect(s, rows, DropPlace{2, P::After}, R, W, th).rect,
            (orvel::Rect{24, 3 * R - 1, W - 24, 2}));
}

TEST(SceneTreeRows, DisplayRowsCarryKindHiddenMarkBadgeAndSelection) {
  State st = makeState(1);
  st.project.scenes[0] = hierarchy();
  SceneDef& s = st.project.scenes[0];
  s.nodes.mut()[2].visible = false;
  s.nodes.mut()[3].scriptMut() = "scripts/light.odin";
  st.selection = {1, 3};
  st.primaryNode = 3;
  orvel::Theme th = test_support::test_theme();
  std::vector<TreeRow> rows = rowsOf(s);
  std::vector<ColoredTreeRow> out;
  SceneTree_DisplayRows(st, s, rows, th, out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2].label, "Ship (hidden)");
  EXPECT_EQ(out[2].textColor, th.fg_muted) << "a hidden node's label is muted";
  EXPECT_EQ(out[2].iconColor, Kind_Style(K::Sprite).color) << "its icon keeps the kind colour";
  EXPECT_EQ(out[2].icon, "\uF03E");
  const orvel::Color cam = Kind_Style(K::Camera).color;
  EXPECT_NEAR(out[1].textColor.r, th.fg.r + (cam.r - th.fg.r) * 0.45f, 1e-6) << "label tinted towards the kind";
  EXPECT_EQ(out[1].textColor.a, 1.0f);
  EXPECT_EQ(out[3].badge, "\uF1C9") << "a node with a script shows the badge";
  EXPECT_TRUE(out[4].badge.empty());
  std::vector<bool> sel;
  for (const ColoredTreeRow& r : out) sel.push_back(r.selected);
  EXPECT_EQ(sel, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_TRUE(out[0].hasChildren && out[0].expanded);
  EXPECT_EQ(out[3].depth, 2);
  orvel::temp_reset();
}

TEST(ColoredTree, VisibleWindowAroundTheScrollOffset) {
  struct Case {
    const char* what;
    int64_t n;
    float scroll, view;
    int64_t first, end;
  } cases[] = {
      {"top of a long list: the screenful and a row of margin", 10000, 0, 260, 0, 11},
      {"scrolled into the middle", 10000, 2600, 260, 99, 111},
      {"at the end: clamped to the list", 10000, 259740, 260, 9989, 10000},
      {"a short list: all of it", 5, 0, 260, 0, 5},
      {"no rows", 0, 0, 260, 0, 0},
      {"not measured yet: a generous screenful", 10000, 0, 0, 0, 94},
  };
  for (const Case& c : cases) {
    RowWindow w = Tree_VisibleWindow(c.n, 26, c.scroll, c.view);
    EXPECT_EQ(w.first, c.first) << c.what;
    EXPECT_EQ(w.end, c.end) << c.what;
  }
}

TEST(ColoredTree, TheListShowsWholeRowsOnly) {
  struct Case {
    const char* what;
    float room, row, want;
  } cases[] = {
      {"9.5 rows of room: 9 rows shown, the half row left empty", 247, 26, 234},
      {"exactly 10 rows", 260, 26, 260},
      {"less than a row: all of the room", 20, 26, 20},
      {"no row height: all of the room", 247, 0, 247},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Tree_WholeRowsHeight(c.room, c.row), c.want) << c.what;
}

// ---- frames through the widget store, as the run loop drives them ----

// Frames through the widget store; `paint` records where the painter put
// the rows (y = 100, 26 high each) and the viewport.
struct Frame : test_support::Editor_Frame {
  void paint(int64_t rows) {
    orvel::Rect view{1000, 100, 300, 400};
    orvel::widget_record_rect(store, orvel::widget_id_from_text("scene-tree"), {1000, 100, 300, 26.0f * float(rows)},
                              view);
    orvel::widget_record_rect(store, orvel::widget_id_from_text("scene-tree-scroll"), view, {});
  }
  std::vector<std::string> panel(const State& s) {
    begin();
    sceneTreeView(s, &ctx);
    end();
    return take_names();
  }
};

using Names = std::vector<std::string>;
constexpr orvel::Modifiers kShift = 1 << int(orvel::Modifier::Shift), kCtrl = 1 << int(orvel::Modifier::Ctrl);

State treeState() {
  State st = makeState(1);
  st.project.scenes[0] = hierarchy();
  return st;
}

TEST(SceneTreePanel, PressesOnRows) {
  struct Case {
    const char* what;
    float x, y;
    int clicks;
    orvel::Modifiers mods;
    Names want;
  } cases[] = {
      {"a click selects through the tree and records a drag press",
       1150,
       100 + 26 * 2 + 13,
       1,
       0,
       {"Tree_Drag_Pressed", "Node_Selected"}},
      {"a double click renames, presses, selects and does not toggle",
       1150,
       100 + 13,
       2,
       0,
       {"Rename_Started", "Tree_Drag_Pressed", "Node_Selected"}},
      {"Ctrl+click adds to the selection, no drag, no tree selection",
       1150,
       100 + 26 + 13,
       1,
       kCtrl,
       {"Tree_Selection_Clicked"}},
      {"Shift+click selects a range", 1150, 100 + 26 + 13, 1, kShift, {"Tree_Selection_Clicked"}},
      {"a click on a parent's disclosure box toggles it (and presses)",
       1000 + 8 + 4,
       100 + 13,
       1,
       0,
       {"Tree_Drag_Pressed", "Node_Toggled"}},
      {"a click on the disclosure place of a leaf selects it",
       1000 + 24 + 4,
       100 + 26 + 13,
       1,
       0,
       {"Tree_Drag_Pressed", "Node_Selected"}},
      {"a click below the rows does nothing", 1150, 100 + 26 * 5 + 20, 1, 0, {}},
  };
  for (const Case& c : cases) {
    Frame f;
    State st = treeState();
    f.panel(st);
    f.paint(5);
    f.move(c.x, c.y);
    f.press(c.clicks, c.mods);
    Names got = f.panel(st);
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(SceneTreePanel, ModifierClicksNameTheRowAndTheRange) {
  Frame f;
  State st = treeState();
  f.panel(st);
  f.paint(5);
  f.move(1150, 100 + 26 * 3 + 13);
  f.press(1, kShift | kCtrl);
  f.begin();
  sceneTreeView(st, &f.ctx);
  f.end();
  ASSERT_EQ(f.msgs.size(), 1u);
  const auto* m = Msg_Get<Tree_Selection_Clicked>(f.msgs[0]);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->row, 3);
  EXPECT_TRUE(m->range) << "Shift with Ctrl still selects a range";
}

TEST(SceneTreePanel, RightPressesOpenTheMenus) {
  Frame f;
  State st = treeState();
  f.panel(st);
  f.paint(5);
  f.move(1150, 100 + 26 * 8);
  f.input.mouse_pressed[2] = f.input.mouse_buttons[2] = true;
  f.begin();
  sceneTreeView(st, &f.ctx);
  f.end();
  ASSERT_EQ(f.msgs.size(), 2u);
  ASSERT_TRUE(Msg_Get<Node_Right_Clicked>(f.msgs[0]));
  EXPECT_EQ(Msg_Get<Node_Right_Clicked>(f.msgs[0])->value, -1) << "below the rows: no node";
  ASSERT_TRUE(Msg_Get<Context_Menu_Opened>(f.msgs[1]));
  EXPECT_EQ(Msg_Get<Context_Menu_Opened>(f.msgs[1])->target, ContextTarget(Ctx_Tree{}));
}

TEST(SceneTreePanel, ModalDialogBlocksPresses) {
  Frame f;
  State st = treeState();
  f.panel(st);
  f.paint(5);
  f.store.modal_rect = {400, 300, 400, 200};  // becomes last frame's modal rectangle
  f.move(1150, 100 + 13);
  f.press();
  EXPECT_EQ(f.panel(st), Names{});
}

TEST(SceneTreePanel, DragLifecycle) {
  Frame f;
  State st = treeState();
  f.panel(st);
  f.paint(5);
  // A press recorded at row 4 (HUD).
  st.tree.drag = TreeDrag{true, false, 4, {1150, 100 + 26 * 4 + 13}};
  f.input.mouse_buttons[0] = true;
  f.move(1152, 100 + 26 * 4 + 15);
  EXPECT_EQ(f.panel(st), Names{}) << "moved less than 5 pixels: nothing";
  f.paint(5);
  f.input.mouse_buttons[0] = true;
  f.move(1150, 100 + 26 * 4 + 18);
  EXPECT_EQ(f.panel(st), Names{"Tree_Drag_Started"});
  st.tree.drag.active = true;
  f.paint(5);
  f.input.mouse_buttons[0] = false;
  f.input.mouse_released[0] = true;
  f.move(1150, 100 + 26 * 2 + 13);  // the middle of Ship's row
  f.begin();
  sceneTreeView(st, &f.ctx);
  f.end();
  ASSERT_EQ(f.msgs.size(), 1u);
  const auto* d = Msg_Get<Tree_Drag_Dropped>(f.msgs[0]);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->target, 2);
  EXPECT_EQ(d->position, DropPosition::Inside);
  f.msgs.clear();

  // Dragging World onto its own grandchild: released there, it is cancelled.
  st.tree.drag = TreeDrag{true, true, 0, {1150, 113}};
  f.paint(5);
  f.input.mouse_released[0] = true;
  f.move(1150, 100 + 26 * 3 + 13);
  EXPECT_EQ(f.panel(st), Names{"Tree_Drag_Cancelled"});
  // A click that never started a drag ends with a cancel too.
  st.tree.drag = TreeDrag{true, false, 1, {1150, 139}};
  f.paint(5);
  f.input.mouse_released[0] = true;
  EXPECT_EQ(f.panel(st), Names{"Tree_Drag_Cancelled"});
}

// A started drag released over the code editor while a code tab is in front
// is a drop on code;
// anywhere else outside the tree, or with the scene in front, it cancels.
TEST(SceneTreePanel, ReleaseOverTheCodeEditor) {
  struct Case {
    const char* what;
    int64_t activeTab;
    bool started;
    float x, y;
    Names want;
  } cases[] = {
      {"over the code editor with a code tab in front", 1, true, 500, 300, {"Tree_Drag_Dropped_On_Code"}},
      {"outside the code editor", 1, true, 500, 700, {"Tree_Drag_Cancelled"}},
      {"the scene in front", 0, true, 500, 300, {"Tree_Drag_Cancelled"}},
      {"a press that never started a drag", 1, false, 500, 300, {"Tree_Drag_Cancelled"}},
      {"a legal place in the tree still moves the node", 1, true, 1150, 100 + 26 * 2 + 13, {"Tree_Drag_Dropped"}},
  };
  for (const Case& c : cases) {
    Frame f;
    State st = treeState();
    st.code.tabs.push_back(CodeTab{"scripts/player.odin"});
    st.code.active = c.activeTab;
    f.panel(st);
    f.paint(5);
    orvel::widget_record_rect(f.store, orvel::widget_id_from_text("code-canvas"), {300, 100, 600, 400}, {});
    st.tree.drag = TreeDrag{true, c.started, 4, {1150, 100 + 26 * 4 + 13}};
    f.input.mouse_released[0] = true;
    f.move(c.x, c.y);
    EXPECT_EQ(f.panel(st), c.want) << c.what;
  }
}

TEST(SceneTreePanel, RenameOfARowThatVanishedIsCancelled) {
  Frame f;
  State st = treeState();
  st.project.scenes[0].nodes.mut()[0].expanded = false;  // World collapsed: Ship has no row
  st.rename = RenameState{true, RenameKind::Node, 2, "Ship", false};
  f.panel(st);
  f.paint(2);
  EXPECT_EQ(f.panel(st), Names{"Rename_Cancelled"});
  // A visible row gets the field: the first frame focuses it.
  st.project.scenes[0].nodes.mut()[0].expanded = true;
  f.paint(5);
  EXPECT_EQ(f.panel(st), Names{"Rename_Focused"});
  EXPECT_EQ(f.store.focused_id, orvel::widget_id_from_text("scene-tree-rename"));
  // Once focused, losing the focus commits.
  st.rename.focused = true;
  f.store.focused_id = 0;
  f.paint(5);
  Names got = f.panel(st);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "Rename_Committed");
}

// The field opens with the old name selected: what is typed replaces it,
// and is not put in front of it.
TEST(SceneTreePanel, RenameFieldOpensWithTheOldNameSelected) {
  Frame f;
  State st = treeState();
  st.rename = RenameState{true, RenameKind::Node, 2, "Ship", false};
  f.panel(st);
  f.paint(5);
  EXPECT_EQ(f.panel(st), Names{"Rename_Focused"});
  st.rename.focused = true;
  f.paint(5);
  f.type("Hull");
  f.begin();
  sceneTreeView(st, &f.ctx);
  f.end();
  std::vector<std::string> typed;
  for (const Msg& m : f.msgs)
    if (const Rename_Text_Changed* t = Msg_Get<Rename_Text_Changed>(m)) typed.push_back(t->value);
  f.msgs.clear();
  EXPECT_EQ(typed, std::vector<std::string>{"Hull"});
}

// F2 on a node whose row the user scrolled out of the list: the field would
// not be shown, so the row is scrolled into view first and the field takes
// the keyboard in the next frame, when it shows. A list too short to show a
// row with the reveal's margins cancels the rename instead of leaving the
// keys swallowed by a field nobody sees.
TEST(SceneTreePanel, RenameOfARowScrolledOutOfTheListRevealsItFirst) {
  const orvel::Widget_ID tree = orvel::widget_id_from_text("scene-tree"),
                         box = orvel::widget_id_from_text("scene-tree-scroll"),
                         field = orvel::widget_id_from_text("scene-tree-rename");
  // The rows start at y 100 in a viewport `viewH` high, scrolled by `scroll`.
  auto paint = [](Frame& f, float scroll, float viewH) {
    orvel::Rect view{1000, 100, 300, viewH};
    orvel::widget_record_rect(f.store, orvel::widget_id_from_text("scene-tree"), {1000, 100 - scroll, 300, 26 * 5},
                              view);
    orvel::widget_record_rect(f.store, orvel::widget_id_from_text("scene-tree-scroll"), view, {});
  };
  auto scrollOf = [&](Frame& f) -> float& {
    return orvel::widget_memory<orvel::Scroll_Memory>(f.store.states[box]).scroll_y;
  };
  {
    Frame f;
    State st = treeState();
    f.panel(st);
    f.store.focused_id = tree;
    paint(f, 78, 52);  // World (row 0) is three rows above the view
    scrollOf(f) = 78;
    st.rename = RenameState{true, RenameKind::Node, 0, "World", false};
    EXPECT_EQ(f.panel(st), Names{"Frame_Requested"}) << "the row is brought into view, no field yet";
    EXPECT_FLOAT_EQ(scrollOf(f), 0);
    EXPECT_EQ(f.store.focused_id, tree) << "the keyboard stays with the tree meanwhile";
    paint(f, 0, 52);
    EXPECT_EQ(f.panel(st), Names{"Rename_Focused"}) << "the row shows: its field takes the keyboard";
    EXPECT_EQ(f.store.focused_id, field);
  }
  {
    Frame f;
    State st = treeState();
    f.panel(st);
    f.store.focused_id = tree;
    paint(f, 78, 28);  // a viewport barely a row high
    scrollOf(f) = 78;
    st.rename = RenameState{true, RenameKind::Node, 0, "World", false};
    EXPECT_EQ(f.panel(st), Names{"Rename_Cancelled"}) << "no field can show: the rename does not start";
    EXPECT_EQ(f.store.focused_id, tree);
  }
}

// A dialog opened over the rename field takes the keyboard, and the rename
// ends with what was typed. The dialog would give the focus back to the
// field, which is gone by then: it gives it to the tree instead, as the
// other ways a rename ends do.
TEST(SceneTreePanel, ADialogOverTheRenameFieldGivesTheFocusBackToTheTree) {
  Frame f;
  State st = treeState();
  const orvel::Widget_ID field = orvel::widget_id_from_text("scene-tree-rename"), dlg = 0xD1A;
  f.panel(st);
  f.paint(5);
  st.rename = RenameState{true, RenameKind::Node, 2, "Ship", true};
  // The dialog opened with the field focused: it holds the keyboard and
  // would return it to the field.
  f.store.modal_layers = {dlg};
  orvel::widget_memory<orvel::Popup_Memory>(f.store.states[dlg]).focus_return = field;
  f.store.focused_id = dlg;
  Names got = f.panel(st);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "Rename_Committed");
  EXPECT_EQ(orvel::widget_memory<orvel::Popup_Memory>(f.store.states[dlg]).focus_return,
            orvel::widget_id_from_text("scene-tree"));
}

// ---- the coloured tree's keyboard ----

std::vector<ColoredTreeRow> sampleRows() {
  // 0 A (expanded) / 1 B / 2 C (collapsed, children) / 3 D
  std::vector<ColoredTreeRow> r(4);
  auto set = [&](int i, int depth, const char* label, bool children, bool expanded) {
    r[size_t(i)].depth = depth;
    r[size_t(i)].label = label;
    r[size_t(i)].hasChildren = children;
    r[size_t(i)].expanded = expanded;
  };
  set(0, 0, "A", true, true);
  set(1, 1, "B", false, false);
  set(2, 1, "C", true, false);
  set(3, 0, "D", false, false);
  return r;
}

std::string events(const std::vector<TreeEvent>& ev) {
  std::string out;
  for (const TreeEvent& e : ev)
    out += (out.empty() ? "" : " ") + std::string(e.toggle ? "T" : "S") + std::to_string(e.row);
  return out;
}

TEST(ColoredTree, Keys) {
  struct Case {
    const char* what;
    int selected;  // -1: none
    Key key;
    bool focused;
    const char* want;
  } cases[] = {
      {"nothing selected, no cursor: Down selects the second row", -1, Key::Down, true, "S1"},
      {"nothing selected: Up does nothing", -1, Key::Up, true, ""},
      {"Down on the last row sends nothing", 3, Key::Down, true, ""},
      {"Up on the first row sends nothing", 0, Key::Up, true, ""},
      {"Up moves to the row above", 2, Key::Up, true, "S1"},
      {"End selects the last row", 1, Key::End, true, "S3"},
      {"Right expands a collapsed parent", 2, Key::Right, true, "T2"},
      {"Left collapses an expanded parent", 0, Key::Left, true, "T0"},
      {"Left on a child selects its parent", 1, Key::Left, true, "S0"},
      {"Left on a top-level collapsed row does nothing", 3, Key::Left, true, ""},
      {"Enter toggles a parent", 2, Key::Enter, true, "T2"},
      {"keys are ignored while another widget has the focus", 1, Key::Down, false, ""},
  };
  for (const Case& c : cases) {
    Frame f;
    std::vector<ColoredTreeRow> rows = sampleRows();
    if (c.selected >= 0) rows[size_t(c.selected)].selected = true;
    if (c.focused) f.store.focused_id = orvel::widget_id_from_text("t");
    f.input.keys_pressed.add(c.key);
    f.begin();
    std::vector<TreeEvent> ev;
    ColoredTree_Build(&f.ctx, rows, "t", 26, "t-scroll", ev);
    f.end();
    EXPECT_EQ(events(ev), c.want) << c.what;
  }
}

TEST(ColoredTree, AClickFocusesAndKeysActOnTheClickedRowInTheSameFrame) {
  Frame f;
  std::vector<ColoredTreeRow> rows = sampleRows();
  std::vector<TreeEvent> ev;
  f.begin();
  ColoredTree_Build(&f.ctx, rows, "t", 26, "t-scroll", ev);
  f.end();
  orvel::widget_record_rect(f.store, orvel::widget_id_from_text("t"), {0, 0, 200, 104}, {});
  f.move(100, 26 + 13);
  f.press();
  f.input.keys_pressed.add(Key::Down);
  f.begin();
  ColoredTree_Build(&f.ctx, rows, "t", 26, "t-scroll", ev);
  f.end();
  EXPECT_EQ(events(ev), "S1 S2");
  EXPECT_EQ(f.store.focused_id, orvel::widget_id_from_text("t"));
}

}  // namespace

namespace {

// ---- revealing the selected row ----

// A tree of 20 rows 26 high in a viewport at y 100, 130 high (five rows),
// scrolled by `scroll`; row `sel` selected (-1: none). Returns the new
// offset and whether the reveal moved it.
struct Reveal {
  float offset;
  bool moved;
};
Reveal reveal(test_support::Editor_Frame& f, const std::string& key, int sel, float scroll) {
  std::vector<ColoredTreeRow> rows(20);
  if (sel >= 0) rows[size_t(sel)].selected = true;
  orvel::Widget_ID tree = orvel::widget_id_from_text(key), box = orvel::widget_id_from_text(key + "-scroll");
  orvel::widget_record_rect(f.store, tree, {0, 100 - scroll, 200, 20 * 26}, {0, 100, 200, 130});
  orvel::widget_record_rect(f.store, box, {0, 100, 200, 130}, {});
  float& y = orvel::widget_memory<orvel::Scroll_Memory>(f.store.states[box]).scroll_y;
  y = scroll;
  bool moved = Tree_RevealSelected(&f.ctx, rows, key, 26, key + "-scroll");
  return {y, moved};
}

TEST(ColoredTree, RevealSelected) {
  struct Case {
    const char* what;
    int sel;
    float scroll;
    Reveal want;
  } cases[] = {
      {"a row below the view: its bottom plus 4 meets the view's bottom", 8, 0, {8 * 26 + 26 + 4 - 130, true}},
      {"a row above the view: its top 4 below the view's top", 2, 200, {2 * 26 - 4, true}},
      {"the first row: never above offset 0", 0, 100, {0, true}},
      {"a row fully in view: no scroll", 2, 0, {0, false}},
      {"nothing selected: no scroll", -1, 300, {300, false}},
  };
  int k = 0;
  for (const Case& c : cases) {
    test_support::Editor_Frame f;
    Reveal got = reveal(f, "reveal-" + std::to_string(k++), c.sel, c.scroll);
    EXPECT_EQ(got.moved, c.want.moved) << c.what;
    EXPECT_FLOAT_EQ(got.offset, c.want.offset) << c.what;
  }
}

// A row added since the container last measured its content (here 10 rows
// of the 20): the content is taken to reach that row, so that the
// container keeps the offset this frame instead of cutting it short.
TEST(ColoredTree, RevealReachesARowPastTheMeasuredContent) {
  test_support::Editor_Frame f;
  orvel::Widget_ID box = orvel::widget_id_from_text("reveal-new-scroll");
  orvel::widget_memory<orvel::Scroll_Memory>(f.store.states[box]).content_h = 10 * 26;
  Reveal got = reveal(f, "reveal-new", 19, 0);
  EXPECT_TRUE(got.moved);
  EXPECT_FLOAT_EQ(got.offset, 20 * 26 + 4 - 130);
  const orvel::Scroll_Memory& m = orvel::widget_memory<orvel::Scroll_Memory>(f.store.states[box]);
  EXPECT_GE(m.content_h - 130, got.offset) << "the offset fits the content";
}

TEST(ColoredTree, RevealOncePerSelectionChange) {
  test_support::Editor_Frame f;
  EXPECT_TRUE(reveal(f, "reveal-once", 10, 0).moved) << "a new selection scrolls to it";
  EXPECT_FALSE(reveal(f, "reveal-once", 10, 0).moved) << "the same row later does not, though scrolled away";
  EXPECT_FALSE(reveal(f, "reveal-once", -1, 0).moved) << "clearing the selection";
  EXPECT_TRUE(reveal(f, "reveal-once", 10, 0).moved) << "then selecting it again scrolls again";
}

}  // namespace
