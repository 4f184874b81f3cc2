// What the Animation tool puts into the inspector: the section of the
// skeleton kinds.
#include "editor/animation/view/skeleton_rows.h"
#include "editor/inspector_view/tool_inspectors.h"

namespace ambervane_editor::animation_tool {

namespace {

constexpr ambervane::SceneNodeKind kKinds[] = {ambervane::SceneNodeKind::Skeleton2D, ambervane::SceneNodeKind::Bone2D,
                                               ambervane::SceneNodeKind::SkinnedMesh,
                                               ambervane::SceneNodeKind::IKChain};

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .kinds = kKinds,
    .kindRows = skeletonInspectorRows,
};

}  // namespace ambervane_editor::animation_tool
