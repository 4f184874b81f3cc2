// The viewport's game input: while it is on, the keys, text, clicks, moves
// and wheel over the viewport become SDL events for the preview's scene, in
// the scene's coordinates, so its menus and controls work as in the game.
#pragma once
#include "orvel/core/input.h"
#include "engine/records/basic_types.h"

namespace ambervane_editor {

// Queues this frame's input for the preview; `world` is the pointer in the
// scene's coordinates. Keys are passed only while the pointer is over the
// viewport (`over`); a release is always passed, so nothing stays held.
void Viewport_PassGameInput(const orvel::Input& in, ambervane::Vec2 world, bool over);

}  // namespace ambervane_editor
