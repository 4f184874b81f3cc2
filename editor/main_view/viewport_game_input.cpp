// The viewport's game input: this frame's keys, text and pointer as SDL
// events for the preview's scene.
#include "editor/main_view/viewport_game_input.h"

#include <SDL2/SDL_events.h>

#include <cstring>
#include <vector>

#include "editor/viewport/preview.h"

namespace ambervane_editor {

namespace {

// The SDL scancode of a framework key (0 for keys a game's UI never reads).
SDL_Scancode scancodeOf(orvel::Key k) {
  using K = orvel::Key;
  switch (k) {
    case K::Backspace: return SDL_SCANCODE_BACKSPACE;
    case K::Delete: return SDL_SCANCODE_DELETE;
    case K::Left: return SDL_SCANCODE_LEFT;
    case K::Right: return SDL_SCANCODE_RIGHT;
    case K::Up: return SDL_SCANCODE_UP;
    case K::Down: return SDL_SCANCODE_DOWN;
    case K::Home: return SDL_SCANCODE_HOME;
    case K::End: return SDL_SCANCODE_END;
    case K::Enter: return SDL_SCANCODE_RETURN;
    case K::Tab: return SDL_SCANCODE_TAB;
    case K::Escape: return SDL_SCANCODE_ESCAPE;
    case K::Space: return SDL_SCANCODE_SPACE;
    default: break;
  }
  // Letters map by offset, as both enums run from A to Z without gaps: K::C is 2 past K::A and
  // gives SDL_SCANCODE_C.
  if (k >= K::A && k <= K::Z) return SDL_Scancode(SDL_SCANCODE_A + (int(k) - int(K::A)));
  return SDL_SCANCODE_UNKNOWN;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode code, bool repeat) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = code;
  // The keycode follows the current keyboard layout, while the scancode names the physical key.
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  return e;
}

SDL_Event buttonEvent(Uint32 type, ambervane::Vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  // The casts drop the fraction towards zero: 12.7 becomes 12 and -0.5 becomes 0.
  e.button.x = int(at.x);
  e.button.y = int(at.y);
  return e;
}

}  // namespace

// Presses, text, motion and the wheel count only while the pointer is `over` the canvas. Releases
// pass regardless, so a key or button let go outside doesn't stay held in the game.
void Viewport_PassGameInput(const orvel::Input& in, ambervane::Vec2 world, bool over) {
  std::vector<SDL_Event> events;
  for (int i = 0; i < orvel::KEY_COUNT; i++) {
    auto k = orvel::Key(i);
    SDL_Scancode code = scancodeOf(k);
    if (code == SDL_SCANCODE_UNKNOWN) continue;
    // Down is queued before up, so a key tapped within one frame arrives as a full press.
    if (over && in.keys_pressed.has(k)) events.push_back(keyEvent(SDL_KEYDOWN, code, false));
    if (in.keys_released.has(k)) events.push_back(keyEvent(SDL_KEYUP, code, false));
  }
  if (over && !in.text.empty()) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text field holds 32 bytes: at most 31 are copied, and the zeroed event supplies the
    // terminator.
    std::memcpy(e.text.text, in.text.data(), std::min(in.text.size(), sizeof(e.text.text) - 1));
    events.push_back(e);
  }
  // Motion goes ahead of the button events, so a click in the same frame finds the pointer already
  // moved.
  if (over && (in.mouse_delta[0] != 0 || in.mouse_delta[1] != 0)) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(world.x);
    e.motion.y = int(world.y);
    events.push_back(e);
  }
  if (over && in.pressed(orvel::Mouse_Button::Left)) events.push_back(buttonEvent(SDL_MOUSEBUTTONDOWN, world));
  if (in.released(orvel::Mouse_Button::Left)) events.push_back(buttonEvent(SDL_MOUSEBUTTONUP, world));
  if (over && in.scroll[1] != 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // Only the direction is kept: a scroll of 3.5 sends 1 and one of -0.2 sends -1.
    e.wheel.y = in.scroll[1] > 0 ? 1 : -1;
    events.push_back(e);
  }
  if (!events.empty()) Preview_QueueGameEvents(events);
}

}  // namespace ambervane_editor
