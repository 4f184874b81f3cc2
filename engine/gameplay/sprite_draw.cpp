// Sprite and animated sprite drawing: the picture and its origin, a plain
// image or atlas region through the draw state, sprite-sheet cells, and the
// bounds the editor picks and frames nodes by.
#include "engine/gameplay/sprite_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/texture_draw.h"
#include "engine/core/game.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/text/text_draw.h"

namespace ambervane {

namespace {

// The result points into the player's own list, so it must not be held across a change to that
// list.
const Animation* currentAnimation(const AnimatedSprite* s) {
  const AnimationPlayer& p = s->animation;
  if (p.current < 0 || (size_t)p.current >= p.animations.size()) return nullptr;
  return &p.animations[(size_t)p.current];
}

// The player counts frames from the start of its animation, while sheets count from their first
// cell: start 8 and frame 3 give cell 11.
int64_t sourceFrame(const AnimatedSprite* s, const Animation* a) { return a ? a->startFrame + s->animation.frame : 0; }

// The key of a slice of the node's Aseprite file at a frame (not ok when
// the node shows no such file or the file has no such slice).
AsepriteSliceAt sliceOf(const Node* node, std::string_view source, std::string_view slice, int64_t frame) {
  // Returning early keeps sprites without a file or a slice name from reaching the Aseprite cache
  // at all.
  if (source.empty() || slice.empty()) return {};
  Game* game = node->scene ? node->scene->game : nullptr;
  return Aseprite_SliceAt(Game_LoadAseprite(game, source), slice, frame);
}

// A sprite drawn as a nine-patch: its size and the slice key, when it has one.
struct NinePatch {
  bool ok = false;
  Vec2 size;
  AsepriteSliceKey key;
};

NinePatch ninePatchOf(const Sprite* s) {
  NinePatch n;
  const SpriteSlices& slices = Sprite_Slices(s);
  // The slice is read at frame 0, as a plain sprite has no frame of its own. The node's nine-patch
  // size counts only when both sides are positive; otherwise the slice's own size is used.
  AsepriteSliceAt at = sliceOf(&s->node, slices.source, slices.nineSlice, 0);
  if (!at.ok) return n;
  n.ok = true;
  n.key = at.key;
  n.size =
      s->nineSize.x > 0 && s->nineSize.y > 0 ? s->nineSize : Vec2{(float)at.key.bounds[2], (float)at.key.bounds[3]};
  return n;
}

// Corners keep their size, edges stretch one way and the centre both; a
// target smaller than the two borders never squeezes them.
void drawNinePatch(Renderer* r, Texture* tex, const NinePatch& n) {
  // Both are x, y, width, height, but the centre is measured from the corner of the bounds, not
  // from the picture's.
  const int64_t* b = n.key.bounds;
  const int64_t* c = n.key.center;
  float TW = n.size.x, TH = n.size.y;
  const SDL_Color white{255, 255, 255, 255};
  // Without a usable centre there are no borders to keep, so the whole slice is stretched to the
  // target.
  if (c[2] <= 0 || c[3] <= 0) {
    SDL_FRect src{(float)b[0], (float)b[1], (float)b[2], (float)b[3]};
    DrawTexture(r, tex, &src, white, FLIP_NONE, FrameArena_ThisThread(), {-TW / 2, -TH / 2}, {TW, TH}, 0);
    return;
  }
  // These are the right and bottom borders, what the bounds leave after the left border and the
  // centre. A width of 24 with a centre at 8, 8 wide, leaves 8.
  float R = (float)(b[2] - c[0] - c[2]), B = (float)(b[3] - c[1] - c[3]);
  float cx = (float)c[0], cy = (float)c[1];
  float sx[4] = {(float)b[0], (float)(b[0] + c[0]), (float)(b[0] + c[0] + c[2]), (float)(b[0] + b[2])};
  float sy[4] = {(float)b[1], (float)(b[1] + c[1]), (float)(b[1] + c[1] + c[3]), (float)(b[1] + b[3])};
  // With borders of 8 and a target of 100 the cuts are 0, 8, 92, 100. With a target of 10 they are
  // 0, 8, 8, 16: the middle column vanishes and the corners reach past the target.
  float tx[4] = {0, cx, std::max(cx, TW - R), std::max(TW, cx + R)};
  float ty[4] = {0, cy, std::max(cy, TH - B), std::max(TH, cy + B)};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      float tw = tx[col + 1] - tx[col], th = ty[row + 1] - ty[row];
      // Borders of zero width and a middle squeezed to nothing give empty patches, which are
      // skipped.
      if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) continue;
      SDL_FRect src{sx[col], sy[row], sw, sh};
      // Subtracting half the requested size centres the patch on the node. Where borders push it
      // beyond that size, the extra goes to the right and the bottom.
      DrawTexture(r, tex, &src, white, FLIP_NONE, FrameArena_ThisThread(), {tx[col] - TW / 2, ty[row] - TH / 2},
                  {tw, th}, 0);
    }
  }
}

}  // namespace

Vec2 spriteSheetFrameSize(const Animation& a) {
  if (!a.texture) return {};
  float W = 0, H = 0;
  GetTextureSize(a.texture, &W, &H);
  // A sheet 70 wide with margin 2, spacing 2 and 4 columns has cells of (70 - 4 - 6) / 4 = 15.
  // Counts below one are taken as one, which also keeps the division valid.
  float columns = (float)std::max<int64_t>(a.columns, 1), rows = (float)std::max<int64_t>(a.rows, 1);
  return Vec2{(W - 2 * a.margin - a.spacing * (columns - 1)) / columns,
              (H - 2 * a.margin - a.spacing * (rows - 1)) / rows};
}

namespace {
// A sheet's cells: their size, the step from one to the next, the margin
// before the first, and how many a row holds.
struct SheetGrid {
  // The step is the cell plus the spacing. Both directions of the frame and cell mapping read this
  // one grid, so they stay each other's inverse.
  Vec2 cell, step;
  float margin = 0;
  int64_t columns = 1;
};
SheetGrid sheetGrid(const Animation& a) {
  const Vec2 cell = spriteSheetFrameSize(a);
  return {cell, {cell.x + a.spacing, cell.y + a.spacing}, (float)a.margin, std::max<int64_t>(a.columns, 1)};
}
}  // namespace

SDL_FRect spriteSheetCell(const Animation& a, int64_t frame) {
  const SheetGrid g = sheetGrid(a);
  // Frames run along the rows. In a sheet with 4 columns, cells of 15, spacing 2 and margin 2,
  // frame 5 is column 1, row 1, and its x is 17 + 2 = 19.
  const int64_t column = frame % g.columns, row = frame / g.columns;
  return {g.step.x * (float)column + g.margin, g.step.y * (float)row + g.margin, g.cell.x, g.cell.y};
}

int64_t spriteSheetFrameAt(const Animation& a, SDL_FRect source) {
  const SheetGrid g = sheetGrid(a);
  // A sheet without a texture can have a step of zero, which would divide by zero below.
  if (!(g.step.x > 0) || !(g.step.y > 0)) return -1;
  const double column = std::round((source.x - g.margin) / g.step.x),
               row = std::round((source.y - g.margin) / g.step.y);
  // Written as a positive test so that NaN fails it too. The limit on the row comes before the
  // conversion to an integer, which is undefined for values out of range.
  if (!(column >= 0 && column < (double)g.columns && row >= 0 && row < 1e9)) return -1;
  const int64_t frame = (int64_t)row * g.columns + (int64_t)column;
  // Rounding finds the nearest cell for nearly any rectangle, so the cell is built again and
  // compared on all four values; one that is off by half a pixel or more, or of another size, is
  // refused.
  const SDL_FRect back = spriteSheetCell(a, frame);
  const bool same = std::fabs(back.x - source.x) < 0.5f && std::fabs(back.y - source.y) < 0.5f &&
                    std::fabs(back.w - source.w) < 0.5f && std::fabs(back.h - source.h) < 0.5f;
  return same ? frame : -1;
}

void spriteSheetDrawFrame(const Animation& a, Renderer* r, int64_t frame, SDL_FRect dst, float rotation, SDL_Color tint,
                          uint8_t flip) {
  if (!a.texture) return;
  const SDL_FRect src = spriteSheetCell(a, frame);
  // Past the log's limit, cells are still drawn but no longer noted.
  if (DrawnTextLog* log = DrawnText_Log(); log && log->cells.size() < log->limit)
    log->cells.push_back({a.texture, src, log->owner});
  DrawTexture(r, a.texture, &src, tint, flip, FrameArena_ThisThread(), {dst.x, dst.y}, {dst.w, dst.h}, rotation);
}

SpritePicture spritePicture(const Node* node) {
  SpritePicture p;
  if (const AnimatedSprite* s = Node_As<AnimatedSprite>(node)) {
    const Animation* a = currentAnimation(s);
    int64_t frame = sourceFrame(s, a);
    if (a) p.size = spriteSheetFrameSize(*a);
    // The texts are views of the node's own strings, so the picture is for use at once, not to be
    // kept while the node may change or go.
    p.source = s->source;
    p.pivotSlice = s->pivotSlice;
    // Slice lookups follow the playing frame only when the sheet came from the Aseprite file; for
    // other sheets the cell number says nothing about that file, and frame 0 is used.
    p.frame = s->sourceFrames ? frame : 0;
    return p;
  }
  if (const Sprite* s = Node_As<Sprite>(node)) {
    // A region with a positive width and height wins over the texture's full size.
    if (s->region.w > 0 && s->region.h > 0) {
      p.size = {s->region.w, s->region.h};
    } else if (s->texture) {
      float w = 0, h = 0;
      GetTextureSize(s->texture, &w, &h);
      p.size = {w, h};
    }
    const SpriteSlices& slices = Sprite_Slices(s);
    p.source = slices.source;
    p.pivotSlice = slices.pivotSlice;
  }
  return p;
}

Vec2 Sprite_Origin(const Node* node) {
  SpritePicture p = spritePicture(node);
  AsepriteSliceAt at = sliceOf(node, p.source, p.pivotSlice, p.frame);
  // The pivot is relative to the slice's bounds: bounds at (4, 6) with pivot (3, 2) give (7, 8).
  // When the lookup fails, the picture's middle is the origin.
  if (at.ok) return Vec2{(float)(at.key.bounds[0] + at.key.pivot[0]), (float)(at.key.bounds[1] + at.key.pivot[1])};
  return Vec2{p.size.x / 2, p.size.y / 2};
}

void Sprite_draw(Node* node, Renderer* r) {
  Sprite* s = Node_As<Sprite>(node);
  if (!s || !s->texture) return;
  // A nine-patch comes first and is centred by its own size, so neither the atlas region nor the
  // pivot slice affects it.
  if (NinePatch n = ninePatchOf(s); n.ok) {
    drawNinePatch(r, s->texture, n);
    return;
  }
  SpritePicture p = spritePicture(node);
  Vec2 o = Sprite_Origin(node);
  SDL_FRect region{s->region.x, s->region.y, s->region.w, s->region.h};
  DrawTexture(r, s->texture, s->region.w > 0 ? &region : nullptr, SDL_Color{255, 255, 255, 255}, FLIP_NONE,
              FrameArena_ThisThread(), {-o.x, -o.y}, {p.size.x, p.size.y}, 0);
}

NodeBounds Sprite_getBounds(Node* node) {
  Sprite* s = Node_As<Sprite>(node);
  if (!s || !s->texture) return {};
  // The order of cases follows Sprite_draw, so that a sprite is picked where it is drawn; a change
  // to one needs the same change in the other.
  if (NinePatch n = ninePatchOf(s); n.ok)
    return NodeBounds{FRect{-n.size.x / 2, -n.size.y / 2, n.size.x, n.size.y}, true};
  SpritePicture p = spritePicture(node);
  Vec2 o = Sprite_Origin(node);
  return NodeBounds{FRect{-o.x, -o.y, p.size.x, p.size.y}, true};
}

void AnimatedSprite_draw(Node* node, Renderer* r) {
  AnimatedSprite* s = Node_As<AnimatedSprite>(node);
  const Animation* a = s ? currentAnimation(s) : nullptr;
  if (!a) return;
  int64_t frame = sourceFrame(s, a);
  Vec2 size = spriteSheetFrameSize(*a);
  Vec2 o = Sprite_Origin(node);
  spriteSheetDrawFrame(*a, r, frame, SDL_FRect{-o.x, -o.y, size.x, size.y}, 0, SDL_Color{255, 255, 255, 255},
                       FLIP_NONE);
}

NodeBounds AnimatedSprite_getBounds(Node* node) {
  AnimatedSprite* s = Node_As<AnimatedSprite>(node);
  const Animation* a = s ? currentAnimation(s) : nullptr;
  Vec2 size = a ? spriteSheetFrameSize(*a) : Vec2{};
  // One test covers both an animation that is not there and a sheet without a texture, as each
  // gives a size of zero.
  if (size.x == 0 && size.y == 0) return {};
  Vec2 o = Sprite_Origin(node);
  return NodeBounds{FRect{-o.x, -o.y, size.x, size.y}, true};
}

}  // namespace ambervane
