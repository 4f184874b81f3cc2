// Gallery pages drawn straight through the shape procedures: every shape
// kind, gradients and nested clips.
#include <cmath>

#include "gallery.h"
#include "orvel/render/clip.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"

namespace gallery {
namespace {

const float WHITE[4] = {1, 1, 1, 1};

// Callers pass a y of 8 above the shapes that the label names.
void label(Renderer* r, float x, float y, std::string_view s) {
  draw_text(r, s, x, y, Color{0.62f, 0.65f, 0.72f, 1}, 13, 0);
}

// Every position is an offset from the canvas bounds, so the drawing moves with its view. Rows
// start at y0, y0 + 110 and y0 + 240. The furthest shapes end 1038 to the right of the bounds'
// left edge and 364 below the top, which is what the minimum size in shapes_page() has to cover.
void draw_shapes(void*, const Canvas_Painter& p) {
  Renderer* r = p.r;
  float x0 = p.bounds.x + 8, y0 = p.bounds.y + 24;
  const float blue[4] = {0.12f, 0.33f, 1.0f, 1};
  const float green[4] = {0.05f, 0.55f, 0.15f, 1};
  const float orange[4] = {1.0f, 0.35f, 0.02f, 1};
  const float pink[4] = {0.9f, 0.1f, 0.4f, 1};
  const float shadow[4] = {0, 0, 0, 0.6f};
  const float no_offset[2] = {0, 0};
  const float down[2] = {0, 6};

  // Row 1: rectangles with radii, shadows and outlines.
  label(r, x0, y0 - 8, "rectangles: radius 0, 8, 20, capsule");
  // The last radius, 40, is more than half the height of 64, which is how the capsule in the label
  // comes about.
  float radii[4] = {0, 8, 20, 40};
  for (int i = 0; i < 4; ++i) draw_rect(r, Rect{x0 + i * 110.f, y0, 96, 64}, i % 2 ? green : blue, radii[i]);
  label(r, x0 + 460, y0 - 8, "shadows");
  // A shadow goes down before its rectangle, with the same Rect and radius; in the other order it
  // would lie over the shape. This one is shifted 6 down, while the pink one has no offset and
  // reads as a glow on all sides.
  draw_shadow(r, Rect{x0 + 470, y0 + 4, 90, 56}, 10, 14, shadow, down);
  draw_rect(r, Rect{x0 + 470, y0 + 4, 90, 56}, WHITE, 10);
  draw_shadow(r, Rect{x0 + 590, y0 + 4, 90, 56}, 28, 24, pink, no_offset);
  draw_rect(r, Rect{x0 + 590, y0 + 4, 90, 56}, pink, 28);
  label(r, x0 + 720, y0 - 8, "outlines");
  draw_rect_outline(r, Rect{x0 + 720, y0, 90, 64}, 2, orange, 0);
  draw_rect_outline(r, Rect{x0 + 830, y0, 90, 64}, 4, orange, 16);
  draw_rect_outline(r, Rect{x0 + 940, y0, 90, 64}, 1, WHITE, 9);

  // Row 2: strokes, polylines, polygons.
  float y1 = y0 + 110;
  label(r, x0, y1 - 8, "stroke with varying width");
  Stroke_Point stroke[24];
  // Dividing by 23, not 24, makes t reach exactly 1 at the last point, so the stroke ends at x0 +
  // 200. The height follows one full sine wave. The width factor follows half a wave, from 0.2 at
  // the ends to 1.0 in the middle.
  for (int i = 0; i < 24; ++i) {
    float t = float(i) / 23.f;
    stroke[i] = {x0 + t * 200, y1 + 40 + std::sin(t * 6.28f) * 28, 0.2f + 0.8f * std::sin(t * 3.14f)};
  }
  draw_stroke(r, stroke, true, 14, blue);
  label(r, x0 + 240, y1 - 8, "polyline");
  float zig[6][2] = {{x0 + 240, y1 + 70}, {x0 + 280, y1 + 10}, {x0 + 320, y1 + 70},
                     {x0 + 360, y1 + 10}, {x0 + 400, y1 + 70}, {x0 + 440, y1 + 30}};
  draw_polyline(r, zig, 4, WHITE);
  label(r, x0 + 480, y1 - 8, "polygons: concave L, star");
  // The corners follow the outline in order, with the inward one at (520, 50). That notch makes
  // the shape concave, so a fill that assumed a convex outline would spill into it.
  float ell[6][2] = {{x0 + 480, y1},      {x0 + 520, y1},      {x0 + 520, y1 + 50},
                     {x0 + 580, y1 + 50}, {x0 + 580, y1 + 80}, {x0 + 480, y1 + 80}};
  draw_polygon(r, ell, true, green);
  float star[10][2];
  // Ten corners 36 degrees apart (0.6283 radians) alternate between radius 40 and 16, which gives
  // five points. The start at -90 degrees is straight up because y grows downwards: corner 0 lies
  // at (x0 + 660, y1 + 2).
  for (int i = 0; i < 10; ++i) {
    float a = -1.5708f + float(i) * 0.6283f;
    float rad = i % 2 ? 16 : 40;
    star[i][0] = x0 + 660 + std::cos(a) * rad;
    star[i][1] = y1 + 42 + std::sin(a) * rad;
  }
  draw_polygon(r, star, true, orange);
  label(r, x0 + 720, y1 - 8, "circles and rings");
  float c1[2] = {x0 + 760, y1 + 40}, c2[2] = {x0 + 850, y1 + 40}, c3[2] = {x0 + 950, y1 + 40};
  draw_circle(r, c1, 34, pink);
  draw_ring(r, c2, 30, 6, blue);
  draw_circle(r, c3, 10, WHITE);
  draw_ring(r, c3, 28, 2, WHITE);
  draw_ring(r, c3, 38, 1, green);

  // Row 3: gradients, triangles with per-vertex colours, nested clips.
  float y2 = y1 + 130;
  label(r, x0, y2 - 8, "gradients");
  const float g_tl[4] = {1, 0, 0, 1}, g_tr[4] = {0, 1, 0, 1}, g_br[4] = {0, 0, 1, 1}, g_bl[4] = {1, 1, 0, 1};
  draw_gradient_rect(r, Rect{x0, y2, 180, 90}, g_tl, g_tr, g_br, g_bl, 0);
  const float k0[4] = {0, 0, 0, 1};
  // Corners go top left, top right, bottom right, bottom left. Black, white, white, black is
  // therefore a ramp from left to right.
  draw_gradient_rect(r, Rect{x0 + 200, y2, 180, 90}, k0, WHITE, WHITE, k0, 24);
  label(r, x0 + 400, y2 - 8, "triangles, per-vertex colour");
  float tri[3][2] = {{x0 + 400, y2 + 90}, {x0 + 460, y2}, {x0 + 520, y2 + 90}};
  float cols[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  draw_tris_vc(r, tri, cols);
  label(r, x0 + 560, y2 - 8, "nested clips");
  Rect outer{x0 + 560, y2, 220, 100};
  draw_rect_outline(r, outer, 1, WHITE, 0);
  // Each push_clip() needs its pop_clip(), in reverse order; a clip left behind would also cut
  // whatever is drawn after this canvas.
  push_clip(r, outer);
  // The centre is the bottom left corner of the outer clip, so only the upper right quarter of the
  // circle remains.
  float big[2] = {x0 + 560, y2 + 100};
  draw_circle(r, big, 90, blue);  // cut by the outer clip
  Rect inner{x0 + 640, y2 + 20, 120, 60};
  push_clip(r, inner);
  draw_rect(r, Rect{x0 + 600, y2, 200, 100}, orange, 0);  // only the inner part shows
  // The centre of the inner clip. The clip reaches 30 above and below it, so a radius of 40 loses
  // 10 at the top and at the bottom.
  float small[2] = {x0 + 700, y2 + 50};
  draw_circle(r, small, 40, pink);
  pop_clip(r);
  // The bar runs from 540 to 840 and the outer clip from 560 to 780, so 220 of its 300 are left.
  draw_rect(r, Rect{x0 + 540, y2 + 85, 300, 6}, green, 3);  // back to the outer clip
  pop_clip(r);
}

View shapes_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  View_Canvas c;
  c.id = 0;
  c.draw = draw_shapes;
  // Leaves a small margin around the extents of draw_shapes(); a shape added further right or down
  // needs a larger minimum.
  c.min = Vec2{1060, 380};
  return col({gallery_text(ctx,
                           "Rectangles, shadows, outlines, strokes, polylines, polygons, "
                           "circles, rings, gradients and nested clips, drawn by a canvas."),
              c},
             ctx->theme->spacing_md);
}

}  // namespace

GALLERY_PAGE("Shapes", 10, shapes_page);

}  // namespace gallery
