// What the Tiles tool shows: its bottom tab, the palette and the brush of
// the TileMap being painted.
#include "editor/main_view/tool_views.h"
#include "editor/tiles/view/tiles_panel.h"

namespace ambervane_editor::tiles_tool {

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .tab = BottomTab::Tiles,
    .tip = "Paint the selected TileMap",
    .panel = [](orvel::Ctx<Msg>* ctx, const State& s) { return TilesPanel(s, ctx); },
};

}  // namespace ambervane_editor::tiles_tool
