// What the Dialogue tool puts into the inspector: the DialogueBox section.
#include "editor/dialogue/view/dialogue_box_rows.h"
#include "editor/inspector_view/tool_inspectors.h"

namespace ambervane_editor::dialogue_tool {

namespace {

constexpr ambervane::SceneNodeKind kKinds[] = {ambervane::SceneNodeKind::DialogueBox};

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .kinds = kKinds,
    .kindRows = dialogueBoxInspectorRows,
};

}  // namespace ambervane_editor::dialogue_tool
