// The menu node: first focus, wrap-around over labels and disabled items,
// held-direction repeat, mouse presses ending a frame's input, popups,
// sliders, radio groups, out-of-range select indices, back, and the focus
// report that never fires on the first update.
#include <gtest/gtest.h>

#include "engine/ui/ui_nodes.h"
#include "support/engine/ui_test_util.h"

using namespace ambervane;
using ui_test::World;

namespace {

// Builds a menu with one item of each given kind, in order. The kind is written over the item just
// added, which is the last one.
Menu* menuOf(World& w, std::initializer_list<MenuItemKind> kinds) {
  Menu* m = CreateMenu(&w.scene);
  for (MenuItemKind k : kinds) {
    Menu_AddItem(m, "item", nullptr, nullptr);
    m->items[size_t(m->itemCount - 1)].kind = k;
  }
  // Set by hand even when item 0 is a label, so a test whose first item cannot be selected has to
  // move the focus itself.
  m->focused = 0;
  return m;
}

}  // namespace

TEST(Menu, UpAndDownWrapAndSkipLabelsAndDisabledItems) {
  World w;
  using I = MenuItemKind;
  Menu* m = menuOf(w, {I::Label, I::Button, I::Button, I::Button, I::Label});
  m->items[2].enabled = false;
  m->focused = 1;
  // From 1 the disabled item 2 is passed over, giving 3. The next Down passes both labels, 4 and
  // 0, and arrives at 1; Up goes back the same way.
  Menu_Command(m, MenuCommand::Down, false);
  EXPECT_EQ(m->focused, 3);
  Menu_Command(m, MenuCommand::Down, false);
  EXPECT_EQ(m->focused, 1) << "wraps past the label to the first selectable";
  Menu_Command(m, MenuCommand::Up, false);
  EXPECT_EQ(m->focused, 3);
  // With no items there is nothing to wrap to, and -1 stands for no focus before and after the
  // command.
  Menu* empty = CreateMenu(&w.scene);
  EXPECT_EQ(empty->focused, -1);
  Menu_Command(empty, MenuCommand::Down, false);
  EXPECT_EQ(empty->focused, -1);
}

TEST(Menu, KeysWithoutActionsAndAHeldActionRepeats) {
  World w;
  Menu* m = menuOf(w, {MenuItemKind::Button, MenuItemKind::Button, MenuItemKind::Button});
  // 81 is SDL's scancode for Down, and 82 below is Up.
  w.frame({ui_test::key(81)});
  EXPECT_EQ(m->focused, 1);
  w.frame({ui_test::key(22)});  // S
  EXPECT_EQ(m->focused, 2);
  // With actions: keys are ignored; a held ui_down repeats after 0.4 s, then every 0.08 s.
  Input_SetActions(w.game.input, {{"ui_accept", 0, {}}, {"ui_down", 0, {}}});
  m->focused = 0;
  // Entry 1 is ui_down, the second action in the list. This is a reference into the input's
  // actions, so they must not be replaced while it is used.
  ActionState& down = w.game.input.actions[1];
  down.pressed = down.down = true;
  // The key says Up and the action says Down; moving from 0 to 1 shows that the action alone was
  // heard.
  w.frame({ui_test::key(82)}, 0.01);
  EXPECT_EQ(m->focused, 1);
  down.pressed = false;
  // 0.35 s is still short of the 0.4 s delay; the next 0.06 s passes it, and 0.08 s more brings a
  // second repeat, which wraps from 2 to 0.
  w.frame({}, 0.35);
  EXPECT_EQ(m->focused, 1);
  w.frame({}, 0.06);
  EXPECT_EQ(m->focused, 2);
  w.frame({}, 0.08);
  EXPECT_EQ(m->focused, 0);
  down.down = false;
  w.frame({}, 1);
  EXPECT_EQ(m->focused, 0);
  EXPECT_EQ(m->held, MenuCommand::None);
}

TEST(Menu, AMousePressOnAButtonEndsTheFramesInput) {
  World w;
  Menu* m = menuOf(w, {MenuItemKind::Button, MenuItemKind::Checkbox});
  m->node.position = {200, 100};
  int pressed = 0;
  Event_Subscribe(
      &m->onButtonPressed, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &pressed);
  // The first item spans y 100..156; the second 170..226.
  w.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 200, 120), ui_test::mouse(SDL_MOUSEBUTTONDOWN, 200, 190)});
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(m->items[1].checked) << "the second press came after the frame's input ended";
  // The same press alone does reach the checkbox, so it was not a miss in the frame before.
  w.frame({ui_test::mouse(SDL_MOUSEBUTTONDOWN, 200, 190)});
  EXPECT_TRUE(m->items[1].checked);
}

TEST(Menu, SlidersSnapToStepsAndMoveByFivePercent) {
  World w;
  Menu* m = menuOf(w, {MenuItemKind::Slider});
  MenuItem& s = m->items[0];
  s.minValue = 0;
  s.maxValue = 1;
  s.step = 0.25f;
  // 0.6 is 2.4 steps and rounds to 2, giving 0.5; 0.625 is 2.5 steps and rounds up to 3, giving
  // 0.75. A value that is not a number becomes the minimum.
  Menu_SetSliderValue(m, 0, 0.6f);
  EXPECT_EQ(s.value, 0.5f);
  Menu_SetSliderValue(m, 0, 0.625f);
  EXPECT_EQ(s.value, 0.75f);
  Menu_SetSliderValue(m, 0, std::nanf(""));
  EXPECT_EQ(s.value, 0);
  // Without a step nothing snaps, and Left takes 5% of the range: 0.5 - 0.05.
  s.step = 0;
  s.value = 0.5f;
  Menu_Command(m, MenuCommand::Left, false);
  EXPECT_FLOAT_EQ(s.value, 0.45f);
}

TEST(Menu, RadioGroupsAndSelects) {
  World w;
  using I = MenuItemKind;
  Menu* m = menuOf(w, {I::Radio, I::Radio, I::Radio, I::Select});
  m->items[0].group = 1;
  m->items[0].checked = true;
  m->items[1].group = 2;
  m->items[1].checked = true;
  m->items[2].group = 2;
  Menu_CheckRadio(m, 2);
  EXPECT_TRUE(m->items[0].checked) << "another group";
  EXPECT_FALSE(m->items[1].checked);
  EXPECT_TRUE(m->items[2].checked);
  MenuItem& sel = m->items[3];
  sel.options = {"Low", "High"};
  sel.selectedOption = 99;  // a script's index outside the options: none
  m->focused = 3;
  // From no option, Right enters at the first and Left at the last, on whichever side the index
  // lay.
  Menu_Command(m, MenuCommand::Right, false);
  EXPECT_EQ(sel.selectedOption, 0);
  sel.selectedOption = -7;
  Menu_Command(m, MenuCommand::Left, false);
  EXPECT_EQ(sel.selectedOption, 1);
  sel.selectedOption = 42;
  Menu_Command(m, MenuCommand::Accept, false);
  ASSERT_TRUE(m->popupOpen);
  EXPECT_EQ(m->popupHover, 0);
  int changes = 0;
  // Subscribed after the moves above, so they are not counted.
  Event_Subscribe(
      &m->onValueChanged, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &changes);
  Menu_Command(m, MenuCommand::Cancel, false);
  EXPECT_FALSE(m->popupOpen) << "Escape closes the popup";
  sel.selectedOption = 0;
  // The popup opens on the current option 0, and the second Accept picks it again, which is no
  // change.
  Menu_Command(m, MenuCommand::Accept, false);
  Menu_Command(m, MenuCommand::Accept, false);  // the same option again
  EXPECT_EQ(changes, 0);
}

TEST(Menu, APopupNearTheBottomOpensAbove) {
  World w({640, 480});
  Menu* m = menuOf(w, {MenuItemKind::Select});
  m->items[0].options = {"a", "b", "c"};
  // With room below, the first option starts where the control ends.
  FRect below = menuPopupOptionRect(m, 0, 0);
  FRect control = menuControlRect(m, 0);
  EXPECT_EQ(below.y, control.y + control.h);
  m->node.position = {320, 440};
  FRect above = menuPopupOptionRect(m, 0, 0);
  EXPECT_EQ(above.y, control.y - 3 * control.h);
}

TEST(Menu, BackAndTheFirstFocusReport) {
  World w;
  Menu* m = menuOf(w, {MenuItemKind::Button, MenuItemKind::Button});
  std::vector<int64_t> focus;
  Event_Subscribe(
      &m->onFocusChanged,
      [](EventSubject*, void*, const EventData& d, void* u) {
        // std::get throws if the event carries another type, so this also checks the payload.
        static_cast<std::vector<int64_t>*>(u)->push_back(std::get<int64_t>(d));
      },
      &focus);
  m->focused = 1;
  w.frame();
  EXPECT_TRUE(focus.empty()) << "the first update only records the focus";
  // Down wraps from 1 to 0, and the report carries the new index.
  w.frame({ui_test::key(81)});
  EXPECT_EQ(focus, (std::vector<int64_t>{0}));
  EXPECT_FALSE(Menu_Command(m, MenuCommand::Cancel, false)) << "nobody listens to back";
  int backs = 0;
  Event_Subscribe(
      &m->onBackPressed, [](EventSubject*, void*, const EventData&, void* u) { ++*static_cast<int*>(u); }, &backs);
  EXPECT_TRUE(Menu_Command(m, MenuCommand::Cancel, false));
  EXPECT_FALSE(Menu_Command(m, MenuCommand::Cancel, true)) << "repeats of Cancel do nothing";
  EXPECT_EQ(backs, 1);
  NodeBounds b = Menu_getBounds(&m->node);
  EXPECT_TRUE(b.ok);
  // Two items of 56 with 14 between them, 360 wide and centred on x 0.
  EXPECT_EQ(b.rect, (FRect{-180, 0, 360, 56 + 14 + 56}));
}
