// The text input's edit history: whole copies of the text before each step,
// with caret and anchor. Owned by the widget state (shared_ptr), so a state
// reset, eviction or the store's destruction frees it.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace orvel {

// Type_Over: typing over a selection, a step of its own that the typing
// right after it joins (a user types a new value over the old one).
enum class Edit_Kind : uint8_t { None, Type, Back, Del, Other, Type_Over };

struct Undo_Entry {
  std::string text;
  int cursor = 0, anchor = 0;
};

struct Undo_Stack {
  std::vector<Undo_Entry> undo, redo;
  Edit_Kind last_kind = Edit_Kind::None;
};

std::shared_ptr<Undo_Stack> undo_stack_new();
// Records the state before an edit, merging runs of typing, backspacing or
// deleting into one step; any new edit empties the redo list.
void undo_push(Undo_Stack& s, Undo_Entry before, Edit_Kind kind);
// Pops the last step into `cur` (saving cur for redo); false when empty.
bool undo_undo(Undo_Stack& s, Undo_Entry& cur);
bool undo_redo(Undo_Stack& s, Undo_Entry& cur);
void undo_free(Undo_Stack& s);

}  // namespace orvel
