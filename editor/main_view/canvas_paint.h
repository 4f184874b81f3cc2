// Small painting steps the tool canvases share (the state machine's graph,
// the dialogue's graph): a filled rectangle, a text set on its baseline, and
// whether a segment's box meets the visible rectangle.
#pragma once

#include <algorithm>
#include <string_view>

#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"

namespace ambervane_editor::canvas_paint {

inline void fill(orvel::Renderer* r, orvel::Rect rect, orvel::Color c, float radius = 0) {
  const float col[4] = {c.r, c.g, c.b, c.a};
  orvel::draw_rect(r, rect, col, radius);
}

inline void textAt(orvel::Renderer* r, std::string_view t, float x, float y, orvel::Color c, float size) {
  orvel::draw_text(r, t, x, y + orvel::text_ascent(r, size, 0), c, size, 0);
}

inline bool meets(orvel::Rect v, float x0, float y0, float x1, float y1) {
  return std::max(x0, x1) >= v.x && std::min(x0, x1) <= v.x + v.w && std::max(y0, y1) >= v.y &&
         std::min(y0, y1) <= v.y + v.h;
}

}  // namespace ambervane_editor::canvas_paint
