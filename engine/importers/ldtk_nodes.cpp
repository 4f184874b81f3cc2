// LDtk level nodes: the views with their backgrounds, tile and IntGrid
// layers, entity placeholders, and the game's project cache.
#include "engine/importers/ldtk_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/canvas/draw_state.h"
#include "engine/canvas/primitives.h"
#include "engine/canvas/texture_draw.h"
#include "engine/core/camera_nodes.h"
#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/formats/file_read.h"
#include "base/case_fold.h"
#include "engine/formats/text_forms.h"
#include "engine/importers/tile_draw.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/text/text_draw.h"

namespace ambervane {

namespace {

// Start values for the union in ldtkLevelNodeBounds: lo begins at +kFar and hi at -kFar, so the
// first view found replaces both.
constexpr float kFar = 1e30f;

// NaN is tested apart because std::clamp would pass it through, and casting it to an integer is
// undefined. The cast cuts the fraction off: 0.5 gives 127.5, stored as 127.
uint8_t alphaOf(float opacity) {
  float o = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
  return static_cast<uint8_t>(o * 255);
}

}  // namespace

// Parallax of a layer in a running game: the scale and the offset that put
// the layer where the view centre sees it.
void LDtk_ParallaxOf(const LDtkLayer& l, const Node* n, float* scale, Vec2* offset) {
  *scale = 1;
  *offset = {0, 0};
  // Without a node, a scene or a parallax factor the layer keeps the identity set above: scale 1,
  // offset 0.
  if (!n || (l.parallax.x == 0 && l.parallax.y == 0) || !n->scene) return;
  // The view centre is the camera's world position, else the middle of the game's size, else the
  // world origin.
  Vec2 c{0, 0};
  if (n->scene->camera)
    c = Node_GetWorldPosition(&n->scene->camera->node);
  else if (n->scene->game)
    c = {n->scene->game->size.x / 2, n->scene->game->size.y / 2};
  Transform2D g = Node_GetWorldTransform(n);
  float det = g.x.x * g.y.y - g.x.y * g.y.x;
  // The centre is taken into the node's own space, since the offset is applied there. A node
  // scaled to nothing has no inverse, so the world centre stands in unchanged.
  Vec2 cl = std::fabs(det) < 1e-12f ? c : Transform2D_Apply(Transform2D_Inverse(g), c);
  *offset = {l.parallax.x * cl.x, l.parallax.y * cl.y};
  // A scaling layer shrinks by its horizontal factor: 0.25 gives a scale of 0.75. The floor of
  // 0.01 keeps a factor of 1 or more from collapsing or mirroring the layer.
  if (l.parallaxScaling) {
    *scale = std::max(1 - l.parallax.x, 0.01f);
  } else {
    // Without scaling, the offset is the factor times the distance from the layer's middle to the
    // view centre, so the layer sits in its own place when the view is centred on it. 40 cells of
    // 16 are 640 wide: with factor 0.5 and the centre at 320, the offset is 160 - 160 = 0.
    float w = (float)(l.gridSize * l.cells[0]), h = (float)(l.gridSize * l.cells[1]);
    offset->x -= l.parallax.x * w / 2;
    offset->y -= l.parallax.y * h / 2;
  }
}

namespace {

// Moves the node itself, so the entities below it follow. The parallax is worked out from the
// parent's transform, not this node's, or each frame's result would feed into the next. Position
// and scale are overwritten on each update, so values set elsewhere don't last.
void entityLayerUpdate(Node* node, FrameEvents, double) {
  LDtkEntityLayer* l = Node_As<LDtkEntityLayer>(node);
  if (!l || !l->data) return;
  float scale;
  Vec2 offset;
  LDtk_ParallaxOf(*l->data, node->parent, &scale, &offset);
  node->position = {scale * l->data->offset.x + offset.x, scale * l->data->offset.y + offset.y};
  node->scale = {scale, scale};
}

// A level node gives back its hold on the project; a project the cache
// forgot goes with the last node that pointed into it. Nothing of the game
// is touched here, so the order in which a game and its scenes end doesn't
// matter.
void levelNodeDestroy(Node* node) {
  LDtkLevelNode* n = Node_As<LDtkLevelNode>(node);
  if (!n || !n->project) return;
  auto* p = static_cast<LDtkProject*>(n->project);
  // Cleared before the count drops, so a second destroy of the same node returns early and gives
  // nothing back twice.
  n->project = nullptr;
  // At zero users a project that isn't retired stays alive: the game's cache still holds it and
  // Game_ForgetLDtk will free it.
  if (--p->users == 0 && p->retired) LDtk_Destroy(p);
}

}  // namespace

// The new view has no level yet; until one is set, ldtkLevelViewDraw returns at once and the
// bounds are a zero rectangle.
LDtkLevelView* CreateLDtkLevelView(Scene* scene) {
  LDtkLevelView* v = CreateNode<LDtkLevelView>(scene);
  v->node.draw = ldtkLevelViewDraw;
  v->node.getBounds = ldtkLevelViewBounds;
  return v;
}

// Destroy and bounds are those of the plain tile map layer, which work on the embedded layer. The
// draw is LDtk's own: it adds opacity, parallax and the IntGrid colours before handing over to
// tileMapLayerDraw.
LDtkTileLayer* CreateLDtkTileLayer(Scene* scene) {
  LDtkTileLayer* l = CreateNode<LDtkTileLayer>(scene);
  l->layer.node.draw = ldtkTileLayerDraw;
  l->layer.node.destroy = TileMapLayer_Destroy;
  l->layer.node.getBounds = TileMapLayer_Bounds;
  return l;
}

LDtkEntityLayer* CreateLDtkEntityLayer(Scene* scene) { return CreateNode<LDtkEntityLayer>(scene); }

// Opt-in: without this update the entity layer stays where it was placed.
void LDtkEntityLayer_FollowParallax(LDtkEntityLayer* l) { l->node.update = entityLayerUpdate; }

LDtkEntityNode* CreateLDtkEntityNode(Scene* scene) {
  LDtkEntityNode* e = CreateNode<LDtkEntityNode>(scene);
  e->node.draw = ldtkEntityDraw;
  e->node.getBounds = ldtkEntityBounds;
  return e;
}

// Can be called again on a filled layer: the batch and colours are rebuilt from scratch. The layer
// keeps a pointer to the given data, which lies in the project, so the project must outlive the
// node; LDtk_Hold on the level node sees to that.
void LDtkTileLayer_Fill(LDtkTileLayer* l, const LDtkLayer& layer, const LDtkProject* project, Texture* tileset) {
  l->data = &layer;
  Node& n = l->layer.node;
  n.position = layer.offset;
  n.visible = layer.visible;
  l->layer.layerName = layer.identifier;
  l->layer.cells[0] = layer.cells[0], l->layer.cells[1] = layer.cells[1];
  TileBatch& b = l->layer.batch;
  // The cached texture shows the old quads, so it is destroyed before they are replaced, and its
  // renderer is forgotten with it.
  if (b.cache) DestroyTexture(b.cache);
  b.cache = nullptr;
  b.cacheRenderer = nullptr;
  // Tiles take their tileset's grid size, which can differ from the layer's cell size; the layer's
  // grid serves when the tileset isn't found or has no size.
  float tile = (float)layer.gridSize;
  if (project)
    for (const LDtkTileset& t : project->tilesets)
      if (t.uid == layer.tileset) {
        if (t.gridSize > 0) tile = (float)t.gridSize;
        break;
      }
  b.texture = tileset;
  b.tileSize = {tile, tile};
  b.size = {(float)(layer.gridSize * layer.cells[0]), (float)(layer.gridSize * layer.cells[1])};
  b.quads.clear();
  b.quads.reserve(layer.tiles.size());
  for (const LDtkTile& t : layer.tiles)
    b.quads.push_back(TileQuad{t.px, t.src, (t.flipX ? kTileFlipX : 0u) | (t.flipY ? kTileFlipY : 0u), t.alpha});
  // IntGrid values show as coloured squares when tiles can't stand for them: the layer has none,
  // names no tileset, or its texture is null. A layer with tiles and a texture draws the tiles
  // alone.
  l->drawColors = !layer.intGrid.empty() && (layer.tiles.empty() || layer.tilesetPath.empty() || !tileset);
  // The colours come from the layer definition with the same identifier. Without a project or a
  // matching definition the list stays empty and ldtkTileLayerDraw paints the cells white.
  l->colors.clear();
  if (l->drawColors && project)
    for (const LDtkLayerDef& d : project->layers)
      if (d.identifier == layer.identifier) {
        for (const LDtkIntGridValue& v : d.intGridValues) l->colors.emplace_back(v.value, v.color);
        break;
      }
}

void ldtkTileLayerDraw(Node* node, Renderer* r) {
  LDtkTileLayer* l = Node_As<LDtkTileLayer>(node);
  if (!l || !r || !l->data) return;
  // The state is shared by the thread's drawing and s is a reference to it, so the copy must be
  // put back on each way out below, or the tint and transform would leak into the nodes drawn
  // next.
  DrawState& s = DrawState_Get();
  DrawState saved = s;
  // Opacity multiplies the inherited alpha and is rounded: 255 at 0.5 becomes 128.
  s.tint.a = (uint8_t)std::lround(s.tint.a * std::clamp(l->data->opacity, 0.0f, 1.0f));
  if (l->parallax) {
    float scale;
    Vec2 offset;
    LDtk_ParallaxOf(*l->data, node->parent, &scale, &offset);
    // LDtkTileLayer_Fill already put the layer's offset into the node's position, so the shift
    // adds just what is lacking to reach scale * offset + parallax, the place entityLayerUpdate
    // computes. With offset 8, scale 0.5 and parallax 10 the shift is -4 + 10 = 6, and 8 + 6 = 14
    // = 0.5 * 8 + 10.
    Vec2 shift{(scale - 1) * l->data->offset.x + offset.x, (scale - 1) * l->data->offset.y + offset.y};
    Transform2D p;
    p.x = {scale, 0}, p.y = {0, scale}, p.origin = shift;
    s.transform = Transform2D_Multiply(s.transform, p);
  }
  if (!l->drawColors) {
    tileMapLayerDraw(node, r);
    s = saved;
    return;
  }
  // IntGrid cells as coloured squares, culled to the view.
  const LDtkLayer& d = *l->data;
  // The column count divides the cell index below, so zero must leave here.
  int64_t cols = d.cells[0];
  float g = (float)d.gridSize;
  if (cols <= 0 || g <= 0) {
    s = saved;
    return;
  }
  Vec2 lo, hi;
  TileDraw_VisibleRect(r, s.transform, &lo, &hi);
  FrameArena& ctx = FrameArena_ThisThread();
  size_t n = d.intGrid.size();
  // Room for the worst case, four corners and six indices for each cell of the grid; nv and ni
  // count what is really used after empty and hidden cells are passed over.
  Vertex* v = ctx.alloc<Vertex>(n * 4);
  int* idx = ctx.alloc<int>(n * 6);
  int nv = 0, ni = 0;
  FColor tint{s.tint.r / 255.0f, s.tint.g / 255.0f, s.tint.b / 255.0f, s.tint.a / 255.0f};
  for (size_t i = 0; i < n; ++i) {
    int32_t value = d.intGrid[i];
    // Value 0 is an empty cell.
    if (value == 0) continue;
    // Cells are stored row by row: with 10 columns of 16 pixels, index 25 is column 5, row 2, so x
    // = 80 and y = 32.
    float x = (float)(int64_t(i) % cols) * g, y = (float)(int64_t(i) / cols) * g;
    // Cells that merely touch the view's edge are kept.
    if (hi.x < x || hi.y < y || x + g < lo.x || y + g < lo.y) continue;
    Color c{255, 255, 255, 255};
    // A value without a definition stays white; if a value is listed twice, the later colour wins.
    for (const auto& [k, col] : l->colors)
      if (k == value) c = col;
    FColor fc{c.r / 255.0f * tint.r, c.g / 255.0f * tint.g, c.b / 255.0f * tint.b, c.a / 255.0f * tint.a};
    static constexpr float kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Corners are transformed first and then rounded to whole pixels, so neighbouring cells agree
    // on the corners they share and no seam opens between them.
    for (int k = 0; k < 4; ++k) {
      Vec2 p = Transform2D_Apply(s.transform, {x + kCorner[k][0] * g, y + kCorner[k][1] * g});
      v[nv + k] = Vertex{SDL_FPoint{std::round(p.x), std::round(p.y)}, fc, SDL_FPoint{0, 0}};
    }
    // Two triangles for the square, sharing the diagonal from corner 0 to corner 2.
    for (int k : {0, 1, 2, 0, 2, 3}) idx[ni++] = nv + k;
    nv += 4;
  }
  // All visible cells go out in one untextured call, which is why the colour sits in the vertices.
  if (nv > 0) RenderGeometry(r, nullptr, v, nv, idx, ni);
  s = saved;
}

void ldtkLevelViewDraw(Node* node, Renderer* r) {
  LDtkLevelView* v = Node_As<LDtkLevelView>(node);
  if (!v || !r || !v->level || !v->drawBackground) return;
  const LDtkLevel& l = *v->level;
  FrameArena& ctx = FrameArena_ThisThread();
  // The colour fills the whole level before the image is drawn, so it shows wherever the image
  // doesn't cover.
  SDL_Color bg{l.bgColor.r, l.bgColor.g, l.bgColor.b, l.bgColor.a};
  DrawRectangle(r, SDL_FRect{0, 0, l.size.x, l.size.y}, TintColor(bg, DrawState_Get().tint), ctx);
  if (!v->background) return;
  const LDtkBackground& b = l.background;
  SDL_FRect src{b.crop[0], b.crop[1], b.crop[2], b.crop[3]};
  // A crop without a positive width and height means the whole texture.
  if (!(src.w > 0 && src.h > 0)) {
    float w = 0, h = 0;
    GetTextureSize(v->background, &w, &h);
    src = {0, 0, w, h};
  }
  // The drawn size follows from the crop: a piece 100 wide at scale 2 covers 200 level pixels.
  DrawTexture(r, v->background, &src, SDL_Color{255, 255, 255, 255}, 0, ctx, SDL_FPoint{b.topLeft.x, b.topLeft.y},
              SDL_FPoint{src.w * b.scale.x, src.h * b.scale.y}, 0);
}

NodeBounds ldtkLevelViewBounds(Node* node) {
  LDtkLevelView* v = Node_As<LDtkLevelView>(node);
  if (!v || !v->level) return NodeBounds{FRect{0, 0, 0, 0}, true};
  return NodeBounds{FRect{0, 0, v->level->size.x, v->level->size.y}, true};
}

// The rectangle around the levels of all views, in this node's space. Two views of 256 by 256 at x
// 0 and x 256 give 0, 0, 512, 256.
NodeBounds ldtkLevelNodeBounds(Node* node) {
  LDtkLevelNode* n = Node_As<LDtkLevelNode>(node);
  if (!n || n->views.empty() || !node->scene) return {};
  Vec2 lo{kFar, kFar}, hi{-kFar, -kFar};
  bool any = false;
  for (NodeHandle h : n->views) {
    // Views are kept as handles, so one that no longer resolves or has no level is passed over;
    // with none left the bounds come back empty.
    LDtkLevelView* v = Scene_ResolveAs<LDtkLevelView>(node->scene, h);
    if (!v || !v->level) continue;
    any = true;
    lo.x = std::min(lo.x, v->node.position.x), lo.y = std::min(lo.y, v->node.position.y);
    hi.x = std::max(hi.x, v->node.position.x + v->level->size.x);
    hi.y = std::max(hi.y, v->node.position.y + v->level->size.y);
  }
  if (!any) return {};
  return NodeBounds{FRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, true};
}

// --- entities ---

NodeBounds ldtkEntityBounds(Node* node) {
  // The node's origin is the entity's pivot, not its corner: a 16 by 32 box with pivot (0.5, 1)
  // spans from (-8, -32) to (8, 0). ldtkEntityDraw uses the same rectangle.
  LDtkEntityNode* e = Node_As<LDtkEntityNode>(node);
  if (!e || !e->entity) return {};
  const LDtkEntity& d = *e->entity;
  return NodeBounds{FRect{-d.pivot.x * d.size.x, -d.pivot.y * d.size.y, d.size.x, d.size.y}, true};
}

namespace {

// An iconless placeholder's fill: the entity's colour at a quarter or more
// of its strength, enough to be seen over any tiles.
constexpr uint8_t kIconlessFill = 96;
// The engine's own font, which every game and preview has.
constexpr std::string_view kEntityFont = "engine:default_font";
// The name's height on screen, in pixels, and the smallest it is drawn at:
// smaller than that (a zoomed-out view) it would be a smudge, and is left
// out. It is never taller than kNameLargestPx pixels of the level, so far
// out the names don't bury the level.
constexpr float kNameScreenPx = 11, kNameSmallestPx = 7, kNameLargestPx = 24;

// The entity's identifier above its box, at a height that reads the same at
// any zoom in which it can be read.
void drawIdentifier(Node* node, const LDtkEntity& e, SDL_FRect rect, SDL_Color colour) {
  Scene* scene = node->scene;
  ResourceManager* rm = scene && scene->game ? scene->game->resourceManager : nullptr;
  if (!rm || e.identifier.empty()) return;
  const Transform2D& t = DrawState_Get().transform;
  // The root of the determinant is the average zoom of both axes and isn't disturbed by rotation.
  float scale = std::sqrt(std::fabs(t.x.x * t.y.y - t.x.y * t.y.x));
  // Written as a negation so that NaN leaves here as well as zero, before the divisions.
  if (!(scale > 0)) return;
  // Level units that come out at kNameScreenPx on screen, up to the cap. At zoom 2 the size is
  // 5.5, so 11 pixels; at 0.4 it is capped at 24, so 9.6 pixels; at 0.25 it would be 6 pixels, and
  // the name is left out.
  float size = std::min(kNameScreenPx / scale, kNameLargestPx);
  if (size * scale < kNameSmallestPx) return;
  FrameArena& ctx = FrameArena_ThisThread();
  Vec2 m = MeasureText(rm, e.identifier, kEntityFont, size, ctx);
  // Centred over the box with a gap of one screen pixel; 1 / scale is that pixel in level units.
  Vec2 at{rect.x + (rect.w - m.x) / 2, rect.y - m.y - 1 / scale};
  // A dark copy one screen pixel down and right keeps it legible over
  // light tiles as over dark ones.
  SDL_Color shade{0, 0, 0, colour.a};
  // The shade goes first, so that the name lies on top of it.
  DrawTextWrapped(rm, e.identifier, kEntityFont, shade, {at.x + 1 / scale, at.y + 1 / scale}, size, 0, ctx);
  DrawTextWrapped(rm, e.identifier, kEntityFont, colour, at, size, 0, ctx);
}

// An entity and a tile that are both zero wide make 0 / 0, and std::min with a NaN depends on the
// order of its arguments. These two return the other number instead.
float minNum(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }
float maxNum(float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::max(a, b); }

bool meets(FRect a, FRect clip) {
  // An empty clip stands for no clipping, so everything meets it.
  if (!(clip.w > 0 && clip.h > 0)) return true;
  return a.x <= clip.x + clip.w && a.y <= clip.y + clip.h && clip.x <= a.x + a.w && clip.y <= a.y + a.h;
}

// Fills dst with copies of the source cell at 1:1 size from its top-left
// corner, the last ones cut short; only the rows and columns that meet the
// clip are walked, so a huge rectangle costs what the view shows.
void repeatInto(std::vector<LDtkTileDraw>& out, float sx, float sy, float sw, float sh, FRect dst, FRect clip,
                size_t maxDraws) {
  if (!(sw > 0 && sh > 0 && dst.w > 0 && dst.h > 0)) return;
  float y0 = 0, x0 = 0;
  if (clip.w > 0 && clip.h > 0) {
    if (!meets(dst, clip)) return;
    // The start is snapped down to a whole number of cells from dst's corner, so the pattern
    // doesn't slide as the view moves: a clip 50 below the corner with cells 16 high starts at 48.
    // A clip that begins before dst starts at 0.
    y0 = std::max(0.0f, std::floor((clip.y - dst.y) / sh) * sh);
    x0 = std::max(0.0f, std::floor((clip.x - dst.x) / sw) * sw);
  }
  for (float y = y0; y < dst.h; y += sh) {
    if (clip.w > 0 && dst.y + y > clip.y + clip.h) break;
    // The last row is cut in source and target alike, which keeps the 1:1 size: a height of 40
    // with cells of 16 gives rows of 16, 16 and 8.
    float h = std::min(dst.h - y, sh);
    for (float x = x0; x < dst.w; x += sw) {
      if (clip.w > 0 && dst.x + x > clip.x + clip.w) break;
      // The limit counts everything already in out, so the nine parts of a NineSlice share one
      // budget.
      if (out.size() >= maxDraws) return;
      float w = std::min(dst.w - x, sw);
      out.push_back({FRect{sx, sy, w, h}, FRect{dst.x + x, dst.y + y, w, h}});
    }
  }
}

}  // namespace

// Works out the source and target rectangles without drawing. Targets are relative to the pivot,
// and a smaller tile is placed or cropped around that pivot. The clip and maxDraws matter to the
// repeating modes, Repeat and NineSlice; the others give a single draw. An entity without a
// definition uses FitInside.
std::vector<LDtkTileDraw> LDtk_EntityTileDraws(const LDtkEntity& e, FRect src, FRect clip, size_t maxDraws) {
  std::vector<LDtkTileDraw> out;
  LDtkTileRenderMode mode = e.def ? e.def->tileRenderMode : LDtkTileRenderMode::FitInside;
  float sw = src.w, sh = src.h, W = e.size.x, H = e.size.y;
  Vec2 p = e.pivot;
  Vec2 p0{-p.x * W, -p.y * H};
  switch (mode) {
    case LDtkTileRenderMode::FitInside: {
      // The smaller ratio lets the whole tile fit: a 16 by 16 tile in a 32 by 16 box has ratios 2
      // and 1, so it is drawn at 16 by 16.
      float k = minNum(W / sw, H / sh);
      out.push_back({src, FRect{-p.x * sw * k, -p.y * sh * k, sw * k, sh * k}});
      break;
    }
    case LDtkTileRenderMode::Cover: {
      // The larger ratio fills the box, and the overhang is cut from the source. A 16 by 16 tile
      // in a 32 by 16 box scales by 2 and keeps 16 by 8 of its pixels; with pivot y at 0.5 those
      // start 4 pixels down.
      float k = maxNum(W / sw, H / sh);
      float cw = minNum(sw * k, W) / k, ch = minNum(sh * k, H) / k;
      out.push_back({FRect{src.x + p.x * sw - p.x * cw, src.y + p.y * sh - p.y * ch, cw, ch},
                     FRect{-p.x * cw * k, -p.y * ch * k, cw * k, ch * k}});
      break;
    }
    case LDtkTileRenderMode::Stretch: out.push_back({src, FRect{p0.x, p0.y, W, H}}); break;
    case LDtkTileRenderMode::FullSizeUncropped: out.push_back({src, FRect{-p.x * sw, -p.y * sh, sw, sh}}); break;
    case LDtkTileRenderMode::FullSizeCropped: {
      // The same crop as Cover at scale 1: a tile larger than the box loses the excess, a smaller
      // one is left whole.
      float cw = minNum(sw, W), ch = minNum(sh, H);
      out.push_back({FRect{src.x + p.x * sw - p.x * cw, src.y + p.y * sh - p.y * ch, cw, ch},
                     FRect{-p.x * cw, -p.y * ch, cw, ch}});
      break;
    }
    case LDtkTileRenderMode::Repeat:
      if (H > 0 && W > 0) repeatInto(out, src.x, src.y, sw, sh, FRect{p0.x, p0.y, W, H}, clip, maxDraws);
      break;
    case LDtkTileRenderMode::NineSlice: {
      const float* b = e.def ? e.def->nineSlice : nullptr;
      // The borders are stored in the order top, right, bottom, left; without a definition they
      // are 0 and the middle part is all there is.
      float t = b ? b[0] : 0, r = b ? b[1] : 0, bo = b ? b[2] : 0, l = b ? b[3] : 0;
      // Four edges on each axis bound the three columns and rows. Corners keep their size and the
      // parts between repeat: a 48 wide tile with borders of 16 on an entity 100 wide fills a
      // middle of 68 with four copies of 16 and one cut to 4.
      float scol[4] = {0, l, sw - r, sw}, srow[4] = {0, t, sh - bo, sh};
      float dcol[4] = {p0.x, p0.x + l, p0.x + W - r, p0.x + W}, drow[4] = {p0.y, p0.y + t, p0.y + H - bo, p0.y + H};
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
          float csw = scol[col + 1] - scol[col], csh = srow[row + 1] - srow[row];
          float cdw = dcol[col + 1] - dcol[col], cdh = drow[row + 1] - drow[row];
          // Parts without area are dropped, such as a border of 0 or the middle of a box narrower
          // than its two borders.
          if (!(csw > 0 && csh > 0 && cdw > 0 && cdh > 0)) continue;
          repeatInto(out, src.x + scol[col], src.y + srow[row], csw, csh, FRect{dcol[col], drow[row], cdw, cdh}, clip,
                     maxDraws);
        }
      break;
    }
  }
  return out;
}

void ldtkEntityDraw(Node* node, Renderer* r) {
  LDtkEntityNode* n = Node_As<LDtkEntityNode>(node);
  if (!n || !r || !n->entity) return;
  const LDtkEntity& e = *n->entity;
  const LDtkEntityDef* def = e.def;
  FrameArena& ctx = FrameArena_ThisThread();
  SDL_Color tint = DrawState_Get().tint;
  // A tile on the entity itself wins over the definition's render mode; without a usable texture
  // and source the entity falls through to its shape.
  bool tile = n->texture && n->src.w > 0 && n->src.h > 0 &&
              (!def || def->renderMode == LDtkEntityRenderMode::Tile || e.tile.has_value());
  if (tile) {
    Vec2 lo, hi;
    // The view is brought into the entity's space, where the draws are laid out, so repeated tiles
    // are made just for the part in sight.
    TileDraw_VisibleRect(r, DrawState_Get().transform, &lo, &hi);
    FRect clip{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    uint8_t a = alphaOf(def ? def->tileOpacity : 1.0f);
    SDL_Color c = TintColor(SDL_Color{255, 255, 255, a}, tint);
    for (const LDtkTileDraw& d : LDtk_EntityTileDraws(e, n->src, clip)) {
      SDL_FRect src{d.src.x, d.src.y, d.src.w, d.src.h};
      DrawTexture(r, n->texture, &src, c, 0, ctx, SDL_FPoint{d.dst.x, d.dst.y}, SDL_FPoint{d.dst.w, d.dst.h}, 0);
    }
    return;
  }
  if (!n->outline) return;
  // Seven tenths of the channel plus three tenths of white, so the outline stands out from the
  // fill: 0 becomes 76 and 255 stays 255.
  auto light = [](uint8_t c) { return (uint8_t)((7 * c + 765) / 10); };
  uint8_t fillA = def ? alphaOf(def->fillOpacity) : 63, lineA = def ? alphaOf(def->lineOpacity) : 255;
  bool hollow = def && def->hollow;
  // An entity drawn by its icon sets its box nearly or wholly transparent
  // (LDtk shows the icon instead); with the icon atlas missing that box is
  // all there is, so it is drawn where it can be seen, with its name.
  if (n->iconMissing) {
    // std::max lets a definition with a stronger fill keep it.
    fillA = std::max(fillA, kIconlessFill);
    lineA = 255;
  }
  SDL_Color fill = TintColor(SDL_Color{e.color.r, e.color.g, e.color.b, fillA}, tint);
  SDL_Color line = TintColor(SDL_Color{light(e.color.r), light(e.color.g), light(e.color.b), lineA}, tint);
  SDL_FRect rect{-e.pivot.x * e.size.x, -e.pivot.y * e.size.y, e.size.x, e.size.y};
  LDtkEntityRenderMode mode = def ? def->renderMode : LDtkEntityRenderMode::Rectangle;
  switch (mode) {
    case LDtkEntityRenderMode::Rectangle:
    case LDtkEntityRenderMode::Tile:
      // Tile mode gets here when there is no tile to draw and is shown as a plain box.
      if (!hollow) DrawRectangle(r, rect, fill, ctx);
      DrawRectangleOutline(r, rect, line);
      break;
    case LDtkEntityRenderMode::Ellipse: {
      int count = 0;
      SDL_FPoint c{rect.x + rect.w / 2, rect.y + rect.h / 2};
      SDL_FPoint* pts = ellipsePoints(ctx, c, rect.w / 2, rect.h / 2, &count);
      if (!hollow) fillScreenPolygon(r, pts, count, fill, ctx);
      strokeScreenPolygon(r, pts, count, line);
      break;
    }
    // A cross is two diagonals and has no fill, so hollow and the fill colour play no part.
    case LDtkEntityRenderMode::Cross:
      DrawLine(r, SDL_FPoint{rect.x, rect.y}, SDL_FPoint{rect.x + rect.w, rect.y + rect.h}, line);
      DrawLine(r, SDL_FPoint{rect.x + rect.w, rect.y}, SDL_FPoint{rect.x, rect.y + rect.h}, line);
      break;
  }
  if (n->iconMissing) drawIdentifier(node, e, rect, line);
}

// An icon is missing when the entity's tile comes from an embedded tileset for which no path was
// found. The first tileset with the uid decides; an unknown uid counts as not missing.
bool LDtk_IconMissing(const LDtkProject& project, const LDtkEntity& e) {
  if (!e.tile) return false;
  for (const LDtkTileset& t : project.tilesets)
    if (t.uid == e.tile->tileset) return t.embedded && t.path.empty();
  return false;
}

size_t LDtk_EntitiesWithoutIcons(const LDtkProject& project) {
  // Entities can lack an icon only if some embedded tileset has no path, so most projects are
  // answered without walking all levels.
  if (std::none_of(project.tilesets.begin(), project.tilesets.end(),
                   [](const LDtkTileset& t) { return t.embedded && t.path.empty(); }))
    return 0;
  size_t n = 0;
  for (const LDtkWorld& w : project.worlds)
    for (const LDtkLevel& l : w.levels)
      for (const LDtkLayer& layer : l.layers)
        for (const LDtkEntity& e : layer.entities) n += LDtk_IconMissing(project, e) ? 1 : 0;
  return n;
}

// --- the game's project cache ---

LDtkProject* Game_LoadLDtk(Game* game, const std::string& file, std::string_view buildDir) {
  // The cache keeps ownership of the project handed out. A node that stores pointers into it must
  // take a hold with LDtk_Hold, or Game_ForgetLDtk may free it underneath.
  if (!game) return nullptr;
  // A failed load's entry stands for null.
  auto handOut = [](void* p) {
    auto* project = static_cast<LDtkProject*>(p);
    return project && !project->failed ? project : nullptr;
  };
  auto it = game->ldtk.find(file);
  // Failures are cached too, so a broken file isn't read and logged again on each call; it is
  // tried anew once it has been forgotten.
  if (it != game->ldtk.end()) return handOut(it->second);
  std::string_view base = buildDir.empty() ? std::string_view(game->projectDir) : buildDir;
  std::string path = base.empty() ? file : JoinPath(base, file);
  LDtkFileSource source = [](const std::string& p, std::string& bytes) {
    // Packed bytes come first, and the disk is read just when the pack has none, up to the size
    // budget.
    if (const std::vector<uint8_t>* b = Pack_Bytes(p)) {
      bytes.assign(b->begin(), b->end());
      return true;
    }
    return bool(File_ReadWhole(p, bytes, kLDtkFileBudget.bytes));
  };
  std::string error;
  std::vector<std::string> tried;
  // Every path the project names stays inside the game's folder.
  LDtkProject* project = LDtk_LoadFile(path, &error, source, &tried, base);
  if (project)
    for (const std::string& refused : project->refused) Log_Warn("LDtk: {}: {}", path, refused);
  if (!project) {
    Log_Error("LDtk: {}", error);
    // Kept for the level files it tried: a broken one mended alone, the
    // project file untouched, is then a change the watch sees.
    if (!tried.empty()) {
      project = new LDtkProject;
      project->path = path;
      project->levelFiles = std::move(tried);
      project->failed = true;
    }
  }
  game->ldtk.emplace(file, project);
  // The stamp is taken with the project at hand, so it can cover the level files as well;
  // Game_ForgetChangedLDtk compares against it later.
  game->ldtkTimes[file] = LDtk_FilesStamp(path, project);
  return handOut(project);
}

void Game_ForgetLDtk(Game* game, std::string_view path) {
  if (!game) return;
  // The callers take the entry out of the cache either way, so the next load reads the files
  // afresh while nodes still holding the old project go on using it.
  auto drop = [&](void* p) {
    auto* project = static_cast<LDtkProject*>(p);
    if (!project) return;
    if (project->users > 0) {
      project->retired = true;  // freed by the last level node pointing into it
    } else {
      LDtk_Destroy(project);
    }
  };
  if (!path.empty()) {
    std::string key(path);
    game->ldtkTimes.erase(key);
    auto it = game->ldtk.find(key);
    if (it == game->ldtk.end()) return;
    drop(it->second);
    game->ldtk.erase(it);
    return;
  }
  // An empty path forgets every project.
  for (auto& [k, p] : game->ldtk) drop(p);
  game->ldtk.clear();
  game->ldtkTimes.clear();
}

int Game_ForgetChangedLDtk(Game* game) {
  if (!game) return 0;
  // Names are gathered first because Game_ForgetLDtk erases from ldtkTimes, which would break the
  // loop over it.
  std::vector<std::string> changed;
  for (const auto& [file, time] : game->ldtkTimes) {
    std::string_view base = game->projectDir;
    std::string path = base.empty() ? file : JoinPath(base, file);
    auto it = game->ldtk.find(file);
    const auto* project = it == game->ldtk.end() ? nullptr : static_cast<const LDtkProject*>(it->second);
    // Any difference counts, not just a newer stamp, so a file replaced by an older copy is
    // noticed too.
    if (LDtk_FilesStamp(path, project) != time) changed.push_back(file);
  }
  for (const std::string& f : changed) Game_ForgetLDtk(game, f);
  return (int)changed.size();
}

// Counts the node as a user and installs the destroy that gives the hold back. Call it once per
// node: a second call would raise the count again while the destroy lowers it once. A null project
// gets neither count nor destroy.
void LDtk_Hold(LDtkLevelNode* node, LDtkProject* project) {
  node->project = project;
  node->node.getBounds = ldtkLevelNodeBounds;
  if (!project) return;
  ++project->users;
  node->node.destroy = levelNodeDestroy;
}

// Fills out with the levels to show and their positions. False means that a named level wasn't
// found; a null project or an empty world is no error and gives true with an empty list. The
// entries point into the project and last no longer than it does.
bool LDtk_PlacedLevels(const LDtkProject* project, const LDtkLevelSettings& s, std::vector<LDtkPlacedLevel>* out) {
  out->clear();
  if (!project || project->worlds.empty()) return true;
  const LDtkWorld* world = nullptr;
  const LDtkLevel* chosen = nullptr;
  if (s.level.empty()) {
    world = &project->worlds[0];
    if (world->levels.empty()) return true;
    chosen = &world->levels[0];
  } else {
    // The name can be an identifier or an iid, and the search covers all worlds to the end, so of
    // several matches the last one counts.
    for (const LDtkWorld& w : project->worlds)
      for (const LDtkLevel& l : w.levels)
        if (l.identifier == s.level || l.iid == s.level) world = &w, chosen = &l;
    if (!chosen) return false;
  }
  if (!s.allLevels) {
    // A single level goes to the origin, whatever its position in the world.
    out->push_back({chosen, {0, 0}});
    return true;
  }
  // A world with several depths (floors above and below) shows the chosen
  // level's depth alone, as LDtk shows one depth at a time: placed together,
  // the other floors would lie over this one at the same world positions,
  // and no drawing order could show every floor at once. Without a named
  // level that is the first level's depth (0 in LDtk's own worlds).
  const int64_t depth = chosen->worldDepth;
  // Where the next level of a linear world starts. Widths of 256 and 320 put the levels at 0 and
  // 256 and a third at 576; levels of other depths are skipped before they add to it.
  float along = 0;
  for (const LDtkLevel& l : world->levels) {
    if (l.worldDepth != depth) continue;
    switch (world->layout) {
      case LDtkWorldLayout::Free:
      case LDtkWorldLayout::GridVania: out->push_back({&l, l.world}); break;
      case LDtkWorldLayout::LinearHorizontal:
        out->push_back({&l, {along, 0}});
        along += l.size.x;
        break;
      case LDtkWorldLayout::LinearVertical:
        out->push_back({&l, {0, along}});
        along += l.size.y;
        break;
    }
  }
  return true;
}

// --- entity rules ---

namespace {
// Built on first use, so entities can be registered from static initialisers in other files,
// whatever order those run in.
std::unordered_map<std::string, LDtkEntitySpawner>& spawners() {
  static std::unordered_map<std::string, LDtkEntitySpawner> m;
  return m;
}
}  // namespace

// Registering an identifier again replaces its spawner, and a null spawner removes it.
void LDtk_RegisterEntity(std::string_view identifier, LDtkEntitySpawner spawner) {
  if (spawner)
    spawners()[std::string(identifier)] = spawner;
  else
    spawners().erase(std::string(identifier));
}

LDtkEntitySpawner LDtk_FindSpawner(std::string_view identifier) {
  auto it = spawners().find(std::string(identifier));
  return it == spawners().end() ? nullptr : it->second;
}

// The first rule for the entity wins. Without one a default rule carrying the identifier is
// returned, so callers needn't handle a missing rule.
LDtkEntityComponent LDtk_EntityRule(const LDtkLevelSettings& settings, std::string_view identifier) {
  for (const LDtkEntityComponent& r : settings.entityComponents)
    if (r.entity == identifier) return r;
  LDtkEntityComponent r;
  r.entity = std::string(identifier);
  return r;
}

// Settles what is really made. An explicit choice stands, except that Component without a
// component name becomes Rectangle. Otherwise a named component comes first, then a registered
// spawner, then the rectangle; the answer can therefore change when a spawner is registered or
// removed.
LDtkEntityMake LDtk_EntityMade(const LDtkLevelSettings& settings, std::string_view identifier) {
  LDtkEntityComponent r = LDtk_EntityRule(settings, identifier);
  switch (r.make) {
    case LDtkEntityMake::Code:
    case LDtkEntityMake::Rectangle:
    case LDtkEntityMake::Skip: return r.make;
    case LDtkEntityMake::Component: return r.component.empty() ? LDtkEntityMake::Rectangle : LDtkEntityMake::Component;
    default:
      if (!r.component.empty()) return LDtkEntityMake::Component;
      return LDtk_FindSpawner(identifier) ? LDtkEntityMake::Code : LDtkEntityMake::Rectangle;
  }
}

// Both names are folded and stripped of underscores before comparing, so max_hp and maxhp match.
bool LDtk_FieldMatches(std::string_view a, std::string_view b) {
  auto norm = [](std::string_view t) {
    std::string out;
    Text_AppendFolded(out, t);
    out.erase(std::remove(out.begin(), out.end(), '_'), out.end());
    return out;
  };
  return norm(a) == norm(b);
}

// Writes the value as text and returns true. For a value of any kind not listed here it returns
// false and leaves out as it was.
bool LDtk_ValueText(const LDtkValue& value, int64_t g, std::string* out) {
  if (auto* i = std::get_if<int64_t>(&value.v)) return *out = std::to_string(*i), true;
  if (auto* d = std::get_if<double>(&value.v)) return *out = Text_FormatF64(*d), true;
  if (auto* b = std::get_if<bool>(&value.v)) return *out = *b ? "true" : "false", true;
  if (auto* t = std::get_if<std::string>(&value.v)) return *out = *t, true;
  if (auto* c = std::get_if<Color>(&value.v)) {
    char buf[16];
    // Two hex digits per channel, alpha last: nine characters and the terminator, which fit the
    // buffer.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c->r, c->g, c->b, c->a);
    return *out = buf, true;
  }
  // A grid point becomes the pixel at the middle of its cell: cx 3 with a grid of 16 gives 3 * 16
  // + 8 = 56. The half is an integer division, so a grid of 15 adds 7.
  if (auto* p = std::get_if<LDtkGridPoint>(&value.v)) {
    *out = Text_FormatF32((float)(p->cx * g + g / 2)) + "," + Text_FormatF32((float)(p->cy * g + g / 2));
    return true;
  }
  return false;
}

}  // namespace ambervane
