// render_view: lays out and paints a view tree in one recursive pass. Each
// view paints itself into the rectangle its parent allotted and computes its
// children's rectangles; views with identities record where they were
// painted, for the next frame's widgets. Popups are queued, not painted here.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "orvel/core/temp_arena.h"
#include "orvel/render/clip.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"
#include "orvel/paint/paint_internal.h"
#include "vexa/vexa.h"

namespace orvel {

// ---- primitives (each noted in the paint log when one is installed) ----

namespace {
// The installed log is not owned: it must stay alive until another log or null is installed on the
// same thread.
thread_local Paint_Log* t_log = nullptr;

// The text is copied into the record, because an elided line lives in the temp arena and would not
// last as long as the log.
void log_op(Paint_Op op, Rect rect, Color c, float radius = 0, std::string_view text = {}) {
  if (t_log) t_log->records.push_back({op, rect, c, radius, std::string(text)});
}
// The primitives write to the log before they ask this, so a tree can be painted into a log with
// no renderer or no current frame.
bool can_draw(Renderer* r) { return r && r->cur; }
}  // namespace

void paint_log_install(Paint_Log* log) { t_log = log; }
void paint_log_note(Paint_Op op, Rect rect, Color c, float radius, std::string_view text) {
  log_op(op, rect, c, radius, text);
}
Paint_Log* paint_log_current() { return t_log; }

void p_rect(Renderer* r, Rect rect, Color c, float radius) {
  log_op(Paint_Op::Rect, rect, c, radius);
  // The color goes on as a pointer to its first component, so r, g, b and a must stay adjacent and
  // in this order in Color.
  if (can_draw(r)) draw_rect(r, rect, &c.r, radius);
}

void p_shadow(Renderer* r, Rect rect, float radius, float blur, Color c, Vec2 offset) {
  log_op(Paint_Op::Shadow, rect, c, radius);
  float off[2] = {offset.x, offset.y};
  if (can_draw(r)) draw_shadow(r, rect, radius, blur, &c.r, off);
}

void p_gradient(Renderer* r, Rect rect, Color tl, Color tr, Color br, Color bl, float radius) {
  // A record holds one color, so a gradient is noted by its top left one.
  log_op(Paint_Op::Gradient, rect, tl, radius);
  if (can_draw(r)) draw_gradient_rect(r, rect, &tl.r, &tr.r, &br.r, &bl.r, radius);
}

void p_text(Renderer* r, std::string_view s, float x, float baseline, Color c, float size, Font font) {
  // The log is tested here as well, to spare measuring the text when nobody records. In the record
  // y is the baseline and the height is the font size, not a box around the glyphs.
  if (t_log) log_op(Paint_Op::Text, {x, baseline, measure_text(r, s, size, font).w, size}, c, 0, s);
  if (can_draw(r)) draw_text(r, s, x, baseline, c, size, font);
}

void p_push_clip(Renderer* r, Rect rect) {
  log_op(Paint_Op::Push_Clip, rect, {});
  if (can_draw(r)) push_clip(r, rect);
}

void p_pop_clip(Renderer* r) {
  log_op(Paint_Op::Pop_Clip, {}, {});
  if (can_draw(r)) pop_clip(r);
}

// The key serves the log, the descriptor set the drawing. An image with a null set is logged but
// not drawn.
void p_image(Renderer* r, std::string_view key, VkDescriptorSet set, Rect rect, Vec2 uv0, Vec2 uv1, Color tint,
             float radius) {
  log_op(Paint_Op::Image, rect, tint, radius, key);
  float a[2] = {uv0.x, uv0.y}, b[2] = {uv1.x, uv1.y};
  if (can_draw(r) && set) batch_push_image(r, set, rect, a, b, &tint.r, radius);
}

void p_stroke(Renderer* r, std::span<const Stroke_Point> pts, float width, Color c) {
  // The log gets the bounding box of the points, without the line width, and the number of points
  // in the radius field. Points (2,5) and (8,1) give the box {2, 1, 6, 4} and radius 2.
  if (t_log && !pts.empty()) {
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const auto& p : pts) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    log_op(Paint_Op::Stroke, {x0, y0, x1 - x0, y1 - y0}, c, float(pts.size()));
  }
  if (can_draw(r)) draw_stroke(r, pts, false, width, &c.r);
}

namespace {
// Ties a window to its widget store. Neither pointer is owned, so a binding has to be removed
// before its store goes away.
struct Store_Binding {
  const Window_Target* target;
  Widget_Store* store;
};
// A handful of windows at most: a short list beats a map.
thread_local std::vector<Store_Binding> g_bindings;
}  // namespace

// Keeps at most one entry per target: a second bind replaces the store, and a null store removes
// the entry. Erasing inside the loop is fine because the function returns right after it.
void paint_bind_store(const Window_Target* target, Widget_Store* store) {
  for (size_t i = 0; i < g_bindings.size(); i++) {
    if (g_bindings[i].target != target) continue;
    if (store)
      g_bindings[i].store = store;
    else
      g_bindings.erase(g_bindings.begin() + ptrdiff_t(i));
    return;
  }
  if (store && target) g_bindings.push_back({target, store});
}

Widget_Store* paint_store_of(const Window_Target* target) {
  for (const Store_Binding& b : g_bindings)
    if (b.target == target) return b.store;
  return nullptr;
}

// Stores the rectangle together with the clip in force at this moment, so it must be called while
// the view's surrounding clips are still pushed. Id 0 means a view without identity.
void record_rect(Renderer* r, Widget_ID id, Rect rect) {
  Widget_Store* ws = cur_widgets(r);
  if (!ws || id == 0) return;
  widget_record_rect(*ws, id, rect, cur_clip(r));
}

// The loose queue is shared by all renderers of the thread that have no store. Its entries stay
// until render_overlays or an opening dialog clears it, so an overlay pass has to follow each such
// tree.
std::vector<Overlay_Entry>& overlay_queue(Renderer* r) {
  // Without a widget store (offscreen painting) popups still need a queue.
  thread_local std::vector<Overlay_Entry> loose;
  Widget_Store* ws = cur_widgets(r);
  return ws ? ws->overlays : loose;
}

// ---- helpers behind the public painting interface ----

Color color_tint(Color c, float t) {
  // Moves a color away from its own brightness: light ones darken, dark ones lighten, and alpha
  // stays. With t = 0.25 a grey of 0.8 becomes 0.6 and a grey of 0.2 becomes 0.4.
  float l = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  if (l > 0.5f) return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
  return {c.r + t * (1 - c.r), c.g + t * (1 - c.g), c.b + t * (1 - c.b), c.a};
}

// The ring is a full rectangle covered by a smaller one, leaving 2 units of it visible on each
// side. This needs an opaque fill; the ring color would show through a translucent one.
void draw_focus_ring(Renderer* r, Rect rect, float radius, Color ring, Color fill) {
  p_rect(r, rect, ring, radius);
  p_rect(r, {rect.x + 2, rect.y + 2, rect.w - 4, rect.h - 4}, fill, std::max(0.0f, radius - 2));
}

// Cuts the end of a text. The result is the text itself, a static ellipsis or bytes in the temp
// arena, so it must not be kept longer than the arena's contents.
std::string_view elide_to_width(Renderer* r, std::string_view text, Font font, float max_w, float size) {
  // A width that is zero, negative or not a number means no limit. The negated test is what
  // catches the last of these.
  if (!(max_w > 0) || text.empty()) return text;
  // adv[i] is the width of the first i bytes, so there is one entry more than there are bytes and
  // the last one is the full width.
  std::span<float> adv = text_line_advances(r, text, size, font);
  if (adv[text.size()] <= max_w) return text;
  static constexpr std::string_view ell = "\xE2\x80\xA6";
  float ew = measure_text(r, ell, size, font).w;
  if (max_w <= ew) return ell;
  // Finds the longest start that leaves room for the ellipsis: with max_w 50 and an ellipsis of
  // 10, the last i whose advance is at most 40. It is then moved back to a character boundary, so
  // no UTF-8 sequence is cut in half.
  size_t k = 0;
  for (size_t i = 0; i <= text.size(); i++)
    if (adv[i] <= max_w - ew) k = i;
  k = vexa::utf8_floor(text, k);
  char* out = static_cast<char*>(temp_alloc(k + ell.size(), 1));
  std::memcpy(out, text.data(), k);
  std::memcpy(out + k, ell.data(), ell.size());
  return {out, k + ell.size()};
}

std::string_view elide_middle_to_width(Renderer* r, std::string_view text, Font font, float max_w, float size) {
  if (!(max_w > 0) || text.empty()) return text;
  std::span<float> adv = text_line_advances(r, text, size, font);
  const size_t n = text.size();
  const float full = adv[n];
  if (full <= max_w) return text;
  static constexpr std::string_view ell = "\xE2\x80\xA6";
  const float room = max_w - measure_text(r, ell, size, font).w;
  if (!(room > 0)) return ell;
  // The head keeps up to a third of the room; the end takes the rest, as
  // the end of a name or a path is what tells alike entries apart.
  size_t head = 0;
  for (size_t i = 0; i <= n; i++)
    if (adv[i] <= room / 3) head = i;
  head = vexa::utf8_floor(text, head);
  // What the head left unused goes to the tail: a room of 90 offers the head 30, and if whole
  // characters fill just 28 of it, the tail may take 62.
  const float tailRoom = room - adv[head];
  size_t tail = n;
  // full - adv[j - 1] is the width of the text from byte j - 1 on. Stopping at head keeps the two
  // parts from overlapping. The tail then steps forward over UTF-8 continuation bytes, to begin
  // with a whole character.
  for (size_t j = n; j > head; j--)
    if (full - adv[j - 1] <= tailRoom) tail = j - 1;
  while (tail < n && (static_cast<unsigned char>(text[tail]) & 0xC0) == 0x80) tail++;
  const size_t keep = head + ell.size() + (n - tail);
  char* out = static_cast<char*>(temp_alloc(keep, 1));
  std::memcpy(out, text.data(), head);
  std::memcpy(out + head, ell.data(), ell.size());
  std::memcpy(out + head + ell.size(), text.data() + tail, n - tail);
  return {out, keep};
}

void draw_image(Renderer* r, std::string_view key, bool keep_aspect, Rect rect) {
  if (!r) return;
  Image_Entry* e = image_cache_get(r, key);
  if (!e) return;
  Rect d = rect;
  // Fits the image inside the rect and centres it: 200x100 in a 100x100 rect is scaled by 0.5 to
  // 100x50, 25 below the top. The zero checks guard the divisions; without usable sizes the image
  // fills the rect.
  if (keep_aspect && e->width && e->height && rect.w > 0 && rect.h > 0) {
    float s = std::min(rect.w / e->width, rect.h / e->height);
    float w = e->width * s, h = e->height * s;
    d = {rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
  }
  p_push_clip(r, d);
  p_image(r, key, e->dset, d, {0, 0}, {1, 1}, {1, 1, 1, 1}, 0);
  p_pop_clip(r);
}

// ---- the painter ----

namespace {

// The largest main size the shrinking children may keep so that together
// they give up `over`: the largest give way first, down to the size of the
// next ones, and from there on evenly.
float shrink_cap(const float* sizes, size_t n, float over) {
  // Sorts a copy, as the caller still needs its sizes in child order. n must be at least 1.
  float* sorted = temp_array<float>(n);
  std::copy(sizes, sizes + n, sorted);
  std::sort(sorted, sorted + n);
  float total = 0;
  for (size_t i = 0; i < n; i++) total += sorted[i];
  // Sizes 50, 100 and 200 with over = 120 may keep 230. Capping at 50 keeps 150, which is too
  // little, and capping at 100 keeps 250, which is enough; so the cap is (230 - 50) / 2 = 90, and
  // 50 + 90 + 90 = 230.
  float keep = total - over, below = 0;
  // The overrun is as large as the children themselves: they all go to zero.
  if (!(keep > 0)) return 0;
  for (size_t i = 0; i < n; i++) {
    float rest = float(n - i);
    if (below + sorted[i] * rest >= keep) return (keep - below) / rest;
    below += sorted[i];
  }
  return sorted[n - 1];
}

// Paints the background, measures the children, then settles their main sizes: shrinking ones give
// up an overrun, weighted ones share the free space. What is still free goes to the alignment, and
// the children are painted in order.
void paint_stack(Renderer* r, const View_Stack& s, Rect rect) {
  float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
  if (s.shadow > 0) {
    Color sc = s.shadow_color.a > 0 ? s.shadow_color : Color{0, 0, 0, 0.28f};
    p_shadow(r, rect, s.radius, s.shadow, sc, {0, s.shadow_y});
  }
  if (s.bg.a > 0) p_rect(r, rect, s.bg, s.radius);
  size_t n = s.children.size();
  // After the background, so an empty stack with a color still shows.
  if (n == 0) return;
  float p = s.padding, sp = s.spacing;
  bool column = s.direction == Stack_Direction::Column;
  float iw = w - 2 * p, ih = h - 2 * p;
  float main_ext = column ? ih : iw, cross_ext = column ? iw : ih;

  // weights, frozen and shrinks are written for some children only, so the code relies on
  // temp_array handing out zeroed memory.
  Vec2* sizes = temp_array<Vec2>(n);
  float* weights = temp_array<float>(n);
  bool* frozen = temp_array<bool>(n);
  bool* shrinks = temp_array<bool>(n);
  float total_weight = 0, fixed = 0;
  size_t shrinking = 0;
  for (size_t i = 0; i < n; i++) {
    const View& c = s.children[i];
    if (const View_Flex* f = c.as<View_Flex>()) {
      sizes[i] = f->child ? view_size(r, f->child) : Vec2{};
      if (f->shrink) {
        // Sized like a fixed child, until the children overrun the stack.
        shrinks[i] = true;
        ++shrinking;
        fixed += column ? sizes[i].y : sizes[i].x;
        continue;
      }
      // A weighted flex is left out of fixed: its main size is a share of the free space, not what
      // its child measures.
      weights[i] = f->weight;
      total_weight += f->weight;
    } else {
      sizes[i] = view_size(r, &c);
      // Stretching changes a child's width and with it the height of any wrapping row inside, so
      // the height is asked again for the final width. The larger value wins, so a child never
      // falls below its preferred height.
      if (column && s.cross_align == Cross_Align::Stretch && cross_ext > 0)
        sizes[i].y = std::max(sizes[i].y, view_height_for_width(r, &c, cross_ext));
      fixed += column ? sizes[i].y : sizes[i].x;
    }
  }
  float gaps = n >= 2 ? sp * float(n - 1) : 0;
  float free_space = std::max(0.0f, main_ext - fixed - gaps);
  // Returns a reference, as the steps below both read and overwrite the main size through it.
  auto main_of = [&](size_t i) -> float& { return column ? sizes[i].y : sizes[i].x; };

  // Children that overrun the stack: the shrinking ones give up the overrun.
  if (shrinking > 0 && fixed + gaps > main_ext) {
    // Packs the shrinking children together, so the cap is worked out from them alone. With
    // main_ext 300, fixed 340 and gaps 10 they have to give up 50.
    float* own = temp_array<float>(shrinking);
    for (size_t i = 0, k = 0; i < n; i++)
      if (shrinks[i]) own[k++] = main_of(i);
    float cap = shrink_cap(own, shrinking, fixed + gaps - main_ext);
    for (size_t i = 0; i < n; i++)
      if (shrinks[i]) main_of(i) = std::min(main_of(i), cap);
  }

  if (total_weight > 0) {
    // Shares by weight; a flex whose share falls below its min_main is frozen
    // at that size and the rest is shared again.
    for (;;) {
      // Free space 300, weights 1 and 2, and a min_main of 150 on the first: the shares are 100
      // and 200, so the first is frozen at 150. The next round has 150 left and gives it all to
      // the second. Each repeat freezes at least one more child, so the loop ends.
      float remaining = free_space, sum = 0;
      for (size_t i = 0; i < n; i++) {
        if (frozen[i])
          remaining -= main_of(i);
        else if (weights[i] > 0)
          sum += weights[i];
      }
      if (sum == 0) break;
      // The frozen minimums may add up to more than the free space; the remaining children then
      // get zero, not a negative size.
      float base = std::max(0.0f, remaining);
      bool froze = false;
      for (size_t i = 0; i < n; i++) {
        if (frozen[i] || weights[i] == 0) continue;
        float share = weights[i] / sum * base;
        const View_Flex* f = s.children[i].as<View_Flex>();
        if (f && f->min_main > 0 && share < f->min_main) {
          frozen[i] = true;
          main_of(i) = f->min_main;
          froze = true;
          continue;
        }
        main_of(i) = share;
      }
      if (!froze) break;
    }
  }

  float lead = 0, extra = 0;
  // Alignment matters when no child has a weight, since weighted children take up the free space
  // themselves.
  if (!(total_weight > 0) && free_space > 0) {
    switch (s.main_align) {
      case Main_Align::Start: break;
      case Main_Align::Center: lead = free_space / 2; break;
      case Main_Align::End: lead = free_space; break;
      // A single child has no gap to widen and is centred instead, which also avoids dividing by
      // zero.
      case Main_Align::Space_Between:
        if (n >= 2)
          extra = free_space / float(n - 1);
        else
          lead = free_space / 2;
        break;
      // Half a gap at each end: 60 free around three children gives 20 between them and 10 at the
      // ends.
      case Main_Align::Space_Around:
        extra = free_space / float(n);
        lead = free_space / float(2 * n);
        break;
    }
  }

  float px = x + p, py = y + p;
  if (column)
    py += lead;
  else
    px += lead;
  for (size_t i = 0; i < n; i++) {
    Vec2 cs = sizes[i];
    float& cross = column ? cs.x : cs.y;
    // Overrides the measured cross size even when it was larger, so a stretched child is cut down
    // to the stack as well as widened.
    if (s.cross_align == Cross_Align::Stretch) cross = cross_ext;
    float off = 0;
    if (s.cross_align == Cross_Align::End)
      off = cross_ext - cross;
    else if (s.cross_align == Cross_Align::Center)
      off = (cross_ext - cross) / 2;
    Rect cr = column ? Rect{px + off, py, cs.x, cs.y} : Rect{px, py + off, cs.x, cs.y};
    // A shrinking child given no room shows nothing (a text would otherwise
    // take a zero width as unlimited).
    float adv = column ? cs.y : cs.x;
    if (!shrinks[i] || adv > 0) render_view(r, &s.children[i], cr);
    if (i + 1 < n) adv += sp + extra;
    if (column)
      py += adv;
    else
      px += adv;
  }
}

void paint_wrap_row(Renderer* r, const View_Wrap_Row& wr, Rect rect) {
  if (wr.bg.a > 0) p_rect(r, rect, wr.bg, wr.radius);
  size_t n = wr.children.size();
  if (n == 0) return;
  float p = wr.padding, s = wr.spacing;
  float avail = std::max(0.0f, rect.w - 2 * p);
  // Sizes are kept in an array because each is needed twice: to find where a line ends, then to
  // paint it.
  Vec2* sizes = temp_array<Vec2>(n);
  for (size_t i = 0; i < n; i++) sizes[i] = view_size(r, &wr.children[i]);
  // Lines exactly as measured: first child opens a line, a child that would
  // end past avail opens a new one.
  float y = rect.y + p;
  size_t i = 0;
  while (i < n) {
    size_t start = i;
    float x = sizes[i].x, lh = std::max(sizes[i].y, 0.0f);
    i++;
    // The exact opposite of the break test in wrap_row_measure_height; change both together.
    while (i < n && !(x + s + sizes[i].x > avail)) {
      x += s + sizes[i].x;
      lh = std::max(lh, sizes[i].y);
      i++;
    }
    float cx = rect.x + p;
    // Children keep their own height and hang from the top of the line. The line height just moves
    // y on to the next line.
    for (size_t k = start; k < i; k++) {
      render_view(r, &wr.children[k], {cx, y, sizes[k].x, sizes[k].y});
      cx += sizes[k].x + s;
    }
    y += lh;
    if (i < n) y += wr.line_spacing;
  }
}

void paint_scroll(Renderer* r, const View_Scroll& sc, Rect rect) {
  Vec2 vs = {sc.size.x != 0 ? sc.size.x : rect.w, sc.size.y != 0 ? sc.size.y : rect.h};
  record_rect(r, sc.id, {rect.x, rect.y, vs.x, vs.y});
  Vec2 cs = sc.content ? view_size(r, sc.content) : Vec2{};
  // Content shorter than the viewport gives zero, which pins the offset to the top and leaves out
  // the scroll bar.
  float max_scroll = std::max(0.0f, cs.y - vs.y);
  float offset = std::min(std::max(0.0f, sc.offset_y), max_scroll);
  float k = cur_scale(r);
  // Snaps the offset to steps of 1/k: at k = 1.5 an offset of 10.5 becomes 15 / 1.5 = 10. Rounding
  // down keeps it from passing max_scroll.
  offset = std::floor(offset * k) / k;
  float cw = std::max(vs.x, cs.x);
  // Leaves room for the bar of 8 and its margin of 2. The bar grows to 12 on hover or drag without
  // changing this width, so the content does not reflow under the pointer.
  if (max_scroll > 0 && cw > 10) cw -= 10;
  if (Widget_Store* ws = cur_widgets(r); ws && sc.id != 0) {
    Scroll_Memory& sm = widget_memory<Scroll_Memory>(ws->states[sc.id]);
    // Stores the clamped offset, not the requested one, so the remembered position never lies past
    // the end after the content got shorter.
    sm.scroll_y = offset;
    sm.content_h = cs.y;
  }
  p_push_clip(r, {rect.x, rect.y, vs.x, vs.y});
  // The content is painted at its full height, shifted up by the offset; the clip cuts it to the
  // viewport.
  if (sc.content) render_view(r, sc.content, {rect.x, rect.y - offset, cw, cs.y});
  p_pop_clip(r);
  if (max_scroll > 0) {
    float bw = (sc.hover_thumb || sc.dragging) ? 12.0f : 8.0f;
    Rect track = {rect.x + vs.x - bw - 2, rect.y + 2, bw, vs.y - 4};
    p_rect(r, track, sc.track_color, bw / 2);
    // The thumb takes the visible part of the track, at least 16 but never more than the track. A
    // viewport of 104 over content of 208 has a track of 100 and a thumb of 50; at offset 52 of
    // 104 the thumb starts 25 down the track.
    float th = std::min(track.h, std::max(16.0f, vs.y / cs.y * track.h));
    float ty = track.y + (track.h - th) * offset / max_scroll;
    Color tc = sc.thumb_color;
    if (sc.dragging)
      tc = color_tint(tc, 0.25f);
    else if (sc.hover_thumb)
      tc = color_tint(tc, 0.12f);
    p_rect(r, {track.x, ty, bw, th}, tc, bw / 2);
  }
}

void paint_split(Renderer* r, const View_Split& sp, Rect rect) {
  float x = rect.x, y = rect.y, w = rect.w, h = rect.h, t = sp.divider_thickness;
  Color dc = sp.pressed ? sp.color_divider_pressed : sp.hover ? sp.color_divider_hover : sp.color_divider;
  record_rect(r, sp.id, rect);
  if (sp.direction == Stack_Direction::Column) {
    // The first pane gives way so that the divider stays inside: height 100, divider 6 and
    // first_size 200 give 94 and leave the second pane nothing. The outer max covers a rect
    // smaller than the divider.
    float f = std::max(0.0f, std::min(sp.first_size, h - t));
    if (sp.first) render_view(r, sp.first, {x, y, w, f});
    if (sp.second) render_view(r, sp.second, {x, y + f + t, w, std::max(0.0f, h - f - t)});
    // The line stays 8 short of both ends. Below a width of 24 the inset shrinks so that 8 units
    // of line remain: a width of 20 gives an inset of 6.
    float e = w >= 24 ? 8.0f : std::max(0.0f, (w - 8) / 2);
    p_rect(r, {x + e, y + f + (t - 2) / 2, w - 2 * e, 2}, dc, 1);
  } else {
    float f = std::max(0.0f, std::min(sp.first_size, w - t));
    if (sp.first) render_view(r, sp.first, {x, y, f, h});
    if (sp.second) render_view(r, sp.second, {x + f + t, y, std::max(0.0f, w - f - t), h});
    float e = h >= 24 ? 8.0f : std::max(0.0f, (h - 8) / 2);
    p_rect(r, {x + f + (t - 2) / 2, y + e, 2, h - 2 * e}, dc, 1);
  }
}

void paint_image(Renderer* r, const View_Image& im, Rect rect) {
  Rect d = {rect.x, rect.y, im.size.x != 0 ? im.size.x : rect.w, im.size.y != 0 ? im.size.y : rect.h};
  // Without a device or a cache entry a magenta rectangle takes the image's place, so a failed
  // image is visible. draw_image paints nothing in that case.
  Image_Entry* e = r && r->device ? image_cache_get(r, im.path) : nullptr;
  if (!e) {
    p_rect(r, d, {1, 0, 1, 1}, im.radius);
    return;
  }
  float radius = im.radius;
  // The border is a filled rectangle with the image inset on top of it. The radius shrinks by the
  // border as well, so the inner corners run parallel to the outer ones.
  if (im.border > 0 && im.border_color.a > 0) {
    p_rect(r, d, im.border_color, radius);
    d = {d.x + im.border, d.y + im.border, std::max(0.0f, d.w - 2 * im.border), std::max(0.0f, d.h - 2 * im.border)};
    radius = std::max(0.0f, radius - im.border);
  }
  float iw = float(e->width), ih = float(e->height);
  Rect dr = d;
  Vec2 uv0 = {0, 0}, uv1 = {1, 1};
  // Guards the divisions below; with a zero side the image is simply stretched over d.
  if (iw > 0 && ih > 0 && d.w > 0 && d.h > 0) {
    switch (im.fit) {
      case Image_Fit::Fill: break;
      case Image_Fit::Contain: {
        float s = std::min(d.w / iw, d.h / ih);
        dr = {d.x + (d.w - iw * s) / 2, d.y + (d.h - ih * s) / 2, iw * s, ih * s};
        break;
      }
      // Fills d and trims the overhang evenly through the texture coordinates. A 200x100 image in
      // a square has ai 2 and ad 1, so m = 0.25 and the middle half, 0.25 to 0.75, is shown.
      case Image_Fit::Cover: {
        float ai = iw / ih, ad = d.w / d.h;
        if (ai > ad) {
          float m = (1 - ad / ai) / 2;
          uv0.x = m;
          uv1.x = 1 - m;
        } else {
          float m = (1 - ai / ad) / 2;
          uv0.y = m;
          uv1.y = 1 - m;
        }
        break;
      }
      case Image_Fit::None: dr = {d.x + (d.w - iw) / 2, d.y + (d.h - ih) / 2, iw, ih}; break;
    }
  }
  // Needed for Image_Fit::None, where an image larger than d would reach over its edges.
  p_push_clip(r, d);
  p_image(r, im.path, e->dset, dr, uv0, uv1, im.tint, radius);
  p_pop_clip(r);
}

void paint_spinner(Renderer* r, const View_Spinner& sp, Rect rect) {
  float s = sp.size, rd = 0.12f * s;
  // The orbit is smaller than half the size by one dot radius, which keeps the dots inside the
  // square.
  float cx = rect.x + s / 2, cy = rect.y + s / 2, orbit = s / 2 - rd;
  for (int i = 0; i < 8; i++) {
    float ang = float(i) * 3.14159265f / 4;
    // The distance behind the phase, wrapped into 0 to 1, sets the fade. At phase 0.25 dot 2 has f
    // = 0 and full alpha, while dot 1 wraps from -0.125 to 0.875 and nearly vanishes. Any whole
    // step of the phase gives the same picture.
    float f = float(i) / 8 - sp.phase;
    f -= std::floor(f);
    Color c = sp.color;
    c.a = sp.color.a * (1 - f) * (1 - f);
    float px = cx + orbit * std::cos(ang), py = cy + orbit * std::sin(ang);
    p_rect(r, {px - rd, py - rd, 2 * rd, 2 * rd}, c, rd);
  }
}

void paint_progress(Renderer* r, const View_Progress& pg, Rect rect) {
  float bw = pg.width != 0 ? pg.width : rect.w;
  p_rect(r, {rect.x, rect.y, bw, pg.height}, pg.color_bg, pg.radius);
  if (pg.chip > 0) {
    // The chip may hang over either end of the bar and is cut there: chip_pos -0.1 with chip 0.3
    // paints 0 to 0.2. Entirely outside, hi is not above lo and nothing is painted.
    float lo = std::max(pg.chip_pos, 0.0f), hi = std::min(pg.chip_pos + pg.chip, 1.0f);
    if (hi > lo) p_rect(r, {rect.x + bw * lo, rect.y, bw * (hi - lo), pg.height}, pg.color_fill, pg.radius);
  } else {
    p_rect(r, {rect.x, rect.y, bw * std::clamp(pg.value, 0.0f, 1.0f), pg.height}, pg.color_fill, pg.radius);
  }
}

// Clamps a selection to its text so a stale range never reads past the end.
void clamp_selection(int a, int b, size_t len, int& lo, int& hi) {
  // The length is capped before the cast, so it cannot overflow int. The ends may come in either
  // order: 9 and 3 on a text of 5 bytes give lo 3 and hi 5.
  int n = int(std::min<size_t>(len, size_t(INT32_MAX)));
  lo = std::clamp(std::min(a, b), 0, n);
  hi = std::clamp(std::max(a, b), 0, n);
}

// Takes the same three paths as text_view_size: wrapped at max_width, split at line breaks, or one
// line. Alignment, ellipsis and clipping apply to the single line alone.
void paint_text(Renderer* r, const View_Text& t, Rect rect) {
  if (t.selectable) record_rect(r, t.id, rect);
  float asc = text_ascent(r, t.size, t.font);
  float lh = measure_text(r, "", t.size, t.font).h;
  int lo = 0, hi = 0;
  clamp_selection(t.sel_start, t.sel_end, t.str.size(), lo, hi);
  bool sel = t.selectable && lo != hi;
  auto width_of = [&](std::string_view s) { return measure_text(r, s, t.size, t.font).w; };
  auto paint_lines = [&](std::span<std::string_view> lines, bool expand) {
    float top = rect.y;
    for (std::string_view line : lines) {
      // Lines are views into the text (or its expanded copy for wrapped
      // text); selections are byte offsets of the original text.
      size_t ls = line.data() >= t.str.data() && line.data() <= t.str.data() + t.str.size()
                      ? size_t(line.data() - t.str.data())
                      : 0;
      size_t le = ls + line.size();
      // Both ranges are half open, so a selection that merely touches the line paints nothing. A
      // line of bytes 10 to 20 under a selection of 5 to 13 is highlighted from 10 to 13.
      if (sel && size_t(lo) < le && size_t(hi) > ls) {
        size_t a = std::max<size_t>(lo, ls), b = std::min<size_t>(hi, le);
        float x0 = width_of(line.substr(0, a - ls)), x1 = width_of(line.substr(0, b - ls));
        p_rect(r, {rect.x + x0, top, x1 - x0, lh}, t.color_selection, 0);
      }
      // Tabs are expanded at the last moment, since the offsets above are worked out from where
      // the line lies in t.str.
      p_text(r, expand ? expand_tabs(line) : line, rect.x, top + asc, t.color, t.size, t.font);
      // A line the wrap broke off (not one after a line break) goes on the
      // one before it.
      if (t_log && !expand && top > rect.y && !t_log->records.empty() && ls > 0 && ls <= t.str.size()) {
        // The byte before the line tells how the wrap broke it: 1 after a space, 2 in the middle
        // of a word. After a line feed or carriage return the mark is left alone.
        const char before = t.str[ls - 1];
        if (before != '\n' && before != '\r') t_log->records.back().continues = before == ' ' ? 1 : 2;
      }
      top += lh;
    }
  };
  if (t.max_width > 0) {
    paint_lines(wrap_text(r, t.str, t.max_width, t.size, t.font), false);
    return;
  }
  if (!t.str.empty() &&
      (std::memchr(t.str.data(), '\n', t.str.size()) || std::memchr(t.str.data(), '\r', t.str.size()))) {
    paint_lines(split_lines(t.str), true);
    return;
  }
  std::string_view s = expand_tabs(t.str);
  if (t.overflow == Text_Overflow::Ellipsis && rect.w > 0) s = elide_to_width(r, s, t.font, rect.w, t.size);
  float ax = 0;
  if ((t.align == Cross_Align::Center || t.align == Cross_Align::End) && rect.w > 0) {
    float tw = width_of(s);
    // A text wider than the rect stays at the left edge, so its beginning remains visible.
    if (tw < rect.w) ax = t.align == Cross_Align::Center ? (rect.w - tw) / 2 : rect.w - tw;
  }
  if (sel) {
    float x0 = width_of(t.str.substr(0, lo)), x1 = width_of(t.str.substr(0, hi));
    p_rect(r, {rect.x + ax + x0, rect.y, x1 - x0, lh}, t.color_selection, 0);
  }
  bool clipped = t.overflow == Text_Overflow::Clip && rect.w > 0;
  if (clipped) p_push_clip(r, rect);
  p_text(r, s, rect.x + ax, rect.y + asc, t.color, t.size, t.font);
  if (clipped) p_pop_clip(r);
}

// Places segments that were laid out beforehand. For each it resolves the span's style, then
// paints background, selection, text and decorations in that order, so the text stays on top of
// both fills.
void paint_rich_text(Renderer* r, const View_Rich_Text& v, Rect rect) {
  if (v.selectable) record_rect(r, v.id, rect);
  Text* ts = r ? r->text : nullptr;
  float ds = v.size > 0 ? v.size : 14;
  size_t total = 0;
  for (const Text_Span& s : v.spans) total += s.str.size();
  int lo = 0, hi = 0;
  clamp_selection(v.sel_start, v.sel_end, total, lo, hi);
  bool sel = v.selectable && lo != hi;
  // Global start of each span's text.
  size_t* starts = temp_array<size_t>(v.spans.size() + 1);
  for (size_t i = 0; i < v.spans.size(); i++) starts[i + 1] = starts[i] + v.spans[i].str.size();
  std::vector<Link_Rect> links;
  float top = rect.y;
  for (const Rich_Line& line : v.lines) {
    for (const Rich_Segment& seg : line.segments) {
      // Segments may be older than the spans: an index out of range is skipped, and the byte range
      // is clamped to the span below.
      if (seg.span_idx < 0 || size_t(seg.span_idx) >= v.spans.size()) continue;
      const Text_Span& span = v.spans[seg.span_idx];
      int n = int(span.str.size());
      int bs = std::clamp(seg.byte_start, 0, n), be = std::clamp(seg.byte_end, bs, n);
      // The span's own font wins, then the bold and italic fonts of the text state. Without that
      // state the view's font is used for all weights.
      Font font = v.font;
      if (span.font != 0)
        font = span.font;
      else if (ts && span.weight == Text_Weight::Bold)
        font = span.italic ? ts->bold_italic_font : ts->bold_font;
      else if (ts && span.italic)
        font = ts->italic_font;
      Color c = span.color.a != 0 ? span.color : v.base;
      float size = span.size > 0 ? span.size : ds;
      float sx = rect.x + seg.x_offset, baseline = top + line.ascent;
      if (span.bg.a > 0) p_rect(r, {sx - 3, top - 1, seg.width + 6, line.height + 2}, span.bg, 3);
      if (sel) {
        int g = int(starts[seg.span_idx]);
        // Moves the selection into the span's own offsets: with g = 4, a segment of 0 to 6 and a
        // selection of 6 to 8, a is 2 and b is 4.
        if (lo < g + be && hi > g + bs) {
          int a = std::max(lo - g, bs), b = std::min(hi - g, be);
          float x0 = measure_text(r, span.str.substr(bs, a - bs), size, font).w;
          float x1 = measure_text(r, span.str.substr(bs, b - bs), size, font).w;
          p_rect(r, {sx + x0, top, x1 - x0, line.height}, v.color_selection, 0);
        }
      }
      if (be > bs) p_text(r, span.str.substr(bs, be - bs), sx, baseline, c, size, font);
      if (span.underline) p_rect(r, {sx, baseline + 2, seg.width, 1}, c, 0);
      if (span.strike) p_rect(r, {sx, baseline - 0.38f * line.ascent, seg.width, 1}, c, 0);
      // One rect per segment, so a link broken over two lines gets two. The address is copied, as
      // the list is handed on to the widget store.
      if (!span.link.empty()) links.push_back({{sx, top, seg.width, line.height}, std::string(span.link)});
    }
    top += line.height;
  }
  if (Widget_Store* ws = cur_widgets(r); ws && v.id != 0) link_rects_stamp(*ws, v.id, links);
}

}  // namespace

// Paints one view into rect and recurses into its children. For several kinds a zero width or
// height in the view means the allotted one, decided for each axis on its own. A null view paints
// nothing.
void render_view(Renderer* r, const View* v, Rect rect) {
  if (!v) return;
  switch (v->kind()) {
    case View_Kind::None:
    case View_Kind::Spacer: return;
    case View_Kind::Rect: {
      const View_Rect& x = *v->as<View_Rect>();
      p_rect(r, {rect.x, rect.y, x.size.x != 0 ? x.size.x : rect.w, x.size.y != 0 ? x.size.y : rect.h}, x.color,
             x.radius);
      return;
    }
    case View_Kind::Gradient_Rect: {
      const View_Gradient_Rect& g = *v->as<View_Gradient_Rect>();
      Rect d = {rect.x, rect.y, g.size.x != 0 ? g.size.x : rect.w, g.size.y != 0 ? g.size.y : rect.h};
      // A radius above half the shorter side would make the corners overlap.
      float rad = std::min({g.radius, d.w / 2, d.h / 2});
      p_gradient(r, d, g.c_tl, g.c_tr, g.c_br, g.c_bl, rad);
      return;
    }
    case View_Kind::Text: paint_text(r, *v->as<View_Text>(), rect); return;
    case View_Kind::Stack: paint_stack(r, *v->as<View_Stack>(), rect); return;
    case View_Kind::Wrap_Row: paint_wrap_row(r, *v->as<View_Wrap_Row>(), rect); return;
    case View_Kind::Clip: {
      const View_Clip& c = *v->as<View_Clip>();
      // The clip's own size counts, not the allotted one, and the child is laid out in that same
      // rectangle.
      Rect cr = {rect.x, rect.y, c.size.x, c.size.y};
      p_push_clip(r, cr);
      render_view(r, c.child, cr);
      p_pop_clip(r);
      return;
    }
    case View_Kind::Flex: render_view(r, v->as<View_Flex>()->child, rect); return;
    case View_Kind::Zone: {
      const View_Zone& z = *v->as<View_Zone>();
      render_view(r, z.child, rect);
      record_rect(r, z.id, rect);
      return;
    }
    case View_Kind::Opacity: {
      const View_Opacity& o = *v->as<View_Opacity>();
      // Factors multiply down the tree, so 0.5 inside 0.5 paints at 0.25. The old value is put
      // back for the siblings that follow. Without a current frame the child is still visited, as
      // its rects and log records are wanted.
      if (r && r->cur) {
        float saved = r->cur->alpha_multiplier;
        r->cur->alpha_multiplier = saved * std::clamp(o.factor, 0.0f, 1.0f);
        render_view(r, o.child, rect);
        r->cur->alpha_multiplier = saved;
      } else {
        render_view(r, o.child, rect);
      }
      return;
    }
    case View_Kind::Deferred: {
      const View_Deferred& d = *v->as<View_Deferred>();
      if (d.trampoline) {
        // The builder learns the final size, which is why this waits until painting. The built
        // view is a local and lives just for this call, so nothing may keep a pointer to it.
        View built = d.trampoline(d.ctx, d.data, d.build_raw, {rect.w, rect.h});
        render_view(r, &built, rect);
      }
      return;
    }
    case View_Kind::Canvas: {
      const View_Canvas& c = *v->as<View_Canvas>();
      if (!c.draw) return;
      Rect cr = {rect.x, rect.y, c.size.x != 0 ? c.size.x : rect.w, c.size.y != 0 ? c.size.y : rect.h};
      record_rect(r, c.id, cr);
      // The clip confines whatever the callback paints to the recorded rectangle, and is popped
      // here, so the callback has to balance its own pushes.
      p_push_clip(r, cr);
      c.draw(c.user, Canvas_Painter{r, cr});
      p_pop_clip(r);
      return;
    }
    case View_Kind::Scroll: paint_scroll(r, *v->as<View_Scroll>(), rect); return;
    case View_Kind::Split: paint_split(r, *v->as<View_Split>(), rect); return;
    case View_Kind::Image: paint_image(r, *v->as<View_Image>(), rect); return;
    case View_Kind::Spinner: paint_spinner(r, *v->as<View_Spinner>(), rect); return;
    case View_Kind::Progress: paint_progress(r, *v->as<View_Progress>(), rect); return;
    case View_Kind::Rich_Text: paint_rich_text(r, *v->as<View_Rich_Text>(), rect); return;
    case View_Kind::Button:
    case View_Kind::Text_Input:
    case View_Kind::Checkbox:
    case View_Kind::Radio:
    case View_Kind::Toggle:
    case View_Kind::Slider:
    case View_Kind::Select:
    case View_Kind::Link: paint_widget_view(r, v, rect); return;
    case View_Kind::Overlay:
    case View_Kind::Tooltip:
    case View_Kind::Dialog:
    case View_Kind::Toast: paint_popup_view(r, v, rect); return;
  }
}

}  // namespace orvel
