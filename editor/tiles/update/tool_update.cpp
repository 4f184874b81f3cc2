// The Tiles tool's bottom tab (showing it starts nothing; the tool keeps
// nothing up beside its own messages), and the TileMap an Aseprite file with
// tilemap layers becomes when it is dropped into the viewport.
#include "editor/store/tool_updates.h"
#include "editor/tiles/update/tile_map_edit.h"

namespace ambervane_editor::tiles_tool {

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Tiles,
    .imageDropped = [](const State& s, SceneDef& scene, std::string_view path, std::string_view base, Vec2 world,
                       std::string* said) -> int64_t {
      if (!TileMapEdit_HasTilemaps(s.project.folder, path)) return -1;
      *said = ", the tilemaps of " + std::string(base);
      return Scene_AddTileMapAt(scene, path, s.primaryNode, world);
    },
};

}  // namespace ambervane_editor::tiles_tool
