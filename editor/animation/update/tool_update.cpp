// The Animation tool's bottom tab (showing it starts nothing), the menu of
// the strip's frames, the atlas packings a project's files wait for, the
// packing of an atlas that left the project, the packings an export's file
// step held, and the Aseprite file a Sprite can be animated from.
#include "editor/animation/model/aseprite_files.h"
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
    .startHeld = AtlasEdit_StartHeld,
    .animatableFile = AsepriteEdit_AnimatableFile,
};

}  // namespace ambervane_editor::animation_tool
