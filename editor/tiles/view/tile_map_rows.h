// The inspector's section of a TileMap node: its Aseprite file, the Paint
// Tiles button, the frame, one checkbox per tilemap layer with a summary of
// its tiles, the animation and the tile collision switch.
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void tileMapInspectorRows(const KindSection& k);

}  // namespace ambervane_editor
