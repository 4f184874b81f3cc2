// The scene tree's part of the editor state (State::tree).
#pragma once

#include <cstdint>

#include "editor/values/msg_types.h"

namespace ambervane_editor {

// The scene tree's drag.
struct TreeDrag {
  bool pressed = false;
  bool active = false;
  int64_t node = -1;
  Vec2 start;
};

// The scene tree: the row being dragged.
struct TreeState {
  TreeDrag drag;
};

}  // namespace ambervane_editor
