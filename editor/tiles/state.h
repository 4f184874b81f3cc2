// The Tiles tab's part of the editor state (State::tiles).
#pragma once

#include <cstdint>
#include <string>

#include "editor/values/msg_types.h"

namespace ambervane_editor {

// Tile painting in the viewport: the Tiles tab's choices and the stroke in
// progress. Lives as long as the editor; not saved, not part of undo.
struct TilePaintState {
  TilePaintTool tool = TilePaintTool::Paint;
  uint32_t brush = 0;  // a tile word with its flip bits
  std::string layer;   // empty or unknown: the first layer
  std::string terrain;
  int64_t tileset = 0;  // the tileset new layers use
  bool stroke = false;
  bool strokeErase = false;  // the stroke (the last one, once it ended) erases
  int64_t strokeStart[2] = {0, 0};
  int64_t hover[2] = {0, 0};
  bool hoverValid = false;
  bool boundWarned = false;  // this stroke already said the grid stops growing
};

}  // namespace ambervane_editor
