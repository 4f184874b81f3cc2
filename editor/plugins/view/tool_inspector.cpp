// What the Plugins tool puts into the inspector: the rows the loaded
// plugins' inspectors give the primary node, after all its sections.
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/plugins/view/plugin_rows.h"

namespace ambervane_editor::plugins_tool {

namespace {

void nodeRows(orvel::Ctx<Msg>* ctx, const State& s, int64_t node, const InspectorWidths& w,
              std::vector<orvel::View>& rows) {
  Inspector_PluginRows(ctx, s, node, w.text, rows);
}

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .nodeRows = nodeRows,
};

}  // namespace ambervane_editor::plugins_tool
