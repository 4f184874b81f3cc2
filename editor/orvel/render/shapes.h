// Shape drawing into the current window target's batch: rectangles with
// analytic rounded corners, soft shadows, outlines, strokes, polylines,
// polygons, circles, rings and raw triangle lists. Nothing here clips: what is
// drawn lands in the range the clip stack opened last.
#pragma once
#include <span>

#include "orvel/core/types.h"

namespace orvel {

struct Renderer;

// x, y and a width factor (clamped to 0..1) that scales the stroke width.
struct Stroke_Point {
  float x = 0, y = 0, w = 1;
};

using Point2 = float[2];

void draw_rect(Renderer* r, Rect rect, const float color[4], float radius);
void draw_shadow(Renderer* r, Rect rect, float radius, float blur, const float color[4], const float offset[2]);
void draw_rect_outline(Renderer* r, Rect rect, float thickness, const float color[4], float radius);
void draw_stroke(Renderer* r, std::span<const Stroke_Point> points, bool fringe, float width, const float color[4]);
// Points are x, y pairs.
void draw_polyline(Renderer* r, std::span<const float[2]> points, float width, const float color[4]);
void draw_polygon(Renderer* r, std::span<const float[2]> points, bool fringe, const float color[4]);
void draw_circle(Renderer* r, const float center[2], float radius, const float color[4]);
void draw_ring(Renderer* r, const float center[2], float radius, float thickness, const float color[4]);
// Every three consecutive points form one triangle.
void draw_triangles(Renderer* r, std::span<const float[2]> points, const float color[4]);
void draw_tris_vc(Renderer* r, std::span<const float[2]> points, std::span<const float[4]> colors);

// A rectangle whose four corners carry their own colours (top-left,
// top-right, bottom-right, bottom-left), shaped like draw_rect.
void draw_gradient_rect(Renderer* r, Rect rect, const float c_tl[4], const float c_tr[4], const float c_br[4],
                        const float c_bl[4], float radius);

}  // namespace orvel
