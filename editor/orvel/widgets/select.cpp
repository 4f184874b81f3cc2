// The select widget: field, keyboard stepping, the option list popup with
// its fade-in, placement, width and scrolling, and long options cut in the
// middle.
#include "orvel/widgets/select.h"

#include <algorithm>
#include <cmath>

#include "orvel/paint/paint.h"
#include "orvel/text/text.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"

namespace orvel {

namespace {

// The popup's width: the field's, or wider to hold the longest option
// whole, but never wider than the window less a margin on each side.
float popup_width(Ctx_Base* ctx, std::span<const std::string_view> options, float field_w, bool scrolls, float W) {
  const Theme& t = *ctx->theme;
  if (!ctx->renderer || !(W > 0)) return field_w;
  float widest = 0;
  for (std::string_view o : options) widest = std::max(widest, measure_text(ctx->renderer, o, t.font_base, 0).w);
  // The rows' padding, the card's padding and border, the list's scroll bar.
  float want = std::ceil(widest) + 2 * t.spacing_md + 10 + (scrolls ? 12 : 0) + 2;
  float most = W - 2 * t.spacing_sm;
  return std::max(field_w, std::min(want, most));
}

}  // namespace

Widget_ID select_list_id(Widget_ID id) { return (id * 0x1E3779B97F4A7C15ull + 0x3F58476D1CE4E5B9ull) | ID_BIT63; }

Select_Step select_core(Ctx_Base* ctx, std::string_view value, std::span<const std::string_view> options, Widget_ID id,
                        float width, std::string_view placeholder, bool disabled) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  Select_Step out;

  // 1-3. State, modal rule, hover.
  if (!disabled) widget_make_focusable(store, id, 0);
  Widget_State& st = widget_use(store, id, Widget_Kind::Select);
  Popup_Memory& pm = widget_memory<Popup_Memory>(st);
  bool focused = !disabled && store.focused_id == id;
  bool open = !disabled && pm.open;
  Rect field = st.last_rect;
  // Behind a modal dialog the select stays closed whatever the input says.
  bool blocked = store.modal_rect_prev.w > 0 && !rect_inside(field, store.modal_rect_prev);
  if (blocked) open = false;
  bool hover = !disabled && widget_hovered(store, id);
  bool was_open = open;

  // Metrics.
  float row_h = ctx->renderer ? line_height(ctx, t.font_base, t.font_base) + 2 * t.spacing_sm
                              : 2 * t.spacing_sm + t.font_base + 6;
  float list_h = float(options.size()) * row_h;
  float pop_h = list_h + 10;
  float pop_w = field.w > 0 ? field.w : width;
  bool scrolls = false;

  // Placement. An open list is widened to its longest option (measured only
  // while it is open: a closed select costs nothing per option).
  Rect pop{field.x, field.y + field.h + 4, pop_w, pop_h};
  float W = 0, H = 0;
  const bool window_known = window_logical_size(ctx, &W, &H);
  auto place = [&](bool measure) {
    if (!window_known) return;
    float below = H - (field.y + field.h) - 4 - t.spacing_sm;
    float above = field.y - 4 - t.spacing_sm;
    float room = std::max(below, above);
    if (room > 0 && room < pop_h) {
      pop_h = room;
      scrolls = true;
    }
    if (measure) pop_w = popup_width(ctx, options, pop_w, scrolls, W);
    pop.w = pop_w;
    pop.h = pop_h;
    Vec2 at = popup_place(field, Vec2{pop.w, pop.h}, Vec2{0, 4}, Overlay_Placement::Below, Vec2{W, H});
    pop.x = at.x;
    pop.y = at.y;
  };
  place(open);

  // The open popup shields what lies under it.
  if (open && rect_positive(pop)) widget_stamp_overlay_rect(store, pop);

  // Pointer.
  Vec2 m = mouse_of(ctx);
  if (!disabled && left_pressed(ctx)) {
    if (hover) {
      store.focused_id = id;
      focused = true;
      open = !open;
    } else if (open && !rect_contains(pop, m)) {
      open = false;
    }
  }

  // Keyboard.
  int current = -1;
  for (size_t i = 0; i < options.size(); i++)
    if (options[i] == value) {
      current = int(i);
      break;
    }
  if (focused && !disabled) {
    if (key_pressed(ctx, Key::Escape)) {
      // Escape that closes the drop-down closes nothing else: a dialog
      // around the select must not hear it too.
      if (open) ctx->input->keys_pressed.remove(Key::Escape);
      open = false;
    } else if (key_pressed(ctx, Key::Enter) || key_pressed(ctx, Key::Space))
      open = !open;
    int n = int(options.size());
    if (!open && n > 0) {
      int next = current;
      if (key_pressed(ctx, Key::Up))
        next = current < 0 ? n - 1 : std::max(current - 1, 0);
      else if (key_pressed(ctx, Key::Down))
        next = current < 0 ? 0 : std::min(current + 1, n - 1);
      if (next != current && next >= 0 && next < n) out.key_pick = next;
    }
  }

  if (blocked) open = false;

  // Centre the current option when a scrolling list opens.
  Widget_ID list_id = select_list_id(id);
  if (open && !pm.open && scrolls) {
    Scroll_Memory& ls = widget_memory<Scroll_Memory>(widget_use(store, list_id, Widget_Kind::Scroll));
    float vis = pop_h - 10;
    float idx = float(std::max(current, 0));
    ls.scroll_y = std::clamp(idx * row_h - (vis - row_h) / 2, 0.0f, std::max(list_h - vis, 0.0f));
  }
  (void)was_open;

  // A release inside the popup picks and closes (unless the list's bar is dragged).
  bool list_dragging = false;
  if (auto it = store.states.find(list_id); it != store.states.end()) list_dragging = it->second.pressed;
  bool release_in_pop = pm.open && open && left_released(ctx) && rect_contains(pop, m);

  // Fade-in.
  int64_t now = widget_now_ns();
  if (open) {
    popup_fade_step(store, pm, now);
  } else {
    pm.anim_t = 0;
    pm.anim_prev_ns = 0;
  }

  View_Select sv;
  sv.id = id;
  sv.value = value;
  // The box cuts a value too long for it in the middle as its list does
  // (the chevron takes the last 14 pixels).
  if (ctx->renderer && field.w > 0) {
    float inner = field.w - 2 * t.spacing_md - 14;
    if (inner > 0) sv.value = elide_middle_to_width(ctx->renderer, value, 0, inner, t.font_base);
  }
  sv.placeholder = !placeholder.empty() ? placeholder
                   : ctx->labels        ? std::string_view((*ctx->labels)[1])
                                        : std::string_view("Select\xE2\x80\xA6");
  sv.color_bg = t.surface;
  sv.color_fg = disabled ? t.fg_muted : t.fg;
  sv.color_placeholder = t.fg_muted;
  sv.color_border = t.border;
  sv.color_focus = focus_color_for(t, t.surface);
  sv.color_caret = t.fg_muted;
  sv.radius = t.radius_sm;
  sv.padding = Vec2{t.spacing_md, t.spacing_sm};
  sv.font_size = t.font_base;
  sv.width = width;
  sv.open = open;
  sv.hover = hover;
  sv.focused = focused;

  if (!open) {
    pm.open = false;
    out.view = sv;
    return out;
  }

  // Opened in this frame: the list takes its measured width now.
  if (!pm.open) place(true);
  // A row still too narrow for its option cuts it in the middle, so that
  // options alike at the start (paths in one folder) stay apart by their ends.
  const float row_text_w = pop_w - 10 - 2 * t.spacing_md - (scrolls ? 12 : 0);

  // Rows: buttons with identities scoped to this select.
  Widget_ID saved_id = store.auto_id;
  uint64_t saved_scope = store.auto_id_scope;
  store.auto_id_scope = uint64_t(0) - id * 0x6B2FB644ECCEEE15ull;
  store.auto_id = 0;
  std::vector<View> rows;
  rows.reserve(options.size());
  for (size_t i = 0; i < options.size(); i++) {
    Color rb = options[i] == value ? t.selection : t.elevated;
    std::string_view label = options[i];
    if (ctx->renderer && row_text_w > 0)
      label = elide_middle_to_width(ctx->renderer, label, 0, row_text_w, t.font_base);
    Button_Result b = button_impl(ctx, label,
                                  {.bg = rb,
                                   .fg = t.fg,
                                   .padding = Vec2{t.spacing_md, t.spacing_sm},
                                   .font_size = t.font_base,
                                   .text_align = Cross_Align::Start});
    if (auto* bv = b.view.as<View_Button>()) bv->radius = 0;  // rows are square
    if (b.clicks > 0) out.clicked.push_back(int(i));
    rows.push_back(b.view);
  }
  store.auto_id = saved_id;
  store.auto_id_scope = saved_scope;
  View list = col(std::span<const View>(rows), 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);

  // The press or release inside the popup is used up here.
  if (ctx->input && rect_contains(pop, m)) {
    ctx->input->mouse_pressed[0] = false;
    ctx->input->mouse_released[0] = false;
  }

  if (release_in_pop && !list_dragging) {
    open = false;
    store.focused_id = id;
  }

  View inner = scrolls ? scroll(ctx, Vec2{pop_w - 10, pop_h - 10}, list, list_id, 40) : list;
  View card_in = col({inner}, 0, 4, pop_w - 2, 0, Main_Align::Start, Cross_Align::Stretch, t.elevated, t.radius_sm);
  View card = col({card_in}, 0, 1, pop_w, 0, Main_Align::Start, Cross_Align::Stretch, t.border, t.radius_sm);
  View ov = overlay(field, card, Vec2{0, 4}, popup_fade_opacity(pm.anim_t), false, false);

  pm.open = open;
  sv.open = open;
  out.view = open ? col({View(sv), ov}, 0) : View(sv);
  return out;
}

}  // namespace orvel
