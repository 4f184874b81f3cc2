// Drawing and bounds of sprites and animated sprites: what picture a sprite
// shows, the point of it that sits on the node, plain images, atlas regions
// and sprite-sheet frames.
#pragma once
#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>

#include <string_view>

#include "engine/core/node.h"
#include "engine/gameplay/animation_player.h"

namespace ambervane {

struct SpritePicture {
  Vec2 size;
  std::string_view source;      // the Aseprite file the picture came from, if any
  std::string_view pivotSlice;  // a slice of that file whose pivot is the origin
  int64_t frame = 0;            // the frame slice lookups use
};

// What a Sprite or AnimatedSprite shows; all empty for other nodes.
SpritePicture spritePicture(const Node* node);
// The point of the picture that sits on the node's position.
Vec2 Sprite_Origin(const Node* node);

// The size of one cell of a sprite-sheet animation ((0, 0) without a texture).
Vec2 spriteSheetFrameSize(const Animation& animation);
// The rectangle of source frame `frame` in a sheet's texture, and back: the
// source frame whose cell `source` is (-1 when it is none of the sheet's).
SDL_FRect spriteSheetCell(const Animation& animation, int64_t frame);
int64_t spriteSheetFrameAt(const Animation& animation, SDL_FRect source);
// Draws source frame `frame` of a sheet into `dst` (local coordinates),
// noting the cell in the drawn-text log when one is set.
void spriteSheetDrawFrame(const Animation& animation, Renderer* r, int64_t frame, SDL_FRect dst, float rotation,
                          SDL_Color tint, uint8_t flip);

void Sprite_draw(Node* node, Renderer* r);
NodeBounds Sprite_getBounds(Node* node);
void AnimatedSprite_draw(Node* node, Renderer* r);
NodeBounds AnimatedSprite_getBounds(Node* node);

}  // namespace ambervane
