// Sprite and animated sprite nodes: the texture (a plain image, an atlas
// region or an Aseprite key), slices, and the animation player an animated
// sprite steps every frame. Their drawing is in sprite_draw.h.
#pragma once
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/gameplay/animation_player.h"

namespace ambervane {

struct Texture;  // engine/render

// What a sprite drawn from an Aseprite file reads besides its texture. Most
// sprites are plain pictures: they hold none of it (a level has thousands
// of sprites, each a record of its own).
struct SpriteSlices {
  std::string source;  // the Aseprite file the texture came from, if any
  std::string pivotSlice, nineSlice;
};

struct Sprite {
  Node node;
  Texture* texture = nullptr;
  Vec2 nineSize;
  FRect region;                          // atlas region; all zero for a whole image
  std::unique_ptr<SpriteSlices> slices;  // none while all its texts are empty
  static const TypeInfo Type;
};

// The sprite's Aseprite file and slices (all empty when it has none).
const SpriteSlices& Sprite_Slices(const Sprite* s);
// Sets them; all empty, the sprite holds none.
void Sprite_SetSlices(Sprite* s, SpriteSlices slices);

struct AnimatedSprite {
  Node node;
  AnimationPlayer animation;
  std::string source;
  bool sourceFrames = false;  // the frames are an Aseprite file's "#sheet"
  std::string pivotSlice;
  std::string layers;
  static const TypeInfo Type;
};

Sprite* CreateSprite(Scene* scene);
AnimatedSprite* CreateAnimatedSprite(Scene* scene);
void AnimatedSprite_update(Node* node, FrameEvents events, double deltaTime);

}  // namespace ambervane
