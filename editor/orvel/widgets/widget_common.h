// Small helpers every widget of this folder shares: theme defaults, input
// tests, identities, the realtime clock.
#pragma once
#include <cstdint>

#include "orvel/core/ctx.h"
#include "orvel/core/input.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"

namespace orvel {

inline constexpr Widget_ID ID_BIT63 = 1ull << 63;

inline bool color_given(Color c) { return !(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0); }
inline Color or_color(Color c, Color dflt) { return color_given(c) ? c : dflt; }
inline Color or_alpha(Color c, Color dflt) { return c.a != 0 ? c : dflt; }
inline float or_num(float v, float dflt) { return v != 0 ? v : dflt; }

inline bool rect_contains(Rect r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }
inline bool rect_inside(Rect inner, Rect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
inline bool rect_positive(Rect r) { return r.w > 0 && r.h > 0; }

// The focus colour of a widget whose body is `body`: on_primary on the
// strong theme colours (where primary would not show), else primary.
inline Color focus_color_for(const Theme& t, Color body) {
  if (body == t.primary || body == t.danger || body == t.success || body == t.warning) return t.on_primary;
  return t.primary;
}

inline Vec2 mouse_of(const Ctx_Base* ctx) {
  return ctx->input ? Vec2{ctx->input->mouse_pos[0], ctx->input->mouse_pos[1]} : Vec2{};
}
inline bool left_pressed(const Ctx_Base* c) { return c->input && c->input->pressed(Mouse_Button::Left); }
inline bool left_released(const Ctx_Base* c) { return c->input && c->input->released(Mouse_Button::Left); }
inline bool left_held(const Ctx_Base* c) { return c->input && c->input->held(Mouse_Button::Left); }
inline bool key_pressed(const Ctx_Base* c, Key k) { return c->input && c->input->keys_pressed.has(k); }
inline bool mod_held(const Ctx_Base* c, Modifier m) { return c->input && has_mod(c->input->modifiers, m); }
// The key went down this pass with the modifier held at that moment: a
// chord typed quickly (Ctrl, A and both releases in one pass) counts,
// though by the pass's end Ctrl is no longer held.
inline bool key_pressed_with(const Ctx_Base* c, Key k, Modifier m) {
  return key_pressed(c, k) && has_mod(key_press_mods(*c->input, k), m);
}

// Realtime clock in nanoseconds (the store's deadlines use it).
int64_t widget_now_ns();

// Fade-in of popups: anim_t moves towards 1 over 120 ms of frames closer
// than 200 ms apart, and a frame is requested 16 ms ahead while it runs.
void popup_fade_step(Widget_Store& store, float& anim_t, int64_t& anim_prev_ns, int64_t now_ns);
// The same over a popup's or picker's memory (anything with anim_t and anim_prev_ns).
template <class Memory>
void popup_fade_step(Widget_Store& store, Memory& m, int64_t now_ns) {
  popup_fade_step(store, m.anim_t, m.anim_prev_ns, now_ns);
}
inline float popup_fade_opacity(float t) {
  float u = 1.0f - t;
  return 1.0f - u * u * u;
}

// A modal layer (a dialog, a context menu) holds the keyboard while it is
// open, so no key reaches a field under it: as it opens the focus moves to
// `into` (its first field, or the layer itself) and the widget that had it
// is kept in the layer's memory. Opening twice keeps the first return.
void modal_focus_take(Widget_Store& store, Widget_ID layer, Popup_Memory& pm, Widget_ID into);
// As the layer closes the focus goes back to that widget, or to nothing when
// it is no longer built. A layer opened over this one keeps the focus, and
// gives it back there when it closes.
void modal_focus_return(Widget_Store& store, Widget_ID layer, Popup_Memory& pm);
// A widget that is going away (a field whose edit ended while a layer held
// the keyboard) names the widget that takes its place: a layer that would
// give the focus back to `from` gives it to `to` instead.
void modal_focus_hand_over(Widget_Store& store, Widget_ID from, Widget_ID to);

}  // namespace orvel

namespace orvel {
// The logical size of the window being drawn; false without a renderer.
bool window_logical_size(const Ctx_Base* ctx, float* w, float* h);
// Height of one text line ("Ag") at size in font 0; `fallback` without a renderer.
float line_height(const Ctx_Base* ctx, float size, float fallback);
}  // namespace orvel
