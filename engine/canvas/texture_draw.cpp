// Pictures through the draw state (sprites, sheet frames, parallax layers,
// camera views).
#include "engine/canvas/texture_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/canvas/primitives.h"

namespace ambervane {

namespace {
// Draws a texture region where the draw state's transform puts it, with its tint, blend mode and
// optional material. DrawTexture reduces the transform to a centre, size, angle and flip, trims
// upright draws to the output, then draws through the material's render state or, failing that,
// plainly. After a plain draw the fallback hook may ask for a second, additive flash pass. The
// hook table is shared by the whole process, and an empty slot means no material or no flash.
constinit DrawMaterialHooks g_materialHooks{};
}  // namespace

DrawMaterialHooks& DrawState_MaterialHooks() { return g_materialHooks; }

GPURenderState* DrawState_MaterialState(Renderer* r, float w, float h) {
  return g_materialHooks.materialState ? g_materialHooks.materialState(r, w, h) : nullptr;
}

bool DrawState_FallbackFlash(Renderer* r, SDL_Color* out) {
  return g_materialHooks.fallbackFlash && g_materialHooks.fallbackFlash(r, out);
}

SDL_BlendMode BlendMode_ToSDL(BlendMode mode) {
  switch (mode) {
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
    case BlendMode::Modulate: return SDL_BLENDMODE_MOD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    default: return SDL_BLENDMODE_BLEND;
  }
}

namespace {

struct Placement {
  SDL_FRect src, dst;
  double angle;
  uint8_t flip;
  // No turn and no flip, which is what lets clipStraight trim each axis separately.
  bool straight;
};

// Cuts an unrotated draw to the output, trimming the source in proportion;
// false when nothing of it is visible.
bool clipStraight(Renderer* r, SDL_FRect* src, SDL_FRect* dst) {
  int ow = 0, oh = 0;
  LogicalPresentation mode;
  GetRenderLogicalPresentation(r, &ow, &oh, &mode);
  // Without a logical presentation size, the real output size is the clip area.
  if (ow <= 0 || oh <= 0) GetCurrentRenderOutputSize(r, &ow, &oh);
  if (dst->w <= 0 || dst->h <= 0) return false;
  // With no known output size the draw goes through uncut.
  if (ow <= 0 || oh <= 0) return true;
  float lo[2] = {std::max(dst->x, 0.0f), std::max(dst->y, 0.0f)};
  float hi[2] = {std::min(dst->x + dst->w, (float)ow), std::min(dst->y + dst->h, (float)oh)};
  if (hi[0] <= lo[0] || hi[1] <= lo[1]) return false;
  if (lo[0] == dst->x && lo[1] == dst->y && hi[0] == dst->x + dst->w && hi[1] == dst->y + dst->h) return true;
  // Source pixels per destination unit. A 32-wide source drawn 64 wide at x = -16 has kx = 0.5:
  // the source start moves by 8 and its width becomes 24, for a destination of x = 0, w = 48.
  float kx = src->w / dst->w, ky = src->h / dst->h;
  src->x += (lo[0] - dst->x) * kx;
  src->y += (lo[1] - dst->y) * ky;
  src->w = (hi[0] - lo[0]) * kx;
  src->h = (hi[1] - lo[1]) * ky;
  *dst = SDL_FRect{lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]};
  return true;
}

bool issue(Renderer* r, Texture* t, const Placement& p) {
  if (p.straight) return RenderTexture(r, t, &p.src, &p.dst);
  // The null centre makes the texture turn about the middle of dst, which is why DrawTexture
  // places it by its mapped centre.
  return RenderTextureRotated(r, t, &p.src, &p.dst, p.angle, nullptr, p.flip);
}

}  // namespace

void DrawTexture(Renderer* r, Texture* t, const SDL_FRect* region, SDL_Color tint, uint8_t flip, FrameArena&,
                 SDL_FPoint position, SDL_FPoint size, float rotation) {
  if (!t) return;
  DrawState& s = DrawState_Get();
  const Transform2D& m = s.transform;
  SDL_FPoint c = Canvas_MapPoint(m, {position.x + size.x * 0.5f, position.y + size.y * 0.5f});
  // Axis lengths give the scale without the rotation, but they lose the sign of a mirroring.
  float sx = std::hypot(m.x.x, m.x.y) * size.x, sy = std::hypot(m.y.x, m.y.y) * size.y;
  Placement p;
  p.dst = SDL_FRect{c.x - sx * 0.5f, c.y - sy * 0.5f, sx, sy};
  p.angle = rotation + std::atan2(m.x.y, m.x.x) * 57.29578f;
  p.flip = flip;
  // A negative determinant means mirrored. Axes (-1,0) and (0,1) give an angle of 180 degrees, and
  // with the vertical flip that is a left-right mirror.
  if (m.x.y * m.y.x > m.x.x * m.y.y) p.flip ^= FLIP_VERTICAL;
  SDL_Color tc = TintColor(tint, s.tint);
  // Colour, alpha and blend mode are stored on the texture, so each draw sets them again rather
  // than inherit those of the last one.
  SetTextureColorMod(t, tc.r, tc.g, tc.b);
  SetTextureAlphaMod(t, tc.a);
  SetTextureBlendMode(t, BlendMode_ToSDL(s.blend));
  float tw = 0, th = 0;
  GetTextureSize(t, &tw, &th);
  p.src = region ? *region : SDL_FRect{0, 0, tw, th};
  p.straight = p.angle == 0 && p.flip == FLIP_NONE;
  if (p.straight && !clipStraight(r, &p.src, &p.dst)) return;
  if (s.material) {
    GPURenderState* st = DrawState_MaterialState(r, tw, th);
    if (st && SetGPURenderState(r, st)) {
      issue(r, t, p);
      // Taken off at once so that later draws are not shaded by this material.
      SetGPURenderState(r, nullptr);
      return;
    }
  }
  issue(r, t, p);
  SDL_Color flash;
  if (DrawState_FallbackFlash(r, &flash)) {
    SetTextureColorMod(t, flash.r, flash.g, flash.b);
    SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    issue(r, t, p);
    SetTextureBlendMode(t, BlendMode_ToSDL(s.blend));
  }
}

}  // namespace ambervane
