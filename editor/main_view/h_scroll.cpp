// The horizontal scroller: its offset arithmetic, the wheel and the thin bar.
#include "editor/main_view/h_scroll.h"

#include <algorithm>
#include <cmath>

#include "orvel/core/temp_arena.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"
#include "orvel/render/shapes.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

// The scroller keeps its state in the store's scroll memory: scroll_y is the
// offset, content_h the content's width, drag_anchor the offset the last
// frame was drawn at (the widgets' last rectangles are at that offset),
// reveal_focus_id the widget asked for last and marquee_armed whether the
// strip still follows it (until the wheel moves the strip).
orvel::Scroll_Memory& memoryOf(orvel::Ctx<Msg>* ctx, std::string_view key, orvel::Widget_State** state = nullptr) {
  orvel::Widget_State& st =
      orvel::widget_use(*ctx->widgets, orvel::widget_id_from_text(key), orvel::Widget_Kind::Scroll);
  if (state) *state = &st;
  return orvel::widget_memory<orvel::Scroll_Memory>(st);
}

bool finite(float v) { return std::isfinite(v); }

orvel::Widget_ID barId(std::string_view key) { return orvel::widget_id_from_text(std::string(key) + "-bar"); }

float thumbWidth(float width, float content) { return std::max(width * width / content, 24.0f); }

// The normal form's bar: where its thumb sits (offset over the most it can
// be), the thumb's width and colours.
struct BarLook {
  float ratio, thumb;
  orvel::Color track, fill;
};

void paintBar(BarLook* b, const orvel::Canvas_Painter& p) {
  const orvel::Rect r = p.bounds;
  const float track[4] = {b->track.r, b->track.g, b->track.b, b->track.a};
  const float fill[4] = {b->fill.r, b->fill.g, b->fill.b, b->fill.a};
  orvel::draw_rect(p.r, r, track, r.h / 2);
  const float ratio = std::clamp(b->ratio, 0.0f, 1.0f);
  orvel::draw_rect(p.r, orvel::Rect{r.x + (r.w - b->thumb) * ratio, r.y + 1, b->thumb, r.h - 2}, fill, (r.h - 2) / 2);
}

// A press on the bar jumps the thumb under the pointer (unless it is on the
// thumb) and starts a drag; the drag moves the offset over the free travel.
// The drag is the bar's own: kept in the widget store beside the bar.
struct BarDrag {
  bool active = false;
  float grabX = 0, grabOffset = 0;
};

BarDrag& barDrag(orvel::Ctx<Msg>* ctx, std::string_view key) {
  const orvel::Widget_ID id = orvel::widget_id_from_text(std::string(key) + "-bar-drag");
  return orvel::widget_app_memory<BarDrag>(orvel::widget_use(*ctx->widgets, id, orvel::Widget_Kind::Scroll));
}

void scrollBar(orvel::Ctx<Msg>* ctx, std::string_view key, orvel::Scroll_Memory& sm, float content, float width) {
  using namespace orvel;
  if (!ctx->input) return;
  const Widget_ID id = barId(key);
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end()) return;
  const Rect bar = it->second.last_rect;
  const float most = content - width, thumb = thumbWidth(width, content);
  const float travel = std::max(bar.w - thumb, 1.0f);
  const float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
  BarDrag& drag = barDrag(ctx, key);
  if (ctx->input->pressed(Mouse_Button::Left) && ctx->widgets->overlay_rects_prev.empty() && bar.w > 0 && x >= bar.x &&
      x < bar.x + bar.w && y >= bar.y && y < bar.y + bar.h) {
    const float thumbX = sm.scroll_y / most * travel + bar.x;
    if (!(x >= thumbX && x < thumbX + thumb))
      sm.scroll_y = std::clamp((x - bar.x - thumb / 2) / travel * most, 0.0f, most);
    drag = BarDrag{true, x, sm.scroll_y};
    sm.marquee_armed = false;
  } else if (drag.active) {
    if (ctx->input->held(Mouse_Button::Left))
      sm.scroll_y = std::clamp(drag.grabOffset + (x - drag.grabX) / travel * most, 0.0f, most);
    else
      drag = BarDrag{};
  }
}

}  // namespace

float HScroll_Clamp(float offset, float content, float view) {
  float most = finite(content) && finite(view) ? std::max(content - view, 0.0f) : 0.0f;
  if (!finite(offset)) return 0;
  return std::clamp(offset, 0.0f, most);
}

float HScroll_RevealOffset(float offset, float view, float left, float right) {
  if (!finite(left) || !finite(right) || !finite(view)) return offset;
  if (right > offset + view) offset = right - view;
  if (left < offset) offset = left;
  return offset;
}

orvel::View hScroll(orvel::Ctx<Msg>* ctx, std::string_view key, const orvel::View& content, float width, float height,
                    bool thinBar, bool verticalWheel) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  if (!ctx->widgets) return clip(orvel::Vec2{width, height}, content);
  Widget_State* st = nullptr;
  Scroll_Memory& sm = memoryOf(ctx, key, &st);
  float contentW = ctx->renderer ? view_size(ctx->renderer, &content).x : sm.content_h;
  // The wheel over the strip: either wheel axis moves it sideways, down or
  // right towards its end.
  const Rect r = st->last_rect;
  const orvel::Vec2 m = ctx->widgets->mouse_pos;
  if (ctx->input && r.w > 0 && m.x >= r.x && m.x < r.x + r.w && m.y >= r.y && m.y < r.y + r.h) {
    float wheel = ctx->input->scroll[0] != 0 ? ctx->input->scroll[0] : verticalWheel ? -ctx->input->scroll[1] : 0;
    if (wheel != 0 && contentW > width) {
      sm.scroll_y += wheel * kHScrollStep;
      sm.marquee_armed = false;
      ctx->input->scroll[0] = 0;
      if (verticalWheel) ctx->input->scroll[1] = 0;
    }
  }
  sm.scroll_y = HScroll_Clamp(sm.scroll_y, contentW, width);
  sm.content_h = contentW;
  sm.drag_anchor = sm.scroll_y;
  if (!thinBar && contentW > width) scrollBar(ctx, key, sm, contentW, width);
  const float offset = sm.scroll_y;
  // The strip starts `offset` pixels left of the window: a row whose first
  // child takes that much room backwards.
  View moved = row({View_Spacer{-offset}, content}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  if (!thinBar) {
    // The normal form: a 10-pixel bar under the window while the content is
    // wider, which a press moves to and a drag carries.
    if (!(contentW > width)) return zone(widget_id_from_text(key), clip(orvel::Vec2{width, height}, moved));
    View window = clip(orvel::Vec2{width, std::max(height - 12, 0.0f)}, moved);
    auto* bar = temp_new(BarLook{offset / (contentW - width), thumbWidth(width, contentW), th.surface, th.fg_muted});
    View barView = canvas(ctx, bar, paintBar, barId(key), width, 10, width, 10);
    return zone(widget_id_from_text(key), col({window, barView}, 2, 0, width, 0));
  }
  View window = clip(orvel::Vec2{width, height}, moved);
  View bar = View_Spacer{2};
  if (contentW > width && contentW > 0) {
    View_Rect thumb;
    thumb.size = {std::max(8.0f, std::round(width * width / contentW)), 2};
    thumb.color = th.fg_muted;
    bar = row({View_Spacer{std::round(width * offset / contentW)}, thumb}, 0, 0, width, 2);
  }
  return zone(widget_id_from_text(key), col({window, bar}, 0, 0, width, 0));
}

void hScroll_Reveal(orvel::Ctx<Msg>* ctx, std::string_view key, orvel::Widget_ID id) {
  if (!ctx->widgets) return;
  orvel::Widget_State* st = nullptr;
  orvel::Scroll_Memory& sm = memoryOf(ctx, key, &st);
  if (sm.reveal_focus_id != id) {
    sm.reveal_focus_id = id;
    sm.marquee_armed = true;
  }
  if (!sm.marquee_armed) return;
  auto it = ctx->widgets->states.find(id);
  const orvel::Rect view = st->last_rect;
  if (it == ctx->widgets->states.end() || !(view.w > 0)) return;
  const orvel::Rect w = it->second.last_rect;
  if (!(w.w > 0) || it->second.last_frame + 1 < ctx->widgets->frame) return;
  float left = w.x - view.x + sm.drag_anchor;
  sm.scroll_y = HScroll_RevealOffset(sm.scroll_y, view.w, left, left + w.w);
}

}  // namespace ambervane_editor

namespace ambervane_editor {

void hScroll_ToEnd(orvel::Ctx<Msg>* ctx, std::string_view key) {
  if (!ctx->widgets) return;
  orvel::Scroll_Memory& sm = memoryOf(ctx, key);
  // Clamped to the content's end by the scroller's next frame.
  sm.scroll_y = 1e9f;
  sm.marquee_armed = false;
}

}  // namespace ambervane_editor
