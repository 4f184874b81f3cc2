// The Animation tab of the bottom panel: the source's animations, the
// selected one's frames, speed and mode, the sheet and its grid, a playing
// preview and a strip of every frame of the sheet.
#pragma once

#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View AnimationPanel(orvel::Ctx<Msg>* ctx, const State& s);

// Whether the sheet picture at the project-relative path was decoded and
// uploaded (the scripted test driver asks).
bool AnimationPanel_SheetLoaded(const State& s, std::string_view texture);

// The strip's cells per row as last built.
int64_t AnimationPanel_StripColumns(const orvel::Widget_Store& store);

// The frames [first, end) whose rows of the strip meet `visible`, the part of
// the strip's rectangle `bounds` that can show: the strip draws only these,
// so a sheet of millions of cells costs what a screenful does.
struct StripCells {
  int64_t first = 0, end = 0;
};
StripCells AnimationPanel_StripCells(orvel::Rect bounds, orvel::Rect visible, int64_t frames, int64_t columns);
// The frames the strip drew when it was last painted, as `store` keeps them.
StripCells AnimationPanel_StripDrawn(const orvel::Widget_Store& store);

// The cell of frame `f` of a grid over a picture: its source rectangle,
// clamped to the picture; false when the cell has no positive size.
struct SheetGrid {
  int64_t columns = 1, rows = 1;
  float margin = 0, spacing = 0;
};
bool AnimationPanel_CellRect(float picW, float picH, const SheetGrid& g, int64_t f, float out[4]);

}  // namespace ambervane_editor
