// The driver's input sent through the X server: each synthetic SDL event
// becomes what a keyboard or mouse would send for it, so it reaches the
// window through the server's focus, the keyboard map and SDL's own
// key-to-text translation, as a user's input does.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/utf8.h"
#include "editor/main_view/status_bar.h"
#include "editor/script_driver/script_input.h"
#include "orvel/platform/platform.h"

namespace ambervane_editor {

namespace {

namespace platform = orvel::platform;

// The modifier keys the driver holds: pressed for a key's modifiers and let
// go after that key, or pressed and let go as keys of their own.
struct Held {
  bool focused = false;
  uint16_t forKey = 0;  // modifiers pressed for the key now down
  uint16_t asKeys = 0;  // modifier keys pressed on their own
  bool keyDown = false;
  SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
};
Held g_held;

struct ModKey {
  uint16_t bits;
  SDL_Scancode key;
};
constexpr ModKey kModKeys[] = {{KMOD_CTRL, SDL_SCANCODE_LCTRL},
                               {KMOD_SHIFT, SDL_SCANCODE_LSHIFT},
                               {KMOD_ALT, SDL_SCANCODE_LALT},
                               {KMOD_GUI, SDL_SCANCODE_LGUI}};

uint16_t modBitOfKey(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return KMOD_CTRL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return KMOD_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return KMOD_ALT;
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI: return KMOD_GUI;
    default: return 0;
  }
}

bool key(SDL_Window* w, SDL_Scancode sc, bool down, std::string* why) {
  return platform::x11_test_key(w, uint32_t(sc), down, why);
}

bool keyEvent(SDL_Window* w, const SDL_KeyboardEvent& k, std::string* why) {
  const SDL_Scancode sc = k.keysym.scancode;
  const bool down = k.type == SDL_KEYDOWN;
  if (uint16_t bit = modBitOfKey(sc)) {
    if (down)
      g_held.asKeys |= bit;
    else
      g_held.asKeys &= uint16_t(~bit);
    return key(w, sc, down, why);
  }
  if (down) {
    // The modifiers the event names that are not held yet go down first.
    for (const ModKey& m : kModKeys)
      if ((k.keysym.mod & m.bits) && !((g_held.forKey | g_held.asKeys) & m.bits)) {
        if (!key(w, m.key, true, why)) return false;
        g_held.forKey |= m.bits;
      }
    g_held.keyDown = true;
    g_held.key = sc;
    return key(w, sc, true, why);
  }
  bool good = key(w, sc, false, why);
  g_held.keyDown = false;
  for (const ModKey& m : kModKeys)
    if (g_held.forKey & m.bits) good = key(w, m.key, false, why) && good;
  g_held.forKey = 0;
  return good;
}

bool moveTo(SDL_Window* w, int32_t x, int32_t y, std::string* why) { return platform::x11_test_motion(w, x, y, why); }

// The wheel's X buttons: 4 and 5 up and down, 6 and 7 left and right; a
// step of less than one notch is one notch.
bool wheelEvent(SDL_Window* w, const SDL_MouseWheelEvent& e, std::string* why) {
  if (!moveTo(w, e.mouseX, e.mouseY, why)) return false;
  auto notches = [](float v) { return v == 0 ? 0L : std::max(1L, std::lround(std::fabs(v))); };
  const long ys = notches(e.preciseY), xs = notches(e.preciseX);
  for (long i = 0; i < ys; i++)
    for (bool down : {true, false})
      if (!platform::x11_test_button(w, e.preciseY > 0 ? 4 : 5, down, why)) return false;
  for (long i = 0; i < xs; i++)
    for (bool down : {true, false})
      if (!platform::x11_test_button(w, e.preciseX > 0 ? 7 : 6, down, why)) return false;
  return true;
}

}  // namespace

bool Script_SendReal(const SDL_Event& e, std::string* why) {
  SDL_Window* w = Editor_SdlWindow();
  if (!w) {
    *why = "no window yet";
    return false;
  }
  // Without a window manager the keyboard follows the pointer: the editor
  // takes the X focus before its first real input, and again before keys
  // when another window took it meanwhile (a game's window that opened and
  // closed leaves the focus nowhere), as a user clicks back into it.
  const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  if (!g_held.focused || (keys && SDL_GetKeyboardFocus() != w)) {
    if (!platform::x11_test_focus(w, why)) return false;
    g_held.focused = true;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return keyEvent(w, e.key, why);
    case SDL_TEXTINPUT: {
      std::string_view text(e.text.text);
      for (size_t i = 0; i < text.size();) {
        size_t next = ambervane::utf8_next(text, i);
        if (!platform::x11_test_type(w, text.substr(i, next - i), why)) return false;
        i = next;
      }
      return true;
    }
    case SDL_MOUSEMOTION: return moveTo(w, e.motion.x, e.motion.y, why);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return moveTo(w, e.button.x, e.button.y, why) &&
             platform::x11_test_button(w, e.button.button, e.type == SDL_MOUSEBUTTONDOWN, why);
    case SDL_MOUSEWHEEL: return wheelEvent(w, e.wheel, why);
    default: {
      SDL_Event copy = e;
      SDL_PushEvent(&copy);
      return true;
    }
  }
}

void Script_EndReal() {
  SDL_Window* w = Editor_SdlWindow();
  if (w && g_held.focused) {
    std::string why;
    if (g_held.keyDown) key(w, g_held.key, false, &why);
    for (const ModKey& m : kModKeys)
      if ((g_held.forKey | g_held.asKeys) & m.bits) key(w, m.key, false, &why);
    platform::x11_test_end(w);
  }
  g_held = Held{};
}

}  // namespace ambervane_editor
