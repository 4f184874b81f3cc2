// What the Mixer tool shows: its bottom tab and its bus menu.
#include "editor/main_view/tool_views.h"
#include "editor/mixer/view/mixer_menus.h"
#include "editor/mixer/view/mixer_panel.h"

namespace ambervane_editor::mixer_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Mixer_Bus};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Mixer,
    .tip = "The mix buses",
    .panel = MixerPanel,
    .menuGraphs = kMenuGraphs,
    .menuItems = ContextMenu_MixerItems,
};

}  // namespace ambervane_editor::mixer_tool
