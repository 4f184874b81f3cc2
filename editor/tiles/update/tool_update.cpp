// The Tiles tool's bottom tab (showing it starts nothing; the tool keeps
// nothing up beside its own messages), the TileMap an Aseprite file with
// tilemap layers becomes when it is dropped into the viewport, and the tile
// map's number field (the shown frame of its Aseprite file).
#include "editor/store/tool_updates.h"
#include "editor/tiles/update/tile_map_edit.h"

namespace ambervane_editor::tiles_tool {

namespace {

std::optional<Msg> numberMsg(const NumberTarget& t, double value) {
  if (!std::holds_alternative<TileMapFrameTarget>(t)) return std::nullopt;
  return Msg_Make(TileMap_Setting_Changed{TileMapSettingField::Frame, "", value, false});
}

constexpr ToolFields kFields{.numberMsg = numberMsg};

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Tiles,
    .imageDropped = [](const State& s, SceneDef& scene, std::string_view path, std::string_view base, Vec2 world,
                       std::string* said) -> int64_t {
      if (!TileMapEdit_HasTilemaps(s.project.folder, path)) return -1;
      *said = ", the tilemaps of " + std::string(base);
      return Scene_AddTileMapAt(scene, path, s.primaryNode, world);
    },
    .fields = &kFields,
};

}  // namespace ambervane_editor::tiles_tool
