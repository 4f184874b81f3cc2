// Tile layer drawing: geometry of the visible quads through the draw state,
// the cached layer of renderers that draw batches slowly, and the layer and
// map bounds.
#include "engine/importers/tile_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_state.h"
#include "engine/canvas/texture_draw.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane {

namespace {

constexpr float kFar = 1e30f;
constexpr float kMaxCacheSide = 8192;

// Nearest integer, halves away from zero.
float roundAway(float v) { return std::round(v); }

SDL_FPoint mapSnapped(const Transform2D& t, float x, float y) {
  Vec2 p = Transform2D_Apply(t, Vec2{x, y});
  return SDL_FPoint{roundAway(p.x), roundAway(p.y)};
}

void drawGeometry(Renderer* r, Texture* tex, const TileGeometry& g) {
  RenderGeometry(r, tex, g.vertices, g.vertexCount, g.indices, g.indexCount);
}

// How a tile word's flips draw as one copy: SDL flips the source, then
// turns it clockwise. The diagonal bit mirrors across the main diagonal
// after the other two.
struct CopyFlip {
  double angle;
  int flip;
};
CopyFlip copyFlip(uint32_t flips) {
  bool x = flips & kTileFlipX, y = flips & kTileFlipY;
  if (!(flips & kTileDiagonal)) return {0, (x ? FLIP_HORIZONTAL : 0) | (y ? FLIP_VERTICAL : 0)};
  if (x && y) return {90, FLIP_HORIZONTAL};
  if (x) return {90, FLIP_NONE};
  if (y) return {270, FLIP_NONE};
  return {90, FLIP_VERTICAL};
}

// The layer drawn into its cache one tile copy at a time: renderers without
// batched geometry (SDL's software one) sample textured triangles up to a
// texel off, while a plain copy (or a quarter turn) is exact. A diagonal
// flip of a tile that is not square turns no way a copy can, so such tiles
// go through the triangles.
void drawTilesExactly(Renderer* r, const TileBatch& b) {
  float tw = b.tileSize.x, th = b.tileSize.y;
  std::vector<TileQuad> odd;
  for (const TileQuad& q : b.quads) {
    if ((q.flips & kTileDiagonal) && tw != th) {
      odd.push_back(q);
      continue;
    }
    SDL_FRect src{q.src.x, q.src.y, tw, th}, dst{q.px.x, q.px.y, tw, th};
    SetTextureAlphaMod(b.texture, (uint8_t)std::lround(q.alpha * 255));
    CopyFlip c = copyFlip(q.flips);
    if (c.angle == 0 && c.flip == 0)
      RenderTexture(r, b.texture, &src, &dst);
    else
      RenderTextureRotated(r, b.texture, &src, &dst, c.angle, nullptr, (uint8_t)c.flip);
  }
  SetTextureAlphaMod(b.texture, 255);
  if (odd.empty()) return;
  TileBatch rest = b;
  rest.quads = std::move(odd);
  DrawState saved = DrawState_Get();
  DrawState_Get().transform = Transform2D{};
  TileGeometry g =
      tileGeometry(rest, true, false, FColor{1, 1, 1, 1}, {-kFar, -kFar}, {kFar, kFar}, FrameArena_ThisThread());
  DrawState_Get() = saved;
  if (g.vertexCount > 0) drawGeometry(r, b.texture, g);
}

// The path of renderers without batched geometry (the software one): the
// layer drawn once into a texture of its own, then the visible part copied. False when the cache can't be made.
bool drawCached(TileMapLayer* l, Renderer* r, const DrawState& s, FColor tint, Vec2 lo, Vec2 hi) {
  TileBatch& b = l->batch;
  if (!b.cache || b.cacheRenderer != r) {
    if (b.cache) DestroyTexture(b.cache);
    b.cache = nullptr;
    b.cacheRenderer = nullptr;
    Texture* cache = CreateTexture(r, TextureAccess::Target, (int)b.size.x, (int)b.size.y);
    if (!cache) return false;
    SetTextureScaleMode(cache, TextureScaleMode::Nearest);
    RenderTarget target;
    target.texture = cache;
    RenderTarget_Begin(r, &target, true, SDL_Color{0, 0, 0, 0});
    SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    drawTilesExactly(r, b);
    RenderTarget_End(r, &target);
    b.cache = cache;
    b.cacheRenderer = r;
  }
  float x0 = std::max(std::floor(lo.x), 0.0f), y0 = std::max(std::floor(lo.y), 0.0f);
  float x1 = std::min(std::ceil(hi.x), b.size.x), y1 = std::min(std::ceil(hi.y), b.size.y);
  if (x0 >= x1 || y0 >= y1) return true;
  SDL_FPoint a = mapSnapped(s.transform, x0, y0), c = mapSnapped(s.transform, x1, y1);
  SDL_FRect src{x0, y0, x1 - x0, y1 - y0}, dst{a.x, a.y, c.x - a.x, c.y - a.y};
  SetTextureColorMod(b.cache, (uint8_t)std::lround(tint.r * 255), (uint8_t)std::lround(tint.g * 255),
                     (uint8_t)std::lround(tint.b * 255));
  SetTextureAlphaMod(b.cache, (uint8_t)std::lround(tint.a * 255));
  SetTextureBlendMode(b.cache, BlendMode_ToSDL(s.blend));
  RenderTexture(r, b.cache, &src, &dst);
  return true;
}

}  // namespace

TileGeometry tileGeometry(const TileBatch& b, bool separate, bool snap, FColor color, Vec2 lo, Vec2 hi,
                          FrameArena& ctx) {
  TileGeometry g;
  size_t n = b.quads.size();
  if (n == 0) return g;
  g.vertices = ctx.alloc<Vertex>(n * 6);
  g.indices = ctx.alloc<int>(n * 6);
  float tw = b.tileSize.x, th = b.tileSize.y;
  float texW = 1, texH = 1;
  if (b.texture) {
    GetTextureSize(b.texture, &texW, &texH);
    texW = std::max(texW, 1.0f), texH = std::max(texH, 1.0f);
  }
  const Transform2D& t = DrawState_Get().transform;
  static constexpr float kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static constexpr int kSeparate[6] = {0, 1, 2, 0, 2, 3};
  for (const TileQuad& q : b.quads) {
    if (hi.x < q.px.x || hi.y < q.px.y || q.px.x + tw < lo.x || q.px.y + th < lo.y) continue;
    Vertex corner[4];
    for (int i = 0; i < 4; ++i) {
      float cx = kCorner[i][0], cy = kCorner[i][1];
      SDL_FPoint pos{q.px.x + cx * tw, q.px.y + cy * th};
      if (snap) pos = mapSnapped(t, pos.x, pos.y);
      float u = (q.flips & kTileFlipX) ? 1 - cx : cx, v = (q.flips & kTileFlipY) ? 1 - cy : cy;
      if (q.flips & kTileDiagonal) std::swap(u, v);
      corner[i] = Vertex{pos, FColor{color.r, color.g, color.b, q.alpha * color.a},
                         SDL_FPoint{(q.src.x + u * tw) / texW, (q.src.y + v * th) / texH}};
    }
    int S = g.vertexCount;
    if (separate) {
      for (int k = 0; k < 6; ++k) {
        g.vertices[g.vertexCount++] = corner[kSeparate[k]];
        g.indices[g.indexCount++] = S + k;
      }
    } else {
      for (int k = 0; k < 4; ++k) g.vertices[g.vertexCount++] = corner[k];
      for (int k : kSeparate) g.indices[g.indexCount++] = S + k;
    }
  }
  return g;
}

void tileMapLayerDraw(Node* node, Renderer* r) {
  TileMapLayer* l = Node_As<TileMapLayer>(node);
  if (!l || !r) return;
  TileBatch& b = l->batch;
  const DrawState& s = DrawState_Get();
  FColor tint{s.tint.r / 255.0f, s.tint.g / 255.0f, s.tint.b / 255.0f, s.tint.a / 255.0f};
  if (!b.texture || b.quads.empty()) return;
  Vec2 lo, hi;
  TileDraw_VisibleRect(r, s.transform, &lo, &hi);
  const Transform2D& t = s.transform;
  // A renderer that draws batches slowly gets the layer drawn once and copied.
  bool slowBatches = !RendererHasCapability(r, RendererCapability::BatchedGeometry);
  bool straight = t.x.y == 0 && t.y.x == 0 && t.x.x > 0 && t.y.y > 0;
  bool sized = b.size.x > 0 && b.size.x <= kMaxCacheSide && b.size.y > 0 && b.size.y <= kMaxCacheSide;
  if (slowBatches && straight && sized && drawCached(l, r, s, tint, lo, hi)) return;
  TileGeometry g = tileGeometry(b, slowBatches, true, tint, lo, hi, FrameArena_ThisThread());
  if (g.vertexCount == 0) return;
  SetTextureBlendMode(b.texture, BlendMode_ToSDL(s.blend));
  if (s.material) {
    float tw = 0, th = 0;
    GetTextureSize(b.texture, &tw, &th);
    GPURenderState* st = shaderMaterialState(s.material, r, tw, th, s.time);
    if (st) {
      bool set = SetGPURenderState(r, st);
      drawGeometry(r, b.texture, g);
      if (set) SetGPURenderState(r, nullptr);
      return;
    }
  }
  drawGeometry(r, b.texture, g);
}

void TileMapLayer_Destroy(Node* node) {
  TileMapLayer* l = Node_As<TileMapLayer>(node);
  if (!l) return;
  if (l->batch.cache) DestroyTexture(l->batch.cache);
  l->batch.cache = nullptr;
  l->batch.cacheRenderer = nullptr;
}

NodeBounds TileMapLayer_Bounds(Node* node) {
  TileMapLayer* l = Node_As<TileMapLayer>(node);
  if (!l) return {};
  return NodeBounds{FRect{0, 0, l->batch.size.x, l->batch.size.y}, true};
}

NodeBounds tileMapBounds(Node* node) {
  TileMapNode* m = Node_As<TileMapNode>(node);
  if (!m) return {};
  std::vector<TileMapLayer*> layers = TileMap_Layers(m);
  if (layers.empty()) {
    // No layers: the file's canvas, when there is a file.
    if (m->ase && m->ase->width > 0) return NodeBounds{FRect{0, 0, (float)m->ase->width, (float)m->ase->height}, true};
    return {};
  }
  Vec2 lo{kFar, kFar}, hi{-kFar, -kFar};
  for (TileMapLayer* l : layers) {
    const Vec2 p = l->node.position;
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x + l->batch.size.x), hi.y = std::max(hi.y, p.y + l->batch.size.y);
  }
  return NodeBounds{FRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, true};
}

void TileDraw_VisibleRect(Renderer* r, const Transform2D& t, Vec2* lo, Vec2* hi) {
  *lo = {-kFar, -kFar};
  *hi = {kFar, kFar};
  int w = 0, h = 0;
  LogicalPresentation mode;
  if (!GetRenderLogicalPresentation(r, &w, &h, &mode) || mode == LogicalPresentation::Disabled || w <= 0 || h <= 0) {
    w = h = 0;
    GetCurrentRenderOutputSize(r, &w, &h);
  }
  if (w <= 0 || h <= 0) return;
  float det = t.x.x * t.y.y - t.x.y * t.y.x;
  Transform2D inv = std::fabs(det) < 1e-12f ? Transform2D{} : Transform2D_Inverse(t);
  Vec2 c[4] = {Transform2D_Apply(inv, {0, 0}), Transform2D_Apply(inv, {(float)w, 0}),
               Transform2D_Apply(inv, {0, (float)h}), Transform2D_Apply(inv, {(float)w, (float)h})};
  *lo = *hi = c[0];
  for (const Vec2& p : c) {
    lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y);
    hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y);
  }
}

}  // namespace ambervane
