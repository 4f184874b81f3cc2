// What the Dialogue tool shows: its bottom tab and the menus of its graph
// and its steps.
#include "editor/dialogue/view/dialogue_menus.h"
#include "editor/dialogue/view/dialogue_panel.h"
#include "editor/main_view/tool_views.h"

namespace ambervane_editor::dialogue_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Dialogue, GraphKind::Dialogue_Step};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Dialogue,
    .tip = "A conversation's nodes and lines",
    .panel = DialoguePanel,
    .menuGraphs = kMenuGraphs,
    .menuItems = ContextMenu_DialogueItems,
};

}  // namespace ambervane_editor::dialogue_tool
