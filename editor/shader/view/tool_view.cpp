// What the Shader tool shows outside the inspector: its assets' preview.
#include "editor/main_view/tool_views.h"
#include "editor/shader/view/shader_preview.h"

namespace ambervane_editor::shader_tool {

namespace {

constexpr AssetKind kPreviewKinds[] = {AssetKind::Shader};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .previewKinds = kPreviewKinds,
    .preview = ShaderPreview,
};

}  // namespace ambervane_editor::shader_tool
