// Painting the interactive views. The widget procedures have already decided
// hover, press, focus, caret and selection; their records carry those states
// as flags and this file only draws them. Each records its rectangle first.
#include <algorithm>
#include <cmath>
#include <vector>

#include "orvel/text/text.h"
#include "orvel/paint/paint_internal.h"

namespace orvel {

namespace {

// The weights add up to 1, so with channels in 0..1 the result runs from 0 for black to 1 for
// white. Alpha plays no part, so a translucent colour is judged as if it were opaque.
float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Pressed shading: darker for light colours, lighter for dark ones.
Color shade(Color c, float t) {
  // Alpha is kept in both directions. With t = 0.15 a light grey channel of 0.8 drops to 0.68,
  // while a dark one of 0.2 moves towards 1 and becomes 0.32. A luminance of exactly 0.5 counts as
  // dark.
  if (luminance(c) > 0.5f) return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
  return {c.r + t * (1 - c.r), c.g + t * (1 - c.g), c.b + t * (1 - c.b), c.a};
}

// The top and bottom strips take the full width and the sides start one pixel in, so no corner
// pixel is painted twice; with a translucent colour an overlap would show as darker corners.
void border1(Renderer* r, Rect b, Color c) {
  p_rect(r, {b.x, b.y, b.w, 1}, c, 0);
  p_rect(r, {b.x, b.y + b.h - 1, b.w, 1}, c, 0);
  p_rect(r, {b.x, b.y + 1, 1, b.h - 2}, c, 0);
  p_rect(r, {b.x + b.w - 1, b.y + 1, 1, b.h - 2}, c, 0);
}

// When focused, no separate fill is painted here: the fill colour goes to draw_focus_ring along
// with the ring colour, so the ring call stands in for the plain rectangle.
void body(Renderer* r, Rect rect, Color c, float radius, bool focused, Color focus) {
  if (focused)
    draw_focus_ring(r, rect, radius, focus, c);
  else
    p_rect(r, rect, c, radius);
}

// Four one-pixel rows of width 8, 6, 4 and 2, each starting one pixel further right, make a
// downward triangle 8 wide and 4 high. Callers use those two numbers to place it, so they must
// change together.
void chevron(Renderer* r, float x, float y, Color c) {
  for (int i = 0; i < 4; i++) p_rect(r, {x + float(i), y + float(i), 8.0f - 2 * i, 1}, c, 0);
}

// Centres on the vertical axis only; x is the label's left edge. Text is placed by its baseline,
// hence the ascent added to the top: a 16-high label in a 24-high rect has its top at 4 and its
// baseline at 4 plus the ascent.
void label_centred(Renderer* r, std::string_view label, float x, Rect rect, float fs, Color c) {
  if (label.empty()) return;
  Text_Size ts = measure_text(r, label, fs, 0);
  float top = rect.y + (rect.h - ts.h) / 2;
  p_text(r, label, x, top + text_ascent(r, fs, 0), c, fs, 0);
}

void paint_button(Renderer* r, const View_Button& b, Rect rect) {
  // Pressed is tested before hover, since a pressed button is normally under the pointer as well
  // and would otherwise keep the hover tint.
  Color c = b.pressed ? shade(b.color, 0.15f) : b.hover ? color_tint(b.color, 0.08f) : b.color;
  body(r, rect, c, b.radius, b.focused, b.color_focus);
  std::string_view label = b.label;
  float inner = rect.w - 2 * b.padding.x;
  // With no room left between the paddings the label stays whole and the clip below cuts it. The
  // measuring comes after this step so that alignment uses the width of the shortened text.
  if (b.overflow == Text_Overflow::Ellipsis && inner > 0) label = elide_to_width(r, label, 0, inner, b.font_size);
  Text_Size ts = measure_text(r, label, b.font_size, 0);
  float lx;
  switch (b.text_align) {
    case Cross_Align::Start: lx = rect.x + b.padding.x; break;
    case Cross_Align::End: lx = rect.x + rect.w - ts.w - b.padding.x; break;
    default: lx = rect.x + (rect.w - ts.w) / 2; break;
  }
  float top = rect.y + (rect.h - ts.h) / 2;
  // The clip is the whole button, not the padded area, so an overlong label that is not elided
  // runs through the padding and stops at the edge. Centred, a 100-wide label in an 80-wide button
  // starts at -10 and loses 10 on each side.
  p_push_clip(r, rect);
  p_text(r, label, lx, top + text_ascent(r, b.font_size, 0), b.fg, b.font_size, 0);
  p_pop_clip(r);
}

void paint_checkbox(Renderer* r, const View_Checkbox& c, Rect rect) {
  float b = c.box_size;
  Rect box = {rect.x, rect.y + (rect.h - b) / 2, b, b};
  // The checked state picks the base colour first and press or hover then shades that choice, so
  // both states give the same kind of feedback.
  Color fill = c.checked ? c.color_fill : c.color_box;
  fill = c.pressed ? shade(fill, 0.12f) : c.hover ? color_tint(fill, 0.06f) : fill;
  body(r, box, fill, b / 4, c.focused, c.color_focus);
  if (c.checked) {
    static constexpr std::string_view check = "\xE2\x9C\x93";
    Text_Size ts = measure_text(r, check, c.font_size, 0);
    float top = box.y + (b - ts.h) / 2;
    p_text(r, check, box.x + (b - ts.w) / 2, top + text_ascent(r, c.font_size, 0), c.color_check, c.font_size, 0);
  } else {
    border1(r, box, c.color_border);
  }
  label_centred(r, c.label, rect.x + b + c.gap, rect, c.font_size, c.color_fg);
}

void paint_radio(Renderer* r, const View_Radio& c, Rect rect) {
  float b = c.box_size;
  Rect box = {rect.x, rect.y + (rect.h - b) / 2, b, b};
  Color fill = c.pressed ? shade(c.color_bg, 0.12f) : c.hover ? color_tint(c.color_bg, 0.06f) : c.color_bg;
  body(r, box, fill, b / 2, c.focused, c.color_focus);
  // The dot is half the box wide, inset by a quarter, and its radius is half its own width, which
  // makes it a circle: a 16-wide box gets an 8-wide dot at offset 4.
  if (c.selected) p_rect(r, {box.x + b / 4, box.y + b / 4, b / 2, b / 2}, c.color_dot, b / 4);
  label_centred(r, c.label, rect.x + b + c.gap, rect, c.font_size, c.color_fg);
}

void paint_toggle(Renderer* r, const View_Toggle& t, Rect rect) {
  Rect track = {rect.x, rect.y + (rect.h - t.track_h) / 2, t.track_w, t.track_h};
  Color fill = t.on ? t.color_on : t.color_off;
  fill = t.pressed ? shade(fill, 0.12f) : t.hover ? color_tint(fill, 0.06f) : fill;
  body(r, track, fill, t.track_h / 2, t.focused, t.color_focus);
  // The knob fills the track height less the padding, and at least 1 so that large padding cannot
  // make it vanish or turn negative. For a 36 by 20 track with padding 2, the knob is 16 wide and
  // sits at 2 when off and at 18 when on.
  float d = std::max(1.0f, t.track_h - 2 * t.knob_pad);
  float kx = t.on ? track.x + t.track_w - t.knob_pad - d : track.x + t.knob_pad;
  p_rect(r, {kx, track.y + t.knob_pad, d, d}, t.color_knob, d / 2);
  label_centred(r, t.label, rect.x + t.track_w + t.gap, rect, t.font_size, t.color_fg);
}

void circle(Renderer* r, float cx, float cy, float rad, Color c) {
  p_rect(r, {cx - rad, cy - rad, 2 * rad, 2 * rad}, c, rad);
}

void paint_slider(Renderer* r, const View_Slider& s, Rect rect) {
  float rr = s.thumb_r;
  // The track is inset by the thumb radius at each end, so the thumb stays inside the rect at both
  // extremes. In a 200-wide rect with radius 8 the track runs from 8 to 192, and at full value the
  // thumb covers 184 to 200.
  Rect track = {rect.x + rr, rect.y + (rect.h - s.track_h) / 2, std::max(1.0f, rect.w - 2 * rr), s.track_h};
  p_rect(r, track, s.color_track, s.track_h / 2);
  float range = s.max_value - s.min_value;
  // An empty or reversed range puts the thumb at the start instead of dividing by zero or a
  // negative number.
  float t = range > 0 ? (s.value - s.min_value) / range : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  // An infinite value has already been clamped to one end, but NaN passes through clamp unchanged
  // and would spoil every coordinate computed from t.
  if (!std::isfinite(t)) t = 0;
  p_rect(r, {track.x, track.y, track.w * t, s.track_h}, s.color_fill, s.track_h / 2);
  float cx = track.x + track.w * t, cy = track.y + s.track_h / 2;
  // Painted from largest to smallest, so each circle leaves a rim of the one below: with radius 8
  // the discs are 11, 8 and 6, giving a 3-pixel focus halo and a 2-pixel coloured edge.
  if (s.focused) circle(r, cx, cy, rr + 3, s.color_focus);
  circle(r, cx, cy, rr, s.color_fill);
  circle(r, cx, cy, std::max(1.0f, rr - 2), s.color_thumb);
}

void paint_select(Renderer* r, const View_Select& s, Rect rect) {
  Color c = s.hover ? shade(s.color_bg, 0.08f) : s.color_bg;
  // An open select shows the ring even without focus. The ring replaces the plain fill and border,
  // so the two looks are never drawn together.
  if (s.open || s.focused) {
    draw_focus_ring(r, rect, s.radius, s.color_focus, c);
  } else {
    p_rect(r, rect, c, s.radius);
    border1(r, rect, s.color_border);
  }
  bool empty = s.value.empty();
  std::string_view text = empty ? s.placeholder : s.value;
  Color fg = empty ? s.color_placeholder : s.color_fg;
  Rect inner = {rect.x + s.padding.x, rect.y + s.padding.y, rect.w - 2 * s.padding.x, rect.h - 2 * s.padding.y};
  Text_Size ts = measure_text(r, text, s.font_size, 0);
  float top = inner.y + (inner.h - ts.h) / 2;
  // The 14 pixels kept free on the right hold the 8-wide chevron and a 6-pixel gap, so a long
  // value is cut before it reaches the arrow. A very narrow box gives a zero-width clip, not a
  // negative one.
  p_push_clip(r, {inner.x, inner.y, std::max(0.0f, inner.w - 14), inner.h});
  p_text(r, text, inner.x, top + text_ascent(r, s.font_size, 0), fg, s.font_size, 0);
  p_pop_clip(r);
  chevron(r, rect.x + rect.w - s.padding.x - 8, rect.y + (rect.h - 4) / 2, s.color_caret);
}

void paint_link(Renderer* r, const View_Link& l, Rect rect) {
  Color c = (l.hover || l.focused) ? l.color_hover : l.color;
  Text_Size ts = measure_text(r, l.label, l.font_size, 0);
  float x = rect.x, y = rect.y, baseline = y + text_ascent(r, l.font_size, 0);
  p_text(r, l.label, x, baseline, c, l.font_size, 0);
  // The outline follows the measured label and not the rect, so it hugs the text when the layout
  // gives the link more width. It lies 2 pixels outside the text, with the horizontal bars
  // covering the corners.
  if (l.focused) {
    p_rect(r, {x - 2, y - 2, ts.w + 4, 2}, l.color_focus, 0);
    p_rect(r, {x - 2, y + ts.h, ts.w + 4, 2}, l.color_focus, 0);
    p_rect(r, {x - 2, y, 2, ts.h}, l.color_focus, 0);
    p_rect(r, {x + ts.w, y, 2, ts.h}, l.color_focus, 0);
  }
  if (l.underline) {
    // The line goes 2 below the baseline if it fits in the text box, otherwise on the box's last
    // row. For a height of 16, a baseline at 12 puts it at 14, and a baseline at 14 puts it at 15.
    float u = y + ts.h < baseline + 3 ? y + ts.h - 1 : baseline + 2;
    p_rect(r, {x, u, ts.w, 1}, c, 0);
  }
}

// ---- text input ----

Font style_font(Renderer* r, const Text_Style* st, Font base) {
  Text* ts = r ? r->text : nullptr;
  if (!st) return base;
  if (st->font != 0) return st->font;
  if (ts && st->weight == Text_Weight::Bold) return st->italic ? ts->bold_italic_font : ts->bold_font;
  if (ts && st->italic) return ts->italic_font;
  return base;
}

}  // namespace

float draw_input_text(Renderer* r, std::string_view text, int start, int end, Font font, float x, float baseline,
                      Color color, float size, std::span<const Text_Style> styles) {
  int n = int(text.size());
  // Offsets are bytes into text. End is clamped to no less than start, so a reversed range draws
  // nothing and returns x unchanged.
  start = std::clamp(start, 0, n);
  end = std::clamp(end, start, n);
  int p = start;
  while (p < end) {
    const Text_Style* st = nullptr;
    // Where styles overlap, the first one in the span wins.
    for (const Text_Style& s : styles)
      if (s.start <= p && p < s.end) {
        st = &s;
        break;
      }
    // The run ends at the nearest style edge after p, or at end. Only edges beyond p count, so
    // each pass moves forward. A style over 3..6 in a 10-byte text gives runs 0..3, 3..6 and
    // 6..10.
    int next = end;
    for (const Text_Style& s : styles) {
      if (s.start > p && s.start < next) next = s.start;
      if (s.end > p && s.end < next) next = s.end;
    }
    Font f = style_font(r, st, font);
    Color c = st ? st->color : color;
    // A style without a size inherits the caller's, but its colour is always taken, so a style
    // must carry the colour it wants.
    float sz = st && st->size > 0 ? st->size : size;
    std::string_view run = text.substr(p, next - p);
    p_text(r, run, x, baseline, c, sz, f);
    x += measure_text(r, run, sz, f).w;
    p = next;
  }
  return x;
}

namespace {

void draw_input_marks(Renderer* r, std::span<const Text_Mark> marks, std::string_view text, int line_start,
                      int line_end, float x, float top, float line_h, float ascent, float size, Font font) {
  int n = int(text.size());
  float baseline = top + ascent;
  for (const Text_Mark& m : marks) {
    if (m.start >= m.end) continue;
    int s = std::clamp(std::max(m.start, line_start), 0, n);
    int e = std::clamp(std::min(m.end, line_end), 0, n);
    int ls = std::clamp(line_start, 0, n);
    if (s >= e || s < ls) continue;
    float x0 = measure_text(r, text.substr(ls, s - ls), size, font).w;
    float x1 = measure_text(r, text.substr(ls, e - ls), size, font).w;
    switch (m.style) {
      case Mark_Style::Underline: p_rect(r, {x + x0, baseline + 1.5f, x1 - x0, 1.5f}, m.color, 0); break;
      case Mark_Style::Highlight: p_rect(r, {x + x0, top, x1 - x0, line_h}, m.color, 0); break;
      case Mark_Style::Squiggle: {
        if (!(x1 - x0 > 1)) break;
        std::vector<Stroke_Point> pts;
        int k = 0;
        // Points 4 pixels apart swing 1.5 above and below a centre 2.5 under the baseline. The
        // last point lies exactly on the mark's end and continues the swing: a width of 10 gives
        // points at 0, 4, 8 and 10.
        for (float px = x + x0; px < x + x1; px += 4, k++)
          pts.push_back({px, baseline + 2.5f + (k % 2 ? 1.5f : -1.5f), 1});
        pts.push_back({x + x1, baseline + 2.5f + (k % 2 ? 1.5f : -1.5f), 1});
        p_stroke(r, pts, 1.2f, m.color);
        break;
      }
    }
  }
}

void paint_text_input(Renderer* r, const View_Text_Input& v, Rect rect) {
  p_rect(r, rect, v.color_bg, v.radius);
  // The idle border applies only when the field is neither focused nor invalid; an idle colour
  // with zero alpha means unset and falls back to the normal border.
  Color bc = (v.focused || v.invalid)     ? v.color_border
             : v.color_border_idle.a == 0 ? v.color_border
                                          : v.color_border_idle;
  border1(r, rect, bc);
  float fs = v.font_size;
  Vec2 o = {rect.x + v.padding.x, rect.y + v.padding.y};
  float iw = rect.w - 2 * v.padding.x, ih = rect.h - 2 * v.padding.y;
  // This must stay ahead of the clip push, because returning after it would leave the clip stack
  // unbalanced.
  if (iw <= 0 || ih <= 0) return;
  // One strip is taken from the text width for the clear mark and one for the chevron. With
  // padding 12 and font size 14 each is 20 wide.
  float strip = 0.5f * v.padding.x + fs;
  float tw = iw - (v.show_clear ? strip : 0) - (v.chevron ? strip : 0);
  bool show_ph = !v.focused && v.text.empty();
  std::string_view shown = show_ph ? v.placeholder : v.text;
  Color fg = show_ph ? v.color_placeholder : v.color_fg;
  float lh = measure_text(r, shown, fs, v.font).h;
  float asc = text_ascent(r, fs, v.font);
  int n = int(v.text.size());
  // The cursor may lie before or after the anchor, so the pair is sorted, and clamped because both
  // are used as offsets into the text.
  int lo = std::clamp(std::min(v.cursor_pos, v.selection_anchor), 0, n);
  int hi = std::clamp(std::max(v.cursor_pos, v.selection_anchor), 0, n);
  auto sw = [&](int a, int b) { return styled_width(r, v.text, a, b, v.styles, v.font, fs); };
  p_push_clip(r, {o.x, o.y, std::max(0.0f, tw), ih});
  if (v.multiline) {
    bool sel = v.focused && n > 0 && v.cursor_pos != v.selection_anchor;
    if (n == 0) {
      if (v.color_placeholder.a != 0) p_text(r, v.placeholder, o.x, o.y + asc, v.color_placeholder, fs, v.font);
      if (v.focused) p_rect(r, {o.x, o.y, 1.5f, lh}, v.color_caret, 0);
    } else {
      // Precomputed tops need one entry more than there are lines, because a line's height is read
      // from the next line's top. If either array is too short, all lines fall back to one uniform
      // height.
      bool tops = !v.line_tops.empty() && v.line_tops.size() > v.visual_lines.size() &&
                  v.line_ascents.size() >= v.visual_lines.size();
      for (size_t i = 0; i < v.visual_lines.size(); i++) {
        int s = std::clamp(v.visual_lines[i].start, 0, n), e = std::clamp(v.visual_lines[i].end, s, n);
        float top, height, a;
        if (tops) {
          top = v.line_tops[i];
          height = v.line_tops[i + 1] - v.line_tops[i] - v.line_spacing;
          a = v.line_ascents[i];
        } else {
          top = float(i) * (lh + v.line_spacing);
          height = lh;
          a = asc;
        }
        float ly = o.y - v.scroll_y + top;
        // Tells a hard line break from a soft wrap: the newline sits at e, just past the line's
        // own range.
        bool ends_lf = e < n && v.text[e] == '\n';
        if (sel && s < hi && e >= lo) {
          float x0 = sw(s, std::max(s, lo)), x1 = sw(s, std::min(hi, e));
          // A selected newline shows as a stub 0.4 of the font size wide. Without it an empty line
          // inside a selection would have x0 equal to x1 and show nothing.
          if (ends_lf && hi > e) x1 += 0.4f * fs;
          if (x0 < x1) p_rect(r, {o.x + x0, ly, x1 - x0, height}, v.color_selection, 0);
        }
        // Order matters from here: marks go over the selection, and text and caret over both, so a
        // highlight never covers the glyphs.
        draw_input_marks(r, v.marks, v.text, s, e, o.x, ly, height, a, fs, v.font);
        if (s < e) {
          if (v.styles.empty())
            p_text(r, v.text.substr(s, e - s), o.x, ly + a, v.color_fg, fs, v.font);
          else
            draw_input_text(r, v.text, s, e, v.font, o.x, ly + a, v.color_fg, fs, v.styles);
        }
        if (v.focused && s <= v.cursor_pos && v.cursor_pos <= e) {
          bool next_starts = i + 1 < v.visual_lines.size() && v.visual_lines[i + 1].start == v.cursor_pos;
          if (!(v.cursor_pos == e && !ends_lf && next_starts))
            p_rect(r, {o.x + sw(s, v.cursor_pos), ly, 1.5f, height}, v.color_caret, 0);
        }
      }
    }
    // Popped before the scrollbar, which lies near the rect's right edge where the text clip could
    // cut it off.
    p_pop_clip(r);
    if (v.content_h > ih) {
      // The thumb is the visible share of the content, at least 16 long but never longer than its
      // track. With ih 100 and content 400 the track is 98 and the thumb 24.5; at the full scroll
      // of 300 it starts 73.5 down and ends flush with the track.
      float L = ih - 2, t = std::min(L, std::max(16.0f, ih / v.content_h * L));
      Color tc = v.sb_dragging ? color_tint(v.color_thumb, 0.25f)
                 : v.sb_hover  ? color_tint(v.color_thumb, 0.12f)
                               : v.color_thumb;
      p_rect(r, {rect.x + rect.w - 7, o.y + 1 + (L - t) * v.scroll_y / (v.content_h - ih), 4, t}, tc, 2);
    }
    return;
  }
  float top = o.y + (ih - lh) / 2;
  if (v.focused && v.cursor_pos != v.selection_anchor && n > 0) {
    float x0 = sw(0, lo), x1 = sw(0, hi);
    if (x0 < x1) p_rect(r, {o.x + x0, top, x1 - x0, lh}, v.color_selection, 0);
  }
  draw_input_marks(r, v.marks, v.text, 0, n, o.x, top, lh, asc, fs, v.font);
  // Style offsets refer to the real text, so the placeholder must take the plain path.
  if (v.styles.empty() || shown.empty() || show_ph)
    p_text(r, shown, o.x, top + asc, fg, fs, v.font);
  else
    draw_input_text(r, v.text, 0, n, v.font, o.x, top + asc, v.color_fg, fs, v.styles);
  if (v.focused) {
    // Unlike the selection ends, a cursor outside the text is not clamped to the nearest end; the
    // caret goes to the start.
    float cx = (v.cursor_pos >= 0 && v.cursor_pos <= n) ? sw(0, v.cursor_pos) : 0;
    p_rect(r, {o.x + cx, top, 1.5f, lh}, v.color_caret, 0);
  }
  p_pop_clip(r);
  // The clear mark's strip begins where the text clip ends, which leaves the chevron its own strip
  // to the right when both are shown.
  float sx = o.x + tw;
  if (v.show_clear) {
    static constexpr std::string_view times = "\xC3\x97";
    Text_Size ts = measure_text(r, times, fs, v.font);
    float ty = o.y + (ih - ts.h) / 2;
    p_text(r, times, sx + (strip - ts.w) / 2, ty + asc, v.clear_hovered ? v.color_fg : v.color_placeholder, fs, v.font);
    sx += strip;
  }
  if (v.chevron) chevron(r, rect.x + rect.w - v.padding.x - 8, rect.y + (rect.h - 4) / 2, v.color_placeholder);
}

}  // namespace

// v must not be null. The recorded rectangle is the view's whole rect, so for a checkbox, radio or
// toggle it takes in the label as well as the box. Kinds not listed here are neither recorded nor
// painted.
void paint_widget_view(Renderer* r, const View* v, Rect rect) {
  switch (v->kind()) {
    case View_Kind::Button:
      record_rect(r, v->as<View_Button>()->id, rect);
      paint_button(r, *v->as<View_Button>(), rect);
      break;
    case View_Kind::Text_Input:
      record_rect(r, v->as<View_Text_Input>()->id, rect);
      paint_text_input(r, *v->as<View_Text_Input>(), rect);
      break;
    case View_Kind::Checkbox:
      record_rect(r, v->as<View_Checkbox>()->id, rect);
      paint_checkbox(r, *v->as<View_Checkbox>(), rect);
      break;
    case View_Kind::Radio:
      record_rect(r, v->as<View_Radio>()->id, rect);
      paint_radio(r, *v->as<View_Radio>(), rect);
      break;
    case View_Kind::Toggle:
      record_rect(r, v->as<View_Toggle>()->id, rect);
      paint_toggle(r, *v->as<View_Toggle>(), rect);
      break;
    case View_Kind::Slider:
      record_rect(r, v->as<View_Slider>()->id, rect);
      paint_slider(r, *v->as<View_Slider>(), rect);
      break;
    case View_Kind::Select:
      record_rect(r, v->as<View_Select>()->id, rect);
      paint_select(r, *v->as<View_Select>(), rect);
      break;
    case View_Kind::Link:
      record_rect(r, v->as<View_Link>()->id, rect);
      paint_link(r, *v->as<View_Link>(), rect);
      break;
    default: break;
  }
}

}  // namespace orvel
