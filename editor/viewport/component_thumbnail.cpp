// Component thumbnails: a software renderer and a private game kept for the
// last picture size, a scene built and destroyed per render, the frame
// fitted around the nodes' bounds, the pixels kept with their key.
#include "editor/viewport/component_thumbnail.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "editor/viewport/preview_data.h"
#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/draw/scene_draw.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane_editor {

namespace {

namespace av = ambervane;

struct RenderCache {
  int width = 0, height = 0;
  av::Renderer* renderer = nullptr;
  av::Game* game = nullptr;
  av::ResourceManager* resources = nullptr;
  ComponentPicture picture;
  int64_t renders = 0;
};

RenderCache& cache() {
  static RenderCache c;
  return c;
}

void releaseTools(RenderCache& c) {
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
}

bool ensureTools(RenderCache& c, int w, int h) {
  if (c.renderer && c.width == w && c.height == h) return true;
  releaseTools(c);
  if (!TTF_WasInit() && TTF_Init() != 0) return false;
  av::RendererOptions o;
  o.width = w;
  o.height = h;
  c.renderer = av::CreateSoftwareRenderer(o);
  if (!c.renderer) return false;
  c.game = new av::Game();
  c.game->renderer = c.renderer;
  c.resources = new av::ResourceManager();
  av::ResourceManager_Init(c.resources, c.renderer);
  c.game->resourceManager = c.resources;
  c.width = w;
  c.height = h;
  return true;
}

// The scene's nodes' bounds in scene space; (-32, -32)..(32, 32) when none
// reports any.
void sceneBounds(av::Scene* scene, av::Vec2* lo, av::Vec2* hi) {
  *lo = {FLT_MAX, FLT_MAX};
  *hi = {-FLT_MAX, -FLT_MAX};
  for (av::Node* n : scene->nodes) {
    if (!n || !n->getBounds) continue;
    av::NodeBounds b = n->getBounds(n);
    if (!b.ok) continue;
    av::Transform2D t = av::Node_GetWorldTransform(n);
    const av::Vec2 corners[4] = {{b.rect.x, b.rect.y},
                                 {b.rect.x + b.rect.w, b.rect.y},
                                 {b.rect.x, b.rect.y + b.rect.h},
                                 {b.rect.x + b.rect.w, b.rect.y + b.rect.h}};
    for (const av::Vec2& c : corners) {
      av::Vec2 p = av::Transform2D_Apply(t, c);
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y);
      hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y);
    }
  }
  if (lo->x > hi->x) {
    *lo = {-32, -32};
    *hi = {32, 32};
  }
}

bool render(RenderCache& c, const Project& project, const SceneDef& def, int w, int h) {
  av::Game& game = *c.game;
  game.size = project.gameSize;
  game.projectDir = project.folder;
  av::Scene scene;
  av::Scene_Init(&scene);
  scene.physicsPaused = true;
  scene.game = &game;
  av::SceneData data = toSceneData(def);
  provideComponents(project, &game);
  av::Scene_Build(&scene, data, project.folder, false);
  Preview_ReleaseProvided(&game);
  av::Scene_ProcessQueues(&scene);
  av::Vec2 lo, hi;
  sceneBounds(&scene, &lo, &hi);
  float sx = float(w) / std::max(hi.x - lo.x, 1.0f), sy = float(h) / std::max(hi.y - lo.y, 1.0f);
  float s = 0.85f * (std::isnan(sx) ? sy : std::min(sx, sy));
  av::Transform2D view;
  view.x = {s, 0};
  view.y = {0, s};
  view.origin = {float(w) / 2 - s * (lo.x + hi.x) / 2, float(h) / 2 - s * (lo.y + hi.y) / 2};
  av::Renderer* r = c.renderer;
  av::SetRenderTarget(r, nullptr);
  av::SetRenderDrawColor(r, kThumbnailBackground[0], kThumbnailBackground[1], kThumbnailBackground[2],
                         kThumbnailBackground[3]);
  av::RenderClear(r);
  av::SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  av::Scene_DrawWithView(&scene, r, view, true, s);
  av::RenderFlush(r);
  SDL_Rect rect{0, 0, w, h};
  SDL_Surface* px = av::RenderReadPixels(r, &rect);
  bool ok = false;
  if (px) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(px, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(px);
    if (rgba) {
      c.picture.pixels.resize(size_t(w) * size_t(h) * 4);
      for (int y = 0; y < h && y < rgba->h; ++y)
        std::memcpy(c.picture.pixels.data() + size_t(y) * size_t(w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(std::min(w, rgba->w)) * 4);
      SDL_FreeSurface(rgba);
      ok = true;
    }
  }
  av::Scene_Destroy(&scene);
  av::SceneData_Destroy(data);
  return ok;
}

}  // namespace

uint64_t ComponentThumbnail_Key(const Project& project, int64_t scene, int width, int height) {
  uint64_t h = 1469598103934665603ull;
  auto feed = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  std::string sig = componentSignature(project, project.scenes[size_t(scene)], 0);
  feed(sig.data(), sig.size());
  for (int64_t v : {int64_t(width), int64_t(height)}) {
    uint8_t le[8];
    for (int i = 0; i < 8; ++i) le[i] = uint8_t(uint64_t(v) >> (8 * i));
    feed(le, 8);
  }
  return h;
}

const ComponentPicture* Preview_RenderComponent(const Project& project, int64_t scene, int width, int height) {
  if (scene < 0 || scene >= int64_t(project.scenes.size())) return nullptr;
  width = std::max(width, 1);
  height = std::max(height, 1);
  RenderCache& c = cache();
  uint64_t key = ComponentThumbnail_Key(project, scene, width, height);
  if (c.picture.key == key && c.picture.pixels.size() == size_t(width) * size_t(height) * 4) return &c.picture;
  if (!ensureTools(c, width, height)) return c.picture.pixels.empty() ? nullptr : &c.picture;
  if (!render(c, project, project.scenes[size_t(scene)], width, height)) return nullptr;
  c.picture.width = width;
  c.picture.height = height;
  c.picture.key = key;
  ++c.renders;
  return &c.picture;
}

int64_t ComponentThumbnail_Renders() { return cache().renders; }

void ComponentThumbnail_Release() {
  RenderCache& c = cache();
  releaseTools(c);
  c.picture = ComponentPicture{};
}

}  // namespace ambervane_editor
