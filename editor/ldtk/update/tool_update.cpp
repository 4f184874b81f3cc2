// The LDtk tool's part in the editor's life: the level node an LDtk project
// dropped into the viewport becomes, and the thumbnails' renderers and games
// freed when a project is opened and when the editor shuts down.
#include "editor/ldtk/update/ldtk_edit.h"
#include "editor/ldtk/model/ldtk_thumbnail.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::ldtk_tool {

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    // The thumbnails' games hold what they read of the old project's files:
    // the new project's pictures are drawn by new ones.
    .projectOpened = [](State&) { LDtkThumbnail_Release(); },
    .assetDropped = [](const State& s, SceneDef& scene, const AssetDef& asset, std::string_view base, Vec2 world,
                       std::string* said) -> int64_t {
      if (asset.kind != AssetKind::LDtk) return -1;
      *said = ", a level of " + std::string(base);
      return Scene_AddLDtkAt(scene, asset.path, s.primaryNode, world);
    },
    .shutdown = LDtkThumbnail_Release,
};

}  // namespace ambervane_editor::ldtk_tool
