// Synthetic input and widget lookup of the UI test driver: widget ids of
// text keys, visible rectangles, integer and chord parsing, event records,
// and the lookup of context-menu items by label.
#include "editor/script_driver/script_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "base/utf8.h"
#include "engine/formats/text_forms.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

namespace {

// The key names the chords accept, in SDL's scancode order; digit keys are
// written "_1" .. "_0".
struct ScanName {
  // Views into string literals built by the macros below, so a name handed out from the table
  // stays valid for the whole run.
  std::string_view name;
  SDL_Scancode code;
};
// Both the text and the SDL constant come from one token, so the two cannot drift apart: X(RETURN)
// gives {"RETURN", SDL_SCANCODE_RETURN} and D(1) gives {"_1", SDL_SCANCODE_1}. The # and ##
// operators take the token unexpanded, so a macro of the same name in some header does not change
// an entry.
#define X(n) {#n, SDL_SCANCODE_##n},
#define D(n) {"_" #n, SDL_SCANCODE_##n},
constexpr ScanName kScanNames[] = {
    X(UNKNOWN) X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) X(S) X(T) X(
        U) X(V) X(W) X(X) X(Y) X(Z) D(1) D(2) D(3) D(4) D(5) D(6) D(7) D(8) D(9) D(0) X(RETURN) X(ESCAPE) X(BACKSPACE)
        X(TAB) X(SPACE) X(MINUS) X(EQUALS) X(LEFTBRACKET) X(RIGHTBRACKET) X(BACKSLASH) X(NONUSHASH) X(SEMICOLON) X(
            APOSTROPHE) X(GRAVE) X(COMMA) X(PERIOD) X(SLASH) X(CAPSLOCK) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8)
            X(F9) X(F10) X(F11) X(F12) X(PRINTSCREEN) X(SCROLLLOCK) X(PAUSE) X(INSERT) X(HOME) X(PAGEUP) X(DELETE) X(
                END) X(PAGEDOWN) X(RIGHT) X(LEFT) X(DOWN) X(UP) X(NUMLOCKCLEAR) X(KP_DIVIDE) X(KP_MULTIPLY) X(KP_MINUS)
                X(KP_PLUS) X(KP_ENTER) X(KP_1) X(KP_2) X(KP_3) X(KP_4) X(KP_5) X(KP_6) X(KP_7) X(KP_8) X(KP_9) X(
                    KP_0) X(KP_PERIOD) X(NONUSBACKSLASH) X(APPLICATION)
                    X(POWER) X(KP_EQUALS) X(F13) X(F14) X(F15) X(F16) X(F17) X(F18) X(F19) X(F20) X(F21) X(F22) X(
                        F23) X(F24) X(EXECUTE) X(HELP) X(MENU) X(SELECT) X(STOP) X(AGAIN) X(UNDO) X(CUT) X(COPY)
                        X(PASTE) X(FIND) X(MUTE) X(VOLUMEUP) X(VOLUMEDOWN) X(KP_COMMA) X(KP_EQUALSAS400) X(INTERNATIONAL1) X(
                            INTERNATIONAL2) X(INTERNATIONAL3) X(INTERNATIONAL4)
                            X(INTERNATIONAL5) X(
                                INTERNATIONAL6) X(INTERNATIONAL7) X(INTERNATIONAL8)
                                X(INTERNATIONAL9) X(LANG1) X(
                                    LANG2) X(LANG3) X(LANG4) X(LANG5) X(LANG6)
                                    X(LANG7) X(LANG8) X(LANG9) X(ALTERASE) X(SYSREQ) X(CANCEL) X(
                                        CLEAR) X(PRIOR) X(RETURN2) X(SEPARATOR) X(OUT) X(OPER) X(CLEARAGAIN)
                                        X(CRSEL) X(EXSEL) X(KP_00) X(KP_000) X(THOUSANDSSEPARATOR) X(
                                            DECIMALSEPARATOR) X(CURRENCYUNIT)
                                            X(CURRENCYSUBUNIT) X(KP_LEFTPAREN) X(
                                                KP_RIGHTPAREN) X(KP_LEFTBRACE) X(KP_RIGHTBRACE)
                                                X(KP_TAB) X(KP_BACKSPACE) X(KP_A) X(KP_B) X(KP_C) X(KP_D) X(KP_E) X(KP_F) X(
                                                    KP_XOR) X(KP_POWER) X(KP_PERCENT) X(KP_LESS)
                                                    X(KP_GREATER) X(KP_AMPERSAND) X(KP_DBLAMPERSAND) X(KP_VERTICALBAR) X(
                                                        KP_DBLVERTICALBAR) X(KP_COLON) X(KP_HASH) X(KP_SPACE)
                                                        X(KP_AT) X(KP_EXCLAM) X(KP_MEMSTORE) X(KP_MEMRECALL) X(
                                                            KP_MEMCLEAR) X(KP_MEMADD) X(KP_MEMSUBTRACT)
                                                            X(KP_MEMMULTIPLY) X(KP_MEMDIVIDE) X(KP_PLUSMINUS) X(
                                                                KP_CLEAR) X(KP_CLEARENTRY)
                                                                X(KP_BINARY) X(KP_OCTAL) X(KP_DECIMAL) X(KP_HEXADECIMAL)
                                                                    X(LCTRL) X(LSHIFT) X(LALT) X(LGUI) X(
                                                                        RCTRL) X(RSHIFT) X(RALT) X(RGUI) X(MODE)
                                                                        X(AUDIONEXT) X(AUDIOPREV) X(AUDIOSTOP) X(
                                                                            AUDIOPLAY) X(AUDIOMUTE) X(MEDIASELECT)
                                                                            X(WWW) X(MAIL) X(CALCULATOR) X(COMPUTER) X(
                                                                                AC_SEARCH) X(AC_HOME) X(AC_BACK)
                                                                                X(AC_FORWARD) X(AC_STOP) X(
                                                                                    AC_REFRESH) X(AC_BOOKMARKS)
                                                                                    X(BRIGHTNESSDOWN) X(BRIGHTNESSUP) X(
                                                                                        DISPLAYSWITCH) X(KBDILLUMTOGGLE)
                                                                                        X(
                                                                                            KBDILLUMDOWN) X(KBDILLUMUP)
                                                                                            X(EJECT) X(SLEEP) X(APP1) X(
                                                                                                APP2) X(AUDIOREWIND)
                                                                                                X(AUDIOFASTFORWARD) X(
                                                                                                    SOFTLEFT)
                                                                                                    X(SOFTRIGHT) X(CALL)
                                                                                                        X(ENDCALL)};
#undef X
#undef D

// ASCII words of the script are compared in lower case through this. The cast to unsigned char is
// needed because std::tolower is undefined for negative values, which bytes from 0x80 up would be
// where char is signed.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// FNV-1a: the byte is mixed in by XOR first and the multiplication follows, wrapping modulo 2^64.
// Swapping the two steps gives a different hash (FNV-1), and lookups by widget id would then miss.
uint64_t Script_Fnv1a64(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  // Read as unsigned char: a sign-extended byte of a UTF-8 key would flip the upper 56 bits of the
  // hash as well.
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The top bit is forced on, so an id is never zero. The result has to equal the id the widget
// store files a text key under, because Script_WidgetState finds states by this number alone.
uint64_t Script_WidgetId(std::string_view key) { return Script_Fnv1a64(key) | (1ull << 63); }

// The pointer refers to the store's own entry, so the caller must not free it or keep it beyond
// changes to the store. A result that is not null only says that a state exists, not that the
// widget is still on screen; Script_DrawnLastFrame answers that.
orvel::Widget_State* Script_WidgetState(const orvel::Ctx_Base& ctx, std::string_view key) {
  if (!ctx.widgets) return nullptr;
  auto it = ctx.widgets->states.find(Script_WidgetId(key));
  return it == ctx.widgets->states.end() ? nullptr : &it->second;
}

// The context's own target wins over the renderer's current one. With neither, the size is {0, 0},
// which widgetRect must not clip against when there is no window at all.
orvel::Vec2 Script_WindowSize(const orvel::Ctx_Base& ctx) {
  const orvel::Window_Target* t = ctx.target;
  if (!t && ctx.renderer) t = ctx.renderer->cur;
  if (!t) return {0, 0};
  return {float(t->fb_size[0]), float(t->fb_size[1])};
}

orvel::Rect intersect(orvel::Rect a, orvel::Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  float w = x1 - x0, h = y1 - y0;
  if (!(w > 0)) w = 0;
  if (!(h > 0)) h = 0;
  return {x0, y0, w, h};
}

bool Script_DrawnLastFrame(const orvel::Ctx_Base& ctx, const orvel::Widget_State& st) {
  return ctx.widgets && orvel::widget_painted_last(*ctx.widgets, st);
}

// Gives the part of the widget that a pointer can reach: its last rectangle cut by its clip and
// then by the window. *out is written only on success, so a caller must look at the result first.
bool widgetRect(const orvel::Ctx_Base& ctx, std::string_view key, orvel::Rect* out) {
  const orvel::Widget_State* st = Script_WidgetState(ctx, key);
  // A state outlives its widget by thousands of frames: a rectangle from
  // before the widget went would send the click to whatever is drawn there
  // now.
  if (!st || !Script_DrawnLastFrame(ctx, *st)) return false;
  orvel::Rect r = st->last_rect;
  // A clip without width counts as no clip; rowVisible and this function share that rule.
  if (st->clip_rect.w > 0) r = intersect(r, st->clip_rect);
  // Without a target or a renderer the size would come back as {0, 0} and every widget would seem
  // hidden, so the window cut is left out then.
  if (ctx.target || ctx.renderer) {
    orvel::Vec2 size = Script_WindowSize(ctx);
    r = intersect(r, {0, 0, size.x, size.y});
  }
  // An empty rectangle has no point to aim at, so a widget scrolled fully out of its clip is
  // reported as not found.
  if (!(r.w > 0) || !(r.h > 0)) return false;
  *out = r;
  return true;
}

// Unlike widgetRect, this neither clips nor asks whether the widget was drawn last frame, so the
// rectangle may be off screen or out of date. An empty rectangle alone is ambiguous; `found`,
// which may be null, tells a missing state apart.
orvel::Rect Script_WidgetLastRect(const orvel::Ctx_Base& ctx, std::string_view key, bool* found) {
  const orvel::Widget_State* st = Script_WidgetState(ctx, key);
  if (found) *found = st != nullptr;
  return st ? st->last_rect : orvel::Rect{};
}

// True when the row lies inside the view with a margin at both ends. The margin is at most 24 and
// never more than half the free height, so a fitting position always exists: a view of 100 with a
// row of 20 uses 24, a view of 40 uses 10 and accepts just the centred row. atTop drops the upper
// margin only. A row taller than the view never passes.
bool clearOfEdges(bool atTop, orvel::Rect row, orvel::Rect view) {
  float m = std::clamp((view.h - row.h) * 0.5f, 0.0f, 24.0f);
  bool top = atTop ? row.y >= view.y : row.y >= view.y + m;
  bool bottom = view.y + view.h - m >= row.y + row.h;
  return top && bottom;
}

bool rowVisible(const orvel::Ctx_Base& ctx, std::string_view key, float y) {
  const orvel::Widget_State* st = Script_WidgetState(ctx, key);
  if (!st) return false;
  const orvel::Rect& span = st->clip_rect.w > 0 ? st->clip_rect : st->last_rect;
  // Half-open, so a y on the border of two stacked spans belongs to the lower one: a span from 100
  // of height 50 takes 100 but not 150.
  return span.y <= y && y < span.y + span.h;
}

bool Script_ParseInt(std::string_view s, int64_t* out) {
  // The integer rule of the project's files: sign, base prefix, '_' skipped.
  int64_t v = 0;
  // Parsed into a local first, so *out keeps its old value when the text is not a number.
  if (!ambervane::Text_ParseInt(s, v)) return false;
  *out = v;
  return true;
}

// A word that does not parse gives def just as a missing one does, so a caller that must tell the
// two apart needs Script_ParseInt.
int64_t atoi(const std::vector<std::string>& args, size_t index, int64_t def) {
  if (index >= args.size()) return def;
  int64_t v = 0;
  return Script_ParseInt(args[index], &v) ? v : def;
}

// The modifier word is optional: when missing, the result is true with no modifiers. Exactly one
// word is understood, in any case; a combination such as "ctrl+shift" returns false with *mods at
// 0.
bool clickModifiers(const std::vector<std::string>& args, size_t index, uint16_t* mods) {
  *mods = 0;
  if (index >= args.size()) return true;
  std::string w = lower(args[index]);
  if (w == "ctrl")
    *mods = kModCtrl;
  else if (w == "shift")
    *mods = kModShift;
  else if (w == "alt")
    *mods = kModAlt;
  else
    return false;
  return true;
}

// Exact match against the upper-case table, so callers bring the name into that form first, as
// Script_ParseChord does.
bool Script_ScancodeFromName(std::string_view name, SDL_Scancode* out) {
  for (const ScanName& s : kScanNames)
    if (s.name == name) {
      *out = s.code;
      return true;
    }
  return false;
}

std::string_view Script_ScancodeName(SDL_Scancode code) {
  // UNKNOWN has a table entry but is answered with an empty name, the same as a code that is not
  // in the table.
  for (const ScanName& s : kScanNames)
    if (s.code == code && code != SDL_SCANCODE_UNKNOWN) return s.name;
  return {};
}

// The part after the last '+' is the key and each part before it must be a modifier.
// "ctrl+shift+1" sets kModCtrl, then kModShift, then looks up "_1". A modifier alone fails, since
// "CTRL" is no key name (LCTRL is), and so does "ctrl+", whose key is empty. *out is written only
// when the whole chord is valid.
bool Script_ParseChord(std::string_view chord, KeyChord* out) {
  KeyChord k;
  size_t start = 0;
  for (;;) {
    size_t plus = chord.find('+', start);
    std::string_view part = chord.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
    if (plus == std::string_view::npos) {
      std::string name(part);
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      // Only a lone digit gets the underscore; names such as "F1" or "KP_1" are longer and pass
      // unchanged.
      if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') name = "_" + name;
      if (!Script_ScancodeFromName(name, &k.scancode)) return false;
      break;
    }
    std::string w = lower(part);
    if (w == "ctrl" || w == "control")
      k.mods |= kModCtrl;
    else if (w == "shift")
      k.mods |= kModShift;
    else if (w == "alt")
      k.mods |= kModAlt;
    else if (w == "super")
      k.mods |= kModGui;
    else
      return false;
    start = plus + 1;
  }
  *out = k;
  return true;
}

SDL_Event Script_Motion(orvel::Vec2 p) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  // The script's own mouse id marks the event, so it can be told from those of the real pointer.
  e.motion.which = kScriptMouseId;
  // Rounded, not cut off: 10.6 becomes 11. Script_Button and Script_Wheel round the same way, so a
  // motion and a press at one point land on the same pixel.
  e.motion.x = int32_t(std::lround(p.x));
  e.motion.y = int32_t(std::lround(p.y));
  return e;
}

SDL_Event Script_Button(bool down, uint8_t button, orvel::Vec2 p, uint8_t clicks) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = kScriptMouseId;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // SDL normally counts clicks itself, but a synthetic event carries whatever it is given, so the
  // second press of a double click has to pass 2.
  e.button.clicks = clicks;
  e.button.x = int32_t(std::lround(p.x));
  e.button.y = int32_t(std::lround(p.y));
  return e;
}

SDL_Event Script_Key(bool down, SDL_Scancode sc, uint16_t mods) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  // The key symbol follows the keyboard layout in use, while the scancode names the physical key;
  // the same chord can therefore carry another symbol on another layout.
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  // This sets the modifiers of this one event only and leaves SDL's global modifier state alone.
  e.key.keysym.mod = mods;
  return e;
}

SDL_Event Script_Wheel(orvel::Vec2 p, float x, float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.which = kScriptMouseId;
  // The whole-number fields cut towards zero, so a scroll of 0.5 has x = 0 here and keeps its
  // value only in preciseX.
  e.wheel.x = int32_t(x);
  e.wheel.y = int32_t(y);
  e.wheel.preciseX = x;
  e.wheel.preciseY = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = int32_t(std::lround(p.x));
  e.wheel.mouseY = int32_t(std::lround(p.y));
  return e;
}

// One event per character, in order, much as typing would deliver them. The zeroed event supplies
// the NUL after the copied bytes.
std::vector<SDL_Event> Script_TextEvents(std::string_view text) {
  std::vector<SDL_Event> out;
  for (size_t i = 0; i < text.size();) {
    // The loop ends only because utf8_next returns a position beyond i.
    const size_t n = ambervane::utf8_next(text, i) - i;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text event holds the characters inline: a UTF-8 sequence (at
    // most 4 bytes) always fits with its NUL.
    std::memcpy(e.text.text, text.data() + i, std::min(n, sizeof e.text.text - 1));
    out.push_back(e);
    i += n;
  }
  return out;
}

// A full match anywhere in the list beats a prefix match, hence two passes: with "Copy Path"
// listed before "Copy", the label "Copy" still finds the second. Among several prefix matches the
// first wins. Case matters, and separators are never returned.
int find(const std::vector<ScriptMenuItem>& items, std::string_view label) {
  for (size_t i = 0; i < items.size(); i++)
    if (!items[i].separator && items[i].label == label) return int(i);
  for (size_t i = 0; i < items.size(); i++)
    if (!items[i].separator && std::string_view(items[i].label).starts_with(label)) return int(i);
  return -1;
}

// Resolves "Item" or "Menu/Item", one level deep. For a top-level item *parent stays -1 and *item
// indexes items; otherwise *item indexes items[*parent].sub. Both are -1 on failure.
bool contextItemFind(const std::vector<ScriptMenuItem>& items, std::string_view path, int* parent, int* item) {
  *parent = -1;
  *item = -1;
  size_t c = path.find('/');
  // A slash at the very end does not split the path; it is looked up as part of the label.
  if (c == std::string_view::npos || c + 1 == path.size()) {
    *item = find(items, path);
    return *item >= 0;
  }
  int p = find(items, path.substr(0, c));
  if (p < 0 || items[size_t(p)].sub.empty()) return false;
  int i = find(items[size_t(p)].sub, path.substr(c + 1));
  if (i < 0) return false;
  *parent = p;
  *item = i;
  // Both indices are stored together only here, so a known menu with an unknown item leaves no
  // half-filled result.
  return true;
}

// Lists the top level on one line, with "/..." after an item that has a submenu, for example "Cut,
// Copy, Add/...".
std::string contextItemLabels(const std::vector<ScriptMenuItem>& items) {
  std::string out;
  for (const ScriptMenuItem& it : items) {
    // Skipped before the comma is added, so a separator leaves no empty entry in the list.
    if (it.separator) continue;
    if (!out.empty()) out += ", ";
    out += it.label;
    if (!it.sub.empty()) out += "/...";
  }
  return out;
}

}  // namespace ambervane_editor
