// Sprite and animated sprite nodes: constructors and the animated sprite's
// update.
#include "engine/gameplay/sprite_nodes.h"

namespace ambervane {

Sprite* CreateSprite(Scene* scene) {
  // Sprite_draw and Sprite_getBounds come with the renderer's sprite drawing.
  return CreateNode<Sprite>(scene);
}

AnimatedSprite* CreateAnimatedSprite(Scene* scene) {
  AnimatedSprite* s = CreateNode<AnimatedSprite>(scene);
  s->node.update = AnimatedSprite_update;
  AnimationPlayer_Init(&s->animation, s->node.arena);
  return s;
}

void AnimatedSprite_update(Node* node, FrameEvents, double deltaTime) {
  if (auto* s = Node_As<AnimatedSprite>(node)) AnimationPlayer_Advance(&s->animation, deltaTime);
}

}  // namespace ambervane
