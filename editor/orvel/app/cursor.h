// The OS mouse cursor: one cached system cursor per shape.
#pragma once
#include "orvel/core/view.h"  // Cursor_Shape

namespace orvel {

// Makes the shape the OS cursor; asking for the shape already shown does nothing.
void cursor_apply_shape(Cursor_Shape shape);
// Forgets the cached cursors; called when the windowing library shuts down
// (which frees them).
void cursor_cache_reset();
// How many times cursor_apply_shape changed the OS cursor (for tests).
int cursor_apply_count();

}  // namespace orvel
