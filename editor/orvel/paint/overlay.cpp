// Popups: overlays, tooltips, dialogs and toasts take no room in the layout.
// When the painter reaches one it computes the popup's rectangle and queues
// an entry; the overlay pass paints the entries after the whole tree.
#include <algorithm>
#include <cmath>

#include "orvel/core/temp_arena.h"
#include "orvel/text/text.h"
#include "orvel/paint/paint_internal.h"

namespace orvel {

namespace {

void queue(Renderer* r, Vec2 origin, Vec2 size, const View& child, float shadow, float opacity) {
  overlay_queue(r).push_back({origin, size, child, shadow, opacity});
}

void paint_overlay(Renderer* r, const View_Overlay& o) {
  if (!o.child) return;
  Vec2 s = view_size(r, o.child);
  const Rect& a = o.anchor;
  Vec2 org = o.pin ? Vec2{a.x + o.offset.x, a.y + o.offset.y} : popup_place(a, s, o.offset, o.placement, cur_fb(r));
  queue(r, org, s, *o.child, o.no_shadow ? 0 : 8, o.opacity == 0 ? 1 : o.opacity);
}

void paint_tooltip(Renderer* r, const View_Tooltip& t, Rect rect) {
  render_view(r, t.child, rect);
  record_rect(r, t.id, rect);
  if (!t.show || t.text.empty()) return;
  // Lines at line feeds, and a line longer than the reading measure wraps
  // at its spaces, so a long tooltip stays inside a narrow window.
  Vec2 win = cur_fb(r);
  std::vector<std::string_view> lines;
  size_t start = 0;
  float max_w = tooltip_max_text_width(win.x, t.padding.x);
  for (size_t i = 0; i <= t.text.size(); i++)
    if (i == t.text.size() || t.text[i] == '\n') {
      std::string_view line = t.text.substr(start, i - start);
      if (measure_text(r, line, t.font_size, 0).w <= max_w)
        lines.push_back(line);
      else
        for (std::string_view part : wrap_text(r, line, max_w, t.font_size, 0)) lines.push_back(part);
      start = i + 1;
    }
  float lh = measure_text(r, "", t.font_size, 0).h;
  float tw = 0;
  for (std::string_view l : lines) tw = std::max(tw, measure_text(r, l, t.font_size, 0).w);
  float bw = tw + 2 * t.padding.x, bh = float(lines.size()) * lh + 2 * t.padding.y;
  // Centred 4 px below the rect (above when only that fits), in the window.
  Rect centred{rect.x + (rect.w - bw) / 2, rect.y, bw, rect.h};
  Vec2 at = popup_place(centred, {bw, bh}, {0, 4}, Overlay_Placement::Below, win);
  float x = at.x, y = at.y;
  View* texts = temp_array<View>(lines.size());
  for (size_t i = 0; i < lines.size(); i++) {
    View_Text vt;
    vt.str = lines[i];
    vt.color = t.color_fg;
    vt.size = t.font_size;
    texts[i] = vt;
  }
  View_Stack card;
  card.direction = Stack_Direction::Column;
  card.width = bw;
  card.height = bh;
  card.main_align = Main_Align::Center;
  card.cross_align = Cross_Align::Center;
  card.bg = t.color_bg;
  card.radius = t.radius;
  card.children = {texts, lines.size()};
  queue(r, {x, y}, {bw, bh}, card, t.shadow >= 0 ? t.shadow : t.radius, 1);
}

void paint_dialog(Renderer* r, const View_Dialog& d) {
  if (!d.open) return;
  auto& q = overlay_queue(r);
  q.clear();  // a modal dialog discards every popup queued before it
  Vec2 win = cur_fb(r);
  float W = win.x, H = win.y;
  View_Rect scrim;
  scrim.size = {W, H};
  scrim.color = d.color_scrim;
  queue(r, {0, 0}, {W, H}, scrim, 0, 1);
  Vec2 c = d.child ? view_size(r, d.child) : Vec2{};
  float p = d.padding;
  float cw = d.width > 0 ? d.width : c.x + 2 * p;
  if (d.max_width > 0 && d.max_width < cw) cw = d.max_width;
  float ch = c.y + 2 * p;
  cw = std::min(cw, W - 16);
  ch = std::min(ch, H - 16);
  // Centred on whole pixels: a card at a half pixel blurs every line in it
  // (a field's top border faded out under a dialog's title).
  Rect card = {std::floor((W - cw) / 2), std::floor((H - ch) / 2), cw, ch};
  if (Widget_Store* ws = cur_widgets(r)) ws->modal_rect = card;
  record_rect(r, d.id, card);
  View_Stack st;
  st.direction = Stack_Direction::Column;
  st.padding = p;
  st.width = cw;
  st.height = ch;
  st.cross_align = Cross_Align::Stretch;
  st.bg = d.color_bg;
  st.radius = d.radius;
  if (d.child) st.children = {d.child, 1};
  queue(r, {card.x, card.y}, {cw, ch}, st, 8, 1);
}

void paint_toast(Renderer* r, const View_Toast& t) {
  if (!t.visible || !t.child) return;
  Vec2 s = view_size(r, t.child);
  Vec2 win = cur_fb(r);
  float W = win.x, H = win.y, m = t.margin;
  float w = std::min(std::max(0.0f, W - 2 * m), s.x), h = s.y;
  float x = m, y = m;
  switch (t.anchor) {
    case Toast_Anchor::Top_Left:
    case Toast_Anchor::Bottom_Left: x = m; break;
    case Toast_Anchor::Top_Center:
    case Toast_Anchor::Bottom_Center: x = (W - w) / 2; break;
    case Toast_Anchor::Top_Right:
    case Toast_Anchor::Bottom_Right: x = W - w - m; break;
  }
  bool bottom = t.anchor == Toast_Anchor::Bottom_Left || t.anchor == Toast_Anchor::Bottom_Center ||
                t.anchor == Toast_Anchor::Bottom_Right;
  y = bottom ? H - h - m : m;
  queue(r, {x, y}, {w, h}, *t.child, 8, 1);
}

}  // namespace

Vec2 popup_place(Rect a, Vec2 s, Vec2 o, Overlay_Placement placement, Vec2 window) {
  float W = window.x, H = window.y;
  Vec2 org{a.x + o.x, 0};
  if (placement == Overlay_Placement::Below) {
    org.y = a.y + a.h + o.y;
    if (org.y + s.y > H && a.y - s.y >= 0) org.y = a.y - s.y - o.y;
  } else {
    org.y = a.y - s.y - o.y;
    if (org.y < 0 && H >= a.y + a.h + s.y) org.y = a.y + a.h + o.y;
  }
  if (org.x + s.x > W) org.x = W - s.x;
  if (org.y + s.y > H) org.y = H - s.y;
  return Vec2{std::max(0.0f, org.x), std::max(0.0f, org.y)};
}

float tooltip_max_text_width(float window_w, float padding_x) {
  constexpr float kMeasure = 480, kMargin = 8;
  return std::max(40.0f, std::min(kMeasure, window_w - 2 * kMargin - 2 * padding_x));
}

void paint_popup_view(Renderer* r, const View* v, Rect rect) {
  switch (v->kind()) {
    case View_Kind::Overlay: paint_overlay(r, *v->as<View_Overlay>()); break;
    case View_Kind::Tooltip: paint_tooltip(r, *v->as<View_Tooltip>(), rect); break;
    case View_Kind::Dialog: paint_dialog(r, *v->as<View_Dialog>()); break;
    case View_Kind::Toast: paint_toast(r, *v->as<View_Toast>()); break;
    default: break;
  }
}

void render_overlays(Renderer* r) {
  auto& q = overlay_queue(r);
  Widget_Store* ws = cur_widgets(r);
  // By index: popups queued while the pass runs are appended and painted
  // later in the same pass (the vector may reallocate, so copy the entry).
  for (size_t i = 0; i < q.size(); i++) {
    Overlay_Entry e = q[i];
    if (e.opacity <= 0) continue;
    float saved = r && r->cur ? r->cur->alpha_multiplier : 1;
    if (r && r->cur) r->cur->alpha_multiplier = saved * e.opacity;
    Rect rect = {e.origin.x, e.origin.y, e.size.x, e.size.y};
    if (e.shadow_radius > 0) p_shadow(r, rect, e.shadow_radius, 16, {0, 0, 0, 0.28f}, {0, 4});
    if (ws) ws->inside_overlay_depth++;
    render_view(r, &e.child, rect);
    if (ws) ws->inside_overlay_depth--;
    if (r && r->cur) r->cur->alpha_multiplier = saved;
  }
  q.clear();
}

}  // namespace orvel
