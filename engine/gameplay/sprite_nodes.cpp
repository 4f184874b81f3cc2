// Sprite and animated sprite nodes: constructors (with their drawing slots)
// and the animated sprite's update.
#include "engine/gameplay/sprite_nodes.h"

#include "engine/gameplay/sprite_draw.h"

namespace ambervane {

Sprite* CreateSprite(Scene* scene) {
  Sprite* s = CreateNode<Sprite>(scene);
  s->node.draw = Sprite_draw;
  s->node.getBounds = Sprite_getBounds;
  return s;
}

const SpriteSlices& Sprite_Slices(const Sprite* s) {
  // Sprites without slices share this one empty record, so callers can read the result without a
  // null check.
  static const SpriteSlices none;
  return s && s->slices ? *s->slices : none;
}

void Sprite_SetSlices(Sprite* s, SpriteSlices slices) {
  // Either branch frees the previous record, so references from Sprite_Slices and views taken from
  // them must not be used after this call.
  if (slices.source.empty() && slices.pivotSlice.empty() && slices.nineSlice.empty())
    s->slices.reset();
  else
    s->slices = std::make_unique<SpriteSlices>(std::move(slices));
}

AnimatedSprite* CreateAnimatedSprite(Scene* scene) {
  AnimatedSprite* s = CreateNode<AnimatedSprite>(scene);
  s->node.update = AnimatedSprite_update;
  s->node.draw = AnimatedSprite_draw;
  s->node.getBounds = AnimatedSprite_getBounds;
  // The player takes the node's arena, so it can be set up only once the node exists.
  AnimationPlayer_Init(&s->animation, s->node.arena);
  return s;
}

void AnimatedSprite_update(Node* node, FrameEvents, double deltaTime) {
  if (auto* s = Node_As<AnimatedSprite>(node)) AnimationPlayer_Advance(&s->animation, deltaTime);
}

}  // namespace ambervane
