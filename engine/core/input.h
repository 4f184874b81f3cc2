// Input actions: the live action records of a game, the lookup of an action
// by name with its one-time warning, and the display text of a binding.
#pragma once
#include <bitset>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/project_records.h"

union SDL_Event;

namespace ambervane {

struct Game;
struct Node;

// An action in the running game: the project's record, the bindings it
// started with, and this frame's state. It is down while any of its key or
// mouse bindings is held (`held`, one flag per binding) or a touch control
// pushes it (`touchDown`, as the last touch update left it).
struct ActionState {
  InputActionData data;
  std::vector<InputBinding> defaults;
  float strength = 0;
  bool down = false, pressed = false, released = false;
  std::vector<bool> held;
  bool touchDown = false;
};

// Whether any key or mouse binding of the action is held.
bool Action_BindingHeld(const ActionState& a);
// Moves the action to `down`: a change marks it pressed or released this
// frame.
void Action_Set(ActionState& a, bool down);

// The pointer and keys of this frame as the in-game UI reads them, taken
// from the frame's events once per scene update (`scene` and `stamp` say
// which); `leftDown` carries over from frame to frame.
struct PointerInput {
  Vec2 position;
  // A mouse event has placed the pointer in the window: until the first one,
  // and after the pointer leaves the window, nothing is under it.
  bool inside = false;
  bool leftDown = false, leftPressed = false;
  float wheelY = 0;
  std::bitset<512> keysPressed;  // by SDL scancode
  const void* scene = nullptr;
  uint64_t stamp = 0;
};

struct InputState {
  std::vector<ActionState> actions;
  std::set<std::string, std::less<>> warned;  // unknown names already reported
  // On-screen touch controls of the game's scenes, in build order; each
  // leaves the list when it is freed.
  std::vector<Node*> touchControls;
  bool touched = false, showTouchControls = false;
  uint64_t frame = 0;  // counts the game's input updates
  PointerInput pointer;
};

// Fills the game's actions from a project's action list (bindings become the
// defaults as well).
void Input_SetActions(InputState& input, const std::vector<InputActionData>& actions);

// The game's input update for a frame of events: every action's `pressed`
// and `released` start cleared, then its key and mouse bindings follow the
// key and button events (a key's auto-repeat presses nothing; letting go of
// one of two held keys keeps the action down); `frame` counts the updates.
// Gamepads are not read here; touch controls add theirs afterwards
// (TouchControls_Update).
void Input_ReadEvents(InputState& input, const SDL_Event* events, size_t count);

// The first action named exactly `name`, or nullptr; with `warn` an unknown
// name logs one warning per input state.
ActionState* findAction(Game* game, std::string_view name, bool warn);

// The text that shows a binding to the user; "no binding" is the empty text.
std::string InputBinding_Describe(const InputBinding* binding);
inline std::string InputBinding_Describe(const InputBinding& binding) { return InputBinding_Describe(&binding); }

// The "device" attribute a project file gives a gamepad binding: the device
// number in decimal, or the empty text for "any gamepad" (and other kinds).
std::string InputBinding_DeviceAttribute(const InputBinding& binding);

}  // namespace ambervane
