// What the Tiles tool shows: its bottom tab, the palette and the brush of
// the TileMap being painted, the viewport's painting gestures, and whether
// an Aseprite file in the browser has tilemap layers it makes a TileMap of.
#include "editor/main_view/tool_views.h"
#include "editor/store/state.h"
#include "editor/tiles/update/tile_map_edit.h"
#include "editor/tiles/view/tiles_panel.h"
#include "editor/tiles/view/viewport_paint.h"

namespace ambervane_editor::tiles_tool {

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Tiles,
    .tip = "Paint the selected TileMap",
    .panel = [](orvel::Ctx<Msg>* ctx, const State& s) { return TilesPanel(s, ctx); },
    .viewportInput = TilesViewport_Input,
    .viewportCells = TilesViewport_Cells,
    .imageTilemaps = [](const State& s,
                        std::string_view path) { return TileMapEdit_HasTilemaps(s.project.folder, path); },
};

}  // namespace ambervane_editor::tiles_tool
