// Sprite and animated sprite drawing: the picture and its origin, a plain
// image or atlas region through the draw state, sprite-sheet cells, and the
// bounds the editor picks and frames nodes by.
#include "engine/gameplay/sprite_draw.h"

#include "engine/core/log.h"
#include "engine/canvas/texture_draw.h"
#include "engine/gameplay/sprite_nodes.h"

namespace ambervane {

namespace {

const Animation* currentAnimation(const AnimatedSprite* s) {
  const AnimationPlayer& p = s->animation;
  if (p.current < 0 || (size_t)p.current >= p.animations.size()) return nullptr;
  return &p.animations[(size_t)p.current];
}

int64_t sourceFrame(const AnimatedSprite* s, const Animation* a) { return a ? a->startFrame + s->animation.frame : 0; }

// Slices come from Aseprite files, which the engine does not read yet: a
// sprite naming one draws plainly, centred on its picture.
bool asepriteSlicesAsked(std::string_view source, std::string_view slice) {
  if (source.empty() || slice.empty()) return false;
  Log_NotBuilt("Aseprite slices (pivot and nine-patch sprites)");
  return true;
}

}  // namespace

Vec2 spriteSheetFrameSize(const Animation& a) {
  if (!a.texture) return {};
  float W = 0, H = 0;
  GetTextureSize(a.texture, &W, &H);
  float columns = (float)std::max<int64_t>(a.columns, 1), rows = (float)std::max<int64_t>(a.rows, 1);
  return Vec2{(W - 2 * a.margin - a.spacing * (columns - 1)) / columns,
              (H - 2 * a.margin - a.spacing * (rows - 1)) / rows};
}

void spriteSheetDrawFrame(const Animation& a, Renderer* r, int64_t frame, SDL_FRect dst, float rotation, SDL_Color tint,
                          uint8_t flip) {
  if (!a.texture) return;
  Vec2 cell = spriteSheetFrameSize(a);
  int64_t columns = std::max<int64_t>(a.columns, 1);
  int64_t column = frame % columns, row = frame / columns;
  SDL_FRect src{(cell.x + a.spacing) * (float)column + a.margin, (cell.y + a.spacing) * (float)row + a.margin, cell.x,
                cell.y};
  DrawTexture(r, a.texture, &src, tint, flip, ThreadFrameArena(), {dst.x, dst.y}, {dst.w, dst.h}, rotation);
}

SpritePicture spritePicture(const Node* node) {
  SpritePicture p;
  if (const AnimatedSprite* s = Node_As<AnimatedSprite>(node)) {
    const Animation* a = currentAnimation(s);
    int64_t frame = sourceFrame(s, a);
    if (a) p.size = spriteSheetFrameSize(*a);
    p.source = s->source;
    p.pivotSlice = s->pivotSlice;
    p.frame = s->sourceFrames ? frame : 0;
    return p;
  }
  if (const Sprite* s = Node_As<Sprite>(node)) {
    if (s->region.w > 0 && s->region.h > 0) {
      p.size = {s->region.w, s->region.h};
    } else if (s->texture) {
      float w = 0, h = 0;
      GetTextureSize(s->texture, &w, &h);
      p.size = {w, h};
    }
    p.source = s->source;
    p.pivotSlice = s->pivotSlice;
  }
  return p;
}

Vec2 Sprite_Origin(const Node* node) {
  SpritePicture p = spritePicture(node);
  asepriteSlicesAsked(p.source, p.pivotSlice);
  return Vec2{p.size.x / 2, p.size.y / 2};
}

void Sprite_draw(Node* node, Renderer* r) {
  Sprite* s = Node_As<Sprite>(node);
  if (!s || !s->texture) return;
  asepriteSlicesAsked(s->source, s->nineSlice);
  SpritePicture p = spritePicture(node);
  Vec2 o = Sprite_Origin(node);
  SDL_FRect region{s->region.x, s->region.y, s->region.w, s->region.h};
  DrawTexture(r, s->texture, s->region.w > 0 ? &region : nullptr, SDL_Color{255, 255, 255, 255}, FLIP_NONE,
              ThreadFrameArena(), {-o.x, -o.y}, {p.size.x, p.size.y}, 0);
}

NodeBounds Sprite_getBounds(Node* node) {
  Sprite* s = Node_As<Sprite>(node);
  if (!s || !s->texture) return {};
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
  if (size.x == 0 && size.y == 0) return {};
  Vec2 o = Sprite_Origin(node);
  return NodeBounds{FRect{-o.x, -o.y, size.x, size.y}, true};
}

}  // namespace ambervane
