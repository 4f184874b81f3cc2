// The number field: display text, typed text, buttons and arrow keys.
#include "editor/inspector_view/number_field.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "editor/inspector/inspector_values.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

void sendTarget(orvel::Ctx<Msg>* ctx, const NumberTarget& target, double value) {
  if (std::optional<Msg> m = NumberTarget_Msg(target, value)) orvel::send(ctx, std::move(*m));
}

// The field's drag is the widget memory of "<key>-drag" (the text input
// keeps its own memory under the field's identity).
orvel::Widget_ID dragMemoryId(std::string_view key) { return orvel::widget_id_from_text(std::string(key) + "-drag"); }

// How far the pointer moves sideways before a press becomes a drag: less is
// a click that puts the caret into the text.
constexpr float kDragThreshold = 3;

// The sideways drag of the field `id` at `rect` (last frame's). Returns
// whether a drag is in progress, in which case the text input must not see
// the pointer (it would select text).
bool dragStep(orvel::Ctx<Msg>* ctx, orvel::Widget_ID id, std::string_view key, const NumberTarget& target, double value,
              const NumberField_Options& o) {
  using namespace orvel;
  if (!ctx->input || !ctx->widgets) return false;
  Widget_Store& store = *ctx->widgets;
  NumberDrag& numberDrag =
      widget_app_memory<NumberDrag>(widget_use(store, dragMemoryId(key), Widget_Kind::Number_Input));
  Input& in = *ctx->input;
  auto it = store.states.find(id);
  Rect rect = it == store.states.end() ? Rect{} : it->second.last_rect;
  float mx = in.mouse_pos[0];
  bool fine = has_mod(in.modifiers, Modifier::Shift);
  if (in.pressed(Mouse_Button::Left) && rect.w > 0 && widget_hovered(store, id)) {
    numberDrag = {id, mx, value, fine, false};
    return false;
  }
  if (numberDrag.id != id) return false;
  if (!in.held(Mouse_Button::Left)) {
    // A drag ends without the caret in the text; a click keeps it.
    if (numberDrag.dragging && store.focused_id == id) store.focused_id = 0;
    if (numberDrag.dragging && store.pointer_capture_id == id) store.pointer_capture_id = 0;
    bool was = numberDrag.dragging;
    numberDrag = {};
    return was;
  }
  if (!numberDrag.dragging) {
    if (std::fabs(mx - numberDrag.startX) < kDragThreshold) return false;
    numberDrag.dragging = true;
  }
  // Shift pressed or let go mid-drag: go on from here at the new speed.
  if (numberDrag.fine != fine) numberDrag = {id, mx, value, fine, true};
  store.pointer_capture_id = id;
  store.pointer_capture_frame = store.frame;
  store.wants_cursor = Cursor_Shape::EW_Resize;
  double v = NumberField_DragValue(numberDrag.startValue, mx - numberDrag.startX, o.step, fine, o.lo, o.hi);
  if (v != value) sendTarget(ctx, target, v);
  return true;
}

}  // namespace

double NumberField_DragValue(double startValue, float dx, double step, bool fine, double lo, double hi) {
  double s = fine ? step * 0.1 : step;
  double v = startValue + std::trunc(double(dx)) * s;
  // Whole steps of a decimal step drift in binary (0.1 * 3); nine decimals
  // are far below any step the editor offers.
  if (std::fabs(v) < 1e9) v = std::nearbyint(v * 1e9) / 1e9;
  return NumberField_Clamp(v, lo, hi);
}

const NumberDrag& NumberField_Drag(const orvel::Widget_Store& store, std::string_view key) {
  static const NumberDrag none;
  auto it = store.states.find(dragMemoryId(key));
  return it == store.states.end() ? none : orvel::widget_app_memory<NumberDrag>(it->second);
}

orvel::View numberField(orvel::Ctx<Msg>* ctx, const State& s, std::string_view key, const NumberTarget& target,
                        double value, const NumberField_Options& o) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  Widget_ID id = widget_id_from_text(key);
  bool focused = ctx->widgets && ctx->widgets->focused_id == id;
  bool editing = s.inspector.numberEdit.id == id;

  // The edit ends when the focus went elsewhere.
  if (editing && !focused) send(ctx, Msg_Make(Number_Edit_Ended{id}));

  // Arrow keys step the value (ten steps with Shift).
  if (focused && ctx->input) {
    int delta = (ctx->input->keys_pressed.has(Key::Up) ? 1 : 0) - (ctx->input->keys_pressed.has(Key::Down) ? 1 : 0);
    if (delta != 0) {
      if (has_mod(ctx->input->modifiers, Modifier::Shift)) delta *= 10;
      if (editing) send(ctx, Msg_Make(Number_Edit_Ended{id}));
      sendTarget(ctx, target, NumberField_Clamp(value + delta * o.step, o.lo, o.hi));
    }
  }

  // What the field shows: the typed text while it is being edited.
  std::string_view shown = focused && editing ? std::string_view(s.inspector.numberEdit.text)
                                              : temp_string(NumberField_Display(value, o.decimals));

  // Sizes.
  float b = std::max(1.4f * th.font_base, 18.0f);
  float fieldWidth = std::max(o.width - 2 * (b + 2), 40.0f);

  // The text input; while the field is dragged it does not see the
  // pointer, so no text is selected under the drag.
  bool dragging = dragStep(ctx, id, key, target, value, o);
  bool left[3] = {};
  Input* in = dragging ? ctx->input : nullptr;
  if (in) {
    left[0] = std::exchange(in->mouse_buttons[0], false);
    left[1] = std::exchange(in->mouse_pressed[0], false);
    left[2] = std::exchange(in->mouse_released[0], false);
  }
  Text_Input_Result r =
      _text_input_impl(ctx, shown, id, {.width = fieldWidth, .padding = orvel::Vec2{th.spacing_xs, 2}});
  if (in) {
    in->mouse_buttons[0] = left[0];
    in->mouse_pressed[0] = left[1];
    in->mouse_released[0] = left[2];
  }
  if (r.edited) send(ctx, Msg_Make(Number_Text_Changed{target, id, std::string(r.new_value), o.lo, o.hi}));

  // The buttons.
  std::string dec = std::string(key) + "-dec", inc = std::string(key) + "-inc";
  Button_Options bo{.bg = th.surface,
                    .fg = th.fg_muted,
                    .radius = th.radius_sm,
                    .padding = orvel::Vec2{0, 1},
                    .font_size = th.font_sm,
                    .width = b};
  bo.id = widget_id_from_text(dec);
  Button_Result minus = button_impl(ctx, "\u2212", bo);
  for (int i = 0; i < minus.clicks; ++i) sendTarget(ctx, target, NumberField_Clamp(value - o.step, o.lo, o.hi));
  bo.id = widget_id_from_text(inc);
  Button_Result plus = button_impl(ctx, "+", bo);
  for (int i = 0; i < plus.clicks; ++i) sendTarget(ctx, target, NumberField_Clamp(value + o.step, o.lo, o.hi));

  return row({r.view, minus.view, plus.view}, 2, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

}  // namespace ambervane_editor
