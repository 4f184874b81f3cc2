// The number field: display text, typed text, buttons and arrow keys.
#include "editor/inspector_view/number_field.h"

#include <algorithm>
#include <string>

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

}  // namespace

orvel::View numberField(orvel::Ctx<Msg>* ctx, const State& s, std::string_view key, const NumberTarget& target,
                        double value, const NumberField_Options& o) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  Widget_ID id = widget_id_from_text(key);
  bool focused = ctx->widgets && ctx->widgets->focused_id == id;
  bool editing = s.numberEdit.id == id;

  // 1. The edit ends when the focus went elsewhere.
  if (editing && !focused) send(ctx, Msg_Make(Number_Edit_Ended{id}));

  // 2. Arrow keys step the value (ten steps with Shift).
  if (focused && ctx->input) {
    int delta = (ctx->input->keys_pressed.has(Key::Up) ? 1 : 0) - (ctx->input->keys_pressed.has(Key::Down) ? 1 : 0);
    if (delta != 0) {
      if (has_mod(ctx->input->modifiers, Modifier::Shift)) delta *= 10;
      if (editing) send(ctx, Msg_Make(Number_Edit_Ended{id}));
      sendTarget(ctx, target, NumberField_Clamp(value + delta * o.step, o.lo, o.hi));
    }
  }

  // 3. What the field shows: the typed text while it is being edited.
  std::string_view shown =
      focused && editing ? std::string_view(s.numberEdit.text) : temp_string(NumberField_Display(value, o.decimals));

  // 4. Sizes.
  float b = std::max(1.4f * th.font_base, 18.0f);
  float fieldWidth = std::max(o.width - 2 * (b + 2), 40.0f);

  // 5. The text input.
  Text_Input_Result r =
      _text_input_impl(ctx, shown, id, {.width = fieldWidth, .padding = orvel::Vec2{th.spacing_xs, 2}});
  if (r.changed) send(ctx, Msg_Make(Number_Text_Changed{target, id, std::string(r.new_value), o.lo, o.hi}));

  // 6. The buttons.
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
