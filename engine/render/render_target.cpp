// Off-screen render targets: a target texture with the renderer state it
// replaced while drawing into it.
#include "engine/render/render_target.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ambervane {

RenderTarget* RenderTarget_Create(Renderer* r, TextureScaleMode scale, SDL_FPoint size) {
  // Clamped before the conversion: NaN and tiny sizes become 1, huge ones
  // stop at the renderer's largest texture.
  auto side = [](float v) { return std::isnan(v) ? 1.0f : std::max(1.0f, v); };
  float w = side(size.x), h = side(size.y);
  Texture* tex = CreateTexture(r, TextureAccess::Target, (int)std::min(w, 16384.0f), (int)std::min(h, 16384.0f));
  if (!tex) {
    std::fprintf(stderr, "RenderTarget_Create: %s\n", GetRenderError(r));
    return nullptr;
  }
  SetTextureScaleMode(tex, scale);
  SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  auto* t = new RenderTarget();
  t->texture = tex;
  t->size[0] = w;
  t->size[1] = h;
  RenderTarget_Begin(r, t, true, SDL_Color{0, 0, 0, 0});
  RenderTarget_End(r, t);
  return t;
}

void RenderTarget_Begin(Renderer* r, RenderTarget* t, bool clear, SDL_Color cc) {
  t->previous = GetRenderTarget(r);
  GetRenderViewport(r, &t->previousViewport);
  GetRenderLogicalPresentation(r, &t->previousLogical[0], &t->previousLogical[1], &t->previousMode);
  SetRenderTarget(r, t->texture);
  SetRenderLogicalPresentation(r, 0, 0, LogicalPresentation::Disabled);
  SetRenderViewport(r, nullptr);
  if (clear) {
    SetRenderDrawColor(r, cc.r, cc.g, cc.b, cc.a);
    RenderClear(r);
  }
}

void RenderTarget_End(Renderer* r, RenderTarget* t) {
  SetRenderTarget(r, t->previous);
  SetRenderLogicalPresentation(r, t->previousLogical[0], t->previousLogical[1], t->previousMode);
  SetRenderViewport(r, t->previousViewport.w >= 1 ? &t->previousViewport : nullptr);
}

void RenderTarget_Destroy(RenderTarget* t) {
  if (!t) return;
  DestroyTexture(t->texture);
  delete t;
}

}  // namespace ambervane
