// What the Components tool puts into the inspector: the section of a
// component instance.
#include "editor/components/view/component_section.h"
#include "editor/inspector_view/tool_inspectors.h"

namespace ambervane_editor::components_tool {

namespace {

constexpr ambervane::SceneNodeKind kKinds[] = {ambervane::SceneNodeKind::Component};

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .kinds = kKinds,
    .kindRows = componentInstanceRows,
};

}  // namespace ambervane_editor::components_tool
