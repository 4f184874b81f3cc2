// A view tree painted offscreen and read back (the drag icon).
#include <algorithm>
#include <cmath>

#include "orvel/render/offscreen.h"
#include "orvel/paint/paint.h"

namespace orvel {

namespace {
// Measured sizes come from application data: clamp before converting.
uint32_t side_px(float v) {
  float s = v + 0.5f;
  if (!(s >= 1)) return 1;  // also NaN
  if (s >= (float)OFFSCREEN_MAX_SIDE) return OFFSCREEN_MAX_SIDE;
  return (uint32_t)s;
}
}  // namespace

bool render_view_to_pixels(Renderer* r, const View* v, Offscreen_Pixels* out) {
  *out = Offscreen_Pixels{};
  if (!r || !r->cur || !v) return false;
  Vec2 sz = view_size(r, v);
  uint32_t w = side_px(sz.x), h = side_px(sz.y);
  offscreen_begin(r, w, h);
  render_view(r, v, Rect{0, 0, sz.x, sz.y});
  return offscreen_render(r, out);
}

}  // namespace orvel
