// Collision shapes that follow a slice of their sprite's Aseprite file: as
// the sprite's picture changes frame, the slice key in force moves and
// resizes the shape (a hit box drawn in Aseprite).
#pragma once
#include "engine/core/node.h"

namespace ambervane {

// The update slot of a collision shape whose `slice` is set.
void sliceShapeUpdate(Node* node, FrameEvents events, double deltaTime);

}  // namespace ambervane
