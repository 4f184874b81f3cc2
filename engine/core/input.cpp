// Input actions: lookup by name with a one-time warning, and binding texts.
#include "engine/core/input.h"

#include <fmt/format.h>

#include "engine/core/game.h"
#include "engine/core/log.h"

namespace ambervane {

void Input_SetActions(InputState& input, const std::vector<InputActionData>& actions) {
  input.actions.clear();
  for (const InputActionData& a : actions) {
    ActionState s;
    s.data = a;
    s.defaults = a.bindings;
    input.actions.push_back(std::move(s));
  }
}

ActionState* findAction(Game* game, std::string_view name, bool warn) {
  if (!game) return nullptr;
  for (ActionState& a : game->input.actions)
    if (a.data.name == name) return &a;
  if (warn && game->input.warned.find(name) == game->input.warned.end()) {
    game->input.warned.emplace(name);
    Log_Warn("No input action named '{}' (Project Settings > Input lists them)", name);
  }
  return nullptr;
}

namespace {
std::string padText(int64_t device) {
  // The number comes from a project file: count in unsigned so the largest
  // value shows as itself plus one instead of overflowing.
  return device < 0 ? std::string("Gamepad") : fmt::format("Gamepad {}", static_cast<uint64_t>(device) + 1);
}
}  // namespace

std::string InputBinding_Describe(const InputBinding* binding) {
  if (!binding) return {};
  if (auto* k = std::get_if<KeyBinding>(binding)) return std::string(Enum_Name(k->key));
  if (auto* m = std::get_if<MouseBinding>(binding)) {
    auto v = static_cast<int64_t>(m->button);
    return "Mouse " + (v >= 0 && v <= 8 ? std::string(Enum_Name(m->button)) : std::string());
  }
  if (auto* b = std::get_if<GamepadButtonBinding>(binding))
    return padText(b->device) + " " + std::string(Enum_Name(b->button));
  if (auto* a = std::get_if<GamepadAxisBinding>(binding)) {
    auto v = static_cast<int64_t>(a->axis);
    std::string name = v >= 0 && v <= 5 ? std::string(Enum_Name(a->axis)) : std::string();
    return padText(a->device) + " " + name + (a->direction < 0 ? " \u2212" : " +");
  }
  return {};
}

std::string InputBinding_DeviceAttribute(const InputBinding& binding) {
  if (auto* b = std::get_if<GamepadButtonBinding>(&binding)) return b->device == -1 ? "" : fmt::format("{}", b->device);
  if (auto* a = std::get_if<GamepadAxisBinding>(&binding)) return a->device == -1 ? "" : fmt::format("{}", a->device);
  return {};
}

}  // namespace ambervane
