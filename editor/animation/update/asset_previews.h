// What the asset browser's previews of animation sets and Aseprite files
// say, line by line (the views in the main view lay them out).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"
#include "engine/formats/aseprite.h"

namespace ambervane_editor {

// The lines under a set's title and button: the sheet line, one line per
// animation and the hint; or, when no project set has the path, the one
// line saying it couldn't be read (`found` false).
struct SetPreviewLines {
  bool found = false;
  std::vector<std::string> lines;
};
SetPreviewLines AnimationSet_PreviewLines(const State& s, std::string_view path);

// The description of an Aseprite file after its summary line: the tags
// line (only when it has tags), the layers line, the sentence on its uses,
// and the tile-map sentence when `hasTilemaps`.
std::vector<std::string> AsepriteEdit_PreviewLines(const ambervane::Aseprite& ase, bool hasTilemaps);

}  // namespace ambervane_editor
