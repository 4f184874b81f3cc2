// Widgets that wrap other views: a tooltip shown after the pointer rests on
// a view for 500 ms, a modal dialog that dims the window and owns the focus
// while open, and a split pane whose divider resizes two views. A tooltip's
// text is copied into the frame's memory.
#pragma once
#include <string_view>

#include "orvel/widgets/widget_common.h"

namespace orvel {

View tooltip(Ctx_Base* ctx, const View& child, std::string_view text, Widget_ID id, float shadow = -1);

struct Dialog_Step {
  View view;
  bool dismiss = false;  // Escape was pressed while open
};
Dialog_Step dialog_impl(Ctx_Base* ctx, bool open, const View& content, Widget_ID id, Widget_ID initial_focus = 0,
                        float width = 0, float max_width = 0, float padding = 0, Color bg = {}, Color border = {},
                        Color scrim = {});

template <class Msg>
View dialog(Ctx<Msg>* ctx, bool open, const View& content, Msg (*on_dismiss)(), Widget_ID id,
            Widget_ID initial_focus = 0, float width = 0, float max_width = 0, float padding = 0, Color bg = {},
            Color border = {}, Color scrim = {}) {
  Dialog_Step s = dialog_impl(ctx, open, content, id, initial_focus, width, max_width, padding, bg, border, scrim);
  if (s.dismiss && on_dismiss) send(ctx, on_dismiss());
  return s.view;
}

struct Split_Step {
  View view;
  bool resized = false;
  float new_first = 0;
};
Split_Step split_impl(Ctx_Base* ctx, const View& first, const View& second, float first_size, bool wants_resize,
                      Widget_ID id, Stack_Direction direction = Stack_Direction::Row, float divider_thickness = 0,
                      float min_first = 0, float min_second = 0, Color color_divider = {},
                      Color color_divider_hover = {}, Color color_divider_pressed = {});

template <class Msg>
View split(Ctx<Msg>* ctx, const View& first, const View& second, float first_size, Msg (*on_resize)(float),
           Widget_ID id, Stack_Direction direction = Stack_Direction::Row, float divider_thickness = 0,
           float min_first = 0, float min_second = 0, Color color_divider = {}, Color color_divider_hover = {},
           Color color_divider_pressed = {}) {
  Split_Step s = split_impl(ctx, first, second, first_size, on_resize != nullptr, id, direction, divider_thickness,
                            min_first, min_second, color_divider, color_divider_hover, color_divider_pressed);
  if (s.resized && on_resize) send(ctx, on_resize(s.new_first));
  return s.view;
}

}  // namespace orvel
