// Buttons, checkboxes and click zones: the simplest interactive widgets.
// Each reads its state from the window's widget store, looks at this
// frame's input against last frame's rectangle, sends the application's
// message through `send` and returns the view the painter draws. Labels are
// copied into the frame's memory, so a caller's own text may go at once.
#pragma once
#include <string_view>

#include "orvel/widgets/widget_common.h"

namespace orvel {

struct Button_Result {
  View view;
  int clicks = 0;  // activations this frame (release over it, Enter, Space)
};

// How a button looks and behaves; zero values take the theme's defaults.
struct Button_Options {
  Widget_ID id = 0;  // 0: an automatic identity
  Color bg = {}, fg = {};
  float radius = 0;
  Vec2 padding = {};
  float font_size = 0;
  float width = 0;
  Cross_Align text_align = Cross_Align::Center;
  Text_Overflow overflow = Text_Overflow::Visible;
  bool disabled = false;
  // Whether a press of the pointer gives the button the keyboard focus. A
  // toolbar command turns it off: after a click the focus is nowhere, so a
  // later Enter or Space (finishing a rename, panning the canvas) doesn't
  // fire the command again. Tab still reaches it, and then the keys work.
  bool click_takes_focus = true;
  // Whether a disabled button is drawn in the disabled look. A button that
  // shows a state while it can't be pressed (a toolbar's mode that is on)
  // keeps its own colours instead.
  bool disabled_look = true;
};

Button_Result button_impl(Ctx_Base* ctx, std::string_view label, const Button_Options& o = {});

// A button sending on_click once per activation:
//   button(ctx, "Save", Msg{Save}, {.id = SAVE_ID, .bg = theme.success})
template <class Msg>
View button(Ctx<Msg>* ctx, std::string_view label, Msg on_click, const Button_Options& o = {}) {
  Button_Result r = button_impl(ctx, label, o);
  for (int i = 0; i < r.clicks; i++) send(ctx, on_click);
  return r.view;
}

struct Checkbox_Result {
  View view;
  bool new_value = false;
  bool changed = false;
};

Checkbox_Result _checkbox_impl(Ctx_Base* ctx, bool checked, std::string_view label, Widget_ID id, float font_size = 0,
                               float box_size = 0, Color color_box = {}, Color color_fill = {}, bool disabled = false);

template <class Msg>
View checkbox_simple(Ctx<Msg>* ctx, bool checked, std::string_view label, Msg (*on_change)(bool), Widget_ID id,
                     bool disabled = false) {
  Checkbox_Result r = _checkbox_impl(ctx, checked, label, id, 0, 0, {}, {}, disabled);
  if (r.changed && on_change) send(ctx, on_change(r.new_value));
  return r.view;
}

template <class Msg, class Payload>
View checkbox_payload(Ctx<Msg>* ctx, bool checked, std::string_view label, Payload payload,
                      Msg (*on_change)(Payload, bool), Widget_ID id, float font_size = 0, float box_size = 0,
                      Color color_box = {}, Color color_fill = {}, bool disabled = false) {
  Checkbox_Result r = _checkbox_impl(ctx, checked, label, id, font_size, box_size, color_box, color_fill, disabled);
  if (r.changed && on_change) send(ctx, on_change(payload, r.new_value));
  return r.view;
}

// A View_Zone recording the child's rectangle under id.
View zone(Widget_ID id, const View& child);

// Updates the zone's click bookkeeping for all three buttons; true when the
// left button completed a click over it this frame.
bool clickable_zone_step(Ctx_Base* ctx, Widget_ID id);

template <class Msg>
View clickable_left(Ctx<Msg>* ctx, const View& child, Msg on_click, Widget_ID id, bool disabled = false,
                    bool focusable = false) {
  if (disabled) {
    // Kept alive but inert.
    Click_Memory& m = widget_memory<Click_Memory>(widget_use(ctx, id, Widget_Kind::Click_Zone));
    m.click_held = m.click_fired = 0;
    return zone(id, child);
  }
  if (focusable) widget_make_focusable(ctx, id, 0);
  if (clickable_zone_step(ctx, id)) send(ctx, std::move(on_click));
  return zone(id, child);
}

}  // namespace orvel
