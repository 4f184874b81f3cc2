// The Plugins tool's bottom tab, the menu of its plugins, and the plugins'
// importers offered a file before the editor's own.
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
};

}  // namespace ambervane_editor::plugins_tool
