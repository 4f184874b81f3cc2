// The vertical scroll container: clips a taller view to its size and moves
// it with the wheel, the scroll bar, keys (when focusable) and so that a
// newly focused widget inside becomes visible. A size of zero fills the
// space the layout gives it (through a deferred view).
#pragma once
#include "orvel/widgets/widget_common.h"

namespace orvel {

// The arguments of a deferred scroll call (temporary arena).
struct Scroll_Params {
  View* content = nullptr;
  Widget_ID id = 0;
  float wheel_step = 0;
  Color track_color, thumb_color;
  bool focusable = false, reveal_focus = true;
  Vec2 size;
};

View scroll(Ctx_Base* ctx, Vec2 size, const View& content, Widget_ID id = 0, float wheel_step = 40,
            Color track_color = {}, Color thumb_color = {}, bool focusable = false, bool reveal_focus = true);

struct Scroll_Step {
  bool hover_thumb = false;
  bool dragging = false;
};

// The pointer handling of one frame (registration in scroll_rects, wheel,
// bar, capture, clamping); changes st, the stored state, in place.
Scroll_Step scroll_advance(Ctx_Base* ctx, Widget_ID id, Widget_State& st, float wheel_step);

// The builder of the filling form: an empty spacer for a zero allotment.
View scroll_fill_builder(Ctx_Base* ctx, Scroll_Params* p, Vec2 allotted);

}  // namespace orvel
