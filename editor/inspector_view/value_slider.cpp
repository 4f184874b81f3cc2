// The value slider: keyboard steps, press and drag on the track (Shift for a
// tenth of the speed, re-anchored whenever Shift changes), the typed value
// box, the reset button and the track's painter.
#include "editor/inspector_view/value_slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/inspector/inspector_values.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/shapes.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// What the painter draws from: made anew each frame in the frame's memory.
struct Track {
  float fraction = 0;
  orvel::Color fillColor, trackColor, thumbColor;
};

void paintTrack(Track* t, const Canvas_Painter& p) {
  const Rect& b = p.bounds;
  // The track is inset by 6 on each side, half the thumb's width, so the thumb stays within the
  // bounds at both ends. With x = 10 and w = 112 the span is 100: a fraction of 0 puts the thumb
  // at 10 to 22, and 1 puts it at 110 to 122.
  float span = b.w - 12, cy = b.y + b.h / 2;
  auto rgba = [](const orvel::Color& c, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
  };
  float track[4], fill[4], thumb[4];
  rgba(t->trackColor, track);
  rgba(t->fillColor, fill);
  rgba(t->thumbColor, thumb);
  draw_rect(p.r, Rect{b.x + 6, cy - 2, span, 4}, track, 2);
  draw_rect(p.r, Rect{b.x + 6, cy - 2, t->fraction * span, 4}, fill, 2);
  float kx = b.x + 6 + t->fraction * span;
  draw_rect(p.r, Rect{kx - 6, cy - 6, 12, 12}, thumb, 6);
}

bool shiftHeld(const Input& in) { return has_mod(in.modifiers, Modifier::Shift); }

// Sends v when it differs from the value the slider was given.
void sendIfChanged(ValueSlider_Step& st, float v, float value) {
  // The exact comparison keeps a held but motionless pointer from sending the same value every
  // frame.
  if (v != value) st.sent.push_back(v);
}

void keyboard(Ctx_Base* ctx, Widget_ID track, float value, const ValueSlider_Options& o, ValueSlider_Step& st) {
  if (!ctx->input || ctx->widgets->focused_id != track) return;
  const Input& in = *ctx->input;
  // Opposite keys pressed in the same frame cancel out, and Right with Up counts as two steps.
  int delta = (in.keys_pressed.has(Key::Right) ? 1 : 0) + (in.keys_pressed.has(Key::Up) ? 1 : 0) -
              (in.keys_pressed.has(Key::Left) ? 1 : 0) - (in.keys_pressed.has(Key::Down) ? 1 : 0);
  if (delta == 0) return;
  sendIfChanged(st, Slider_KeyValue(value, delta, shiftHeld(in), o.step, o.lo, o.hi), value);
}

void pointer(Ctx_Base* ctx, Widget_ID track, float value, const ValueSlider_Options& o, SliderDrag& sliderDrag,
             ValueSlider_Step& st) {
  if (!ctx->input) return;
  Widget_Store& store = *ctx->widgets;
  auto it = store.states.find(track);
  // The rect was recorded before this call, as the track is only drawn later in ValueSlider_Core.
  // Until there is one with a width the pointer is ignored, which also keeps the division by the
  // width below valid.
  if (it == store.states.end() || !(it->second.last_rect.w > 0)) return;
  const Rect rect = it->second.last_rect;
  const Input& in = *ctx->input;
  float mx = in.mouse_pos[0];
  bool fine = shiftHeld(in);
  bool over = mx >= rect.x && mx < rect.x + rect.w && in.mouse_pos[1] >= rect.y && in.mouse_pos[1] < rect.y + rect.h;
  // An open overlay blocks the press, so a click meant for a popup doesn't move a slider beneath
  // it.
  if (in.pressed(Mouse_Button::Left) && store.overlay_rects_prev.empty() && over) {
    // With Shift held, the press keeps the value and only starts a fine drag; otherwise the value
    // jumps to the pressed spot.
    float v = fine ? value : Slider_PressValue((mx - rect.x) / rect.w, o.step, o.lo, o.hi);
    sliderDrag = {track, mx, v, fine};
    store.focused_id = track;
    sendIfChanged(st, v, value);
    return;
  }
  // From here on only the slider that took the press goes on. The pointer may leave the track,
  // since being over it is checked just for the press.
  if (sliderDrag.id != track) return;
  if (!in.held(Mouse_Button::Left)) {
    sliderDrag = {};  // the end of a drag sends nothing
    return;
  }
  // Starts again from the current value and position. Otherwise the distance already covered would
  // be rescaled: after 100 pixels, pressing Shift would make them count as 10 and the value would
  // jump back.
  if (sliderDrag.fine != fine) sliderDrag = {track, mx, value, fine};
  float v = Slider_DragValue(sliderDrag.startValue, mx - sliderDrag.startX, rect.w, fine, o.step, o.lo, o.hi);
  sendIfChanged(st, v, value);
}

View valueBox(Ctx_Base* ctx, Widget_ID box, float value, const ValueSlider_Options& o, float width,
              SliderEdit& sliderEdit, ValueSlider_Step& st) {
  const Theme& th = *ctx->theme;
  bool focused = ctx->widgets->focused_id == box;
  // Losing focus drops the typed text, so the box goes back to the formatted value.
  if (sliderEdit.id == box && !focused) sliderEdit = {};
  // While typing, the box shows the raw text, so an unfinished entry such as "-" or "1." isn't
  // replaced by a formatted number.
  std::string_view shown = sliderEdit.id == box ? std::string_view(temp_string(sliderEdit.text))
                                                : temp_string(formatSliderValue(o.decimals, value));
  Text_Input_Result r = _text_input_impl(
      ctx, shown, box, {.width = width, .font_size = th.font_xs, .padding = orvel::Vec2{th.spacing_xs, 1}});
  if (r.edited) {
    sliderEdit = {box, std::string(r.new_value)};
    // Every edit that reads as a number applies at once, clamped, not snapped.
    if (std::optional<float> v = Slider_ParseTyped(r.new_value, o.lo, o.hi)) st.sent.push_back(*v);
  }
  return r.view;
}

View resetButton(Ctx_Base* ctx, std::string_view key, float value, const ValueSlider_Options& o, ValueSlider_Step& st) {
  // Without a default there is nothing to reset to; the empty spacer keeps the row at three items.
  if (!o.defaultValue) return View_Spacer{0};
  const Theme& th = *ctx->theme;
  float def = *o.defaultValue;
  // The small tolerance lets a value that differs only by rounding count as the default, which
  // disables the button.
  bool atDefault = std::fabs(value - def) < 0.000001f;
  Button_Options bo{.id = widget_id_from_text(std::string(key) + "-reset"),
                    .bg = th.surface,
                    .fg = atDefault ? th.fg_muted : th.fg,
                    .radius = th.radius_sm,
                    .padding = orvel::Vec2{0, 1},
                    .font_size = th.font_xs,
                    .width = 18,
                    .text_align = Cross_Align::Center,
                    .disabled = atDefault};
  Button_Result b = button_impl(ctx, "\uF2EA", bo);
  for (int i = 0; i < b.clicks; ++i) st.sent.push_back(def);
  std::string tip = "Reset to " + formatSliderValue(o.decimals, def);
  return tooltip(ctx, b.view, tip, widget_id_from_text(std::string(key) + "-reset-tip"));
}

// The memory has an id apart from the track's own. Slider_Memory and ValueSlider_Core both get it
// here, so they can't drift apart.
Widget_ID sliderMemoryId(std::string_view key) { return widget_id_from_text(std::string(key) + "-slider"); }

}  // namespace

// Looks up without creating anything: a slider that was never drawn yields a shared empty record.
const SliderMemory& Slider_Memory(const orvel::Widget_Store& store, std::string_view key) {
  static const SliderMemory empty;
  auto it = store.states.find(sliderMemoryId(key));
  return it == store.states.end() ? empty : widget_app_memory<SliderMemory>(it->second);
}

// Handles input before drawing and returns the view together with the values to send; the caller
// does the sending. All parts work from the value passed in, so a change shows only once the
// caller passes the new value.
ValueSlider_Step ValueSlider_Core(Ctx_Base* ctx, std::string_view key, float value, const ValueSlider_Options& o) {
  const Theme& th = *ctx->theme;
  ValueSlider_Step st;
  // Identities; the track takes part in focus traversal.
  Widget_ID track = widget_id_from_text(key);
  Widget_ID box = widget_id_from_text(std::string(key) + "-value");
  // Read before the input is handled, so a press that takes the focus colours the thumb from the
  // next call on.
  bool hadFocus = ctx->widgets->focused_id == track;
  widget_make_focusable(*ctx->widgets, track);
  SliderMemory& mem =
      widget_app_memory<SliderMemory>(widget_use(*ctx->widgets, sliderMemoryId(key), Widget_Kind::Slider));
  // Keyboard and pointer.
  keyboard(ctx, track, value, o, st);
  pointer(ctx, track, value, o, mem.drag, st);
  // The value box.
  float boxWidth = std::clamp(o.width * 0.3f, 32.0f, 46.0f);
  View boxView = valueBox(ctx, box, value, o, boxWidth, mem.edit, st);
  // The reset button.
  View reset = resetButton(ctx, key, value, o, st);
  // The track.
  float s1 = th.spacing_xs;
  float resetWidth = o.defaultValue ? 18.0f : 0.0f;
  // The track gets what is left after the box, the reset button and two gaps, but at least 16.
  // With a width of 200, a default and gaps of 4, the box is clamped from 60 to 46 and the track
  // gets 200 - 46 - 18 - 8 = 128.
  float trackWidth = std::max(16.0f, o.width - boxWidth - resetWidth - 2 * s1);
  // Kept in temporary memory rather than on the stack because the painter gets a pointer to it
  // that must outlast this call.
  auto* t = temp_new(Track{Slider_Fraction(value, o.lo, o.hi), th.primary, th.border, hadFocus ? th.primary : th.fg});
  View trackView = canvas(ctx, t, paintTrack, track, trackWidth, 18, 0, 0, Cursor_Shape::EW_Resize);
  // The row.
  st.view = row({trackView, boxView, reset}, s1, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  return st;
}

}  // namespace ambervane_editor
