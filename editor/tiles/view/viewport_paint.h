// The Tiles tool's part of the viewport (viewport_paint.cpp): painting with
// the pointer while the Tiles tab paints a TileMap, and the cells outlined
// under it.
#pragma once

#include "editor/main_view/tool_views.h"

namespace ambervane_editor {

ViewportTaken TilesViewport_Input(orvel::Ctx<Msg>* ctx, const State& s, const ViewportPointer& p);
bool TilesViewport_Cells(const State& s, Vec2* a, Vec2* b);

}  // namespace ambervane_editor
