// The Plugins tool's bottom tab, the menu of its plugins, the plugins'
// importers offered a file before the editor's own, and their unloading at
// shutdown.
#include "editor/plugins/model/plugin_handles.h"
#include "editor/plugins/update/plugin_host.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::plugins_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Plugin};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Plugins,
    .menuGraphs = kMenuGraphs,
    .offerImport = Plugins_OfferImport,
    // A running plugin build is killed and waited for; the libraries close.
    .shutdown = PluginHandles_CloseAll,
};

}  // namespace ambervane_editor::plugins_tool
