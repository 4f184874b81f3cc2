// The Dialogue tab's menus: a node's start, steps and removal, a new node
// where the graph was clicked, and a step's moves, insertions, options and
// removal.
#include "editor/dialogue/view/dialogue_menus.h"

#include "editor/dialogue/update/dialogue_edit.h"
#include "editor/store/state.h"

namespace ambervane_editor {

namespace {

using namespace menu_rows;

// Indices are signed because -1 means none; the lower bound has to be tested before an index is
// cast to size_t.
bool within(int64_t i, size_t n) { return i >= 0 && i < int64_t(n); }

// The members are filled by position, so this list must follow their order in Dialogue_Changed.
// The option index is 0 for all rows here.
Msg dialogueMsg(DialogueOp op, int64_t step = 0, DialogueStepKind kind = {}, std::string text = {}, Vec2 position = {},
                int64_t delta = 0) {
  return Msg_Make(Dialogue_Changed{op, step, 0, {}, kind, std::move(text), position, delta});
}

// One item per step kind, in the engine's order, each adding that kind
// after `step`.
std::vector<Item> stepKindItems(int64_t step) {
  std::vector<Item> kinds;
  for (const auto& e : ambervane::EnumTraits<DialogueStepKind>::entries)
    kinds.push_back(msgItem(std::string(e.name), dialogueMsg(DialogueOp::Step_Added, step, e.value)));
  return kinds;
}

void dialogueItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const DialogueDef* d = Dialogue_Shown(s);
  if (!d) return;
  // A right press on empty canvas arrives with item -1 and falls through to the new-node row.
  if (within(t.item, d->data.nodes.size())) {
    const ambervane::DialogueNode& node = d->data.nodes[size_t(t.item)];
    out.push_back(checked(msgItem("Start Here", dialogueMsg(DialogueOp::Start_Set, 0, {}, node.name)),
                          node.name == d->data.start));
    // New steps go after the last one: a node with three steps passes 2, an empty node passes -1.
    out.push_back(submenuItem("Add Step", stepKindItems(int64_t(node.steps.size()) - 1)));
    out.push_back(separator());
    // No index is sent: the right press that opened this menu selected the node first, and the
    // removal applies to the selected node.
    out.push_back(msgItem("Delete Node", dialogueMsg(DialogueOp::Node_Removed)));
    return;
  }
  // The new box is centred on the pointer.
  out.push_back(
      msgItem("New Node Here", dialogueMsg(DialogueOp::Node_Added, 0, {}, {}, Vec2{t.local.x - 65, t.local.y - 19})));
}

void dialogueStepItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  const DialogueDef* d = Dialogue_Shown(s);
  // The target holds a step index alone, and its node is the selected one. Both are checked
  // against the dialogue as it is now, so an outdated index adds no rows.
  if (!d || !within(s.dialogue.node, d->data.nodes.size())) return;
  const ambervane::DialogueNode& node = d->data.nodes[size_t(s.dialogue.node)];
  const int64_t i = t.item;
  if (!within(i, node.steps.size())) return;
  // The condition marks the row as unavailable for the first step, which has nothing above it; the
  // next row does the same for the last.
  out.push_back(msgItem("Move Up", dialogueMsg(DialogueOp::Step_Moved, i, {}, {}, {}, -1), i == 0));
  out.push_back(
      msgItem("Move Down", dialogueMsg(DialogueOp::Step_Moved, i, {}, {}, {}, 1), i == int64_t(node.steps.size()) - 1));
  out.push_back(submenuItem("Insert After", stepKindItems(i)));
  if (node.steps[size_t(i)].kind == ambervane::DialogueStepKind::Options)
    out.push_back(msgItem("Add Option", dialogueMsg(DialogueOp::Option_Added, i)));
  out.push_back(separator());
  out.push_back(msgItem("Delete Step", dialogueMsg(DialogueOp::Step_Removed, i)));
}

}  // namespace

void ContextMenu_DialogueItems(const State& s, const Ctx_Graph& t, std::vector<Item>& out) {
  // Returning a void call leaves the function here, so a step target never gets the graph's rows.
  if (t.graph == GraphKind::Dialogue_Step) return dialogueStepItems(s, t, out);
  dialogueItems(s, t, out);
}

}  // namespace ambervane_editor
