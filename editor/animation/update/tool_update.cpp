// The Animation tool's bottom tab (showing it starts nothing), the menu of
// the strip's frames, the atlas packings a project's files wait for, and the
// packing of an atlas that left the project.
#include "editor/animation/update/atlas_edit.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::animation_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Animation};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Animation,
    .menuGraphs = kMenuGraphs,
    .finishWrites = AtlasEdit_FinishPackings,
    .assetRemoved = AtlasEdit_AtlasRemoved,
};

}  // namespace ambervane_editor::animation_tool
