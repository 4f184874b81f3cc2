// Building blocks of the UI test driver's commands: finding where a widget
// was drawn last frame by its text key, rectangle tests, integer arguments,
// key chords and the synthetic SDL events of clicks, key presses and drags.
//
// Synthetic events carry window id 0, which the UI framework takes as its
// main window, and reach it through SDL's event queue like real input.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/core/types.h"
#include "orvel/core/view.h"

namespace orvel {
struct Widget_State;
}

namespace ambervane_editor {

// Left-hand modifier bits the driver sets (SDL key-modifier values).
inline constexpr uint16_t kModShift = KMOD_LSHIFT;
inline constexpr uint16_t kModCtrl = KMOD_LCTRL;
inline constexpr uint16_t kModAlt = KMOD_LALT;
inline constexpr uint16_t kModGui = KMOD_LGUI;

// FNV-1a 64 of the key's bytes, without and with bit 63 (the widget id).
uint64_t Script_Fnv1a64(std::string_view text);
uint64_t Script_WidgetId(std::string_view key);

// The window's drawable size in the widgets' units (0 by 0 without a target).
orvel::Vec2 Script_WindowSize(const orvel::Ctx_Base& ctx);

// The widget store's state under key; null when there is none.
orvel::Widget_State* Script_WidgetState(const orvel::Ctx_Base& ctx, std::string_view key);

// Whether the widget of this state was painted in the last frame drawn.
bool Script_DrawnLastFrame(const orvel::Ctx_Base& ctx, const orvel::Widget_State& st);
// Where the widget under key was drawn last frame, clipped to its clip
// rectangle and the window; false when there is no state, the widget was not
// drawn last frame or nothing of it is visible.
bool widgetRect(const orvel::Ctx_Base& ctx, std::string_view key, orvel::Rect* out);
// last_rect of the state under key (zero when none); *found tells.
orvel::Rect Script_WidgetLastRect(const orvel::Ctx_Base& ctx, std::string_view key, bool* found = nullptr);
orvel::Rect intersect(orvel::Rect a, orvel::Rect b);
bool clearOfEdges(bool atTop, orvel::Rect row, orvel::Rect view);
bool rowVisible(const orvel::Ctx_Base& ctx, std::string_view key, float y);

// The integer argument at index, or the default when missing or not a whole
// integer (sign, 0b/0o/0d/0z/0x prefix, '_' ignored).
int64_t atoi(const std::vector<std::string>& args, size_t index, int64_t def);
// The same rules on one text; false when it is not a whole integer.
bool Script_ParseInt(std::string_view text, int64_t* out);

// The modifier named by the optional argument at index ("ctrl", "shift",
// "alt", any letter case); false for another word.
bool clickModifiers(const std::vector<std::string>& args, size_t index, uint16_t* mods);

// A parsed key chord ("ctrl+shift+s"): false for an unknown modifier word or
// key name.
struct KeyChord {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  uint16_t mods = 0;
};
bool Script_ParseChord(std::string_view chord, KeyChord* out);
// Scancode of a key name as the chords write it ("A", "_1", "RETURN"); false when unknown.
bool Script_ScancodeFromName(std::string_view name, SDL_Scancode* out);
// The name a chord writes for a scancode (the other way round); empty when
// it has none.
std::string_view Script_ScancodeName(SDL_Scancode code);

// Synthetic events. Pointer events carry the script's own mouse id, so the
// window can tell them from the display's real pointer.
inline constexpr uint32_t kScriptMouseId = 0x5C1u;
SDL_Event Script_Motion(orvel::Vec2 p);
SDL_Event Script_Button(bool down, uint8_t button, orvel::Vec2 p, uint8_t clicks = 1);
SDL_Event Script_Key(bool down, SDL_Scancode sc, uint16_t mods);
SDL_Event Script_Wheel(orvel::Vec2 p, float x, float y);
// The most text one `type` line types.
inline constexpr size_t kScriptTypeMaxBytes = 16384;
// Text input events: one per character (its UTF-8 bytes).
std::vector<SDL_Event> Script_TextEvents(std::string_view text);

// Sends one synthetic event through the X server instead (XTest), as the
// keyboard and mouse would: a key with the modifier keys its modifiers name
// held around it, a character by the key that types it, a pointer event at
// its place in the window, the wheel as its buttons. The window gets the X
// keyboard focus first. Other events go into SDL's queue as they are. False
// with *why when the display can't take it.
bool Script_SendReal(const SDL_Event& e, std::string* why);
// Lets go of keys still held and gives back the keys lent for characters.
void Script_EndReal();

// Context-menu items as the lookup reads them.
struct ScriptMenuItem {
  std::string label;
  bool separator = false;
  std::vector<ScriptMenuItem> sub;
};
int find(const std::vector<ScriptMenuItem>& items, std::string_view label);
bool contextItemFind(const std::vector<ScriptMenuItem>& items, std::string_view path, int* parent, int* item);
std::string contextItemLabels(const std::vector<ScriptMenuItem>& items);

}  // namespace ambervane_editor
