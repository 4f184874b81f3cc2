// Small builders for in-game UI tests: a scene with a game, controls made
// from scene data, and SDL events of one frame.
#pragma once
#include <SDL2/SDL_events.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_controls.h"

namespace ui_test {

// A game and a scene wired together, so that controls can be built from scene data, parented and
// driven by handmade SDL events through frame(). The scene points at the game beside it, so a copy
// would still refer to the first World's game, and the destructor takes the scene down before
// freeing the game's themes.
struct World {
  ambervane::Game game;
  ambervane::Scene scene;
  explicit World(ambervane::Vec2 size = {640, 480}) {
    game.size = size;
    ambervane::Scene_Init(&scene);
    scene.game = &game;
  }
  ~World() {
    ambervane::Scene_Destroy(&scene);
    ambervane::Game_FreeThemes(&game);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  template <class T = ambervane::UIControl>
  T* make(ambervane::SceneNodeKind kind, ambervane::UIControl* parent = nullptr,
          void (*setup)(ambervane::SceneNodeData&) = nullptr) {
    ambervane::SceneNodeData d;
    d.kind = kind;
    // The callback runs before the build, so its changes to the data shape the control.
    if (setup) setup(d);
    ambervane::UIControl* c = ambervane::Control_Of(ambervane::uiBuildNode(&scene, d, nullptr));
    if (parent) ambervane::Node_AddChild(&parent->node, &c->node);
    // The cast is unchecked: T has to be the control type that this kind builds.
    return reinterpret_cast<T*>(c);
  }
  ambervane::UIControl* panel(ambervane::Vec2 size, ambervane::UIControl* parent = nullptr) {
    ambervane::UIControl* c = make(ambervane::SceneNodeKind::Panel, parent);
    c->settings.size = size;
    return c;
  }
  // One frame: the queues, then every node's update with these events.
  void frame(const std::vector<SDL_Event>& events = {}, double dt = 1.0 / 60) {
    ambervane::Scene_ProcessQueues(&scene);
    ambervane::Scene_Update(&scene, {events.data(), events.size()}, dt);
  }
};

inline SDL_Event key(int scancode, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_Scancode(scancode);
  e.key.repeat = repeat;
  return e;
}
// A key going down or coming up (no repeat).
inline SDL_Event keyEvent(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = key;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
inline SDL_Event text(std::string_view t) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Longer text is cut to the array size minus one and the zeroed event supplies the terminator:
  // with SDL2's 32-byte array, 40 bytes keep their first 31.
  std::memcpy(e.text.text, t.data(), std::min(t.size(), sizeof(e.text.text) - 1));
  return e;
}
inline SDL_Event mouse(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  // Motion and button share storage in the SDL_Event union, so only the member matching the type
  // is filled. Coordinates truncate: 10.9 becomes 10.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = int(x);
    e.motion.y = int(y);
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int(x);
    e.button.y = int(y);
  }
  return e;
}
inline SDL_Event wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  return e;
}

}  // namespace ui_test
