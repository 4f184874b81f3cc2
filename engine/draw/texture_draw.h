// Drawing pictures through the draw state, the engine blend modes' SDL
// equivalents, and off-screen render targets.
#pragma once
#include "engine/draw/draw_state.h"
#include "engine/draw/frame_arena.h"
#include "engine/render/renderer.h"

namespace ambervane {

// Any value outside the enumeration blends normally.
SDL_BlendMode BlendModeToSDL(BlendMode mode);

// Region in texture pixels (null = all); position and size of the
// destination in local coordinates; rotation in degrees, clockwise, about
// the destination's centre.
void DrawTexture(Renderer* r, Texture* t, const SDL_FRect* region, SDL_Color tint, uint8_t flip, FrameArena& ctx,
                 SDL_FPoint position, SDL_FPoint size, float rotation);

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

// Hooks of the shader part: the render state for the draw state's material
// and a texture of the given size (null: draw plainly), and the fallback hit
// flash colour on renderers without shaders.
struct GPURenderState;
GPURenderState* DrawState_MaterialState(Renderer* r, float w, float h);
bool DrawState_FallbackFlash(Renderer* r, SDL_Color* out);

}  // namespace ambervane
