// The Timeline and States tabs' upkeep around every message and the menus
// of the States graph and the Timeline's tracks and keys.
#include "editor/store/tool_updates.h"
#include "editor/timeline/update/timeline_follow.h"

namespace ambervane_editor::timeline_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::States, GraphKind::Timeline_Track, GraphKind::Timeline_Key};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Timeline,
    .menuGraphs = kMenuGraphs,
    .afterMessage = Timeline_AfterMessage,
    .aroundMessage = Timeline_AroundMessage,
};

}  // namespace ambervane_editor::timeline_tool
