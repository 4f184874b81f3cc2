// Drawing pictures through the draw state and the engine blend modes' SDL
// equivalents (off-screen render targets come with it, from the renderer).
#pragma once
#include "engine/canvas/draw_state.h"
#include "engine/canvas/frame_arena.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

namespace ambervane {

// Any value outside the enumeration blends normally.
SDL_BlendMode BlendMode_ToSDL(BlendMode mode);

// Region in texture pixels (null = all); position and size of the
// destination in local coordinates; rotation in degrees, clockwise, about
// the destination's centre.
void DrawTexture(Renderer* r, Texture* t, const SDL_FRect* region, SDL_Color tint, uint8_t flip, FrameArena& ctx,
                 SDL_FPoint position, SDL_FPoint size, float rotation);

// The shader part's slots, filled once by that part: the render state for
// the draw state's material and a texture of the given size (null: draw
// plainly), and the fallback hit flash colour on renderers without shaders.
struct DrawMaterialHooks {
  GPURenderState* (*materialState)(Renderer* r, float w, float h) = nullptr;
  bool (*fallbackFlash)(Renderer* r, SDL_Color* out) = nullptr;
};
DrawMaterialHooks& DrawState_MaterialHooks();
GPURenderState* DrawState_MaterialState(Renderer* r, float w, float h);
bool DrawState_FallbackFlash(Renderer* r, SDL_Color* out);

}  // namespace ambervane
