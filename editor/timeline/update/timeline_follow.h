// The Timeline's and the States tab's upkeep around every message (the
// tool's aroundMessage and afterMessage in the update registry).
#pragma once

#include "editor/store/tool_updates.h"

namespace ambervane_editor {

// Before the message: notes the nodes the tabs show. After a change: stops
// the Timeline's preview unless the change was its own edit of the clips.
void Timeline_AroundMessage(State& s, const Msg& m, ToolMessageStep step);
// After the message, once the editors follow the selection: keeps each tab
// on its node, takes up the primary node when it is one the tab edits, and
// keeps the tab's selection inside what the node has.
void Timeline_AfterMessage(State& s);

}  // namespace ambervane_editor
