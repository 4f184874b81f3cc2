// What the Shader tool puts into the inspector: a screen effect's section,
// and the Shader rows that close the kind block of the kinds that take a
// node shader.
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/shader/view/shader_rows.h"

namespace ambervane_editor::shader_tool {

namespace {

constexpr ambervane::SceneNodeKind kKinds[] = {ambervane::SceneNodeKind::ScreenEffect};

void closingRows(const KindSection& k) {
  if (ShaderRows_After(k.n.kind)) shaderInspectorRows(k);
}

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .kinds = kKinds,
    .kindRows = shaderInspectorRows,
    .closingRows = closingRows,
};

}  // namespace ambervane_editor::shader_tool
