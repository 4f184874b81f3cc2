// The Dialogue tab's part of the editor state (State::dialogue).
#pragma once

#include <cstdint>
#include <string>

#include "editor/values/msg_types.h"

namespace ambervane_editor {

// The dialogue editor: the dialogue shown and its position.
struct DialogueEditState {
  std::string path;
  int64_t node = 0;
  int64_t step = -1;
  bool dragging = false;  // a node of the graph is being dragged
  Vec2 grab;              // where in the dragged box the pointer took hold
};

}  // namespace ambervane_editor
