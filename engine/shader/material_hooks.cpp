// Until shader materials exist, every material draws plainly.
#include "engine/draw/texture_draw.h"

namespace ambervane {

GPURenderState* DrawState_MaterialState(Renderer*, float, float) { return nullptr; }
bool DrawState_FallbackFlash(Renderer*, SDL_Color*) { return false; }

}  // namespace ambervane
