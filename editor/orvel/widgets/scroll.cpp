// Scroll container behaviour. The painter clips, measures the content and
// writes scroll_y and content_h back; this decides what input does.
#include "orvel/widgets/scroll.h"

#include <algorithm>
#include <cmath>

#include "orvel/core/temp_arena.h"
#include "orvel/widgets/canvas.h"

namespace orvel {

// Called with the space layout allotted and re-enters scroll with it. Both axes are positive by
// then, so the second call cannot defer again, and p->id already carries its final value, so it
// reaches the same stored state.
View scroll_fill_builder(Ctx_Base* ctx, Scroll_Params* p, Vec2 allotted) {
  if (!p || allotted.x <= 0 || allotted.y <= 0) return View_Spacer{};
  View content = p->content ? *p->content : View{};
  return scroll(ctx, allotted, content, p->id, p->wheel_step, p->track_color, p->thumb_color, p->focusable,
                p->reveal_focus);
}

// Applies wheel, then thumb or track input, then clamps. The geometry is what earlier frames left
// in last_rect and content_h, so hit tests match what the user sees on screen.
Scroll_Step scroll_advance(Ctx_Base* ctx, Widget_ID id, Widget_State& st, float wheel_step) {
  Widget_Store& store = *ctx->widgets;
  Input* in = ctx->input;
  Vec2 m = mouse_of(ctx);
  Scroll_Step out;
  Scroll_Memory& sm = widget_memory<Scroll_Memory>(st);
  Rect rect = st.last_rect;
  float view_h = rect.h;
  bool overflow = view_h < sm.content_h;
  bool hovered = widget_hovered(store, id);
  bool was_dragging = st.pressed;

  if (view_h > 0 && overflow && rect.w > 0) store.scroll_rects.push_back(Scroll_Rect{id, rect});

  if (overflow && hovered && in && in->scroll[1] != 0) {
    // The innermost overflowing container under the pointer takes the wheel.
    const Scroll_Rect* best = nullptr;
    // Last frame's list is complete, while this frame's holds just the containers advanced so far.
    // The smallest rectangle under the pointer counts as the innermost.
    for (const Scroll_Rect& r : store.scroll_rects_prev) {
      if (!rect_contains(r.rect, m)) continue;
      if (!best || r.rect.w * r.rect.h < best->rect.w * best->rect.h) best = &r;
    }
    // With no candidate from last frame, the hovered container takes the wheel itself.
    if (!best || best->id == id) {
      sm.scroll_y -= in->scroll[1] * wheel_step;
      // Consumed, so a container advanced later in this frame does not scroll by the same delta.
      in->scroll[1] = 0;
    }
  }

  bool bar_hot = false;
  if (overflow && rect.w > 0 && view_h > 0) {
    float right = rect.x + rect.w, top = rect.y;
    float max = sm.content_h - view_h;
    float track = view_h - 4;
    Rect track_r{right - 8, top + 2, 6, track};
    // The thumb's share of the track equals the view's share of the content, but stays at least 16
    // long unless the track is shorter. With view_h 104 and content_h 416, track is 100, thumb_len
    // 25 and travel 75; scroll_y 104 of max 312 puts the thumb 25 below the track's top.
    float thumb_len = std::min(track, std::max(16.0f, track * view_h / sm.content_h));
    float travel = track - thumb_len;
    float sy = std::clamp(sm.scroll_y, 0.0f, max);
    float thumb_top = top + 2 + (max > 0 ? travel * sy / max : 0);
    // Wider than the 6 unit track so the thumb is easier to grab. It overlaps the track, hence
    // on_band is tested first.
    Rect band{right - 20, thumb_top, 20, thumb_len};
    bool on_band = rect_contains(band, m), on_track = rect_contains(track_r, m);
    bar_hot = hovered && (on_band || on_track);
    if (left_pressed(ctx) && hovered) {
      if (on_band) {
        st.pressed = true;
        // Remembers where on the thumb the press landed, so the thumb does not jump to the pointer
        // when the drag starts.
        sm.drag_anchor = m.y - thumb_top;
      } else if (on_track) {
        // A press beside the thumb pages by one view towards the pointer; the clamp at the end
        // handles overshoot.
        sm.scroll_y += m.y < thumb_top ? -view_h : view_h;
      }
    }
    if (!left_held(ctx)) st.pressed = false;
    // When the thumb fills the track there is no travel, and dividing by it must be avoided.
    if (st.pressed && travel > 0) {
      float t = std::clamp((m.y - sm.drag_anchor - (top + 2)) / travel, 0.0f, 1.0f);
      sm.scroll_y = max * t;
    }
    out.hover_thumb = hovered && on_band;
  } else {
    st.pressed = false;
  }

  // was_dragging was read before the release cleared st.pressed, so the capture still covers the
  // frame in which the button goes up.
  if (was_dragging || bar_hot) {
    store.pointer_capture_id = id;
    store.pointer_capture_frame = store.frame;
  } else if (store.pointer_capture_id == id) {
    store.pointer_capture_id = 0;
  }

  // Runs without overflow too: content that shrank below the view brings the offset back to 0.
  sm.scroll_y = std::clamp(sm.scroll_y, 0.0f, std::max(0.0f, sm.content_h - view_h));
  out.dragging = st.pressed;
  return out;
}

View scroll(Ctx_Base* ctx, Vec2 size, const View& content, Widget_ID id, float wheel_step, Color track_color,
            Color thumb_color, bool focusable, bool reveal_focus) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  // The identity must be settled before the deferral below, so that the deferred call finds the
  // same state. Setting the bit twice is harmless, which lets scroll_rows and the builder pass an
  // id that already has it.
  if (id == 0) id = widget_auto_id(store);
  id |= ID_BIT63;

  // An axis that is not positive is left to layout, so the parameters go into the temporary arena
  // until the size is known.
  if (size.x <= 0 || size.y <= 0) {
    auto* p = temp_new(
        Scroll_Params{view_box(content), id, wheel_step, track_color, thumb_color, focusable, reveal_focus, size});
    return sized<Ctx_Base, Scroll_Params>(ctx, p, &scroll_fill_builder, size.x, size.y);
  }

  if (focusable) {
    widget_make_focusable(store, id, 0);
    Scroll_Memory& sm = widget_memory<Scroll_Memory>(widget_use(store, id, Widget_Kind::Scroll));
    float max = sm.content_h - size.y;
    bool any = key_pressed(ctx, Key::Up) || key_pressed(ctx, Key::Down) || key_pressed(ctx, Key::Home) ||
               key_pressed(ctx, Key::End) || key_pressed(ctx, Key::Page_Up) || key_pressed(ctx, Key::Page_Down);
    // Keys act before scroll_advance, so a thumb drag in the same frame overrides them.
    if (store.focused_id == id && max > 0 && any) {
      float y = sm.scroll_y;
      if (key_pressed(ctx, Key::Page_Up)) y -= size.y;
      if (key_pressed(ctx, Key::Page_Down)) y += size.y;
      if (key_pressed(ctx, Key::Home)) y = 0;
      if (key_pressed(ctx, Key::End)) y = max;
      if (key_pressed(ctx, Key::Up)) y -= wheel_step;
      if (key_pressed(ctx, Key::Down)) y += wheel_step;
      y = std::clamp(y, 0.0f, max);
      sm.scroll_y = y;
    }
  }

  Widget_State& st = widget_use(store, id, Widget_Kind::Scroll);
  Scroll_Step step = scroll_advance(ctx, id, st, wheel_step);
  Scroll_Memory& sm = widget_memory<Scroll_Memory>(st);

  Rect rect = st.last_rect;
  float view_h = rect.h;
  // Acts just when the focus differs from the one last handled; otherwise the user could not
  // scroll away from a focused widget.
  if (reveal_focus && rect.w > 0 && view_h > 0 && store.focused_id != sm.reveal_focus_id) {
    float max = sm.content_h - view_h;
    if (max > 0 && store.focused_id != 0 && store.focused_id != id) {
      auto it = store.states.find(store.focused_id);
      if (it != store.states.end()) {
        const Widget_State& f = it->second;
        // A clip rectangle within this container's is the test for the focused widget being part
        // of its content.
        if (rect_positive(f.clip_rect) && rect_inside(f.clip_rect, rect)) {
          // Screen position to content position. With rect.y 100, view_h 200, scroll_y 50 and a
          // widget at 290 of height 30, ctop is 240 and cbottom 278, so the offset becomes 78.
          float ctop = f.last_rect.y - rect.y + sm.scroll_y;
          float cbottom = ctop + f.last_rect.h + 8;
          float y = cbottom > sm.scroll_y + view_h ? cbottom - view_h : sm.scroll_y;
          // Applied last, so the top edge wins when the widget is taller than the view.
          y = std::min(y, ctop - 8);
          sm.scroll_y = std::clamp(y, 0.0f, max);
        }
      }
    }
    sm.reveal_focus_id = store.focused_id;
  }

  View_Scroll v;
  v.id = id;
  v.size = size;
  v.content = view_box(content);
  v.offset_y = sm.scroll_y;
  v.wheel_step = wheel_step;
  v.track_color = or_alpha(track_color, t.surface);
  v.thumb_color = or_alpha(thumb_color, t.fg_muted);
  v.hover_thumb = step.hover_thumb;
  v.dragging = step.dragging;
  return v;
}

// Gives the half-open range of rows touching the view. With pitch 20, padding 10, offset 50 and
// view_h 100, the span 40 to 140 gives rows 2 up to but excluding 7.
Row_Span scroll_rows_visible(size_t count, float pitch, float padding, float offset, float view_h) {
  Row_Span r;
  // The negated comparisons also reject NaN.
  if (count == 0 || !(pitch > 0) || !(view_h > 0)) return r;
  float top = std::max(0.0f, offset - padding), bottom = std::max(0.0f, offset + view_h - padding);
  // Doubles keep row indices exact far beyond what a float can count.
  double first = std::floor(double(top) / pitch), last = std::ceil(double(bottom) / pitch);
  r.first = size_t(std::min(first, double(count)));
  r.last = size_t(std::clamp(last, double(r.first), double(count)));
  return r;
}

// y is measured from the content's top; the padding above and anything past the last row give -1.
int64_t scroll_rows_at(size_t count, float pitch, float padding, float y) {
  if (!(pitch > 0) || !(y >= padding)) return -1;
  double i = std::floor(double(y - padding) / pitch);
  return i < double(count) ? int64_t(i) : -1;
}

namespace {

// The row holding pitch `unit`: the last whose start is at or before it.
size_t rowOfUnit(std::span<const size_t> starts, size_t unit) {
  // The final entry is the total, not a row, so it is left out of the search. With starts 0, 3, 4,
  // 9, unit 3 finds row 1.
  auto it = std::upper_bound(starts.begin(), starts.end() - 1, unit);
  return it == starts.begin() ? 0 : size_t(it - starts.begin()) - 1;
}

}  // namespace

// Rows of differing heights: starts holds one entry per row plus the total, in pitches. The
// uniform version finds the visible pitches, which are then mapped to rows.
Row_Span scroll_rows_visible(std::span<const size_t> starts, float pitch, float padding, float offset, float view_h) {
  if (starts.size() < 2) return {};
  Row_Span units = scroll_rows_visible(starts.back(), pitch, padding, offset, view_h);
  if (units.first >= units.last) return {};
  Row_Span r;
  r.first = rowOfUnit(starts, units.first);
  // units.last is exclusive, so the last visible pitch is one before it; the check above keeps
  // this from wrapping at 0.
  r.last = rowOfUnit(starts, units.last - 1) + 1;
  return r;
}

int64_t scroll_rows_at(std::span<const size_t> starts, float pitch, float padding, float y) {
  if (starts.size() < 2) return -1;
  int64_t unit = scroll_rows_at(starts.back(), pitch, padding, y);
  return unit < 0 ? -1 : int64_t(rowOfUnit(starts, size_t(unit)));
}

View scroll_rows(Ctx_Base* ctx, Vec2 size, const Scroll_Rows& rows, Widget_ID id, float wheel_step, Color track_color,
                 Color thumb_color) {
  Widget_Store& store = *ctx->widgets;
  if (id == 0) id = widget_auto_id(store);
  id |= ID_BIT63;
  // The content's height is known without measuring it: the bar and the
  // clamping of this frame's input already use the whole list.
  Widget_State& st = widget_use(store, id, Widget_Kind::Scroll);
  Scroll_Memory& sm = widget_memory<Scroll_Memory>(st);
  // Shown to its end last frame (a new list counts as such)? The height of
  // last frame's view decides, so a resize alone does not let go of the end.
  float shown_h = st.last_rect.h > 0 ? st.last_rect.h : size.y;
  // Must be read before content_h is overwritten, or rows added this frame would make a list at
  // its end look scrolled up.
  bool at_end = sm.scroll_y >= sm.content_h - shown_h - 0.5f;
  // Where row i begins and ends, in pitches.
  auto start = [&](size_t i) { return rows.starts ? rows.starts[i] : i; };
  sm.content_h = float(double(start(rows.count)) * rows.pitch + 2.0 * rows.padding);
  if (rows.follow_end && at_end) sm.scroll_y = std::max(0.0f, sm.content_h - size.y);
  // The rows depend on the offset after this frame's input, so scroll runs with a placeholder and
  // the real content is set below.
  View v = scroll(ctx, size, View_Spacer{}, id, wheel_step, track_color, thumb_color, false, false);
  View_Scroll* sv = v.as<View_Scroll>();
  if (!sv) return v;
  Row_Span span = rows.starts ? scroll_rows_visible(std::span<const size_t>(rows.starts, rows.count + 1), rows.pitch,
                                                    rows.padding, sv->offset_y, size.y)
                              : scroll_rows_visible(rows.count, rows.pitch, rows.padding, sv->offset_y, size.y);
  size_t n = span.last - span.first;
  // Two extra entries for the spacers that stand in for the rows above and below. For 100 rows of
  // pitch 20 showing 2 to 6, they are 40 and 1860 high, keeping the full 2000.
  View* kids = temp_array<View>(n + 2);
  if (!kids) return v;
  kids[0] = View_Spacer{float(double(start(span.first)) * rows.pitch)};
  for (size_t i = 0; i < n; ++i) {
    const size_t at = span.first + i;
    View child = rows.row ? rows.row(rows.user, at) : View{View_Spacer{}};
    const float h = float(double(start(at + 1) - start(at)) * rows.pitch);
    kids[i + 1] = row({child}, 0, 0, 0, h, Main_Align::Start, Cross_Align::Center);
  }
  kids[n + 1] = View_Spacer{float(double(start(rows.count) - start(span.last)) * rows.pitch)};
  sv->content =
      view_box(col(std::span<const View>(kids, n + 2), 0, rows.padding, 0, 0, Main_Align::Start, Cross_Align::Stretch));
  return v;
}

}  // namespace orvel
