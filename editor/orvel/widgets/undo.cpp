/*
 * Undo history as two stacks of whole snapshots: undo and redo each pop one entry into the
 * caller's current state and push the replaced state onto the other stack.
 */
#include "orvel/widgets/undo.h"

namespace orvel {

std::shared_ptr<Undo_Stack> undo_stack_new() { return std::make_shared<Undo_Stack>(); }

void undo_push(Undo_Stack& s, Undo_Entry before, Edit_Kind kind) {
  s.redo.clear();
  // A merged edit drops its snapshot, since the top entry already predates the run: typing a, b, c
  // leaves one entry.
  bool merges = !s.undo.empty() && kind == s.last_kind &&
                (kind == Edit_Kind::Type || kind == Edit_Kind::Back || kind == Edit_Kind::Del);
  if (!merges) s.undo.push_back(std::move(before));
  s.last_kind = kind == Edit_Kind::Type_Over ? Edit_Kind::Type : kind;
}

bool undo_undo(Undo_Stack& s, Undo_Entry& cur) {
  if (s.undo.empty()) return false;
  Undo_Entry e = std::move(s.undo.back());
  s.undo.pop_back();
  s.redo.push_back(std::move(cur));
  // Other never merges, so typing after an undo opens its own step.
  s.last_kind = Edit_Kind::Other;
  cur = std::move(e);
  return true;
}

bool undo_redo(Undo_Stack& s, Undo_Entry& cur) {
  if (s.redo.empty()) return false;
  Undo_Entry e = std::move(s.redo.back());
  s.redo.pop_back();
  s.undo.push_back(std::move(cur));
  s.last_kind = Edit_Kind::Other;
  cur = std::move(e);
  return true;
}

void undo_free(Undo_Stack& s) {
  s.undo.clear();
  s.undo.shrink_to_fit();
  s.redo.clear();
  s.redo.shrink_to_fit();
}

}  // namespace orvel
