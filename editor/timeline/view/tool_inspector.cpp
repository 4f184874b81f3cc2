// What the Timeline and States tool puts into the inspector: the Animator
// and StateMachine sections.
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/timeline/view/animation_graph_rows.h"

namespace ambervane_editor::timeline_tool {

namespace {

constexpr ambervane::SceneNodeKind kKinds[] = {ambervane::SceneNodeKind::Animator,
                                               ambervane::SceneNodeKind::StateMachine};

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .kinds = kKinds,
    .kindRows = animationGraphInspectorRows,
};

}  // namespace ambervane_editor::timeline_tool
