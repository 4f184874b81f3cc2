// The Mixer tool's upkeep after every message (the bus name field's typed
// text) and the menu of its buses.
#include "editor/mixer/update/mixer_edit.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::mixer_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Mixer_Bus};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Mixer,
    .menuGraphs = kMenuGraphs,
    .afterMessage = Mixer_DropStaleRename,
    // A bus name typed in the project being left is no text of this one's.
    .projectOpened = [](State& s) { s.mixer.rename = BusRename{}; },
};

}  // namespace ambervane_editor::mixer_tool
