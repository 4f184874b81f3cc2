// What the Timeline tool shows: its Timeline and States tabs, and the menus
// of the States graph and the Timeline's tracks and keys.
#include "editor/main_view/tool_views.h"
#include "editor/timeline/view/timeline_menus.h"
#include "editor/timeline/view/view_states.h"
#include "editor/timeline/view/view_timeline.h"

namespace ambervane_editor::timeline_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::States, GraphKind::Timeline_Track, GraphKind::Timeline_Key};

constexpr ToolTab kMoreTabs[] = {{BottomTab::States, "The selected StateMachine's graph", StatesPanel}};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Timeline,
    .tip = "The selected Animator's keyframe clips",
    .panel = TimelinePanel,
    .menuGraphs = kMenuGraphs,
    .menuItems = ContextMenu_TimelineItems,
    .moreTabs = kMoreTabs,
};

}  // namespace ambervane_editor::timeline_tool
