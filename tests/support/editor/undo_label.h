// The label of the editor's last undo step, as Edit > Undo names it.
#pragma once
#include <string>

#include "editor/store/state.h"

namespace test_support {

// "(no undo step)" when the history is empty, so a test expecting a label
// fails with a readable difference instead of reading past the stack.
inline std::string last_undo_label(const ambervane_editor::State& s) {
  return s.undoStack.empty() ? std::string("(no undo step)") : s.undoStack.back().label;
}

}  // namespace test_support
