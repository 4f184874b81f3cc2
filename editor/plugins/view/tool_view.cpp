// What the Plugins tool shows: its bottom tab and its plugins' menu, and the
// host's tick it asks for.
#include "editor/main_view/tool_views.h"
#include "editor/plugins/update/plugin_host.h"
#include "editor/plugins/view/plugin_menus.h"
#include "editor/plugins/view/plugins_panel.h"

namespace ambervane_editor::plugins_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Plugin};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Plugins,
    .tip = "The project's editor plugins and their commands",
    .panel = PluginsPanel,
    // The plugin host's tick runs while the project has a plugins folder.
    .frame =
        [](orvel::Ctx<Msg>* ctx, const State& s) {
          if (Plugins_TickDue(s)) orvel::send(ctx, Msg_Make(Plugins_Tick{}));
        },
    .menuGraphs = kMenuGraphs,
    .menuItems = ContextMenu_PluginItems,
};

}  // namespace ambervane_editor::plugins_tool
