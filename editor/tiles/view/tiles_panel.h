// The bottom panel's Tiles tab: the tool box and palette of tile painting.
#pragma once

#include <cstdint>
#include <string>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View TilesPanel(const State& s, orvel::Ctx<Msg>* ctx);

// The brush line: "Brush: tile 7, flip X, diagonal", or "Brush: pick a
// tile below" for tile 0.
std::string TilesPanel_BrushText(uint32_t brush);

// Palette columns for a palette `width` pixels wide (40-pixel pitch).
int64_t TilesPanel_Columns(float width);

// The palette's columns on the last frame that showed it (1 before).
int64_t TilesPanel_PaletteColumns(const orvel::Widget_Store& store);

// Pictures of tileset strips uploaded to the image cache so far (the
// bench counts them: none while nothing changes).
int64_t TilesPanel_Uploads();

}  // namespace ambervane_editor
