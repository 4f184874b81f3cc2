// What the Tiles tool shows: its bottom tab, the palette and the brush of
// the TileMap being painted, and the viewport's painting gestures.
#include "editor/main_view/tool_views.h"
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
};

}  // namespace ambervane_editor::tiles_tool
