// The clip stack of the current window target: every push intersects with
// the top and opens a batch range carrying the matching pixel scissor.
#pragma once
#include "orvel/core/types.h"

namespace orvel {

struct Renderer;

void push_clip(Renderer* r, Rect rect);
// No-op on an empty stack.
void pop_clip(Renderer* r);
// The top of the clip stack (what can still show), or false on an empty
// stack, where the whole target shows.
bool current_clip(const Renderer* r, Rect* out);

}  // namespace orvel
