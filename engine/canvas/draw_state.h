// The per-thread drawing state every engine draw reads (transform, tint,
// blend, shader material, time) and the tint rule shared by every drawing
// procedure.
#pragma once
#include <SDL2/SDL_pixels.h>

#include <cstdint>

#include "engine/core/transform.h"
#include "engine/records/enums.h"

namespace ambervane {

struct ShaderMaterial;

struct DrawState {
  Transform2D transform;
  SDL_Color tint{255, 255, 255, 255};
  BlendMode blend = BlendMode::Blend;
  ShaderMaterial* material = nullptr;
  float time = 0;
  bool set = false;
};

// This thread's state, set up (identity, white, Blend, no material) on first use.
DrawState& DrawState_Get();

// Each channel times the tint / 255, truncated; opaque white leaves it as is.
inline SDL_Color TintColor(SDL_Color c, SDL_Color tint) {
  if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return c;
  return SDL_Color{(uint8_t)(c.r * tint.r / 255), (uint8_t)(c.g * tint.g / 255), (uint8_t)(c.b * tint.b / 255),
                   (uint8_t)(c.a * tint.a / 255)};
}

inline bool IsIdentity(const Transform2D& t) {
  return t.x.x == 1 && t.x.y == 0 && t.y.x == 0 && t.y.y == 1 && t.origin.x == 0 && t.origin.y == 0;
}

}  // namespace ambervane
