// Private to the painter: the drawing primitives it uses, each also noted in
// the installed paint log, and access to the current target's state.
#pragma once
#include <string_view>

#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/paint/paint_log.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"

namespace orvel {

inline Widget_Store* cur_widgets(Renderer* r) { return r && r->cur ? paint_store_of(r->cur) : nullptr; }
inline float cur_alpha(Renderer* r) { return r && r->cur ? r->cur->alpha_multiplier : 1.0f; }
inline Vec2 cur_fb(Renderer* r) {
  if (!r || !r->cur) return {};
  return {float(r->cur->fb_size[0]), float(r->cur->fb_size[1])};
}
inline float cur_scale(Renderer* r) { return r && r->cur && r->cur->scale > 0 ? r->cur->scale : 1.0f; }
// The innermost clip rectangle in force (zero when none).
inline Rect cur_clip(Renderer* r) {
  if (!r || !r->cur || r->cur->batch.clip_stack.empty()) return {};
  return r->cur->batch.clip_stack.back();
}

void p_rect(Renderer* r, Rect rect, Color c, float radius);
void p_shadow(Renderer* r, Rect rect, float radius, float blur, Color c, Vec2 offset);
void p_gradient(Renderer* r, Rect rect, Color tl, Color tr, Color br, Color bl, float radius);
void p_text(Renderer* r, std::string_view s, float x, float baseline, Color c, float size, Font font);
void p_push_clip(Renderer* r, Rect rect);
void p_pop_clip(Renderer* r);
void p_image(Renderer* r, std::string_view key, VkDescriptorSet set, Rect rect, Vec2 uv0, Vec2 uv1, Color tint,
             float radius);
void p_stroke(Renderer* r, std::span<const Stroke_Point> pts, float width, Color c);

// Records the rectangle of a view with an identity for the next frame.
void record_rect(Renderer* r, Widget_ID id, Rect rect);

// The overlay queue of the current target.
std::vector<Overlay_Entry>& overlay_queue(Renderer* r);

void paint_widget_view(Renderer* r, const View* v, Rect rect);
void paint_popup_view(Renderer* r, const View* v, Rect rect);

}  // namespace orvel
