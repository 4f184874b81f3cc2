// The scene canvas's painter: background, grid, guides, game frame, node
// overlays, selection, box, rulers, zoom badge and the cursor's position.
// It reads ViewportData only and queues nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "editor/store/selection.h"
#include "editor/main_view/viewport_view.h"
#include "editor/viewport/viewport_grid.h"
#include "editor/viewport/viewport_math.h"
#include "orvel/paint/paint_log.h"
#include "orvel/render/clip.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"

namespace ambervane_editor {

namespace {

using orvel::Rect;
using orvel::Renderer;

void fill(Renderer* r, Rect rect, orvel::Color c, float radius = 0) {
  const float col[4] = {c.r, c.g, c.b, c.a};
  orvel::draw_rect(r, rect, col, radius);
}
void outline(Renderer* r, Rect rect, float thickness, orvel::Color c, float radius = 0) {
  const float col[4] = {c.r, c.g, c.b, c.a};
  orvel::draw_rect_outline(r, rect, thickness, col, radius);
}
orvel::Color alpha(orvel::Color c, float a) { return {c.r, c.g, c.b, a}; }

// Text with its top-left corner at (x, y).
void textAt(Renderer* r, const orvel::Theme& th, std::string_view t, float x, float y, orvel::Color c, float size = 0) {
  if (size <= 0) size = th.font_xs;
  orvel::draw_text(r, t, x, y + orvel::text_ascent(r, size, 0), c, size, 0);
}

// A reading over the scene (the zoom, the cursor's position) on a plate of
// the theme's surface in the theme's text colour, so it reads in a light
// theme as in a dark one over whatever the scene shows; `fromRight` puts
// the plate's right edge at x.
void badge(Renderer* r, const orvel::Theme& th, std::string_view t, float x, float y, bool fromRight) {
  const orvel::Text_Size sz = orvel::measure_text(r, t, th.font_xs, 0);
  const float w = std::max(sz.w + 16, 48.0f);
  const Rect plate{fromRight ? x - w : x, y, w, 20};
  const orvel::Color bg = alpha(th.surface, 0.9f);
  fill(r, plate, bg, 4);
  orvel::paint_log_note(orvel::Paint_Op::Rect, plate, bg, 4);
  const float tx = plate.x + (w - sz.w) / 2, ty = y + 3;
  textAt(r, th, t, tx, ty, th.fg);
  orvel::paint_log_note(orvel::Paint_Op::Text, {tx, ty, sz.w, th.font_xs}, th.fg, 0, t);
}

// The texts placed in the scene this frame; emptied as each frame starts.
std::vector<Rect>& placedLabels() {
  static thread_local std::vector<Rect> placed;
  return placed;
}

// Labels asked for this frame, and those drawn (the places kept, of the
// labels that can still be seen, are placedLabels()).
size_t& askedLabels() {
  static thread_local size_t asked = 0;
  return asked;
}
size_t& drawnLabels() {
  static thread_local size_t drawn = 0;
  return drawn;
}
// The height of the last label plate measured in this frame (0: none yet).
float& lastPlateHeight() {
  static thread_local float h = 0;
  return h;
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

float srgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

Rect boxBetween(Vec2 a, Vec2 b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// The preview image, or the plain background before there is one. The
// image's top-left renderSize part holds the picture (the shared target may
// be larger than the render).
void drawBackground(const ViewportData& d, Renderer* r, Rect clip) {
  if (!d.hasRender) {
    fill(r, clip, Viewport_Srgb(0x101218));
    return;
  }
  orvel::Image_Entry* e = orvel::image_cache_get(r, "viewport-render");
  if (!e) return;
  float u = e->width > 0 ? std::clamp(float(d.renderSize[0]) / float(e->width), 0.0f, 1.0f) : 1.0f;
  float v = e->height > 0 ? std::clamp(float(d.renderSize[1]) / float(e->height), 0.0f, 1.0f) : 1.0f;
  const float uv0[2] = {0, 0}, uv1[2] = {u, v}, white[4] = {1, 1, 1, 1};
  orvel::batch_push_image(r, e->dset, clip, uv0, uv1, white, 0);
}

void drawGrid(const ViewportData& d, Renderer* r, Rect clip) {
  const State& s = *d.state;
  const ViewportState& v = s.viewport;
  const ambervane::GridSettings& g = s.project.grid;
  float sx = 0, sy = 0;
  if (!v.showGrid || !Viewport_GridStep(v.zoom, float(g.size[0]), float(g.size[1]), &sx, &sy)) return;
  float axisA = std::min(1.0f, float(std::max(g.opacity, g.majorOpacity)) / 100 + 0.15f);
  const orvel::Color colours[3] = {{0.42f, 0.42f, 0.44f, axisA},
                                   {0.31f, 0.31f, 0.32f, float(g.majorOpacity) / 100},
                                   {0.22f, 0.22f, 0.23f, float(g.opacity) / 100}};
  static thread_local std::vector<GridLine> lines;
  Viewport_GridLines(v.pan.x, v.size.x, clip.w, v.zoom, sx, g.majorEvery, lines);
  for (const GridLine& l : lines) fill(r, {clip.x + l.at, clip.y, 1, clip.h}, colours[l.kind]);
  Viewport_GridLines(v.pan.y, v.size.y, clip.h, v.zoom, sy, g.majorEvery, lines);
  for (const GridLine& l : lines) fill(r, {clip.x, clip.y + l.at, clip.w, 1}, colours[l.kind]);
}

void guideLine(Renderer* r, Rect clip, const ViewportState& v, const Guide& g, orvel::Color c) {
  float at = Viewport_GuideLocal(v, g);
  if (!std::isfinite(at)) return;
  if (g.vertical)
    fill(r, {clip.x + at, clip.y, 1, clip.h}, c);
  else
    fill(r, {clip.x, clip.y + at, clip.w, 1}, c);
}

void drawGuides(const ViewportData& d, Renderer* r, Rect clip) {
  const State& s = *d.state;
  const SceneDef* scene = State_CurrentScene(s);
  const GuideDrag& gd = d.guideDrag;
  if (!s.viewport.guidesHidden && scene)
    for (size_t i = 0; i < scene->guides.size(); ++i)
      if (!(gd.active && gd.index == int64_t(i)))
        guideLine(r, clip, s.viewport, scene->guides[i], {0.25f, 0.8f, 0.95f, 0.85f});
  if (gd.active) guideLine(r, clip, s.viewport, Guide{gd.vertical, gd.at}, {0.25f, 0.8f, 0.95f, 1.0f});
}

void drawGameFrame(const ViewportData& d, Renderer* r, Rect clip) {
  const State& s = *d.state;
  Vec2 a = Viewport_WorldToLocal(s.viewport, {0, 0});
  Vec2 b = Viewport_WorldToLocal(s.viewport, s.project.gameSize);
  orvel::Color c{0.93f, 0.36f, 0.36f, 0.6f};
  outline(r, {clip.x + a.x, clip.y + a.y, b.x - a.x, b.y - a.y}, 1, c);
  char t[96];
  std::snprintf(t, sizeof t, "%.0f x %.0f", double(s.project.gameSize.x), double(s.project.gameSize.y));
  ViewportLabel_Draw(r, d.theme, t, clip.x + a.x, clip.y + a.y - 16, c);
}

void drawBox(const ViewportData& d, Renderer* r, Rect clip) {
  const ViewportState& v = d.state->viewport;
  if (v.drag.mode != DragMode::Box) return;
  Vec2 a = Viewport_WorldToLocal(v, v.drag.startMouse), b = Viewport_WorldToLocal(v, v.drag.mouse);
  Rect box = boxBetween({clip.x + a.x, clip.y + a.y}, {clip.x + b.x, clip.y + b.y});
  fill(r, box, alpha(d.theme.primary, 0.15f));
  outline(r, box, 1, d.theme.primary);
}

// The cell under the pointer, or the rectangle a Rectangle stroke covers.
void drawTileCells(const ViewportData& d, Renderer* r, Rect clip) {
  if (!d.tileCells) return;
  const ViewportState& v = d.state->viewport;
  Vec2 a = Viewport_WorldToLocal(v, d.tileA), b = Viewport_WorldToLocal(v, d.tileB);
  Rect box = boxBetween({clip.x + a.x, clip.y + a.y}, {clip.x + b.x, clip.y + b.y});
  fill(r, box, alpha(d.theme.primary, 0.2f));
  outline(r, box, 2, d.theme.primary);
}

bool mouseInClip(const ViewportData& d, Rect clip) {
  return d.mouse.x >= clip.x && d.mouse.y >= clip.y && d.mouse.x < clip.x + clip.w && d.mouse.y < clip.y + clip.h;
}

void drawRulers(const ViewportData& d, Renderer* r, Rect R, Rect clip) {
  const orvel::Theme& th = d.theme;
  const ViewportState& v = d.state->viewport;
  fill(r, {R.x, R.y, R.w, kRulerSize}, th.surface);
  fill(r, {R.x, R.y, kRulerSize, R.h}, th.surface);
  fill(r, {R.x, R.y + kRulerSize - 1, R.w, 1}, th.border);
  fill(r, {R.x + kRulerSize - 1, R.y, 1, R.h}, th.border);
  if (!(v.zoom > 0)) return;
  static thread_local std::vector<RulerTick> ticks;
  char label[64];
  bool inside = mouseInClip(d, clip);
  orvel::push_clip(r, {R.x + kRulerSize, R.y, clip.w, kRulerSize});
  Viewport_RulerTicks(v.pan.x, v.size.x, clip.w, v.zoom, ticks);
  for (const RulerTick& t : ticks) {
    float len = t.major ? 13.2f : 5.5f;
    fill(r, {clip.x + t.at, R.y + kRulerSize - len, 1, len}, th.fg_muted);
    if (!t.major) continue;
    std::snprintf(label, sizeof label, "%.0f", t.value);
    // Only whole numbers: one that would run under the left ruler or off
    // the end is left out rather than cut.
    float x = clip.x + t.at + 3, w = orvel::measure_text(r, label, th.font_xs, 0).w;
    if (x < clip.x || x + w > clip.x + clip.w) continue;
    textAt(r, th, label, x, R.y + 1, th.fg_muted);
  }
  if (inside) fill(r, {d.mouse.x, R.y, 1, kRulerSize}, th.primary);
  orvel::pop_clip(r);
  orvel::push_clip(r, {R.x, R.y + kRulerSize, kRulerSize, clip.h});
  Viewport_RulerTicks(v.pan.y, v.size.y, clip.h, v.zoom, ticks);
  for (const RulerTick& t : ticks) {
    float len = t.major ? 13.2f : 5.5f;
    fill(r, {R.x + kRulerSize - len, clip.y + t.at, len, 1}, th.fg_muted);
    if (!t.major) continue;
    std::snprintf(label, sizeof label, "%.0f", t.value);
    // The ruler is narrow: a long number (-4000) is drawn smaller to fit,
    // and left out when even that would cut it, never shown cut short.
    float size = th.font_xs, room = kRulerSize - 3;
    orvel::Text_Size sz = orvel::measure_text(r, label, size, 0);
    if (sz.w > room) {
      size = std::floor(size * room / sz.w);
      if (size < th.font_xs * 0.6f) continue;
      sz = orvel::measure_text(r, label, size, 0);
      if (sz.w > room) continue;
    }
    float y = clip.y + t.at + 2;
    if (y < clip.y || y + sz.h > clip.y + clip.h) continue;
    textAt(r, th, label, R.x + 2, y, th.fg_muted, size);
  }
  if (inside) fill(r, {R.x, d.mouse.y, kRulerSize, 1}, th.primary);
  orvel::pop_clip(r);
}

}  // namespace

namespace {

// Where a text wanting `want` settles among those placed: each move puts it
// below the first text it meets, in the order the texts were placed. It
// only ever moves down, so a text beside it can never be met and one wholly
// above it is never met again: only the others are looked at, which keeps a
// crowd of labels on one spot from costing the cube of their number. It
// stops once pushed to `bottom` or past it.
Rect settle(const std::vector<Rect>& placed, Rect want, float bottom) {
  Rect at = want;
  if (at.y >= bottom) return at;
  thread_local std::vector<uint32_t> near;
  near.clear();
  for (size_t i = 0; i < placed.size(); ++i) {
    const Rect& p = placed[i];
    if (p.x < at.x + at.w && at.x < p.x + p.w && at.y < p.y + p.h) near.push_back(uint32_t(i));
  }
  auto above = [&](uint32_t i) { return placed[i].y + placed[i].h <= at.y; };
  size_t first = 0;
  for (;;) {
    while (first < near.size() && above(near[first])) ++first;
    const Rect* hit = nullptr;
    for (size_t k = first; k < near.size() && !hit; ++k)
      if (overlaps(placed[near[k]], at)) hit = &placed[near[k]];
    if (!hit) break;
    at.y = hit->y + hit->h + 1;
    if (at.y >= bottom) break;
  }
  return at;
}

}  // namespace

Rect ViewportLabel_Place(std::vector<Rect>& placed, Rect want, float bottom) {
  // Pushed past the bottom, a text is never shown, and neither is a later
  // text that meets it (texts only move down): it stays out of the list, so
  // a crowd on one spot costs what the canvas holds, not the square of the
  // crowd.
  const Rect at = settle(placed, want, bottom);
  if (at.y < bottom) placed.push_back(at);
  return at;
}

void ViewportLabel_Draw(Renderer* r, const orvel::Theme& th, std::string_view text, float x, float y, orvel::Color c) {
  // A crowd of labels pushes its later members down past the canvas, where
  // the clip hides them: they put nothing into the batch.
  Rect clip;
  const bool clipped = orvel::current_clip(r, &clip);
  const float bottom = clipped ? clip.y + clip.h : std::numeric_limits<float>::infinity();
  ++askedLabels();
  // A plate as tall as the last one measured, with no text, meets only what
  // this text's plate would meet: when even it is pushed past the bottom,
  // the text is taken to be too and isn't measured, which in a crowd of
  // thousands of names on one spot is most of a frame.
  float& lineH = lastPlateHeight();
  if (clipped && lineH > 0 && settle(placedLabels(), Rect{x - 2, y - 1, 4, lineH}, bottom).y >= bottom) return;
  orvel::Text_Size sz = orvel::measure_text(r, text, th.font_xs, 0);
  lineH = sz.h + 2;
  Rect at = ViewportLabel_Place(placedLabels(), Rect{x - 2, y - 1, sz.w + 4, sz.h + 2}, bottom);
  if (clipped && !overlaps(at, clip)) return;
  ++drawnLabels();
  fill(r, at, {0, 0, 0, 0.5f}, 3);
  textAt(r, th, text, at.x + 2, at.y + 1, c);
}

ViewportLabelCount ViewportLabel_LastFrame() { return {askedLabels(), drawnLabels()}; }

void ViewportLabel_BeginFrame() {
  placedLabels().clear();
  askedLabels() = 0;
  drawnLabels() = 0;
  lastPlateHeight() = 0;
}

orvel::Color Viewport_Srgb(uint32_t rgb, float a) {
  // Every marker asks for its colour each frame: the 256 byte values go
  // through the transfer function once.
  static const std::array<float, 256> linear = [] {
    std::array<float, 256> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = srgbToLinear(float(i) / 255);
    return t;
  }();
  return {linear[(rgb >> 16) & 0xff], linear[(rgb >> 8) & 0xff], linear[rgb & 0xff], a};
}

void drawViewport(ViewportData* data, const orvel::Canvas_Painter& painter) {
  if (!data || !data->state || !State_CurrentScene(*data->state)) return;
  const ViewportData& d = *data;
  Renderer* r = painter.r;
  const Rect R = painter.bounds;
  const Rect clip{R.x + kRulerSize, R.y + kRulerSize, R.w - kRulerSize, R.h - kRulerSize};
  const ViewportState& v = d.state->viewport;
  const bool zoomed = v.zoom > 0;
  ViewportLabel_BeginFrame();
  if (clip.w > 0 && clip.h > 0) {
    orvel::push_clip(r, clip);
    drawBackground(d, r, clip);
    drawGrid(d, r, clip);
    if (zoomed) {
      drawGuides(d, r, clip);
      drawGameFrame(d, r, clip);
      Viewport_DrawNodeOverlays(d, r, R);
      drawSelection(d, r, R);
      drawBox(d, r, clip);
      drawTileCells(d, r, clip);
    }
    orvel::pop_clip(r);
  }
  drawRulers(d, r, R, clip);
  const orvel::Theme& th = d.theme;
  char t[64];
  std::snprintf(t, sizeof t, "%.0f%%", double(v.zoom) * 100);
  badge(r, th, t, R.x + R.w - 8, R.y + R.h - 26, true);
  if (zoomed && mouseInClip(d, clip)) {
    Vec2 w = Viewport_LocalToWorld(v, {d.mouse.x - clip.x, d.mouse.y - clip.y});
    std::snprintf(t, sizeof t, "%.0f, %.0f", double(w.x), double(w.y));
    badge(r, th, t, clip.x + 4, R.y + R.h - 26, false);
  }
}

}  // namespace ambervane_editor
