// The default input actions and their comparison.
#include "editor/core/default_actions.h"

#include <initializer_list>
#include <string_view>

namespace ambervane_editor {

using ambervane::GamepadAxis;
using ambervane::GamepadAxisBinding;
using ambervane::GamepadButton;
using ambervane::GamepadButtonBinding;
using ambervane::InputBinding;
using ambervane::Key;
using ambervane::KeyBinding;

// Builds the fixed set of input actions and compares two such sets. The list is made afresh on
// each call, so a caller may change its copy freely. The order of the add calls is the order of
// the result, and it matters, because actionsEqual compares by position.
std::vector<ActionDef> DefaultActions() {
  std::vector<ActionDef> out;
  auto add = [&](std::string_view name, std::initializer_list<InputBinding> bindings) {
    ActionDef a;
    a.name = std::string(name);
    a.deadzone = 0.5f;
    a.bindings.assign(bindings.begin(), bindings.end());
    out.push_back(std::move(a));
  };
  // The axis binding's first number is the direction: -1 on LeftX for left, 1 for right. On LeftY,
  // -1 is up and 1 is down.
  add("ui_left", {KeyBinding{Key::Left}, KeyBinding{Key::A}, GamepadButtonBinding{GamepadButton::DpadLeft, -1},
                  GamepadAxisBinding{GamepadAxis::LeftX, -1, -1}});
  add("ui_right", {KeyBinding{Key::Right}, KeyBinding{Key::D}, GamepadButtonBinding{GamepadButton::DpadRight, -1},
                   GamepadAxisBinding{GamepadAxis::LeftX, 1, -1}});
  add("ui_up", {KeyBinding{Key::Up}, KeyBinding{Key::W}, GamepadButtonBinding{GamepadButton::DpadUp, -1},
                GamepadAxisBinding{GamepadAxis::LeftY, -1, -1}});
  add("ui_down", {KeyBinding{Key::Down}, KeyBinding{Key::S}, GamepadButtonBinding{GamepadButton::DpadDown, -1},
                  GamepadAxisBinding{GamepadAxis::LeftY, 1, -1}});
  // Accept and cancel bind only keys and a button, no stick axis.
  add("ui_accept", {KeyBinding{Key::Enter}, KeyBinding{Key::Space}, GamepadButtonBinding{GamepadButton::South, -1}});
  add("ui_cancel", {KeyBinding{Key::Escape}, GamepadButtonBinding{GamepadButton::East, -1}});
  return out;
}

// Stops at the first difference. The same actions in another order count as different, and so do
// the same bindings listed in another order within one action; two empty lists are equal.
bool actionsEqual(const std::vector<ActionDef>& a, const std::vector<ActionDef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Floats compare as floats: a NaN deadzone or direction never matches.
    if (a[i].name != b[i].name || !(a[i].deadzone == b[i].deadzone)) return false;
    if (a[i].bindings != b[i].bindings) return false;
  }
  return true;
}

}  // namespace ambervane_editor
