// The vertical scroll container: clips a taller view to its size and moves
// it with the wheel, the scroll bar, keys (when focusable) and so that a
// newly focused widget inside becomes visible. A size of zero fills the
// space the layout gives it (through a deferred view).
#pragma once
#include <span>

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

// A scroll container over `count` rows of one pitch, of which only those in
// view are built: the content is a spacer for the rows above, the visible
// rows from `row`, and a spacer for the rows below, so a list of 100,000
// rows costs what a screenful does. `size` must be known (call it from a
// deferred view). The offset is the one this frame's input left, so the rows
// built are the rows painted.
struct Scroll_Rows {
  size_t count = 0;
  float pitch = 0;    // height of one row, spacing included
  float padding = 0;  // above the first row and below the last, and at the sides
  void* user = nullptr;
  View (*row)(void* user, size_t index) = nullptr;  // a view at most `pitch` high
  // A log: while the list is shown to its end, rows added below stay in
  // view (the offset follows the end); once the user scrolls up, the offset
  // stays where it is until they come back to the end.
  bool follow_end = false;
  // Rows of several pitches (a log entry of several lines): row i takes the
  // pitches starts[i] to starts[i + 1], so `count` + 1 entries rising from
  // 0. Null: every row takes one pitch.
  const size_t* starts = nullptr;
};
View scroll_rows(Ctx_Base* ctx, Vec2 size, const Scroll_Rows& rows, Widget_ID id, float wheel_step = 40,
                 Color track_color = {}, Color thumb_color = {});

// The rows [first, last) that show in a view `view_h` high scrolled to
// `offset`: row arithmetic, no layout.
struct Row_Span {
  size_t first = 0, last = 0;
};
Row_Span scroll_rows_visible(size_t count, float pitch, float padding, float offset, float view_h);
// The row under content position y (view top + offset); -1 outside every row.
int64_t scroll_rows_at(size_t count, float pitch, float padding, float y);
// The same for rows of several pitches (`starts` as in Scroll_Rows, one
// entry more than there are rows).
Row_Span scroll_rows_visible(std::span<const size_t> starts, float pitch, float padding, float offset, float view_h);
int64_t scroll_rows_at(std::span<const size_t> starts, float pitch, float padding, float y);

// The builder of the filling form: an empty spacer for a zero allotment.
View scroll_fill_builder(Ctx_Base* ctx, Scroll_Params* p, Vec2 allotted);

}  // namespace orvel
