// Scene drawing: gathering, zIndex order, per-node draw state, lighting and
// screen effects between the layers, and the scene's debug shapes.
#include "engine/draw/scene_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/canvas/draw_state.h"
#include "engine/draw/lighting.h"
#include "engine/draw/physics_debug.h"
#include "engine/canvas/primitives.h"
#include "engine/canvas/texture_draw.h"
#include "engine/physics/physics.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"
#include "engine/text/text_draw.h"

namespace ambervane {

namespace {

// Tests the same four sources that Scene_DrawWithView calls: the node's own draw, its custom type,
// its main script and its extra scripts. The two places have to agree, since a node refused here
// is never gathered and so none of its draws run.
bool hasDraw(const Node* n) {
  if (n->draw) return true;
  if (n->script.info && n->script.info->draw) return true;
  if (n->custom.info && n->custom.info->draw) return true;
  for (const NodeScript& s : n->moreScripts)
    if (s.info && s.info->draw) return true;
  return false;
}

struct Gather {
  // Refers to the caller's lists; `sort` is raised by the first drawable node with a nonzero
  // zIndex, so scenes without one skip sorting.
  std::vector<DrawItem> (&layers)[8];
  bool sort = false;
};

// Walks the tree depth first, handing transform, tint and shader down. A hidden node cuts off its
// whole subtree. A parent is listed before its children and so lies under them within a layer,
// unless zIndex reorders them; layer and zIndex themselves aren't inherited.
void visit(Gather& g, Node* n, const Transform2D& P, Color parentTint, ShaderMaterial* inherited) {
  if (!n->inScene || !n->visible) return;
  Transform2D W = Transform2D_Multiply(P, Node_GetRenderLocalTransform(n));
  // Channels multiply as fractions of 255 and round down: 128 with 128 gives 16384 / 255 = 64, and
  // 255 leaves the other value unchanged.
  Color tint{(uint8_t)(parentTint.r * n->tint.r / 255), (uint8_t)(parentTint.g * n->tint.g / 255),
             (uint8_t)(parentTint.b * n->tint.b / 255), (uint8_t)(parentTint.a * n->tint.a / 255)};
  ShaderMaterial* shader = inherited;
  // A node's own shader replaces the inherited one. A screen effect's shader is meant for the
  // finished picture, so it must not reach the node's children.
  if (n->shader && !Node_As<ScreenEffect>(n)) shader = n->shader;
  if (hasDraw(n)) {
    // The layer indexes an array of eight lists, so values outside are pulled in: -3 becomes 0 and
    // 12 becomes 7.
    int layer = std::clamp((int)n->layer, 0, 7);
    g.layers[layer].push_back(DrawItem{n, W, tint, n->script.info ? n->script.info->draw : nullptr, shader});
    if (n->zIndex != 0) g.sort = true;
  }
  if (n->ySort && n->children.size() >= 2) {
    std::vector<std::pair<Node*, float>> kids;
    kids.reserve(n->children.size());
    // The key is the child's world y, so the order also holds under a rotated parent. Children
    // with a larger y are visited later and cover the others, each taking its subtree along; the
    // stable sort leaves ties in child order.
    for (Node* c : n->children) kids.push_back({c, W.x.y * c->position.x + W.y.y * c->position.y + W.origin.y});
    std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto& [c, y] : kids) visit(g, c, W, tint, shader);
  } else {
    for (Node* c : n->children) visit(g, c, W, tint, shader);
  }
}

SDL_BlendMode drawBlend(BlendMode b) { return BlendMode_ToSDL(b); }

// Bit g of the mask marks layer g as a screen layer. 0b11000000 gives 5, 0b00000001 gives 7, and a
// mask with all bits set gives -1.
int highestWorldLayer(uint8_t screenLayers) {
  for (int g = 7; g >= 0; --g)
    if (!((screenLayers >> g) & 1)) return g;
  return -1;
}

bool outputSize(Renderer* r, int* w, int* h) {
  LogicalPresentation mode;
  GetRenderLogicalPresentation(r, w, h, &mode);
  // The logical size counts when one is in use; otherwise the real output size does. A side below
  // one pixel makes the function fail, and no targets are made.
  if (mode == LogicalPresentation::Disabled || *w < 1 || *h < 1) GetCurrentRenderOutputSize(r, w, h);
  return *w >= 1 && *h >= 1;
}

// screenEffectsBegin: both targets at the output size, drawing into the first.
bool effectsBegin(Scene* scene, Renderer* r) {
  int w, h;
  if (!outputSize(r, &w, &h)) return false;
  ScreenEffectTargets& fx = scene->effects;
  for (RenderTarget*& t : fx.targets) {
    // Targets live on between frames and are rebuilt only when the renderer or the output size
    // changes.
    if (t && (fx.renderer != r || t->size[0] != (float)w || t->size[1] != (float)h)) {
      RenderTarget_Destroy(t);
      t = nullptr;
    }
    if (!t) t = RenderTarget_Create(r, TextureScaleMode::Nearest, {(float)w, (float)h});
    if (!t) return false;
  }
  fx.renderer = r;
  Color c = scene->background ? *scene->background : scene->game ? scene->game->backgroundColor : Color{0, 0, 0, 0};
  // Without a fully opaque background the target starts transparent, so that the last effect pass
  // can blend the result over what the renderer already holds.
  fx.opaque = c.a == 255;
  RenderTarget_Begin(r, fx.targets[0], true, fx.opaque ? SDL_Color{c.r, c.g, c.b, 255} : SDL_Color{0, 0, 0, 0});
  return true;
}

void resetDrawState() {
  DrawState& s = DrawState_Get();
  s = DrawState{};
  s.set = true;
}

void debugShapes(Scene* scene, Renderer* r, const Transform2D& view) {
  if (scene->debugShapes.empty() || !r) return;
  DrawState& s = DrawState_Get();
  s.transform = view;
  s.tint = SDL_Color{255, 255, 255, 255};
  FrameArena& ctx = FrameArena_ThisThread();
  for (const DebugShape& d : scene->debugShapes) {
    SDL_Color c{d.color.r, d.color.g, d.color.b, d.color.a};
    switch (d.kind) {
      case DebugShapeKind::Line: DrawLine(r, {d.a.x, d.a.y}, {d.b.x, d.b.y}, c); break;
      case DebugShapeKind::Rect:
        if (d.filled)
          DrawRectangle(r, {d.a.x, d.a.y, d.b.x, d.b.y}, c, ctx);
        else
          DrawRectangleOutline(r, {d.a.x, d.a.y, d.b.x, d.b.y}, c);
        break;
      case DebugShapeKind::Circle: {
        int n = 0;
        SDL_FPoint* p = ellipsePoints(ctx, {d.a.x, d.a.y}, d.b.x, d.b.x, &n);
        if (d.filled)
          fillScreenPolygon(r, p, n, c, ctx);
        else
          strokeScreenPolygon(r, p, n, c);
        break;
      }
      case DebugShapeKind::Text:
        if (scene->game && scene->game->resourceManager)
          DrawTextWrapped(scene->game->resourceManager, d.text, "engine:default_font", c, d.a, 14, 0, ctx);
        break;
    }
  }
}

}  // namespace

void Scene_GatherDrawItems(Scene* scene, std::vector<DrawItem> (&layers)[8]) {
  for (auto& l : layers) {
    // Clearing keeps the capacity, so lists reused from frame to frame seldom allocate.
    l.clear();
    l.reserve(64);
  }
  Gather g{layers};
  // Only roots start a walk; children are reached through their parents and would otherwise be
  // listed twice.
  for (Node* n : scene->nodes)
    if (!n->parent) visit(g, n, Transform2D{}, kWhite, nullptr);
  // The stable sort keeps tree and y order among nodes of equal zIndex.
  if (g.sort)
    for (auto& l : layers)
      if (l.size() >= 2)
        std::stable_sort(l.begin(), l.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.node->zIndex < b.node->zIndex; });
}

bool screenEffectsActive(Scene* scene, Renderer* r, std::vector<ScreenEffect*>* active) {
  active->clear();
  // Effects need a renderer that takes SPIR-V or MSL shaders; without one the list stays empty and
  // the scene is drawn directly.
  if (!r || !(GetRendererShaderFormats(r) & (GPU_SHADERFORMAT_SPIRV | GPU_SHADERFORMAT_MSL))) return false;
  for (ScreenEffect* e : scene->screenEffects) {
    Node* n = &e->node;
    if (n->inScene && Node_VisibleInTree(n) && n->shader && n->shader->program && !n->shader->program->failed)
      active->push_back(e);
  }
  return !active->empty();
}

// Runs the effects as a chain, each reading the picture the previous one wrote. It relies on
// effectsBegin having made the first target current. Three effects go from target 0 to 1, from 1
// to 0, and then from 0 to wherever drawing went before.
void screenEffectsEnd(Scene* scene, Renderer* r, const std::vector<ScreenEffect*>& active, float time) {
  ScreenEffectTargets& fx = scene->effects;
  RenderTarget_End(r, fx.targets[0]);
  int c = 0;
  for (size_t i = 0; i < active.size(); ++i) {
    bool last = i + 1 == active.size();
    RenderTarget* src = fx.targets[c];
    if (!last) RenderTarget_Begin(r, fx.targets[1 - c], true, SDL_Color{0, 0, 0, 0});
    DrawState& s = DrawState_Get();
    s.transform = Transform2D{};
    s.tint = SDL_Color{255, 255, 255, 255};
    s.material = active[i]->node.shader;
    s.time = time;
    SetTextureColorMod(src->texture, 255, 255, 255);
    SetTextureAlphaMod(src->texture, 255);
    // Passes between targets overwrite; only the last one may blend, and only over a background
    // that isn't opaque.
    SetTextureBlendMode(src->texture, last && !fx.opaque ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_FRect dst{0, 0, src->size[0], src->size[1]};
    GPURenderState* st = shaderMaterialState(s.material, r, src->size[0], src->size[1], time);
    bool set = st && SetGPURenderState(r, st);
    RenderTexture(r, src->texture, nullptr, &dst);
    // Left in place, the effect's shader would also run on whatever is drawn next.
    if (set) SetGPURenderState(r, nullptr);
    SetTextureBlendMode(src->texture, SDL_BLENDMODE_BLEND);
    s.material = nullptr;
    if (!last) {
      RenderTarget_End(r, fx.targets[1 - c]);
      c = 1 - c;
    }
  }
}

void screenEffectsDestroy(Scene* scene) {
  for (RenderTarget*& t : scene->effects.targets) {
    RenderTarget_Destroy(t);
    // The null tells effectsBegin to create a new target instead of using the destroyed one.
    t = nullptr;
  }
}

void Scene_DrawWithView(Scene* scene, Renderer* r, const Transform2D& view, bool ignoreScreenLayers,
                        float positionOnlyScale) {
  if (!scene) return;
  ++scene->ui.stamp;
  FrameArena_ThisThread().reset();
  thread_local std::vector<DrawItem> layers_store[8];
  // Views draw the scene again from inside a node's draw: they get their own lists.
  std::vector<DrawItem> nested[8];
  static thread_local int depth = 0;
  // A nested call sharing the kept lists would clear them while the outer call is still looping
  // over them. Every way out after the increment has to pass the decrement at the end, or later
  // frames would count as nested.
  auto& layers = depth == 0 ? layers_store : nested;
  ++depth;
  const void* outerOwner = DrawnText_Log() ? DrawnText_Log()->owner : nullptr;
  Scene_GatherDrawItems(scene, layers);
  size_t total = 0;
  for (auto& l : layers) total += l.size();
  Game* game = scene->game;
  if (game && game->currentScene == scene) game->profile.drawn = (int)total;
  // Light is applied after the highest world layer, which leaves the screen layers above it unlit;
  // -1 means no lighting.
  int lighting_layer = scene->lighting.enabled ? highestWorldLayer(scene->screenLayers) : -1;
  std::vector<ScreenEffect*> active;
  // A camera view draws the scene without its screen effects: the effect
  // targets belong to the frame being drawn around the view, and the effects
  // reach the view's picture there.
  bool effects = !Scene_DrawingView() && screenEffectsActive(scene, r, &active);
  int effect_layer = -1;
  if (effects) {
    bool all_include =
        std::all_of(active.begin(), active.end(), [](ScreenEffect* e) { return e->includeScreenLayers; });
    // The effects run as one chain, so a single effect that leaves out the screen layers makes all
    // of them stop at the highest world layer.
    effect_layer = all_include ? 7 : highestWorldLayer(scene->screenLayers);
    // If the targets can't be made, the nodes are drawn directly and without effects.
    effects = effect_layer >= 0 && effectsBegin(scene, r);
  }
  float time = game ? (float)game->time : 0;
  bool lit = false;
  auto apply_lighting = [&] {
    resetDrawState();
    Lighting_Apply(scene, r, view, FrameArena_ThisThread());
    lit = true;
  };
  for (int g = 0; g < 8; ++g) {
    // Lighting comes before the effects so that they work on the lit picture. With screenLayers
    // 0b11000000 both happen on reaching layer 6, just before the first screen layer is drawn.
    if (!lit && lighting_layer >= 0 && g > lighting_layer) apply_lighting();
    if (effects && g - 1 == effect_layer) {
      screenEffectsEnd(scene, r, active, time);
      effects = false;
    }
    bool screen = !ignoreScreenLayers && ((scene->screenLayers >> g) & 1);
    Transform2D L = screen ? Transform2D{} : view;
    for (const DrawItem& item : layers[g]) {
      Node* n = item.node;
      Transform2D t;
      t.origin = Transform2D_Apply(L, item.transform.origin);
      // Only the mapped origin is kept; rotation and scale, from the node as well as the view,
      // give way to the uniform scale passed in.
      if (n->transformMode == TransformMode::Position_Only) {
        t.x = {positionOnlyScale, 0};
        t.y = {0, positionOnlyScale};
      } else {
        // The product of the two transforms' axes, without translation, since the origin was
        // mapped above.
        t.x = {L.x.x * item.transform.x.x + L.y.x * item.transform.x.y,
               L.x.y * item.transform.x.x + L.y.y * item.transform.x.y};
        t.y = {L.x.x * item.transform.y.x + L.y.x * item.transform.y.y,
               L.x.y * item.transform.y.x + L.y.y * item.transform.y.y};
      }
      DrawState& s = DrawState_Get();
      // Each node starts from a fresh state, so nothing set while drawing the previous one carries
      // over.
      s = DrawState{};
      s.transform = t;
      s.tint = SDL_Color{item.tint.r, item.tint.g, item.tint.b, item.tint.a};
      s.blend = n->blendMode;
      s.material = item.shader;
      s.time = time;
      s.set = true;
      if (r) SetRenderDrawBlendMode(r, drawBlend(n->blendMode));
      if (DrawnTextLog* log = DrawnText_Log()) log->owner = n;  // the texts drawn next are this node's
      // The call order is the paint order: what scripts draw covers what the node itself draws.
      if (n->draw) n->draw(n, r);
      if (n->custom.info && n->custom.info->draw) n->custom.info->draw(n->custom.data, r);
      if (item.draw) item.draw(n->script.data, r);
      for (NodeScript& ms : n->moreScripts)
        if (ms.info && ms.info->draw) ms.info->draw(ms.data, r);
    }
  }
  // The loop finishes these stages only on reaching a higher layer, so when layer 7 is their last
  // layer they still have to run here, in the same order.
  if (!lit && lighting_layer >= 0) apply_lighting();
  if (effects) screenEffectsEnd(scene, r, active, time);
  if (DrawnTextLog* log = DrawnText_Log()) log->owner = outerOwner;  // a scene drawn inside a node's drawing
  // Both overlays come after lighting and effects and so are changed by neither.
  Physics_DrawDebug(scene, r, view);
  debugShapes(scene, r, view);
  if (r) SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  resetDrawState();
  --depth;
}

namespace {
// The scene's drawing and the camera tools' drawing, handed to the core.
[[maybe_unused]] const bool g_registered = [] {
  // Runs during static initialisation; the bool exists only to carry the lambda.
  Core_Hooks().drawScene = Scene_Draw;
  CameraTools_Procs() = CameraToolProcs{parallaxDraw, cameraViewDraw, cameraViewDestroy};
  return true;
}();
}  // namespace

void Scene_Draw(Scene* scene, Renderer* r) {
  // Without a camera the identity view makes scene pixels equal screen pixels.
  Transform2D view = scene && scene->camera ? Camera2D_ViewTransform(scene->camera) : Transform2D{};
  Scene_DrawWithView(scene, r, view, false, 1);
}

}  // namespace ambervane
