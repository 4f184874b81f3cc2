// Sprite and animated sprite nodes: the texture (a plain image, an atlas
// region or an Aseprite key), slices, and the animation player an animated
// sprite steps every frame. Their drawing is in sprite_draw.h.
#pragma once
#include <string>

#include "engine/core/node.h"
#include "engine/gameplay/animation_player.h"

namespace ambervane {

struct Texture;  // engine/render

struct Sprite {
  Node node;
  Texture* texture = nullptr;
  std::string source;  // the Aseprite file the texture came from, if any
  std::string pivotSlice, nineSlice;
  Vec2 nineSize;
  FRect region;  // atlas region; all zero for a whole image
  static const TypeInfo Type;
};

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
