// The menu node's behaviour: item geometry, input by actions, fixed keys
// and the mouse, held-direction repeat, focus moves, item activation,
// slider values, radio groups and the select popup.
#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane {

namespace {

// Does no range check of its own, so callers test the index with valid or loop within the item
// count.
MenuItem& item(Menu* m, int32_t i) { return m->items[size_t(i)]; }
const MenuItem& item(const Menu* m, int32_t i) { return m->items[size_t(i)]; }
// The limit applies as well as the count, so an itemCount set too high doesn't lead past the
// items.
bool valid(const Menu* m, int32_t i) { return i >= 0 && i < std::min(m->itemCount, kMenuMaxItems); }
bool selectable(const MenuItem& it) { return it.enabled && it.kind != MenuItemKind::Label; }

// Adds up the items above, as each may have a style with its own height. With heights of 40 and
// spacing 10, item 2 starts at 100.
float top(const Menu* m, int32_t i) {
  float y = 0;
  for (int32_t j = 0; j < i; j++) y += Menu_ItemStyle(m, j).itemSize.y + m->style.spacing;
  return y;
}

// Call this after the new value is stored, since handlers read it from the item. The item's own
// callback runs before the menu's listeners.
void changed(Menu* m, int32_t i) {
  MenuItem& it = item(m, i);
  if (it.onChange) it.onChange(m, &it);
  Event_Notify(&m->onValueChanged, m, EventData(int64_t(i)));
}

// The option count of a select, and its selected option when in range
// (a script may set any index: outside the options it means none).
int32_t optionCount(const MenuItem& it) { return int32_t(std::min<size_t>(it.options.size(), 1u << 20)); }

// A hidden ancestor stops the menu's input just as hiding the menu itself does.
bool visibleInTree(const Node* n) {
  for (; n; n = n->parent)
    if (!n->visible) return false;
  return true;
}

// With down set this tells whether the action is held, otherwise whether it was pressed. An
// unknown name gives false.
bool actionIs(Game* g, std::string_view name, bool down) {
  for (const ActionState& a : g->input.actions)
    if (a.data.name == name) return down ? a.down : a.pressed;
  return false;
}

const char* commandAction(MenuCommand c) {
  switch (c) {
    case MenuCommand::Up: return "ui_up";
    case MenuCommand::Down: return "ui_down";
    case MenuCommand::Left: return "ui_left";
    case MenuCommand::Right: return "ui_right";
    default: return "";
  }
}

// Serves menus in games without a ui_accept action. Scancodes name key positions, so the mapping
// doesn't shift with the keyboard layout.
MenuCommand keyCommand(int scancode) {
  switch (scancode) {
    case 4:
    case 80: return MenuCommand::Left;
    case 7:
    case 79: return MenuCommand::Right;
    case 22:
    case 81: return MenuCommand::Down;
    case 26:
    case 82: return MenuCommand::Up;
    case 40:
    case 44:
    case 88: return MenuCommand::Accept;
    case 41: return MenuCommand::Cancel;
    default: return MenuCommand::None;
  }
}

bool inside(FRect r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

// Takes a point relative to the menu's origin. Labels and disabled items aren't hit, so the
// pointer can't focus them.
int32_t itemAt(const Menu* m, Vec2 p) {
  for (int32_t i = 0; i < std::min(m->itemCount, kMenuMaxItems); i++) {
    const MenuStyle& s = Menu_ItemStyle(m, i);
    FRect r{-s.itemSize.x / 2, top(m, i), s.itemSize.x, s.itemSize.y};
    if (inside(r, p) && selectable(item(m, i))) return i;
  }
  return -1;
}

// Reverses the mapping used to draw the knob. For a control at x = 0, 200 wide and 20 high, the
// span is 186 and a pointer at 100 gives (100 - 7) / 186 = 0.5, the middle of the range. Beyond
// the ends the value stays at the limit.
void sliderFromPointer(Menu* m, int32_t i, Vec2 p) {
  FRect c = menuControlRect(m, i);
  MenuItem& it = item(m, i);
  float span = c.w - 0.7f * c.h;
  float t = span > 0 ? (p.x - (c.x + 0.35f * c.h)) / span : 0;
  t = std::isnan(t) ? 0 : std::clamp(t, 0.0f, 1.0f);
  Menu_SetSliderValue(m, i, it.minValue + (it.maxValue - it.minValue) * t);
}

// Notifies the listeners first, then the callback, and returns true if either exists, which ends
// the frame's input.
bool backPressed(Menu* m) {
  Event_Notify(&m->onBackPressed, m, EventData());
  if (m->onBack) {
    m->onBack(m, nullptr);
    return true;
  }
  return !m->onBackPressed.listeners.empty();
}

// Mouse events of the frame; true when a press ended the frame's input.
bool mouseEvents(Menu* m, FrameEvents events, Vec2 origin) {
  for (size_t k = 0; k < events.count; k++) {
    const SDL_Event& e = events.data[k];
    if (e.type == SDL_MOUSEMOTION) {
      Vec2 p{float(e.motion.x) - origin.x, float(e.motion.y) - origin.y};
      // A drag comes first, so it goes on when the pointer leaves the slider; next an open popup,
      // which keeps the items beneath from taking the focus.
      if (m->dragging >= 0 && valid(m, m->dragging)) {
        sliderFromPointer(m, m->dragging, p);
      } else if (m->popupOpen && valid(m, m->focused)) {
        for (int32_t j = 0; j < optionCount(item(m, m->focused)); j++)
          if (inside(menuPopupOptionRect(m, m->focused, j), p)) m->popupHover = j;
      } else if (int32_t i = itemAt(m, p); i >= 0) {
        m->focused = i;
      }
    } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
      Vec2 p{float(e.button.x) - origin.x, float(e.button.y) - origin.y};
      // While the popup is open, a left click belongs to it: it picks an option or just closes the
      // popup, and doesn't reach the item below.
      if (m->popupOpen && valid(m, m->focused)) {
        MenuItem& it = item(m, m->focused);
        for (int32_t j = 0; j < optionCount(it); j++)
          if (inside(menuPopupOptionRect(m, m->focused, j), p) && j != it.selectedOption) {
            it.selectedOption = j;
            changed(m, m->focused);
            break;
          }
        m->popupOpen = false;
        continue;
      }
      int32_t i = itemAt(m, p);
      if (i < 0) continue;
      m->focused = i;
      if (item(m, i).kind == MenuItemKind::Slider) {
        // A press on the rest of the item, such as its label, moves the focus but leaves the value
        // alone.
        if (inside(menuControlRect(m, i), p)) {
          m->dragging = i;
          sliderFromPointer(m, i, p);
        }
      } else if (Menu_Activate(m, i)) {
        return true;
      }
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
      // Ends the drag wherever the button is released, even off the menu.
      m->dragging = -1;
    }
  }
  return false;
}

// Input by the game's UI actions; true when it ended the frame's input.
bool actionInput(Menu* m, Game* g, double dt) {
  if (actionIs(g, "ui_accept", false) && Menu_Command(m, MenuCommand::Accept, false)) return true;
  if (actionIs(g, "ui_cancel", false)) {
    // The first cancel closes an open popup; the next one counts as going back.
    if (m->popupOpen)
      m->popupOpen = false;
    else if (backPressed(m))
      return true;
  }
  for (MenuCommand c : {MenuCommand::Up, MenuCommand::Down, MenuCommand::Left, MenuCommand::Right})
    if (actionIs(g, commandAction(c), false)) {
      // A press acts at once and starts the repeat: the next step follows after 0.4 seconds, later
      // ones every 0.08. If several directions are pressed in one frame, the last in the list is
      // the one held.
      m->held = c;
      m->repeatTimer = 0.4f;
      Menu_Command(m, c, false);
    }
  if (m->held != MenuCommand::None) {
    if (!actionIs(g, commandAction(m->held), true)) {
      m->held = MenuCommand::None;
    } else {
      m->repeatTimer -= float(dt);
      // A long frame repeats a bounded number of times.
      for (int n = 0; m->repeatTimer <= 0 && n < 64; n++) {
        // Adding the interval instead of resetting keeps the rate steady across uneven frames. A
        // timer of 0.02 and a frame of 0.12 give -0.10, then -0.02, then 0.06, so two repeats.
        m->repeatTimer += 0.08f;
        Menu_Command(m, m->held, true);
      }
      // Drops the time still owed after 64 repeats, so it doesn't carry over into later frames.
      if (m->repeatTimer <= 0) m->repeatTimer = 0.08f;
    }
  }
  return false;
}

// Compares the focus once per update, so several moves in a frame give one event. The first call
// just records the focus, and a change made by a listener is recorded without a further event.
void reportFocus(Menu* m) {
  if (m->focusReported && m->focused >= 0 && m->focused != m->reportedFocus)
    Event_Notify(&m->onFocusChanged, m, EventData(int64_t(m->focused)));
  m->reportedFocus = m->focused;
  m->focusReported = true;
}

void takeInput(Menu* m, FrameEvents events, double dt) {
  Game* g = m->node.scene ? m->node.scene->game : nullptr;
  if (!g || !visibleInTree(&m->node)) return;
  Vec2 origin = Menu_ScreenOrigin(m);
  bool actionMode = false;
  // An action named ui_accept switches the menu over to actions, and the fixed keys are then
  // ignored.
  for (const ActionState& a : g->input.actions) actionMode |= a.data.name == "ui_accept";
  if (actionMode) {
    if (actionInput(m, g, dt)) return;
  } else {
    for (size_t k = 0; k < events.count; k++) {
      const SDL_Event& e = events.data[k];
      if (e.type != SDL_KEYDOWN) continue;
      MenuCommand c = keyCommand(int(e.key.keysym.scancode));
      // Key repeats from the system are passed on as such, so holding a key can move the focus but
      // not accept or cancel again.
      if (c != MenuCommand::None && Menu_Command(m, c, e.key.repeat != 0)) return;
    }
  }
  mouseEvents(m, events, origin);
}

}  // namespace

// An index out of range gives the menu's own style, so callers may pass a focus of -1. The result
// refers to the style itself and not to a copy.
const MenuStyle& Menu_ItemStyle(const Menu* m, int32_t i) {
  return valid(m, i) && item(m, i).style ? *item(m, i).style : m->style;
}

Vec2 Menu_ScreenOrigin(const Menu* m) { return UI_ScreenPoint(&m->node); }

// Drawing and mouse handling both use this rectangle. With w 400, h 50, padding 10 and a control
// width of 0.5 it starts at x = -10, is 200 wide and 32 high, and lies 9 below the item's top.
FRect menuControlRect(const Menu* m, int32_t i) {
  const MenuStyle& s = Menu_ItemStyle(m, i);
  float w = s.itemSize.x, h = s.itemSize.y;
  return {w / 2 - s.padding - s.controlWidth * w, top(m, i) + 0.18f * h, s.controlWidth * w, 0.64f * h};
}

FRect menuPopupOptionRect(const Menu* m, int32_t i, int32_t j) {
  FRect c = menuControlRect(m, i);
  float n = valid(m, i) ? float(optionCount(item(m, i))) : 0;
  float start = c.y + c.h;
  Game* g = m->node.scene ? m->node.scene->game : nullptr;
  // Opens upwards when the list would pass the bottom of the game area. With origin y 500, c.y 60,
  // c.h 32 and 4 options the end is at 720; in a game 600 high the first option then starts at 60
  // - 128 = -68.
  if (g && Menu_ScreenOrigin(m).y + c.y + c.h + n * c.h > g->size.y) start = c.y - n * c.h;
  return {c.x, start + float(j) * c.h, c.w, c.h};
}

NodeBounds Menu_getBounds(Node* node) {
  Menu* m = Node_As<Menu>(node);
  int32_t n = m ? std::min(m->itemCount, kMenuMaxItems) : 0;
  if (n <= 0) return {};
  float b = Menu_ItemStyle(m, 0).itemSize.x, e = Menu_ItemStyle(m, n - 1).itemSize.x, w = std::max(b, e);
  // The height ends at the last item's lower edge, without the spacing that would follow it.
  return {{-w / 2, 0, w, top(m, n - 1) + Menu_ItemStyle(m, n - 1).itemSize.y}, true};
}

void Menu_SetSliderValue(Menu* m, int32_t i, float v) {
  if (!valid(m, i)) return;
  MenuItem& it = item(m, i);
  // std::clamp needs lo <= hi, so a reversed range collapses to its minimum.
  float lo = it.minValue, hi = std::max(it.minValue, it.maxValue);
  v = std::isnan(v) ? lo : std::clamp(v, lo, hi);
  // Steps count from the minimum, and the second clamp is needed because rounding can overshoot:
  // with range 0 to 10 and step 4, a value of 10 rounds to 12 and is brought back to 10.
  if (it.step > 0) v = std::clamp(lo + it.step * std::round((v - lo) / it.step), lo, hi);
  // An unchanged value raises no event, which also stops a handler that sets the same value from
  // calling itself endlessly.
  if (v == it.value) return;
  it.value = v;
  changed(m, i);
}

// Clears the whole group before checking the new one. Handlers hear about the newly checked item,
// not about the one that lost its check.
void Menu_CheckRadio(Menu* m, int32_t i) {
  if (!valid(m, i) || item(m, i).checked) return;
  int32_t group = item(m, i).group;
  for (int32_t j = 0; j < std::min(m->itemCount, kMenuMaxItems); j++)
    if (item(m, j).kind == MenuItemKind::Radio && item(m, j).group == group) item(m, j).checked = false;
  item(m, i).checked = true;
  changed(m, i);
}

// The result tells the caller whether to stop handling input for this frame, which is so just for
// buttons.
bool Menu_Activate(Menu* m, int32_t i) {
  if (!valid(m, i) || !item(m, i).enabled) return false;
  MenuItem& it = item(m, i);
  switch (it.kind) {
    case MenuItemKind::Button:
      if (it.onChange) it.onChange(m, &it);
      Event_Notify(&m->onButtonPressed, m, EventData(int64_t(i)));
      return true;
    case MenuItemKind::Checkbox:
      it.checked = !it.checked;
      changed(m, i);
      return false;
    case MenuItemKind::Radio: Menu_CheckRadio(m, i); return false;
    case MenuItemKind::Select:
      if (optionCount(it) >= 1) {
        m->popupOpen = true;
        // The highlight starts on the current option, or on the first when there is no valid
        // selection.
        m->popupHover = it.selectedOption >= 0 && it.selectedOption < optionCount(it) ? it.selectedOption : 0;
      }
      return false;
    default: return false;
  }
}

void Menu_AdjustFocused(Menu* m, int d) {
  if (!valid(m, m->focused) || !item(m, m->focused).enabled) return;
  MenuItem& it = item(m, m->focused);
  int32_t n = optionCount(it);
  switch (it.kind) {
    case MenuItemKind::Select: {
      if (n < 1) return;
      // An index outside the options (a script may set one) counts as none:
      // Right goes to the first option, Left to the last.
      int32_t cur = it.selectedOption >= 0 && it.selectedOption < n ? it.selectedOption : (d > 0 ? -1 : n);
      // The double modulo is needed because % keeps the sign: from option 0 of 3, Left gives -1 %
      // 3 = -1, then (-1 + 3) % 3 = 2, the last option.
      int32_t next = ((cur + d) % n + n) % n;
      if (next == it.selectedOption) return;
      it.selectedOption = next;
      changed(m, m->focused);
      return;
    }
    case MenuItemKind::Slider:
      // Without a step the slider moves by a twentieth of its range, so 10 for a range of 0 to
      // 200. Menu_SetSliderValue does the limiting and the event.
      Menu_SetSliderValue(m, m->focused,
                          it.value + float(d) * (it.step > 0 ? it.step : (it.maxValue - it.minValue) * 0.05f));
      return;
    case MenuItemKind::Radio: {
      int32_t count = std::min(m->itemCount, kMenuMaxItems);
      // Searches the other items in direction d, wrapping at the ends, for an enabled radio of the
      // same group. Focus and check move together, and nothing happens if there is none.
      for (int32_t k = 1; k < count; k++) {
        int32_t j = ((m->focused + d * k) % count + count) % count;
        const MenuItem& o = item(m, j);
        if (o.kind == MenuItemKind::Radio && o.enabled && o.group == it.group) {
          m->focused = j;
          Menu_CheckRadio(m, j);
          return;
        }
      }
      return;
    }
    default: return;
  }
}

// Carries out a command for keys and actions alike. True means that the frame's input should end.
// An open popup takes the command first, so the focus can't move away beneath it.
bool Menu_Command(Menu* m, MenuCommand c, bool repeat) {
  int32_t count = std::min(m->itemCount, kMenuMaxItems);
  if (m->popupOpen && valid(m, m->focused)) {
    MenuItem& it = item(m, m->focused);
    int32_t n = optionCount(it);
    // The options may have been emptied while the popup was open; closing it here also avoids a
    // modulo by zero below.
    if (n < 1) {
      m->popupOpen = false;
      return false;
    }
    if (c == MenuCommand::Up) m->popupHover = ((m->popupHover + n - 1) % n + n) % n;
    if (c == MenuCommand::Down) m->popupHover = ((m->popupHover + 1) % n + n) % n;
    if (c == MenuCommand::Accept && !repeat) {
      // Picking the option already selected closes the popup without an event. Otherwise handlers
      // run while the popup is still marked open.
      if (m->popupHover != it.selectedOption && m->popupHover >= 0 && m->popupHover < n) {
        it.selectedOption = m->popupHover;
        changed(m, m->focused);
      }
      m->popupOpen = false;
    }
    if (c == MenuCommand::Cancel && !repeat) m->popupOpen = false;
    return false;
  }
  switch (c) {
    case MenuCommand::Up:
    case MenuCommand::Down: {
      if (count <= 0) return false;
      int step = c == MenuCommand::Up ? -1 : 1;
      // From item 0, Up starts at -1, which the modulo below turns into the last item.
      int32_t start = m->focused <= 0 ? (c == MenuCommand::Up ? -1 : 1) : m->focused + step;
      // Tries each position at most once, so a menu with nothing to select leaves the focus where
      // it is.
      for (int32_t k = 0; k < count; k++) {
        int32_t j = ((start + step * k) % count + count) % count;
        if (selectable(item(m, j))) {
          m->focused = j;
          break;
        }
      }
      return false;
    }
    case MenuCommand::Left: Menu_AdjustFocused(m, -1); return false;
    case MenuCommand::Right: Menu_AdjustFocused(m, 1); return false;
    case MenuCommand::Accept: return !repeat && m->focused >= 0 && Menu_Activate(m, m->focused);
    case MenuCommand::Cancel: return !repeat && backPressed(m);
    default: return false;
  }
}

// The focus is reported after all input, so the event and the returned index reflect the frame's
// final state.
int32_t Menu_update(Node* node, FrameEvents events, double dt) {
  Menu* m = Node_As<Menu>(node);
  if (!m) return -1;
  takeInput(m, events, dt);
  reportFocus(m);
  return m->focused;
}

}  // namespace ambervane
