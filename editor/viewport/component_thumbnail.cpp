// Component thumbnails: a software renderer and a private game kept for the
// last picture size, its textures looked at for changes on disk, a scene
// built and destroyed per render, the frame fitted around the nodes'
// bounds, the pixels kept with their key.
#include "editor/viewport/component_thumbnail.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "editor/project/software_canvas.h"
#include "editor/project/xml_writer.h"
#include "editor/viewport/preview_data.h"
#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/draw/scene_draw.h"

namespace ambervane_editor {

namespace {

namespace av = ambervane;

// One picture and one canvas serve every caller, so asking in turn for two components or two sizes
// draws again on each call. The render count lives outside the picture and survives a release.
struct RenderCache {
  SoftwareCanvas canvas;
  ComponentPicture picture;
  int64_t renders = 0;
};

RenderCache& cache() {
  static RenderCache c;
  return c;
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
    // All four corners are transformed, since under a rotation any of them can become the
    // outermost point.
    const av::Vec2 corners[4] = {{b.rect.x, b.rect.y},
                                 {b.rect.x + b.rect.w, b.rect.y},
                                 {b.rect.x, b.rect.y + b.rect.h},
                                 {b.rect.x + b.rect.w, b.rect.y + b.rect.h}};
    for (const av::Vec2& c : corners) {
      av::Vec2 p = av::Transform2D_Apply(t, c);
      // One infinite coordinate would stretch the bounds without limit and shrink the scale to
      // nothing.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y);
      hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y);
    }
  }
  // Still inverted means no corner was accepted; x and y are updated together, so testing x is
  // enough.
  if (lo->x > hi->x) {
    *lo = {-32, -32};
    *hi = {32, 32};
  }
}

bool render(RenderCache& c, const Project& project, const SceneDef& def, int w, int h) {
  av::Game& game = *c.canvas.game;
  // The game outlives the scene, so its size and folder are set again from the project of this
  // render.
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
  // The floor of 1 keeps a flat or single-point extent from dividing by zero.
  float sx = float(w) / std::max(hi.x - lo.x, 1.0f), sy = float(h) / std::max(hi.y - lo.y, 1.0f);
  float s = 0.85f * (std::isnan(sx) ? sy : std::min(sx, sy));
  av::Transform2D view;
  view.x = {s, 0};
  view.y = {0, s};
  // Puts the middle of the bounds at the middle of the picture. For bounds 0..100 on both axes in
  // a 200 x 200 picture, s is 0.85 * 2 = 1.7 and the origin 100 - 85 = 15, so the nodes span
  // 15..185.
  view.origin = {float(w) / 2 - s * (lo.x + hi.x) / 2, float(h) / 2 - s * (lo.y + hi.y) / 2};
  SoftwareCanvas_Clear(c.canvas, kThumbnailBackground);
  av::Scene_DrawWithView(&scene, c.canvas.renderer, view, true, s);
  bool ok = SoftwareCanvas_Read(c.canvas, &c.picture.pixels);
  // The read's result is held in ok so that the scene and its data are destroyed on failure too.
  av::Scene_Destroy(&scene);
  av::SceneData_Destroy(data);
  return ok;
}

}  // namespace

// The scene index isn't checked here; it must lie within project.scenes.
uint64_t ComponentThumbnail_Key(const Project& project, int64_t scene, int width, int height) {
  uint64_t h = 1469598103934665603ull;
  auto feed = [&](const void* p, size_t n) { h = Hash_Fnv1a64({static_cast<const char*>(p), n}, h); };
  std::string sig = componentSignature(project, project.scenes[size_t(scene)], 0);
  feed(sig.data(), sig.size());
  for (int64_t v : {int64_t(width), int64_t(height)}) {
    uint8_t le[8];
    // Shifting the bytes out makes the key independent of the machine's byte order: 300 feeds 44,
    // 1, then six zeros.
    for (int i = 0; i < 8; ++i) le[i] = uint8_t(uint64_t(v) >> (8 * i));
    feed(le, 8);
  }
  return h;
}

// The result points into the shared cache: the next render overwrites it and a release empties it.
const ComponentPicture* Preview_RenderComponent(const Project& project, int64_t scene, int width, int height) {
  if (scene < 0 || scene >= int64_t(project.scenes.size())) return nullptr;
  // Clamped before the key is made, so sizes 0 and 1 share a picture.
  width = std::max(width, 1);
  height = std::max(height, 1);
  RenderCache& c = cache();
  // A picture repainted on disk renews the canvas's stamp, so the component
  // is drawn again with it.
  SoftwareCanvas_CheckFiles(c.canvas);
  const uint64_t content = ComponentThumbnail_Key(project, scene, width, height);
  // The size test also rejects the empty picture before the first render, whatever its key.
  if (c.picture.key == TextureWatch_Key(content, c.canvas.watch) &&
      c.picture.pixels.size() == size_t(width) * size_t(height) * 4)
    return &c.picture;
  if (!SoftwareCanvas_Ensure(c.canvas, width, height)) return c.picture.pixels.empty() ? nullptr : &c.picture;
  if (!render(c, project, project.scenes[size_t(scene)], width, height)) return nullptr;
  c.picture.width = width;
  c.picture.height = height;
  // The stamp is read again after drawing, because a key made from an earlier stamp would miss on
  // the next call if the render had changed it.
  c.picture.key = TextureWatch_Key(content, c.canvas.watch);
  ++c.renders;
  return &c.picture;
}

const std::vector<uint8_t>& ComponentThumbnail_Pixels() { return cache().picture.pixels; }

int64_t ComponentThumbnail_Renders() { return cache().renders; }

void ComponentThumbnail_Release() {
  RenderCache& c = cache();
  SoftwareCanvas_Release(c.canvas);
  c.picture = ComponentPicture{};
}

}  // namespace ambervane_editor
