// The clip stack of the current window target: every push intersects with
// the top and opens a batch range carrying the matching pixel scissor.
#pragma once
#include "orvel/core/types.h"

namespace orvel {

struct Renderer;

void push_clip(Renderer* r, Rect rect);
// No-op on an empty stack.
void pop_clip(Renderer* r);

}  // namespace orvel
