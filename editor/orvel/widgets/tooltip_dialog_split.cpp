// Tooltips, modal dialogs and split panes.
#include "orvel/widgets/tooltip_dialog_split.h"

#include <algorithm>

#include "orvel/core/temp_arena.h"

namespace orvel {

View tooltip(Ctx_Base* ctx, const View& child, std::string_view text, Widget_ID id, float shadow) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  Widget_State& st = widget_use(store, id, Widget_Kind::Tooltip);
  Popup_Memory& pm = widget_memory<Popup_Memory>(st);
  Vec2 m = mouse_of(ctx);
  Rect r = st.last_rect;
  bool hovered = rect_contains(r, m);
  if (hovered && rect_positive(store.modal_rect_prev)) {
    bool inside = rect_inside(r, store.modal_rect_prev);
    for (const Rect& o : store.overlay_rects_prev) inside = inside || rect_inside(r, o);
    hovered = inside;
  }
  if (hovered) {
    for (const Rect& o : store.overlay_rects_prev)
      if (rect_contains(o, m) && !rect_inside(r, o)) hovered = false;
  }
  int64_t now = widget_now_ns();
  if (hovered) {
    if (pm.hover_start_ns == 0) pm.hover_start_ns = now;
  } else {
    pm.hover_start_ns = 0;
  }
  int64_t start = pm.hover_start_ns;
  bool show = hovered && now - start >= 500000000;
  if (hovered && !show) widget_request_frame_at(store, start + 500000000);

  View_Tooltip v;
  v.id = id;
  v.child = view_box(child);
  v.text = temp_string(text);
  v.show = show;
  v.color_bg = t.fg;
  v.color_fg = t.bg;
  v.radius = t.radius_sm;
  v.padding = Vec2{t.spacing_sm, t.spacing_xs};
  v.font_size = t.font_sm;
  v.shadow = shadow;
  return v;
}

Dialog_Step dialog_impl(Ctx_Base* ctx, bool open, const View& content, Widget_ID id, Widget_ID initial_focus,
                        float width, float max_width, float padding, Color bg, Color border, Color scrim) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  Widget_State& st = widget_use(store, id, Widget_Kind::Dialog);
  Popup_Memory& pm = widget_memory<Popup_Memory>(st);
  Dialog_Step out;
  if (!open) {
    if (pm.open) modal_focus_return(store, id, pm);
    st.last_rect = Rect{};
    pm.open = false;
    out.view = View_Spacer{};
    return out;
  }
  // Escape is the dialog's: it dismisses the dialog once, and nothing built
  // later in the frame sees it.
  if (key_pressed(ctx, Key::Escape)) {
    out.dismiss = true;
    ctx->input->keys_pressed.remove(Key::Escape);
  }
  if (!pm.open) {
    // Popups behind the dialog close as it opens.
    for (auto& [sid, s] : store.states) {
      switch (s.kind) {
        case Widget_Kind::Select:
        case Widget_Kind::Click_Zone:
        case Widget_Kind::Date_Picker:
        case Widget_Kind::Time_Picker:
        case Widget_Kind::Color_Picker:
        case Widget_Kind::Combobox: widget_close_popup(s); break;
        default: break;
      }
    }
    // The keyboard moves into the dialog: its first field, or the dialog
    // itself when it names none.
    modal_focus_take(store, id, pm, initial_focus != 0 ? initial_focus : id);
  }
  pm.open = true;

  View_Dialog v;
  v.id = id;
  v.open = true;
  v.child = view_box(content);
  v.color_scrim = scrim.a != 0 ? scrim : Color{0, 0, 0, 0.55f};
  v.color_bg = or_alpha(bg, t.elevated);
  v.color_border = or_alpha(border, t.primary);
  v.radius = t.radius_md;
  v.padding = or_num(padding, t.spacing_lg);
  v.width = width;
  v.max_width = max_width;
  out.view = v;
  return out;
}

// How far beyond each side of its drawn band a divider can be grabbed.
constexpr float kSplitGrabMargin = 4;

Split_Step split_impl(Ctx_Base* ctx, const View& first, const View& second, float first_size, bool wants_resize,
                      Widget_ID id, Stack_Direction direction, float thickness, float min_first, float min_second,
                      Color color_divider, Color color_divider_hover, Color color_divider_pressed) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  Widget_State& st = widget_use(store, id, Widget_Kind::Split);
  Split_Memory& sm = widget_memory<Split_Memory>(st);
  Rect rect = st.last_rect;
  thickness = or_num(thickness, 6);
  bool row_dir = direction == Stack_Direction::Row;
  Rect div = row_dir ? Rect{rect.x + first_size, rect.y, thickness, rect.h}
                     : Rect{rect.x, rect.y + first_size, rect.w, thickness};
  float total = row_dir ? rect.w : rect.h;
  Vec2 m = mouse_of(ctx);
  float pos = row_dir ? m.x - rect.x : m.y - rect.y;
  // The divider is grabbed a few pixels beyond its drawn band on each side,
  // inside the split: a thin divider is hard to hit. While the pointer is
  // there the split holds the pointer, so the panes beside it don't take the
  // press, and the cursor shows the way it resizes.
  Rect grab = row_dir ? Rect{div.x - kSplitGrabMargin, div.y, div.w + 2 * kSplitGrabMargin, div.h}
                      : Rect{div.x, div.y - kSplitGrabMargin, div.w, div.h + 2 * kSplitGrabMargin};
  bool hover = rect_contains(grab, m) && rect_contains(rect, m) && widget_hovered(store, id);
  if (hover || st.pressed) {
    store.pointer_capture_id = id;
    store.pointer_capture_frame = store.frame;
    store.wants_cursor = row_dir ? Cursor_Shape::EW_Resize : Cursor_Shape::NS_Resize;
  } else if (store.pointer_capture_id == id) {
    store.pointer_capture_id = 0;
  }

  Split_Step out;
  if (!st.pressed && left_pressed(ctx) && hover) {
    st.pressed = true;
    sm.drag_anchor = pos - first_size;
  }
  if (st.pressed) {
    if (left_held(ctx)) {
      if (wants_resize && total > 0) {
        float upper = std::max(min_first, total - min_second - thickness);
        float nf = std::min(upper, std::max(min_first, pos - sm.drag_anchor));
        if (nf != first_size) {
          out.resized = true;
          out.new_first = nf;
        }
      }
    } else {
      st.pressed = false;
    }
  }
  bool pressed = st.pressed;

  View_Split v;
  v.id = id;
  v.direction = direction;
  v.first = view_box(first);
  v.second = view_box(second);
  v.first_size = first_size;
  v.divider_thickness = thickness;
  v.color_divider = or_alpha(color_divider, t.border);
  v.color_divider_hover = or_alpha(color_divider_hover, t.fg_muted);
  v.color_divider_pressed = or_alpha(color_divider_pressed, t.primary);
  v.hover = hover;
  v.pressed = pressed;
  out.view = v;
  return out;
}

}  // namespace orvel
