// Slice-following collision shapes: the sprite found up the tree, the slice
// key at its frame mapped into the shape's parent, and a rebuild of the
// shape's physics only when its rectangle or its disabled state changed.
#include "engine/gameplay/slice_shapes.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/core/transform.h"
#include "engine/gameplay/sprite_draw.h"
#include "engine/physics/physics.h"
#include "engine/resources/aseprite_cache.h"

namespace ambervane {

namespace {

bool showsAseprite(const Node* n) { return n && !spritePicture(n).source.empty(); }

// The parent, or the first sibling of the searched node that shows an
// Aseprite picture, going up the ancestors.
Node* findSprite(Node* shape) {
  for (Node* n = shape->parent; n; n = n->parent) {
    if (showsAseprite(n)) return n;
    for (Node* c : n->children)
      if (c != shape && showsAseprite(c)) return c;
  }
  return nullptr;
}

Transform2D inverseOrIdentity(const Transform2D& t) {
  float det = t.x.x * t.y.y - t.y.x * t.x.y;
  return std::fabs(det) < 1e-12f ? Transform2D{} : Transform2D_Inverse(t);
}

}  // namespace

void sliceShapeUpdate(Node* node, FrameEvents, double) {
  CollisionShape* shape = Node_As<CollisionShape>(node);
  if (!shape || !node->parent) return;
  Node* sprite = findSprite(node);
  if (!sprite) return;
  SpritePicture pic = spritePicture(sprite);
  Game* game = node->scene ? node->scene->game : nullptr;
  AsepriteSliceAt at = Aseprite_SliceAt(Game_LoadAseprite(game, pic.source), shape->slice, pic.frame);
  Vec2 position = node->position, size = shape->size;
  if (!at.ok) {
    if (shape->disabled) return;
  } else {
    Vec2 o = Sprite_Origin(sprite);
    const int64_t* b = at.key.bounds;
    Vec2 a{(float)b[0] - o.x, (float)b[1] - o.y}, c{a.x + (float)b[2], a.y + (float)b[3]};
    Transform2D toParent =
        Transform2D_Multiply(inverseOrIdentity(Node_GetWorldTransform(node->parent)), Node_GetWorldTransform(sprite));
    Vec2 P = Transform2D_Apply(toParent, a), Q = Transform2D_Apply(toParent, c);
    position = {(P.x + Q.x) / 2, (P.y + Q.y) / 2};
    size = {std::fabs(Q.x - P.x), std::fabs(Q.y - P.y)};
    if (!shape->disabled && position == node->position && size == shape->size) return;
  }
  shape->disabled = !at.ok;
  node->position = position;
  shape->size = size;
  shape->shape = CollisionShapeKind::Rectangle;
  CollisionShape_Rebuild(shape);
}

}  // namespace ambervane
