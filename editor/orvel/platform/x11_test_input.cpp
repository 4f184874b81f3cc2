// Input through the X server's test extension: keys, characters and the
// pointer sent as the server's own keyboard and mouse send them, for a test
// driver whose input must take the way a user's takes.
//
// The calls go over a connection of their own to the window's display (SDL's
// connection stays SDL's alone), and each ends with a round trip, so what
// the server made of them is on its way to the window before the call
// returns. libXtst is opened when first needed: the program does not need
// it for anything else.
// The platform header first: the X headers' macros (None, KeyPress) would
// clash with its names.
#include "orvel/platform/platform.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace orvel::platform {
namespace {

using Fake_Key = int (*)(Display*, unsigned int, Bool, unsigned long);
using Fake_Button = int (*)(Display*, unsigned int, Bool, unsigned long);
using Fake_Motion = int (*)(Display*, int, int, int, unsigned long);
using Query_Extension = Bool (*)(Display*, int*, int*, int*, int*);

struct Test_Display {
  bool tried = false;
  std::string why;  // why there is none
  Display* dpy = nullptr;
  Fake_Key key = nullptr;
  Fake_Button button = nullptr;
  Fake_Motion motion = nullptr;
  // Spare keys given a character for typing, by keysym, in the order given.
  std::map<KeySym, KeyCode> spare_by_sym;
  std::vector<KeyCode> spare_order;
  size_t next_spare = 0;
};
Test_Display g_test;

// The window's X display and window number; false when it is not on X.
bool x11_window(SDL_Window* w, Display** sdl_dpy, ::Window* win) {
  Window_Properties p;
  if (!window_properties(w, &p) || !p.x11_display) return false;
  *sdl_dpy = static_cast<Display*>(p.x11_display);
  *win = ::Window(p.x11_window);
  return true;
}

// Opens the connection and the extension once; null with *why when either
// is missing.
Display* test_display(SDL_Window* w, ::Window* win, std::string* why) {
  Display* sdl_dpy = nullptr;
  if (!x11_window(w, &sdl_dpy, win)) {
    *why = "the window is not on an X display";
    return nullptr;
  }
  Test_Display& t = g_test;
  if (!t.tried) {
    t.tried = true;
    void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      t.why = "libXtst (the X test extension's library) is missing";
    } else {
      t.key = reinterpret_cast<Fake_Key>(dlsym(lib, "XTestFakeKeyEvent"));
      t.button = reinterpret_cast<Fake_Button>(dlsym(lib, "XTestFakeButtonEvent"));
      t.motion = reinterpret_cast<Fake_Motion>(dlsym(lib, "XTestFakeMotionEvent"));
      auto query = reinterpret_cast<Query_Extension>(dlsym(lib, "XTestQueryExtension"));
      t.dpy = XOpenDisplay(XDisplayString(sdl_dpy));
      int a = 0, b = 0, c = 0, d = 0;
      if (!t.key || !t.button || !t.motion || !query) {
        t.why = "libXtst lacks the calls of the X test extension";
      } else if (!t.dpy) {
        t.why = std::string("can't open the display ") + XDisplayString(sdl_dpy);
      } else if (!query(t.dpy, &a, &b, &c, &d)) {
        t.why = "the X server has no test extension (XTEST)";
      }
      if (!t.why.empty() && t.dpy) {
        XCloseDisplay(t.dpy);
        t.dpy = nullptr;
      }
    }
  }
  if (!t.dpy) *why = t.why;
  return t.dpy;
}

// The keysym of the key an SDL scancode names on a US keyboard; NoSymbol
// for keys the driver does not press.
KeySym scancode_keysym(uint32_t sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return XK_a + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return XK_1 + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return XK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return XK_F13 + (sc - SDL_SCANCODE_F13);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return XK_KP_1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_0: return XK_0;
    case SDL_SCANCODE_RETURN: return XK_Return;
    case SDL_SCANCODE_ESCAPE: return XK_Escape;
    case SDL_SCANCODE_BACKSPACE: return XK_BackSpace;
    case SDL_SCANCODE_TAB: return XK_Tab;
    case SDL_SCANCODE_SPACE: return XK_space;
    case SDL_SCANCODE_MINUS: return XK_minus;
    case SDL_SCANCODE_EQUALS: return XK_equal;
    case SDL_SCANCODE_LEFTBRACKET: return XK_bracketleft;
    case SDL_SCANCODE_RIGHTBRACKET: return XK_bracketright;
    case SDL_SCANCODE_BACKSLASH: return XK_backslash;
    case SDL_SCANCODE_SEMICOLON: return XK_semicolon;
    case SDL_SCANCODE_APOSTROPHE: return XK_apostrophe;
    case SDL_SCANCODE_GRAVE: return XK_grave;
    case SDL_SCANCODE_COMMA: return XK_comma;
    case SDL_SCANCODE_PERIOD: return XK_period;
    case SDL_SCANCODE_SLASH: return XK_slash;
    case SDL_SCANCODE_CAPSLOCK: return XK_Caps_Lock;
    case SDL_SCANCODE_PRINTSCREEN: return XK_Print;
    case SDL_SCANCODE_SCROLLLOCK: return XK_Scroll_Lock;
    case SDL_SCANCODE_PAUSE: return XK_Pause;
    case SDL_SCANCODE_INSERT: return XK_Insert;
    case SDL_SCANCODE_HOME: return XK_Home;
    case SDL_SCANCODE_PAGEUP: return XK_Prior;
    case SDL_SCANCODE_DELETE: return XK_Delete;
    case SDL_SCANCODE_END: return XK_End;
    case SDL_SCANCODE_PAGEDOWN: return XK_Next;
    case SDL_SCANCODE_RIGHT: return XK_Right;
    case SDL_SCANCODE_LEFT: return XK_Left;
    case SDL_SCANCODE_DOWN: return XK_Down;
    case SDL_SCANCODE_UP: return XK_Up;
    case SDL_SCANCODE_NUMLOCKCLEAR: return XK_Num_Lock;
    case SDL_SCANCODE_KP_DIVIDE: return XK_KP_Divide;
    case SDL_SCANCODE_KP_MULTIPLY: return XK_KP_Multiply;
    case SDL_SCANCODE_KP_MINUS: return XK_KP_Subtract;
    case SDL_SCANCODE_KP_PLUS: return XK_KP_Add;
    case SDL_SCANCODE_KP_ENTER: return XK_KP_Enter;
    case SDL_SCANCODE_KP_0: return XK_KP_0;
    case SDL_SCANCODE_KP_PERIOD: return XK_KP_Decimal;
    case SDL_SCANCODE_KP_EQUALS: return XK_KP_Equal;
    case SDL_SCANCODE_APPLICATION: return XK_Menu;
    case SDL_SCANCODE_LCTRL: return XK_Control_L;
    case SDL_SCANCODE_LSHIFT: return XK_Shift_L;
    case SDL_SCANCODE_LALT: return XK_Alt_L;
    case SDL_SCANCODE_LGUI: return XK_Super_L;
    case SDL_SCANCODE_RCTRL: return XK_Control_R;
    case SDL_SCANCODE_RSHIFT: return XK_Shift_R;
    case SDL_SCANCODE_RALT: return XK_Alt_R;
    case SDL_SCANCODE_RGUI: return XK_Super_R;
    default: return NoSymbol;
  }
}

// The keysym of one Unicode character: Latin-1 keysyms are their code
// points, every other character has 0x1000000 added.
KeySym char_keysym(uint32_t cp) {
  if (cp == '\n' || cp == '\r') return XK_Return;
  if (cp == '\t') return XK_Tab;
  if ((cp >= 0x20 && cp <= 0x7e) || (cp >= 0xa0 && cp <= 0xff)) return KeySym(cp);
  return KeySym(0x1000000 | cp);
}

// The code point of one UTF-8 character; false when it is not one whole
// well-formed character.
bool one_code_point(std::string_view s, uint32_t* out) {
  if (s.empty()) return false;
  const auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(s[i])); };
  size_t n = b(0) < 0x80 ? 1 : (b(0) & 0xE0) == 0xC0 ? 2 : (b(0) & 0xF0) == 0xE0 ? 3 : (b(0) & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || s.size() != n) return false;
  uint32_t cp = n == 1 ? b(0) : n == 2 ? b(0) & 0x1F : n == 3 ? b(0) & 0x0F : b(0) & 0x07;
  for (size_t i = 1; i < n; i++) {
    if ((b(i) & 0xC0) != 0x80) return false;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  *out = cp;
  return true;
}

bool send_key(Display* dpy, KeyCode kc, bool down) {
  g_test.key(dpy, kc, down ? True : False, CurrentTime);
  return true;
}

// The key and level (0 plain, 1 with Shift) that type keysym ks; false when
// no key types it at either level.
bool find_key(Display* dpy, KeySym ks, KeyCode* kc, int* level) {
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(dpy, &min, &max);
  KeySym* map = XGetKeyboardMapping(dpy, KeyCode(min), max - min + 1, &per);
  if (!map) return false;
  bool found = false;
  for (int want = 0; want < 2 && !found && want < per; want++)
    for (int k = min; k <= max && !found; k++)
      if (map[(k - min) * per + want] == ks) {
        *kc = KeyCode(k);
        *level = want;
        found = true;
      }
  XFree(map);
  return found;
}

// A key of the keyboard map with nothing on it, given ks at both levels; the
// same key again for a character given one before. When every spare key is
// taken the oldest is given over.
bool spare_key(Display* dpy, KeySym ks, KeyCode* kc) {
  Test_Display& t = g_test;
  if (auto it = t.spare_by_sym.find(ks); it != t.spare_by_sym.end()) {
    *kc = it->second;
    return true;
  }
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(dpy, &min, &max);
  KeySym* map = XGetKeyboardMapping(dpy, KeyCode(min), max - min + 1, &per);
  if (!map) return false;
  KeyCode chosen = 0;
  for (int k = max; k >= min && chosen == 0; k--) {
    bool empty = true;
    for (int i = 0; i < per; i++) empty = empty && map[(k - min) * per + i] == NoSymbol;
    bool ours = false;
    for (KeyCode o : t.spare_order) ours = ours || o == k;
    if (empty && !ours) chosen = KeyCode(k);
  }
  XFree(map);
  if (chosen == 0) {
    if (t.spare_order.empty()) return false;
    chosen = t.spare_order[t.next_spare++ % t.spare_order.size()];
    for (auto it = t.spare_by_sym.begin(); it != t.spare_by_sym.end();)
      it = it->second == chosen ? t.spare_by_sym.erase(it) : std::next(it);
  } else {
    t.spare_order.push_back(chosen);
  }
  KeySym syms[2] = {ks, ks};
  XChangeKeyboardMapping(dpy, chosen, 2, syms, 1);
  XSync(dpy, False);
  t.spare_by_sym[ks] = chosen;
  *kc = chosen;
  return true;
}

}  // namespace

bool x11_test_focus(SDL_Window* w, std::string* why) {
  ::Window win = 0;
  Display* dpy = test_display(w, &win, why);
  if (!dpy) return false;
  XRaiseWindow(dpy, win);
  XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
  XSync(dpy, False);
  return true;
}

bool x11_test_motion(SDL_Window* w, int x, int y, std::string* why) {
  ::Window win = 0;
  Display* dpy = test_display(w, &win, why);
  if (!dpy) return false;
  int rx = 0, ry = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, &rx, &ry, &child)) {
    *why = "the window is on another screen";
    return false;
  }
  g_test.motion(dpy, DefaultScreen(dpy), rx, ry, CurrentTime);
  XSync(dpy, False);
  return true;
}

bool x11_test_button(SDL_Window* w, int button, bool down, std::string* why) {
  ::Window win = 0;
  Display* dpy = test_display(w, &win, why);
  if (!dpy) return false;
  g_test.button(dpy, unsigned(button), down ? True : False, CurrentTime);
  XSync(dpy, False);
  return true;
}

bool x11_test_key(SDL_Window* w, uint32_t scancode, bool down, std::string* why) {
  ::Window win = 0;
  Display* dpy = test_display(w, &win, why);
  if (!dpy) return false;
  KeySym ks = scancode_keysym(scancode);
  KeyCode kc = ks == NoSymbol ? 0 : XKeysymToKeycode(dpy, ks);
  if (kc == 0) {
    *why = std::string("the X keyboard has no key ") + SDL_GetScancodeName(SDL_Scancode(scancode));
    return false;
  }
  send_key(dpy, kc, down);
  XSync(dpy, False);
  return true;
}

bool x11_test_type(SDL_Window* w, std::string_view character, std::string* why) {
  ::Window win = 0;
  Display* dpy = test_display(w, &win, why);
  if (!dpy) return false;
  uint32_t cp = 0;
  if (!one_code_point(character, &cp)) {
    *why = "not one UTF-8 character";
    return false;
  }
  KeySym ks = char_keysym(cp);
  KeyCode kc = 0;
  int level = 0;
  if (!find_key(dpy, ks, &kc, &level)) {
    level = 0;
    if (!spare_key(dpy, ks, &kc)) {
      *why = "the X keyboard has no spare key for the character";
      return false;
    }
  }
  KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  if (level == 1 && shift == 0) {
    *why = "the X keyboard has no Shift key";
    return false;
  }
  if (level == 1) send_key(dpy, shift, true);
  send_key(dpy, kc, true);
  send_key(dpy, kc, false);
  if (level == 1) send_key(dpy, shift, false);
  XSync(dpy, False);
  return true;
}

void x11_test_end(SDL_Window*) {
  Test_Display& t = g_test;
  if (!t.dpy) return;
  for (KeyCode kc : t.spare_order) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(t.dpy, kc, 2, none, 1);
  }
  t.spare_order.clear();
  t.spare_by_sym.clear();
  t.next_spare = 0;
  XSync(t.dpy, False);
}

}  // namespace orvel::platform
