#include "orvel/widgets/widget_common.h"

#include <time.h>

namespace orvel {

int64_t widget_now_ns() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void popup_fade_step(Widget_Store& store, float& anim_t, int64_t& anim_prev_ns, int64_t now_ns) {
  int64_t elapsed = anim_prev_ns ? now_ns - anim_prev_ns : 0;
  if (elapsed <= 0 || elapsed >= 200000000) elapsed = 0;
  anim_t += float(double(elapsed) / 1e9 / 0.12);
  if (anim_t > 1) anim_t = 1;
  anim_prev_ns = now_ns;
  if (anim_t < 1) widget_request_frame_at(store, now_ns + 16000000);
}

}  // namespace orvel

#include "orvel/render/renderer.h"
#include "orvel/text/text.h"

namespace orvel {

bool window_logical_size(const Ctx_Base* ctx, float* w, float* h) {
  if (!ctx->renderer || !ctx->renderer->cur) return false;
  *w = float(ctx->renderer->cur->fb_size[0]);
  *h = float(ctx->renderer->cur->fb_size[1]);
  return true;
}

float line_height(const Ctx_Base* ctx, float size, float fallback) {
  if (!ctx->renderer) return fallback;
  float h = measure_text(ctx->renderer, "Ag", size, 0).h;
  return h > 0 ? h : fallback;
}

}  // namespace orvel
