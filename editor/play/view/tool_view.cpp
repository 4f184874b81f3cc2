// What the Play tool shows: the Live tab, the menu of the running game's
// nodes, the question before an export writes outside the project (beneath
// the unsaved-changes prompt), and the first build of a project's scripts
// each frame asks for when it is due.
#include "editor/main_view/tool_views.h"
#include "editor/play/update/play_session.h"
#include "editor/play/view/export_prompt_view.h"
#include "editor/play/view/view_live.h"

namespace ambervane_editor::play_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Live_Node};

// A project's scripts are built once after it opens, so the inspector
// knows their fields without a Build first.
void frame(orvel::Ctx<Msg>* ctx, const State& s) {
  if (Play_AutoBuildDue(s)) orvel::send(ctx, Msg_Make(Scripts_Auto_Build{}));
}

constexpr ToolDialog kDialogs[] = {{ExportPrompt_Open, ExportPrompt_View, DialogLayer::Save_Prompt}};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Live,
    .tip = "The game running from Play: pause, step, frame times, its nodes' values",
    .panel = LivePanel,
    .frame = frame,
    .menuGraphs = kMenuGraphs,
    .menuItems = Live_MenuItems,
    .dialogs = kDialogs,
};

}  // namespace ambervane_editor::play_tool
