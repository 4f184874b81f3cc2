// Off-screen render targets: a target texture of a given size, and drawing
// into it with the renderer's target, viewport and logical presentation
// saved and given back.
#pragma once
#include "engine/render/renderer.h"

namespace ambervane {

struct RenderTarget {
  Texture* texture = nullptr;
  float size[2] = {1, 1};
  Texture* previous = nullptr;
  SDL_Rect previousViewport{};
  int previousLogical[2] = {0, 0};
  LogicalPresentation previousMode = LogicalPresentation::Disabled;
};

RenderTarget* RenderTarget_Create(Renderer* r, TextureScaleMode scale, SDL_FPoint size);
void RenderTarget_Begin(Renderer* r, RenderTarget* t, bool clear, SDL_Color clear_color);
void RenderTarget_End(Renderer* r, RenderTarget* t);
void RenderTarget_Destroy(RenderTarget* t);

}  // namespace ambervane
