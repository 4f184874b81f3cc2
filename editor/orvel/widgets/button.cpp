// Buttons, checkboxes and click zones.
#include "orvel/widgets/button.h"

#include "orvel/core/temp_arena.h"

namespace orvel {

// Runs buttons, checkboxes and click zones for one frame, combining this frame's input with the
// state kept in the store under the widget's id and returning a click result, a view to paint, or
// both. Buttons and checkboxes share press_step for the pointer and add their own keys; click
// zones track three mouse buttons separately and leave focus alone. Hovering is tested against the
// rectangle last painted, so a widget cannot be pressed before its first paint. Each step must run
// every frame, since a missed frame resets the state and loses a held press.
static Color mix(Color a, Color b, float t) {  // a*t + b*(1-t)
  return Color{a.r * t + b.r * (1 - t), a.g * t + b.g * (1 - t), a.b * t + b.b * (1 - t), a.a * t + b.a * (1 - t)};
}

// The pointer side of a pressable widget: a press over it holds it (and
// focuses it when takes_focus; otherwise a press drops the focus it got by
// Tab, so a click never leaves it focused), and a release still over it after
// such a press is a click. Returns whether this frame clicked.
static bool press_step(Ctx_Base* ctx, Widget_Store& store, Widget_ID id, Widget_State& st, bool& hovered, bool& focused,
                       bool takes_focus = true) {
  widget_make_focusable(store, id, 0);
  focused = store.focused_id == id;
  hovered = widget_hovered(store, id);
  if (left_pressed(ctx) && hovered) {
    if (takes_focus)
      store.focused_id = id;
    else if (focused)
      store.focused_id = 0;
    focused = takes_focus;
    st.pressed = true;
  }
  bool clicked = false;
  // Handled after the press, so a press and release arriving in the same frame still count as a
  // click.
  if (left_released(ctx)) {
    clicked = st.pressed && hovered;
    st.pressed = false;
  }
  // Drops a press whose release was never reported; clearing it before the release test would lose
  // real clicks.
  if (!left_held(ctx)) st.pressed = false;
  return clicked;
}

Button_Result button_impl(Ctx_Base* ctx, std::string_view label, const Button_Options& o) {
  const Theme& t = *ctx->theme;
  Widget_ID id = o.id;
  Color bg = o.bg, fg = o.fg;
  float radius = o.radius, font_size = o.font_size;
  Vec2 padding = o.padding;
  bool disabled = o.disabled;
  Widget_Store& store = *ctx->widgets;
  bg = or_color(bg, t.primary);
  fg = or_color(fg, t.on_primary);
  radius = or_num(radius, t.radius_md);
  if (padding.x == 0 && padding.y == 0) padding = Vec2{t.spacing_md, t.spacing_sm};
  font_size = or_num(font_size, t.font_base);
  // With 0.92, a surface channel of 1 and a text channel of 0 give 0.92, a slight tint. Without
  // disabled_look the button keeps its colours but still ignores input.
  if (disabled && o.disabled_look) {
    bg = mix(t.surface, t.fg, 0.92f);
    fg = t.fg_muted;
  }
  if (id == 0) id = widget_auto_id(store);
  // State, focus and view all use the id with this bit set, so code comparing against focused_id
  // needs the same form.
  id |= ID_BIT63;

  Button_Result out;
  bool hovered = false, focused = false;
  Widget_State& st = widget_use(store, id, Widget_Kind::Button);
  // Skipping press_step also keeps a disabled button out of the Tab order; clearing the press
  // stops it from firing once enabled again.
  if (disabled) {
    st.pressed = false;
  } else {
    if (press_step(ctx, store, id, st, hovered, focused, o.click_takes_focus)) out.clicks++;
    // Enter and Space together add one click, but a pointer click in the same frame adds another,
    // so clicks can reach 2.
    if (focused && (key_pressed(ctx, Key::Enter) || key_pressed(ctx, Key::Space))) out.clicks++;
  }
  bool pressed = st.pressed;

  View_Button b;
  b.id = id;
  b.label = temp_string(label);
  b.color = bg;
  b.fg = fg;
  b.color_focus = focus_color_for(t, bg);
  b.radius = radius;
  b.padding = padding;
  b.font_size = font_size;
  b.width = o.width;
  b.text_align = o.text_align;
  b.overflow = o.overflow;
  b.hover = hovered;
  b.pressed = pressed;
  b.focused = focused;
  out.view = b;
  return out;
}

Checkbox_Result _checkbox_impl(Ctx_Base* ctx, bool checked, std::string_view label, Widget_ID id, float font_size,
                               float box_size, Color color_box, Color color_fill, bool disabled) {
  const Theme& t = *ctx->theme;
  Widget_Store& store = *ctx->widgets;
  font_size = or_num(font_size, t.font_base);
  // Needs the resolved font size: a size of 14 gives a default box of 18.
  box_size = or_num(box_size, font_size + 4);
  color_box = or_alpha(color_box, t.surface);
  color_fill = or_alpha(color_fill, t.primary);
  Color color_fg = t.fg;
  Color focus = focus_color_for(t, color_fill);

  Checkbox_Result out;
  bool hovered = false, focused = false;
  Widget_State& st = widget_use(store, id, Widget_Kind::Checkbox);
  if (disabled) {
    color_fill = t.fg_muted;
    color_fg = t.fg_muted;
    st.pressed = false;
  } else {
    if (press_step(ctx, store, id, st, hovered, focused)) {
      out.changed = true;
      // The value is not stored here: the caller must pass new_value back as checked, and this
      // frame's view still shows the old one. A click and Space together make one change, as both
      // negate the same argument.
      out.new_value = !checked;
    }
    // Space toggles; Enter is left to the form around the checkbox.
    if (focused && key_pressed(ctx, Key::Space)) {
      out.changed = true;
      out.new_value = !checked;
    }
  }
  bool pressed = st.pressed;

  View_Checkbox v;
  v.id = id;
  v.checked = checked;
  v.label = temp_string(label);
  v.color_box = color_box;
  v.color_fill = color_fill;
  v.color_check = t.on_primary;
  v.color_border = t.border;
  v.color_focus = focus;
  v.color_fg = color_fg;
  v.font_size = font_size;
  v.box_size = box_size;
  v.gap = t.spacing_sm;
  v.hover = hovered;
  v.pressed = pressed;
  v.focused = focused;
  out.view = v;
  return out;
}

View zone(Widget_ID id, const View& child) {
  View_Zone z;
  z.id = id;
  z.child = view_box(child);
  return z;
}

// Returns whether button 0 clicked; clicks of the other two are only left in click_fired. For
// example, button 1 pressed over the zone sets bit 2 in click_held, and its release there sets bit
// 2 in click_fired while the result stays false.
bool clickable_zone_step(Ctx_Base* ctx, Widget_ID id) {
  Widget_Store& store = *ctx->widgets;
  Widget_State& st = widget_use(store, id, Widget_Kind::Click_Zone);
  Click_Memory& m = widget_memory<Click_Memory>(st);
  bool hovered = widget_hovered(store, id);
  uint8_t fired = 0;
  for (int b = 0; b < 3; b++) {
    uint8_t bit = uint8_t(1u << b);
    const Input* in = ctx->input;
    if (!in) break;
    if (in->mouse_pressed[b] && hovered) {
      m.click_held |= bit;
      // Taken at the press, so it is still there to read when the release fires.
      m.click_count[b] = in->mouse_click_count[b];
    }
    if (in->mouse_released[b]) {
      if (hovered && (m.click_held & bit)) fired |= bit;
      m.click_held &= uint8_t(~bit);
    }
    if (!in->mouse_buttons[b]) m.click_held &= uint8_t(~bit);
  }
  // Overwritten on every call, so a fired click is visible for one frame only.
  m.click_fired = fired;
  return (fired & 1) != 0;
}

}  // namespace orvel
