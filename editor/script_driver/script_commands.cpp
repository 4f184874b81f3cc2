// The UI test driver's commands: pointer gestures at widgets, rows, tabs and
// popups drawn last frame; typing and key chords; queued messages and
// actions; node selection, imports and projects; files written into the
// project; renders saved as PNG. Every failure message starts with the line.
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_reference.h"
#include "editor/script_driver/tool_checks.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/process.h"
#include "base/whole_file.h"
#include "editor/assets/tool_process.h"
#include "editor/store/msg.h"
#include "editor/store/open_scripts.h"
#include "engine/formats/text_forms.h"
#include "editor/settings/recent_projects.h"
#include "editor/store/selection.h"
#include "editor/shell/startup.h"
#include "editor/store/state.h"
#include "editor/session/scene_tabs.h"
#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/menu_bar.h"
#include "editor/main_view/viewport_view.h"
#include "editor/project/project_paths.h"
#include "editor/project/scene_writer.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/script_keyboard.h"
#include "editor/script_driver/script_render.h"
#include "editor/script_driver/script_scenes.h"
#include "editor/viewport/last_render.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

namespace {

using orvel::Rect;
using orvel::Vec2;

Vec2 centre(Rect r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

float fraction(const std::vector<std::string>& a, size_t i) {
  return i < a.size() ? std::strtof(a[i].c_str(), nullptr) : 0.0f;
}

}  // namespace

// ---- gestures: the first events now, the rest one batch a frame ----

void pushKey(uint16_t mods, SDL_Scancode* held) {
  SDL_Scancode sc = (mods & kModCtrl)  ? SDL_SCANCODE_LCTRL
                    : (mods & kModGui) ? SDL_SCANCODE_LGUI
                    : (mods & kModAlt) ? SDL_SCANCODE_LALT
                                       : SDL_SCANCODE_LSHIFT;
  Script_PushNow(Script_Key(true, sc, mods));
  *held = sc;
}

void Script_LeftClick(orvel::Vec2 p, uint16_t mods) {
  Script_PushNow(Script_Motion(p));
  SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
  if (mods) pushKey(mods, &held);
  queueBatch({Script_Button(true, 1, p)});
  queueBatch({Script_Button(false, 1, p)});
  if (mods) queueBatch({Script_Key(false, held, 0)});
  driver.waitFrames = 3;
}

void Script_RightClick(orvel::Vec2 p) {
  Script_PushNow(Script_Motion(p));
  queueBatch({Script_Button(true, 3, p)});
  queueBatch({Script_Button(false, 3, p)});
  driver.waitFrames = 3;
}

void Script_DoubleClick(orvel::Vec2 p) {
  Script_PushNow(Script_Motion(p));
  queueBatch({Script_Button(true, 1, p, 1)});
  queueBatch({Script_Button(false, 1, p, 1)});
  queueBatch({Script_Button(true, 1, p, 2)});
  queueBatch({Script_Button(false, 1, p, 1)});
  driver.waitFrames = 3;
}

// With `release` false the button stays down at b (release_row lets go).
void drag(orvel::Vec2 a, orvel::Vec2 b, int steps, uint8_t button, uint16_t mods, bool release) {
  Script_PushNow(Script_Motion(a));
  SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
  if (mods) pushKey(mods, &held);
  queueBatch({Script_Button(true, button, a)});
  for (int k = 1; k <= steps; k++) {
    float t = float(k) / float(steps);
    queueBatch({Script_Motion({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})});
  }
  if (release) queueBatch({Script_Button(false, button, b)});
  if (mods) queueBatch({Script_Key(false, held, 0)});
  driver.waitFrames = 3;
}

void wheel(orvel::Vec2 p, float x, float y) {
  Script_PushNow(Script_Motion(p));
  queueBatch({Script_Wheel(p, x, y)});
  driver.waitFrames = 3;
}

namespace {

// ---- results ----

bool ok(const ScriptLine& l) {
  report(true, l.line);
  return false;
}
bool failed(const std::string& message) {
  fail(message);
  return true;
}
bool queued(orvel::Ctx<Msg>* ctx, const ScriptLine& l, Msg m) {
  if (ctx) orvel::send(ctx, std::move(m));
  driver.waitFrames = 3;
  return ok(l);
}

// Splits text at its first space: (before, after); after is empty without one.
std::pair<std::string_view, std::string_view> splitFirst(std::string_view t) {
  size_t sp = t.find(' ');
  if (sp == std::string_view::npos) return {t, {}};
  return {t.substr(0, sp), t.substr(sp + 1)};
}

orvel::Widget_State* stateOf(orvel::Ctx<Msg>* ctx, std::string_view key) {
  return ctx ? Script_WidgetState(*ctx, key) : nullptr;
}

// Row r of a tree at fraction f of its height: rows are the editor's row
// height tall, counted from the top of the whole (unclipped) list.
Vec2 rowPoint(const State& s, orvel::Ctx<Msg>* ctx, std::string_view key, Rect visible, int64_t row, float f) {
  Rect last = Script_WidgetLastRect(*ctx, key);
  return {centre(visible).x, last.y + (float(row) + f) * s.settings.row_height};
}

// ---- pointer commands ----

bool widgetGesture(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r;
  if (l.name == "right_click_widget") {
    std::string key = l.args.empty() ? std::string() : l.args[0];
    if (!ctx || !widgetRect(*ctx, key, &r)) return failed(l.line + ": not on screen");
    Script_RightClick(centre(r));
    return ok(l);
  }
  std::string key(l.argText);
  if (!ctx || !widgetRect(*ctx, key, &r))
    return failed(l.line + ": no widget with key '" + key + "' was drawn last frame");
  if (l.name == "click_widget")
    Script_LeftClick(centre(r));
  else
    Script_DoubleClick(centre(r));
  return ok(l);
}

// The pointer rests over the middle of a widget (no button).
bool hoverWidget(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r;
  std::string key(l.argText);
  if (!ctx || !widgetRect(*ctx, key, &r))
    return failed(l.line + ": no widget with key '" + key + "' was drawn last frame");
  Script_PushNow(Script_Motion(centre(r)));
  driver.waitFrames = 3;
  return ok(l);
}

bool clickAtOrDrag(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  bool isDrag = l.name == "drag_widget";
  size_t need = isDrag ? 5 : 3;
  if (l.args.size() < need)
    return failed(l.line + ": expected a widget key and " + std::to_string(need - 1) + " fractions");
  Rect r;
  if (!ctx || !widgetRect(*ctx, l.args[0], &r))
    return failed(l.line + ": no widget with key '" + l.args[0] + "' was drawn last frame");
  auto at = [&](size_t i) { return Vec2{r.x + r.w * fraction(l.args, i), r.y + r.h * fraction(l.args, i + 1)}; };
  if (!isDrag) {
    Script_LeftClick(at(1));
    return ok(l);
  }
  uint16_t mods = 0;
  uint8_t button = 1;
  for (size_t i = 5; i < l.args.size(); i++) {
    if (l.args[i] == "shift")
      mods = kModShift;
    else if (l.args[i] == "middle")
      button = 2;
    else if (l.args[i] == "right")
      button = 3;
  }
  drag(at(1), at(3), 4, button, mods);
  return ok(l);
}

bool clickOffset(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.args.size() < 3) return failed(l.line + ": expected a widget key and dx dy");
  const orvel::Widget_State* st = stateOf(ctx, l.args[0]);
  if (!st || !(st->last_rect.w > 0) || !Script_DrawnLastFrame(*ctx, *st))
    return failed(l.line + ": no widget with key '" + l.args[0] + "' was drawn last frame");
  Vec2 p{st->last_rect.x + float(atoi(l.args, 1, 0)), st->last_rect.y + float(atoi(l.args, 2, 0))};
  if (l.args.size() > 3 && l.args[3] == "right")
    Script_RightClick(p);
  else
    Script_LeftClick(p, l.args.size() > 3 && l.args[3] == "shift" ? kModShift : 0);
  return ok(l);
}

// A drag in pixels: from (x, y) inside the widget's rectangle by (dx, dy),
// a trailing "shift" holding Shift throughout.
bool dragOffset(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.args.size() < 5) return failed(l.line + ": expected a widget key, x y inside it and dx dy");
  const orvel::Widget_State* st = stateOf(ctx, l.args[0]);
  if (!st || !(st->last_rect.w > 0) || !Script_DrawnLastFrame(*ctx, *st))
    return failed(l.line + ": no widget with key '" + l.args[0] + "' was drawn last frame");
  Vec2 a{st->last_rect.x + float(atoi(l.args, 1, 0)), st->last_rect.y + float(atoi(l.args, 2, 0))};
  Vec2 b{a.x + float(atoi(l.args, 3, 0)), a.y + float(atoi(l.args, 4, 0))};
  drag(a, b, 8, 1, l.args.size() > 5 && l.args[5] == "shift" ? kModShift : 0);
  return ok(l);
}

// Prints where a widget was drawn, "RECT key x y w h" in window
// coordinates, for tests that drive the window from outside.
bool printRect(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r;
  if (l.args.empty() || !ctx || !widgetRect(*ctx, l.args[0], &r))
    return failed(l.line + ": no widget with that key was drawn last frame");
  std::printf("RECT %s %g %g %g %g\n", l.args[0].c_str(), double(r.x), double(r.y), double(r.w), double(r.h));
  return ok(l);
}

bool wheelWidget(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r;
  if (l.args.size() < 2 || !ctx || !widgetRect(*ctx, l.args[0], &r))
    return failed(l.line + ": expected a drawn widget and wheel steps");
  wheel(centre(r), 0, float(atoi(l.args, 1, 1)));
  return ok(l);
}

float& scrollOf(orvel::Widget_State& st) { return orvel::widget_memory<orvel::Scroll_Memory>(st).scroll_y; }

bool scrollBy(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  orvel::Widget_State* st = l.args.size() >= 2 ? stateOf(ctx, l.args[0]) : nullptr;
  if (!st) return failed(l.line + ": expected a scroll that was drawn and a distance");
  int64_t d = atoi(l.args, 1, 0);
  float& y = scrollOf(*st);
  y = d > 0 ? y + float(d) : 0.0f;
  driver.waitFrames = 3;
  return ok(l);
}

bool scrollIntoView(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.args.size() < 2) return failed(l.line + ": expected a scroll key and a widget key");
  const std::string &skey = l.args[0], &wkey = l.args[1];
  orvel::Widget_State* S = stateOf(ctx, skey);
  Rect wr;
  bool drawn = ctx && widgetRect(*ctx, wkey, &wr);
  if (!S) {
    if (drawn) {
      report(true, l.line);
      return true;
    }
    return failed(l.line + ": no scroll '" + skey + "' was drawn last frame");
  }
  float y0 = scrollOf(*S);
  float prev = driver.lastScroll;
  driver.lastScroll = y0;
  int64_t t = driver.retries;
  orvel::Widget_State* T = stateOf(ctx, wkey);
  if (drawn && ((t >= 2 && y0 == prev) || (T && clearOfEdges(y0 <= 0, T->last_rect, S->last_rect)))) {
    driver.retries = 0;
    report(true, l.line);
    return true;
  }
  float y1 = 0;
  if (t > 0) {
    if (!T || T->last_frame + 2 < ctx->widgets->frame || !(T->last_rect.h > 0))
      y1 = y0 + std::max(S->last_rect.h * 0.6f, 40.0f);
    else
      y1 = std::max(T->last_rect.y + T->last_rect.h * 0.5f + y0 - (S->last_rect.y + S->last_rect.h * 0.5f), 0.0f);
  }
  scrollOf(*S) = y1;
  driver.retries++;
  if (driver.retries < 31) {
    driver.line--;
    driver.waitFrames = 3;
    return false;
  }
  driver.retries = 0;
  return failed(l.line + ": no widget '" + wkey + "' after scrolling");
}

bool rowCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r;
  const std::string key = l.args.empty() ? std::string() : l.args[0];
  if (l.name == "double_click_row") {
    if (l.args.size() < 2 || !ctx || !widgetRect(*ctx, key, &r))
      return failed(l.line + ": expected a drawn tree and a row");
    Script_DoubleClick(rowPoint(s, ctx, key, r, atoi(l.args, 1, 0), 0.5f));
    return ok(l);
  }
  if (l.name == "click_row") {
    if (l.args.size() < 2) return failed(l.line + ": expected a tree key and a row");
  } else if (l.name == "drag_row_to") {
    if (l.args.size() < 3) return failed(l.line + ": expected a tree key, a row and a widget key");
  } else if (l.args.size() < (l.name == "drag_row" ? 4u : l.name == "release_row" ? 3u : 2u)) {
    return failed(l.line + ": expected a tree key and rows");
  }
  Rect target;
  if (l.name == "drag_row_to") {
    if (!ctx || !widgetRect(*ctx, key, &r) || !widgetRect(*ctx, l.args[2], &target))
      return failed(l.line + ": no widget '" + key + "' or '" + l.args[2] + "' was drawn last frame");
  } else if (!ctx || !widgetRect(*ctx, key, &r)) {
    return failed(l.line + ": no tree with key '" + key + "' was drawn last frame");
  }
  int64_t row = atoi(l.args, 1, 0);
  if (l.name == "release_row") {
    // Lets go of a drag_row ... hold over row r at the given place.
    const std::string& w = l.args[2];
    float f = w == "before" ? 0.1f : w == "inside" ? 0.5f : w == "after" ? 0.9f : -1.0f;
    if (f < 0) return failed(l.line + ": expected before, inside or after");
    Vec2 at = rowPoint(s, ctx, key, r, row, f);
    queueBatch({Script_Button(false, 1, at)});
    driver.waitFrames = 3;
    return ok(l);
  }
  Vec2 src = rowPoint(s, ctx, key, r, row, 0.5f);
  if (!rowVisible(*ctx, key, src.y)) {
    if (l.name == "click_row") return failed(l.line + ": row " + std::to_string(row) + " is scrolled out of view");
    return failed(l.line + ": row " + l.args[1] + " is scrolled out of view");
  }
  if (l.name == "click_row") {
    uint16_t mods = 0;
    if (!clickModifiers(l.args, 2, &mods)) return failed(l.line + ": expected ctrl or shift");
    Script_LeftClick(src, mods);
  } else if (l.name == "right_click_row") {
    Script_RightClick(src);
  } else if (l.name == "drag_row_to") {
    drag(src, centre(target), 6, 1, 0);
  } else {
    const std::string& w = l.args[3];
    float f = w == "before" ? 0.1f : w == "inside" ? 0.5f : w == "after" ? 0.9f : -1.0f;
    if (f < 0) return failed(l.line + ": expected before, inside or after");
    Vec2 dst = rowPoint(s, ctx, key, r, atoi(l.args, 2, 0), f);
    if (!rowVisible(*ctx, key, dst.y)) return failed(l.line + ": row " + l.args[2] + " is scrolled out of view");
    // A fifth word "hold" keeps the button down over the target.
    drag(src, dst, 4, 1, 0, !(l.args.size() > 4 && l.args[4] == "hold"));
  }
  return ok(l);
}

bool clickTab(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.args.size() < 2) return failed(l.line + ": expected a tabs key and a tab index");
  uint64_t h = Script_WidgetId(l.args[0]);
  uint64_t i = uint64_t(atoi(l.args, 1, 0));
  uint64_t id = (h * 0x9e3779b97f4a7c15ull + (i + 1) * 0x3f58476d1ce4e5b9ull) | (1ull << 63);
  const orvel::Widget_State* st = nullptr;
  if (ctx && ctx->widgets) {
    auto it = ctx->widgets->states.find(id);
    if (it != ctx->widgets->states.end()) st = &it->second;
  }
  Rect part = st ? st->last_rect : Rect{};
  if (st && st->clip_rect.w > 0) part = intersect(part, st->clip_rect);
  if (!st || !(part.w > 0) || !(part.h > 0) || !Script_DrawnLastFrame(*ctx, *st))
    return failed(l.line + ": that tab isn't in view");
  Script_LeftClick(centre(part));
  return ok(l);
}

bool clickOverlayItem(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  std::vector<Rect> cands;
  if (ctx && ctx->widgets) {
    const orvel::Widget_Store& ws = *ctx->widgets;
    uint64_t F = 0;
    for (const auto& [id, st] : ws.states)
      if (st.kind == orvel::Widget_Kind::Button) F = std::max(F, st.last_overlay_frame);
    Rect O = ws.overlay_rects_prev.empty() ? Rect{} : ws.overlay_rects_prev.back();
    auto inside = [&](Rect r) {
      if (!(O.w > 0)) return true;
      return r.x >= O.x - 1 && r.y >= O.y - 1 && r.x + r.w <= O.x + O.w + 1 && r.y + r.h <= O.y + O.h + 1;
    };
    for (const auto& [id, st] : ws.states)
      if (F != 0 && st.kind == orvel::Widget_Kind::Button && st.last_overlay_frame == F && st.last_rect.w > 0 &&
          inside(st.last_rect))
        cands.push_back(st.last_rect);
  }
  std::sort(cands.begin(), cands.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
  int64_t n = atoi(l.args, 0, 0);
  if (n < 0 || n >= int64_t(cands.size()))
    return failed(l.line + ": the popup has " + std::to_string(cands.size()) + " buttons");
  Script_LeftClick(centre(cands[size_t(n)]));
  return ok(l);
}

// An item by its exact label first (a label may hold a '/' of its own, "Play/
// Pause Animations"), else as Submenu/Label or by the start of its label.
bool menuItemFind(const std::vector<ScriptMenuItem>& items, std::string_view path, int* parent, int* item) {
  *parent = *item = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].separator && items[i].label == path) {
      *item = int(i);
      return true;
    }
  return contextItemFind(items, path, parent, item);
}

// Moves onto a menu row, then presses and releases on it, a frame each.
void pressRow(Rect target) {
  queueBatch({Script_Motion(centre(target))});
  queueBatch({Script_Button(true, 1, centre(target))});
  queueBatch({Script_Button(false, 1, centre(target))});
  driver.waitFrames = 3;
}

// Where a menu bar path lies, as the bar drew last frame: the title's cell,
// the submenu's row when the path goes through one, and the item's row.
struct MenuBarSpot {
  Rect title, parentRow, row;
  bool viaSubmenu = false;
  bool disabled = false;
  int open = -1;  // the bar's open menu, -1 for none
};

// "Title" (with titleAlone), "Title/Item" or "Title/Submenu/Item"; an
// error text when the path names nothing drawn.
std::string menuBarSpot(const State& s, orvel::Ctx<Msg>* ctx, std::string_view path, bool titleAlone,
                        MenuBarSpot* out) {
  size_t slash = path.find('/');
  if (!ctx || (slash == std::string_view::npos && !titleAlone)) return "expected a menu title, '/' and an item label";
  auto menus = MenuBar_Menus(s, false, false);
  std::vector<ScriptMenuItem> titles;
  for (const auto& m : menus) titles.push_back({std::string(m.title), false, {}});
  int menu = find(titles, path.substr(0, slash));
  if (menu < 0) return "the menu bar has no such menu (" + contextItemLabels(titles) + ")";
  static const orvel::Widget_ID bar = orvel::widget_id_from_text(kMenuBarKey);
  auto rows = orvel::bar_rows(menus);
  out->title = orvel::menu_bar_item_rect(ctx, rows, bar, menu);
  out->open = orvel::menu_bar_open_menu(ctx, bar, menus.size());
  if (!(out->title.w > 0)) return "the menu bar was not drawn last frame";
  if (slash == std::string_view::npos) {
    out->row = out->title;
    return {};
  }
  std::vector<ScriptMenuItem> items = Script_MenuItems(menus[size_t(menu)].items);
  int parent = -1, item = -1;
  if (!menuItemFind(items, path.substr(slash + 1), &parent, &item))
    return "the menu has no such item (" + contextItemLabels(items) + ")";
  const orvel::Menu_Item<Msg>& chosen = parent < 0 ? menus[size_t(menu)].items[size_t(item)]
                                                   : menus[size_t(menu)].items[size_t(parent)].submenu[size_t(item)];
  out->disabled = chosen.disabled || (parent < 0 && chosen.submenu_set && chosen.submenu.empty());
  out->viaSubmenu = parent >= 0;
  if (parent >= 0) out->parentRow = orvel::menu_bar_item_rect(ctx, rows, bar, menu, parent);
  out->row = parent < 0 ? orvel::menu_bar_item_rect(ctx, rows, bar, menu, item)
                        : orvel::menu_bar_item_rect(ctx, rows, bar, menu, item, parent);
  if (!(out->row.w > 0)) return "the menu bar was not drawn last frame";
  return {};
}

std::string argPath(const ScriptLine& l) {
  std::string path;
  for (const std::string& a : l.args) path += (path.empty() ? "" : " ") + a;
  return path;
}

// click_menu_item Title/Item or Title/Submenu/Item: opens the menu bar's
// menu by its title (a press on it, or hovering it while another menu is
// open), moves over the submenu's row when there is one, then presses and
// releases on the item, one step a frame, as a user's pointer would.
bool clickMenuItem(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  MenuBarSpot spot;
  std::string error = menuBarSpot(s, ctx, argPath(l), false, &spot);
  if (!error.empty()) return failed(l.line + ": " + error);
  if (spot.disabled) return failed(l.line + ": that item is disabled");
  Script_PushNow(Script_Motion(centre(spot.title)));  // hovering switches an open bar to this menu
  if (spot.open < 0) {
    queueBatch({Script_Button(true, 1, centre(spot.title))});
    queueBatch({Script_Button(false, 1, centre(spot.title))});
  }
  if (spot.viaSubmenu) queueBatch({Script_Motion(centre(spot.parentRow))});
  pressRow(spot.row);
  return ok(l);
}

// print_menu_rect Title[/Item[/Item]]: prints "RECT <path> x y w h" for the
// title's cell or the item's row, where the bar lays them out whether open
// or not, so a driver outside the editor can point at them.
bool printMenuRect(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  MenuBarSpot spot;
  std::string path = argPath(l);
  std::string error = menuBarSpot(s, ctx, path, true, &spot);
  if (!error.empty()) return failed(l.line + ": " + error);
  std::printf("RECT %s %g %g %g %g\n", path.c_str(), double(spot.row.x), double(spot.row.y), double(spot.row.w),
              double(spot.row.h));
  std::fflush(stdout);
  return ok(l);
}

// click_context_item Label or Submenu/Label: presses and releases on the
// open context menu's item, as a user's pointer would (over the submenu's
// row first when the item is in one).
bool clickContextItem(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  ContextRow r;
  std::string error = Script_ContextRow(s, ctx, l.argText, &r);
  if (!error.empty()) return failed(l.line + ": " + error);
  if (r.disabled) return failed(l.line + ": that item is disabled");
  if (r.parent.w > 0) Script_PushNow(Script_Motion(centre(r.parent)));
  pressRow(r.row);
  return ok(l);
}

// wheel_context_menu STEPS: turns the wheel over the part of the open
// context menu's card inside the window (negative steps move the card up).
bool wheelContextMenu(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (!ctx || !s.contextMenu.open || l.args.empty()) return failed(l.line + ": no context menu is open");
  auto items = ContextMenu_Items(s);
  auto rows = orvel::menu_rows(items);
  Vec2 at{s.contextMenu.at.x, s.contextMenu.at.y};
  const orvel::Widget_ID id = orvel::widget_id_from_text(kContextMenuKey);
  Rect first = orvel::popup_menu_row_rect(ctx, rows, at, 0, -1, id);
  Rect last = orvel::popup_menu_row_rect(ctx, rows, at, int(rows.size()) - 1, -1, id);
  float W = 0, H = 0;
  if (!(first.w > 0) || !orvel::window_logical_size(ctx, &W, &H))
    return failed(l.line + ": the menu was not drawn last frame");
  float top = std::max(first.y, 0.0f), bottom = std::min(last.y + last.h, H);
  wheel({first.x + first.w * 0.5f, (top + bottom) * 0.5f}, 0, float(atoi(l.args, 0, 1)));
  return ok(l);
}

// close_current_tab: the line "click_widget <the close button of the tab in
// front>", run as a line of its own so its report names that line.
bool closeCurrentTab(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  std::string key;
  if (Center_CodeTabActive(s)) {
    const std::vector<std::string> paths = Scripts_OpenPaths(s);
    key = "code-tab-" + std::to_string(std::find(paths.begin(), paths.end(), *Scripts_Shown(s)) - paths.begin());
  } else {
    std::vector<int64_t> tabs = ViewportTabScenes(s);
    auto at = std::find(tabs.begin(), tabs.end(), s.currentScene);
    if (at == tabs.end()) return failed(l.line + ": the open scene has no tab");
    key = "scene-tab-" + std::to_string(at - tabs.begin());
  }
  return runCommand(s, ctx, "click_widget " + tabCloseKey(key));
}

// ---- keyboard ----

bool typeText(const State& s, const ScriptLine& l) {
  Script_KeyLineBegins(s);
  // One event per character: the display's queue holds 65535 events, so a
  // longer text would be cut off silently (and each event costs the
  // framework a message); it fails its line instead.
  if (l.argText.size() > kScriptTypeMaxBytes)
    return failed("type: " + std::to_string(l.argText.size()) + " bytes of text; a line types at most " +
                  std::to_string(kScriptTypeMaxBytes));
  // Through the X server a character a frame, as quick typing comes.
  for (const SDL_Event& e : Script_TextEvents(l.argText))
    if (Script_RealNow())
      queueBatch({e});
    else
      Script_PushNow(e);
  driver.waitFrames = 3;
  return ok(l);
}

bool pressKey(const State& s, const ScriptLine& l) {
  Script_KeyLineBegins(s);
  KeyChord k;
  if (!Script_ParseChord(l.argText, &k)) return failed(l.line + ": unknown key");
  Script_PushNow(Script_Key(true, k.scancode, k.mods));
  queueBatch({Script_Key(false, k.scancode, 0)});
  driver.waitFrames = 3;
  return ok(l);
}

// Real X input from outside the editor: xdotool with the line's words
// (no shell), for what must come through the display as a user's would. A
// word "{centre:KEY}" becomes the two words X Y of the centre of the widget
// drawn under KEY last frame, in window pixels (for "mousemove --window");
// "{bottom:KEY}" the middle of its bottom edge (the first pixel row below).
bool xdotoolCommand(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  std::vector<std::string> argv{"xdotool"};
  std::string missing;
  ambervane::Text_ForEachField(l.argText, [&](std::string_view w) {
    const bool centre = w.starts_with("{centre:"), bottom = w.starts_with("{bottom:");
    if ((!centre && !bottom) || !w.ends_with("}")) {
      argv.emplace_back(w);
      return;
    }
    std::string_view key = w.substr(8, w.size() - 9);
    Rect r;
    if (!ctx || !widgetRect(*ctx, key, &r)) {
      missing = std::string(key);
      return;
    }
    argv.push_back(std::to_string(int64_t(std::floor(r.x + r.w / 2))));
    argv.push_back(std::to_string(int64_t(std::floor(centre ? r.y + r.h / 2 : r.y + r.h))));
  });
  if (!missing.empty()) return failed(l.line + ": no widget with key '" + missing + "' was drawn last frame");
  ToolProcessResult r = ToolProcess_Run(argv, 10000);
  if (!r.started) return failed(l.line + ": xdotool is missing");
  if (!r.exited || r.code != 0) return failed(l.line + ": " + ToolProcess_Trim(r.err));
  driver.waitFrames = 3;
  return ok(l);
}

// ---- messages ----

template <class E>
bool enumValue(std::string_view name, int64_t* out) {
  E e{};
  if (!ambervane::Enum_FromName(name, e)) return false;
  *out = int64_t(e);
  return true;
}

bool sendMessage(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  auto [name, value] = splitFirst(l.argText);
  for (const ToolChecks* tool : Tool_Checks())
    for (const ScriptSendRow& row : tool->sends)
      if (row.name == name) return row.send(ctx, l, value);
  const std::string bad = l.line + ": unknown message or value";
  int64_t n = 0;
  std::string v(value);
  auto integer = [&n, text = value] { return Script_ParseInt(text, &n); };
  if (name == "Recent_Project_Chosen") {
    if (!integer()) return failed(bad);
    std::vector<size_t> shown = Recent_Shown(s.recentProjects, s.project.folder);
    if (n < 0 || n >= int64_t(shown.size()))
      return failed(l.line + ": the File menu lists " + std::to_string(shown.size()) + " recent projects");
    return queued(ctx, l, Msg_Make(Recent_Project_Chosen{int64_t(shown[size_t(n)])}));
  }
  if (name == "New_Script_Opened") return queued(ctx, l, Msg_Make(New_Script_Opened{}));
  if (name == "New_Data_Opened") return queued(ctx, l, Msg_Make(New_Data_Opened{}));
  if (name == "New_Data_Type_Changed") return queued(ctx, l, Msg_Make(New_Data_Type_Changed{v}));
  if (name == "Scripts_Described") return queued(ctx, l, Msg_Make(Scripts_Described{v}));
  if (name == "New_Event_Opened") return queued(ctx, l, Msg_Make(New_Event_Opened{v}));
  if (name == "Scene_Tab_Changed") {
    if (!integer()) return failed(bad);
    return queued(ctx, l, Msg_Make(Scene_Tab_Changed{n}));
  }
  if (name == "Node_Script_Added") return queued(ctx, l, Msg_Make(Node_Script_Added{v}));
  if (name == "Material_Created") return queued(ctx, l, Msg_Make(Material_Created{value == "true"}));
  if (name == "Bottom_Tab") {
    if (!enumValue<BottomTab>(value, &n)) return failed(bad);
    return queued(ctx, l, Msg_Make(Bottom_Tab_Changed{n}));
  }
  // The viewport's height in pixels, as a drag of the divider above the
  // bottom panel sets it.
  if (name == "Viewport_Resized") {
    if (!integer()) return failed(bad);
    return queued(ctx, l, Msg_Make(Viewport_Resized{float(n)}));
  }
  // The asset tree's height in pixels, as a drag of the divider above the
  // preview pane sets it.
  if (name == "Browser_Tree_Resized") {
    if (!integer()) return failed(bad);
    return queued(ctx, l, Msg_Make(Browser_Tree_Resized{float(n)}));
  }
  if (name == "Asset_Filter_Changed") {
    // The asset's index, then the filter by its value name.
    auto [index, filter] = splitFirst(value);
    ambervane::TextureFilter f{};
    if (!Script_ParseInt(index, &n) || !ambervane::Enum_FromName(filter, f)) return failed(bad);
    return queued(ctx, l, Msg_Make(Asset_Filter_Changed{n, f}));
  }
  if (name == "Node_Texture" || name == "Node_Region") {
    NodeTextField f{};
    if (!ambervane::Enum_FromName(name == "Node_Texture" ? "Texture" : "Region", f)) return failed(bad);
    return queued(ctx, l, Msg_Make(Node_Text_Changed{f, v}));
  }
  if (name == "Editor_Process_Check") return queued(ctx, l, Msg_Make(Editor_Process_Check{}));
  if (bool result = false; Script_SendSceneMessage(ctx, l, name, value, &result)) return result;
  // Messages whose values are enumerations or a tool's own operations.
  if (name == "New_Script_Kind_Changed") {
    if (!enumValue<ScriptKind>(value, &n)) return failed(bad);
    return queued(ctx, l, Msg_Make(New_Script_Kind_Changed{ScriptKind(n)}));
  }
  return failed(bad);
}

bool actionCommand(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Action a{};
  if (!ambervane::Enum_FromName(l.argText, a)) return failed(l.line + ": unknown action");
  return queued(ctx, l, Msg_Make(Action_Msg{a}));
}

bool selectNode(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  const SceneDef* sc = State_CurrentScene(s);
  int64_t found = -1;
  if (sc)
    for (size_t i = 0; i < sc->nodes.size(); i++)
      if (sc->nodes[i].name == l.argText) found = int64_t(i);
  if (found < 0) return failed(l.line + ": no node '" + std::string(l.argText) + "' in the scene");
  return queued(ctx, l, Msg_Make(Node_Picked{found}));
}

bool pathMessage(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  std::string p = Editor_ArgumentPath(l.argText);
  if (l.name == "open_project") return queued(ctx, l, Msg_Make(Open_Project_Chosen{p, false, {}}));
  return queued(ctx, l, Msg_Make(Project_Archive_Path_Chosen{p, false, {}}));
}

bool openArchive(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  size_t bar = l.argText.find(" | ");
  std::string_view archive = bar == std::string_view::npos ? std::string_view() : l.argText.substr(0, bar);
  std::string_view folder = bar == std::string_view::npos ? std::string_view() : l.argText.substr(bar + 3);
  if (archive.empty() || folder.empty()) {
    fail(l.line + " (expected open_archive <archive> | <folder>)");
    return false;
  }
  if (ctx) orvel::send(ctx, Msg_Make(Project_Archive_Open_Chosen{Editor_ArgumentPath(archive), false, {}}));
  return queued(ctx, l, Msg_Make(Project_Archive_Destination_Chosen{Editor_ArgumentPath(folder), false, {}}));
}

// ---- files in the project ----

// The file's access and modification times one second ahead, so a watcher
// comparing times sees the change even within the same second.
void stampAhead(const std::string& path) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec += 1;
  timespec times[2] = {now, now};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The target inside the project folder; empty when the path would leave it.
std::string projectTarget(const State& s, std::string_view rel) {
  if (s.project.folder.empty()) return {};
  return JoinPath_Inside(s.project.folder, rel);
}

// "save_screen FILE.png": the whole display as a picture (the game's own
// window included), taken with ImageMagick's import.
bool saveScreen(const ScriptLine& l) {
  if (l.argText.empty()) return failed(l.line + ": save_screen takes a file name");
  std::string why;
  std::string file = Script_PicturePath(l.argText, &why);
  if (file.empty()) return failed(l.line + ": " + why);
  // Its streams are the test driver's own.
  ambervane::ProcessResult r = ambervane::Process_Run({.argv = {"import", "-window", "root", file},
                                                       .input = ambervane::ProcessStream::Inherit,
                                                       .output = ambervane::ProcessStream::Inherit,
                                                       .errors = ambervane::ProcessStream::Inherit});
  if (!r.started) return failed(l.line + ": import (ImageMagick) could not start");
  if (!r.ok()) return failed(l.line + ": import could not take the picture");
  return ok(l);
}

// A file's text as a script line gives it: \n, \t and \r stand for a line break,
// a tab and a carriage return, \xHH for one byte (such as one that is not
// UTF-8), which no script line can hold.
std::string scriptFileText(std::string_view raw) {
  auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  std::string text;
  for (size_t i = 0; i < raw.size(); i++) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      text += '\n';
      i++;
    } else if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x' && hex(raw[i + 2]) >= 0 &&
               hex(raw[i + 3]) >= 0) {
      text += char(hex(raw[i + 2]) * 16 + hex(raw[i + 3]));
      i += 3;
    } else {
      text += raw[i];
    }
  }
  for (size_t at = text.find("\\t"); at != std::string::npos; at = text.find("\\t", at + 1)) text.replace(at, 2, "\t");
  for (size_t at = text.find("\\r"); at != std::string::npos; at = text.find("\\r", at + 1)) text.replace(at, 2, "\r");
  return text;
}

// "set_clipboard TEXT": the text on the clipboard, as another program would
// put it there: \n, \t and \xHH (one byte) stand for what no script line
// can hold.
bool setClipboard(const ScriptLine& l) {
  std::string text = scriptFileText(l.argText);
  Script_PutOnClipboard(text);
  return ok(l);
}

bool writeProjectFile(const State& s, const ScriptLine& l) {
  auto [rel, raw] = splitFirst(l.argText);
  std::string text = scriptFileText(raw);
  std::string target = projectTarget(s, rel);
  std::error_code ec;
  if (!target.empty()) std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
  if (target.empty() || ambervane::File_WriteAtomic(target, text) != 0)
    return failed(l.line + ": can't write " + (target.empty() ? std::string(rel) : target));
  stampAhead(target);
  return ok(l);
}

// An output device plugged in, as SDL reports one: the audio driver from
// now on is the one named (when given), and SDL's device-added event goes
// out as the system's would.
bool audioDeviceAdded(const ScriptLine& l) {
  std::string_view driverName = ambervane::Text_Trim(l.argText);
  if (!driverName.empty()) setenv("SDL_AUDIODRIVER", std::string(driverName).c_str(), 1);
  SDL_Event e{};
  e.type = SDL_AUDIODEVICEADDED;
  e.adevice.iscapture = 0;
  if (SDL_PushEvent(&e) < 0) return failed(l.line + ": " + SDL_GetError());
  return ok(l);
}

// "write_settings_file TEXT": the editor's settings file gets TEXT, as a
// hand edit or another editor's Settings would write it while this one runs.
bool writeSettingsFile(const State& s, const ScriptLine& l) {
  if (s.settingsPath.empty()) return failed(l.line + ": the editor has no settings file");
  if (ambervane::File_WriteAtomic(s.settingsPath, scriptFileText(l.argText)) != 0)
    return failed(l.line + ": can't write " + s.settingsPath);
  return ok(l);
}

bool touchProjectFile(const State& s, const ScriptLine& l) {
  auto [rel, text] = splitFirst(l.argText);
  std::string target = projectTarget(s, rel);
  std::string old;
  if (!target.empty()) ambervane::File_ReadWhole(target, old, uint64_t{256} << 20);
  if (target.empty() || ambervane::File_WriteAtomic(target, old + std::string(text) + "\n") != 0)
    return failed(l.line + ": can't write " + (target.empty() ? std::string(rel) : target));
  stampAhead(target);
  return ok(l);
}

// "remove_project_file REL": deletes a file of the project, as the user
// would outside the editor.
bool removeProjectFile(const State& s, const ScriptLine& l) {
  std::string target = projectTarget(s, ambervane::Text_Trim(l.argText));
  std::error_code ec;
  if (target.empty() || !std::filesystem::remove(target, ec))
    return failed(l.line + ": can't remove " + (target.empty() ? std::string(l.argText) : target));
  return ok(l);
}

// "move_project_folder NAME": renames the open project's folder to NAME
// beside it, as another program would while the editor has it open.
bool moveProjectFolder(const State& s, const ScriptLine& l) {
  std::string_view name = ambervane::Text_Trim(l.argText);
  if (s.project.folder.empty() || name.empty() || name.find('/') != std::string_view::npos || name == "." ||
      name == "..")
    return failed(l.line + ": expected a folder name");
  std::filesystem::path from = ambervane::Path_Clean(s.project.folder);
  std::error_code ec;
  std::filesystem::rename(from, from.parent_path() / std::string(name), ec);
  if (ec) return failed(l.line + ": can't move " + from.string() + ": " + ec.message());
  return ok(l);
}

// "age_project_file REL DAYS": dates a file of the project DAYS days back,
// as unzip, cp -p and rsync -a leave a file copied in.
bool ageProjectFile(const State& s, const ScriptLine& l) {
  auto [rel, daysText] = splitFirst(l.argText);
  std::string target = projectTarget(s, rel);
  int64_t days = 0;
  if (!Script_ParseInt(ambervane::Text_Trim(daysText), &days) || days < 0)
    return failed(l.line + ": expected a file and a number of days");
  timespec when{};
  clock_gettime(CLOCK_REALTIME, &when);
  when.tv_sec -= time_t(days) * 86400;
  timespec times[2] = {when, when};
  if (target.empty() || utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
    return failed(l.line + ": can't date " + (target.empty() ? std::string(rel) : target));
  return ok(l);
}

bool copyIntoProject(const State& s, const ScriptLine& l) {
  auto [src, dstRaw] = splitFirst(l.argText);
  std::string_view dst = ambervane::Text_Trim(dstRaw);
  std::string target = projectTarget(s, dst);
  std::string bytes;
  bool good = !target.empty();
  if (good) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    good = bool(ambervane::File_ReadWhole(Editor_ArgumentPath(src), bytes, uint64_t{1} << 30)) &&
           ambervane::File_WriteAtomic(target, bytes) == 0;
  }
  if (!good)
    return failed(l.line + ": can't copy " + std::string(src) + " to " + (target.empty() ? std::string(dst) : target));
  return ok(l);
}

// A missing render or a PNG that cannot be written is a failed line.
bool saveViewportRender(const ScriptLine& l) {
  const ViewportRender& r = Viewport_LastRender();
  std::string error = Script_SavePng(r.pixels, r.w, r.h, std::string(l.argText));
  if (!error.empty()) return failed(l.line + ": " + error);
  return ok(l);
}

// The current scene as the editor writes it, kept for the `scene_xml` check.
bool keepSceneXml(const State& s, const ScriptLine& l) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) return failed(l.line + ": no current scene");
  driver.keptSceneXml = SceneToXML(*scene);
  return ok(l);
}

// A project file's bytes as they are now, kept for `project_file_kept`.
bool keepProjectFile(const State& s, const ScriptLine& l) {
  std::string rel(ambervane::Text_Trim(l.argText));
  std::string path = projectTarget(s, rel);
  if (rel.empty() || path.empty()) return failed(l.line + ": expected a file inside the project");
  ScriptDriver::KeptFile& kept = driver.keptFiles[rel];
  kept.bytes.clear();
  kept.exists = bool(ambervane::File_ReadWhole(path, kept.bytes, uint64_t{256} << 20));
  return ok(l);
}

}  // namespace

orvel::Vec2 Script_TreeRowPoint(const State& s, orvel::Ctx<Msg>* ctx, std::string_view key, orvel::Rect visible,
                                int64_t row, float f) {
  return rowPoint(s, ctx, key, visible, row, f);
}

std::vector<ScriptMenuItem> Script_MenuItems(std::span<const orvel::Menu_Item<Msg>> items) {
  std::vector<ScriptMenuItem> out;
  for (const auto& it : items) {
    ScriptMenuItem m{std::string(it.label), it.separator, {}};
    for (const auto& sub : it.submenu) m.sub.push_back({std::string(sub.label), sub.separator, {}});
    out.push_back(std::move(m));
  }
  return out;
}

std::string Script_ContextRow(const State& s, orvel::Ctx<Msg>* ctx, std::string_view path, ContextRow* out) {
  if (!ctx || !s.contextMenu.open) return "no context menu is open";
  auto items = ContextMenu_Items(s);
  std::vector<ScriptMenuItem> labels = Script_MenuItems(items);
  int parent = -1, item = -1;
  if (!menuItemFind(labels, path, &parent, &item))
    return "the menu has no such item (" + contextItemLabels(labels) + ")";
  const orvel::Menu_Item<Msg>& chosen = parent < 0 ? items[size_t(item)] : items[size_t(parent)].submenu[size_t(item)];
  out->disabled = chosen.disabled;
  auto rows = orvel::menu_rows(items);
  orvel::Vec2 at{s.contextMenu.at.x, s.contextMenu.at.y};
  // Where the rows are as far as the card is scrolled.
  const orvel::Widget_ID id = orvel::widget_id_from_text(kContextMenuKey);
  out->row = orvel::popup_menu_row_rect(ctx, rows, at, item, parent, id);
  out->parent = parent < 0 ? Rect{} : orvel::popup_menu_row_rect(ctx, rows, at, parent, -1, id);
  if (!(out->row.w > 0)) return "the menu was not drawn last frame";
  return {};
}

bool Script_LineOk(const ScriptLine& l) { return ok(l); }
bool Script_LineFailed(const std::string& message) { return failed(message); }
bool Script_LineQueued(orvel::Ctx<Msg>* ctx, const ScriptLine& l, Msg m) { return queued(ctx, l, std::move(m)); }
std::string Script_ProjectTarget(const State& s, std::string_view rel) { return projectTarget(s, rel); }
std::string Script_FileText(std::string_view raw) { return scriptFileText(raw); }

bool Script_RunCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  const std::string_view n = l.name;
  // The command table is the language: a name it doesn't list is no command.
  if (!Script_IsCommand(n)) return failed("unknown command: " + l.line);
  if (n == "click_widget" || n == "double_click_widget" || n == "right_click_widget") return widgetGesture(ctx, l);
  if (n == "hover_widget") return hoverWidget(ctx, l);
  if (n == "click_at" || n == "drag_widget") return clickAtOrDrag(ctx, l);
  if (n == "click_offset") return clickOffset(ctx, l);
  if (n == "drag_offset") return dragOffset(ctx, l);
  if (n == "wheel_widget") return wheelWidget(ctx, l);
  if (n == "wheel_context_menu") return wheelContextMenu(s, ctx, l);
  if (n == "print_rect") return printRect(ctx, l);
  if (n == "print_menu_rect") return printMenuRect(s, ctx, l);
  if (n == "scroll_by") return scrollBy(ctx, l);
  if (n == "scroll_into_view") return scrollIntoView(ctx, l);
  if (n == "click") {
    Script_LeftClick({float(atoi(l.args, 0, 0)), float(atoi(l.args, 1, 0))});
    return ok(l);
  }
  if (n == "move") {
    Script_PushNow(Script_Motion({float(atoi(l.args, 0, 0)), float(atoi(l.args, 1, 0))}));
    driver.waitFrames = 3;
    return false;
  }
  if (n == "click_row" || n == "double_click_row" || n == "right_click_row" || n == "drag_row" || n == "drag_row_to" ||
      n == "release_row")
    return rowCommand(s, ctx, l);
  if (n == "click_tab") return clickTab(ctx, l);
  if (n == "close_current_tab") return closeCurrentTab(s, ctx, l);
  if (n == "click_context_item") return clickContextItem(s, ctx, l);
  if (n == "click_overlay_item") return clickOverlayItem(ctx, l);
  if (n == "click_menu_item") return clickMenuItem(s, ctx, l);
  if (n == "type") return typeText(s, l);
  if (n == "key") return pressKey(s, l);
  // Shortcuts and the code editor's chords noted and not run.
  if (n == "keys_dry_run") {
    std::string why;
    return Script_KeysDryRun(l.argText, &why) ? ok(l) : failed(l.line + ": " + why);
  }
  if (n == "xdotool") return xdotoolCommand(ctx, l);
  if (n == "send") return sendMessage(s, ctx, l);
  if (n == "action") return actionCommand(ctx, l);
  if (n == "select_node") return selectNode(s, ctx, l);
  if (n == "save_screen") return saveScreen(l);
  if (n == "open_project" || n == "archive_project") return pathMessage(ctx, l);
  // Opens the project's own folder again, to read files the script wrote.
  if (n == "reopen_project") return queued(ctx, l, Msg_Make(Open_Project_Chosen{s.project.folder, false, {}}));
  // Trusts the project as it is now, as the question's trust answers it.
  if (n == "trust_project") return queued(ctx, l, Msg_Make(Project_Trust_Chosen{true}));
  if (n == "open_archive") return openArchive(ctx, l);
  if (n == "write_project_file") return writeProjectFile(s, l);
  if (n == "set_clipboard") return setClipboard(l);
  if (n == "write_settings_file") return writeSettingsFile(s, l);
  if (n == "touch_project_file") return touchProjectFile(s, l);
  if (n == "remove_project_file") return removeProjectFile(s, l);
  if (n == "move_project_folder") return moveProjectFolder(s, l);
  if (n == "age_project_file") return ageProjectFile(s, l);
  if (n == "audio_device_added") return audioDeviceAdded(l);
  if (n == "copy_into_project") return copyIntoProject(s, l);
  if (n == "save_viewport_render") return saveViewportRender(l);
  if (Script_IsViewportCommand(n)) return Script_RunViewportCommand(s, ctx, l);
  if (n == "keep_scene_xml") return keepSceneXml(s, l);
  if (n == "keep_project_file") return keepProjectFile(s, l);
  if (n == "save_window_render") {
    // Captured once this frame is painted; that capture reports the line.
    driver.windowShot = std::string(l.argText);
    driver.windowShotLine = l.line;
    driver.waitFrames = 1;
    return false;
  }
  for (const ToolChecks* tool : Tool_Checks())
    for (const ToolCommandRow& row : tool->commands)
      if (row.name == n) return row.run(s, ctx, l);
  return failed("unknown command: " + l.line);
}

}  // namespace ambervane_editor
