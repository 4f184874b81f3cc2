/*
 * Shared timing, focus and measuring helpers for widgets. Open modal layers stand in modal_layers
 * in opening order, and each keeps the focus to restore in its Popup_Memory. Taking pushes a
 * layer, returning removes it.
 */
#include "orvel/widgets/widget_common.h"

#include <time.h>

#include <algorithm>

namespace orvel {

int64_t widget_now_ns() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void popup_fade_step(Widget_Store& store, float& anim_t, int64_t& anim_prev_ns, int64_t now_ns) {
  int64_t elapsed = anim_prev_ns ? now_ns - anim_prev_ns : 0;
  // The first step, a clock set back and a gap of 200 ms or more add nothing, so the fade can't
  // jump; a 16 ms step adds about 0.13.
  if (elapsed <= 0 || elapsed >= 200000000) elapsed = 0;
  anim_t += float(double(elapsed) / 1e9 / 0.12);
  if (anim_t > 1) anim_t = 1;
  anim_prev_ns = now_ns;
  if (anim_t < 1) widget_request_frame_at(store, now_ns + 16000000);
}

void modal_focus_take(Widget_Store& store, Widget_ID layer, Popup_Memory& pm, Widget_ID into) {
  std::vector<Widget_ID>& layers = store.modal_layers;
  // A layer that went without closing (no longer built) holds nothing.
  std::erase_if(layers, [&](Widget_ID id) {
    auto it = store.states.find(id);
    // A layer not yet built this frame still counts: in frame 10, one last used in 9 stays and one
    // from 8 goes.
    return id != layer && (it == store.states.end() || it->second.last_frame + 1 < store.frame);
  });
  // Taking twice must not overwrite focus_return with a widget inside the layer.
  if (std::find(layers.begin(), layers.end(), layer) != layers.end()) return;
  layers.push_back(layer);
  pm.focus_return = store.focused_id;
  store.focused_id = into;
}

void modal_focus_hand_over(Widget_Store& store, Widget_ID from, Widget_ID to) {
  if (from == 0) return;
  for (Widget_ID layer : store.modal_layers) {
    auto it = store.states.find(layer);
    if (it == store.states.end()) continue;
    Popup_Memory* pm = std::get_if<Popup_Memory>(&it->second.memory);
    // Layers that would return the focus to the replaced widget now return it to its successor.
    if (pm && pm->focus_return == from) pm->focus_return = to;
  }
}

void modal_focus_return(Widget_Store& store, Widget_ID layer, Popup_Memory& pm) {
  std::vector<Widget_ID>& layers = store.modal_layers;
  auto at = std::find(layers.begin(), layers.end(), layer);
  if (at == layers.end()) return;
  if (std::next(at) == layers.end()) {
    // The widget that had the focus may have gone while the layer was open
    // (a rename field that ended, a tab that closed): the focus then goes to
    // nothing, not to an identity no frame builds.
    store.focused_id = widget_alive(store, pm.focus_return) ? pm.focus_return : 0;
  } else if (auto above = store.states.find(*std::next(at)); above != store.states.end()) {
    // A layer closed beneath another passes its target up: if A opened from field 5 and B from A,
    // closing A makes B return to 5.
    widget_memory<Popup_Memory>(above->second).focus_return = pm.focus_return;
  }
  layers.erase(at);
  pm.focus_return = 0;
}

}  // namespace orvel

#include "orvel/render/renderer.h"
#include "orvel/text/text.h"

namespace orvel {

bool window_logical_size(const Ctx_Base* ctx, float* w, float* h) {
  // On false, w and h stay unwritten.
  if (!ctx->renderer || !ctx->renderer->cur) return false;
  *w = float(ctx->renderer->cur->fb_size[0]);
  *h = float(ctx->renderer->cur->fb_size[1]);
  return true;
}

float line_height(const Ctx_Base* ctx, float size, float fallback) {
  if (!ctx->renderer) return fallback;
  float h = measure_text(ctx->renderer, "Ag", size, 0).h;
  // A zero measure also yields the fallback.
  return h > 0 ? h : fallback;
}

}  // namespace orvel
