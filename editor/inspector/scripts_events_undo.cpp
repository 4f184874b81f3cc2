// The undo classification of a node's scripts (attached, removed) and of its
// event listeners, beside their updates in the inspector.
// A message without a case here records no undo step.
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Decides which undo step a change to a node's scripts or listeners records, and its label. Script
// messages go through nodeP with no node given, while listener messages are recorded on a node
// that validNode has to accept first; otherwise the empty ChangeClass is returned. The pointer
// from c is valid only while its string lives, so it is used within the labelling expression.
const char* c(const std::string& s) { return s.c_str(); }

}  // namespace

ChangeClass NodeScripts_Classify(const UndoFrame& f, const NodeScriptsFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const Node_Script_Added& x) {
               // NodeScripts_Update ignores an empty name, so no step is recorded for it.
               return x.value.empty() ? ChangeClass{} : f.nodeP(labelf("Attach %s to %s", c(x.value), f.n()));
             },
             [&](const Node_Script_Removed&) { return f.nodeP(labelf("Remove a script from %s", f.n())); },
         });
}

ChangeClass Events_Classify(const UndoFrame& f, const EventsFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Listener_Removed& x) {
                             if (!f.validNode(x.node)) return ChangeClass{};
                             return f.node(x.node, labelf("Remove a listener of %s", c(f.nodeName(x.node))));
                           },
                           [&](const Listener_Target_Chosen&) {
                             // The message isn't consulted for the node: it comes from the
                             // listener dialog's state, which must still hold the node and event
                             // when this runs.
                             int64_t heard = f.s.listenerDialog.node;
                             if (!f.validNode(heard)) return ChangeClass{};
                             return f.node(
                                 heard, labelf("Listen to %s's %s", c(f.nodeName(heard)), c(f.s.listenerDialog.event)));
                           },
                           [&](const Global_Listen_Requested& x) {
                             // The step belongs to the listening node, as the global named in the
                             // label is only the source of the event.
                             if (!f.validNode(x.node)) return ChangeClass{};
                             return f.node(x.node, labelf("Listen to %s's %s", c(x.global), c(x.event)));
                           },
                       });
}

}  // namespace ambervane_editor
