// The Dialogue tool's bottom tab and the menus of its graph and its steps.
#include "editor/store/tool_updates.h"

namespace ambervane_editor::dialogue_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Dialogue, GraphKind::Dialogue_Step};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Dialogue,
    .menuGraphs = kMenuGraphs,
};

}  // namespace ambervane_editor::dialogue_tool
