// The Mixer tool's upkeep after every message (the inspected bus, the bus
// name field's typed text) and the menu of its buses.
#include "editor/mixer/update/mixer_edit.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::mixer_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Mixer_Bus};

// The inspected bus gives the inspector back when the user chooses a node
// or a browser row, and is forgotten when it is gone.
void followSelection(State& s, const SelectionMoved& m) {
  if (m.primaryMoved || (m.browserChosen && s.chosenItem.kind != ProjectItemKind::None) ||
      s.mixer.bus >= int64_t(s.project.buses.size()))
    s.mixer.bus = -1;
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Mixer,
    .menuGraphs = kMenuGraphs,
    .afterMessage = Mixer_DropStaleRename,
    .selectionMoved = followSelection,
    // A bus name typed in the project being left is no text of this one's.
    .projectOpened = [](State& s) { s.mixer.rename = BusRename{}; },
};

}  // namespace ambervane_editor::mixer_tool
