// The software canvas: the engine's CPU renderer, a game holding its
// resources, and the read-back of what was drawn.
#include "editor/project/software_canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane_editor {

namespace av = ambervane;

// The game's caches and shaders and the resource manager go first, while the renderer they were
// set up with still exists; the renderer goes last. The pointers are cleared, so a second call
// finds nothing to free.
void SoftwareCanvas_Release(SoftwareCanvas& c) {
  if (c.game) {
    av::Game_ReleaseBuildCaches(c.game);
    av::Game_ReleaseShaders(c.game);
  }
  if (c.resources) av::ResourceManager_destroy(c.resources);
  delete c.resources;
  c.resources = nullptr;
  delete c.game;
  c.game = nullptr;
  if (c.renderer) av::DestroyRenderer(c.renderer);
  c.renderer = nullptr;
  c.width = c.height = 0;
  // A fresh watch has its own new stamp, so pictures keyed by the old one aren't matched, and its
  // next check isn't held back by the half-second wait.
  c.watch = TextureWatch{};
}

// At an unchanged size nothing is touched, and the loaded textures stay. Any other size discards
// them all, even when making the new renderer then fails.
bool SoftwareCanvas_Ensure(SoftwareCanvas& c, int width, int height) {
  if (c.renderer && c.width == width && c.height == height) return true;
  SoftwareCanvas_Release(c);
  if (!TTF_WasInit() && TTF_Init() != 0) return false;
  av::RendererOptions o;
  o.width = width;
  o.height = height;
  c.renderer = av::CreateSoftwareRenderer(o);
  if (!c.renderer) return false;
  c.game = new av::Game();
  c.game->renderer = c.renderer;
  c.resources = new av::ResourceManager();
  av::ResourceManager_Init(c.resources, c.renderer);
  c.game->resourceManager = c.resources;
  c.width = width;
  c.height = height;
  return true;
}

// Needs a canvas for which SoftwareCanvas_Ensure returned true, as the renderer is used unchecked.
void SoftwareCanvas_Clear(SoftwareCanvas& c, const uint8_t rgba[4]) {
  av::Renderer* r = c.renderer;
  av::SetRenderTarget(r, nullptr);
  av::SetRenderDrawColor(r, rgba[0], rgba[1], rgba[2], rgba[3]);
  av::RenderClear(r);
  av::SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

bool SoftwareCanvas_Read(SoftwareCanvas& c, std::vector<uint8_t>* out) {
  const int w = c.width, h = c.height;
  av::RenderFlush(c.renderer);
  SDL_Rect rect{0, 0, w, h};
  SDL_Surface* px = av::RenderReadPixels(c.renderer, &rect);
  if (!px) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(px, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(px);
  if (!rgba) return false;
  out->assign(size_t(w) * size_t(h) * 4, 0);
  // Copied row by row because a surface's pitch may be wider than its pixels. Where the surface is
  // smaller than the canvas, the rest stays zero, which is transparent.
  for (int y = 0; y < h && y < rgba->h; ++y)
    std::memcpy(out->data() + size_t(y) * size_t(w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                size_t(std::min(w, rgba->w)) * 4);
  SDL_FreeSurface(rgba);
  return true;
}

bool SoftwareCanvas_CheckFiles(SoftwareCanvas& c) {
  return TextureWatch_Check(c.watch, c.game, TextureWatch_Now()).changed;
}

}  // namespace ambervane_editor
