// Input actions: lookup by name with a one-time warning, and binding texts.
#include "engine/core/input.h"

#include <SDL2/SDL_events.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/game.h"
#include "engine/core/log.h"

namespace ambervane {

// Turns a frame's SDL events into the state of each input action, finds actions by name and
// describes bindings as text. Input_SetActions rebuilds the list, so pointers that findAction
// returned earlier are no longer valid afterwards. Input_ReadEvents clears last frame's edges,
// then matches each event to a binding through eventHits and passes the combined held state to
// Action_Set.
void Input_SetActions(InputState& input, const std::vector<InputActionData>& actions) {
  input.actions.clear();
  for (const InputActionData& a : actions) {
    ActionState s;
    s.data = a;
    s.defaults = a.bindings;
    input.actions.push_back(std::move(s));
  }
}

namespace {

// Whether a binding is the key or mouse button of an event; `down` says
// which way it went.
bool eventHits(const InputBinding& b, const SDL_Event& e, bool* down) {
  if (auto* k = std::get_if<KeyBinding>(&b)) {
    // SDL_Event is a union, so the type has to be checked before the key member is read.
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    if (int64_t(k->key) != int64_t(e.key.keysym.scancode)) return false;
    *down = e.type == SDL_KEYDOWN;
    return true;
  }
  if (auto* m = std::get_if<MouseBinding>(&b)) {
    if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_MOUSEBUTTONUP) return false;
    // MouseButton counts from Left = 0; SDL from 1.
    if (int64_t(m->button) + 1 != int64_t(e.button.button)) return false;
    *down = e.type == SDL_MOUSEBUTTONDOWN;
    return true;
  }
  return false;
}

}  // namespace

bool Action_BindingHeld(const ActionState& a) { return std::find(a.held.begin(), a.held.end(), true) != a.held.end(); }

// Only a change sets an edge, and neither edge clears the other: a tap that starts and ends in one
// frame leaves pressed and released both true with down false.
void Action_Set(ActionState& a, bool down) {
  if (down && !a.down) a.pressed = true;
  if (!down && a.down) a.released = true;
  a.down = down;
}

void Input_ReadEvents(InputState& input, const SDL_Event* events, size_t count) {
  input.frame++;
  for (ActionState& a : input.actions) {
    a.pressed = a.released = false;
    // Flags of bindings held since earlier frames survive this; added ones start as not held. It
    // has to precede the writes to held below, as a new action's list is empty.
    a.held.resize(a.data.bindings.size());
    for (size_t i = 0; i < count; i++) {
      const SDL_Event& e = events[i];
      if (e.type == SDL_KEYDOWN && e.key.repeat) continue;
      bool down = false;
      for (size_t b = 0; b < a.data.bindings.size(); b++) {
        if (!eventHits(a.data.bindings[b], e, &down)) continue;
        a.held[b] = down;
        // Runs for each matching event rather than once after the loop, so a press and release
        // within the same frame both leave their mark.
        Action_Set(a, Action_BindingHeld(a) || a.touchDown);
        // The first matching binding takes the event, so a key bound twice sets and clears the
        // same flag.
        break;
      }
    }
    a.strength = a.down ? 1.0f : 0.0f;
  }
}

ActionState* findAction(Game* game, std::string_view name, bool warn) {
  if (!game) return nullptr;
  for (ActionState& a : game->input.actions)
    if (a.data.name == name) return &a;
  // The set compares string views directly, so a name already reported costs no string allocation
  // here.
  if (warn && game->input.warned.find(name) == game->input.warned.end()) {
    game->input.warned.emplace(name);
    Log_Warn("No input action named '{}' (Project Settings > Input lists them)", name);
  }
  return nullptr;
}

namespace {
// Device 0 reads "Gamepad 1"; a negative number gives plain "Gamepad".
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
    // A button outside 0 to 8 is not passed to Enum_Name and shows as "Mouse " with no name after
    // it.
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
  // Only -1 becomes the empty text; another negative number is written out as it stands, though
  // padText shows them all alike.
  if (auto* b = std::get_if<GamepadButtonBinding>(&binding)) return b->device == -1 ? "" : fmt::format("{}", b->device);
  if (auto* a = std::get_if<GamepadAxisBinding>(&binding)) return a->device == -1 ? "" : fmt::format("{}", a->device);
  return {};
}

}  // namespace ambervane
