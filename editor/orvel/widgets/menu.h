// Popup menus and the menu bar. Both show lists of items as cards in
// overlays, support one level of submenus, highlight rows under the pointer,
// activate an item on mouse release (or Enter) and send its message.
//
// The behaviour works on Menu_Row, a copy of the items without their
// messages, so it is compiled once; the templates below map the result back
// to the application's messages.
#pragma once
#include <span>
#include <string_view>

#include "orvel/core/temp_arena.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/widget_common.h"

namespace orvel {

template <class Msg>
struct Menu_Item {
  std::string_view label;
  Shortcut shortcut;
  Msg msg{};
  bool separator = false;
  bool disabled = false;
  bool checked = false;
  std::span<const Menu_Item> submenu;
  bool submenu_set = false;  // a submenu that is set but empty counts as disabled
};

struct Menu_Row {
  std::string_view label;
  Shortcut shortcut;
  bool separator = false, disabled = false, checked = false;
  bool submenu_set = false;
  std::span<const Menu_Row> submenu;

  bool has_submenu() const { return submenu_set || !submenu.empty(); }
  // Not a separator, not disabled, and no submenu or a non-empty one.
  bool navigable() const { return !separator && !disabled && (!has_submenu() || !submenu.empty()); }
  bool dimmed() const { return disabled || (has_submenu() && submenu.empty()); }
};

struct Menu_Metrics {
  float label_size, shortcut_size, row_h, sep_h, pad_x, shortcut_gap, card_pad, card_border, min_w;
};
Menu_Metrics menu_metrics(const Theme& t);

struct Menu_Size {
  float card_w = 0, card_h = 0, check_w = 0;
};

Menu_Size menu_measure(Ctx_Base* ctx, const Menu_Metrics& mm, std::span<const Menu_Row> items);
View menu_card(Ctx_Base* ctx, const Menu_Metrics& mm, std::span<const Menu_Row> items, Menu_Size size, int hover);
// Screen rectangle of row `index` of the popup opened at `at`; with sub >= 0
// of row `index` of item sub's submenu. Empty beyond the list. With the
// popup's identity, where the rows are as far as its card is scrolled.
Rect popup_menu_row_rect(Ctx_Base* ctx, std::span<const Menu_Row> items, Vec2 at, int index, int sub = -1,
                         Widget_ID id = 0);

struct Menu_Result {
  View view;
  int main = -1, sub = -1;  // activated item (sub >= 0: row of main's submenu)
  bool dismiss = false;
};

Menu_Result popup_menu_core(Ctx_Base* ctx, std::span<const Menu_Row> items, Vec2 at, Widget_ID id);
// A frame in which the popup under id is not shown: when it was open, the
// keyboard focus goes back to the widget that had it before it opened.
void popup_menu_closed(Ctx_Base* ctx, Widget_ID id);

struct Bar_Row_Menu {
  std::string_view title;
  std::span<const Menu_Row> items;
};
// id 0: an automatic identity; an application that looks the bar up by key
// passes a fixed one.
Menu_Result menu_bar_core(Ctx_Base* ctx, std::span<const Bar_Row_Menu> menus, Widget_ID id = 0);
// Whether the bar `id` had one of its menus open when the frame began.
bool menu_bar_open(const Ctx_Base* ctx, Widget_ID id);
// Where the bar under id (a fixed identity) drew, from its last rectangle:
// the title cell of `menu`; with row >= 0 that row of the menu's card; with
// sub >= 0 row `row` of the submenu of item `sub`. Empty when out of range
// or the bar was never drawn. For test drivers that point at items.
Rect menu_bar_item_rect(Ctx_Base* ctx, std::span<const Bar_Row_Menu> menus, Widget_ID id, int menu, int row = -1,
                        int sub = -1);
// The index of the bar's open menu, -1 when none is open.
int menu_bar_open_menu(Ctx_Base* ctx, Widget_ID id, size_t count);

template <class Msg>
std::span<const Menu_Row> menu_rows(std::span<const Menu_Item<Msg>> items) {
  Menu_Row* rows = temp_array<Menu_Row>(items.size());
  for (size_t i = 0; i < items.size(); i++) {
    const Menu_Item<Msg>& it = items[i];
    Menu_Row& r = rows[i];
    r.label = it.label;
    r.shortcut = it.shortcut;
    r.separator = it.separator;
    r.disabled = it.disabled;
    r.checked = it.checked;
    r.submenu_set = it.submenu_set;
    if (!it.submenu.empty()) {
      Menu_Row* sub = temp_array<Menu_Row>(it.submenu.size());
      for (size_t j = 0; j < it.submenu.size(); j++) {
        const Menu_Item<Msg>& s = it.submenu[j];
        sub[j].label = s.label;
        sub[j].shortcut = s.shortcut;
        sub[j].separator = s.separator;
        sub[j].disabled = s.disabled;
        sub[j].checked = s.checked;
        // Nested menus never open: a non-empty one acts as a plain item, an
        // empty one dims the row.
        sub[j].submenu_set = s.submenu_set && s.submenu.empty();
      }
      r.submenu = {sub, it.submenu.size()};
    }
  }
  return {rows, items.size()};
}

template <class Msg>
const Msg* menu_msg(std::span<const Menu_Item<Msg>> items, int main, int sub) {
  if (main < 0 || size_t(main) >= items.size()) return nullptr;
  if (sub < 0) return &items[size_t(main)].msg;
  if (size_t(sub) >= items[size_t(main)].submenu.size()) return nullptr;
  return &items[size_t(main)].submenu[size_t(sub)].msg;
}

// A context menu at `at`; its state lives under id. It ends itself only by
// sending `dismiss` (after an activated item's message, on Escape, or on a
// press outside); with no items it only sends `dismiss`. It holds the
// keyboard focus while open: call popup_menu_closed on the frames it is not
// shown.
template <class Msg>
View popup_menu(Ctx<Msg>* ctx, std::span<const Menu_Item<Msg>> items, Vec2 at, Msg dismiss, Widget_ID id) {
  if (items.empty()) {
    send(ctx, dismiss);
    return View_Spacer{};
  }
  Menu_Result r = popup_menu_core(ctx, menu_rows(items), at, id);
  if (const Msg* m = menu_msg(items, r.main, r.sub)) {
    send(ctx, *m);
    send(ctx, dismiss);
  } else if (r.dismiss) {
    send(ctx, dismiss);
  }
  return r.view;
}

template <class Msg>
struct Bar_Menu {
  std::string_view title;
  std::span<const Menu_Item<Msg>> items;
};

// The menus as the bar's behaviour reads them, in the temporary arena.
template <class Msg>
std::span<const Bar_Row_Menu> bar_rows(std::span<const Bar_Menu<Msg>> menus) {
  Bar_Row_Menu* rm = temp_array<Bar_Row_Menu>(menus.size());
  for (size_t i = 0; i < menus.size(); i++) rm[i] = {menus[i].title, menu_rows(menus[i].items)};
  return {rm, menus.size()};
}

template <class Msg>
View menu_bar(Ctx<Msg>* ctx, std::span<const Bar_Menu<Msg>> menus, Widget_ID id = 0) {
  // Shortcuts work while every menu is closed (an open menu has the keys:
  // Escape closes it rather than running an item bound to Escape). An item
  // whose submenu is set but empty counts as disabled, as it does in the
  // cards.
  auto dimmed = [](const Menu_Item<Msg>& it) {
    return it.separator || it.disabled || (it.submenu_set && it.submenu.empty());
  };
  bool open = id != 0 && menu_bar_open(ctx, id);
  for (const Bar_Menu<Msg>& bm : menus) {
    if (open) break;
    for (const Menu_Item<Msg>& it : bm.items) {
      if (dimmed(it)) continue;
      shortcut(ctx, it.shortcut, it.msg);
      for (const Menu_Item<Msg>& s : it.submenu)
        if (!dimmed(s)) shortcut(ctx, s.shortcut, s.msg);
    }
  }
  Menu_Result r = menu_bar_core(ctx, bar_rows(menus), id);
  // main encodes the menu and the item: menu * 65536 + item.
  if (r.main >= 0) {
    int menu = r.main >> 16, item = r.main & 0xFFFF;
    if (size_t(menu) < menus.size())
      if (const Msg* m = menu_msg(menus[size_t(menu)].items, item, r.sub)) send(ctx, *m);
  }
  return r.view;
}

}  // namespace orvel
