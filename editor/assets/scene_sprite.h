// A Sprite node for an image, placed at a world point: what an image dropped
// from the browser onto the viewport becomes.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/project/scene_def.h"

namespace ambervane_editor {

// Inserts a Sprite showing `imagePath`, named after the file's stem (made
// unique; "Sprite" without one), under `parent` (out of range: the top
// level, which in a component scene with nodes is its root), at `world`
// expressed in the parent's space: to 1/100 of a pixel, or cut toward zero
// to whole pixels when `wholePixels` (a picture drawn as pixel art, which
// blurs between pixels). Returns the new node's index.
int64_t Scene_AddSpriteAt(SceneDef& scene, std::string_view imagePath, int64_t parent, ambervane::Vec2 world,
                          bool wholePixels = false);

// Inserts an AnimatedSprite playing the animation set at `setPath` (no
// animations of its own), named after the file without ".anim.xml" (and
// without the path's extension when what remains still ends with it; made
// unique; "AnimatedSprite" without a name), under `parent` as above, at
// `world` in the parent's space cut toward zero to whole pixels. Returns the
// new node's index.
int64_t Scene_AddAnimatedSpriteAt(SceneDef& scene, std::string_view setPath, int64_t parent, ambervane::Vec2 world);

}  // namespace ambervane_editor
