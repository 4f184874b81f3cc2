// What the LDtk tool puts into the inspector: the LDtkLevel section.
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/ldtk/view/ldtk_rows.h"

namespace ambervane_editor::ldtk_tool {

namespace {

constexpr ambervane::SceneNodeKind kKinds[] = {ambervane::SceneNodeKind::LDtkLevel};

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .kinds = kKinds,
    .kindRows = ldtkInspectorRows,
};

}  // namespace ambervane_editor::ldtk_tool
