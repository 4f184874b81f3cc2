// The default input actions.
#include "editor/project/default_actions.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

TEST(DefaultActions, TheSixInOrder) {
  std::vector<ActionDef> a = DefaultActions();
  std::vector<std::string> names;
  for (const auto& x : a) {
    names.push_back(x.name);
    EXPECT_EQ(x.deadzone, 0.5f) << x.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"ui_left", "ui_right", "ui_up", "ui_down", "ui_accept", "ui_cancel"}));
  // ui_left carries four bindings, and its stick axis is the last, at index 3. The count is
  // asserted first because the next line indexes that far.
  ASSERT_EQ(a[0].bindings.size(), 4u);
  auto axis = std::get<ambervane::GamepadAxisBinding>(a[0].bindings[3]);
  EXPECT_EQ(axis.axis, ambervane::GamepadAxis::LeftX);
  EXPECT_EQ(axis.direction, -1.0f);
  EXPECT_EQ(axis.device, -1);
  EXPECT_EQ(std::get<ambervane::KeyBinding>(a[4].bindings[0]).key, ambervane::Key::Enter);
  EXPECT_EQ(std::get<ambervane::GamepadButtonBinding>(a[5].bindings[1]).button, ambervane::GamepadButton::East);
}

TEST(DefaultActions, Equality) {
  std::vector<ActionDef> a = DefaultActions(), b = DefaultActions();
  EXPECT_TRUE(actionsEqual(a, b));
  std::swap(b[0], b[1]);
  EXPECT_FALSE(actionsEqual(a, b)) << "order matters";
  // Copying a back undoes the swap, so the next check differs in one nested field only: the
  // direction of ui_right's axis binding.
  b = a;
  std::get<ambervane::GamepadAxisBinding>(b[1].bindings[3]).direction = -1;
  EXPECT_FALSE(actionsEqual(a, b));
  b = a;
  b[2].deadzone = std::nanf("");
  // Both lists get NaN in the same place, yet NaN compares unequal even to itself, so the lists
  // still differ.
  a[2].deadzone = std::nanf("");
  EXPECT_FALSE(actionsEqual(a, b)) << "a NaN deadzone never matches";
}

TEST(DefaultActions, CloneSharesNothing) {
  std::vector<ActionDef> src = DefaultActions();
  ActionDef clone = ActionDef_Clone(src[0]);
  // Emptying the source destroys its strings and bindings, so a clone that still pointed into them
  // would fail the checks below.
  src.clear();
  src.shrink_to_fit();
  EXPECT_EQ(clone.name, "ui_left");
  EXPECT_EQ(clone.bindings.size(), 4u);
}
