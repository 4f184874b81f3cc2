// The clip stack: pushes intersect with the top and retarget or open a batch
// range with the matching pixel scissor.
#include <algorithm>
#include <cmath>

#include "orvel/render/clip.h"
#include "orvel/render/internal.h"

namespace orvel {

// Products are truncated toward zero, not rounded, so a clip never reaches
// into a pixel its rectangle only partly covers on the left or top.
static int64_t trunc_px(float v) {
  if (!(v == v)) return 0;
  double d = std::trunc((double)v);
  return (int64_t)std::clamp(d, -2147483648.0, 2147483647.0);
}

void clip_to_scissor(const Window_Target* t, Rect rc, uint32_t out[4]) {
  float s = t->scale;
  int64_t px0 = std::max<int64_t>(0, trunc_px(rc.x * s));
  int64_t px1 = std::min<int64_t>(t->fb_size_px[0], trunc_px((rc.x + rc.w) * s));
  int64_t py0 = std::max<int64_t>(0, trunc_px(rc.y * s));
  int64_t py1 = std::min<int64_t>(t->fb_size_px[1], trunc_px((rc.y + rc.h) * s));
  if (px1 > px0 && py1 > py0) {
    out[0] = (uint32_t)px0;
    out[1] = (uint32_t)py0;
    out[2] = (uint32_t)(px1 - px0);
    out[3] = (uint32_t)(py1 - py0);
  } else {
    out[0] = out[1] = out[2] = out[3] = 0;
  }
}

static void clip_open_range(Renderer* r, Rect rc) {
  Window_Target* t = r->cur;
  Batch& b = t->batch;
  uint32_t sc[4];
  clip_to_scissor(t, rc, sc);
  const uint32_t count = (uint32_t)b.indices.size();
  if (!b.ranges.empty() && b.ranges.back().index_start == count) {
    std::copy(sc, sc + 4, b.ranges.back().clip);
    return;
  }
  Batch_Range rg;
  std::copy(sc, sc + 4, rg.clip);
  rg.index_start = count;
  b.ranges.push_back(rg);
}

void push_clip(Renderer* r, Rect rect) {
  if (!r || !r->cur) return;
  auto& st = r->cur->batch.clip_stack;
  Rect e = rect;
  if (!st.empty()) {
    const Rect& top = st.back();
    float x0 = std::max(rect.x, top.x), y0 = std::max(rect.y, top.y);
    float x1 = std::min(rect.x + rect.w, top.x + top.w);
    float y1 = std::min(rect.y + rect.h, top.y + top.h);
    e = (x1 > x0 && y1 > y0) ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{0, 0, 0, 0};
  }
  st.push_back(e);
  clip_open_range(r, e);
}

void pop_clip(Renderer* r) {
  if (!r || !r->cur) return;
  auto& st = r->cur->batch.clip_stack;
  if (st.empty()) return;
  st.pop_back();
  Window_Target* t = r->cur;
  clip_open_range(r, st.empty() ? Rect{0, 0, (float)t->fb_size[0], (float)t->fb_size[1]} : st.back());
}

bool current_clip(const Renderer* r, Rect* out) {
  if (!r || !r->cur || r->cur->batch.clip_stack.empty()) return false;
  if (out) *out = r->cur->batch.clip_stack.back();
  return true;
}

}  // namespace orvel
