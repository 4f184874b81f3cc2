// The colour picker widget.
#include "orvel/widgets/color_picker.h"

#include <algorithm>
#include <cstdio>

#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/text_input.h"

namespace orvel {

// "color_picker_<part>_<picker id in hex>": the parts' keys, so scripts
// and tests can point at them.
static Widget_ID part_id(Widget_ID picker, const char* part) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "color_picker_%s_%llx", part, (unsigned long long)picker);
  return widget_id_from_text(buf);
}

Widget_ID color_picker_hex_id(Widget_ID picker) { return part_id(picker, "hex"); }
Widget_ID color_picker_square_id(Widget_ID picker) { return part_id(picker, "square"); }
Widget_ID color_picker_hue_id(Widget_ID picker) { return part_id(picker, "hue"); }

Color_Picker_Layout color_picker_layout(Ctx_Base* ctx, Rect field) {
  const Theme& t = *ctx->theme;
  float pw = 260, ph = 2 * (t.spacing_md + 1) + 160 + t.spacing_sm + 16 + t.spacing_sm + 28;
  // Where the painter puts the card (an overlay below the field), so the
  // rectangles the pointer is tested against are the ones drawn.
  Rect p{field.x, field.y + field.h + 4, pw, ph};
  float W, H;
  if (window_logical_size(ctx, &W, &H)) {
    Vec2 at = popup_place(field, Vec2{pw, ph}, Vec2{0, 4}, Overlay_Placement::Below, Vec2{W, H});
    p.x = at.x;
    p.y = at.y;
  }
  Color_Picker_Layout l;
  l.popup = p;
  l.square = Rect{p.x + t.spacing_md + 1, p.y + t.spacing_md + 1, 220, 160};
  l.hue_bar = Rect{l.square.x, l.square.y + 160 + t.spacing_sm, 220, 16};
  return l;
}

static Color with_alpha(Color c, float a) {
  c.a = a;
  return c;
}

// The alpha as a byte (a NaN counts as transparent).
static int alpha_byte(Color c) {
  float v = c.a * 255.0f + 0.5f;
  return !(v > 0) ? 0 : v > 255 ? 255 : int(v);
}

// The closed field's text: "#RRGGBB", and the alpha's two digits after it
// when the colour is not opaque, so a half-transparent value never reads as
// an opaque one.
static std::string field_text(Color c) {
  std::string out = "#" + color_to_hex(c);
  const int a = alpha_byte(c);
  if (a == 255) return out;
  static const char digits[] = "0123456789ABCDEF";
  return out + digits[a >> 4] + digits[a & 15];
}

// The field's swatch. A colour that is not opaque is shown over a light and
// dark checker (the two blends side by side), so its transparency shows on
// any background.
static View field_swatch(Color c, float radius) {
  if (alpha_byte(c) == 255) return View_Rect{Vec2{20, 20}, c, radius};
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  auto over = [&](float grey) {
    return Color{c.r * a + grey * (1 - a), c.g * a + grey * (1 - a), c.b * a + grey * (1 - a), 1};
  };
  const Color light = over(0.6f), dark = over(0.2f);
  View top = row({View(View_Rect{Vec2{10, 10}, light, 0}), View(View_Rect{Vec2{10, 10}, dark, 0})});
  View bottom = row({View(View_Rect{Vec2{10, 10}, dark, 0}), View(View_Rect{Vec2{10, 10}, light, 0})});
  return col({top, bottom}, 0, 0, 20, 20);
}

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The hex field's keys while it has the focus. Hex digits, typed or pasted
// (anything else in them, a leading "#" included, is skipped), replace the
// selection and are otherwise appended while the text is shorter than six;
// a click into the field and Ctrl+A select the whole text, so a new value
// can be typed over the old one. Backspace removes the selection or the
// digit before the caret. Returns whether the text changed.
bool hex_edit_step(Ctx_Base* ctx, Text_Input_Memory& hm) {
  std::string& text = hm.text_buffer;
  int n = int(text.size());
  int lo = std::clamp(std::min(hm.cursor_pos, hm.selection_anchor), 0, n);
  int hi = std::clamp(std::max(hm.cursor_pos, hm.selection_anchor), 0, n);
  bool ctrl = mod_held(ctx, Modifier::Ctrl);
  if (ctrl && key_pressed(ctx, Key::A)) {
    hm.selection_anchor = 0;
    hm.cursor_pos = n;
    return false;
  }
  std::string typed =
      ctrl ? (key_pressed(ctx, Key::V) ? text_input_clipboard_text() : std::string()) : std::string(ctx->input->text);
  std::string digits;
  for (char c : typed)
    if (is_hex_digit(c)) digits += char(c >= 'a' ? c - 32 : c);
  bool edited = false;
  if (!digits.empty()) {
    size_t room = 6 - std::min<size_t>(6, size_t(n - (hi - lo)));
    digits.resize(std::min(room, digits.size()));
    if (lo != hi || !digits.empty()) {
      text.replace(size_t(lo), size_t(hi - lo), digits);
      hi = lo = lo + int(digits.size());
      edited = true;
    }
  } else if (key_pressed(ctx, Key::Backspace) && (lo != hi || lo > 0)) {
    if (lo == hi) --lo;
    text.erase(size_t(lo), size_t(hi - lo));
    hi = lo;
    edited = true;
  }
  if (edited) hm.cursor_pos = hm.selection_anchor = hi;
  return edited;
}

}  // namespace

Color_Picker_Result _color_picker_impl(Ctx_Base* ctx, Color value, Widget_ID id, float width, bool disabled) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  Input* in = ctx->input;
  Color_Picker_Result out;
  out.new_value = value;

  // State and the modal rule.
  if (!disabled) widget_make_focusable(store, id, 0);
  Widget_State& st = widget_use(store, id, Widget_Kind::Color_Picker);
  Picker_Memory& pk = widget_memory<Picker_Memory>(st);
  Rect field = st.last_rect;
  bool blocked = rect_positive(store.modal_rect_prev) && !rect_inside(field, store.modal_rect_prev);
  bool open = pk.open && !blocked && !disabled;
  Widget_ID hex_id = color_picker_hex_id(id);
  Widget_State& hx = widget_use(store, hex_id, Widget_Kind::Text_Input);
  Text_Input_Memory& hm = widget_memory<Text_Input_Memory>(hx);
  std::string& hex_buffer = hm.text_buffer;

  // 2-3. Geometry.
  Color_Picker_Layout L = color_picker_layout(ctx, field);
  Vec2 m = mouse_of(ctx);
  bool picker_focused = store.focused_id == id;
  bool hex_focused = store.focused_id == hex_id;

  // Opening and closing.
  auto capture_hue = [&] {
    pk.drag_anchor = rgb_to_hsv(value).h;
    pk.selection_anchor = 1;
  };
  if (!disabled) {
    bool on_field = widget_hovered(store, id);
    if (left_pressed(ctx) && on_field) {
      store.focused_id = id;
      picker_focused = true;
      hex_focused = false;
      open = !open;
      if (open) capture_hue();
    } else if (picker_focused && !open && (key_pressed(ctx, Key::Enter) || key_pressed(ctx, Key::Space))) {
      open = true;
      capture_hue();
    } else if (picker_focused && open && key_pressed(ctx, Key::Escape)) {
      // Escape closes the popup and nothing else (a dialog around it stays).
      open = false;
      in->keys_pressed.remove(Key::Escape);
    } else if (open && left_pressed(ctx) && !rect_contains(L.popup, m)) {
      open = false;
    }
  }
  if (blocked) open = false;

  Color cur = value;
  float hue = pk.selection_anchor ? pk.drag_anchor : rgb_to_hsv(value).h;
  if (open) {
    widget_stamp_overlay_rect(store, L.popup);
    widget_use(store, color_picker_square_id(id), Widget_Kind::None);
    widget_use(store, color_picker_hue_id(id), Widget_Kind::None);
    // Square and hue bar: a press sets the point it lands on and starts
    // a drag; a click whose release comes in the same frame sets it too.
    bool pressed_now = false;
    if (left_pressed(ctx)) {
      if (rect_contains(L.square, m)) {
        st.pressed = pressed_now = true;
        pk.cursor_pos = 1;
      } else if (rect_contains(L.hue_bar, m)) {
        st.pressed = pressed_now = true;
        pk.cursor_pos = 2;
      }
    }
    if (st.pressed && (left_held(ctx) || pressed_now)) {
      if (pk.cursor_pos == 1) {
        float s = std::clamp((m.x - L.square.x) / 220.0f, 0.0f, 1.0f);
        float v = 1.0f - std::clamp((m.y - L.square.y) / 160.0f, 0.0f, 1.0f);
        cur = with_alpha(hsv_to_rgb({hue, s, v}), value.a);
        out.changed = !(cur == value);
      } else if (pk.cursor_pos == 2) {
        hue = std::clamp((m.x - L.hue_bar.x) / 220.0f, 0.0f, 1.0f) * 360.0f;
        pk.drag_anchor = hue;
        pk.selection_anchor = 1;
        HSV sv = rgb_to_hsv(value);
        cur = with_alpha(hsv_to_rgb({hue, sv.s, sv.v}), value.a);
        out.changed = !(cur == value);
      }
    }
    if (!left_held(ctx)) {
      st.pressed = false;
      pk.cursor_pos = 0;
    }

    // Hex field focus: taking it selects the whole text.
    if (left_pressed(ctx)) {
      if (rect_positive(hx.last_rect) && rect_contains(hx.last_rect, m)) {
        hm.selection_anchor = hex_focused ? int(hex_buffer.size()) : 0;
        hm.cursor_pos = int(hex_buffer.size());
        store.focused_id = hex_id;
        hex_focused = true;
      } else if (hex_focused) {
        store.focused_id = id;
        hex_focused = false;
      }
    }
    if (in && rect_contains(L.popup, m)) {
      in->mouse_pressed[0] = false;
      in->mouse_released[0] = false;
    }

    // Hex editing.
    if (hex_focused && in) {
      store.wants_text_input = true;
      bool edited = hex_edit_step(ctx, hm);
      if (key_pressed(ctx, Key::Enter) || key_pressed(ctx, Key::Escape)) {
        // Back to the picker; the popup stays open for a second Escape.
        store.focused_id = id;
        hex_focused = false;
        in->keys_pressed.remove(Key::Enter);
        in->keys_pressed.remove(Key::Escape);
      }
      if (edited) {
        Hex_Parse p = hex_to_color(hex_buffer);
        if (p.ok) {
          cur = with_alpha(p.color, value.a);
          out.changed = out.changed || !(cur == value);
          // The square turns to the typed colour's hue (a grey has none:
          // the hue shown so far stays).
          HSV typed = rgb_to_hsv(cur);
          if (typed.s > 0 && typed.v > 0) {
            hue = pk.drag_anchor = typed.h;
            pk.selection_anchor = 1;
          }
        }
      }
    }
  }
  // 9-10. The hex text follows the value unless it is being edited; it goes
  // away with the popup.
  if (!open) {
    hex_buffer.clear();
    hex_buffer.shrink_to_fit();
    if (store.focused_id == hex_id) store.focused_id = 0;
    hex_focused = false;
  } else if (!hex_focused) {
    std::string h = color_to_hex(cur);
    if (hex_buffer != h) hex_buffer = h;
    hm.cursor_pos = hm.selection_anchor = int(hex_buffer.size());
  }

  // Fade.
  if (open) {
    popup_fade_step(store, pk, widget_now_ns());
  } else {
    pk.anim_t = 0;
    pk.anim_prev_ns = 0;
  }
  pk.open = open;
  float opacity = popup_fade_opacity(pk.anim_t);
  std::string_view hex_text = temp_string(hex_buffer);
  out.new_value = cur;

  // The field.
  bool focused_any = store.focused_id == id || store.focused_id == hex_id;
  View sw = field_swatch(cur, t.radius_sm);
  View_Text label;
  label.str = temp_string(field_text(cur));
  label.color = t.fg;
  label.size = t.font_base;
  std::vector<View> arrow;
  for (float w : {8.0f, 6.0f, 4.0f, 2.0f}) arrow.push_back(View_Rect{Vec2{w, 1}, t.fg_muted, 0});
  View arrow_col = col(std::span<const View>(arrow), 0, 0, 0, 0, Main_Align::Center, Cross_Align::Center);
  View line = row({sw, View(label), flex(View_Spacer{0}, 1), arrow_col}, t.spacing_sm, 0, 0, 0, Main_Align::Start,
                  Cross_Align::Center);
  View body = col({line}, 0, t.spacing_sm, 0, std::max(t.font_base, 20.0f) + 2 * t.spacing_sm, Main_Align::Center,
                  Cross_Align::Stretch, t.surface, t.radius_sm);
  View frame = col({body}, 0, 1, width, 0, Main_Align::Start, Cross_Align::Stretch, focused_any ? t.primary : t.border,
                   t.radius_sm);
  View field_view = zone(id, frame);
  if (!open) {
    out.view = field_view;
    return out;
  }

  // The popup card.
  Color pure = hsv_to_rgb({hue, 1, 1});
  View_Gradient_Rect base{Vec2{220, 160}, Color{1, 1, 1, 1}, pure, pure, Color{1, 1, 1, 1}, 0};
  std::vector<View> segs;
  for (int i = 0; i < 30; i++) {
    Color a = hsv_to_rgb({i * 12.0f, 1, 1}), b = hsv_to_rgb({(i + 1) * 12.0f, 1, 1});
    segs.push_back(View_Gradient_Rect{Vec2{220.0f / 30, 16}, a, b, b, a, 0});
  }
  View hue_row = row(std::span<const View>(segs), 0, 0, 220, 16);
  View_Text hash;
  hash.str = "#";
  hash.color = t.fg_muted;
  hash.size = t.font_base;
  View_Text_Input hex;
  hex.id = hex_id;
  hex.text = hex_text;
  hex.color_bg = t.surface;
  hex.color_fg = t.fg;
  hex.color_placeholder = t.fg_muted;
  hex.color_border = t.primary;
  hex.color_border_idle = t.border;
  hex.color_caret = t.fg;
  hex.color_selection = t.selection;
  hex.radius = t.radius_sm;
  hex.padding = Vec2{t.spacing_sm, t.spacing_xs};
  hex.font_size = t.font_base;
  hex.width = 96;
  hex.height = t.font_base + 2 * t.spacing_xs + 6;
  hex.focused = hex_focused;
  hex.cursor_pos = std::clamp(hm.cursor_pos, 0, int(hex_text.size()));
  hex.selection_anchor = std::clamp(hm.selection_anchor, 0, int(hex_text.size()));
  Visual_Line* vl = temp_array<Visual_Line>(1);
  vl[0] = Visual_Line{0, int(hex_text.size()), false};
  hex.visual_lines = {vl, 1};
  View bottom = row({View(View_Rect{Vec2{24, 20}, cur, t.radius_sm}), View(hash), View(hex)}, t.spacing_sm, 0, 0, 0,
                    Main_Align::Start, Cross_Align::Center);
  // The square and the bar record where they were drawn under their keys.
  View inner = col({zone(color_picker_square_id(id), View(base)), zone(color_picker_hue_id(id), hue_row), bottom},
                   t.spacing_sm, t.spacing_md, 258, 0, Main_Align::Start, Cross_Align::Start, t.elevated, t.radius_sm);
  View card = col({inner}, 0, 1, 260, 0, Main_Align::Start, Cross_Align::Start, t.border, t.radius_sm);

  HSV hv = rgb_to_hsv(cur);
  auto at = [](float x, float y) { return Rect{x, y, 0, 0}; };
  View_Gradient_Rect shade{Vec2{220, 160},    Color{0, 0, 0, 0}, Color{0, 0, 0, 0},
                           Color{0, 0, 0, 1}, Color{0, 0, 0, 1}, 0};
  View handle_dot = col({View(View_Rect{Vec2{8, 8}, cur, 4})}, 0, 2, 12, 12, Main_Align::Start, Cross_Align::Start,
                        Color{1, 1, 1, 1}, 6);
  View hue_handle = View_Rect{Vec2{2, 20}, Color{1, 1, 1, 1}, 1};
  std::vector<View> parts;
  parts.push_back(field_view);
  parts.push_back(overlay(field, card, Vec2{0, 4}, opacity));
  parts.push_back(overlay(at(L.square.x, L.square.y), View(shade), {}, opacity));
  parts.push_back(overlay(at(L.square.x + hv.s * 220 - 6, L.square.y + (1 - hv.v) * 160 - 6), handle_dot, {}, opacity));
  parts.push_back(overlay(at(L.hue_bar.x + hue / 360 * 220 - 1, L.hue_bar.y - 2), hue_handle, {}, opacity));
  out.view = col(std::span<const View>(parts));
  return out;
}

}  // namespace orvel
