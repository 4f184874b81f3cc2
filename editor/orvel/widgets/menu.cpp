// Popup menus and the menu bar: measuring, cards, placement, hover,
// keyboard navigation and activation.
#include "orvel/widgets/menu.h"

#include <algorithm>
#include <vector>

#include "orvel/text/text.h"
#include "orvel/widgets/button.h"

namespace orvel {

namespace {

const char* CHECK = "\xE2\x9C\x93";  // ✓
// The small triangle U+25B8 is in none of the UI's faces (it drew as a
// missing-glyph box); the full triangle is in the UI face itself, the same
// one the tree's expand arrows use.
const char* SUBARROW = "\xE2\x96\xB6";  // ▶

float text_w(Ctx_Base* ctx, std::string_view s, float size) {
  return ctx->renderer ? measure_text(ctx->renderer, s, size, 0).w : 0;
}

float row_height(const Menu_Metrics& mm, const Menu_Row& r) { return r.separator ? mm.sep_h : mm.row_h; }

// How far the wheel moves a card taller than the window, per step.
const float CARD_WHEEL_STEP = 40;

// How far a card taller than the window can be scrolled up: until its last
// row is at the window's bottom edge.
float card_scroll_max(Ctx_Base* ctx, Menu_Size size) {
  float W, H;
  if (!window_logical_size(ctx, &W, &H)) return 0;
  return std::max(0.0f, size.card_h - H);
}

// Where the card opened from `anchor` goes (a menu title's cell, or the point
// a context menu opened at as an empty rectangle): below it, where the
// painter puts a below-placed overlay, else above it, kept inside the window;
// a card taller than the window starts at the window's top and is moved up
// by the distance it is scrolled.
Vec2 card_pos(Ctx_Base* ctx, Rect anchor, Menu_Size size, float scroll_y) {
  Vec2 pos{anchor.x, anchor.y + anchor.h};
  float W, H;
  if (window_logical_size(ctx, &W, &H))
    pos = popup_place(anchor, Vec2{size.card_w, size.card_h}, Vec2{}, Overlay_Placement::Below, Vec2{W, H});
  pos.y -= std::clamp(scroll_y, 0.0f, card_scroll_max(ctx, size));
  return pos;
}

// The card's position this frame: a card taller than the window scrolls
// under the wheel while the pointer m is over it; scroll_y keeps how far.
Vec2 card_scroll(Ctx_Base* ctx, float& scroll_y, Rect anchor, Menu_Size size, Vec2 m) {
  float scroll_max = card_scroll_max(ctx, size);
  Vec2 pos = card_pos(ctx, anchor, size, scroll_y);
  if (ctx->input && ctx->input->scroll[1] != 0 && scroll_max > 0 &&
      rect_contains(Rect{pos.x, pos.y, size.card_w, size.card_h}, m))
    scroll_y -= ctx->input->scroll[1] * CARD_WHEEL_STEP;
  scroll_y = std::clamp(scroll_y, 0.0f, scroll_max);
  return card_pos(ctx, anchor, size, scroll_y);
}

Rect point_anchor(Vec2 at) { return Rect{at.x, at.y, 0, 0}; }

Rect row_rect(const Menu_Metrics& mm, std::span<const Menu_Row> items, Vec2 pos, float w, int index) {
  if (index < 0 || size_t(index) >= items.size()) return {};
  float inset = mm.card_pad + mm.card_border;
  float y = pos.y + inset;
  for (int i = 0; i < index; i++) y += row_height(mm, items[size_t(i)]);
  return Rect{pos.x + inset, y, w - 2 * inset, row_height(mm, items[size_t(index)])};
}

int row_at(const Menu_Metrics& mm, std::span<const Menu_Row> items, Vec2 pos, float w, Vec2 m) {
  for (size_t i = 0; i < items.size(); i++)
    if (rect_contains(row_rect(mm, items, pos, w, int(i)), m)) return int(i);
  return -1;
}

// Submenu placement beside parent row r of a card at (pos, w).
Vec2 place_sub(Ctx_Base* ctx, const Menu_Metrics& mm, std::span<const Menu_Row> items, Vec2 pos, float w, int r,
               Menu_Size sub) {
  float W = 1e9f, H = 1e9f;
  window_logical_size(ctx, &W, &H);
  float x = pos.x + w - 1;
  if (x + sub.card_w > W) x = pos.x - sub.card_w + 1;
  float y = row_rect(mm, items, pos, w, r).y - mm.card_pad - mm.card_border;
  if (y + sub.card_h > H) y = H - sub.card_h;
  return Vec2{std::max(0.0f, x), std::max(0.0f, y)};
}

// The next navigable row after `from` in direction dir, wrapping, at most
// one full turn; from -1 the search starts at the first (or last) row.
int next_navigable(std::span<const Menu_Row> items, int from, int dir) {
  int n = int(items.size());
  int i = from;
  for (int step = 0; step < n; step++) {
    i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
    if (items[size_t(i)].navigable()) return i;
  }
  return -1;
}

void consume_pointer(Ctx_Base* ctx) {
  if (!ctx->input) return;
  Input& in = *ctx->input;
  in.mouse_pressed[0] = in.mouse_released[0] = false;
  in.mouse_pressed[2] = in.mouse_released[2] = false;
  in.scroll[0] = in.scroll[1] = 0;
}

bool any_press(const Ctx_Base* ctx) {
  const Input* in = ctx->input;
  return in && (in->mouse_pressed[0] || in->mouse_pressed[1] || in->mouse_pressed[2]);
}

View pinned(Vec2 at, const View& child, float opacity) {
  return overlay(Rect{at.x, at.y, 0, 0}, child, Vec2{}, opacity, false, true);
}

}  // namespace

Menu_Metrics menu_metrics(const Theme& t) {
  return Menu_Metrics{
      t.font_base, t.font_sm, t.font_base + 2 * t.spacing_sm + 4, t.spacing_sm + 1, t.spacing_md, t.spacing_lg, 4,
      1,           160};
}

Menu_Size menu_measure(Ctx_Base* ctx, const Menu_Metrics& mm, std::span<const Menu_Row> items) {
  float label_col = 0, right_col = 0, h = 0;
  bool any_checked = false;
  for (const Menu_Row& r : items) {
    h += row_height(mm, r);
    if (r.separator) continue;
    label_col = std::max(label_col, text_w(ctx, r.label, mm.label_size));
    any_checked = any_checked || r.checked;
    std::string_view right = r.has_submenu() ? std::string_view(SUBARROW) : shortcut_format_for(r.shortcut);
    if (!right.empty()) right_col = std::max(right_col, std::max(1.0f, text_w(ctx, right, mm.shortcut_size)));
  }
  Menu_Size s;
  s.check_w = any_checked ? text_w(ctx, CHECK, mm.label_size) + ctx->theme->spacing_sm : 0;
  float w = label_col + s.check_w + right_col + (right_col > 0 ? mm.shortcut_gap : 0) +
            2 * (mm.pad_x + mm.card_pad + mm.card_border);
  s.card_w = std::max(w, mm.min_w);
  // A card is never wider than the window: a label too long for it (an
  // undo step named after a long node name, a deep recent path) is cut with
  // an ellipsis, and the shortcuts stay in view.
  float W = 0, H = 0;
  if (window_logical_size(ctx, &W, &H) && W > 0) s.card_w = std::min(s.card_w, W);
  s.card_h = h + 2 * (mm.card_pad + mm.card_border);
  return s;
}

View menu_card(Ctx_Base* ctx, const Menu_Metrics& mm, std::span<const Menu_Row> items, Menu_Size size, int hover) {
  const Theme& t = *ctx->theme;
  float w = size.card_w;
  float row_w = w - 2 * (mm.card_pad + mm.card_border);
  std::vector<View> rows;
  rows.reserve(items.size());
  for (size_t i = 0; i < items.size(); i++) {
    const Menu_Row& r = items[i];
    if (r.separator) {
      View_Rect line{Vec2{row_w - 2 * mm.pad_x, 1}, t.border, 0};
      rows.push_back(col({View(line)}, 0, 0, row_w, mm.sep_h, Main_Align::Center, Cross_Align::Center));
      continue;
    }
    Color fgc = r.dimmed() ? t.fg_muted : t.fg;
    std::vector<View> kids;
    kids.push_back(View_Spacer{mm.pad_x});
    if (size.check_w > 0) {
      if (r.checked) {
        View_Text ck;
        ck.str = CHECK;
        ck.color = fgc;
        ck.size = mm.label_size;
        kids.push_back(col({View(ck)}, 0, 0, size.check_w));
      } else {
        kids.push_back(View_Spacer{size.check_w});
      }
    }
    View_Text lab;
    lab.str = r.label;
    lab.color = fgc;
    lab.size = mm.label_size;
    lab.overflow = Text_Overflow::Ellipsis;
    kids.push_back(shrink(lab));
    kids.push_back(flex(View_Spacer{0}, 1));
    std::string_view right = r.has_submenu() ? std::string_view(SUBARROW) : shortcut_format_for(r.shortcut);
    if (!right.empty()) {
      kids.push_back(View_Spacer{mm.shortcut_gap});
      View_Text rt;
      rt.str = right;
      rt.color = t.fg_muted;
      rt.size = mm.shortcut_size;
      kids.push_back(rt);
    }
    kids.push_back(View_Spacer{mm.pad_x});
    Color bgc = (!r.dimmed() && int(i) == hover) ? t.selection : Color{};
    rows.push_back(row(std::span<const View>(kids), 0, 0, row_w, mm.row_h, Main_Align::Start, Cross_Align::Center, bgc,
                       t.radius_sm));
  }
  View inner = col(std::span<const View>(rows), 0, mm.card_pad, w - 2 * mm.card_border, 0, Main_Align::Start,
                   Cross_Align::Start, t.elevated, t.radius_sm);
  return col({inner}, 0, mm.card_border, w, 0, Main_Align::Start, Cross_Align::Start, t.border, t.radius_sm);
}

namespace {

// Row `index` of a card at (pos, w), or with sub >= 0 of the submenu of its
// row `sub`, placed beside the card as the menus place it.
Rect card_row_rect(Ctx_Base* ctx, const Menu_Metrics& mm, std::span<const Menu_Row> items, Vec2 pos, float w, int index,
                   int sub) {
  if (sub < 0) return row_rect(mm, items, pos, w, index);
  if (size_t(sub) >= items.size()) return {};
  std::span<const Menu_Row> subitems = items[size_t(sub)].submenu;
  Menu_Size ss = menu_measure(ctx, mm, subitems);
  Vec2 sp = place_sub(ctx, mm, items, pos, w, sub, ss);
  return row_rect(mm, subitems, sp, ss.card_w, index);
}

}  // namespace

Rect popup_menu_row_rect(Ctx_Base* ctx, std::span<const Menu_Row> items, Vec2 at, int index, int sub, Widget_ID id) {
  Menu_Metrics mm = menu_metrics(*ctx->theme);
  Menu_Size size = menu_measure(ctx, mm, items);
  float scroll_y = 0;
  if (id != 0)
    if (auto it = ctx->widgets->states.find(id); it != ctx->widgets->states.end())
      scroll_y = widget_memory<Popup_Memory>(it->second).scroll_y;
  Vec2 pos = card_pos(ctx, point_anchor(at), size, scroll_y);
  return card_row_rect(ctx, mm, items, pos, size.card_w, index, sub);
}

void popup_menu_closed(Ctx_Base* ctx, Widget_ID id) {
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end()) return;
  Popup_Memory& pm = widget_memory<Popup_Memory>(it->second);
  if (!pm.open) return;
  modal_focus_return(*ctx->widgets, id, pm);
  pm = Popup_Memory{};
}

Menu_Result popup_menu_core(Ctx_Base* ctx, std::span<const Menu_Row> items, Vec2 at, Widget_ID id) {
  Widget_Store& store = *ctx->widgets;
  Menu_Metrics mm = menu_metrics(*ctx->theme);
  Menu_Result out;

  // State, reset for a new menu or a new opening point.
  bool fresh = false;
  Widget_State& st = widget_use(store, id, Widget_Kind::Menu_Bar, &fresh);
  Popup_Memory& pm = widget_memory<Popup_Memory>(st);
  if (fresh || !(pm.anchor_pos == at)) {
    pm.cursor_pos = pm.selection_anchor = pm.marquee_row = 0;
    pm.anim_t = 0;
    pm.anim_prev_ns = 0;
    pm.anchor_pos = at;
    pm.scroll_y = 0;
  }
  // The menu is modal: typed keys go nowhere while it is open, and the
  // focus goes back when it closes (popup_menu_closed).
  if (!pm.open) {
    modal_focus_take(store, id, pm, id);
    pm.open = true;
  }
  Menu_Size size = menu_measure(ctx, mm, items);
  // Placed as the menu bar places its cards, and scrolled as they are when
  // taller than the window.
  Vec2 m = mouse_of(ctx);
  Vec2 pos = card_scroll(ctx, pm.scroll_y, point_anchor(at), size, m);
  Rect main_rect{pos.x, pos.y, size.card_w, size.card_h};
  int n = int(items.size());
  int hl = pm.cursor_pos - 1;
  int sub = pm.selection_anchor - 1;
  int sub_hl = pm.marquee_row - 1;

  // A submenu whose parent is gone or empty is dropped. The application
  // may also have shortened the lists since the last frame (a recent-files
  // submenu, say): stored highlights past their list's end are cleared.
  if (sub < 0 || sub >= n || items[size_t(sub)].submenu.empty()) sub = -1;
  if (hl < 0 || hl >= n) hl = -1;
  if (sub < 0 || sub_hl < 0 || sub_hl >= int(items[size_t(sub)].submenu.size())) sub_hl = -1;

  // Hover over the main card.
  bool over_main = rect_contains(main_rect, m);
  if (over_main) {
    int r = row_at(mm, items, pos, size.card_w, m);
    if (r >= 0 && !items[size_t(r)].separator) {
      hl = r;
      const Menu_Row& row = items[size_t(r)];
      if (!row.submenu.empty() && !row.disabled) {
        if (sub != r) sub_hl = -1;
        sub = r;
      } else {
        sub = -1;
      }
    }
  } else if (sub >= 0) {
    hl = sub;
  }
  if (sub < 0) sub_hl = -1;

  // The open submenu.
  std::span<const Menu_Row> subitems;
  Menu_Size ss;
  Vec2 sp;
  Rect sub_rect{};
  int release_target = -1;
  bool over_sub = false;
  if (sub >= 0) {
    subitems = items[size_t(sub)].submenu;
    ss = menu_measure(ctx, mm, subitems);
    sp = place_sub(ctx, mm, items, pos, size.card_w, sub, ss);
    sub_rect = Rect{sp.x, sp.y, ss.card_w, ss.card_h};
    over_sub = rect_contains(sub_rect, m);
    if (over_sub) {
      int r = row_at(mm, subitems, sp, ss.card_w, m);
      if (r >= 0 && !subitems[size_t(r)].separator && !subitems[size_t(r)].dimmed()) {
        sub_hl = r;
        release_target = r;
      }
    }
  }

  // Keys; the ones handled are used up.
  auto activate = [&](int main_i, int sub_i) {
    out.main = main_i;
    out.sub = sub_i;
  };
  if (ctx->input) {
    Key_Set& keys = ctx->input->keys_pressed;
    if (keys.has(Key::Escape)) {
      if (sub >= 0 && sub_hl >= 0) {
        sub = -1;
        sub_hl = -1;
      } else {
        out.dismiss = true;
      }
    } else if (sub >= 0 && sub_hl >= 0) {
      if (keys.has(Key::Down))
        sub_hl = next_navigable(subitems, sub_hl, +1);
      else if (keys.has(Key::Up))
        sub_hl = next_navigable(subitems, sub_hl, -1);
      else if (keys.has(Key::Left)) {
        sub_hl = -1;
        sub = -1;
      } else if (keys.has(Key::Enter) && sub_hl >= 0 && sub_hl < int(subitems.size()) &&
                 subitems[size_t(sub_hl)].navigable()) {
        activate(sub, sub_hl);
      }
    } else {
      if (keys.has(Key::Down)) {
        hl = next_navigable(items, hl, +1);
      } else if (keys.has(Key::Up)) {
        hl = next_navigable(items, hl, -1);
      } else if ((keys.has(Key::Right) || keys.has(Key::Enter)) && hl >= 0 && hl < n && items[size_t(hl)].navigable() &&
                 !items[size_t(hl)].submenu.empty()) {
        sub = hl;
        sub_hl = next_navigable(items[size_t(hl)].submenu, -1, +1);
      } else if (keys.has(Key::Enter) && hl >= 0 && hl < n && items[size_t(hl)].navigable() &&
                 !items[size_t(hl)].has_submenu()) {
        activate(hl, -1);
      }
    }
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Enter, Key::Escape}) keys.remove(k);
  }

  // Mouse release.
  if (out.main < 0 && !out.dismiss && left_released(ctx)) {
    if (over_sub && release_target >= 0) {
      activate(sub, release_target);
    } else if (over_main) {
      int r = row_at(mm, items, pos, size.card_w, m);
      if (r >= 0 && !items[size_t(r)].separator && !items[size_t(r)].disabled && !items[size_t(r)].has_submenu())
        activate(r, -1);
    }
  }

  // Pointer use: inside the cards nothing else reacts; a press outside dismisses.
  if (over_main || over_sub) {
    consume_pointer(ctx);
  } else if (any_press(ctx)) {
    out.dismiss = true;
  }

  // Activation or dismissal resets the menu.
  if (out.main >= 0 || out.dismiss) { hl = sub = sub_hl = -1; }

  // Overlay rectangles and the fade.
  widget_stamp_overlay_rect(store, main_rect);
  if (sub >= 0) widget_stamp_overlay_rect(store, sub_rect);
  popup_fade_step(store, pm, widget_now_ns());
  float opacity = popup_fade_opacity(pm.anim_t);

  pm.cursor_pos = hl + 1;
  pm.selection_anchor = sub + 1;
  pm.marquee_row = sub_hl + 1;

  // Views.
  int main_hover = (!over_main && sub >= 0) ? sub : hl;
  View card = menu_card(ctx, mm, items, size, main_hover);
  if (sub >= 0) {
    View sc = menu_card(ctx, mm, subitems, ss, sub_hl);
    out.view = col({pinned(pos, card, opacity), pinned(sp, sc, opacity)});
  } else {
    out.view = col({pinned(pos, card, opacity)});
  }
  return out;
}

namespace {

// The title cells of the bar laid out from its last rectangle.
std::vector<Rect> bar_titles(Ctx_Base* ctx, const Menu_Metrics& mm, std::span<const Bar_Row_Menu> menus, Rect bar) {
  const Theme& t = *ctx->theme;
  std::vector<Rect> titles(menus.size());
  float x = bar.x;
  for (size_t i = 0; i < menus.size(); i++) {
    float w = text_w(ctx, menus[i].title, t.font_base) + 2 * t.spacing_md;
    titles[i] = Rect{x, bar.y, w, mm.row_h};
    x += w + t.spacing_xs;
  }
  return titles;
}

Popup_Memory* bar_memory(Ctx_Base* ctx, Widget_ID id) {
  auto it = ctx->widgets->states.find(id);
  return it == ctx->widgets->states.end() ? nullptr : &widget_memory<Popup_Memory>(it->second);
}

}  // namespace

int menu_bar_open_menu(Ctx_Base* ctx, Widget_ID id, size_t count) {
  Popup_Memory* pm = bar_memory(ctx, id);
  int open = pm ? pm->cursor_pos - 1 : -1;
  return open >= 0 && size_t(open) < count ? open : -1;
}

Rect menu_bar_item_rect(Ctx_Base* ctx, std::span<const Bar_Row_Menu> menus, Widget_ID id, int menu, int row, int sub) {
  if (menu < 0 || size_t(menu) >= menus.size()) return {};
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end()) return {};
  Menu_Metrics mm = menu_metrics(*ctx->theme);
  Rect tr = bar_titles(ctx, mm, menus, it->second.last_rect)[size_t(menu)];
  if (row < 0) return tr;
  std::span<const Menu_Row> items = menus[size_t(menu)].items;
  Menu_Size size = menu_measure(ctx, mm, items);
  const Popup_Memory& pm = widget_memory<Popup_Memory>(it->second);
  Vec2 pos = card_pos(ctx, tr, size, pm.cursor_pos - 1 == menu ? pm.scroll_y : 0);
  return card_row_rect(ctx, mm, items, pos, size.card_w, row, sub);
}

bool menu_bar_open(const Ctx_Base* ctx, Widget_ID id) {
  if (!ctx || !ctx->widgets) return false;
  auto it = ctx->widgets->states.find(id);
  return it != ctx->widgets->states.end() && widget_memory<Popup_Memory>(it->second).cursor_pos >= 1;
}

Menu_Result menu_bar_core(Ctx_Base* ctx, std::span<const Bar_Row_Menu> menus, Widget_ID id) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  Menu_Metrics mm = menu_metrics(t);
  Menu_Result out;
  if (id == 0) id = widget_auto_id(store);
  Widget_State& st = widget_use(store, id, Widget_Kind::Menu_Bar);
  Popup_Memory& pm = widget_memory<Popup_Memory>(st);
  Rect bar = st.last_rect;
  int open = pm.cursor_pos - 1;
  int sub = pm.selection_anchor - 1;
  int nm = int(menus.size());
  if (open < 0 || open >= nm) open = -1;

  // Titles.
  std::vector<Rect> titles = bar_titles(ctx, mm, menus, bar);

  // Closed by a modal dialog elsewhere or by Escape.
  if (open >= 0 && store.modal_rect_prev.w > 0 && !rect_inside(bar, store.modal_rect_prev)) open = -1;
  // The key is left in place: only the popup menu uses up its keys.
  if (open >= 0 && key_pressed(ctx, Key::Escape)) open = -1;
  int was_open = open;

  // Titles under the pointer. A card moved up over the titles (in a window
  // shorter than the room below the bar) lies above them: the pointer on it
  // is on its rows, not on a title.
  Vec2 m = mouse_of(ctx);
  bool over_open_card = false;
  if (open >= 0) {
    std::span<const Menu_Row> items = menus[size_t(open)].items;
    Menu_Size size = menu_measure(ctx, mm, items);
    Vec2 pos = card_pos(ctx, titles[size_t(open)], size, pm.scroll_y);
    over_open_card = rect_contains(Rect{pos.x, pos.y, size.card_w, size.card_h}, m);
    if (sub >= 0 && sub < int(items.size()) && !items[size_t(sub)].submenu.empty()) {
      Menu_Size ss = menu_measure(ctx, mm, items[size_t(sub)].submenu);
      Vec2 sp = place_sub(ctx, mm, items, pos, size.card_w, sub, ss);
      over_open_card = over_open_card || rect_contains(Rect{sp.x, sp.y, ss.card_w, ss.card_h}, m);
    }
  }
  int over_title = -1;
  if (rect_positive(bar) && !over_open_card)
    for (int i = 0; i < nm; i++)
      if (rect_contains(titles[size_t(i)], m)) over_title = i;
  if (over_title >= 0) {
    if (open >= 0 && over_title != open) {
      open = over_title;
      sub = -1;
    }
    if (left_pressed(ctx)) {
      if (open < 0) {
        open = over_title;
        sub = -1;
        pm.anim_t = 0;
        pm.anim_prev_ns = 0;
      } else {
        open = -1;
      }
    }
  }

  // The open menu's card below its title.
  View card_view, sub_view;
  bool has_card = false, has_sub = false;
  if (open >= 0) {
    std::span<const Menu_Row> items = menus[size_t(open)].items;
    Menu_Size size = menu_measure(ctx, mm, items);
    Rect tr = titles[size_t(open)];
    bool fresh = open != was_open;
    if (fresh) pm.scroll_y = 0;
    Vec2 pos = card_scroll(ctx, pm.scroll_y, tr, size, m);
    Rect card_rect{pos.x, pos.y, size.card_w, size.card_h};
    bool over_card = rect_contains(card_rect, m);
    int hover_row = over_card ? row_at(mm, items, pos, size.card_w, m) : -1;
    if (fresh) {
      pm.opening_row = hover_row + 1;
      pm.release_armed = false;
    }
    if (sub >= int(items.size()) || (sub >= 0 && items[size_t(sub)].submenu.empty())) sub = -1;
    if (hover_row >= 0 && !items[size_t(hover_row)].separator) {
      const Menu_Row& r = items[size_t(hover_row)];
      sub = !r.dimmed() && r.has_submenu() ? hover_row : -1;
    }
    std::span<const Menu_Row> subitems;
    Menu_Size ss;
    Vec2 sp;
    Rect sub_rect{};
    bool over_sub = false;
    int sub_row = -1;
    if (sub >= 0) {
      subitems = items[size_t(sub)].submenu;
      ss = menu_measure(ctx, mm, subitems);
      sp = place_sub(ctx, mm, items, pos, size.card_w, sub, ss);
      sub_rect = Rect{sp.x, sp.y, ss.card_w, ss.card_h};
      over_sub = rect_contains(sub_rect, m);
      if (over_sub) sub_row = row_at(mm, subitems, sp, ss.card_w, m);
    }
    // The release of the press that opened the menu does not activate the
    // row it lands on (a card moved up over its title has one there): a
    // release activates once a press started on a card, or the pointer
    // reached another row than the one it opened on or a submenu's row.
    bool pressed_on_card = (over_card || over_sub) && left_pressed(ctx);
    if ((hover_row >= 0 && hover_row != pm.opening_row - 1) || (!fresh && (pressed_on_card || sub_row >= 0)))
      pm.release_armed = true;
    if (left_released(ctx) && pm.release_armed) {
      // A row with a set but empty submenu counts as disabled.
      if (over_sub && sub_row >= 0 && !subitems[size_t(sub_row)].separator && !subitems[size_t(sub_row)].dimmed()) {
        out.main = (open << 16) | sub;
        out.sub = sub_row;
      } else if (over_card && hover_row >= 0) {
        const Menu_Row& r = items[size_t(hover_row)];
        if (!r.separator && !r.dimmed() && !r.has_submenu()) out.main = (open << 16) | hover_row;
      }
    }
    if (over_card || over_sub) {
      consume_pointer(ctx);
    } else if (any_press(ctx) && over_title < 0) {
      // Away from the titles and the cards, the bar's empty end included.
      open = -1;
    }
    if (open >= 0) {
      widget_stamp_overlay_rect(store, card_rect);
      if (sub >= 0) widget_stamp_overlay_rect(store, sub_rect);
      popup_fade_step(store, pm, widget_now_ns());
      float op = popup_fade_opacity(pm.anim_t);
      int hl = hover_row >= 0 ? hover_row : sub;
      card_view = pinned(pos, menu_card(ctx, mm, items, size, hl), op);
      has_card = true;
      if (sub >= 0) {
        sub_view = pinned(sp, menu_card(ctx, mm, subitems, ss, over_sub ? sub_row : -1), op);
        has_sub = true;
      }
    }
  }
  if (out.main >= 0) {
    open = -1;
    has_card = has_sub = false;
  }
  if (open < 0) {
    sub = -1;
    pm.anim_t = 0;
    pm.anim_prev_ns = 0;
  }

  // Titles.
  std::vector<View> title_views;
  for (int i = 0; i < nm; i++) {
    bool is_open = i == open;
    View_Text tt;
    tt.str = menus[size_t(i)].title;
    tt.color = is_open ? t.on_primary : t.fg;
    tt.size = t.font_base;
    Color bg = is_open ? t.primary : (i == over_title ? t.selection : Color{});
    title_views.push_back(
        col({View(tt)}, 0, 0, titles[size_t(i)].w, mm.row_h, Main_Align::Center, Cross_Align::Center, bg, t.radius_sm));
  }
  View bar_view = zone(id, row(std::span<const View>(title_views), t.spacing_xs));

  pm.cursor_pos = open + 1;
  pm.selection_anchor = sub + 1;

  if (!has_card) {
    out.view = bar_view;
  } else if (has_sub) {
    out.view = col({bar_view, card_view, sub_view});
  } else {
    out.view = col({bar_view, card_view});
  }
  return out;
}

}  // namespace orvel
