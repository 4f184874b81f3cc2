// Drawing of the camera-tool kinds: parallax layers that tile to fill the
// view, and camera views that draw the scene through another camera into a
// picture-in-picture with a frame.
#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/canvas/draw_state.h"
#include "engine/canvas/primitives.h"
#include "engine/draw/scene_draw.h"
#include "engine/canvas/texture_draw.h"

namespace ambervane {

namespace {
// Set while a camera view is rendering the scene on this thread. The scene may contain that same
// view node, so without the flag its draw would call itself without end.
thread_local bool drawing_view = false;
constexpr long kMaxParallaxTiles = 4096;
}  // namespace

bool Scene_DrawingView() { return drawing_view; }

// With no repeat the texture is drawn once at the layer's origin. Otherwise the visible area is
// mapped into the layer's own space and just the tiles touching it are drawn.
void parallaxDraw(Node* node, Renderer* r) {
  ParallaxLayer* p = Node_As<ParallaxLayer>(node);
  if (!p || !p->texture) return;
  float tw = 0, th = 0;
  GetTextureSize(p->texture, &tw, &th);
  if (tw <= 0 || th <= 0) return;
  FrameArena& ctx = FrameArena_ThisThread();
  const SDL_Color white{255, 255, 255, 255};
  if (!p->settings.repeatX && !p->settings.repeatY) {
    DrawTexture(r, p->texture, nullptr, white, FLIP_NONE, ctx, {0, 0}, {tw, th}, 0);
    return;
  }
  // The inverse takes output positions back to layer positions. A transform that flattens the
  // layer has no inverse, so a default one stands in and avoids dividing by a determinant near
  // zero.
  const Transform2D& t = DrawState_Get().transform;
  float det = t.x.x * t.y.y - t.x.y * t.y.x;
  Transform2D inv = std::fabs(det) < 1e-12f ? Transform2D{} : Transform2D_Inverse(t);
  // The game's rectangle, and the whole output where that is larger: the
  // editor's viewport draws the game area inside a larger picture, which the
  // layer fills as the game's screen is filled.
  Vec2 gs = node->scene && node->scene->game ? node->scene->game->size : Vec2{1280, 720};
  if (int ow = 0, oh = 0; GetCurrentRenderOutputSize(r, &ow, &oh))
    gs = {std::max(gs.x, float(ow)), std::max(gs.y, float(oh))};
  Vec2 c[4] = {Transform2D_Apply(inv, {0, 0}), Transform2D_Apply(inv, {gs.x, 0}), Transform2D_Apply(inv, {gs.x, gs.y}),
               Transform2D_Apply(inv, {0, gs.y})};
  // The box around all four mapped corners is needed because under rotation a corner other than
  // the first or third can be the extreme one.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (Vec2 q : c) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  // Tile indices are clamped before the conversion to integers.
  auto tile = [](float v) { return (long)std::clamp(std::floor(v), -1e9f, 1e9f); };
  long fx = 0, lx = 0, fy = 0, ly = 0;
  // With 256 wide tiles and a visible span from -100 to 1180, the indices run from floor(-0.39) =
  // -1 to floor(4.6) = 4, so six columns. An axis that does not repeat keeps 0 to 0, a single
  // tile.
  if (p->settings.repeatX) fx = tile(x0 / tw), lx = tile(x1 / tw);
  if (p->settings.repeatY) fy = tile(y0 / th), ly = tile(y1 / th);
  // Above the limit nothing is drawn at all, rather than part of the layer.
  if ((lx - fx + 1) * (ly - fy + 1) > kMaxParallaxTiles || lx < fx || ly < fy) return;
  for (long j = fy; j <= ly; ++j)
    for (long i = fx; i <= lx; ++i)
      DrawTexture(r, p->texture, nullptr, white, FLIP_NONE, ctx, {(float)i * tw, (float)j * th}, {tw, th}, 0);
}

void cameraViewDestroy(Node* node) {
  CameraView* v = Node_As<CameraView>(node);
  if (!v) return;
  RenderTarget_Destroy(v->target);
  v->target = nullptr;
}

void cameraViewDraw(Node* node, Renderer* r) {
  CameraView* v = Node_As<CameraView>(node);
  if (!v || drawing_view || !node->scene || !node->scene->game || !r) return;
  Camera2D* cam = Node_As<Camera2D>(Node_FindPath(node, v->cameraPath));
  if (!cam) return;
  // A changed view size discards the old target, and the block below makes a new one in the same
  // draw. Sizes under 1 are compared as 1.
  if (v->target &&
      (v->target->size[0] != std::max(1.0f, v->size.x) || v->target->size[1] != std::max(1.0f, v->size.y))) {
    RenderTarget_Destroy(v->target);
    v->target = nullptr;
  }
  if (!v->target) {
    Game* game = node->scene->game;
    // The game's renderer is swapped for the one drawing now just while the target is created, and
    // put back before the result is tested, so a failure leaves the game as it was.
    Renderer* saved = game->renderer;
    game->renderer = r;
    v->target = RenderTarget_Create(r, TextureScaleMode::Nearest, {v->size.x, v->size.y});
    game->renderer = saved;
    if (!v->target) return;
  }
  Transform2D w = Node_GetWorldTransform(&cam->node);
  // Only the camera's rotation and position are used; scale inherited from its parents does not
  // change the zoom.
  float rot = std::atan2(w.x.y, w.x.x);
  float z = std::max(v->settings.zoom, 0.0001f) * (cam->zoom > 0.0001f ? cam->zoom : 1.0f);
  float cs = std::cos(-rot) * z, sn = std::sin(-rot) * z;
  Transform2D view;
  view.x = {cs, sn};
  view.y = {-sn, cs};
  Vec2 P = w.origin;
  // Puts the camera's position at the centre of the target. For a 320 by 180 target, zoom 2, no
  // rotation and a camera at (100, 50), the origin is (160 - 200, 90 - 100) = (-40, -10), and
  // (100, 50) then lands on (160, 90).
  view.origin = {v->target->size[0] / 2 - (view.x.x * P.x + view.y.x * P.y),
                 v->target->size[1] / 2 - (view.x.y * P.x + view.y.y * P.y)};
  // A full copy, because drawing the scene works on the same per-thread draw state that this node
  // still needs for its picture and frame.
  DrawState saved_state = DrawState_Get();
  drawing_view = true;
  Color bg = node->scene->background ? *node->scene->background : node->scene->game->backgroundColor;
  RenderTarget_Begin(r, v->target, true, SDL_Color{bg.r, bg.g, bg.b, bg.a});
  Scene_DrawWithView(node->scene, r, view, false, 1);
  RenderTarget_End(r, v->target);
  drawing_view = false;
  DrawState& s = DrawState_Get();
  s = saved_state;
  s.tint = SDL_Color{255, 255, 255, 255};
  FrameArena& ctx = FrameArena_ThisThread();
  DrawTexture(r, v->target->texture, nullptr, SDL_Color{255, 255, 255, 255}, FLIP_NONE, ctx, {0, 0},
              {v->size.x, v->size.y}, 0);
  // Each pass draws one outline a unit further out. For a 200 by 100 view, i = 2 gives a rectangle
  // at (-2, -2) sized 204 by 104, so the frame grows outward and never covers the picture.
  int n = (int)std::clamp(std::round(v->settings.border), 0.0f, 64.0f);
  for (int i = 1; i <= n; ++i)
    DrawRectangleOutline(r, {(float)-i, (float)-i, v->size.x + 2.0f * i, v->size.y + 2.0f * i},
                         SDL_Color{235, 240, 255, 255});
}

}  // namespace ambervane
